// shad's start and stop: the entry registers the exports, holds texture 437 and takes
// the pool of eight shadows from the engine heap, all free; shutdown gives both back.
#include "game/effects/shadows.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::effects::shadows {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::effects::shadows

namespace shadows_module_cpp {

using namespace game::effects::shadows;
namespace kit = game::kit;

TRELIC_FUNC void shad_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    kit::engine_asset_acquire(rdram, ctx, texture_type, texture_id);
    const uint32_t pool = kit::engine_heap_allocate(rdram, ctx, shadow_count * shadow::bytes);
    module.cells(rdram).set_u32(state::pool, pool);
    // A failed allocation leaves no pool: every create then answers 0.
    for (uint32_t i = 0; pool != 0 && i < shadow_count; ++i) {
        const kit::GuestRecord s(rdram, pool + i * shadow::bytes);
        s.set_s32(shadow::owner, -1);
        s.set_u8(shadow::in_use, 0);
        s.set_s32(shadow::count, 0);
    }
}

TRELIC_FUNC void shad_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Both go back here, so that each reload of the module does not lose a pool to the heap.
    const kit::GuestRecord s = module.cells(rdram);
    if (const uint32_t pool = s.u32(state::pool); pool != 0) {
        kit::engine_heap_free(rdram, ctx, pool);
        s.set_u32(state::pool, 0);
    }
    kit::engine_asset_release(rdram, ctx, texture_type, texture_id);
}

} // namespace shadows_module_cpp
