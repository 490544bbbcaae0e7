// The results table: in finishing order, the player's car and every car with a name, each
// with its row number, name and time; a series race adds the points of this race, a race of
// two timed cars shows a mark in place of a marked car's time. Ranks without a listed car
// leave an empty row.
#include "game/kit/guest_stack_frame.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace results_table_cpp {

using namespace game::race::results;
using game::kit::guest_f32;
using game::kit::guest_f64;
using game::kit::guest_s16;
using game::kit::guest_u8;
using game::kit::guest_word;

// Draws the results table in two layouts that share one class, with a Variant naming the cells
// each layout reads. The constructor reserves guest stack buffers, and draw() copies the titles
// and the time format into them before it paints the panel, the bands, the headings and the rows.
// draw_rows() follows the stored finishing order and does no sorting of its own. The two layouts
// part ways in draw(): the series one draws its headings first and returns early, the other draws
// its rows first.
constexpr uint32_t text_bytes = 256;
// Three text addresses of four bytes, indexed by language in draw().
constexpr uint32_t titles_bytes = 12;
constexpr int32_t table_label_x = 40, table_time_right = 280;
constexpr int32_t series_label_x = 34, series_time_x = 160, series_points_right = 270;
constexpr int32_t series_left_x = 36, series_middle_centre = 194, series_right_edge = 280;
constexpr int32_t band_gap = 36; // the second band's distance below the first on a series table

/// Where a variant keeps its items in the image.
struct Variant {
    // These are cell offsets, not values: the titles and the time format are copied from there,
    // and row_step is read as a double that multiplies the line height.
    uint32_t titles, time_format, row_step;
    // The fields ending in _2 hold the label formats for language 2; languages 0 and 1 share the
    // others.
    uint32_t player_label, player_label_2, other_label, other_label_2;
    bool series;
};
constexpr Variant table_variant{state::table_titles,      state::table_time_format,   state::table_row_step,
                                state::table_player_label, state::table_player_label_2, state::table_other_label,
                                state::table_other_label_2, false};
constexpr Variant series_variant{state::series_titles,      state::series_time_format,   state::series_row_step,
                                 state::series_player_label, state::series_player_label_2, state::series_other_label,
                                 state::series_other_label_2, true};

class Table {
public:
    Table(uint8_t* rdram, trelic_context* ctx, const Variant& variant)
        : page_(rdram, ctx), s_(page_.cells()), rdram_(rdram), variant_(variant), frame_(ctx, titles_bytes + time_format_bytes + 2 * text_bytes) {
        // The four reservations add up to the size given to frame_: 12 bytes, the time format and
        // two texts of 256.
        titles_ = frame_.reserve(titles_bytes);
        time_format_ = frame_.reserve(time_format_bytes);
        text_ = frame_.reserve(text_bytes);
        time_text_ = frame_.reserve(text_bytes);
    }

    void draw() const;

private:
    int32_t global(uint32_t address) const { return game::kit::guest_s32(rdram_, address); }
    uint32_t label_format(uint32_t languages_0_1, uint32_t language_2_cell) const {
        return page_.cell_address(u(page_.language()) == language_2 ? language_2_cell : languages_0_1);
    }
    void draw_band_titles(int32_t h) const;
    void draw_rows(int32_t y) const;

    Page page_;
    const game::kit::GuestRecord& s_;
    uint8_t* rdram_;
    // Held by reference, so the variant must outlive the table. Both entry points pass a namespace
    // constant.
    const Variant& variant_;
    game::kit::GuestStackFrame frame_;
    uint32_t titles_ = 0, time_format_ = 0, text_ = 0, time_text_ = 0;
};

// Draws one line for each finishing rank, starting at y and going down. The caller must have
// selected the font, because the row distance comes from its line height.
void Table::draw_rows(int32_t y) const {
    const int32_t kind = global(globals::race_kind);
    const int32_t player = global(globals::player_car);
    const int32_t count = s_.s32(state::car_count);
    const double step = guest_f64(rdram_, page_.cell_address(variant_.row_step));
    // Counts listed cars, not ranks. If the second of three cars is not listed, the third is
    // numbered 2 but still stands on the third line.
    int32_t k = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t car = s_.u32(state::finish_order + 4 * u(i));
        const uint32_t name = guest_word(rdram_, globals::car_name_texts + 4 * car);
        // The player is listed even without a name text, since the player's row takes its name
        // from player_name.
        if (static_cast<int32_t>(car) == player || name != 0) {
            ++k;
            uint32_t fields[3];
            Page::time_fields(guest_f32(rdram_, globals::finish_times + 4 * car), fields);
            page_.format(time_text_, time_format_, {fields[0], fields[1], fields[2]});
            // In a race of two timed cars no row counts as the player's: both are grey and use the
            // car name texts.
            const bool player_row = static_cast<int32_t>(car) == player && kind != kind::two_timed_cars;
            const Colour colour = player_row ? gold : grey;
            if (player_row) {
                page_.format(text_, label_format(variant_.player_label, variant_.player_label_2),
                             {u(k), globals::player_name});
            } else {
                page_.format(text_, label_format(variant_.other_label, variant_.other_label_2), {u(k), name});
            }
            if (variant_.series) {
                page_.draw_text(series_label_x, y, 1, colour, text_);
                page_.draw_text(series_time_x, y, 1, colour, time_text_);
                // The points are signed 16-bit values, two bytes for each car, and the player's
                // row has a format of its own.
                page_.format(text_, page_.cell_address(player_row ? state::series_player_points : state::series_other_points),
                             {u(guest_s16(rdram_, globals::points_this_race + 2 * car))});
                page_.draw_right(series_points_right, y, 1, colour, text_);
            } else {
                page_.draw_text(table_label_x, y, 1, colour, text_);
                // player_row is false for this race kind, so a mark can replace the time of either
                // car, the player's included.
                if (kind == kind::two_timed_cars && !player_row && guest_u8(rdram_, globals::car_marks + car) != 0) {
                    page_.format(text_, page_.cell_address(state::table_mark_format), {page_.word(state::mark_texts)});
                    page_.draw_right(table_time_right, y, 1, orange, text_);
                } else {
                    page_.draw_right(table_time_right, y, 1, colour, time_text_);
                }
            }
        }
        // Outside the listing test, so a skipped car still uses up its line. The fraction is
        // dropped at each row: from y 100, a line height of 11 and a step of 1.5 give 83.5, stored
        // as 83.
        y = game::engine::truncate_to_word(y - page_.line_height() * step);
        page_.flush();
    }
}

void Table::draw() const {
    game::kit::copy_guest_bytes(rdram_, titles_, page_.cell_address(variant_.titles), titles_bytes);
    page_.copy_time_format(time_format_, variant_.time_format);
    page_.fill_rect(Panel{}, panel_colour);
    if (variant_.series) {
        // Worked out from the first band each time, so repeated draws do not push it further down.
        // It must come before the bands are drawn, and the new value stays in the state cell,
        // which the summary page also reads for its rank title.
        s_.set_s32(state::band2_y, s_.s32(state::band1_y) - band_gap);
    }
    page_.draw_band(s_.s32(state::band1_y), 0);
    page_.draw_band(s_.s32(state::band2_y), 1);
    // Read from the stack copy, which therefore has to be filled first.
    const uint32_t title = guest_word(rdram_, titles_ + 4 * u(page_.language()));

    if (variant_.series) {
        page_.select_font(0);
        const int32_t h0 = page_.line_height();
        page_.draw_centred(centre_x, page_.band_title_y(state::band1_y, h0), 0, cyan, title);
        page_.select_font(1);
        // Line height belongs to the selected font, so it is measured again after each change of
        // font.
        const int32_t h1 = page_.line_height();
        const int32_t band2_title_y = page_.band_title_y(state::band2_y, h1);
        page_.format(text_, page_.cell_address(state::series_band2_left_format),
                     {page_.word(state::rank_title_second_word), page_.word(state::series_band2_second_word)});
        page_.draw_text(series_left_x, band2_title_y, 1, cyan, text_);
        page_.format(text_, page_.cell_address(state::series_band2_middle_format), {page_.word(state::race_time_label)});
        page_.draw_centred(series_middle_centre, band2_title_y, 1, cyan, text_);
        page_.format(text_, page_.cell_address(state::series_band2_right_format), {page_.word(state::series_band2_right_word)});
        page_.draw_right(series_right_edge, band2_title_y, 1, cyan, text_);
        page_.select_font(1);
        // The first row stands two line heights below the second band.
        draw_rows(game::engine::truncate_to_word(s_.s32(state::band2_y) - 2.0 * page_.line_height()));
        return;
    }

    page_.select_font(1);
    const int32_t h = page_.line_height();
    const double step = guest_f64(rdram_, page_.cell_address(variant_.row_step));
    // Places the first row so that the fifth ends up one line height below 120, apart from
    // truncation. With a height of 10 and a step of 1.5 the rows are at 170, 155, 140, 125 and
    // 110.
    draw_rows(game::engine::truncate_to_word(120.0 + 4.0 * h * step - h));
    // draw_rows() needed font 1, so the large font for both titles is selected only now.
    page_.select_font(0);
    const int32_t h0 = page_.line_height();
    page_.draw_centred(centre_x, page_.band_title_y(state::band1_y, h0), 0, cyan, title);
    page_.format(text_, page_.cell_address(state::table_band2_format), {guest_word(rdram_, globals::track_title)});
    page_.draw_centred(centre_x, page_.band_title_y(state::band2_y, page_.line_height()), 0, cyan, text_);
}

// This and the next entry point differ only in the variant they pass.
TRELIC_FUNC void resu_drawResultsTable(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    Table(rdram, ctx, table_variant).draw();
}

TRELIC_FUNC void resu_drawPlayersResultsTable(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    Table(rdram, ctx, series_variant).draw();
}

} // namespace results_table_cpp
