// ufov's module record, its entry and its shutdown, and the two empty routines that open
// its image.
#include <iterator>

#include "game/dev_tools/free_camera_view.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::dev_tools::free_camera_view {

namespace {
static_assert(std::size(exports) == slot::count);
} // namespace

const kit::GuestModule module(kit::four_cc("ufov"), routines(), code_bytes, exports);

} // namespace game::dev_tools::free_camera_view

namespace free_camera_view_module_cpp {

using namespace game::dev_tools::free_camera_view;
namespace kit = game::kit;

TRELIC_FUNC void ufov_empty0(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void ufov_empty8(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void ufov_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void ufov_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The views and their cameras belong to whoever created them.
}

} // namespace free_camera_view_module_cpp
