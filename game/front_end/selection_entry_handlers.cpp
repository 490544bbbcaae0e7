// The menu entry handlers: page switches of plain entries, the three volume rows and the
// option rows (live entries, run every frame while selected, stepping one setting each with
// left and right), and the sound preview, which keeps one emitter voice playing the sound the
// sound cheat selects and restarts it only when the selection changes.

#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/selection_calls.h"
#include "qev/translated_function.h"

namespace selection_entry_handlers_cpp {

using namespace game::front_end::selection;
using game::kit::guest_s32;
namespace cont_slot = game::engine::controller::slot;
namespace emit_slot = game::engine::emitters::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace menu_slot = game::front_end::menu::slot;


// Starts a battle without entering another page: no enter_page follows the leave. The two checks
// only raise values: one player becomes 2 while 3 stays 3, and track 5 becomes 17 while track 20
// stays 20.
TRELIC_FUNC void slct_requestState6(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr int32_t first_battle_track = 17;
    set_word(rdram, globals::requested_game_state, game_state::battle);
    leave_page(rdram, ctx);
    if (guest_s32(rdram, globals::players) <= 1) {
        set_word(rdram, globals::players, 2);
    }
    if (guest_s32(rdram, globals::current_track) < first_battle_track) {
        set_word(rdram, globals::current_track, first_battle_track);
    }
}

// Tests the second port before it changes any state. Without a controller there it only calls
// slct_disableMultiPadItems and returns, so the current page is neither left nor replaced.
TRELIC_FUNC void slct_openTwoControllerPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr uint32_t second_port = 1;
    constexpr uint32_t block_bytes = 28;
    constexpr int32_t two_controller_play = 4;
    if (slot_call(rdram, ctx, slot_words::controller, cont_slot::is_present, {second_port}).v0 == 0) {
        module.call(rdram, ctx, slct_disableMultiPadItems_offset);
        return;
    }
    module.call(rdram, ctx, func_selection_00415CA0_offset, {2});
    // Clears 28 bytes as seven guest words, at offsets 0, 4 and so on up to 24. The size must stay
    // a multiple of 4, or the last write would run past the block.
    for (uint32_t offset = 0; offset < block_bytes; offset += 4) {
        game::kit::guest_word(rdram, globals::two_controller_block + offset) = 0;
    }
    game::kit::guest_word(rdram, globals::two_controller_word) = 0;
    leave_page(rdram, ctx);
    // slct_update copies roll_direction to the game module after it has run a pending action for
    // an action request. A handler that runs as that action must therefore have its value set by
    // the time it returns.
    module.cells(rdram).set_s32(state::roll_direction, 1);
    // Written between the leave and the enter, so the leave handler still finds the old play mode
    // and the enter handler of the next page finds 4.
    set_word(rdram, globals::play_mode, two_controller_play);
    enter_page(rdram, ctx, state::page_1ff9c);
}

// The sound options are applied while the old page is still current, ahead of its leave handler.
// The direction is 0 here, where slct_openTwoControllerPage sets 1.
TRELIC_FUNC void slct_switchToPage1F994(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, slct_applySoundOptions_offset);
    module.cells(rdram).set_s32(state::roll_direction, 0);
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::page_1f994);
}

// Both mode words are written after the old page is left and before the new one is entered, so the
// enter handler can already rely on game mode 7 and play mode 2.
TRELIC_FUNC void slct_chooseSevenAndSwitchToPage1FC38(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr int32_t mode = 7;
    constexpr int32_t play = 2;
    leave_page(rdram, ctx);
    set_word(rdram, globals::game_mode, mode);
    set_word(rdram, globals::play_mode, play);
    module.call(rdram, ctx, slct_playCue6_offset, {1});
    enter_page(rdram, ctx, state::page_1fc38);
}

TRELIC_FUNC void slct_switchToPage1F770(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::title_sequence_page);
}

// Unlike the mode choices above, the player count is written before the page is left, so the leave
// handler already sees 3 players.
TRELIC_FUNC void slct_chooseThreePlayers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_word(rdram, globals::players, 3);
    module.call(rdram, ctx, slct_playCue9_offset, {1});
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::multiplayer_page);
}

/// A volume row: the menu module steps the level (0..8, one step per press with a pause
/// before it repeats) with player 0's left and right, and the sound manager takes it at once.
void volume_row(uint8_t* rdram, trelic_context* ctx, uint32_t level, uint32_t row, uint32_t apply_slot) {
    constexpr uint32_t row_sound = 171;
    constexpr uint32_t step = 1;
    // Sent on every run of the row, ahead of the menu call, whether or not the level moves in this
    // frame.
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::suppress_cue, {row_sound});
    // The menu module gets the address of the level, not its value, and steps it in place. That is
    // why the level is read again below, after this call: a read taken before it would hand the
    // sound manager last frame's level.
    menu_call(rdram, ctx, menu_slot::step_value_with_repeat, {level, static_cast<uint32_t>(highest_sound_level), step, row, current_page(rdram)});
    // A level of a damaged save note, stepped down but not yet into range, goes over clamped.
    slot_call(rdram, ctx, slot_words::sound_manager, apply_slot, {sound_level(rdram, level)});
}

// Rows and groups are numbered crosswise: row 0 drives group 1 and row 1 drives group 0. The level
// address and the apply slot must stay a pair, or a row would show one level and set another.
TRELIC_FUNC void slct_volumeRow80025D10(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    volume_row(rdram, ctx, globals::emitter_group1_level, 0, sndm_slot::set_category1_level);
}

TRELIC_FUNC void slct_volumeRow80025D0C(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    volume_row(rdram, ctx, globals::emitter_group0_level, 1, sndm_slot::set_category0_level);
}

// Row 2, the last of the three; the music level has its own slot in place of a category slot.
TRELIC_FUNC void slct_volumeRow80025D08(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    volume_row(rdram, ctx, globals::music_level, 2, sndm_slot::set_music_level);
}

/// An option row: its stepping routine with the setting's address and range.
void option_row(uint8_t* rdram, trelic_context* ctx, uint32_t stepper, uint32_t setting, uint32_t minimum,
                uint32_t maximum) {
    // The stepper is a module offset and must fit the width of the setting: the byte settings go
    // with slct_stepByteFromInput, the word settings with slct_stepValueFromInput. The setting
    // travels as an address, so the routine can write the new value itself.
    module.call(rdram, ctx, stepper, {setting, minimum, maximum});
}

TRELIC_FUNC void slct_rowByte80025E6B(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    option_row(rdram, ctx, slct_stepByteFromInput_offset, globals::option_17b, 0, 2);
}

// A toggle has no range to pass, so it calls its routine directly with the address alone instead
// of going through option_row.
TRELIC_FUNC void slct_rowToggle80025E6C(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, slct_toggleFromInput_offset, {globals::option_17c});
}

TRELIC_FUNC void slct_rowWord8002CD78(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    option_row(rdram, ctx, slct_stepValueFromInput_offset, globals::cheat_word_cd78, 0, 8);
}

TRELIC_FUNC void slct_rowWord8002CD80(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    option_row(rdram, ctx, slct_stepValueFromInput_offset, globals::cheat_word_cd80, 0, 6);
}

TRELIC_FUNC void slct_rowWord8002CD8C(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    option_row(rdram, ctx, slct_stepValueFromInput_offset, globals::cheat_word_cd8c, 0, 1);
}

TRELIC_FUNC void slct_rowWord8002CD90(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    option_row(rdram, ctx, slct_stepValueFromInput_offset, globals::cheat_word_cd90, 0, 3);
}

// The one cheat setting here that is a byte, so it takes the byte stepper like
// slct_rowByte80025E6B, not the word stepper of the rows above.
TRELIC_FUNC void slct_rowByte8002CC96(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    option_row(rdram, ctx, slct_stepByteFromInput_offset, globals::cheat_byte_cc96, 0, 2);
}

// Compared as a full signed word. The low byte of -1 is 255, the same as a kept voice of 255, so
// the two can only be told apart before the mask in preview_voice_number is applied.
constexpr int32_t no_voice = -1;

/// The voice number the emitter module knows: the low byte of the kept voice.
uint32_t preview_voice_number(uint8_t* rdram) {
    return module.cells(rdram).u32(state::preview_voice) & 0xFFu;
}
// Frees the voice but leaves its number in preview_voice. Each caller must overwrite the cell
// straight afterwards, with no_voice or a newly allocated voice, or the next release would free
// the same number again.
void release_preview_voice(uint8_t* rdram, trelic_context* ctx) {
    if (module.cells(rdram).s32(state::preview_voice) != no_voice) {
        slot_call(rdram, ctx, slot_words::emitters, emit_slot::free, {preview_voice_number(rdram)});
    }
}

// A second run frees nothing, since the voice is then no_voice. Clearing preview_sound as well
// makes the next nonzero choice count as new, so the same sound can start again after a stop.
TRELIC_FUNC void slct_stopEmitter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    release_preview_voice(rdram, ctx);
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::preview_voice, no_voice);
    s.set_s32(state::preview_sound, 0);
}

// Meant to be called repeatedly: while the choice stays the same it returns before touching the
// emitter. A new choice frees the old voice first, then allocates, sets up and plays the next one.
TRELIC_FUNC void slct_previewSelectedSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr uint32_t play_params = 5;
    constexpr float rate_ceiling = 2.0f;
    const game::kit::GuestRecord s = module.cells(rdram);
    const int32_t selected = game::kit::guest_u8(rdram, globals::sound_cheat);
    if (selected == 0) {
        module.call(rdram, ctx, slct_stopEmitter_offset);
        s.set_s32(state::preview_sound, 0);
        return;
    }
    if (selected == s.s32(state::preview_sound)) {
        return;
    }
    release_preview_voice(rdram, ctx);
    // QUIRK: a voice is kept even when none was free (the emitter module answers 255, which
    // it ignores as a voice); the sound is remembered, so the next try waits for a new choice.
    s.set_u32(state::preview_voice, slot_call(rdram, ctx, slot_words::emitters, emit_slot::alloc).v0);
    s.set_s32(state::preview_sound, selected);
    // The choice counts from 1 because 0 means silence: choice 1 plays sound 0 and choice 255
    // plays sound 254.
    const uint32_t sound = static_cast<uint32_t>(selected - 1);
    const uint32_t voice = preview_voice_number(rdram);
    slot_call(rdram, ctx, slot_words::emitters, emit_slot::set_sound, {voice, sound & 0xFFu});
    slot_call(rdram, ctx, slot_words::emitters, emit_slot::set_params, {voice, play_params, 0, 0});
    const int32_t sound_rate =
        static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_sound_rate, {sound}).v0);
    // The pitch is the sound's own rate relative to the divisor in the module's data, so a rate
    // three times the divisor gives 3.0 and is cut to 2.0. The ceiling is applied after the floor
    // and therefore wins if the two ever cross.
    float rate = static_cast<float>(sound_rate) / s.f32(state::preview_rate_divisor);
    if (rate < s.f32(state::preview_rate_floor)) {
        rate = s.f32(state::preview_rate_floor);
    }
    if (rate > rate_ceiling) {
        rate = rate_ceiling;
    }
    // The rate is a float argument, so the call is built by hand; the brace lists of the other
    // calls pass whole words.
    game::kit::GuestCall pitch(rdram, ctx);
    pitch.word(voice).single(rate);
    slot_call(pitch, rdram, slot_words::emitters, emit_slot::set_pitch);
    // Played last, once the sound, parameters and pitch of the voice are all set.
    slot_call(rdram, ctx, slot_words::emitters, emit_slot::play, {voice});
}

// These checks tie the named slots to their positions in the module tables, so a renumbered slot
// stops the build instead of calling another routine.
static_assert(cont_slot::is_present == 2 && menu_slot::step_value_with_repeat == 13);
static_assert(sndm_slot::suppress_cue == 56 && sndm_slot::get_sound_rate == 47 && sndm_slot::set_music_level == 15 &&
              sndm_slot::set_category0_level == 16 && sndm_slot::set_category1_level == 17);
static_assert(emit_slot::alloc == 1 && emit_slot::free == 2 && emit_slot::set_sound == 3 &&
              emit_slot::set_pitch == 16 && emit_slot::set_params == 20 && emit_slot::play == 21);

} // namespace selection_entry_handlers_cpp
