// What the menu's rows run when chosen: the sound test (one emitter playing the selected
// sound at its natural pitch), the music test, the audio stops, the replay switch and a
// walk over the loaded textures that only reads them.
#include <bit>

#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu_calls.h"
#include "qev/translated_function.h"

namespace developer_menu_actions_cpp {

using namespace game::race::developer_menu;
using game::kit::guest_word;
namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace emit_slot = game::engine::emitters::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace amgr_slot = game::engine::audio_manager::slot;

// Marks an empty cell in both sound_emitter and last_sound, and is also the value alloc returns
// when it has no emitter to give.
constexpr int32_t no_emitter = -1;
constexpr uint32_t texture_type = game::kit::four_cc("QZTX");

game::kit::CallResult emitters(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                               std::initializer_list<uint32_t> words = {}) {
    return slot_call(rdram, ctx, slot_words::emitters, slot, words);
}

// Frees the emitter only if one is held, then empties both cells. Clearing last_sound matters:
// after sound 12 is stopped, choosing 12 again differs from -1 and plays, where a stale 12 would
// make ggui_soundTest return early.
void stop_sound(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s) {
    if (s.s32(state::sound_emitter) != no_emitter) {
        emitters(rdram, ctx, emit_slot::free, {s.u32(state::sound_emitter)});
    }
    s.set_s32(state::last_sound, no_emitter);
    s.set_s32(state::sound_emitter, no_emitter);
}

/// The sound's rate over the divisor, kept between the floor and 2.0.
float natural_pitch(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s, uint32_t sound) {
    // The rate is taken as signed before the division, so a negative one gives a negative ratio
    // instead of a huge positive one.
    const int32_t rate =
        static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_sound_rate, {sound}).v0);
    float ratio = static_cast<float>(rate) / s.f32(state::rate_divisor);
    const float lowest = s.f32(state::lowest_pitch_ratio);
    if (ratio < lowest) {
        // The floor is tested before the ceiling. A rate three times the divisor gives 3.0 and is
        // cut to 2.0.
        ratio = lowest;
    } else if (ratio > highest_pitch_ratio) {
        ratio = highest_pitch_ratio;
    }
    return ratio;
}

TRELIC_FUNC void ggui_soundTest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = game::kit::Arguments(rdram, ctx).word(0);
    const game::kit::GuestRecord s = module.cells(rdram);
    // The button state comes from the item remembered in sound_item, not from the argument, which
    // serves only to receive the sound's name.
    const int16_t item_state = game::kit::guest_s16(rdram, s.u32(state::sound_item) + ugui::button::state);
    if (item_state == sound_stop_state) {
        stop_sound(rdram, ctx, s);
        return;
    }
    const uint32_t sound = s.u32(state::sound_number);
    // Choosing the number that was last started leaves it alone instead of starting it over.
    if (s.s32(state::sound_number) == s.s32(state::last_sound)) {
        return;
    }
    // Only one emitter is held at a time. The old one must be freed before alloc, since its number
    // is overwritten below and could not be freed afterwards.
    if (s.s32(state::sound_emitter) != no_emitter) {
        stop_sound(rdram, ctx, s);
    }
    // The name is set before an emitter is sought, so the row shows the selected sound even when
    // none can be had.
    const uint32_t name = slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_sound_name, {sound}).v0;
    slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_slider_name, {value, name});
    const uint32_t emitter = emitters(rdram, ctx, emit_slot::alloc).v0;
    // Stored before the test, so a failed alloc leaves the cell at -1, its empty mark. last_sound
    // is not set to the new number then, and the next call tries again.
    s.set_u32(state::sound_emitter, emitter);
    if (static_cast<int32_t>(emitter) == no_emitter) {
        return;
    }
    s.set_u32(state::last_sound, sound);
    // Sound, parameters and pitch are all set before play, so the emitter starts with them in
    // place.
    emitters(rdram, ctx, emit_slot::set_sound, {emitter, sound});
    emitters(rdram, ctx, emit_slot::set_params,
             {emitter, sound_test_params[0], sound_test_params[1], sound_test_params[2]});
    emitters(rdram, ctx, emit_slot::set_pitch, {emitter, std::bit_cast<uint32_t>(natural_pitch(rdram, ctx, s, sound))});
    emitters(rdram, ctx, emit_slot::play, {emitter});
}

TRELIC_FUNC void ggui_musicTest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t item = game::kit::Arguments(rdram, ctx).word(0);
    // The argument is the row's item; its slider word leads to the value record whose state
    // decides whether anything plays.
    const uint32_t value = guest_word(rdram, item + ugui::button::slider);
    if (game::kit::guest_s16(rdram, value + ugui::slider::state) == music_idle_state) {
        return;
    }
    // Only the low half of the selection is passed: 0x00010005 would give song 5. The song is set
    // before the command is sent.
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_music_song,
              {module.cells(rdram).u16(state::song_number_low)});
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::music_command, {0});
}

// Passes the row's first argument on unchanged to the music player's stop slot.
TRELIC_FUNC void ggui_midiAction(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    slot_call(rdram, ctx, slot_words::music_player, midi_slot::stop, {game::kit::Arguments(rdram, ctx).word(0)});
}

// Works like ggui_midiAction, but through the audio manager's halt slot.
TRELIC_FUNC void ggui_audioAction(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    slot_call(rdram, ctx, slot_words::audio_manager, amgr_slot::halt, {game::kit::Arguments(rdram, ctx).word(0)});
}

// Replay on restarts the running state as the playback of what was just raced.
TRELIC_FUNC void ggui_toggleReplay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (game::kit::guest_s16(rdram, globals::replay) != 0) {
        // Switching off only clears the flag; no state is requested, so the running one carries
        // on.
        game::kit::guest_put_u16(rdram, globals::replay, 0);
        return;
    }
    game::kit::guest_put_u16(rdram, globals::replay, 1);
    // Requesting the current state as the next one is what brings about the restart, with the flag
    // already set by then.
    guest_word(rdram, globals::next_game_state) = guest_word(rdram, globals::current_game_state);
}

// Reads every texture's users and, when loaded, its record; keeps nothing.
TRELIC_FUNC void ggui_walkTextures(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t count = game::kit::engine_asset_count(rdram, ctx, texture_type);
    // The count is read once, before the loop; with no textures the body never runs.
    for (uint32_t id = 0; id < count; ++id) {
        // The user count is checked first so that the record is fetched only for a texture in use.
        if (game::kit::engine_asset_ref_count(rdram, ctx, texture_type, id) != 0) {
            static_cast<void>(game::kit::engine_asset_get(rdram, ctx, texture_type, id));
        }
    }
}

} // namespace developer_menu_actions_cpp
