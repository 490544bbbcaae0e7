// The race's one-shot cue sounds: each plays on the module's own handle while its flag is
// armed and disarms it, so it sounds once a race. The intro's cues name the track, the
// announcer calls out a finishing place (some places with a random choice of phrases)
// and the place cues follow the announcement of the first three places.
#include <bit>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_arguments.h"
#include "game/race/race_shared.h"
#include "qev/translated_function.h"

namespace game::race::race {

namespace sndm_slot = engine::sound_manager::slot;

namespace {
/// Plays `sound` on one of the module's handles at the announcement volume times `factor`.
void play_on_handle(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell, uint32_t sound, float factor,
                    bool scaled) {
    const float level =
        kit::GuestCall(rdram, ctx).call_export(kit::guest_word(rdram, slot_words::sound_manager),
                                               sndm_slot::get_volume_scale_b).f0;
    const float volume = scaled ? level * factor : level;
    kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::play_handle,
                          {module.address_of(handle_cell), sound, cue_priority, std::bit_cast<uint32_t>(volume),
                           std::bit_cast<uint32_t>(cue_rate)});
}
} // namespace

void play_cue(uint8_t* rdram, trelic_context* ctx, const Cue& cue) {
    const kit::GuestRecord s = module.cells(rdram);
    if (s.s32(cue.flag_cell) == 0) {
        return;
    }
    const bool scaled = cue.factor_cell != 0;
    play_on_handle(rdram, ctx, cue.handle_cell, cue.sound, scaled ? 1.0f * s.f32(cue.factor_cell) : 1.0f, scaled);
    s.set_s32(cue.flag_cell, 0);
}

void stop_sound(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell) {
    kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle,
                          {module.address_of(handle_cell)});
}

} // namespace game::race::race

namespace race_cues_cpp {

using namespace game::race::race;
namespace math_slot = game::engine::scalar_math::slot;

constexpr uint32_t place_cue_count = 3;
constexpr uint32_t announcer_cues = 8;

TRELIC_FUNC void race_playIntroCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t cue = game::kit::Arguments(rdram, ctx).word(0);
    if (cue >= std::size(intro_cue_sounds)) {
        return;
    }
    play_cue(rdram, ctx, {intro_cue_sounds[cue], state::intro_handles[cue], state::intro_cue_armed, intro_cue_factors[cue]});
}

TRELIC_FUNC void race_playPlaceCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t cue = game::kit::Arguments(rdram, ctx).word(0);
    if (cue >= place_cue_count) {
        return;
    }
    play_cue(rdram, ctx, {place_cue_sounds[cue], state::place_handle, state::place_cue_armed, 0});
}

/// The announcer's phrase for a cue 1..7 and a random value, 0 for none.
uint32_t announcer_sound(int32_t cue, float random) {
    const int32_t pick = game::engine::truncate_to_word(cue == 1 ? random * 3.0f : random);
    switch (cue) {
    case 1:
        return pick == 0 ? 198 : pick == 1 ? 208 : pick == 2 ? 209 : 0;
    case 2:
    case 3:
    case 4:
        // QUIRK: the second phrase needs a random value of exactly 1.0, which the
        // generator's range [0, 1) never gives.
        return pick == 0 ? 197 + static_cast<uint32_t>(cue) : pick == 1 ? 210 : 0;
    default:
        return 211;
    }
}

TRELIC_FUNC void race_announcePlace(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t cue = game::kit::Arguments(rdram, ctx).signed_word(0);
    if (static_cast<uint32_t>(cue - 1) >= announcer_cues) {
        return;
    }
    const game::kit::GuestRecord s = module.cells(rdram);
    if (s.s32(state::announcement_pending) == 0) {
        return;
    }
    const auto random = [&] {
        return game::kit::GuestCall(rdram, ctx)
            .call_export(game::kit::guest_word(rdram, slot_words::scalar_math), math_slot::random)
            .f0;
    };
    if (cue == 8) {
        const int32_t pick = game::engine::truncate_to_word(random() * 3.0f);
        module.call(rdram, ctx, race_playPlaceCue_offset, {static_cast<uint32_t>(pick)});
    } else {
        const uint32_t sound = announcer_sound(cue, cue <= 4 ? random() : 0.0f);
        if (sound != 0) {
            play_on_handle(rdram, ctx, state::announcer_handle, sound, 1.0f, false);
        }
    }
    s.set_f32(state::announcement_pending, 0.0f);
}

} // namespace race_cues_cpp
