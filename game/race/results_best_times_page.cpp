// The best-times page: the current track's five best times with their names, the new
// records blinking a quarter second on and a quarter second off.
#include "game/kit/guest_stack_frame.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace results_best_times_page_cpp {

using namespace game::race::results;
using game::kit::guest_f32;

constexpr float blink_half_period = 0.25f;
constexpr uint32_t line_bytes = 64;
constexpr uint32_t time_bytes = 40;

TRELIC_FUNC void resu_drawTrackRecords(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Page page(rdram, ctx);
    const game::kit::GuestRecord& s = page.cells();
    // The frame is sized as the sum of the three reservations below; another buffer needs its
    // bytes added here too.
    game::kit::GuestStackFrame frame(ctx, time_format_bytes + line_bytes + time_bytes);
    const uint32_t time_format = frame.reserve(time_format_bytes);
    const uint32_t line = frame.reserve(line_bytes);
    const uint32_t time_text = frame.reserve(time_bytes);
    // The rows format their times through this copy, which carries the separators of the current
    // language, so it must be filled before the loop.
    page.copy_time_format(time_format, state::records_time_format);
    page.draw_frame();

    // The font is chosen before anything is measured, because the title's width and line height
    // are asked of the font module and place the text.
    page.select_font(0);
    const uint32_t record = current_track_record(rdram, ctx);
    const uint32_t title = page.word(state::records_title);
    const int32_t title_width = page.text_width(title);
    // A title 100 wide starts at 110, and the times end at 226. The names later start at 94, so
    // the rows reach 16 pixels past the title on both sides.
    int32_t left = centre_x - title_width / 2;
    const int32_t right = centre_x + 16 + title_width / 2;
    page.draw_text(left, page.band_title_y(state::band1_y, page.line_height()), 0, cyan, title);

    page.select_font(1);
    left -= 16;
    // y grows upwards, so the rows descend by subtraction. A line height of 12 puts them at 150,
    // 132, 114, 96 and 78.
    int32_t y = game::engine::truncate_to_word(page.line_height() * 2.5 + 120.0);
    const int32_t kind = page.global(globals::race_kind);
    const int32_t first_new = page.global(globals::new_record_ranks);
    // Ranks count from 0, so rank 0 lights the row printed as 1. The second rank is read only when
    // two cars are timed; otherwise -1 matches no row.
    const int32_t second_new = kind == kind::two_timed_cars ? page.global(globals::new_record_ranks + 4) : -1;
    const bool blink_on = s.f32(state::records_blink) > 0.0f;
    const uint32_t line_format =
        page.cell_address(u(page.language()) == language_2 ? state::records_line_format_2 : state::records_line_format);
    for (uint32_t i = 0; i < track_record::places; ++i) {
        page.format(line, line_format, {i + 1, record + track_record::names + track_record::name_bytes * i});
        uint32_t fields[3];
        Page::time_fields(guest_f32(rdram, record + track_record::times + 4 * i), fields);
        page.format(time_text, time_format, {fields[0], fields[1], fields[2]});
        const bool highlighted = static_cast<int32_t>(i) == first_new || static_cast<int32_t>(i) == second_new;
        const Colour colour = highlighted && blink_on ? gold : grey;
        page.draw_text(left, y, 1, colour, line);
        page.draw_right(right, y, 1, colour, time_text);
        y = game::engine::truncate_to_word(y - 1.5 * page.line_height());
    }

    // The cell counts down from 0.25 to -0.25 and the rows are gold while it is above 0. It is
    // advanced once per call, after the rows have used it. Going below -0.25 restarts it at
    // exactly 0.25, dropping the overshoot: -0.24 less a frame of 0.03 gives -0.27, hence 0.25.
    float blink = s.f32(state::records_blink) - page.global_f32(globals::frame_time);
    if (blink < -blink_half_period) {
        blink = blink_half_period;
    }
    s.set_f32(state::records_blink, blink);

    page.flush();
    page.select_font(1);
    const uint32_t second_title = page.word(state::records_second_title);
    const int32_t second_width = page.text_width(second_title);
    page.draw_text(centre_x - second_width / 2, page.band_title_y(state::band2_y, page.line_height()), 1, cyan,
                   second_title);
}

} // namespace results_best_times_page_cpp
