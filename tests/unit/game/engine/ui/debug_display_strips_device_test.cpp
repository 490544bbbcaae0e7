// The task page drawn on lavapipe with the validation layer: UDBG's ruler and timing
// rows through the real geometry module into a 300 x 70 picture (the graphics manager a
// stand-in that keeps the list and writes the colour commands as GMGR does), drawn by
// the renderer and read back from emulated RAM. The ruler's eight boxes and the strips
// of a ring's tasks are looked for at the columns 2000 pixels a second from x 26 gives,
// and at the rows GEOM turns the page's y, counted from the bottom, into.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "../../support/guest_frame_device.h"
#include "debug_display_world.h"
#include "first_picture_scene.h"
#include "graphics_list_picture.h"
#include "game/kit/guest_arguments.h"
#include "neighbour_stand_ins.h"

namespace engine_test {
namespace debug_display_strips_device_test {
namespace {

namespace udbg = game::engine::debug_display;
namespace c = test::first_picture::command;

constexpr uint32_t image_width = 300;
constexpr uint32_t image_height = 70;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);

/// A colour component as GMGR converts it: truncated to a byte.
uint32_t component(float value) {
    // Truncation rather than rounding decides the byte: 0.4375 * 255 is 111.5625 and gives 111.
    return static_cast<uint32_t>(std::trunc(value * 255.0f)) & 0xFF;
}
uint16_t pixel_of(float r, float g, float b) {
    const uint32_t rr = component(r), gg = component(g), bb = component(b);
    // The top five bits of each component land at bits 11, 6 and 1, and the alpha bit is set. A
    // grey of 111 is 13 in five bits, so its pixel is 0x6B5B.
    return static_cast<uint16_t>(((rr << 8) & 0xF800) | ((gg << 3) & 0x7C0) | ((bb >> 2) & 0x3E) | 1);
}

/// A strip's column from seconds since the window began.
uint32_t column(double seconds) {
    // The sum is made in float and then truncated: 0.0048828125 s gives 26 + 9.765625, which is
    // column 35.
    return static_cast<uint32_t>(std::trunc(26.0f + static_cast<float>(seconds) * 2000.0f));
}
/// The picture's row of a page y (counted up from the bottom).
uint32_t row(uint32_t y) {
    // Page y 63 becomes picture row 6 and y 45 becomes row 24. The subtraction is unsigned, so y
    // has to stay below image_height.
    return image_height - 1 - y;
}

// The guest side comes from DebugDisplayWorld, the device and shader library from the nested
// Suite. A test calls the module, which fills the display list through emit, then draws the
// written frame and compares single pixels.
class DebugDisplayStripsOnDevice : public DebugDisplayWorld {
protected:
    // gtest looks for these static functions on the fixture itself, so they are forwarded to
    // Suite, which is no base of this class.
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    DebugDisplayStripsOnDevice() : DebugDisplayWorld(true) {}

    void SetUp() override {
        // A failure leaves SetUp here, before the guest world is built, and gtest then skips the
        // test body.
        ASSERT_TRUE(Suite::gpu->ready());
        DebugDisplayWorld::SetUp();
        // Needs the base SetUp first, because the picture takes its memory through alloc from the
        // guest world built there.
        picture_.emplace(ram, [this](uint32_t bytes) { return alloc(bytes); }, image_width, image_height, background);
        spy_behaviours()[{four_cc("GMGR"), game::engine::graphics_manager::slot::set_prim_fill_color_f}] =
            [this](uint8_t* rdram, trelic_context* ctx) {
                game::kit::ArgumentList args(rdram, ctx);
                // Each call to single() takes the next argument, and declarators are evaluated
                // from left to right, so their order here has to stay r, g, b, a.
                const uint32_t r = component(args.single()), g = component(args.single()), b = component(args.single()),
                               a = component(args.single());
                emit(c::op(c::G_RDPPIPESYNC), 0);
                emit(0xFA000000u, (r << 24) | (g << 16) | (b << 8) | a);
                // Same packing as pixel_of, except that the last bit comes from alpha: a byte of
                // 255 sets it, 0 clears it. The 16-bit pixel then fills both halves of the
                // command's second word.
                const uint32_t pixel = ((r << 8) & 0xF800) | ((g << 3) & 0x7C0) | ((b >> 2) & 0x3E) | (a & 1);
                emit(0xF7000000u, (pixel << 16) | pixel);
            };
    }
    void TearDown() override {
        DebugDisplayWorld::TearDown();
        // Checked after every test, so a draw that gives the right pixels but draws a validation
        // message still fails.
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    void emit(uint32_t w0, uint32_t w1) { picture_->emit(w0, w1); }

    uint32_t write_frame() { return picture_->write_frame(); }

    uint16_t pixel(uint32_t x, uint32_t y) { return picture_->pixel(x, y); }
    void expect_pixel(uint32_t x, uint32_t y, uint16_t want, const std::string& what) {
        EXPECT_EQ(pixel(x, y), want) << what << " at " << x << ", " << y;
    }

    static pravik::RenderDevice* device() { return Suite::gpu->device; }
    static Vexo::ShaderLibrary* library() { return Suite::library.get(); }

private:
    // The using-declarations make these members public in Suite, which lets the fixture reach them
    // without inheriting from LibraryOnDevice.
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

    // Empty until SetUp, as the picture cannot be built before guest memory can be allocated; emit
    // and pixel rely on it being filled.
    std::optional<test::GraphicsListPicture> picture_;
};

TEST_F(DebugDisplayStripsOnDevice, TheRulersBoxesAndTheTasksStripsStandWhereTheirTimesPlaceThem) {
    // Current frame 0: the window is frames 1 to 4 from frame 1's start.
    constexpr double t0 = 3.0;
    // The event times are binary fractions, so taking t0 from them loses nothing. Each list tests
    // a different pairing: a start and end in one frame, a start whose end lies in a later frame,
    // and an end (44 in list B) with no start before it.
    std::array<RingFrame, 5> frames{};
    frames[1] = {t0,
                 {{3.0048828125, 42}, {3.01953125, 43}, {3.125, 41}},
                 {{3.0078125, 44}, {3.0625, 42}, {3.078125, 48}}};
    frames[2] = {3.1, {}, {{3.08203125, 43}}};
    frames[3] = {3.2, {{3.25, 44}}, {}};
    set_ring(0, frames);
    debug_slot(udbg::slot::draw, {0, udbg::page::strips, 0});
    {
        // write_frame has to follow the draw slot, since that call is what puts the module's
        // commands into the list.
        test::GuestFrameDevice gpu(device(), library(), rdram());
        gpu.draw(write_frame());
    }

    const uint16_t black = pixel_of(0, 0, 0), grey = pixel_of(0.4375f, 0.4375f, 0.4375f);
    const uint16_t blue = pixel_of(0, 0, 1), magenta = pixel_of(1, 0, 1), green = pixel_of(0, 1, 0),
                   red = pixel_of(1, 0, 0);
    // Box k covers columns edges[k] to edges[k + 1] - 1. The widths are 32 or 34, so the edges are
    // listed instead of being computed from a fixed step.
    const uint32_t edges[] = {26, 58, 92, 126, 158, 192, 226, 258, 292};
    {
        SCOPED_TRACE("the ruler: rows 45 to 63 from the bottom, black first, then the image's grey");
        for (uint32_t k = 0; k < 8; ++k) {
            const uint16_t want = k % 2 == 0 ? black : grey;
            // The middles keep clear of the strips on the rows tested below. In box 0 the middle
            // is column 42, one past the red strip's end at 41.
            const uint32_t mid = (edges[k] + edges[k + 1]) / 2;
            for (const uint32_t y : {row(63), row(58), row(53), row(48), row(45)}) {
                expect_pixel(mid, y, want, "box " + std::to_string(k));
            }
            expect_pixel(edges[k + 1] - 1, row(58), want, "box " + std::to_string(k) + "'s right column");
        }
        expect_pixel(25, row(58), background, "left of the ruler");
        expect_pixel(293, row(58), background, "right of the ruler");
        expect_pixel(100, row(64), background, "above the ruler");
        expect_pixel(100, row(44), background, "below the ruler");
    }
    {
        SCOPED_TRACE("list A's graphics task, blue on rows 60 to 62");
        // Ends are inclusive: 0.01953125 s is 39.0625 columns, so the strip's last column is 65.
        // Column 34 still lies in black box 0, while 66 lies in grey box 1.
        const uint32_t x0 = column(3.0048828125 - t0), x1 = column(3.01953125 - t0);
        ASSERT_EQ(x0, 35u);
        ASSERT_EQ(x1, 65u);
        for (const uint32_t y : {row(60), row(61), row(62)}) {
            expect_pixel(x0, y, blue, "start");
            expect_pixel(x1, y, blue, "end");
        }
        expect_pixel(x0 - 1, row(61), black, "the ruler left of it");
        expect_pixel(x1 + 1, row(61), grey, "the ruler right of it");
        expect_pixel(50, row(59), black, "the ruler below the strip");
        expect_pixel(50, row(63), black, "the ruler above it");
    }
    {
        SCOPED_TRACE("list A's audio task into the next frames, cut at the screen's last column");
        // The matching end at 3.25 s would be column 526, far outside the 300 columns, so the
        // strip has to run to 299 and no further.
        const uint32_t x0 = column(3.125 - t0);
        ASSERT_EQ(x0, 276u);
        expect_pixel(x0, row(56), magenta, "start");
        expect_pixel(image_width - 1, row(56), magenta, "cut at the last column");
        expect_pixel(293, row(56), magenta, "past the ruler");
        expect_pixel(x0 - 1, row(56), grey, "the ruler before it");
    }
    {
        SCOPED_TRACE("list B's graphics task, green, ended by the RSP in the next frame");
        // The end is the 43 in frame 2, at 26 + 164.0625. The 48 at 3.078125 s would give column
        // 182, so green at 190 shows that it does not end the strip.
        const uint32_t x0 = column(3.0625 - t0), x1 = column(3.08203125 - t0);
        ASSERT_EQ(x0, 151u);
        ASSERT_EQ(x1, 190u);
        expect_pixel(x0, row(51), green, "start");
        expect_pixel(x1, row(51), green, "end");
        // Column 191 is compared with the ruler three rows higher instead of with a fixed colour.
        expect_pixel(x1 + 1, row(51), pixel(x1 + 1, row(54)), "the ruler after it");
    }
    {
        SCOPED_TRACE("list B's audio: an end before any start, red from the window's left edge");
        // With no start in the window the strip begins at column 26, time zero, and 15.625 columns
        // later ends in column 41.
        const uint32_t x1 = column(3.0078125 - t0);
        ASSERT_EQ(x1, 41u);
        expect_pixel(26, row(46), red, "from x 26");
        expect_pixel(x1, row(46), red, "to its end");
        expect_pixel(x1 + 1, row(46), black, "the ruler after it");
    }
}

} // namespace
} // namespace debug_display_strips_device_test
} // namespace engine_test
