// The draw handlers of the ordinary pages and of the three-line page: the dimming box, the
// page's title centred in the current language, the page's sound marks rewritten every
// frame, and for some pages further lines, a blinking prompt or a cue.
#include <algorithm>

#include "game/engine/ui/strings.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/pause_calls.h"
#include "qev/translated_function.h"

namespace pause_titles_cpp {

using namespace game::race::pause;
using game::kit::guest_s32;
namespace strg_slot = game::engine::strings::slot;

constexpr uint32_t english = 0;
// The smaller lines under a title use font 1 in English and font 11 in the other languages, the
// same pair as on the pak page.
uint32_t extra_lines_font(uint8_t* rdram) {
    return language_index(rdram) == english ? 1 : 11;
}

// The callers select the same font before calling; the argument repeats the choice for the
// drawing.
void title_call(uint8_t* rdram, trelic_context* ctx, uint32_t table, int32_t y, uint32_t font = 0) {
    draw_centred(rdram, ctx, y, font, title_colour, language_text(rdram, table));
}

// The offsets are relative to the module and become guest addresses only for the comparison, so a
// page can be matched wherever the module lies.
bool is_page(uint8_t* rdram, uint32_t page_address, std::initializer_list<uint32_t> offsets) {
    for (const uint32_t offset : offsets) {
        if (page_address == module.address_of(offset)) {
            return true;
        }
    }
    return false;
}

// Works out its own height instead of taking the one paus_drawTitle has computed.
void draw_result_page(uint8_t* rdram, trelic_context* ctx, uint32_t page_address) {
    mark_sound(rdram, ctx, sound::mark_14);
    select_font(rdram, ctx, 1);
    // Placed by the height of font 1, though the line is drawn in font 0. With a layout y of 40
    // and a height of 12 the first line is at 120; if the next font is 10 high, the other two are
    // at 92 and 78.
    int32_t y = layout_y(rdram, page_address) + 5 * line_height(rdram, ctx) + 20;
    select_font(rdram, ctx, 0);
    title_call(rdram, ctx, state::result_lines, y);
    const uint32_t font = extra_lines_font(rdram);
    select_font(rdram, ctx, font);
    y = y - 2 * line_height(rdram, ctx) - 8;
    title_call(rdram, ctx, state::result_lines + 12, y, font);
    y = y - line_height(rdram, ctx) - 4;
    title_call(rdram, ctx, state::result_lines + 24, y, font);
    const int32_t rank = guest_s32(rdram, globals::player_rank);
    // Ranks count from zero: 0 gets no cue here, 1 and 2 the fixed one, anything above a random
    // one. The call is repeated on every frame drawn.
    if (rank == 1 || rank == 2) {
        module.call(rdram, ctx, paus_playCue246_offset);
    } else if (rank > 2) {
        module.call(rdram, ctx, paus_playRandomCue_offset);
    }
}

// The `y` passed in is for the title only; the prompt is placed separately, below the layout y.
void draw_notice_page(uint8_t* rdram, trelic_context* ctx, uint32_t page_address, int32_t y) {
    mark_sound(rdram, ctx, sound::mark_12);
    mark_sound(rdram, ctx, sound::mark_14);
    select_font(rdram, ctx, 0);
    title_call(rdram, ctx, state::notice_title, y);
    // The call also moves the timer on, so it must run once per drawn frame, and the prompt blinks
    // only while the page is being drawn.
    if (step_blink_timer(rdram, state::notice_blink_timer, state::notice_blink_floor, state::notice_blink_reload) >
        0.0f) {
        select_font(rdram, ctx, 1);
        const uint32_t text = language_text(rdram, state::prompt);
        // Centred on x = 160: a text 80 wide starts at 120.
        const int32_t x = 160 - text_width(rdram, ctx, text) / 2;
        const int32_t h = line_height(rdram, ctx);
        draw_text(rdram, ctx, x, layout_y(rdram, page_address) - 2 * h, 1, title_colour, text);
    }
    module.call(rdram, ctx, paus_playRestartSound_offset);
}

TRELIC_FUNC void paus_drawTitle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t page_address = current_page(rdram);
    // The notice page is the only one drawn here without the dimming box.
    if (page_address != module.address_of(state::notice_page)) {
        draw_dimming_box(rdram, ctx);
    }
    select_font(rdram, ctx, 1);
    // Measured in font 1 although most titles use font 0, which is therefore selected only after
    // this line.
    const int32_t y = layout_y(rdram, page_address) + 2 * line_height(rdram, ctx);
    select_font(rdram, ctx, 0);
    // The marks are cleared and built up again on each frame, so a page's own marks have to be set
    // after this.
    clear_sound_marks(rdram, ctx);
    mark_sound(rdram, ctx, sound::menu_mark);
    // The first match wins. A page that is in none of the lists still gets its box and the menu
    // mark, but no title.
    if (is_page(rdram, page_address, {state::race_pause_page, state::battle_pause_page})) {
        mark_sound(rdram, ctx, sound::mark_14);
        title_call(rdram, ctx, state::pause_title, y);
    } else if (is_page(rdram, page_address, {state::page_a, state::page_d, state::page_c, state::page_e})) {
        title_call(rdram, ctx, state::sub_page_title, y);
        unmark_sound(rdram, ctx, sound::options_mark);
        unmark_sound(rdram, ctx, sound::mark_14);
    } else if (is_page(rdram, page_address, {state::page_59c0})) {
        mark_sound(rdram, ctx, sound::mark_14);
        title_call(rdram, ctx, state::page_59c0_title, y);
    } else if (is_page(rdram, page_address, {state::page_58e0})) {
        mark_sound(rdram, ctx, sound::mark_14);
        title_call(rdram, ctx, state::page_58e0_title, y);
    } else if (is_page(rdram, page_address, {state::notice_page})) {
        draw_notice_page(rdram, ctx, page_address, y);
    } else if (is_page(rdram, page_address, {state::result_page})) {
        draw_result_page(rdram, ctx, page_address);
    } else if (is_page(rdram, page_address, {state::page_5b58})) {
        mark_sound(rdram, ctx, sound::mark_14);
        title_call(rdram, ctx, state::page_5b58_title, y);
    }
}

// Unlike paus_drawTitle, this neither draws the dimming box nor clears the marks; it only adds
// two.
TRELIC_FUNC void paus_drawThreeLinePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    mark_sound(rdram, ctx, sound::mark_14);
    mark_sound(rdram, ctx, sound::mark_12);
    constexpr uint32_t game_buffer_bytes = 64;
    uint32_t formats[3];
    uint32_t arguments[3];
    uint32_t rooms[3];
    uint32_t total = 0;
    for (uint32_t line = 0; line < 3; ++line) {
        // The formats lie 4 bytes apart, while the language tables of their arguments lie 12
        // apart.
        formats[line] = module.address_of(state::three_line_formats + 4 * line);
        arguments[line] = language_text(rdram, state::three_line_arguments + 12 * line);
        // MENDED: the game formatted each line into 64 bytes whatever the texts' lengths; a
        // longer line wrote over the stack. A buffer now holds the longest line it can get.
        rooms[line] = std::max(game_buffer_bytes, formatted_room(rdram, formats[line], {arguments[line]}, 0));
        // All rooms are added up before anything is printed, because the stack frame is opened
        // once with its full size. Rooms of 64, 64 and 90 make a frame of 218.
        total += rooms[line];
    }
    game::kit::GuestStackFrame frame(ctx, total);
    uint32_t buffers[3];
    for (uint32_t line = 0; line < 3; ++line) {
        buffers[line] = frame.reserve(rooms[line]);
        slot_call(rdram, ctx, slot_words::strings, strg_slot::print, {buffers[line], formats[line], arguments[line]});
    }
    const uint32_t font = extra_lines_font(rdram);
    select_font(rdram, ctx, font);
    // Starts from a fixed height and not from the page's layout y, from which only the line
    // spacing is taken.
    int32_t y = 2 * line_height(rdram, ctx) + 120;
    const int32_t spacing = game::kit::guest_s32(rdram, current_page(rdram) + page::line_spacing);
    for (const uint32_t buffer : buffers) {
        draw_centred(rdram, ctx, y, font, title_colour, buffer);
        // With a line height of 10 and a spacing of 4 the lines are at 140, 126 and 112, and y
        // ends at 98.
        y = y - line_height(rdram, ctx) - spacing;
    }
    // One more step leaves a line empty above the prompt, which lands at 84 in that example. It is
    // taken before font 1 is selected, so it still uses the lines' own height.
    y = y - line_height(rdram, ctx) - spacing;
    // Called on every frame, shown or not, since this is what keeps the blink going.
    if (step_blink_timer(rdram, state::three_line_blink_timer, state::three_line_blink_floor,
                         state::three_line_blink_reload) > 0.0f) {
        select_font(rdram, ctx, 1);
        draw_centred(rdram, ctx, y, 1, amber, language_text(rdram, state::prompt));
    }
}

} // namespace pause_titles_cpp
