// The car motion's start and stop: the entry publishes the export table, makes the contact
// solver's scratch blocks, holds two assets loaded and derives two corner pairs from the
// default handling block; the shutdown stops the module's emitters.
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace game::vehicle::car_motion {

const kit::GuestModule module(kit::four_cc("motn"), routines(), code_bytes, exports);

} // namespace game::vehicle::car_motion

namespace car_motion_module_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

constexpr uint32_t no_emitter = 255;

/// A zeroed block of four floats.
uint32_t zeroed_row(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t row = kit::engine_heap_allocate(rdram, ctx, 16);
    kit::engine_fill_memory(rdram, ctx, row, 0, 16);
    return row;
}

} // namespace

TRELIC_FUNC void motn_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::contact_impulses, zeroed_row(rdram, ctx));
    // The array of row pointers itself is not cleared: every word of it is written.
    const uint32_t rows = kit::engine_heap_allocate(rdram, ctx, 16);
    s.set_u32(state::contact_matrix, rows);
    for (uint32_t i = 0; i < 4; ++i) {
        kit::guest_word(rdram, rows + 4 * i) = zeroed_row(rdram, ctx);
    }
    // The references keep the font and the model loaded while the module lives.
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZFT"), 3);
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZMD"), 99);

    const kit::GuestRecord b = module.record(rdram, state::default_params);
    const float corners[6] = {-b.f32(params::corner_front), b.f32(params::corner_bc + 4), constant(rdram, state::corner_high_z),
                              b.f32(params::corner_front), b.f32(params::corner_front + 4), constant(rdram, state::corner_low_z)};
    for (uint32_t i = 0; i < 6; ++i) {
        s.set_f32(state::corner_points + 4 * i, corners[i]);
        s.set_f32(state::centred_corner_points + 4 * i, corners[i] - b.f32(params::centre_offset + 4 * (i % 3)));
    }
}

TRELIC_FUNC void motn_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // No module is tagged 'trck', so that release finds nothing; the 'plyr' reference is one
    // the motion module never took itself.
    kit::release_module(rdram, ctx, kit::four_cc("trck"));
    kit::release_module(rdram, ctx, kit::four_cc("plyr"));
    const kit::GuestRecord s = module.cells(rdram);
    kit::call_module_slot(rdram, ctx, neighbours::emitters, emit_slot::stop, {s.u8(state::stopped_emitter)});
    if (s.u8(state::second_emitter) != no_emitter) {
        kit::call_module_slot(rdram, ctx, neighbours::emitters, emit_slot::stop, {s.u8(state::second_emitter)});
    }
    // The scratch blocks and the two assets stay: the heap is reset with the game state.
}

} // namespace car_motion_module_cpp
