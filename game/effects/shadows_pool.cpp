// Shadows taken and given back: a create takes the first free record for the owner's
// display object, keeping whatever projections the record last held.
#include "game/effects/shadows.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace shadows_pool_cpp {

using namespace game::effects::shadows;
namespace kit = game::kit;

TRELIC_FUNC void shad_create(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t owner = kit::Arguments(rdram, ctx).word(0);
    const uint32_t pool = module.cells(rdram).u32(state::pool);
    for (uint32_t i = 0; pool != 0 && i < shadow_count; ++i) {
        const kit::GuestRecord s(rdram, pool + i * shadow::bytes);
        if (s.u8(shadow::in_use) == 0) {
            s.set_u8(shadow::in_use, 1);
            s.set_s32(shadow::owner, kit::GuestRecord(rdram, owner).s32(owner_display_object));
            s.set_f32(shadow::height, 0.0f);
            kit::return_unsigned(ctx, s.address());
            return;
        }
    }
    kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void shad_destroy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    if (address == 0) {
        return;
    }
    const kit::GuestRecord s(rdram, address);
    s.set_s32(shadow::owner, -1);
    s.set_u8(shadow::in_use, 0);
}

} // namespace shadows_pool_cpp
