// tk03's volume effects: the first frame any player's view has its camera inside volume
// 0x1B, two particle effects start, each once per load; with no free effect of the type
// that one is left out.
#include "game/effects/particle_effects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/track_modules/track_03.h"
#include "game/tracks/volume_tests.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace track_03_volume_effects_cpp {

using namespace game::tracks::track_03;
namespace kit = game::kit;
namespace words = game::tracks::track_module::module_words;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace globals = game::main_segment::game_globals;

namespace {

// Asks the volume tests about each player index in turn and stops at the first non-zero answer, so
// one view inside is enough. With a player count of zero the loop does not run and the result is
// false.
bool a_view_is_inside(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord cells = module.cells(rdram);
    const auto players = static_cast<int32_t>(kit::guest_word(rdram, globals::record + globals::players));
    for (int32_t p = 0; p < players; ++p) {
        if (kit::call_module_slot(
                rdram, ctx, words::volume_tests, game::tracks::volume_tests::slot::query,
                {cells.u32(state::volume_1b), game::tracks::volume_tests::kind::view_eye, static_cast<uint32_t>(p)})
                .v0 != 0) {
            return true;
        }
    }
    return false;
}

// The position argument is an offset in the module's image, not a guest address: three consecutive
// floats are read from it, at +0, +4 and +8.
void start_effect(uint8_t* rdram, trelic_context* ctx, uint32_t position, uint32_t second_value) {
    const auto effect = static_cast<int32_t>(
        kit::call_module_slot(rdram, ctx, words::particle_effects, upfx_slot::start, {effect_type}).v0);
    // Leaving here skips both the parameters and the restart, which need a valid effect number.
    // The caller's other effect is still tried.
    if (effect == -1) {
        return;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    // The call is variadic, so the float coordinates are widened to doubles, as C does for
    // variadic arguments.
    kit::GuestCall params(rdram, ctx, kit::GuestCall::Prototype::variadic);
    params.word(static_cast<uint32_t>(effect))
        .word(0x1010)
        .double_precision(cells.f32(position))
        .double_precision(cells.f32(position + 4))
        .double_precision(cells.f32(position + 8))
        .word(0x1015)
        .word(second_value)
        .word(0x1026)
        .word(1)
        .word(0)
        .call_export(kit::guest_word(rdram, words::particle_effects), upfx_slot::set_params);
    kit::call_module_slot(rdram, ctx, words::particle_effects, upfx_slot::restart, {static_cast<uint32_t>(effect)});
}

} // namespace

TRELIC_FUNC void tk03_startVolumeEffects(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord cells = module.cells(rdram);
    // The flag is tested first, so once the effects have started the volume queries are no longer
    // made.
    if (cells.s32(state::effects_started) != 0 || !a_view_is_inside(rdram, ctx)) {
        return;
    }
    // Set before the starts and whatever their outcome, so an effect that found no free slot is
    // not tried again.
    cells.set_s32(state::effects_started, 1);
    // The two positions lie back to back, 12 bytes apart: the first call reads +0, +4 and +8, the
    // second +12, +16 and +20.
    start_effect(rdram, ctx, state::effect_positions, 0xFFFFFFFFu);
    start_effect(rdram, ctx, state::effect_positions + 12, 1);
}

} // namespace track_03_volume_effects_cpp
