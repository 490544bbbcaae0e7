#pragma once
// Screenshots of the selection pages in a whole-program run and the script that waits on
// them: a shot of the window read back as the 320 x 240 picture, what the new-save,
// Controller Pak menu, title, mode and race set-up pages show (the screen frame and banner
// in the synthetic image's texture colours, the menu rows in the menu's colours), what the
// car and track selection pages show, and a run that asks for shots one at a time, keeps the
// one that shows the page a step waits for and then hands the step's buttons to the
// selection pages' pad (boot_e2e_selection_pad.h). No step waits a fixed time.
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "boot_e2e_selection_pad.h"
#include "child_process.h"
#include "synthetic_rom/front_end_assets.h"
#include "synthetic_rom/terrain_files.h"

namespace page_picture_check {
/// Copies a kept shot to the walkthrough folder (page_picture_check.h).
void keep_for_walkthrough(const std::filesystem::path& shot, const std::string& page);
} // namespace page_picture_check

namespace boot_e2e::selection_pages {

namespace fs = std::filesystem;
namespace assets = synthetic_rom::front_end;

constexpr int screen_width = 320;
constexpr int screen_height = 240;
constexpr int colour_tolerance = 12;

struct Rgb {
    int r, g, b;
};
constexpr Rgb rgb(const assets::Colour& c) {
    return {c.red, c.green, c.blue};
}
/// The menu's text colours: the item under the cursor, the others, a disabled one.
constexpr Rgb highlighted{251, 204, 30};
constexpr Rgb at_rest{210, 210, 210};
constexpr Rgb disabled{120, 120, 190};

/// A screenshot: the 320 x 240 picture shown at the largest scale that fits, centred.
class Shot {
public:
    explicit Shot(const fs::path& file) {
        int channels = 0;
        stbi_uc* pixels = stbi_load(file.c_str(), &width_, &height_, &channels, 3);
        if (pixels != nullptr) {
            rgb_.assign(pixels, pixels + static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
            stbi_image_free(pixels);
        }
        scale_ = std::min(width_ / double(screen_width), height_ / double(screen_height));
        left_ = (width_ - screen_width * scale_) / 2;
        top_ = (height_ - screen_height * scale_) / 2;
    }
    bool loaded() const { return !rgb_.empty(); }

    /// The colour at the centre of screen pixel (x, y), y from the top.
    Rgb at(int x, int y) const {
        const int px = static_cast<int>(left_ + (x + 0.5) * scale_);
        const int py = static_cast<int>(top_ + (y + 0.5) * scale_);
        const size_t k = (static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(px)) * 3;
        return {rgb_[k], rgb_[k + 1], rgb_[k + 2]};
    }
    /// Screen pixels of the box [x0, x1) x [y0, y1) tinted with `colour`.
    int count(int x0, int y0, int x1, int y1, Rgb colour) const {
        int found = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                found += tinted(at(x, y), colour) ? 1 : 0;
            }
        }
        return found;
    }
    /// Screen pixels of the box at least half-way from `background` to `colour`: a text whose
    /// glyphs' edges blend with what they are drawn over.
    int count_over(int x0, int y0, int x1, int y1, Rgb colour, Rgb background) const {
        int found = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                found += blended(at(x, y), colour, background) >= 0.5 ? 1 : 0;
            }
        }
        return found;
    }
    /// How far `got` lies from `background` towards `want` (0 to 1), or -1 when it lies off that line.
    static double blended(Rgb got, Rgb want, Rgb background) {
        const double d[3] = {double(want.r - background.r), double(want.g - background.g), double(want.b - background.b)};
        const double g[3] = {double(got.r - background.r), double(got.g - background.g), double(got.b - background.b)};
        const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (length == 0) {
            return -1;
        }
        const double t = (g[0] * d[0] + g[1] * d[1] + g[2] * d[2]) / length;
        for (int k = 0; k < 3; ++k) {
            if (std::abs(g[k] - t * d[k]) > 2 * colour_tolerance) {
                return -1;
            }
        }
        return t;
    }
    static bool near(Rgb got, Rgb want) {
        return std::abs(got.r - want.r) <= colour_tolerance && std::abs(got.g - want.g) <= colour_tolerance &&
               std::abs(got.b - want.b) <= colour_tolerance;
    }
    /// `want` at some brightness: the font's texels give its letters' edges a part of the
    /// text colour over the black, so a letter's pixel is the colour scaled down.
    static bool tinted(Rgb got, Rgb want) {
        const double k = double(got.r + got.g + got.b) / double(want.r + want.g + want.b);
        if (k < 0.25) {
            return false;
        }
        return std::abs(got.r - k * want.r) <= colour_tolerance && std::abs(got.g - k * want.g) <= colour_tolerance &&
               std::abs(got.b - k * want.b) <= colour_tolerance;
    }

private:
    int width_ = 0, height_ = 0;
    double scale_ = 1, left_ = 0, top_ = 0;
    std::vector<uint8_t> rgb_;
};

inline std::string describe(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

/// The guest heap's fill (the half-words 0xA5A5 of a 5-5-5-1 frame) shows wherever nothing
/// drew over a view that was never cleared.
constexpr Rgb heap_fill{165, 181, 148};
/// Empty unless the shot shows the heap's fill: every view a player sees is cleared. `what`
/// names the shot in the message.
inline std::string heap_fill_differences(const Shot& picture, const std::string& what) {
    constexpr int enough = 40; // of every other pixel: a patch of some 13 x 13 screen pixels
    int seen = 0;
    for (int y = 0; y < screen_height; y += 2) {
        for (int x = 0; x < screen_width; x += 2) {
            seen += Shot::near(picture.at(x, y), heap_fill) ? 1 : 0;
        }
    }
    return seen < enough
               ? ""
               : "\n  " + what + ": " + std::to_string(seen) + " pixels of the heap's fill where nothing was drawn";
}
inline std::string heap_fill_differences(const fs::path& shot) {
    const Shot picture(shot);
    if (!picture.loaded()) {
        return "\n  " + shot.filename().string() + ": no picture";
    }
    return heap_fill_differences(picture, shot.filename().string());
}

/// The attract intro's view, as its screen layout (6, an inset view boxed by borders) places
/// it: the game's viewports count rows from the bottom of the screen.
constexpr int intro_view_top = screen_height - 209, intro_view_bottom = screen_height - 31;
constexpr int intro_view_left = 41, intro_view_right = 279;
/// The share of the samples, every fourth pixel of a view's box less `inset` on each side,
/// that show the course's floor (lit, in fog or in a car's shadow).
inline double floor_share(const Shot& shot, int top, int bottom, int left, int right, int inset) {
    constexpr uint32_t c = synthetic_rom::terrain::floor_colour;
    constexpr Rgb floor{int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF)};
    int samples = 0, seen = 0;
    for (int y = top + inset; y < bottom - inset; y += 4) {
        for (int x = left + inset; x < right - inset; x += 4) {
            ++samples;
            seen += Shot::tinted(shot.at(x, y), floor) ? 1 : 0;
        }
    }
    return samples == 0 ? 0.0 : static_cast<double>(seen) / samples;
}
/// The share of the intro view's samples that show the course's floor.
inline double intro_floor_share(const Shot& shot) {
    return floor_share(shot, intro_view_top, intro_view_bottom, intro_view_left, intro_view_right, 2);
}
/// Empty once the intro's view shows the course's ground over a good part of it, below its
/// horizon: its camera has drawn the course.
inline std::string intro_ground_differences(const Shot& shot) {
    constexpr double least_share = 0.25;
    const double share = intro_floor_share(shot);
    return share >= least_share ? ""
                                : "\n  only " + std::to_string(static_cast<int>(share * 100)) +
                                      "% of the intro's view shows the course's floor";
}

/// One point of the picture that must show a colour.
struct Probe {
    const char* what;
    int x, y;
    Rgb colour;
};
/// The screen frame's pieces and the banner (banner 0 of text variant 0, 75 x 18 at x 43,
/// 206 up from the bottom), one probe inside each piece.
inline const std::vector<Probe>& frame_probes() {
    static const std::vector<Probe> probes = {
        {"top-left corner", 6, 6, rgb(assets::frame_corners.colour())},
        {"top-right corner", 313, 6, rgb(assets::frame_corners.colour())},
        {"bottom-left corner", 6, 233, rgb(assets::frame_corners.colour())},
        {"bottom-right corner", 313, 233, rgb(assets::frame_corners.colour())},
        {"left edge", 20, 120, rgb(assets::frame_side_edges.colour())},
        {"right edge", 300, 120, rgb(assets::frame_side_edges.colour())},
        {"top edge", 200, 8, rgb(assets::frame_long_edges.colour())},
        {"bottom edge", 160, 230, rgb(assets::frame_long_edges.colour())},
        {"banner", 80, 25, rgb(assets::first_banner.colour())},
        {"banner's right end", 116, 25, rgb(assets::first_banner.colour())},
        {"past the banner", 122, 25, rgb(assets::frame_long_edges.colour())},
        {"inside the frame", 100, 170, {0, 0, 0}},
    };
    return probes;
}

/// The probes that differ; empty when they all show their colours.
inline std::string probe_differences(const Shot& shot, const std::vector<Probe>& probes) {
    std::string differences;
    for (const Probe& probe : probes) {
        const Rgb got = shot.at(probe.x, probe.y);
        if (!Shot::near(got, probe.colour)) {
            differences += std::string("\n  ") + probe.what + " at " + std::to_string(probe.x) + "," +
                           std::to_string(probe.y) + ": " + describe(got) + ", not " + describe(probe.colour);
        }
    }
    return differences;
}
/// The probes that differ; empty when the frame and banner are there.
inline std::string frame_differences(const Shot& shot) {
    return probe_differences(shot, frame_probes());
}
/// The frame's eight pieces alone (the first probes), for pages with another banner or none.
inline std::string frame_piece_differences(const Shot& shot) {
    constexpr size_t frame_pieces = 8;
    return probe_differences(shot, {frame_probes().begin(), frame_probes().begin() + frame_pieces});
}

/// The menu's rows: a page's list starts at its y (down from the top, 7 pixels of letters)
/// and each line is 12 below the one before; the items are centred on x 160. A row's
/// letters count by their pixels of the row's colour.
struct Row {
    int top;
    Rgb colour;
    int min_pixels; // of the colour in the row's box
};
constexpr int row_step = 12;
/// Pixels of `colour` in the text row whose letters start at `top`.
inline int row_pixels(const Shot& shot, int top, Rgb colour) {
    return shot.count(100, top - 1, 220, top + 8, colour);
}

/// What a page shows of its menu: each listed row in its colour, and no highlighted row elsewhere.
inline std::string menu_differences(const Shot& shot, const std::vector<Row>& rows,
                                    const std::vector<int>& no_highlight) {
    std::string differences;
    for (const Row& row : rows) {
        const int found = row_pixels(shot, row.top, row.colour);
        if (found < row.min_pixels) {
            differences += "\n  the row at " + std::to_string(row.top) + " has " + std::to_string(found) +
                           " pixels of " + describe(row.colour);
        }
    }
    for (const int top : no_highlight) {
        const int found = row_pixels(shot, top, highlighted);
        if (found > 0) {
            differences += "\n  the row at " + std::to_string(top) + " is highlighted (" + std::to_string(found) + ")";
        }
    }
    return differences;
}

// The title page's list starts at y 84 (150 up from the bottom, less a line), the mode and
// new-save pages' at 104: ONE PLAYER highlighted, TWO and THREE PLAYERS disabled with one
// pad, TWO PADS and OPTIONS at rest; RACE highlighted, TIME TRIAL at rest.
constexpr int title_top = 84;
constexpr int mode_top = 104;

inline std::string new_save_page(const Shot& shot) {
    std::string differences = menu_differences(shot, {{mode_top, highlighted, 40}}, {title_top, mode_top + row_step});
    if (!Shot::near(shot.at(6, 6), {0, 0, 0})) {
        differences += "\n  a frame is drawn";
    }
    return differences;
}
// The Controller Pak menu the new-save page leads to, unframed: its items in the menu font
// centred on x 40, the first with its letters from y 195 (37 up from the bottom) and each
// line 9 below the one before (the font's 7 and the page's 2); an item the pak does not
// allow takes no line. Above them, in the pak lines' colour, what the image says of the pak.
constexpr int pak_menu_top = 195;
constexpr int pak_menu_step = 9;
constexpr Rgb pak_lines_colour{30, 227, 255};
inline int pak_menu_row_pixels(const Shot& shot, int row, Rgb colour) {
    const int top = pak_menu_top + row * pak_menu_step;
    return shot.count(20, top - 1, 60, top + 8, colour);
}
/// The pak menu showing `rows` items, the cursor on the first, and nothing below them.
inline std::string pak_menu_rows(const Shot& shot, int rows) {
    std::string differences;
    for (int row = 0; row <= rows; ++row) {
        const Rgb want = row == 0 ? highlighted : at_rest;
        for (const Rgb colour : {highlighted, at_rest}) {
            const int found = pak_menu_row_pixels(shot, row, colour);
            const bool wanted = row < rows && Shot::near(colour, want);
            if (wanted && found < 4) {
                differences += "\n  pak menu row " + std::to_string(row) + " has " + std::to_string(found) +
                               " pixels of " + describe(colour);
            } else if (!wanted && found > 0) {
                differences += "\n  pak menu row " + std::to_string(row) + " shows " + describe(colour) + " (" +
                               std::to_string(found) + ")";
            }
        }
    }
    if (const int found = shot.count(100, 140, 220, 190, pak_lines_colour); found < 30) {
        differences += "\n  the pak lines have " + std::to_string(found) + " pixels";
    }
    if (Shot::near(shot.at(6, 6), rgb(assets::frame_corners.colour()))) {
        differences += "\n  a frame is drawn";
    }
    return differences;
}
/// A fresh pak, without the game's note: SAVE under the cursor, over REPAIR (LOAD and the
/// two error items take no line).
inline std::string pak_menu_page(const Shot& shot) {
    return pak_menu_rows(shot, 2);
}
/// A pak with the game's note: LOAD under the cursor, over SAVE and REPAIR.
inline std::string pak_menu_page_with_note(const Shot& shot) {
    return pak_menu_rows(shot, 3);
}
inline std::string title_page(const Shot& shot) {
    return frame_differences(shot) + menu_differences(shot,
                                                      {{title_top, highlighted, 60},
                                                       {title_top + row_step, disabled, 60},
                                                       {title_top + 2 * row_step, disabled, 60},
                                                       {title_top + 3 * row_step, at_rest, 40},
                                                       {title_top + 4 * row_step, at_rest, 40}},
                                                      {title_top + 5 * row_step});
}
inline std::string mode_page(const Shot& shot) {
    return frame_differences(shot) +
           menu_differences(shot, {{mode_top, highlighted, 30}, {mode_top + row_step, at_rest, 60}},
                            {title_top, mode_top + 2 * row_step});
}

// The race set-up pages draw their lists in the image's font 1, whose text is one block of
// 11 lines from y 79 (150 up from the bottom, less a line) per item: the page the mode page's
// RACE opens shows its set-up item highlighted over one more at rest; the set-up page it
// leads to shows its "GO" alone, highlighted.
constexpr int block_top = 79;
constexpr int block_lines = 11;
inline int block_pixels(const Shot& shot, int row, Rgb colour) {
    const int top = block_top + row * block_lines;
    return shot.count(100, top, 220, top + block_lines, colour);
}
/// The frame, each of the first three blocks with at least 20 pixels of its colour or none
/// of the menu's colours when it is to be empty, and no disabled item anywhere on them.
inline std::string block_differences(const Shot& shot, const std::vector<const Rgb*>& blocks) {
    std::string differences = frame_differences(shot);
    if (const int found = shot.count(100, block_top, 220, block_top + 3 * block_lines, disabled); found > 0) {
        differences += "\n  a disabled item is shown (" + std::to_string(found) + ")";
    }
    for (int row = 0; row < 3; ++row) {
        const Rgb* want = row < static_cast<int>(blocks.size()) ? blocks[static_cast<size_t>(row)] : nullptr;
        if (want != nullptr) {
            if (const int found = block_pixels(shot, row, *want); found < 20) {
                differences += "\n  block " + std::to_string(row) + " has " + std::to_string(found) + " pixels of " +
                               describe(*want);
            }
            continue;
        }
        for (const Rgb colour : {highlighted, at_rest}) {
            if (const int found = block_pixels(shot, row, colour); found > 0) {
                differences += "\n  block " + std::to_string(row) + " shows " + describe(colour) + " (" +
                               std::to_string(found) + ")";
            }
        }
    }
    return differences;
}
} // namespace boot_e2e::selection_pages

namespace walkthrough_pages {
/// Where the list items of a page ("setup", "opponents" or "go") stand, in font 1 as the
/// image has it (walkthrough_pages.h): the left edge of the widest item, and the columns of
/// the first item's last glyph, the '0' every item ends with.
int list_left(const std::string& page);
std::pair<int, int> item_digit_columns(const std::string& page);
/// Half the pixels the '0' inks: at least that many show it drawn.
int item_digit_least_pixels();
} // namespace walkthrough_pages

namespace boot_e2e::selection_pages {

/// The set-up page's items stand where font 1 centres them (right of x 170 while the font
/// lacks their letters), where a list in the menu font would spread out further.
inline std::string race_setup_page(const Shot& shot) {
    std::string differences = block_differences(shot, {&highlighted, &at_rest});
    const int block_left = walkthrough_pages::list_left("setup");
    for (const Rgb colour : {highlighted, at_rest}) {
        if (const int found = shot.count(100, block_top, block_left, block_top + 3 * block_lines, colour); found > 0) {
            differences += "\n  " + describe(colour) + " left of x " + std::to_string(block_left) + " (" +
                           std::to_string(found) + ")";
        }
    }
    return differences;
}

// The car selection page: the frame, no banner (banner 5's picture is not in the image), and
// the car-choice scene's one view, its white ground filling the view inside the frame but for
// the menu's mark in the middle and the preview car: small, above the mark, in its colour
// variant's colour, moving as the camera turns about it.
struct Box {
    int x0, y0, x1, y1;
};
/// The view inside the frame's pieces (the corners reach in furthest).
constexpr Box car_view{58, 55, 262, 186};
/// The menu's mark: a glyph with its shadow, 13 x 15 pixels at the view's middle.
constexpr Box menu_mark{155, 78, 168, 93};
constexpr Rgb white{255, 255, 255};
/// A pixel of the ground: white, or white blended a little into an edge.
inline bool ground(Rgb c) {
    return std::min({c.r, c.g, c.b}) > 240;
}
inline bool inside(const Box& box, int x, int y) {
    return x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
}
struct CarPixels {
    Box box{car_view.x1, car_view.y1, car_view.x0, car_view.y0};
    int count = 0;
    long r = 0, g = 0, b = 0;
    int lit = 0; // neither dark (shaded sides) nor near white (edges)
};
/// The view's pixels that are neither ground nor the menu's mark.
inline CarPixels car_pixels(const Shot& shot) {
    CarPixels car;
    for (int y = car_view.y0; y < car_view.y1; ++y) {
        for (int x = car_view.x0; x < car_view.x1; ++x) {
            const Rgb c = shot.at(x, y);
            if (ground(c) || inside(menu_mark, x, y)) {
                continue;
            }
            car.box = {std::min(car.box.x0, x), std::min(car.box.y0, y), std::max(car.box.x1, x + 1),
                       std::max(car.box.y1, y + 1)};
            car.count += 1;
            if (c.r + c.g + c.b > 150 && std::min({c.r, c.g, c.b}) < 200) {
                car.r += c.r;
                car.g += c.g;
                car.b += c.b;
                car.lit += 1;
            }
        }
    }
    return car;
}
/// The small car: at most this wide and high on the page (the view is 204 x 131 here).
constexpr int car_most_extent = 100;
/// The car's colour: the mean of its lit pixels, when enough of it shows.
constexpr int car_fewest_lit_pixels = 20;
inline std::optional<Rgb> car_colour(const Shot& shot) {
    const CarPixels car = car_pixels(shot);
    if (car.lit < car_fewest_lit_pixels) {
        return std::nullopt;
    }
    return Rgb{int(car.r / car.lit), int(car.g / car.lit), int(car.b / car.lit)};
}
inline std::string car_page(const Shot& shot) {
    std::string differences = frame_piece_differences(shot) +
                              probe_differences(shot, {{"no banner", 80, 25, rgb(assets::frame_long_edges.colour())}});
    int mark = 0;
    for (int y = menu_mark.y0; y < menu_mark.y1; ++y) {
        for (int x = menu_mark.x0; x < menu_mark.x1; ++x) {
            mark += ground(shot.at(x, y)) ? 0 : 1;
        }
    }
    if (mark < (menu_mark.x1 - menu_mark.x0) * (menu_mark.y1 - menu_mark.y0) / 2) {
        differences += "\n  the menu's mark shows " + std::to_string(mark) + " pixels";
    }
    // The ground fills the view: whatever else shows (the car) is small.
    const CarPixels car = car_pixels(shot);
    if (car.count > 0 && (car.box.x1 - car.box.x0 > car_most_extent || car.box.y1 - car.box.y0 > car_most_extent)) {
        differences += "\n  the view is not the ground: " + std::to_string(car.count) + " other pixels from " +
                       std::to_string(car.box.x0) + "," + std::to_string(car.box.y0) + " to " +
                       std::to_string(car.box.x1) + "," + std::to_string(car.box.y1);
    }
    if (const std::optional<Rgb> colour = car_colour(shot)) {
        for (const Rgb other : {white, Rgb{0, 0, 0}, rgb(assets::frame_long_edges.colour())}) {
            if (Shot::near(*colour, other)) {
                differences += "\n  the car shows " + describe(*colour);
            }
        }
    } else {
        differences += "\n  no car shows besides the menu's mark (" + std::to_string(car.count) + " pixels, " +
                       std::to_string(car.lit) + " lit)";
    }
    return differences;
}
/// The car page with the car in another colour than in `before`: the choice stepped.
inline std::string car_page_in_another_colour(const Shot& shot, const fs::path& before) {
    std::string differences = car_page(shot);
    const std::optional<Rgb> was = car_colour(Shot(before));
    const std::optional<Rgb> now = car_colour(shot);
    if (differences.empty() && !was) {
        differences = "\n  no car showed in " + before.filename().string();
    } else if (differences.empty() && was && now && Shot::near(*was, *now)) {
        differences = "\n  the car is still " + describe(*now);
    }
    return differences;
}

// The track selection page: the frame with the page's own banner (banner 1, 80 wide).
inline std::string track_page(const Shot& shot) {
    const Rgb banner = rgb(assets::track_banner.colour());
    return frame_piece_differences(shot) +
           probe_differences(shot, {{"banner", 80, 25, banner},
                                    {"banner's right end", 120, 25, banner},
                                    {"past the banner", 126, 25, rgb(assets::frame_long_edges.colour())}});
}

// The opponents page, which the track page's B leads on to, and the GO page its A opens: the
// track page's frame and banner, and the page's one item in font 1 highlighted in the first
// block, where its last glyph, the '0', stands (RIVALS' right of x 182, GO's from 167 while
// font 1's only digit is its '0' and it has none of the items' letters).
inline std::string item_digit_differences(const Shot& shot, const char* page) {
    std::string differences = track_page(shot);
    const auto [x0, x1] = walkthrough_pages::item_digit_columns(page);
    if (const int found = shot.count(x0, block_top, x1, block_top + block_lines, highlighted);
        found < walkthrough_pages::item_digit_least_pixels()) {
        differences += "\n  the item's digit has " + std::to_string(found) + " highlighted pixels";
    }
    // Nothing highlighted either side of the item: a longer item (the page before's) would
    // put a glyph of its own where this one's digit stands.
    const int left = walkthrough_pages::list_left(page);
    const int outside = shot.count(100, block_top, left, block_top + block_lines, highlighted) +
                        shot.count(x1, block_top, 220, block_top + block_lines, highlighted);
    if (outside > 0) {
        differences += "\n  " + std::to_string(outside) + " highlighted pixels beside the item, left of x " +
                       std::to_string(left) + " or from x " + std::to_string(x1);
    }
    return differences;
}
inline std::string opponents_page(const Shot& shot) {
    return item_digit_differences(shot, "opponents");
}
inline std::string go_page(const Shot& shot) {
    return item_digit_differences(shot, "go");
}

/// A page that has settled: the shot shows the same picture as the one before it (sampled every
/// other pixel), and `unlike` finds it is not the page before.
class Settled {
public:
    explicit Settled(std::function<std::string(const Shot&)> unlike) : unlike_(std::move(unlike)) {}
    std::string operator()(const Shot& shot) {
        std::vector<Rgb> now;
        for (int y = 0; y < screen_height; y += 2) {
            for (int x = 0; x < screen_width; x += 2) {
                now.push_back(shot.at(x, y));
            }
        }
        const bool same = now.size() == last_.size() &&
                          std::equal(now.begin(), now.end(), last_.begin(),
                                     [](Rgb a, Rgb b) { return Shot::near(a, b); });
        last_ = std::move(now);
        if (!same) {
            return "\n  the picture still changes";
        }
        if (unlike_(shot).empty()) {
            return "\n  still the page before";
        }
        return "";
    }

private:
    std::function<std::string(const Shot&)> unlike_;
    std::vector<Rgb> last_;
};

/// What a step checks of its shot: empty when the shot shows the page.
using PageCheck = std::function<std::string(const Shot&)>;
/// The run's script: a page to wait for, then the buttons to hold from then on. A step that
/// waits on the game (a phase, a lap) names the files the run leaves for it: no shot is asked
/// for before they are there, so that a long wait does not load the machine with captures.
/// A step with no check waits on its files alone and takes no shot: a press that must reach
/// the game while a phase lasts is not held back by a capture, which a loaded machine can
/// delay past the phase's end.
struct Step {
    const char* page;
    PageCheck differences;
    const char* buttons;
    std::vector<fs::path> after = {};

    bool ready() const {
        std::error_code ignored;
        return std::all_of(after.begin(), after.end(), [&](const fs::path& file) { return fs::exists(file, ignored); });
    }
};

/// A run's steps one part after another.
inline std::vector<Step> joined(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> steps;
    for (const std::vector<Step>& part : parts) {
        steps.insert(steps.end(), part.begin(), part.end());
    }
    return steps;
}
/// From the boot to the title: the new-save page's A opens the Controller Pak menu, whose
/// first item (SAVE on a fresh pak, LOAD once the game's note is on it) leads to the title.
/// Each press is let go of on the page it opens: a press acts once.
inline std::vector<Step> steps_to_title(const PageCheck& pak_menu = pak_menu_page,
                                        const PageCheck& title = title_page) {
    return {{"new_save", new_save_page, "A"},
            {"pak_menu", pak_menu, ""},
            {"pak_menu_released", pak_menu, "A"},
            {"title", title, ""}};
}
/// From the title to the car page of a one-player race: ONE PLAYER, RACE and the set-up's GO.
inline std::vector<Step> steps_title_to_car() {
    return {{"title_released", title_page, "A"},      {"mode", mode_page, ""},
            {"mode_released", mode_page, "A"},        {"setup", race_setup_page, ""},
            {"setup_released", race_setup_page, "A"}, {"car", car_page, ""}};
}

/// Clears what a run left in `folder` for its script (its shots, the pad's steps, the files
/// the observers leave and the trace), so that the next run on the folder starts its steps
/// anew; the settings folder, with the Controller Pak's image, stays.
inline void clear_run_files(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != "VantorTrelic") {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
    }
}

/// The program's screenshots, one at a time (VEXO_SHOT_TRIGGER, VEXO_SHOT_OUT): `ask` requests
/// one, `taken` gives it once the program has written it.
class ShotRequests {
public:
    explicit ShotRequests(const fs::path& folder)
        : shot_(folder / "shot.png"), trigger_(folder / "shot-trigger"),
          written_line_("[Vexo] screenshot -> " + shot_.string() + " (") {}

    test::ChildOptions& add_to(test::ChildOptions& options) const {
        return options.set("VEXO_SHOT_TRIGGER", trigger_.string()).set("VEXO_SHOT_OUT", shot_.string());
    }
    void ask() {
        asked_ = true;
        std::ofstream{trigger_};
    }
    bool asked() const { return asked_; }
    /// The shot asked for, once the program's output says it is written; the program deletes
    /// the trigger before it captures and prints the line once the file is closed, so a new
    /// line is a whole shot.
    std::optional<Shot> taken(const test::ChildResult& so_far) {
        const size_t line = so_far.err.find(written_line_, searched_);
        if (line == std::string::npos) {
            return std::nullopt;
        }
        searched_ = line + written_line_.size();
        asked_ = false;
        return Shot(shot_);
    }
    const fs::path& file() const { return shot_; }

private:
    fs::path shot_;
    fs::path trigger_;
    std::string written_line_;
    bool asked_ = false;
    size_t searched_ = 0;
};

/// Asks the program for screenshots (VEXO_SHOT_TRIGGER) one at a time; when one shows the
/// page the current step waits for, it is kept under the page's name and the step's buttons
/// go to the pad; once the game has read them, the next step waits on the next shots. After
/// the last step the program is asked to quit, unless the run ends itself on what the last
/// step's buttons make the game do (`quit_after_last_step` false).
class ScriptedRun {
public:
    ScriptedRun(const fs::path& folder, std::vector<Step> steps, bool quit_after_last_step = true)
        : folder_(folder), steps_(std::move(steps)), shots_(folder), quit_after_last_step_(quit_after_last_step) {}
    ScriptedRun(const ScriptedRun&) = delete;
    ScriptedRun& operator=(const ScriptedRun&) = delete;

    test::ChildOptions& add_to(test::ChildOptions& options) {
        return shots_.add_to(options).watch([this](const test::ChildResult& so_far) { on_output(so_far); });
    }
    fs::path kept(const char* page) const { return folder_ / (std::string(page) + ".png"); }
    size_t steps_done() const { return step_; }
    /// Why the last shot was not the page waited for.
    const std::string& last_differences() const { return last_differences_; }

private:
    void on_output(const test::ChildResult& so_far) {
        if (step_ == steps_.size()) {
            return;
        }
        if (waiting_for_pad_) {
            std::error_code ignored;
            if (!fs::exists(boot_e2e::selection_pad_step_done(folder_, pad_steps_), ignored)) {
                return;
            }
            waiting_for_pad_ = false;
            ++step_;
            if (step_ == steps_.size()) {
                if (quit_after_last_step_) {
                    std::ofstream{folder_ / "quit_trigger"};
                }
                return;
            }
            ask_when_ready();
            return;
        }
        if (!steps_[step_].differences) {
            if (steps_[step_].ready()) {
                hand_to_pad();
            } else {
                ask_when_ready();
            }
            return;
        }
        if (!shots_.asked()) {
            ask_when_ready();
            return;
        }
        const std::optional<Shot> shot = shots_.taken(so_far);
        if (!shot) {
            return;
        }
        last_differences_ = shot->loaded() ? steps_[step_].differences(*shot) : "no picture";
        if (!last_differences_.empty()) {
            ask_when_ready();
            return;
        }
        std::error_code ignored;
        fs::copy_file(shots_.file(), kept(steps_[step_].page), fs::copy_options::overwrite_existing, ignored);
        page_picture_check::keep_for_walkthrough(shots_.file(), steps_[step_].page);
        hand_to_pad();
    }

    /// The step's buttons to the pad, held until the game's poll has read them.
    void hand_to_pad() {
        ++pad_steps_;
        // Written under another name and renamed: the pad takes a step as soon as its file
        // is there, and must not read it half written.
        const fs::path step = boot_e2e::selection_pad_step(folder_, pad_steps_);
        fs::path written = step;
        written += ".part";
        std::ofstream(written) << steps_[step_].buttons;
        std::error_code error;
        fs::rename(written, step, error);
        if (error) {
            last_differences_ = "the pad's step could not be written: " + error.message();
            return;
        }
        waiting_for_pad_ = true;
    }

    /// Asks for the next shot once the step's files are there; the watcher comes back
    /// often enough (the child's output or every 50 ms) to ask then.
    void ask_when_ready() {
        if (!steps_[step_].ready()) {
            last_differences_.clear();
            for (const fs::path& file : steps_[step_].after) {
                std::error_code ignored;
                if (!fs::exists(file, ignored)) {
                    last_differences_ += "\n  no " + file.filename().string() + " yet";
                }
            }
            return;
        }
        if (steps_[step_].differences) {
            shots_.ask();
        }
    }

    fs::path folder_;
    std::vector<Step> steps_;
    ShotRequests shots_;
    bool quit_after_last_step_;
    size_t step_ = 0;
    int pad_steps_ = 0;
    bool waiting_for_pad_ = false;
    std::string last_differences_;
};

} // namespace boot_e2e::selection_pages
