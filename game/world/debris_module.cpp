// piec's start and stop: the entry registers the exports and marks every group free;
// shutdown has nothing to give back.
#include "game/kit/guest_arguments.h"
#include "game/world/debris.h"
#include "qev/translated_function.h"

namespace game::world::debris {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::world::debris

namespace debris_module_cpp {

using namespace game::world::debris;
namespace kit = game::kit;

TRELIC_FUNC void piec_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    for (uint32_t g = 0; g < group_count; ++g) {
        module.record(rdram, state::groups + g * group::bytes).set_u8(group::live, 0);
    }
}

TRELIC_FUNC void piec_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    static_cast<void>(rdram);
}

} // namespace debris_module_cpp
