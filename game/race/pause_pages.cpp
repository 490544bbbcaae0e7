// The update handlers of the two-item and one-item pages and the counter page's drawing.
// The two-item page's first item acts half a second after its press (the menu stays drawn
// meanwhile) and costs one bonus; its second acts at once.
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/menu.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/pause_calls.h"
#include "qev/translated_function.h"

namespace pause_pages_cpp {

using namespace game::race::pause;
using game::kit::guest_put_u8;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_u8;
namespace menu_slot = game::front_end::menu::slot;
namespace strg_slot = game::engine::strings::slot;

// Latches are single bytes side by side from state::latches, and `which` is a byte offset that
// nothing checks. Byte 0 is not a button latch of this file: its address goes to the menu module
// with the vertical navigation.
uint32_t latch_address(uint32_t which) {
    return module.address_of(state::latches + which);
}
bool latch_held(uint8_t* rdram, uint32_t which) {
    return guest_u8(rdram, latch_address(which)) != 0;
}
// The same bytes serve all pages of the module, so a confirm held while one page gives way to
// another is still latched there and does not act twice.
void set_latch(uint8_t* rdram, uint32_t which, bool held) {
    guest_put_u8(rdram, latch_address(which), held ? 1 : 0);
}
// Looks the page up afresh, so the handler is that of whichever page is current at the call. The
// index is not checked against the list's length.
void run_item_handler(uint8_t* rdram, trelic_context* ctx, int32_t index) {
    const uint32_t menu = first_list(rdram, current_page(rdram));
    run_handler(rdram, ctx, guest_s16(rdram, list_item(rdram, menu, index) + item::handler));
}

TRELIC_FUNC void paus_updateConfirmPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    // Once the close is requested no input is read any more; each frame only takes its time off
    // the delay.
    if (s.s32(state::close_requested) != 0) {
        s.set_f32(state::close_delay, s.f32(state::close_delay) - game::kit::guest_f32(rdram, globals::frame_time));
    } else {
        const uint32_t lists = first_list(rdram, current_page(rdram));
        // Navigation comes before the confirm query, so the cursor tested further down is the one
        // left after this frame's move.
        menu_call(rdram, ctx, menu_slot::navigate_vertical, {latch_address(0), 0, lists});
        const uint32_t code = menu_call(rdram, ctx, menu_slot::confirm_or_back, {0, lists}).v0;
        if (code == input_code::back) {
            if (!latch_held(rdram, latch::back)) {
                // The latch is set before the handler runs, so a button kept down runs it once.
                // Any other code, confirm included, clears it again.
                set_latch(rdram, latch::back, true);
                run_handler(rdram, ctx, back_handler);
            }
        } else {
            set_latch(rdram, latch::back, false);
        }
        if (code == input_code::confirm) {
            if (!latch_held(rdram, latch::confirm)) {
                set_latch(rdram, latch::confirm, true);
                // Any cursor other than 0 counts as the second item, whose handler runs in this
                // same frame.
                if (cursor_of(rdram, first_list(rdram, current_page(rdram))) != 0) {
                    run_item_handler(rdram, ctx, 1);
                } else {
                    // The first item only records the request here; its handler runs from the
                    // check at the end.
                    s.set_s32(state::close_requested, 1);
                    const int32_t bonus = guest_s32(rdram, globals::bonus_counter);
                    // Charged at the press and only once, since the next frame takes the countdown
                    // branch. A counter of 3 becomes 2; zero or less stays as it is.
                    if (bonus > 0) {
                        game::kit::guest_word(rdram, globals::bonus_counter) = static_cast<uint32_t>(bonus - 1);
                    }
                }
            }
        } else {
            set_latch(rdram, latch::confirm, false);
        }
    }
    // The test is strict: with 0.03 left and frames of 0.02 the delay goes to 0.01, then to -0.01,
    // and only then does the handler run. Exactly zero waits one more frame.
    if (s.s32(state::close_requested) != 0 && s.f32(state::close_delay) < 0.0f) {
        // Cleared before the handler, which therefore already finds no series pending.
        game::kit::guest_word(rdram, globals::series_pending) = 0;
        run_item_handler(rdram, ctx, 0);
    }
}

TRELIC_FUNC void paus_updateNoticePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t code =
        menu_call(rdram, ctx, menu_slot::confirm_or_back, {0, first_list(rdram, current_page(rdram))}).v0;
    if (code != input_code::confirm) {
        // Every code but confirm rearms the latch, back included, which does nothing else on this
        // page.
        set_latch(rdram, latch::confirm, false);
        return;
    }
    if (!latch_held(rdram, latch::confirm)) {
        set_latch(rdram, latch::confirm, true);
        run_item_handler(rdram, ctx, 0);
    }
}

TRELIC_FUNC void paus_drawCounterPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    select_font(rdram, ctx, 1);
    // Measured while font 1 is selected, so the four line heights are those of the font the
    // counter is drawn in.
    const int32_t h = line_height(rdram, ctx);
    const uint32_t page_address = current_page(rdram);
    const int32_t y = layout_y(rdram, page_address) - 4 * h;
    const uint32_t label = language_text(rdram, state::counter_label);
    const uint32_t bonus = game::kit::guest_word(rdram, globals::bonus_counter);
    const uint32_t line_format = module.address_of(state::counter_line_format);
    const uint32_t number_format = module.address_of(state::counter_number_format);
    // MENDED: the game formatted into a fixed stack buffer whatever the texts' lengths; the
    // buffer now holds the longest line the format and its arguments can make.
    const uint32_t room = formatted_room(rdram, line_format, {label}, 1) + formatted_room(rdram, number_format, {}, 1);
    // One buffer serves both prints in turn. Its size is the sum of both rooms, so either text
    // fits.
    game::kit::GuestStackFrame frame(ctx, room);
    const uint32_t buffer = frame.reserve(room);
    // The whole line is formatted only to learn its width w1; what gets drawn is the bare label
    // and, separately, the number.
    slot_call(rdram, ctx, slot_words::strings, strg_slot::print, {buffer, line_format, label, bonus});
    const int32_t w1 = text_width(rdram, ctx, buffer);
    draw_text(rdram, ctx, 160 - w1 / 2, y, 1, light_grey, label);
    // Overwrites the full line, so w1 has to be measured before this.
    slot_call(rdram, ctx, slot_words::strings, strg_slot::print, {buffer, number_format, bonus});
    const int32_t w2 = text_width(rdram, ctx, buffer);
    // Sets the number's right edge where the full line would end. With w1 = 100 and w2 = 20 the
    // label starts at 110 and the number at 190, ending at 210.
    draw_text(rdram, ctx, (160 + w1 / 2) - w2, y, 1, amber, buffer);
    select_font(rdram, ctx, 1);
    // The hint is drawn in font 0 but placed by the line height of font 1, hence the two
    // selections around this line.
    const int32_t h1 = line_height(rdram, ctx);
    select_font(rdram, ctx, 0);
    draw_centred(rdram, ctx, layout_y(rdram, page_address) + 2 * h1, 0, title_colour,
                 language_text(rdram, state::counter_hint));
}

} // namespace pause_pages_cpp
