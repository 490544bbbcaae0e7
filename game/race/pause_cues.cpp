// The menus' one-shot sounds: each plays its sound once on its own handle while its flag
// is armed and disarms it. The random cue draws its number on every call, armed or not.
#include <bit>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/console_float.h"
#include "game/race/pause_calls.h"
#include "qev/translated_function.h"

namespace pause_cues_cpp {

using namespace game::race::pause;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;

/// Plays `sound` on handle `handle` when the flag at image offset `flag` is armed, then
/// disarms it.
void play_cue(uint8_t* rdram, trelic_context* ctx, uint32_t flag, uint32_t handle, uint32_t sound_id) {
    const game::kit::GuestRecord s = module.cells(rdram);
    if (s.s32(flag) == 0) {
        return;
    }
    const float volume = slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::play_handle,
              {module.address_of(state::sound_handles + 8 * handle), sound_id, sound::priority,
               std::bit_cast<uint32_t>(volume), std::bit_cast<uint32_t>(sound::rate)});
    s.set_s32(flag, 0);
}

TRELIC_FUNC void paus_playRestartSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue(rdram, ctx, state::restart_cue_armed, 0, sound::restart);
}

TRELIC_FUNC void paus_playCue246(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue(rdram, ctx, state::cue_246_armed, 2, sound::cue_246);
}

TRELIC_FUNC void paus_playRandomCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float r = slot_call(rdram, ctx, slot_words::scalar_math, math_slot::random).f0;
    const int32_t k = static_cast<int32_t>(trelic::truncate_to_word(r * 3.0f));
    if (k < 0 || k > 2) {
        return;
    }
    play_cue(rdram, ctx, state::random_cue_armed, 1, sound::random_first + static_cast<uint32_t>(k));
}

static_assert(math_slot::random == 13 && sndm_slot::get_volume_scale_b == 19 && sndm_slot::play_handle == 2);

} // namespace pause_cues_cpp
