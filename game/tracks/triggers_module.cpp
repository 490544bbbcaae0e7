// trig's start and stop: the entry starts with no objects of either kind; the module
// acquires nothing (its neighbours' tables are in qzModuleSlots), and the shutdown leaves
// the records to the engine's reset at the next state change, as nothing removes one.
#include <iterator>

#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/tracks/triggers.h"
#include "qev/translated_function.h"

namespace game::tracks::triggers {

static_assert(std::size(exports) == slot::count);

const kit::GuestModule module(kit::four_cc("trig"), routines(), code_bytes, exports);

} // namespace game::tracks::triggers

namespace triggers_module_cpp {

using namespace game::tracks::triggers;
namespace kit = game::kit;

TRELIC_FUNC void trig_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord cells = module.cells(rdram);
    cells.set_u32(state::trigger_objects, 0);
    cells.set_u32(state::timed_objects, 0);
}

TRELIC_FUNC void trig_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace triggers_module_cpp
