// The Controller Pak save page: its update asks the controller module for the pak's status
// and, once the player has asked for the save, writes the save block into the game's file
// and moves the page's message on; its draw shows the message of the page's state (the
// announce and saved messages for two seconds, a fault for as long as it lasts). The items
// start and leave the save; going back from a fault returns to the idle state.
#include "game/engine/ui/controller.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/menu.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/pause_calls.h"
#include "game/race/results.h"
#include "qev/translated_function.h"

namespace pause_pak_save_cpp {

using namespace game::race::pause;
using game::kit::guest_put_u16;
using game::kit::guest_put_u8;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_u8;
using game::kit::guest_word;
namespace cont_slot = game::engine::controller::slot;
namespace menu_slot = game::front_end::menu::slot;
namespace strg_slot = game::engine::strings::slot;
namespace resu_slot = game::race::results::slot;

// The one port used for both the status query and the write.
constexpr uint32_t pak_port = 0;
constexpr int32_t series_kind = 2;
// Ranks count from zero here: 0, 1 and 2 are below this and take the podium way out.
constexpr int32_t podium_places = 3;
// A menu number for paus_openMenu; the three results values that follow go to the results module's
// set_state instead.
constexpr uint32_t after_save_menu = 7;
constexpr uint32_t results_after_podium = 9;
constexpr uint32_t results_after_series = 11;
constexpr uint32_t results_after_save = 8;
constexpr int32_t title_y = 66;

int16_t message(uint8_t* rdram) {
    return guest_s16(rdram, globals::pak_message);
}
void set_message(uint8_t* rdram, int16_t value) {
    guest_put_u16(rdram, globals::pak_message, static_cast<uint16_t>(value));
}
// Tests a range, so the fault messages must be numbered without a gap from no_file to refused. A
// new fault outside it would get neither the title nor the input that only takes back.
bool is_fault(int16_t value) {
    return value >= pak_message::no_file && value <= pak_message::refused;
}
// Worked out anew at each use, because it lies in the current page and a handler may change which
// page that is. The word is non-zero while the idle page's items take input.
uint32_t entered_word(uint8_t* rdram) {
    return current_page(rdram) + page::entered;
}
void results_state(uint8_t* rdram, trelic_context* ctx, uint32_t value) {
    neighbours.call(rdram, ctx, state::results_module, resu_slot::set_state, {value});
}
void open_menu(uint8_t* rdram, trelic_context* ctx, uint32_t number) {
    module.call(rdram, ctx, paus_openMenu_offset, {number});
}

/// The save's outcome as the page's message.
int16_t message_for_write_result(uint32_t result) {
    switch (result) {
    // Zero is the only result that counts as saved; one that is not listed here falls to the
    // failed message.
    case 0: return pak_message::saved;
    case 1: return pak_message::absent;
    case 2:
    case 8:
    case 9:
    case 17: return pak_message::no_file;
    default: return pak_message::failed;
    }
}

/// Writes the save block when the pak is ready; the message it leads to.
int16_t run_save(uint8_t* rdram, trelic_context* ctx, int32_t status, int32_t previous_status) {
    // Statuses above 17 end as absent before the switch; a negative one gets the same message from
    // the default case.
    if (status > 17) {
        return pak_message::absent;
    }
    switch (status) {
    case 1:
    case 3: {
        // A ready pak whose status differs from the last update's is announced first and nothing
        // is written. If the status goes from 2 to 1, this returns announce; when the announcement
        // has run out the next attempt compares 1 with 1 and goes on to the write. A change
        // between 1 and 3 counts too.
        if (status != previous_status) {
            return pak_message::announce;
        }
        // The search below is given the note's name and extension but neither of these codes, so
        // they are handed over before it.
        slot_call(rdram, ctx, slot_words::controller, cont_slot::set_pak_ids,
                  {game::kit::guest_u16(rdram, globals::pak_company_code), guest_word(rdram, globals::pak_game_code)});
        const int32_t file = static_cast<int32_t>(
            slot_call(rdram, ctx, slot_words::controller, cont_slot::pak_find_file,
                      {0, guest_word(rdram, globals::pak_note_name), guest_word(rdram, globals::pak_note_extension)})
                .v0);
        // Finding a file is not enough: it must be the one whose number the game holds. With 5
        // stored and 3 found, nothing is written and the message is no_file.
        if (file < 0 || file != guest_s32(rdram, globals::pak_file_number)) {
            return pak_message::no_file;
        }
        // Writes the save block as it stands in memory. This path does not call paus_storeOptions,
        // so settings that are to be saved must have been copied into the block beforehand.
        const uint32_t result =
            slot_call(rdram, ctx, slot_words::controller, cont_slot::write_file,
                      {pak_port, static_cast<uint32_t>(file), 0, globals::save_block_bytes, globals::save_block})
                .v0;
        return message_for_write_result(result);
    }
    // No write is attempted in this status.
    case 2: return pak_message::refused;
    case 8:
    case 9:
    case 17: return pak_message::no_file;
    default: return pak_message::absent;
    }
}

/// After the saved message: on to the results or the menu after a save.
void leave_save(uint8_t* rdram, trelic_context* ctx) {
    // Read once at the start, as one of the ways out clears the flag.
    const bool changed = guest_s16(rdram, globals::progress_changed) != 0;
    if (guest_s32(rdram, globals::race_kind) == series_kind) {
        // The message leaves the leave state before any way out is taken; otherwise the next
        // update of this page would come here again.
        set_message(rdram, pak_message::idle);
        if (!changed) {
            results_state(rdram, ctx, results_after_series);
        } else if (guest_s32(rdram, globals::player_rank) < podium_places) {
            // Here the progress flag stays set, unlike in the branch below; paus_endPakSave is
            // what clears it in this file.
            open_menu(rdram, ctx, after_save_menu);
        } else {
            guest_put_u16(rdram, globals::progress_changed, 0);
            results_state(rdram, ctx, results_after_podium);
        }
    } else {
        // MENDED: outside a series the game went on only with its progress changed; without,
        // the save stayed left for ever on a bare panel that takes no button.
        set_message(rdram, pak_message::idle);
        open_menu(rdram, ctx, after_save_menu);
    }
}

uint32_t latch_address(uint32_t which) {
    return module.address_of(state::latches + which);
}
/// True on the first frame the menu module reports `code`; the latch keeps the press.
bool first_frame_of(uint8_t* rdram, uint32_t which, bool reported) {
    const uint32_t latch = latch_address(which);
    // Callers must report every frame, not only the presses, since the call with false is what
    // rearms the latch. The reports no, yes, yes, no, yes give false, true, false, false, true.
    if (!reported) {
        guest_put_u8(rdram, latch, 0);
        return false;
    }
    if (guest_u8(rdram, latch) != 0) {
        return false;
    }
    guest_put_u8(rdram, latch, 1);
    return true;
}

// With `back_only` there is no navigation and confirm is ignored, its latch left untouched; back
// then aborts the save instead of running the page's usual back handler.
void page_input(uint8_t* rdram, trelic_context* ctx, bool back_only) {
    const uint32_t lists = first_list(rdram, current_page(rdram));
    if (back_only) {
        const uint32_t code = menu_call(rdram, ctx, menu_slot::confirm_or_back, {0, lists}).v0;
        if (first_frame_of(rdram, latch::back, code == input_code::back)) {
            module.call(rdram, ctx, paus_abortPakSave_offset);
        }
        return;
    }
    menu_call(rdram, ctx, menu_slot::navigate_vertical, {latch_address(0), 0, lists});
    const uint32_t code = menu_call(rdram, ctx, menu_slot::confirm_or_back, {0, lists}).v0;
    // Both latches are updated on every frame, whichever code came. The code is a single value, so
    // at most one of the two actions runs.
    if (first_frame_of(rdram, latch::back, code == input_code::back)) {
        run_handler(rdram, ctx, back_handler);
    }
    if (first_frame_of(rdram, latch::confirm, code == input_code::confirm)) {
        const uint32_t menu = first_list(rdram, current_page(rdram));
        const int16_t cursor = cursor_of(rdram, menu);
        // A negative cursor selects no item, so nothing runs. The press is latched all the same
        // and has to be released before another counts.
        if (cursor >= 0) {
            run_handler(rdram, ctx, guest_s16(rdram, list_item(rdram, menu, cursor) + item::handler));
        }
    }
}

// Refreshes the pak's status, then acts on the message: run tries the save, leave takes the way
// out, and both end the frame without reading input. The other messages go on to the input part.
// The draw handler moves the message too, so the two work as one state machine.
TRELIC_FUNC void paus_updatePakPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t previous_status = guest_s16(rdram, globals::pak_status);
    // Cut to 16 signed bits to compare equal with the previous status, which is read back from a
    // 16-bit cell.
    const int32_t status =
        static_cast<int16_t>(slot_call(rdram, ctx, slot_words::controller, cont_slot::get_pak_flags, {pak_port}).v0);
    // Stored on every update, not just during a save, so run_save compares with the status of the
    // update before. The old value must be read before this line.
    guest_put_u16(rdram, globals::pak_status, static_cast<uint16_t>(status));
    const int16_t now = message(rdram);
    if (now == pak_message::run) {
        set_message(rdram, run_save(rdram, ctx, status, previous_status));
        return;
    }
    if (now == pak_message::leave) {
        leave_save(rdram, ctx);
        return;
    }
    // True on the first idle update after another message was drawn, because the draw zeroes the
    // word for all messages but idle. The cursor then starts at the first item, and input is taken
    // in the same frame.
    if (now == pak_message::idle && guest_s32(rdram, entered_word(rdram)) == 0) {
        guest_word(rdram, entered_word(rdram)) = 1;
        set_cursor(rdram, first_list(rdram, current_page(rdram)), 0);
    }
    if (guest_s32(rdram, entered_word(rdram)) != 0) {
        page_input(rdram, ctx, false);
    } else if (is_fault(now)) {
        page_input(rdram, ctx, true);
    }
}

/// The lines of a message, from the page's y plus two line heights down, in `font`.
void draw_lines(uint8_t* rdram, trelic_context* ctx, uint32_t font, std::initializer_list<uint32_t> tables) {
    // Selected first, because the line heights below are those of the selected font.
    select_font(rdram, ctx, font);
    const uint32_t page_address = current_page(rdram);
    const int32_t spacing = guest_s32(rdram, page_address + page::line_spacing);
    int32_t y = layout_y(rdram, page_address) + 2 * line_height(rdram, ctx);
    bool first = true;
    for (const uint32_t table : tables) {
        if (!first) {
            // Later lines lie lower, at smaller y. With a layout y of 100, a line height of 12 and
            // a spacing of 4, three lines are drawn at 124, 108 and 92.
            y = y - line_height(rdram, ctx) - spacing;
        }
        first = false;
        draw_centred(rdram, ctx, y, font, title_colour, language_text(rdram, table));
    }
}

// Called for each message drawn with text except idle, which sets one mark by itself.
void mark_message_sounds(uint8_t* rdram, trelic_context* ctx) {
    for (const uint32_t id : {sound::options_mark, sound::mark_14, sound::mark_12, sound::menu_mark}) {
        mark_sound(rdram, ctx, id);
    }
}

/// The message timer after this frame: down by the frame time while it is above zero.
float count_down(uint8_t* rdram) {
    const float timer = module.cells(rdram).f32(state::pak_message_timer);
    // Only returns the new value; storing it is left to the caller. From 0.03 with frames of 0.02
    // it gives 0.01, then -0.01, and stays there.
    return timer > 0.0f ? timer - game::kit::guest_f32(rdram, globals::frame_time) : timer;
}

void draw_idle_line(uint8_t* rdram, trelic_context* ctx, uint32_t font) {
    mark_sound(rdram, ctx, sound::mark_14);
    select_font(rdram, ctx, font);
    const int32_t y = layout_y(rdram, current_page(rdram)) + 2 * line_height(rdram, ctx);
    const bool changed = guest_s16(rdram, globals::progress_changed) != 0;
    // Format and text are chosen by the same flag and must stay a pair.
    const uint32_t format = module.address_of(changed ? state::pak_idle_format_changed : state::pak_idle_format);
    const uint32_t text = language_text(rdram, changed ? state::pak_idle_line_changed : state::pak_idle_line);
    // MENDED: the game formatted the idle line into a fixed stack buffer whatever its texts'
    // lengths; the buffer now holds the longest line they can make.
    const uint32_t room = formatted_room(rdram, format, {text}, 0);
    // The frame stays in scope until after the draw, which still reads the buffer.
    game::kit::GuestStackFrame frame(ctx, room);
    const uint32_t buffer = frame.reserve(room);
    slot_call(rdram, ctx, slot_words::strings, strg_slot::print, {buffer, format, text});
    draw_centred(rdram, ctx, y, font, title_colour, buffer);
}

TRELIC_FUNC void paus_drawPakPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const bool english = language_index(rdram) == 0;
    // Language index 0 uses fonts 0 and 1, all others 1 and 11. The first of the pair serves the
    // idle line and the first announce line, the second the remaining messages.
    const uint32_t font_a = english ? 0 : 1;
    const uint32_t font_b = english ? 1 : 11;
    const game::kit::GuestRecord s = module.cells(rdram);
    draw_dimming_box(rdram, ctx);
    const int16_t now = message(rdram);
    // Drawn ahead of the switch, so all fault messages share the title.
    if (is_fault(now)) {
        select_font(rdram, ctx, 1);
        draw_centred(rdram, ctx, title_y, 1, amber, language_text(rdram, state::pak_title));
    }
    switch (now) {
    // Returns instead of breaking, so the entered word is kept. If it were zeroed here, the update
    // would put the cursor back on the first item every frame.
    case pak_message::idle: draw_idle_line(rdram, ctx, font_a); return;
    case pak_message::announce: {
        mark_message_sounds(rdram, ctx);
        const float t = count_down(rdram);
        if (t > 0.0f) {
            s.set_f32(state::pak_message_timer, t);
            select_font(rdram, ctx, font_a);
            const uint32_t page_address = current_page(rdram);
            int32_t y = layout_y(rdram, page_address) + 2 * line_height(rdram, ctx);
            draw_centred(rdram, ctx, y, font_a, title_colour, language_text(rdram, state::pak_announce_lines));
            // The second line has its own font, so the step down is measured after this selection.
            select_font(rdram, ctx, font_b);
            y = y - line_height(rdram, ctx) - guest_s32(rdram, page_address + page::line_spacing);
            draw_centred(rdram, ctx, y, font_b, title_colour, language_text(rdram, state::pak_announce_lines + 12));
        } else {
            // Reloaded for the next message: the saved message counts the same timer down without
            // loading it, and would vanish at once if it started from the spent value.
            s.set_f32(state::pak_message_timer, pak_message_seconds);
            // The write itself happens in the next update, so it never starts before the
            // announcement has had its time.
            set_message(rdram, pak_message::run);
        }
        break;
    }
    case pak_message::saved: {
        mark_message_sounds(rdram, ctx);
        const float t = count_down(rdram);
        s.set_f32(state::pak_message_timer, t);
        if (t > 0.0f) {
            draw_lines(rdram, ctx, font_b, {state::pak_saved_line});
        } else {
            // The next update then takes the way out through leave_save.
            set_message(rdram, pak_message::leave);
        }
        break;
    }
    case pak_message::no_file:
        mark_message_sounds(rdram, ctx);
        draw_lines(rdram, ctx, font_b,
                   {state::pak_no_file_lines, state::pak_no_file_lines + 12, state::pak_no_file_lines + 24});
        // Back to run, so the next update tries again. A lasting cause yields the same fault and
        // the text stays; a pak that has become ready goes through the announcement first.
        set_message(rdram, pak_message::run);
        break;
    case pak_message::absent:
        mark_message_sounds(rdram, ctx);
        // The absent and failed messages differ in their first line only.
        draw_lines(rdram, ctx, font_b, {state::pak_absent_line, state::pak_fault_second_line});
        set_message(rdram, pak_message::run);
        break;
    case pak_message::failed:
        mark_message_sounds(rdram, ctx);
        draw_lines(rdram, ctx, font_b, {state::pak_failed_line, state::pak_fault_second_line});
        set_message(rdram, pak_message::run);
        break;
    case pak_message::refused:
        mark_message_sounds(rdram, ctx);
        draw_lines(rdram, ctx, font_b, {state::pak_refused_lines, state::pak_refused_lines + 12});
        set_message(rdram, pak_message::run);
        break;
    // Run and leave come here: the box is drawn without text, and the update acts on them.
    default: break;
    }
    // Reached by every message but idle. It makes the next idle update count as a fresh entry to
    // the page.
    guest_word(rdram, entered_word(rdram)) = 0;
}

// Writes nothing itself; it starts the announcement, whose end leads to the save.
TRELIC_FUNC void paus_startPakSave(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_message(rdram, pak_message::announce);
}
// Takes the same way out as a finished save, but writes nothing.
TRELIC_FUNC void paus_leavePakSave(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_message(rdram, pak_message::leave);
}
// Unlike leave_save, this looks at neither race kind nor rank: it always clears the progress flag
// and moves the results on.
TRELIC_FUNC void paus_endPakSave(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_message(rdram, pak_message::idle);
    guest_put_u16(rdram, globals::progress_changed, 0);
    results_state(rdram, ctx, results_after_save);
}

TRELIC_FUNC void paus_abortPakSave(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, paus_applyVolumes_offset);
    clear_sound_marks(rdram, ctx);
    // Must follow the clearing, which would otherwise take this mark away too.
    mark_sound(rdram, ctx, sound::menu_mark);
    set_message(rdram, pak_message::idle);
    // Stored as in the update, so the next comparison starts from the pak's status at the moment
    // of the abort.
    guest_put_u16(
        rdram, globals::pak_status,
        static_cast<uint16_t>(slot_call(rdram, ctx, slot_words::controller, cont_slot::get_pak_flags, {pak_port}).v0));
    // Marks the idle page as already entered: the next update takes full input at once and leaves
    // the cursor where it was.
    guest_word(rdram, entered_word(rdram)) = 1;
}

// Stops the build if either of these two slot numbers moves in the controller module's table.
static_assert(cont_slot::set_pak_ids == 15 && cont_slot::pak_find_file == 17);

} // namespace pause_pak_save_cpp
