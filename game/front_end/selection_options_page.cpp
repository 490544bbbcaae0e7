// The options page: its draw handler shows the page picture, three gauges for the sound
// levels, the option rows with the value texts of their working copies, a fixed row, the
// two-way toggle row (kept up to date from the player's input here, since it has no item
// handler) and three labels, the row under the menu cursor highlighted. The page edits working
// copies of four option bytes; its leave handler commits them to the settings and to the save
// image, whichever way the page is left.
#include <algorithm>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/font.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/four_cc.h"
#include "qev/translated_function.h"

namespace selection_options_page_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace stat_slot = game::engine::render_state::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace font_slot = game::engine::font::slot;
namespace menu_slot = game::front_end::menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr uint32_t picture_set_bits = 0x800000;
constexpr uint32_t picture_clear_bits = 0xBE7C0000;
constexpr uint32_t row_font = 1;
constexpr uint32_t label_font = 11;
constexpr int32_t row_gap = 4;
constexpr int32_t label_gap = 10;
constexpr uint32_t text_enabled = 1;
constexpr int32_t gauge_maximum = 8;
constexpr uint32_t gauge_rows = 3;
constexpr int32_t first_option_row = 3;
constexpr uint32_t option_rows = 4;
constexpr uint32_t three_way_option = 2; // row 5, whose value has three texts
constexpr uint32_t three_way_values = 3;
constexpr uint32_t pair_bytes = 8;
constexpr uint32_t pair_table_bytes = option_rows * pair_bytes;
constexpr int32_t depending_item = 5; // its item is selectable only while row 4's value is on
constexpr int32_t fixed_row = 7;
constexpr int32_t toggle_row = 8;
constexpr uint32_t label_count = 3;
constexpr uint32_t toggle_sound = 219;
constexpr uint32_t text_bytes = 4; // the toggle row's texts stand in place, 4 bytes each

struct Colour {
    uint32_t red, green, blue, alpha;
};
constexpr Colour highlighted{251, 204, 30, 255};
constexpr Colour at_rest{210, 210, 210, 255};
constexpr Colour label_colour{30, 227, 255, 255};

/// The option bytes the rows show, in the order of their working copies.
constexpr uint32_t shown_options[option_rows] = {globals::option_178, globals::option_17c, globals::option_17b,
                                                 globals::option_179};
/// The sound levels of the gauge rows 0, 1, 2.
constexpr uint32_t gauge_levels[gauge_rows] = {globals::emitter_group1_level, globals::emitter_group0_level,
                                               globals::music_level};

void stat_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    slot_call(rdram, ctx, slot_words::render_state, slot, words);
}
void select_font(uint8_t* rdram, trelic_context* ctx, uint32_t font) {
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {font});
}
int32_t line_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
}
int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
}
void draw_text(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t font, const Colour& c,
               uint32_t text) {
    menu_call(rdram, ctx, menu_slot::draw_text,
              {static_cast<uint32_t>(x), static_cast<uint32_t>(y), font, c.red, c.green, c.blue, c.alpha, text,
               text_enabled});
}

/// The page's rows: where row r stands and whether the cursor is on it.
struct Rows {
    int32_t x, y, step, value_x;
    int16_t cursor;
    int32_t y_of(int32_t row) const { return y - row * step; }
    const Colour& colour_of(int32_t row) const { return cursor == row ? highlighted : at_rest; }
};

/// The toggle row's input: once per press, and forced off with one controller.
void update_toggle(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    if (s.s32(state::controller_count) == 1) {
        s.set_u16(state::options_toggle, 0);
        return;
    }
    const uint32_t direction = menu_call(rdram, ctx, menu_slot::horizontal_direction,
                                         {static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::current_player))),
                                          s.u32(state::current_page)})
                                   .v0;
    if (direction != 0 && s.s32(state::options_toggle_direction) == 0) {
        s.set_u16(state::options_toggle, s.s16(state::options_toggle) == 0 ? 1 : 0);
    }
    s.set_u32(state::options_toggle_direction, direction);
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::allow_cue, {toggle_sound});
}

TRELIC_FUNC void slct_drawOptionsPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t n = 0; n < option_rows; ++n) {
        s.set_u8(state::option_work_bytes + n, kit::guest_u8(rdram, shown_options[n]));
    }

    stat_call(rdram, ctx, stat_slot::push);
    stat_call(rdram, ctx, stat_slot::set_flags, {picture_set_bits});
    stat_call(rdram, ctx, stat_slot::clear_flags, {picture_clear_bits});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one,
              {static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::page_sprite)))});
    stat_call(rdram, ctx, stat_slot::pop);

    const uint32_t page = image_page(state::page_1f904);
    const uint32_t entry = page_entry(rdram, page);
    const uint32_t anchor = kit::guest_word(rdram, page + page::positions);
    select_font(rdram, ctx, row_font);
    kit::GuestCall scale(rdram, ctx);
    scale.double_precision(1.0).double_precision(1.0);
    slot_call(scale, rdram, slot_words::font, font_slot::set_scale);
    Rows rows{};
    rows.x = kit::guest_s16(rdram, anchor);
    rows.y = kit::guest_s16(rdram, anchor + 2);
    rows.step = line_height(rdram, ctx) + row_gap;
    rows.value_x = rows.x + text_width(rdram, ctx, module.address_of(state::options_value_column));
    rows.cursor = current_item_of(rdram, entry);

    // The gauges' rows stand for no text row: a cursor there highlights nothing.
    stat_call(rdram, ctx, stat_slot::push);
    stat_call(rdram, ctx, stat_slot::set_flags, {picture_set_bits});
    stat_call(rdram, ctx, stat_slot::clear_flags, {picture_clear_bits});
    for (uint32_t r = 0; r < gauge_rows; ++r) {
        module.call(rdram, ctx, slct_drawGauge_offset,
                    {kit::guest_word(rdram, gauge_levels[r]), static_cast<uint32_t>(gauge_maximum),
                     static_cast<uint32_t>(rows.value_x),
                     static_cast<uint32_t>(rows.y_of(static_cast<int32_t>(r)) - 1)});
    }
    stat_call(rdram, ctx, stat_slot::pop);

    // Row 5 only means something while row 4 is on: it shows its first text and is skipped.
    const uint32_t depending = state::option_work_bytes + three_way_option;
    if (s.u8(state::option_work_bytes + 1) != 0) {
        s.set_u8(depending, kit::guest_u8(rdram, globals::option_17b));
        set_item_state(rdram, entry, depending_item, item::selectable);
    } else {
        s.set_u8(depending, 0);
        set_item_state(rdram, entry, depending_item, item::hidden);
    }

    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    for (uint32_t n = 0; n < option_rows; ++n) {
        const int32_t row = first_option_row + static_cast<int32_t>(n);
        const uint32_t value = s.u8(state::option_work_bytes + n);
        uint32_t text = 0;
        if (n == three_way_option) {
            // MENDED: the byte comes from the save note and indexed the three texts unchecked;
            // a damaged note's value read the words after them as a text. It shows the last.
            const uint32_t shown = std::min(value, three_way_values - 1);
            text = s.u32(state::options_three_way_texts + 4 * (three_way_values * variant + shown));
        } else {
            const uint32_t pair = state::options_pair_texts + pair_table_bytes * variant + pair_bytes * n;
            text = s.u32(value != 0 ? pair : pair + 4);
        }
        draw_text(rdram, ctx, rows.value_x, rows.y_of(row), row_font, rows.colour_of(row), text);
    }

    const bool on_toggle = rows.cursor == toggle_row;
    if (on_toggle) {
        update_toggle(rdram, ctx);
    }
    const bool toggle_on = s.s16(state::options_toggle) != 0;
    const uint32_t toggle_text = state::options_toggle_texts + text_bytes * ((on_toggle ? 0 : 2) + (toggle_on ? 0 : 1));
    draw_text(rdram, ctx, rows.value_x, rows.y_of(toggle_row), row_font, rows.colour_of(toggle_row),
              module.address_of(toggle_text));

    draw_text(rdram, ctx, rows.value_x, rows.y_of(fixed_row), row_font, rows.colour_of(fixed_row),
              s.u32(state::options_fixed_texts + 4 * variant));

    // Each label is measured in its own font, its row's step in the rows' font.
    select_font(rdram, ctx, label_font);
    for (uint32_t k = 0; k < label_count; ++k) {
        const uint32_t label = s.u32(state::options_labels + 4 * (label_count * variant + k));
        select_font(rdram, ctx, label_font);
        const int32_t width = text_width(rdram, ctx, label);
        select_font(rdram, ctx, row_font);
        const int32_t height = line_height(rdram, ctx);
        const int32_t row = s.s32(state::options_label_rows + 4 * k);
        draw_text(rdram, ctx, rows.x - width - label_gap, rows.y - row * (height + row_gap), label_font, label_colour,
                  label);
    }
    slot_call(rdram, ctx, slot_words::font, font_slot::flush);
}

TRELIC_FUNC void slct_leaveOptionsPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // The working copies are in the rows' order; the save image keeps the bytes in the
    // settings' order 178, 179, 17B, 17C.
    constexpr struct {
        uint32_t setting, saved;
    } commits[option_rows] = {{globals::option_178, globals::saved_options + 0},
                              {globals::option_17c, globals::saved_options + 3},
                              {globals::option_17b, globals::saved_options + 2},
                              {globals::option_179, globals::saved_options + 1}};
    for (uint32_t n = 0; n < option_rows; ++n) {
        const uint8_t value = s.u8(state::option_work_bytes + n);
        kit::guest_put_u8(rdram, commits[n].setting, value);
        kit::guest_put_u8(rdram, commits[n].saved, value);
    }
    const uint32_t levels[] = {globals::music_level, globals::emitter_group0_level, globals::emitter_group1_level};
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_word(rdram, globals::saved_sound_levels + 4 * k) = kit::guest_word(rdram, levels[k]);
    }
    scenes::wait_for_graphics(rdram, ctx);
    kit::engine_asset_release(rdram, ctx, kit::four_cc("QZBT"),
                              static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::record_pictures))));
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free,
              {static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::page_sprite)))});
    s.set_u16(state::page_sprite, static_cast<uint16_t>(-1));
}

static_assert(stat_slot::push == 20 && stat_slot::pop == 21 && stat_slot::set_flags == 3 &&
              stat_slot::clear_flags == 4);
static_assert(sprt_slot::draw_one == 4 && sprt_slot::free == 0x08 / 4);
static_assert(font_slot::set == 1 && font_slot::set_scale == 2 && font_slot::get_text_width == 6 &&
              font_slot::get_line_height == 7 && font_slot::flush == 10);
static_assert(menu_slot::horizontal_direction == 3 && menu_slot::draw_text == 16);
static_assert(sndm_slot::allow_cue == 54);

} // namespace selection_options_page_cpp
