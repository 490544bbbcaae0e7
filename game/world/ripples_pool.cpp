// The ripple pool: a spawn takes the first free record, in pool order; each update grows
// and fades every live ripple and frees those faded below nothing or grown past one.
#include <bit>

#include "game/engine/math/float_matrices.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/world/ripples.h"
#include "qev/translated_function.h"

namespace ripples_pool_cpp {

using namespace game::world::ripples;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;

// Keeps the fixed array of ripple records that the drawing reads. Spawn fills a free record,
// update ages the live ones, and clear, which the module's entry calls, empties the pool; the live
// word alone tells whether a record is in use. live_count must stay equal to the number of live
// words, so code that changes one has to change the other.
kit::GuestRecord ripple_at(uint8_t* rdram, uint32_t i) {
    return module.record(rdram, state::pool + i * ripple::bytes);
}

TRELIC_FUNC void ripl_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Both steps are applied per call, not per elapsed time, so a ripple's life is counted in
    // updates.
    const float growth = s.f32(state::growth);
    const float fade_step = s.f32(state::fade_step);
    for (uint32_t i = 0; i < pool_size; ++i) {
        const kit::GuestRecord r = ripple_at(rdram, i);
        if (r.u32(ripple::live) == 0) {
            continue;
        }
        const float fade = r.f32(ripple::fade) - fade_step;
        const float phase = r.f32(ripple::phase) + growth;
        r.set_f32(ripple::fade, fade);
        r.set_f32(ripple::phase, phase);
        // A fade of exactly 0 or a phase of exactly 1 is drawn once more.
        if (static_cast<double>(fade) < 0.0 || static_cast<double>(phase) > 1.0) {
            // With a fade step of 0.25 the fourth update leaves the fade at 0 and the ripple live;
            // the fifth makes it -0.25 and frees it. One test covers both limits, so a ripple past
            // both is counted off once.
            r.set_u32(ripple::live, 0);
            s.set_s32(state::live_count, s.s32(state::live_count) - 1);
        }
    }
}

TRELIC_FUNC void ripl_spawn(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t matrix = args.word();
    const float size = args.single();
    uint32_t i = 0;
    while (i < pool_size && ripple_at(rdram, i).u32(ripple::live) != 0) {
        ++i;
    }
    // A full pool drops the request; no older ripple is replaced.
    if (i == pool_size) {
        return;
    }
    const kit::GuestRecord r = ripple_at(rdram, i);
    const kit::GuestRecord s = module.cells(rdram);
    // The copy comes before the scaling, so the caller's matrix stays unscaled.
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::copy, {r.address(), matrix});
    // The slot takes words, so the float's bits are passed; converting the value would turn 0.5
    // into 0.
    const uint32_t scale = std::bit_cast<uint32_t>(s.f32(state::matrix_scale));
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::scale, {r.address(), scale, scale, scale});
    r.set_u32(ripple::live, 1);
    r.set_f32(ripple::size, size);
    r.set_f32(ripple::phase, 0.0f);
    r.set_f32(ripple::fade, 1.0f);
    s.set_s32(state::live_count, s.s32(state::live_count) + 1);
}

TRELIC_FUNC void ripl_count(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_signed(ctx, module.cells(rdram).s32(state::live_count));
}

TRELIC_FUNC void ripl_clear(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t i = 0; i < pool_size; ++i) {
        // Only the live words are reset; the other fields keep old values until a spawn overwrites
        // them.
        ripple_at(rdram, i).set_u32(ripple::live, 0);
    }
    module.cells(rdram).set_s32(state::live_count, 0);
}

} // namespace ripples_pool_cpp
