// The module's minor entries: a random cue that plays once per load of the module, on about
// one call in four, and two routines that do nothing (one exported, one nobody refers to).
#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace car_motion_minor_entries_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace sndm_slot = game::engine::sound_manager::slot;

namespace {

constexpr uint32_t random_cue_id = 0xF0;
constexpr uint32_t cue_priority = 0x7FFF;
constexpr uint32_t cue_duration = 500;

} // namespace

TRELIC_FUNC void motn_playRandomCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t level = kit::guest_s32(rdram, game::engine::sound_manager::settings::category1_level);
    // At level 0 the routine leaves before drawing a random number, and the request stays set for
    // a later call.
    if (level == 0) {
        return;
    }
    kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::set_category1_level, {static_cast<uint32_t>(level)});
    // Drawn before the request is tested, so each call at a non-zero level advances the random
    // sequence, even after the cue has played.
    const float random = kit::call_module_slot(rdram, ctx, neighbours::scalar_math, math_slot::random).f0;
    const kit::GuestRecord s = module.cells(rdram);
    // A draw from 0.75 up to just below 1.0 passes: 0.80 * 4 = 3.2 truncates to 3, while 0.74 * 4
    // = 2.96 truncates to 2 and fails.
    if (trelic::truncate_to_word(random * 4.0f) != 3 || s.u32(state::random_cue_request) == 0) {
        return;
    }
    const float g = kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::get_volume_scale_b).f0;
    const uint32_t voice = kit::call_module_slot(rdram, ctx, neighbours::sound_manager, sndm_slot::play_one_shot,
                                                 {random_cue_id, cue_priority, bits(constant(rdram, state::random_cue_factor) * g),
                                                  cue_duration})
                               .v0;
    // The low byte is kept so that motn_shutdown can stop this voice; there 255 stands for none.
    s.set_u8(state::second_emitter, static_cast<uint8_t>(voice));
    // Cleared after the play call, so a failed draw leaves the cue armed and a played one cannot
    // repeat.
    s.set_u32(state::random_cue_request, 0);
}

TRELIC_FUNC void motn_noopExport17(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void motn_noopUnused(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace car_motion_minor_entries_cpp
