// The option items: on/off steps (once per left or right press, one latch for them all),
// the byte stepper and the three-way setting (value 1 skipped with two players), the level
// steps, the language step, and opening the options and settings pages with their sounds.
#include "game/engine/audio/sound_manager.h"
#include "game/front_end/menu.h"
#include "game/kit/guest_arguments.h"
#include "game/race/pause_calls.h"
#include "qev/translated_function.h"

namespace pause_settings_cpp {

using namespace game::race::pause;
using game::kit::guest_put_u8;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_u8;
namespace menu_slot = game::front_end::menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

// The options are consecutive bytes, and the hexadecimal names in this file count along with them:
// index 0 is 68, index 3 is 6B and index 4 is 6C.
uint32_t option_byte(uint32_t index) {
    return globals::game_options + index;
}
uint32_t direction(uint8_t* rdram, trelic_context* ctx) {
    return menu_call(rdram, ctx, menu_slot::horizontal_direction, {0, current_page(rdram)}).v0;
}
void toggle(uint8_t* rdram, trelic_context* ctx, uint32_t byte) {
    module.call(rdram, ctx, paus_toggleByteOption_offset, {byte});
}
// Each level passes a repeat slot of its own (0, 1 or 2), so holding a direction on one does not
// share its state with the others.
void step_level(uint8_t* rdram, trelic_context* ctx, uint32_t level, uint32_t repeat_slot) {
    menu_call(rdram, ctx, menu_slot::step_value_with_repeat,
              {level, static_cast<uint32_t>(level_max), 1, repeat_slot, current_page(rdram)});
}
/// Every list of `page_address` gets its first selectable item as cursor.
void select_first_items(uint8_t* rdram, trelic_context* ctx, uint32_t page_address) {
    // A count of zero or less leaves the page untouched. The lists lie one after another,
    // list::bytes apart.
    for (int32_t i = 0; i < guest_s16(rdram, page_address + page::list_count); ++i) {
        const uint32_t list_address = first_list(rdram, page_address) + static_cast<uint32_t>(i) * list::bytes;
        set_cursor(rdram, list_address,
                   static_cast<int32_t>(menu_call(rdram, ctx, menu_slot::first_normal_item, {list_address}).v0));
    }
}

// The argument is the address of the option byte, not its value.
TRELIC_FUNC void paus_toggleByteOption(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t byte = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t d = direction(rdram, ctx);
    const game::kit::GuestRecord s = module.cells(rdram);
    // Acts only on the change from no direction to one. None, left, left, none, right flips the
    // option twice, while going from left straight to right flips it once.
    if (s.s16(state::on_off_latch) == 0 && d != 0) {
        // Any non-zero byte counts as on, so 5 becomes 0, and only 0 becomes 1.
        guest_put_u8(rdram, byte, guest_u8(rdram, byte) == 0 ? 1 : 0);
    }
    // Stored on every call, pressed or not; the call without a direction is what rearms the latch.
    s.set_u16(state::on_off_latch, static_cast<uint16_t>(d));
}

TRELIC_FUNC void paus_toggleAudioOutput(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    toggle(rdram, ctx, option_byte(0));
    // Read after the toggle, so the sound manager gets the new value. It is told on every call,
    // changed or not.
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_mono, {guest_u8(rdram, option_byte(0))});
}
TRELIC_FUNC void paus_toggleOption69(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    toggle(rdram, ctx, option_byte(1));
}
TRELIC_FUNC void paus_toggleOption6A(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    toggle(rdram, ctx, option_byte(2));
}
// Index 3 has no toggle like these, because it takes three values and goes through
// paus_stepOption6B.
TRELIC_FUNC void paus_toggleOption6C(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    toggle(rdram, ctx, option_byte(4));
}

// Takes the byte's address and an inclusive range, and wraps at both ends. The result is stored as
// a byte, so both limits must lie within 0 to 255.
TRELIC_FUNC void paus_stepByteOption(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t byte = args.word(0);
    const int32_t minimum = static_cast<int32_t>(args.word(1));
    const int32_t maximum = static_cast<int32_t>(args.word(2));
    const uint32_t d = direction(rdram, ctx);
    const game::kit::GuestRecord s = module.cells(rdram);
    // The latch holds the last call's direction, so a held press steps once, and the other
    // direction counts only after a call without any.
    if (s.s32(state::step_latch) == 0) {
        const int32_t value = guest_u8(rdram, byte);
        // MENDED: a value outside the range stepped on outside it (left from 7 of 0..2 gave
        // 6); it comes back in at the end the press points to.
        const bool outside = value < minimum || value > maximum;
        if (d == input_code::left) {
            // Within 0..2, left goes 2, 1, 0 and back to 2. An outside value of 7 becomes 2.
            guest_put_u8(rdram, byte, static_cast<uint8_t>(outside || value == minimum ? maximum : value - 1));
        } else if (d == input_code::right) {
            // Right goes 0, 1, 2 and back to 0. An outside value of 7 becomes 0.
            guest_put_u8(rdram, byte, static_cast<uint8_t>(!outside && value < maximum ? value + 1 : minimum));
        }
    }
    s.set_u32(state::step_latch, d);
}

TRELIC_FUNC void paus_stepOption6B(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t byte = option_byte(3);
    // Kept from before the step, since it is what later tells which way the value moved.
    const uint8_t old = guest_u8(rdram, byte);
    module.call(rdram, ctx, paus_stepByteOption_offset, {byte, 0, 2});
    // With two players the middle value is skipped.
    if (guest_s32(rdram, globals::players) == 2 && guest_u8(rdram, byte) == 1) {
        // A 1 reached from 2 was a step left and goes on to 0; one reached from 0 was a step right
        // and goes on to 2. The wraps between 0 and 2 need no correction, and a 1 that was there
        // already stays until a press moves it.
        if (old == 2) {
            guest_put_u8(rdram, byte, 0);
        } else if (old == 0) {
            guest_put_u8(rdram, byte, 2);
        }
    }
}

TRELIC_FUNC void paus_stepVoiceLevel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_level(rdram, ctx, globals::voice_level, 0);
}
TRELIC_FUNC void paus_stepEffectsLevel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_level(rdram, ctx, globals::effects_level, 1);
}
TRELIC_FUNC void paus_stepMusicLevel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    step_level(rdram, ctx, globals::music_level, 2);
}

// Left and right have a latch each, so going straight from one to the other steps again, unlike
// the on/off items. The language wraps at both ends.
TRELIC_FUNC void paus_stepLanguage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = direction(rdram, ctx);
    const uint32_t left = module.address_of(state::latches + latch::language_left);
    const uint32_t right = module.address_of(state::latches + latch::language_right);
    constexpr int32_t last = static_cast<int32_t>(language_count) - 1;
    int32_t language = guest_s32(rdram, globals::language);
    if (d == input_code::left) {
        if (guest_u8(rdram, left) == 0) {
            guest_put_u8(rdram, left, 1);
            // MENDED: a language past the last stepped down outside the tables; it comes
            // back as the last.
            language = language > last ? last : language - 1;
            // Left from 0 gives -1, which becomes the last language; a negative value ends there
            // too.
            if (language < 0) {
                language = last;
            }
        }
    } else {
        guest_put_u8(rdram, left, 0);
    }
    if (d == input_code::right) {
        if (guest_u8(rdram, right) == 0) {
            guest_put_u8(rdram, right, 1);
            // A negative value comes back as 0. One past the last is stepped on and then caught by
            // the wrap below, so it becomes 0 as well.
            language = language < 0 ? 0 : language + 1;
            if (language > last) {
                language = 0;
            }
        }
    } else {
        guest_put_u8(rdram, right, 0);
    }
    // Written back on every call. Without a fresh press it is the same value, even one outside the
    // range.
    game::kit::guest_word(rdram, globals::language) = static_cast<uint32_t>(language);
}

TRELIC_FUNC void paus_openOptionsPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    mark_sound(rdram, ctx, sound::options_mark);
    const uint32_t options = module.address_of(state::options_page);
    // Must come before the current page is replaced; afterwards the page would be stored as its
    // own parent.
    game::kit::guest_word(rdram, options + page::parent) = current_page(rdram);
    module.cells(rdram).set_u32(state::current_page, options);
    // The page is passed by its own address, so the cursors of its lists start afresh at each
    // opening.
    select_first_items(rdram, ctx, options);
    module.call(rdram, ctx, paus_applyOptionSounds_offset);
}

TRELIC_FUNC void paus_openSettingsPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The page keeps whatever parent it held.
    const uint32_t settings = module.address_of(state::settings_page);
    module.cells(rdram).set_u32(state::current_page, settings);
    select_first_items(rdram, ctx, settings);
}

TRELIC_FUNC void paus_applyOptionSounds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, paus_applyVolumes_offset);
    clear_sound_marks(rdram, ctx);
    // In this game state the value 1 is not kept: it becomes 2, while 0 and 2 stay. It is the same
    // middle value that paus_stepOption6B skips with two players.
    if (guest_s32(rdram, globals::current_game_state) == game_state::options_front_end &&
        guest_u8(rdram, option_byte(3)) == 1) {
        guest_put_u8(rdram, option_byte(3), 2);
    }
}

TRELIC_FUNC void paus_enableMenuSounds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, paus_applyVolumes_offset);
    clear_sound_marks(rdram, ctx);
    // Both marks have to come after the clearing, or they would be lost.
    mark_sound(rdram, ctx, sound::menu_mark);
    mark_sound(rdram, ctx, sound::mark_14);
}

// Copies the settings into the save block in memory and starts no write; the pak page later writes
// that block as a whole. The levels are words, the options bytes. Option index 2 and the language
// are not among the values copied.
TRELIC_FUNC void paus_storeOptions(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord save(rdram, globals::save_block);
    save.set_u32(saved_settings::music_level, game::kit::guest_word(rdram, globals::music_level));
    save.set_u32(saved_settings::effects_level, game::kit::guest_word(rdram, globals::effects_level));
    save.set_u32(saved_settings::voice_level, game::kit::guest_word(rdram, globals::voice_level));
    save.set_u8(saved_settings::option_68, guest_u8(rdram, option_byte(0)));
    save.set_u8(saved_settings::option_69, guest_u8(rdram, option_byte(1)));
    save.set_u8(saved_settings::option_6b, guest_u8(rdram, option_byte(3)));
    save.set_u8(saved_settings::option_6c, guest_u8(rdram, option_byte(4)));
}

} // namespace pause_settings_cpp
