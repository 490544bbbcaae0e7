// tedt's module record; its entry, exports and start-up follow.
#include <iterator>

#include "game/dev_tools/track_object_editor.h"
#include "game/kit/four_cc.h"

namespace game::dev_tools::track_object_editor {

namespace {
static_assert(std::size(exports) == slot::count);
} // namespace

const kit::GuestModule module(kit::four_cc("tedt"), routines(), code_bytes, exports);

} // namespace game::dev_tools::track_object_editor
