// The options page's drawing: its title and dimming box, three level sliders, four
// settings with their values in the current language (the selected one amber), the two
// section labels left of the rows; and the slider itself.
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "game/kit/guest_arguments.h"
#include "game/engine/render_core/console_float.h"
#include "game/race/pause_calls.h"
#include "qev/translated_function.h"

namespace pause_options_page_cpp {

using namespace game::race::pause;
using game::kit::guest_s32;
using game::kit::guest_u8;
namespace stat_slot = game::engine::render_state::slot;
namespace font_slot = game::engine::font::slot;

// Draws the options page row by row from one anchor, the page's layout position, with y falling by
// the same step for each row. paus_drawOptionsPage reads the levels and option bytes, calls
// paus_drawSlider through the module for the three levels, then prints the settings and the
// section labels, each text over its own shadow. The sliders are drawn between a push and a pop of
// the render state. Drawing also has a side effect: it updates the state of the item that depends
// on another setting.
constexpr uint32_t slider_set_flags = 0x00800000u;
constexpr uint32_t slider_clear_flags = 0xBE7C0000u;
constexpr int32_t slider_width = 64; /* chosen */
constexpr int32_t slider_height = 8; /* chosen */
// The sliders are items 0 to 2, so setting k of the loop below is item k + 3.
constexpr uint32_t first_setting_item = 3;
// The third setting, k = 2 in the loop below.
constexpr uint32_t dependent_setting_item = 5;

TRELIC_FUNC void paus_drawOptionsPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    // The row beside which each of the two section labels stands, counted from the page's first
    // row.
    const int32_t label_rows[2] = {s.s32(state::label_rows), s.s32(state::label_rows + 4)};
    const int32_t levels[3] = {guest_s32(rdram, globals::voice_level), guest_s32(rdram, globals::effects_level),
                               guest_s32(rdram, globals::music_level)};
    const uint8_t option_68 = guest_u8(rdram, globals::game_options + 0);
    const uint8_t option_6c = guest_u8(rdram, globals::game_options + 4);
    const uint8_t option_6b = guest_u8(rdram, globals::game_options + 3);
    const uint8_t option_69 = guest_u8(rdram, globals::game_options + 1);
    const uint32_t page_address = module.address_of(state::options_page);

    select_font(rdram, ctx, 1);
    // The offset above the rows is two lines of font 1, although the title itself is drawn in font
    // 0.
    const int32_t title_y = layout_y(rdram, current_page(rdram)) + 2 * line_height(rdram, ctx);
    // draw_centred measures in the current font, so font 0 must be selected before the call or the
    // title would be centred by the wrong width.
    select_font(rdram, ctx, 0);
    draw_centred(rdram, ctx, title_y, 0, title_colour, language_text(rdram, state::options_title));
    draw_dimming_box(rdram, ctx);

    select_font(rdram, ctx, 1);
    // The scale takes doubles, which the word list of the usual slot_call cannot carry, so the
    // arguments are placed by hand.
    game::kit::GuestCall scale(rdram, ctx);
    slot_call(scale.double_precision(1.0).double_precision(1.0), rdram, slot_words::font, font_slot::set_scale);
    // Measured while font 1 is selected. A line height of 12 gives rows 16 apart.
    const int32_t step = static_cast<int16_t>(line_height(rdram, ctx) + 4);
    // The sliders and values share this left edge, which lies one reference text's width to the
    // right of the layout x.
    const int32_t x =
        layout_x(rdram, page_address) + text_width(rdram, ctx, module.address_of(state::options_reference_text));
    int32_t y = layout_y(rdram, page_address);

    // The pop after the loop must match this push, so that the slider flags do not carry over into
    // the text drawn next.
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::push);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {slider_set_flags});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {slider_clear_flags});
    for (const int32_t level : levels) {
        module.call(rdram, ctx, paus_drawSlider_offset,
                    {static_cast<uint32_t>(level), static_cast<uint32_t>(level_max), static_cast<uint32_t>(x),
                     static_cast<uint32_t>(y - 1)});
        y = y - step;
    }
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::pop);

    // Continues below the three sliders: with a layout y of 150 and a step of 16, the first
    // setting is at 102.
    y = layout_y(rdram, page_address) - 3 * step;
    // While option_6c is 0 the third setting shows its first text whatever its stored byte holds,
    // and its item gets state 0. The stored byte is left alone, so the earlier choice returns when
    // option_6c is set again.
    const uint8_t row5_value = option_6c == 0 ? 0 : option_6b;
    const uint32_t menu = first_list(rdram, page_address);
    game::kit::guest_put_u16(rdram, list_item(rdram, menu, dependent_setting_item) + item::state,
                             option_6c == 0 ? 0 : 1);
    const uint8_t values[4] = {option_68, option_6c, row5_value, option_69};
    const uint32_t language = language_index(rdram);
    for (uint32_t k = 0; k < 4; ++k) {
        uint32_t text = 0;
        if (k == 2) {
            // MENDED: a three-way value past 2 read beyond its three texts; it shows the last.
            const uint32_t value = row5_value < 3 ? row5_value : 2;
            // Three words per language: language 1 with value 2 reads 12 + 8 = 20 bytes in.
            text = s.u32(state::three_way_texts + 12 * language + 4 * value);
        } else {
            // Each language has four pairs of words, with the text for a nonzero value first.
            // Language 1, k = 3 and value 0 read 32 + 24 + 4 = 60 bytes in. The pair for k = 2 is
            // skipped, as that row uses the three-way table.
            text = s.u32(state::on_off_texts + 32 * language + 8 * k + (values[k] == 0 ? 4 : 0));
        }
        // The shadow is printed first, 2 units right and 2 down, so that the coloured text covers
        // it.
        slot_call(rdram, ctx, slot_words::font, font_slot::set_colour,
                  {shadow.red, shadow.green, shadow.blue, shadow.alpha});
        slot_call(rdram, ctx, slot_words::font, font_slot::print,
                  {static_cast<uint32_t>(x + 2), static_cast<uint32_t>(y - 2), text});
        const Colour colour =
            cursor_of(rdram, menu) == static_cast<int32_t>(k + first_setting_item) ? amber : light_grey;
        slot_call(rdram, ctx, slot_words::font, font_slot::set_colour,
                  {colour.red, colour.green, colour.blue, colour.alpha});
        slot_call(rdram, ctx, slot_words::font, font_slot::print,
                  {static_cast<uint32_t>(x), static_cast<uint32_t>(y), text});
        y = y - step;
    }

    constexpr Colour label_colour{255, 127, 30, 255};
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t label = s.u32(state::section_labels + 8 * language + 4 * k);
        // Aligns the labels on the right: each ends 10 units left of the layout x, whatever its
        // length. With a layout x of 140 and a width of 60, the label starts at 70.
        const int32_t lx = layout_x(rdram, page_address) - text_width(rdram, ctx, label) - 10;
        const int32_t h = line_height(rdram, ctx);
        const int32_t r = label_rows[k];
        // Equals r rows of line height plus 4, the same spacing as `step`, so the label is level
        // with row r.
        const int32_t ly = layout_y(rdram, page_address) - r * h - r * 4;
        slot_call(rdram, ctx, slot_words::font, font_slot::set_colour,
                  {shadow.red, shadow.green, shadow.blue, shadow.alpha});
        slot_call(rdram, ctx, slot_words::font, font_slot::print,
                  {static_cast<uint32_t>(lx + 2), static_cast<uint32_t>(ly - 2), label});
        slot_call(rdram, ctx, slot_words::font, font_slot::set_colour,
                  {label_colour.red, label_colour.green, label_colour.blue, label_colour.alpha});
        slot_call(rdram, ctx, slot_words::font, font_slot::print,
                  {static_cast<uint32_t>(lx), static_cast<uint32_t>(ly), label});
    }
}

// The corners are passed as both x values, then both y values. `s1` is how much of the texture's
// width is shown, and its full height is always used.
void textured_rectangle(uint8_t* rdram, trelic_context* ctx, uint32_t texture, int32_t x0, int32_t x1, int32_t y0,
                        int32_t y1, float s1) {
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {texture});
    game::kit::GuestCall rect(rdram, ctx);
    rect.signed_word(x0).signed_word(x1).signed_word(y0).signed_word(y1).single(0.0f).single(s1).single(0.0f).single(
        1.0f);
    slot_call(rect, rdram, slot_words::render_state, stat_slot::draw_rect);
}

TRELIC_FUNC void paus_drawSlider(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t value = static_cast<int32_t>(args.word(0));
    const int32_t maximum = static_cast<int32_t>(args.word(1));
    const int32_t x = static_cast<int32_t>(args.word(2));
    const int32_t y = static_cast<int32_t>(args.word(3));
    // The frame comes first so that the fill lies over it, and it is drawn even when the range
    // leaves nothing to fill.
    textured_rectangle(rdram, ctx, slider_frame_texture, x, x + slider_width, y, y + slider_height, 1.0f);
    // MENDED: a range of 0 divided by zero; such a slider shows no fill.
    if (maximum <= 0) {
        return;
    }
    const float ratio = static_cast<float>(value) / static_cast<float>(maximum);
    // The fraction is cut off: 5 of 10 fills 32 of the 64 units, and 1 of 3 fills 21.
    const int32_t fill = static_cast<int32_t>(trelic::truncate_to_word(static_cast<float>(slider_width) * ratio));
    // Passing the ratio as the texture's extent cuts the fill picture off at the level instead of
    // squeezing all of it into the shorter bar.
    textured_rectangle(rdram, ctx, slider_fill_texture, x, x + fill, y, y + slider_height, ratio);
}

} // namespace pause_options_page_cpp
