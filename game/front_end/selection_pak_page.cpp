// The controller-pak page: on entry it makes sure a Controller Pak answers in port 0 (else the
// pak menu takes over at once) and looks the game's note up; then it runs a plain menu whose
// items start the pak actions after a fade to black. When a save action reports its outcome
// the menu is hidden and the message is shown for its time in two phases, then the page moves
// on by itself: to the title sequence after a save, to the pak menu after a failure.
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "qev/translated_function.h"

namespace selection_pak_page_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace menu_slot = game::front_end::menu::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;
namespace cont_slot = game::engine::controller::slot;

constexpr uint32_t pak_menu_page = state::page_1f5b4;
constexpr uint32_t port = 0;
// Bit 0 of the pak status: 1, 3, 9 and 17 have it, while 0, 2, 4 and 32 don't. The pak menu page
// tests the same bit before it searches for a note.
constexpr uint32_t usable_pak = 0x01;
constexpr uint8_t fading_to_black = 2;

// The messages of the save actions this page shows; other non-zero modes only hide the menu.
constexpr int32_t menu_mode = 0;
// Must equal the saved and not-saved values of the pak menu page, as both pages work on the same
// message_mode cell.
constexpr int32_t saved_mode = 3;
constexpr int32_t not_saved_mode = 4;
constexpr float second_phase_below = 1.5f; // seconds left when the message's second phase starts

constexpr uint32_t menu_sounds[] = {14, 219};
constexpr uint32_t first_variant_font = 1;
constexpr uint32_t other_variant_font = 11;
constexpr uint32_t title_height_font = 1; // the title's line height is this font's
constexpr uint32_t title_font = 0;
// Line numbers count steps of gap plus line height from the page's base position, so the title
// lies one step beyond the first text line.
constexpr int32_t title_line = 5;
constexpr int32_t first_text_line = 4; // then 3 and 2
constexpr uint32_t text_lines = 3;
constexpr uint32_t table_bytes = 12; // three text addresses, one per variant
constexpr int32_t screen_centre_x = 160;
constexpr int32_t screen_centre_y = 120;
// Holds the one message line, which must fit with its terminator.
constexpr uint32_t line_buffer_bytes = 64;

struct Colour {
    uint32_t red, green, blue, alpha;
};
constexpr Colour info{30, 227, 255, 255};
constexpr Colour title_colour{255, 127, 30, 255};

uint32_t variant(uint8_t* rdram) {
    return kit::guest_word(rdram, globals::text_variant);
}
// `table` is an image offset and the result is the text address stored there. Variant 2 reads the
// word at table + 8; only 0 to 2 stay inside a 12-byte table.
uint32_t variant_text(uint8_t* rdram, uint32_t table) {
    return module.cells(rdram).u32(table + 4 * variant(rdram));
}
uint32_t page_font(uint8_t* rdram) {
    return variant(rdram) == 0 ? first_variant_font : other_variant_font;
}
// Writes to whichever page is current at the call, so the updates hide the menu before they change
// pages.
void set_drawn(uint8_t* rdram, uint32_t drawn) {
    kit::guest_word(rdram, current_page(rdram) + page::drawn) = drawn;
}

void set_font(uint8_t* rdram, trelic_context* ctx, uint32_t font) {
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {font});
}
void set_colour(uint8_t* rdram, trelic_context* ctx, Colour c) {
    slot_call(rdram, ctx, slot_words::font, font_slot::set_colour, {c.red, c.green, c.blue, c.alpha});
}
// Gives the height of the font set last; slct_drawPakPage relies on this to measure one font and
// print in another.
int32_t line_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
}
// Measures and prints in the current font, so the caller sets it first. A width of 75 starts at x
// = 160 - 37 = 123.
void print_centred(uint8_t* rdram, trelic_context* ctx, int32_t y, uint32_t text) {
    const int32_t width = static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
    slot_call(rdram, ctx, slot_words::font, font_slot::print,
              {static_cast<uint32_t>(screen_centre_x - width / 2), static_cast<uint32_t>(y), text});
}

// Polls the controllers before it reads port 0's status, then either hands over to the pak menu or
// stores the note number that later decides what a save does.
TRELIC_FUNC void slct_enterPakCheck(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    scenes::apply_sound_options(rdram, ctx);
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
    module.call(rdram, ctx, slct_pollControllers_offset);
    set_drawn(rdram, 1);
    // The cast drops the sign extension of the halfword read: 0x8001 stays 0x8001 instead of
    // becoming 0xFFFF8001.
    const uint32_t status = static_cast<uint16_t>(kit::guest_s16(
        rdram, module.address_of(state::controllers + port * controller_record_bytes + controller_record::pak_status)));
    if ((status & usable_pak) == 0) {
        // This path returns before the search, so the stored file number is not updated here.
        module.call(rdram, ctx, slct_openPakMenuPage_offset);
        return;
    }
    // The codes have to be set before the search, since pak_find_file is given only the port, the
    // name and the extension.
    slot_call(rdram, ctx, slot_words::controller, cont_slot::set_pak_ids,
              {kit::guest_u16(rdram, globals::pak_company_code), kit::guest_word(rdram, globals::pak_game_code)});
    const int32_t found = static_cast<int32_t>(
        slot_call(rdram, ctx, slot_words::controller, cont_slot::pak_find_file,
                  {port, kit::guest_word(rdram, globals::pak_note_name), kit::guest_word(rdram, globals::pak_note_extension)})
            .v0);
    // Every negative result becomes -1, while 0 counts as a found note. Readers such as
    // slct_pakSaveAction test for >= 0.
    const int32_t number = found < 0 ? -1 : found;
    module.cells(rdram).set_s32(state::pak_file_number, number);
    // The number is kept twice, in the module's cell and in a global; both must be written
    // together to agree.
    set_word(rdram, globals::pak_file_number, number);
}

// Leaves message_mode alone, so a message still pending goes along to the pak menu.
TRELIC_FUNC void slct_openPakMenuPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, pak_menu_page);
}

/// Counts the message down; true once its time has run out (the timer is then 0).
bool message_over(uint8_t* rdram) {
    const kit::GuestRecord s = module.cells(rdram);
    const float left = s.f32(state::message_timer);
    if (left > 0.0f) {
        // The last subtraction may go below zero and still returns false. With 0.01 left and a
        // frame of 0.03 the timer becomes -0.02, and the next call sets it to 0 and returns true.
        s.set_f32(state::message_timer, left - kit::guest_f32(rdram, globals::frame_time));
        return false;
    }
    s.set_f32(state::message_timer, 0.0f);
    return true;
}

TRELIC_FUNC void slct_updatePakPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Cleared on each update and set again only when an item is chosen below, so the order of
    // these two writes matters.
    s.set_u8(state::fade_state, 0);
    const int32_t mode = s.s32(state::message_mode);
    if (mode == menu_mode) {
        const uint32_t entry = page_entry(rdram, current_page(rdram));
        // With no current item there is nothing to move from, but confirm_or_back is still asked.
        if (current_item_of(rdram, entry) != entry::no_item) {
            menu_call(rdram, ctx, menu_slot::navigate_vertical, {latch_address(0, latch::select), 0, entry});
        }
        const uint32_t action = menu_call(rdram, ctx, menu_slot::confirm_or_back, {0, entry}).v0;
        const uint32_t select_latch = latch_address(0, latch::select);
        if (action != action::select) {
            // The latch opens again only on an update that doesn't report select, so holding the
            // button starts an action once and not on each frame.
            kit::guest_put_u8(rdram, select_latch, 0);
            return;
        }
        if (kit::guest_u8(rdram, select_latch) != 0) {
            return;
        }
        // Latched even when no item is current, so that press is used up either way.
        kit::guest_put_u8(rdram, select_latch, 1);
        const int16_t current = current_item_of(rdram, entry);
        if (current != entry::no_item) {
            // The module's frame runs the item's action once the screen is black.
            s.set_u32(state::pending_action,
                      handler_address(rdram, kit::guest_s16(rdram, entry_item(rdram, entry, current) + item::handler)));
            s.set_u8(state::fade_state, fading_to_black);
            // The fade starts from alpha 0, in step with the pending action and state stored just
            // above; fade_to in the pak menu page writes the same three cells.
            s.set_u16(state::fade_alpha, 0);
        }
        return;
    }
    // Reached for every non-zero mode. Modes other than 3 and 4 hide the menu but neither count
    // down nor leave the page here.
    set_drawn(rdram, 0);
    if (mode == saved_mode) {
        if (message_over(rdram)) {
            // Cleared before leaving, as the saved message ends here, unlike the failed one.
            s.set_s32(state::message_mode, menu_mode);
            leave_page(rdram, ctx);
            enter_page(rdram, ctx, state::title_sequence_page);
        }
    } else if (mode == not_saved_mode) {
        // The mode stays: the pak menu ends the message by examining the pak again.
        if (message_over(rdram)) {
            // The timer is 0 by now and the mode still 4, the state in which
            // slct_updatePakMenuPage shows its menu and calls slct_rescanPak, which resets the
            // mode.
            leave_page(rdram, ctx);
            enter_page(rdram, ctx, pak_menu_page);
        }
    }
}

TRELIC_FUNC void slct_drawPakPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    set_colour(rdram, ctx, info);
    // The message branch measures and prints with this font and the colour above; the menu branch
    // switches both for its title and then sets them again.
    set_font(rdram, ctx, page_font(rdram));
    const int32_t mode = s.s32(state::message_mode);
    if (mode == menu_mode) {
        for (const uint32_t sound : menu_sounds) {
            scenes::flag_sound(rdram, ctx, sound);
        }
        const uint32_t page_address = current_page(rdram);
        const int32_t gap = kit::guest_s32(rdram, page_address + page::text_height);
        const int32_t base_y =
            kit::guest_s16(rdram, kit::guest_word(rdram, page_address + page::positions) + 2);
        const auto line_y = [&](int32_t n, int32_t height) { return n * (gap + height) + base_y; };

        set_font(rdram, ctx, title_height_font);
        // Taken in font 1 before the switch to font 0, so the title's position follows one font
        // while its width and glyphs follow the other.
        const int32_t title_height = line_height(rdram, ctx);
        set_font(rdram, ctx, title_font);
        set_colour(rdram, ctx, title_colour);
        print_centred(rdram, ctx, line_y(title_line, title_height), variant_text(rdram, state::pak_page_title_texts));

        set_font(rdram, ctx, page_font(rdram));
        set_colour(rdram, ctx, info);
        for (uint32_t k = 0; k < text_lines; ++k) {
            const int32_t height = line_height(rdram, ctx);
            print_centred(rdram, ctx, line_y(first_text_line - static_cast<int32_t>(k), height),
                          variant_text(rdram, state::pak_page_line_texts + table_bytes * k));
        }
        return;
    }
    if (mode != saved_mode && mode != not_saved_mode) {
        return;
    }
    // Repeats what the update does, so the menu is hidden whichever of the two runs first.
    set_drawn(rdram, 0);
    const float left = s.f32(state::message_timer);
    const bool saved = mode == saved_mode;
    uint32_t line_format = 0;
    uint32_t text_table = 0;
    // The first phase has its own format for each outcome but one shared text table; the second
    // takes the next format word, 4 bytes on, and a text table for each outcome.
    if (left > second_phase_below) {
        line_format = saved ? state::pak_saved_formats : state::pak_not_saved_formats;
        text_table = state::pak_message_texts;
    } else if (left > 0.0f && left < second_phase_below) {
        line_format = (saved ? state::pak_saved_formats : state::pak_not_saved_formats) + 4;
        text_table = saved ? state::pak_saved_texts : state::pak_not_saved_texts;
    } else {
        // QUIRK: with exactly 1.5 seconds left neither phase is shown, for that one frame.
        return;
    }
    kit::GuestStackFrame frame(ctx, line_buffer_bytes);
    const uint32_t buffer = frame.reserve(line_buffer_bytes);
    slot_call(rdram, ctx, slot_words::strings, strg_slot::print,
              {buffer, module.address_of(line_format), variant_text(rdram, text_table)});
    // Only half the line height is subtracted, so the line is centred on 120: a height of 12 gives
    // y = 114.
    print_centred(rdram, ctx, screen_centre_y - line_height(rdram, ctx) / 2, buffer);
}

// These checks fix the slot numbers this page calls by, so a changed header fails at build time.
static_assert(cont_slot::set_pak_ids == 15 && cont_slot::pak_find_file == 17);
static_assert(strg_slot::print == 4);
static_assert(font_slot::set == 1 && font_slot::set_colour == 3 && font_slot::get_text_width == 6 &&
              font_slot::get_line_height == 7 && font_slot::print == 9);
static_assert(menu_slot::navigate_vertical == 1 && menu_slot::confirm_or_back == 2);

} // namespace selection_pak_page_cpp
