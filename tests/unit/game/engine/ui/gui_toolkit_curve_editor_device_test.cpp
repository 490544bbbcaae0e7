// An open curve editor drawn on lavapipe with the validation layer: ugui's graph through
// the program's DGEO and GEOM into the stand-in graphics manager's list, the probe's
// value from the program's grph, into a 180 x 180 picture read back from emulated RAM.
// FMTX stands in with its orthographic projection and identity, handing each projection
// and view to the list as a matrix load; GMGR's viewport writes the viewport and its
// scissor, y counted from the bottom. Every shape is looked for where the editor's
// scales put it: the backdrop round the panel, the two segments' shades under the
// curve, the axes across them, the selected point's marker and the probe's diamond.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "../../support/guest_frame_device.h"
#include "first_picture_scene.h"
#include "graphics_list_picture.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "gui_toolkit_world.h"
#include "neighbour_stand_ins.h"

namespace engine_test {
namespace gui_toolkit_curve_editor_device_test {
namespace {

namespace ugui = game::engine::gui_toolkit;
namespace slot = ugui::slot;
namespace c = test::first_picture::command;

constexpr uint32_t image_width = 180;
constexpr uint32_t image_height = 180;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);

uint16_t pixel_of(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | 1);
}

class CurveEditorOnDevice : public GuiToolkitWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    CurveEditorOnDevice() : GuiToolkitWorld(true) {}

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        GuiToolkitWorld::SetUp();
        picture_.emplace(ram, [this](uint32_t bytes) { return alloc(bytes); }, image_width, image_height, background);
        namespace gm = game::engine::graphics_manager::slot;
        namespace fm = game::engine::float_matrices::slot;
        auto& behave = spy_behaviours();
        behave.erase({four_cc("GMGR"), gm::get_screen_width});
        behave.erase({four_cc("GMGR"), gm::get_screen_height});
        behave[{four_cc("GMGR"), gm::push_viewport}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            set_viewport(args.signed_word(0), args.signed_word(1), args.signed_word(2), args.signed_word(3));
        };
        behave[{four_cc("FMTX"), fm::ortho_2d}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const float l = std::bit_cast<float>(args.word(1)), r = std::bit_cast<float>(args.word(2));
            const float b = std::bit_cast<float>(args.word(3)), t = std::bit_cast<float>(args.word(4));
            put_floats(args.word(0), {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1.0f, 0,
                                      -(r + l) / (r - l), -(t + b) / (t - b), 0, 1});
        };
        behave[{four_cc("FMTX"), fm::identity}] = [this](uint8_t* rdram, trelic_context* ctx) {
            put_floats(game::kit::Arguments(rdram, ctx).word(0), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        };
        behave[{four_cc("FMTX"), fm::set_projection}] = [this](uint8_t* rdram, trelic_context* ctx) {
            load_matrix(game::kit::Arguments(rdram, ctx).word(0), c::G_MTX_PROJECTION);
        };
        behave[{four_cc("FMTX"), fm::set_view}] = [this](uint8_t* rdram, trelic_context* ctx) {
            load_matrix(game::kit::Arguments(rdram, ctx).word(0), 0);
        };
    }
    void TearDown() override {
        GuiToolkitWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    static uint32_t physical(uint32_t address) { return address & 0x1FFFFFFFu; }
    void emit(uint32_t w0, uint32_t w1) { picture_->emit(w0, w1); }
    /// The inclusive rectangle, y counted up from the bottom, as the viewport and the scissor.
    void set_viewport(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
        const uint32_t record = alloc(16);
        const auto width = static_cast<uint32_t>(x1 - x0 + 1), height = static_cast<uint32_t>(y1 - y0 + 1);
        const auto top = static_cast<uint32_t>(static_cast<int32_t>(image_height) - 1 - y1);
        ram.write_u32(record, ((width * 2) << 16) | (height * 2));
        ram.write_u32(record + 4, 0x1FFu << 16);
        ram.write_u32(record + 8, ((static_cast<uint32_t>(x0) * 4 + width * 2) << 16) | (top * 4 + height * 2));
        ram.write_u32(record + 12, 0x1FFu << 16);
        emit(c::op(c::G_MOVEMEM) | c::field((16 - 1) / 8, 19, 5) | c::field(c::G_MV_VIEWPORT, 0, 8), physical(record));
        emit(c::op(c::G_SETSCISSOR) | c::field(c::pixels(x0), 12, 12) |
                 c::field(c::pixels(static_cast<int>(top)), 0, 12),
             c::field(c::pixels(x1 + 1), 12, 12) | c::field(c::pixels(static_cast<int>(top + height)), 0, 12));
    }
    void load_matrix(uint32_t matrix, uint32_t kind) {
        std::array<double, 16> m{};
        for (uint32_t k = 0; k < 16; ++k) {
            m[k] = static_cast<double>(ram.read_f32(matrix + 4 * k));
        }
        const std::array<uint32_t, 16> words = test::first_picture::matrix_words(m);
        const uint32_t record = alloc(64);
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(record + 4 * k, words[k]);
        }
        emit(c::op(c::G_MTX) | c::field((64 - 1) / 8, 19, 5) | (c::G_MTX_NOPUSH_BIT | c::G_MTX_LOAD | kind),
             physical(record));
    }

    uint32_t write_frame() { return picture_->write_frame(); }

    uint16_t pixel(uint32_t x, uint32_t y) { return picture_->pixel(x, y); }
    /// The pixel whose sample (at its whole coordinates) lies nearest the place.
    void expect_pixel(double x, double y, uint16_t want, const std::string& what) {
        const auto px = static_cast<uint32_t>(std::lround(x)), py = static_cast<uint32_t>(std::lround(y));
        EXPECT_EQ(pixel(px, py), want) << what << " at " << px << ", " << py;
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

    std::optional<test::GraphicsListPicture> picture_;
};

TEST_F(CurveEditorOnDevice, ShapesStandWhereTheGraphsScalesPutThem) {
    // The panel (10, 170, 10, 170): 161 pixels each way, 160 between its edges. The
    // curve (-1, 0), (0, 0.5), (1, 0.25); with the image's factors its y range widens by
    // 0.1875 x 2 to -0.375 .. 0.875, so x scales by 80 and y by 128.
    constexpr int32_t x0 = 10, x1 = 170, y0 = 10, y1 = 170;
    const uint32_t curve = alloc(4 + 8 * 20);
    ram.write_u32(curve, 3);
    put_floats(curve + 4, {-1.0f, 0.0f, 0.0f, 0.5f, 1.0f, 0.25f});
    const uint32_t editor = gui(slot::get_curve_editor, {gui(slot::alloc_curve_editor).v0}).v0;
    gui(slot::set_curve_editor_rect, {editor, x0, x1, y0, y1});
    gui(slot::set_curve_editor_curve, {editor, curve, bits(-1.0f), bits(1.0f), bits(0.5f), 0});
    gui(slot::set_curve_editor_state, {editor, ugui::editor_state::open});
    ram.write_u16(editor + ugui::curve_editor::selected, 1);
    ram.write_u32(cell(ugui::state::marker_blink), 0); // this draw's marker: yellow
    gui(slot::draw_curve_editor, {editor});
    EXPECT_EQ(float_at(editor + ugui::curve_editor::probe_y), 0.375f); // grph, between points 1 and 2
    {
        test::GuestFrameDevice gpu(device(), library(), rdram());
        gpu.draw(write_frame());
    }

    // Where a graph point lands: the graph's projection over the panel's pixels, rows
    // counted down from the picture's top.
    const double sx = 80.0, sy = 128.0, margin = 2.0 * 0.03125 * 160.0;
    const double left = -1.0 * sx - margin, right = 1.0 * sx + margin;
    const double bottom = -0.375 * sy - margin, top = 0.875 * sy + margin;
    const auto column = [&](double gx) { return x0 + (gx - left) / (right - left) * 161.0; };
    const auto row = [&](double gy) {
        return static_cast<double>(image_height) - y0 - (gy - bottom) / (top - bottom) * 161.0;
    };
    // The backdrop's projection: 0 .. w - 1 over the whole picture.
    const auto screen_column = [](double x) { return x * image_width / (image_width - 1.0); };
    const auto screen_row = [](double y) { return image_height - y * image_height / (image_height - 1.0); };

    const uint16_t black = pixel_of(0, 0, 0), grey = pixel_of(200, 200, 200), white = pixel_of(255, 255, 255),
                   yellow = pixel_of(255, 255, 0), cyan = pixel_of(0, 255, 255);
    {
        SCOPED_TRACE("the backdrop, two pixels round the panel");
        expect_pixel(screen_column(x0 - 2) + 0.5, screen_row(90), black, "left of the panel");
        expect_pixel(screen_column(x1 + 2) - 0.5, screen_row(90), black, "right of the panel");
        expect_pixel(screen_column(90), screen_row(y1 + 2) + 0.5, black, "above the panel");
        expect_pixel(screen_column(90), screen_row(y0 - 2) - 0.5, black, "below the panel");
        expect_pixel(screen_column(x0 - 2) - 2.0, screen_row(90), background, "beyond it on the left");
        expect_pixel(screen_column(90), screen_row(y1 + 2) - 2.0, background, "beyond it above");
        expect_pixel(column(-25.0), row(0.8 * sy), black, "the panel above the curve");
    }
    {
        SCOPED_TRACE("the segments down to y = 0, grey then white");
        expect_pixel(column(-0.5 * sx), row(0.1 * sy), grey, "under the first segment");
        expect_pixel(column(-0.8 * sx), row(0.05 * sy), grey, "its low end");
        expect_pixel(column(0.5 * sx), row(0.2 * sy), white, "under the second segment");
        expect_pixel(column(0.9 * sx), row(0.2 * sy), white, "its low end");
        expect_pixel(column(-0.5 * sx), row(0.4 * sy), black, "above the first segment's top edge");
        expect_pixel(column(0.5 * sx), row(0.45 * sy), black, "above the second's");
    }
    {
        SCOPED_TRACE("the axes across them");
        expect_pixel(column(0.0), row(0.2 * sy), black, "the vertical axis between the segments");
        expect_pixel(column(-0.5 * sx), row(0.0), black, "the horizontal axis under the first segment");
        expect_pixel(column(0.5 * sx), row(0.0), black, "and under the second");
    }
    {
        SCOPED_TRACE("the selected point and the probe");
        expect_pixel(column(0.0), row(0.5 * sy), yellow, "point 1's marker");
        expect_pixel(column(0.5 * sx), row(0.375 * sy), cyan, "the probe's diamond at grph's value");
        expect_pixel(column(0.5 * sx) + 0.6, row(0.375 * sy) + 0.6, cyan, "its middle");
    }
}

} // namespace
} // namespace gui_toolkit_curve_editor_device_test
} // namespace engine_test
