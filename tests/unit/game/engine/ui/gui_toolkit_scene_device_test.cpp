// The GUI toolkit's frame drawn on lavapipe with the validation layer: a menu strip with
// one menu, a button in it and a slider on the button, in a context on a 200 x 80 screen
// (the toolkit takes the screen's size from GMGR), driven by a script of pad frames fed
// into the real CONT. The stick takes the pointer up onto the strip, along it onto the
// menu's title and down and along onto the button; A then opens the slider and the
// stick moves its value. Two of the frames are drawn, through the real FMTX, STAT, DGEO
// with GEOM, FONT with SPRT and STRG (gui_scene_world.h), into a picture written back
// into emulated RAM: the pixels are looked for where the panel, the hover colours, the
// slider's track and knob and the pointer's arrow lie by the toolkit's rules. The names
// and labels use letters the synthetic font has no glyph for: they measure but draw
// nothing, so no text lies over the panels (the font's own scene checks text).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../../support/guest_frame_device.h"
#include "../../support/view_frame.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/engine/ui/font.h"
#include "gui_scene_device_world.h"

namespace engine_test {
namespace gui_toolkit_scene_device_test {
namespace {

namespace ugui = game::engine::gui_toolkit;

constexpr int32_t width = 200;
constexpr int32_t height = 80;
constexpr uint16_t background_5551 = test::first_picture::rgba5551(2, 4, 8);

struct Rgb {
    int32_t r, g, b;
};
/// The background in eight bits a channel, as the five-bit fill expands.
constexpr Rgb background{16, 33, 66};

/// `colour` at `alpha` over `under`, as the translucent mode blends.
Rgb over(Rgb colour, int32_t alpha, Rgb under) {
    const auto mix = [alpha](int32_t top, int32_t bottom) { return (top * alpha + bottom * (255 - alpha)) / 255; };
    return {mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b)};
}

/// The panel's shades: its centre, then its y1, x0, y0 and x1 edges, each 20 darker in
/// the components that can take it.
std::array<Rgb, 5> panel_shades(Rgb centre) {
    std::array<Rgb, 5> shades{centre};
    for (size_t k = 1; k < shades.size(); ++k) {
        const auto step = [](int32_t v) { return v > 20 ? v - 20 : v; };
        shades[k] = {step(shades[k - 1].r), step(shades[k - 1].g), step(shades[k - 1].b)};
    }
    return shades;
}

/// Where the centre of a pixel column or row lies in toolkit coordinates. The projection
/// spans size + 1 units (-0.5 to size + 0.5) over size pixels, and the renderer puts a
/// vertex's point half a pixel right of and below where that mapping lands, so column c
/// samples x = c (w + 1) / w - 0.5 and row r (from the top) y = (h - r) (h + 1) / h - 0.5.
double column_centre(int32_t column) {
    return column * (width + 1.0) / width - 0.5;
}
double row_centre(int32_t row) {
    return (height - row) * (height + 1.0) / height - 0.5;
}

struct Point {
    double x, y;
};
/// A convex shape in toolkit coordinates (y up), its corners counter-clockwise.
using Shape = std::vector<Point>;

Shape box(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    return {{double(x0), double(y0)}, {double(x1), double(y0)}, {double(x1), double(y1)}, {double(x0), double(y1)}};
}

/// The pixel (column, row) whose centre lies deepest inside the shape: farthest from
/// every edge, so that the renderer's edge samples do not reach it.
std::pair<int32_t, int32_t> deepest_pixel(const Shape& shape) {
    std::pair<int32_t, int32_t> best{0, 0};
    double best_depth = -1e9;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            const Point at{column_centre(column), row_centre(row)};
            double depth = 1e9;
            for (size_t k = 0; k < shape.size(); ++k) {
                const Point a = shape[k], b = shape[(k + 1) % shape.size()];
                const double dx = b.x - a.x, dy = b.y - a.y;
                depth = std::min(depth, (dx * (at.y - a.y) - dy * (at.x - a.x)) / std::hypot(dx, dy));
            }
            if (depth > best_depth) {
                best_depth = depth;
                best = {column, row};
            }
        }
    }
    return best;
}

/// A place to look at and the colour it shows.
struct Spot {
    std::string what;
    Shape shape;
    Rgb colour;
};

class GuiSceneOnDevice : public GuiSceneDeviceWorld {
protected:
    GuiSceneOnDevice() : GuiSceneDeviceWorld(width, height) {}

    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        frame_time_ = 1.0f / 64.0f; // full stick moves the pointer 3.75 pixels, exactly
        GuiSceneDeviceWorld::SetUp();
        colour_ = (alloc(width * height * 2 + 64) + 63) & ~63u;
        records_ = alloc(0x100);
    }
    void TearDown() override {
        GuiSceneDeviceWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    int32_t text_width(uint32_t text) {
        return static_cast<int32_t>(
            call_slot(get(four_cc("FONT")), game::engine::font::slot::get_text_width, {text}).v0);
    }

    /// The last frame's list drawn on the device, into the test's colour image.
    void draw_last_frame() { draw_frame(device(), library(), colour_, records_, background_5551); }

    /// Each spot's most inner pixel shows its colour, within a five-bit step.
    void expect_spots(const std::vector<Spot>& spots) {
        for (const Spot& spot : spots) {
            const auto [x, y] = deepest_pixel(spot.shape);
            const uint16_t p = ram.read_u16(colour_ + 2 * static_cast<uint32_t>(y * width + x));
            const int32_t seen[3] = {(p >> 11) & 31, (p >> 6) & 31, (p >> 1) & 31};
            const int32_t want[3] = {spot.colour.r >> 3, spot.colour.g >> 3, spot.colour.b >> 3};
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(seen[k], want[k], 1)
                    << spot.what << " at column " << x << ", row " << y << ", channel " << k;
            }
        }
    }

    static pravik::RenderDevice* device() { return Suite::gpu->device; }
    static Vexo::ShaderLibrary* library() { return Suite::library.get(); }

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

    uint32_t colour_ = 0, records_ = 0;
};

TEST_F(GuiSceneOnDevice, ThePadTakesThePointerOntoTheButtonAndOpensAndMovesItsSlider) {
    // The pointer's path below was laid out while the image's font module started its texts
    // at 1.5 by 0.75; the toolkit measures at the scale the last caller set, so the test sets it.
    const uint32_t font = image_of(four_cc("FONT"), get(four_cc("FONT")));
    ram.write_f32(font + game::engine::font::state::scale_x, 1.5f);
    ram.write_f32(font + game::engine::font::state::scale_y, 0.75f);
    const uint32_t strip = add_strip("TUNING");
    const uint32_t menu = add_menu(strip, "GUI");
    const uint32_t button = add_button(menu, "SPEED");
    const uint32_t slider = attach_slider(button, "SPIN", 0.0f, 64.0f, 16.0f);
    const uint32_t menu_name = menu + ugui::menu::name, label = button + ugui::button::label;

    // From the screen's centre: up and left onto the strip, left onto the title, down
    // onto the button, right along it to its right edge.
    run_frames({0, full_left, full_up}, 8);
    EXPECT_EQ(cursor_x(), 70);
    EXPECT_EQ(cursor_y(), 70);
    run_frames({0, full_left, 0}, 12);
    run_frames({0, 0, full_down}, 1);
    run_frames({0, full_right, 0}, 8);
    ASSERT_EQ(cursor_x(), 55);
    ASSERT_EQ(cursor_y(), 66);

    // The layout the first update made: the strip in the top row, the title measured from
    // x0 - 2, the button's column pulled towards the strip's centre.
    const game::kit::GuestRecord s = record(strip), m = record(menu), b = record(button);
    EXPECT_EQ(s.s16(ugui::strip::x0), 0);
    EXPECT_EQ(s.s16(ugui::strip::x1), width - 1);
    EXPECT_EQ(s.s16(ugui::strip::y0), height - 13);
    EXPECT_EQ(s.s16(ugui::strip::y1), height - 1);
    const int32_t title_x0 = -2, title_x1 = title_x0 + text_width(menu_name) + 8;
    EXPECT_EQ(m.s16(ugui::menu::x0), title_x0);
    EXPECT_EQ(m.s16(ugui::menu::x1), title_x1);
    const int32_t column = text_width(label), menu_centre = (title_x0 + title_x1) / 2, strip_centre = (width - 1) / 2;
    const auto shift = static_cast<int32_t>(static_cast<float>(menu_centre - strip_centre) / static_cast<float>(width) *
                                            static_cast<float>(column) / 2.0f);
    const int32_t bx0 = menu_centre - column / 2 - shift - 2, bx1 = bx0 + column + 4;
    ASSERT_EQ(b.s16(ugui::button::x0), bx0);
    ASSERT_EQ(b.s16(ugui::button::x1), bx1);
    ASSERT_EQ(b.s16(ugui::button::y0), height - 24);
    ASSERT_EQ(b.s16(ugui::button::y1), height - 13);
    ASSERT_EQ(cursor_x(), bx1) << "the pointer's tip on the button's right edge, its arrow beside the button";
    EXPECT_EQ(s.s16(ugui::strip::state), 2);
    EXPECT_EQ(m.s16(ugui::menu::state), 2);
    EXPECT_EQ(b.s16(ugui::button::state), ugui::button_state::hovered);

    // The hover frame: the open strip and menu, the button in its hover colours, the
    // closed slider under it, and the pointer over all.
    const bool white_pointer = ram.read_u32(ugui_image() + ugui::state::pointer_blink) != 0;
    draw_last_frame();
    const std::array<Rgb, 5> strip_shades = panel_shades({44, 148, 255});
    const std::array<Rgb, 5> title_shades = panel_shades({213, 215, 37});
    const std::array<Rgb, 5> hover_shades = panel_shades({255, 255, 255});
    const Rgb knob_closed = over({0, 0, 0}, 80, title_shades[0]);
    const int32_t px = cursor_x(), py = cursor_y();
    // The arrow's two triangles from its tip. It comes after the font's flush, whose
    // sprite pass leaves an opaque blender mode that STAT does not know of: its alpha
    // of 127 blends nothing, the arrow shows its shade alone.
    const Shape first_triangle = {{double(px), double(py)}, {px + 6.0, py - 13.0}, {px + 6.0, py - 6.0}};
    const Shape second_triangle = {{double(px), double(py)}, {px + 6.0, py - 6.0}, {px + 13.0, py - 6.0}};
    const int32_t shade = white_pointer ? 255 : 0;
    const Rgb pointer{shade, shade, shade};
    // The slider at (10, 190, 22, 48); its track (15, 185, 32, 43); the knob for 16 of
    // 0 to 64 at 15 + 3 + 158 / 4.
    constexpr int32_t knob_before = 57;
    {
        SCOPED_TRACE("the hover frame");
        expect_spots({
            {"the strip's centre", box(140, 160, 70, 76), strip_shades[0]},
            {"the strip's y1 edge", box(140, 160, 76, 79), strip_shades[1]},
            {"the strip's y0 edge", box(140, 160, 67, 70), strip_shades[3]},
            {"the strip's x1 edge", box(196, 199, 72, 74), strip_shades[4]},
            {"the open title's centre", box(title_x0 + 2, title_x1 - 2, 69, 77), title_shades[0]},
            {"the title's y1 edge", box(5, 15, 77, 79), title_shades[1]},
            {"the title's y0 edge", box(5, 15, 67, 69), title_shades[3]},
            {"the title's x1 edge", box(title_x1 - 2, title_x1, 72, 74), title_shades[4]},
            {"the hovered button's centre", box(bx0 + 2, 30, 58, 65), hover_shades[0]},
            {"the button's y1 edge", box(10, 20, 65, 67), hover_shades[1]},
            {"the button's x0 edge", box(bx0, bx0 + 2, 60, 62), hover_shades[2]},
            {"the button's y0 edge", box(10, 20, 56, 58), hover_shades[3]},
            {"the button's x1 edge", box(bx1 - 2, bx1, 59, 60), hover_shades[4]},
            {"the closed slider's panel", box(60, 100, 24, 33), title_shades[0]},
            {"the closed panel's y1 edge", box(80, 100, 46, 48), title_shades[1]},
            {"the closed panel's x0 edge", box(10, 12, 38, 40), title_shades[2]},
            {"the closed panel's y0 edge", box(80, 100, 22, 24), title_shades[3]},
            {"the closed panel's x1 edge", box(188, 190, 38, 40), title_shades[4]},
            {"no track while closed", box(100, 110, 36, 39), title_shades[0]},
            {"the closed knob, translucent", box(knob_before + 2, knob_before + 4, 36, 39), knob_closed},
            {"beside the knob", box(knob_before - 4, knob_before - 2, 36, 39), title_shades[0]},
            {"the pointer's first triangle", first_triangle, pointer},
            {"the pointer's second triangle", second_triangle, pointer},
            {"below the arrow", box(px + 10, px + 12, py - 12, py - 10), background},
        });
    }

    // A pressed: the slider opens and the pointer rests; the stick then moves the value a
    // quarter of the range a second, 0.25 a frame.
    run_frames({button_a, 0, 0}, 1);
    EXPECT_EQ(record(slider).s16(ugui::slider::state), ugui::editor_state::open);
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(ugui_image() + ugui::state::popup_active)), 1);
    run_frames({button_a, full_right, full_up}, 16);
    EXPECT_FLOAT_EQ(record(slider).f32(ugui::slider::value), 20.0f);
    EXPECT_EQ(cursor_x(), px);
    EXPECT_EQ(cursor_y(), py);
    EXPECT_EQ(b.s16(ugui::button::state), ugui::button_state::hovered);

    draw_last_frame();
    const std::array<Rgb, 5> open_shades = hover_shades;
    const std::array<Rgb, 5> track_shades = panel_shades({50, 50, 50});
    // 20 of 0 to 64: 15 + 3 + trunc(158 x 0.3125).
    constexpr int32_t knob_after = 67;
    {
        SCOPED_TRACE("the open slider's frame");
        expect_spots({
            {"the open panel", box(60, 100, 24, 31), open_shades[0]},
            {"the open panel's y1 edge", box(80, 100, 46, 48), open_shades[1]},
            {"the open panel's x0 edge", box(10, 12, 36, 40), open_shades[2]},
            {"the open panel's y0 edge", box(80, 100, 22, 24), open_shades[3]},
            {"the open panel's x1 edge", box(188, 190, 36, 40), open_shades[4]},
            {"the track", box(95, 110, 34, 41), track_shades[0]},
            {"the track where the knob stood", box(knob_before + 2, knob_before + 4, 34, 41), track_shades[0]},
            {"the track's y1 edge", box(95, 110, 41, 43), track_shades[1]},
            {"the track's x0 edge", box(15, 17, 36, 39), track_shades[2]},
            {"the track's y0 edge", box(95, 110, 32, 34), track_shades[3]},
            {"the track's x1 edge", box(183, 185, 36, 39), track_shades[4]},
            {"the open knob", box(knob_after + 2, knob_after + 4, 36, 39), open_shades[0]},
            {"the knob's x0 edge", box(knob_after, knob_after + 2, 37, 38), open_shades[2]},
            {"the knob's x1 edge", box(knob_after + 4, knob_after + 6, 37, 38), open_shades[4]},
            {"the button, still hovered", box(bx0 + 2, 30, 58, 65), hover_shades[0]},
            {"no pointer while the slider is open", first_triangle, background},
            {"nor its second triangle", second_triangle, background},
        });
    }
}

} // namespace
} // namespace gui_toolkit_scene_device_test
} // namespace engine_test
