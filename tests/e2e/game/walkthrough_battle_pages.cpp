#include "walkthrough_battle_pages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace walkthrough_pages {

// Named, not anonymous: a unity build puts this file beside walkthrough_pages.cpp.
namespace walkthrough_battle_pages {

using page_picture_check::Box;
using page_picture_check::centred;
using page_picture_check::image_font;
using page_picture_check::PageDrawing;
using page_picture_check::PageText;
namespace shots = boot_e2e::selection_pages;

/// The top of a line whose bottom the game puts `y` up from the screen's bottom.
int top_of(int y, uint32_t font) {
    return shots::screen_height - y - image_font(font).line_height();
}

/// A picture the game draws over the whole screen, in which none of `gone`'s colours may show
/// outside the page's own texts.
PageDrawing whole_picture(std::vector<shots::Rgb> gone) {
    return {{0, 0, 0}, {}, {}, {{0, 0, shots::screen_width, shots::screen_height}}, std::move(gone)};
}

} // namespace walkthrough_battle_pages

Page multiplayer_page() {
    using namespace walkthrough_battle_pages;
    // The page's lists in its font 1, centred on x 160; with two players each list takes
    // the page's second and third places, 110 and 70 up from the bottom.
    constexpr uint32_t page_font = 1;
    std::vector<PageText> texts;
    for (const int y : {110, 70}) {
        texts.push_back(centred("CAR 0", page_font, 160, top_of(y, page_font), shots::highlighted));
    }
    return {std::move(texts), {{0, 0, 0}, frame_boxes(), {}, {}, {}}};
}

Page arena_page() {
    using namespace walkthrough_battle_pages;
    // The grid's cells are centred on x 82 + 79 per column, their names 151 up from the bottom
    // for the first row; the name under the cursor is drawn in font 0 a pixel left of its
    // centre and a pixel up, over its shadow. The other names are drawn in their shadow's
    // black alone, and closed arenas under a black box: on the page's black neither shows.
    constexpr uint32_t highlight_font = 0;
    constexpr int first_column_x = 82, first_row_y = 151;
    const std::string name = "AR0 V0";
    const int left = first_column_x - image_font(highlight_font).text_width(name) / 2 - 1;
    return {{{name, highlight_font, left, top_of(first_row_y + 1, highlight_font), shots::highlighted}},
            {{0, 0, 0}, frame_boxes(), {}, {}, {}}};
}

Page battle_round_page() {
    using namespace walkthrough_battle_pages;
    // No weapon is held at the start, so the HUD draws no uses number: the round's views
    // show no text, and nothing of the arena page's gold name.
    return {{}, whole_picture({shots::highlighted})};
}

Page battle_result_page() {
    using namespace walkthrough_battle_pages;
    // The battle module's data: with two players the panels take entries 4 and 5 of the
    // banner places, (72, 178) and (72, 62) up from the bottom; each panel's labels 25 and 50
    // below its place in font 1, the numbers 90 further right in font 0 in white. The winner's
    // labels are gold, the other player's light blue; the first language's result labels
    // are "KOS0" and "WON0", the numbers' formats "K%d" and "Q%d".
    constexpr uint32_t label_font = 1, number_font = 0;
    constexpr int first_row = 25, second_row = 50, number_dx = 90;
    constexpr shots::Rgb light_blue{30, 227, 255}, white{255, 255, 255};
    struct Panel {
        int x, y;
        shots::Rgb labels;
    };
    std::vector<PageText> texts;
    for (const Panel& panel : {Panel{72, 178, shots::highlighted}, Panel{72, 62, light_blue}}) {
        texts.push_back({"KOS0", label_font, panel.x, top_of(panel.y - first_row, label_font), panel.labels});
        texts.push_back({"WON0", label_font, panel.x, top_of(panel.y - second_row, label_font), panel.labels});
        texts.push_back({"K0", number_font, panel.x + number_dx, top_of(panel.y - first_row, number_font), white});
        texts.push_back({"Q0", number_font, panel.x + number_dx, top_of(panel.y - second_row, number_font), white});
    }
    // The round's views lie under the panel: its texts' colours show nowhere else.
    return {std::move(texts), whole_picture({shots::highlighted, light_blue})};
}

Page attract_intro_page() {
    using namespace walkthrough_battle_pages;
    return {{}, whole_picture({shots::highlighted, shots::disabled})};
}

Page attract_demo_page() {
    using namespace walkthrough_battle_pages;
    // The attract demo's prompt: font 1 in its own yellow, centred on x 160, 25 up from the
    // bottom; the title page's texts are gone.
    constexpr uint32_t prompt_font = 1;
    constexpr shots::Rgb prompt_colour{245, 216, 25};
    return {{centred("PRESS A", prompt_font, 160, top_of(25, prompt_font), prompt_colour)},
            whole_picture({shots::highlighted, shots::disabled})};
}

std::string own_picture_differences(const page_picture_check::Shot& shot) {
    using namespace walkthrough_battle_pages;
    for (size_t k = 0; k < 8; ++k) {
        const shots::Probe& probe = shots::frame_probes()[k];
        if (shots::Shot::near(shot.at(probe.x, probe.y), probe.colour)) {
            return std::string("\n  the screen frame's ") + probe.what + " shows";
        }
    }
    int samples = 0, black = 0;
    for (int y = 0; y < shots::screen_height; y += 4) {
        for (int x = 0; x < shots::screen_width; x += 4) {
            ++samples;
            black += shots::Shot::near(shot.at(x, y), {0, 0, 0}) ? 1 : 0;
        }
    }
    return black * 2 > samples ? "\n  " + std::to_string(black) + " of " + std::to_string(samples) +
                                     " samples are black"
                               : "";
}

} // namespace walkthrough_pages
