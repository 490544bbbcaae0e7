#include "walkthrough_pages.h"

#include <algorithm>
#include <string>
#include <utility>

#include "synthetic_rom/front_end_assets.h"

namespace walkthrough_pages {

namespace {

using page_picture_check::Box;
using page_picture_check::centred;
using page_picture_check::image_font;
using page_picture_check::PageText;
namespace shots = boot_e2e::selection_pages;

constexpr uint32_t menu_font = synthetic_rom::front_end::menu_font_id;
/// The set-up, opponents and GO pages' lists and the track's name are in font 1.
constexpr uint32_t list_font = 1;
constexpr int centre_x = 160;
constexpr int menu_step = 12;

/// The top of a line whose bottom the game puts `y` up from the screen's bottom.
int top_of(int y, uint32_t font) {
    return shots::screen_height - y - image_font(font).line_height();
}
/// A centred list's line `row`, the first `first_y` up from the bottom and each one line lower.
PageText row(const std::string& text, uint32_t font, int first_y, int step, int row, shots::Rgb colour) {
    return centred(text, font, centre_x, top_of(first_y - row * step, font), colour);
}
PageText list_row(const std::string& text, int row_number, shots::Rgb colour) {
    return row(text, list_font, 150, image_font(list_font).line_height(), row_number, colour);
}

/// The screen frame round the pages' inside (its edges, its corners, which reach in further,
/// and the banner over them), a pixel in for the blend of its edges.
const std::vector<Box>& frame() {
    static const std::vector<Box> boxes = {{0, 0, 320, 40},    {0, 202, 320, 240},   {0, 0, 44, 240},
                                           {277, 0, 320, 240}, {0, 0, 59, 56},       {261, 0, 320, 56},
                                           {0, 185, 59, 240},  {261, 185, 320, 240}};
    return boxes;
}
constexpr Box inside_frame{44, 40, 277, 203};

Page framed(std::vector<PageText> texts) {
    return {std::move(texts), {{0, 0, 0}, frame(), {}, {}, {}}};
}

} // namespace

Page new_save_page() {
    return {{row("CONTINUE", menu_font, 130, menu_step, 0, shots::highlighted)}, {}};
}

Page pak_menu_page() {
    // The items in the left corner below the pak lines, which stand in the middle.
    return {{}, {{0, 0, 0}, {{0, 190, 80, 232}, {100, 140, 220, 190}}, {}, {}, {}}};
}

namespace {

/// The title page's list, its multi-player items in `players_colour`.
Page title_page_with(shots::Rgb players_colour) {
    return framed({row("ONE PLAYER", menu_font, 150, menu_step, 0, shots::highlighted),
                   row("TWO PLAYERS", menu_font, 150, menu_step, 1, players_colour),
                   row("THREE PLAYERS", menu_font, 150, menu_step, 2, players_colour),
                   row("TWO PADS", menu_font, 150, menu_step, 3, shots::at_rest),
                   row("OPTIONS", menu_font, 150, menu_step, 4, shots::at_rest)});
}

/// The mode page's list with the cursor on item `cursor`.
Page mode_page_at(int cursor) {
    const char* items[] = {"RACE", "TIME TRIAL", "BATTLE"};
    std::vector<PageText> texts;
    for (int k = 0; k < 3; ++k) {
        texts.push_back(row(items[k], menu_font, 130, menu_step, k, k == cursor ? shots::highlighted : shots::at_rest));
    }
    return framed(std::move(texts));
}

} // namespace

Page title_page() {
    return title_page_with(shots::disabled);
}

Page title_page_two_pads() {
    return title_page_with(shots::at_rest);
}

Page mode_page() {
    return mode_page_at(0);
}

Page mode_page_on_battle() {
    return mode_page_at(2);
}

Page race_setup_page() {
    return framed({list_row("SETUP 0", 0, shots::highlighted), list_row("HIDDEN 0", 1, shots::at_rest)});
}

Page car_page() {
    constexpr uint32_t note_font = 11;
    constexpr shots::Rgb note_grey{90, 90, 90};
    Page page = framed({PageText{"CAR NOTE 0", note_font, 44, top_of(22, note_font), note_grey}});
    // The car's item and its arrows are not held to their glyphs: the right arrow, which the
    // selection module puts past the item's right end, stands on its 'R' as the menu centres
    // the item on that same x.
    constexpr Box item_and_arrows{124, 76, 176, 96};
    page.drawing.boxes.push_back(item_and_arrows);
    page.drawing.pictures = {inside_frame};
    page.drawing.text_colours = {shots::highlighted};
    return page;
}

/// The track page: the frame, the track's picture filling its inside, on it the track's name,
/// its list centred on x 97 (its left edge at 76), 52 up from the bottom.
Page track_page() {
    Page page = framed({{"TRACK0", list_font, 76, top_of(52, list_font), shots::highlighted}});
    page.drawing.pictures = {inside_frame};
    page.drawing.text_colours = {shots::highlighted, shots::disabled};
    return page;
}

// The pages after the track page draw only their own list, on a black clear of their own:
// the track page's picture and its name go with it.
Page opponents_page() {
    return framed({list_row("RIVALS 0", 0, shots::highlighted)});
}

Page go_page() {
    return framed({list_row("GO 0", 0, shots::highlighted)});
}

namespace {

constexpr uint32_t pause_font = 0;
constexpr int pause_list_x = 97;
constexpr int pause_list_y = 143;

/// A page of the pause module: its list in font 0 centred on x 97, the first item 143 up from
/// the bottom and each next one a line lower, the item under the cursor in gold; over the
/// race's view, which fills the screen behind the page (no clear colour to hold it to), the
/// module lays half-transparent black from (22, 225) to (298, 16) up from the bottom.
Page pause_module_page(std::vector<PageText> texts, int items, int cursor) {
    const int step = image_font(pause_font).line_height();
    for (int k = 0; k < items; ++k) {
        texts.push_back(centred("I" + std::to_string(k), pause_font, pause_list_x,
                                top_of(pause_list_y - k * step, pause_font),
                                k == cursor ? shots::highlighted : shots::at_rest));
    }
    return {std::move(texts),
            {{0, 0, 0}, {}, {}, {{0, 0, shots::screen_width, shots::screen_height}}, {}},
            Box{22, shots::screen_height - 225, 298, shots::screen_height - 16}};
}

} // namespace

Page pause_page() {
    // Its title, in the list's font centred on the screen, two of font 1's lines above the list.
    constexpr shots::Rgb title_colour{30, 227, 255};
    return pause_module_page(
        {centred("E0", pause_font, centre_x, top_of(pause_list_y + 2 * image_font(list_font).line_height(), pause_font),
                 title_colour)},
        4, 0);
}

Page after_save_page(int cursor) {
    return pause_module_page({}, 2, cursor);
}

std::string dimmed_differences(const page_picture_check::Screen& screen, const Box& panel) {
    // Pixels a few columns either side of each vertical edge show the same view, one of
    // them under the panel; where the outside one is bright enough to tell, the inside one
    // must be darker by a quarter at least (black at half alpha halves it).
    constexpr int inset = 8;
    const auto brightness = [&](int x, int y) {
        const shots::Rgb c = screen.at(x, y);
        return c.r + c.g + c.b;
    };
    int compared = 0;
    int darker = 0;
    for (int y = panel.y0 + inset; y < panel.y1 - inset; y += 2) {
        for (const auto& [outside, inside] : {std::pair{panel.x0 - inset, panel.x0 + inset},
                                              std::pair{panel.x1 + inset - 1, panel.x1 - inset - 1}}) {
            const int lit = brightness(outside, y);
            if (lit < 90) {
                continue;
            }
            ++compared;
            darker += 4 * brightness(inside, y) <= 3 * lit ? 1 : 0;
        }
    }
    if (compared >= 20 && 2 * darker >= compared) {
        return "";
    }
    return "\n  the panel (" + std::to_string(panel.x0) + ", " + std::to_string(panel.y0) + ")-(" +
           std::to_string(panel.x1) + ", " + std::to_string(panel.y1) + ") darkens " + std::to_string(darker) +
           " of the " + std::to_string(compared) + " places along its sides it is compared at";
}

const std::vector<Box>& frame_boxes() {
    return frame();
}

std::string differences(const std::filesystem::path& shot, const Page& page) {
    std::string found = page_picture_check::page_differences(shot, page.texts, page.drawing);
    if (page.dimmed) {
        const page_picture_check::Shot picture(shot);
        found += dimmed_differences(page_picture_check::screen_of(picture), *page.dimmed);
    }
    return found;
}

std::string shown_differences(const page_picture_check::Shot& shot, const Page& page) {
    const page_picture_check::Screen screen = page_picture_check::screen_of(shot);
    return page_picture_check::texts_differences(screen, page.texts, page.drawing) +
           page_picture_check::leftover_differences(screen, page.drawing, page.texts);
}

std::string pages_to_title_differences(const KeptShot& kept) {
    return differences(kept("new_save"), new_save_page()) + differences(kept("pak_menu"), pak_menu_page()) +
           differences(kept("title"), title_page());
}

std::string pages_title_to_go_differences(const KeptShot& kept) {
    return differences(kept("mode"), mode_page()) + differences(kept("setup"), race_setup_page()) +
           differences(kept("car"), car_page()) + differences(kept("track"), track_page()) +
           differences(kept("opponents"), opponents_page()) + differences(kept("go"), go_page());
}

namespace {

/// The list items of a page, the track's name left out.
std::vector<PageText> list_items(const std::string& page) {
    const Page shown = page == "setup" ? race_setup_page() : page == "opponents" ? opponents_page() : go_page();
    std::vector<PageText> items;
    for (const PageText& text : shown.texts) {
        if (text.font == list_font && text.top < shots::screen_height / 2) items.push_back(text);
    }
    return items;
}

} // namespace

int list_left(const std::string& page) {
    int left = shots::screen_width;
    for (const PageText& item : list_items(page)) left = std::min(left, item.left);
    return left - page_picture_check::place_slack;
}

std::pair<int, int> item_digit_columns(const std::string& page) {
    const PageText item = list_items(page).front();
    const page_picture_check::ImageFont& font = image_font(list_font);
    const int x0 = item.left + font.text_width(item.text) - font.advance(item.text.back());
    return {x0, x0 + font.advance(item.text.back()) + page_picture_check::place_slack};
}

int item_digit_least_pixels() {
    // Half of what the font's own '0' inks: a drawn glyph's blended edges show less of it.
    const page_picture_check::Glyph* digit = image_font(list_font).glyph('0');
    const long inked = digit == nullptr ? 0 : std::count(digit->ink.begin(), digit->ink.end(), true);
    return std::max(1, static_cast<int>(inked / 2));
}

} // namespace walkthrough_pages
