// The standings after a series race: every car in standings order with its position, name
// and points (before the race plus this race's); the player's row gold, the first three
// grey, the others blue-grey.
#include "game/kit/guest_stack_frame.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace results_standings_cpp {

using namespace game::race::results;
using game::kit::guest_s16;
using game::kit::guest_word;

constexpr uint32_t text_bytes = 64;
constexpr int32_t band_gap = 36;
constexpr int32_t band2_left_x = 34, band2_right_centre = 240;
constexpr int32_t label_x = 46, points_centre = 240;
// Counts rows by standing, so it covers positions 1 to 3.
constexpr int32_t top_rows = 3;

/// A row class's formats: label, label of language 2, points.
struct RowClass {
    // Address of the first of three texts: the label at 0, language 2's label at 12 and the points
    // at 20. The three row classes must keep this same spacing.
    uint32_t formats;
    Colour colour;
};
constexpr RowClass player_row{state::standings_player_row, gold};
constexpr RowClass top_row{state::standings_top_rows, grey};
constexpr RowClass other_row{state::standings_other_rows, blue_grey};
constexpr uint32_t label_2_offset = 12;
constexpr uint32_t points_offset = 20;

TRELIC_FUNC void resu_drawStandingsPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Page page(rdram, ctx);
    const game::kit::GuestRecord& s = page.cells();
    game::kit::GuestStackFrame frame(ctx, text_bytes);
    const uint32_t text = frame.reserve(text_bytes);

    // The second band hangs 36 below the first. Its cell must be set before the title and the
    // first row are placed from it further down.
    s.set_s32(state::band2_y, s.s32(state::band1_y) - band_gap);
    page.draw_frame();
    page.select_font(0);
    const int32_t h0 = page.line_height();
    page.draw_centred(centre_x, page.band_title_y(state::band1_y, h0), 0, cyan, page.word(state::standings_title));

    const int32_t h = page.line_height();
    const int32_t band2_title_y = page.band_title_y(state::band2_y, h);
    page.format(text, page.cell_address(state::standings_band2_left_format),
                {page.word(state::rank_title_second_word), page.word(state::series_band2_second_word)});
    page.draw_text(band2_left_x, band2_title_y, 1, cyan, text);
    page.format(text, page.cell_address(state::standings_band2_right_format),
                {page.word(state::standings_band2_right_word)});
    page.draw_centred(band2_right_centre, band2_title_y, 1, cyan, text);

    // Rows start two line heights under the second band: with band 1 at 200 and a line height of
    // 10, band 2 is at 164 and the first row at 144.
    int32_t y = s.s32(state::band2_y) - 2 * page.line_height();
    const int32_t count = s.s32(state::car_count);
    const int32_t player = page.global(globals::player_car);
    const double step = game::kit::guest_f64(rdram, page.cell_address(state::standings_row_step));
    for (int32_t r = 0; r < count; ++r) {
        const uint32_t car = s.u32(state::standings_order + 4 * u(r));
        // The player is tested first, so a player among the first three still gets the gold row
        // and not the grey one.
        const RowClass& row = static_cast<int32_t>(car) == player ? player_row : r < top_rows ? top_row : other_row;
        const uint32_t label = row.formats + (u(page.language()) == language_2 ? label_2_offset : 0);
        // Positions are shown from 1 while the loop counts from 0; the name is looked up by car
        // number, not by row.
        page.format(text, page.cell_address(label), {u(r + 1), guest_word(rdram, globals::car_name_texts + 4 * car)});
        page.draw_text(label_x, y, 1, row.colour, text);
        // The two parts are stored as signed 16-bit values and added as 32-bit ones. The sum is
        // only shown and is not written back.
        const int32_t points = guest_s16(rdram, globals::points_before + 2 * car) +
                               guest_s16(rdram, globals::points_this_race + 2 * car);
        page.format(text, page.cell_address(row.formats + points_offset), {u(points)});
        page.draw_centred(points_centre, y, 1, row.colour, text);
        // The row step is a multiple of the line height, and y is cut to a whole number on each
        // row. With a height of 12 and a step of 1.3, 144 becomes 128.4 and so 128, and the next
        // row starts from 128.
        y = game::engine::truncate_to_word(y - page.line_height() * step);
        page.flush();
    }
}

} // namespace results_standings_cpp
