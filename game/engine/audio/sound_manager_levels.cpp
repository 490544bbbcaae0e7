// The manager's global controls: volume levels through the image's table, music start
// and stop, the audio manager's two effect presets, mono output, the sound table's
// getters, and the silencing and fades of every emitter that plays a sound id.
#include <algorithm>

#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager_calls.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace sound_manager_levels_cpp {

using namespace game::engine::sound_manager;
namespace kit = game::kit;
namespace amgr = game::engine::audio_manager;
namespace midi = game::engine::music_player;

// A preset is a square of 8 by 8 words, 64 in all, sent one parameter at a time.
constexpr uint32_t preset_side = 8;

// Turns a level into a volume by indexing a table of 4-byte floats: level 3 reads the entry 12
// bytes in.
float level_factor(uint8_t* rdram, trelic_context* ctx) {
    const int32_t level = kit::Arguments(rdram, ctx).signed_word(0);
    // QUIRK: levels outside 0..8 read past the volume table (a read only), as the game does.
    return module.cells(rdram).f32(state::volume_table + 4 * static_cast<uint32_t>(level));
}

// The same volume goes to both the music player and the audio manager, so the two have to be
// changed together.
TRELIC_FUNC void sndm_setMusicLevel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float v = level_factor(rdram, ctx);
    kit::GuestCall(rdram, ctx).single(v).call_export(kit::guest_word(rdram, neighbours::music), midi::slot::set_volume);
    kit::GuestCall(rdram, ctx)
        .single(v)
        .call_export(kit::guest_word(rdram, neighbours::audio_manager), amgr::slot::set_music_volume);
}

// Sets the volume of a whole EMIT category; single emitters and their records are untouched.
// Category 2 has no such routine here and gets its 1.0 in sndm_entry.
TRELIC_FUNC void sndm_setCategory0Level(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    emit_float(rdram, ctx, emit_slot::set_category_volume, 0, level_factor(rdram, ctx));
}

TRELIC_FUNC void sndm_setCategory1Level(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    emit_float(rdram, ctx, emit_slot::set_category_volume, 1, level_factor(rdram, ctx));
}

TRELIC_FUNC void sndm_getVolumeScaleA(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_single(ctx, 1.0f);
}

TRELIC_FUNC void sndm_getVolumeScaleB(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_single(ctx, 1.0f);
}

// Only remembers the song. A song already playing goes on until sndm_musicCommand is given 0 or 3,
// which reads this cell.
TRELIC_FUNC void sndm_setMusicSong(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u16(state::music_song, static_cast<uint16_t>(kit::Arguments(rdram, ctx).word(0)));
}

// Leaves state::music_playing alone; the caller has to set the flag to match.
void stop_music(uint8_t* rdram, trelic_context* ctx) {
    neighbour(rdram, ctx, neighbours::music, midi::slot::stop);
}

// Commands 0 and 3 start the remembered song, from the beginning if one is playing; 1 and 2 stop
// it; other values do nothing. Only the low byte of the argument counts.
TRELIC_FUNC void sndm_musicCommand(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint8_t command = static_cast<uint8_t>(kit::Arguments(rdram, ctx).word(0));
    if (command == 0 || command == 3) {
        kit::GuestCall preset(rdram, ctx);
        preset.word(0);
        module.call(preset, sndm_selectFxPreset_offset); // a song always starts on preset A
        // The old song is stopped before the new one is set. The flag needs no clearing in
        // between, because it is set to 1 once play has been called.
        if (s.u8(state::music_playing) != 0) {
            stop_music(rdram, ctx);
        }
        // The song is sign-extended from 16 bits, so a stored 0xFFFF is sent as 0xFFFFFFFF.
        neighbour(rdram, ctx, neighbours::music, midi::slot::set_song,
                  {static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::music_song)))});
        neighbour(rdram, ctx, neighbours::music, midi::slot::play);
        s.set_u8(state::music_playing, 1);
    } else if (command == 1 || command == 2) {
        // The flag makes a repeated stop harmless: the second one sends nothing to the music
        // player.
        if (s.u8(state::music_playing) != 0) {
            stop_music(rdram, ctx);
            s.set_u8(state::music_playing, 0);
        }
    }
}

TRELIC_FUNC void sndm_selectFxPreset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t selector = kit::Arguments(rdram, ctx).signed_word(0);
    // Kept exactly as given, although only 1 selects preset B and all other values select preset
    // A.
    s.set_s32(state::preset_selector, selector);
    const uint32_t table = selector == 1 ? state::preset_b : state::preset_a;
    for (uint32_t i = 0; i < preset_side; ++i) {
        for (uint32_t j = 0; j < preset_side; ++j) {
            // Row i and column j give the word: i = 2, j = 3 is word 8 * 2 + 3 = 19, at byte 76 of
            // the table. The word is passed on unconverted.
            neighbour(rdram, ctx, neighbours::audio_manager, amgr::slot::set_fx_param,
                      {i, j, s.u32(table + 4 * (preset_side * i + j))});
        }
    }
}

TRELIC_FUNC void sndm_setMono(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const bool mono = (kit::Arguments(rdram, ctx).word(0) & 0xFFu) != 0;
    neighbour(rdram, ctx, neighbours::audio_manager, amgr::slot::set_output_mode, {mono ? 1u : 2u});
}

// The whole signed word is used and no range is checked; callers must pass an id that the sound
// table holds.
int32_t id_argument(uint8_t* rdram, trelic_context* ctx) {
    return kit::Arguments(rdram, ctx).signed_word(0);
}

TRELIC_FUNC void sndm_getSoundAux(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_single(ctx, sound_def(rdram, id_argument(rdram, ctx)).f32(sound::aux));
}

TRELIC_FUNC void sndm_getSoundInfo(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_signed(ctx, sound_def(rdram, id_argument(rdram, ctx)).s32(sound::info));
}

TRELIC_FUNC void sndm_getSoundRate(uint8_t* rdram, trelic_context* ctx) {
    // The table keeps the rate as a float, and the caller gets a whole number.
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_signed(ctx, game::engine::truncate_to_word(sound_def(rdram, id_argument(rdram, ctx)).f32(sound::rate)));
}

TRELIC_FUNC void sndm_getSoundNoRestart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, sound_def(rdram, id_argument(rdram, ctx)).u8(sound::no_restart));
}

TRELIC_FUNC void sndm_getSoundName(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t id = id_argument(rdram, ctx);
    // A negative id answers a null name without reading the table. sound_category turns a null
    // name into category 0.
    kit::return_unsigned(ctx, id < 0 ? 0 : sound_def(rdram, id).u32(sound::name));
}

// Selects what act_on_sound does with each emitter it matches; only fade_in uses the target
// volume.
enum class ByIdAction { kill, fade_out, fade_in };

// The fade runs to its end inside this one call, with no frame in between. From 0.25 with a step
// of 0.1 EMIT is sent about 0.15, then 0.05, then 0.0.
void fade_down(uint8_t* rdram, trelic_context* ctx, uint32_t e) {
    const float step = module.cells(rdram).f32(state::fade_out_step);
    while (emit_volume(rdram, ctx, e) > 0.0f) {
        const float v = emit_volume(rdram, ctx, e);
        // A remainder smaller than the step becomes exactly 0.0, which is the value act_on_sound
        // compares with before it releases the emitter.
        const float next = v < step ? 0.0f : std::min(v - step, 1.0f);
        emit_float(rdram, ctx, emit_slot::set_volume, e, next);
        if (!(next < v)) {
            break; // MENDED: a step that is not positive would never end
        }
    }
}

// The target is a threshold, not the final value: from 0.0 with a step of 0.2 and a target of 0.5,
// the volume goes 0.2, 0.4, 0.6 and ends there. An emitter already at or above the target is not
// changed.
void fade_up(uint8_t* rdram, trelic_context* ctx, uint32_t e, float target) {
    const float step = module.cells(rdram).f32(state::fade_in_step);
    // MENDED: a target above EMIT's 1.0 or a step not positive would loop forever: the fade ends.
    while (target > emit_volume(rdram, ctx, e)) {
        const float v = emit_volume(rdram, ctx, e);
        const float next = std::clamp(v + step, 0.0f, 1.0f);
        emit_float(rdram, ctx, emit_slot::set_volume, e, next);
        if (!(next > v)) {
            break;
        }
    }
}

/// Releases emitter `e` the way its match asks: the manager's record, or EMIT alone.
void release_matched(uint8_t* rdram, trelic_context* ctx, uint32_t e, bool record_match) {
    emit(rdram, ctx, emit_slot::stop, {e});
    // When the record names the sound, the manager's release also searches a new steal candidate.
    // When only EMIT plays it, the record belongs to another sound, so the emitter is freed in
    // EMIT alone.
    if (record_match) {
        kit::GuestCall call(rdram, ctx);
        call.word(e);
        module.call(call, sndm_releaseEmitter_offset);
    } else {
        emit(rdram, ctx, emit_slot::free, {e});
    }
}

// Asks EMIT for its active sound numbers and, for each entry equal to the id, applies the action
// to all emitters that carry it. If the id is not in that list, no emitter is touched; if it is
// listed twice, the emitters are walked twice.
void act_on_sound(uint8_t* rdram, trelic_context* ctx, int32_t id, ByIdAction action, float target) {
    // The lists must lie in guest memory because EMIT writes them: two lists of 32 words make 256
    // bytes.
    kit::GuestStackFrame frame(ctx, 2 * 4 * active_list_entries);
    const uint32_t numbers = frame.reserve(4 * active_list_entries);
    const uint32_t volumes = frame.reserve(4 * active_list_entries);
    // EMIT fills both lists, so room for the volumes is needed even though only the numbers are
    // read here.
    const uint32_t listed = emit(rdram, ctx, emit_slot::get_active_voices, {numbers, volumes}).v0;
    // MENDED: the lists have room for 32 entries; a longer count from EMIT is held to them.
    const uint32_t n = std::min(listed, active_list_entries);
    for (uint32_t k = 0; k < n; ++k) {
        const int32_t number = kit::guest_s32(rdram, numbers + 4 * k);
        if (number != id) {
            continue;
        }
        for (uint32_t e = emitter::first; e <= emitter::last; ++e) {
            // The record and EMIT can disagree, for instance after sndm_setHandleSound, which
            // changes EMIT only. Either match is enough, and EMIT is asked only when the record
            // does not match.
            bool record_match = emitter_record(rdram, e).s16(emitter::sound_id) == number;
            if (!record_match && static_cast<int32_t>(emit(rdram, ctx, emit_slot::get_sound, {e}).v0) != number) {
                continue;
            }
            switch (action) {
            case ByIdAction::kill:
                emit_float(rdram, ctx, emit_slot::set_volume, e, 0.0f);
                release_matched(rdram, ctx, e, record_match);
                break;
            case ByIdAction::fade_out:
                fade_down(rdram, ctx, e);
                // A fade that ended early, on a step that is not positive, leaves the volume above
                // zero, and the emitter is then kept.
                if (emit_volume(rdram, ctx, e) == 0.0f) {
                    release_matched(rdram, ctx, e, record_match);
                }
                break;
            case ByIdAction::fade_in: fade_up(rdram, ctx, e, target); break;
            }
        }
    }
}

// Hands the id to sndm_suppressCue before silencing what already plays; sndm_fadeOutSound does not
// take that step.
TRELIC_FUNC void sndm_killSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t id = id_argument(rdram, ctx);
    {
        kit::GuestCall call(rdram, ctx);
        call.signed_word(id);
        module.call(call, sndm_suppressCue_offset);
    }
    act_on_sound(rdram, ctx, id, ByIdAction::kill, 0.0f);
}

TRELIC_FUNC void sndm_fadeOutSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    act_on_sound(rdram, ctx, id_argument(rdram, ctx), ByIdAction::fade_out, 0.0f);
}

TRELIC_FUNC void sndm_fadeInSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // The target is a float passed in a1, so its bits are taken as they are.
    act_on_sound(rdram, ctx, args.signed_word(0), ByIdAction::fade_in, std::bit_cast<float>(args.word(1)));
}

} // namespace sound_manager_levels_cpp
