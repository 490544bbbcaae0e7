// The announcer's cues of the results: each plays once (its cue word is cleared when it
// starts), a new cue waits until two seconds after the previous one, and none plays while
// the voice level is 0 (the cue stays pending).
#include <bit>

#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace results_cues_cpp {

using namespace game::race::results;
using game::kit::guest_f32;
using game::kit::guest_word;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr float cue_gap = 2.0f;
constexpr float cue_rate = 0.5f;
constexpr uint32_t full_volume = 0x7FFF;
constexpr uint32_t handle_bytes = 8;

constexpr uint32_t threshold_sound = 235;
constexpr uint32_t full_count_sound = 236;
constexpr uint32_t end_sound = 207;
constexpr uint32_t flags_match_sound = 244;
constexpr uint32_t flags_differ_sound = 245;

game::kit::CallResult sound(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return slot_call(rdram, ctx, slot_words::sound_manager, slot, words);
}
// The scale comes back in a float register and is passed on as its bit pattern, because the sound
// slots take words.
uint32_t unit_volume(uint8_t* rdram, trelic_context* ctx) {
    return std::bit_cast<uint32_t>(sound(rdram, ctx, sndm_slot::get_volume_scale_b).f0);
}
// Sign-extends the id from 16 bits: 235 stays 235, while 0x8000 would become 0xFFFF8000.
uint32_t sound_id(uint32_t id) { return static_cast<uint32_t>(static_cast<int16_t>(id)); }

// Takes a sound id and the guest address of its cue word, and either starts the sound now or
// queues it behind the previous cue. It can be called repeatedly, since a cleared cue word ends it
// without a sound.
TRELIC_FUNC void resu_playCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t id = args.word(0);
    const uint32_t cue_word = args.word(1);
    game::kit::GuestStackFrame frame(ctx, handle_bytes);
    // This handle lasts only as long as the routine's stack frame; the end cue keeps its own in
    // the module's data.
    const uint32_t handle = frame.reserve(handle_bytes);
    sound(rdram, ctx, sndm_slot::init_handle, {handle});
    const uint32_t voice_level = guest_word(rdram, globals::voice_level);
    if (voice_level == 0) {
        return;
    }
    sound(rdram, ctx, sndm_slot::set_category1_level, {voice_level});
    const game::kit::GuestRecord s = module.cells(rdram);
    const float game_time = guest_f32(rdram, globals::game_time);
    // What is left of the gap: with the last cue at 10.0 and the time now 10.5 the wait is 1.5,
    // and at 13.0 it is -1.0, so the cue is free to start.
    float wait = cue_gap - (game_time - s.f32(state::last_cue_end));
    if (guest_word(rdram, cue_word) == 0) {
        return;
    }
    // A wait of exactly 0 also takes the one-shot path, with a spacing of 0.
    if (!(wait < 0.0f)) {
        const uint32_t volume = unit_volume(rdram, ctx);
        const int32_t spacing = game::engine::truncate_to_word(s.f32(state::cue_spacing_scale) * wait);
        sound(rdram, ctx, sndm_slot::play_one_shot, {sound_id(id), full_volume, volume, u(spacing)});
    } else {
        // Zeroed so that the stamp below is the present time and not a moment already past.
        wait = 0.0f;
        const uint32_t volume = unit_volume(rdram, ctx);
        sound(rdram, ctx, sndm_slot::play_handle,
              {handle, sound_id(id), full_volume, volume, std::bit_cast<uint32_t>(cue_rate)});
    }
    // Holds the time this cue is due to start, despite its name. A cue queued at 10.5 with a wait
    // of 1.5 stores 12.0; another asked for at 10.5 then waits 3.5 and stores 14.0, so queued cues
    // line up two seconds apart.
    s.set_f32(state::last_cue_end, game_time + wait);
    guest_word(rdram, cue_word) = 0;
}

// The player of cues expects an address, so the cell's offset is resolved at each call, wherever
// the module is loaded at the time.
void play_cue(uint8_t* rdram, trelic_context* ctx, uint32_t id, uint32_t cue_cell) {
    module.call(rdram, ctx, resu_playCue_offset, {id, module.address_of(cue_cell)});
}

TRELIC_FUNC void resu_cueThreshold(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue(rdram, ctx, threshold_sound, state::threshold_cue);
}

TRELIC_FUNC void resu_cueFullCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue(rdram, ctx, full_count_sound, state::full_count_cue);
}

TRELIC_FUNC void resu_cueFlagsMatch(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue(rdram, ctx, flags_match_sound, state::flags_match_cue);
}

TRELIC_FUNC void resu_cueFlagsDiffer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue(rdram, ctx, flags_differ_sound, state::flags_differ_cue);
}

/// The end cue of the series result: on its own handle, at once, not spaced.
TRELIC_FUNC void resu_playEndCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t voice_level = guest_word(rdram, globals::voice_level);
    // Returning here leaves the end cue set, so it can still play on a later call once the level
    // is no longer 0.
    if (voice_level == 0) {
        return;
    }
    sound(rdram, ctx, sndm_slot::set_category1_level, {voice_level});
    const game::kit::GuestRecord s = module.cells(rdram);
    if (s.u32(state::end_cue) == 0) {
        return;
    }
    const uint32_t volume = unit_volume(rdram, ctx);
    // The last cue's time is neither read nor updated here, so this sound does not wait for the
    // spaced cues, nor do they wait for it.
    sound(rdram, ctx, sndm_slot::play_handle,
          {module.address_of(state::end_cue_handle), end_sound, full_volume, volume, std::bit_cast<uint32_t>(cue_rate)});
    // Cleared only after the sound is started, which keeps the next call from starting it again.
    s.set_u32(state::end_cue, 0);
}

} // namespace results_cues_cpp
