// envm's start and stop: the entry registers the exports and empties the lists and the
// transition count (the table's words stay as they are: the count says how many hold);
// shutdown does nothing, and the nodes stay on the heap.
#include "game/kit/guest_arguments.h"
#include "game/world/environment_zones.h"
#include "qev/translated_function.h"

namespace game::world::environment_zones {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::world::environment_zones

namespace environment_zones_module_cpp {

using namespace game::world::environment_zones;
namespace kit = game::kit;

TRELIC_FUNC void envm_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::transition_count, 0);
    s.set_u32(state::zones, 0);
    s.set_u32(state::volume_values, 0);
    s.set_u32(state::volume_kinds, 0);
}

TRELIC_FUNC void envm_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace environment_zones_module_cpp
