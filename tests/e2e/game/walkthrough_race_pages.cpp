#include "walkthrough_race_pages.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace walkthrough_race_pages {

namespace {

using page_picture_check::Box;
using page_picture_check::image_font;
using page_picture_check::PageText;
using page_picture_check::Rgb;
namespace shots = boot_e2e::selection_pages;

constexpr Rgb gold = shots::highlighted;
constexpr Rgb grey = shots::at_rest;
constexpr Rgb white{255, 255, 255};
constexpr Rgb cyan{30, 227, 255};
constexpr int centre_x = 160;

/// The top of a line whose bottom the game puts `y` up from the screen's bottom.
int top_of(int y, uint32_t font) {
    return shots::screen_height - y - image_font(font).line_height();
}
int line_height(uint32_t font) {
    return image_font(font).line_height();
}
int width_of(const std::string& text, uint32_t font) {
    return image_font(font).text_width(text);
}
/// A text whose left edge the game puts at `x`, its line's bottom `y` up from the bottom.
PageText at(const std::string& text, uint32_t font, int x, int y, Rgb colour) {
    return {text, font, x, top_of(y, font), colour};
}
/// Centred as the game centres it: half its width (rounded towards zero) to the left.
PageText centred_at(const std::string& text, uint32_t font, int centre, int y, Rgb colour) {
    return at(text, font, centre - width_of(text, font) / 2, y, colour);
}
PageText right_at(const std::string& text, uint32_t font, int right, int y, Rgb colour) {
    return at(text, font, right - width_of(text, font), y, colour);
}

/// A time's minutes, seconds and hundredths as the game takes them from its seconds.
struct TimeFields {
    int minutes, seconds, hundredths;
};
TimeFields fields_of(float t) {
    const int whole = static_cast<int>(t);
    return {whole / 60, whole % 60, static_cast<int>(t * 100.0f) % 100};
}
std::string printed(const char* format, TimeFields f) {
    char text[64];
    std::snprintf(text, sizeof text, format, f.minutes, f.seconds, f.hundredths);
    return text;
}

/// The race module's information panel: a row's y is its number of lines (each the font's
/// line and 2 more) up from 19; a plain race shows its two rows from row 5 down.
constexpr uint32_t panel_font = 1;
constexpr int panel_label_x = 38;
constexpr int panel_value_right = 281;

// The results module's pages: their bands' y (the module's data), a band's title centred
// 16 up from the band's y, the text fonts and the name entry's grid and commands.
constexpr int band1_y = 185;
constexpr int band2_y = 22;
int band_title_y(int band_y, uint32_t font) {
    return band_y - line_height(font) / 2 + 16;
}
constexpr const char* entry_characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.!?";
constexpr int grid_columns = 8, grid_rows = 5;
constexpr int grid_x = 54, column_step = 30, grid_y = 168, row_step = 22;
constexpr int command_y = 58;
constexpr int command_centres[] = {96, 160, 224};
constexpr const char* command_texts[] = {"K0L0<", "K1L0_", "K2L0>"};

/// The one-player HUD's fonts and their colours.
constexpr uint32_t hud_number_font = 7, hud_small_font = 8;
constexpr Rgb hud_white{255, 255, 255};
constexpr Rgb hud_grey{175, 175, 175};
/// A HUD text's differences with its reading, for the message.
std::string read_differences(const page_picture_check::ReadText& read, const char* what) {
    return read.differences.empty()
               ? ""
               : "\n  the HUD's " + std::string(what) + " (read \"" + read.text + "\"):" + read.differences;
}
/// The number a read text holds from `from` on, -1 when it holds no digit there.
int number_in(const std::string& text, size_t from) {
    int number = -1;
    for (size_t k = from; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
        number = std::max(number, 0) * 10 + (text[k] - '0');
    }
    return number;
}

/// The pages over the race's view: it may show anything behind their texts.
page_picture_check::PageDrawing over_the_view() {
    return {{0, 0, 0}, {}, {}, {{0, 0, shots::screen_width, shots::screen_height}}, {}};
}

/// Whether at least half as many pixels of the text's box show its colour as its glyphs
/// ink: a glyph of few texels (a '.') also matches a place where nothing is drawn.
bool inked(const page_picture_check::Screen& screen, const PageText& text) {
    const page_picture_check::ImageFont& font = image_font(text.font);
    long ink = 0;
    for (const char c : text.text) {
        if (const page_picture_check::Glyph* glyph = font.glyph(c)) {
            ink += std::count(glyph->ink.begin(), glyph->ink.end(), true);
        }
    }
    const Box box = page_picture_check::text_box(text);
    const int full = text.colour.r + text.colour.g + text.colour.b;
    long shown = 0;
    for (int y = std::max(0, box.y0); y < std::min(screen.height, box.y1); ++y) {
        for (int x = std::max(0, box.x0); x < std::min(screen.width, box.x1); ++x) {
            const Rgb got = screen.at(x, y);
            shown += shots::Shot::tinted(got, text.colour) && (got.r + got.g + got.b) * 10 >= full * 6 ? 1 : 0;
        }
    }
    return ink > 0 && 2 * shown >= ink;
}

} // namespace

Page intro_page(float record_seconds) {
    const int step = line_height(panel_font) + 2;
    const int first = 5 * step + 19;
    const std::string labels[] = {"TRK:", "TIME>"};
    const std::string values[] = {"<VALE L0", printed("%d   m%02d  s%02d", fields_of(record_seconds))};
    Page page{{}, over_the_view()};
    for (int row = 0; row < 2; ++row) {
        page.texts.push_back(at(labels[row], panel_font, panel_label_x, first - row * step, grey));
        page.texts.push_back(right_at(values[row], panel_font, panel_value_right, first - row * step, gold));
    }
    return page;
}

Page finish_page() {
    // The view's centre as the race takes it from its edges: layout 1's view is the screen.
    constexpr int view_centre_x = (320 + 1) / 2, view_centre_y = (240 + 1) / 2;
    return {{centred_at("PLACE", 0, view_centre_x, view_centre_y + line_height(0), gold)}, over_the_view()};
}

Page name_entry_page(const std::string& name, int cursor) {
    Page page{{}, over_the_view()};
    for (int item = 0; item < grid_columns * grid_rows; ++item) {
        const int column = item % grid_columns, row = item / grid_columns;
        page.texts.push_back(centred_at(std::string(1, entry_characters[item]), 1, grid_x + column_step * column,
                                        grid_y - row_step * row, item == cursor ? gold : white));
    }
    for (int k = 0; k < 3; ++k) {
        page.texts.push_back(
            centred_at(command_texts[k], 1, command_centres[k], command_y, 40 + k == cursor ? gold : white));
    }
    page.texts.push_back(centred_at("NE0", 0, centre_x, band_title_y(band1_y, 0), cyan));
    if (!name.empty()) {
        page.texts.push_back(centred_at(name, 0, centre_x, band_title_y(band2_y, 0), cyan));
    }
    return page;
}

Page best_times_page(const std::vector<BestTime>& times, int new_place, bool new_place_lit) {
    Page page{{}, over_the_view()};
    const std::string title = "BEST TIMES OF TRACK BT0";
    const int title_width = width_of(title, 0);
    page.texts.push_back(at(title, 0, centre_x - title_width / 2, band_title_y(band1_y, 0), cyan));
    // The lines from two and a half of font 1's lines above y 120, each a line and a half lower.
    const int left = centre_x - title_width / 2 - 16;
    const int right = centre_x + 16 + title_width / 2;
    const int h = line_height(1);
    int y = static_cast<int>(h * 2.5 + 120.0);
    for (size_t k = 0; k < times.size(); ++k) {
        const Rgb colour = static_cast<int>(k) == new_place && new_place_lit ? gold : grey;
        page.texts.push_back(at(std::to_string(k + 1) + "." + times[k].name, 1, left, y, colour));
        page.texts.push_back(right_at(printed("%2d  m%02d  s%02d", fields_of(times[k].seconds)), 1, right, y, colour));
        y = static_cast<int>(y - 1.5 * h);
    }
    page.texts.push_back(centred_at("BS0", 1, centre_x, band_title_y(band2_y, 1), cyan));
    return page;
}

std::string hud_differences(const page_picture_check::Screen& screen, int laps, int cars) {
    using page_picture_check::read_text;
    using page_picture_check::ReadText;
    std::string differences;
    // A number in the numbers font, and after it the count it is out of in the small font.
    auto out_of = [&](const char* what, const char* pattern, HudPlace label, int number_dy, int count, int lowest) {
        const ReadText number =
            read_text(screen, at(pattern, hud_number_font, label.x + 4, label.y + number_dy, hud_white), false);
        differences += read_differences(number, what);
        if (const int value = number_in(number.text, 1);
            number.differences.empty() && (value < lowest || value > count)) {
            differences += "\n  the HUD's " + std::string(what) + " " + number.text + " is out of " +
                           std::to_string(lowest) + " to " + std::to_string(count);
        }
        const std::string total = "/" + std::to_string(count);
        // The count follows the number's width from the label's own x, not from the number's.
        const int after = label.x + width_of(number.text, hud_number_font) + 4;
        differences +=
            page_picture_check::text_differences(screen, at(total, hud_small_font, after, label.y + 2, hud_grey));
    };
    out_of("position", "P#", hud_position, 2, cars, 1);
    out_of("lap", "L#", hud_lap, -3, laps, 0);

    const ReadText time =
        read_text(screen, at("##:##.##", hud_small_font, hud_time.x + 4, hud_time.y + 2, hud_grey), false);
    differences += read_differences(time, "race time");
    if (time.differences.empty() && number_in(time.text, 3) >= 60) {
        differences += "\n  the HUD's race time " + time.text + " has more than 59 seconds";
    }

    // The speed's digits are as many as its value needs; it stands over the view and the gauge,
    // which may show any colour, the text's too, so only its glyphs' ink is held.
    std::optional<ReadText> speed;
    for (const char* pattern : {"#k", "##k", "###k", "####k"}) {
        ReadText read =
            read_text(screen, at(pattern, hud_number_font, hud_speed.x + 35, hud_speed.y - 1, hud_white), true);
        if (!speed || read.differences.empty())
            speed = std::move(read);
        if (speed->differences.empty())
            break;
    }
    differences += read_differences(*speed, "speed");

    // The gear stands on the gauge's pale plain face, which is as bright as its grey.
    PageText gear = at("G#", hud_small_font, hud_speed.x + 36, hud_speed.y + 18, hud_grey);
    gear.background = screen.at(gear.left - 2, gear.top + line_height(hud_small_font) / 2);
    differences += read_differences(read_text(screen, gear, false), "gear");
    return differences;
}

std::string left_from_before(const page_picture_check::Screen& screen, const Page& before, const Page& now) {
    std::vector<Box> own;
    for (const PageText& text : now.texts) own.push_back(page_picture_check::text_box(text));
    std::string differences;
    for (const PageText& text : before.texts) {
        const Box box = page_picture_check::text_box(text);
        const bool covered = std::any_of(own.begin(), own.end(), [&](const Box& o) { return box.overlaps(o); });
        // A glyph or two can match another text's by chance (a 'J' over a '1' a line of the
        // new page draws); three or more in a row cannot.
        constexpr size_t fewest_glyphs = 3;
        if (!covered && text.text.size() >= fewest_glyphs && inked(screen, text) &&
            page_picture_check::text_differences(screen, text).empty()) {
            differences += "\n  \"" + text.text + "\" of the page before still shows at " + std::to_string(text.left) +
                           "," + std::to_string(text.top);
        }
    }
    return differences;
}

} // namespace walkthrough_race_pages
