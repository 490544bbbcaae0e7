// The colour test pattern drawn on lavapipe with the validation layer: cbar's frame
// through the real geometry module into a 320 x 240 picture (the graphics manager a
// stand-in that keeps the list), drawn by the renderer and read back from emulated RAM.
// Each stripe of both bands and each patch of the grey ramp is looked for at the
// columns the image's widths place it, in its colour, with the gaps between the stripes
// and the rows around the bands left as the background.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "../support/guest_frame_device.h"
#include "engine_world.h"
#include "first_picture_scene.h"
#include "graphics_list_picture.h"
#include "game/front_end/colour_test_pattern.h"
#include "neighbour_stand_ins.h"

namespace front_end_test {
namespace colour_test_pattern_device_test {
namespace {

using engine_test::four_cc;
namespace cbar = game::front_end::colour_test_pattern;

constexpr uint32_t image_width = 320;
constexpr uint32_t image_height = 240;
// None of the three components is zero, so a black stripe that was never drawn shows up as a
// mismatch.
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);

/// A colour component as GEOM converts it: truncated to a byte.
uint32_t component(float value) {
    // Truncation matters for values between bytes: 0.5 gives 127.5 and becomes 127, not 128. The
    // mask keeps the low 8 bits.
    return static_cast<uint32_t>(std::trunc(value * 255.0f)) & 0xFF;
}
// Packs the top five bits of each byte as red, green and blue from the high end down, with the
// lowest bit set for alpha. Yellow (1, 1, 0) gives 0xF800 | 0x07C0 | 0 | 1 = 0xFFC1, and black
// gives 0x0001.
uint16_t pixel_of(float r, float g, float b) {
    const uint32_t rr = component(r), gg = component(g), bb = component(b);
    return static_cast<uint16_t>(((rr << 8) & 0xF800) | ((gg << 3) & 0x7C0) | ((bb >> 2) & 0x3E) | 1);
}
/// The picture's row of a screen y (counted up from the bottom).
uint32_t row(uint32_t y) {
    // Row 0 of the picture is the top one: y 0 maps to 239 and y 223 to 16. Beyond y 239 the
    // unsigned subtraction would wrap.
    return image_height - 1 - y;
}

// Runs cbar against the real GEOM module, so the test judges finished pixels and not the calls
// that led to them.
class ColourTestPatternOnDevice : public engine_test::EngineWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    // GEOM is absent from this list of spies on purpose of the test: SetUp() still acquires and
    // publishes it, and gets the real module.
    ColourTestPatternOnDevice() : EngineWorld({four_cc("GMGR"), four_cc("ggui"), four_cc("scrn")}) {}

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        EngineWorld::SetUp();
        test::neighbours::stand_in_graphics_manager(8);
        const std::pair<uint32_t, uint32_t> published[] = {{four_cc("GMGR"), cbar::neighbours::graphics_manager},
                                                           {four_cc("GEOM"), cbar::neighbours::geometry},
                                                           {four_cc("ggui"), cbar::neighbours::developer_menu},
                                                           {four_cc("scrn"), cbar::neighbours::screen_layout}};
        // The words must be filled before cbar is acquired below, because its entry already calls
        // GMGR, ggui and scrn through them.
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        // Built here because it needs the memory and heap that EngineWorld::SetUp() prepares; the
        // optional member stays empty until then.
        picture_.emplace(ram, [this](uint32_t bytes) { return alloc(bytes); }, image_width, image_height, background);
        block_ = acquire(cbar::module.tag());
        ASSERT_NE(block_, 0u);
    }
    // The messages are counted after the world is torn down, so any raised during the teardown
    // count as well.
    void TearDown() override {
        EngineWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    void emit(uint32_t w0, uint32_t w1) { picture_->emit(w0, w1); }

    uint32_t write_frame() { return picture_->write_frame(); }

    uint16_t pixel(uint32_t x, uint32_t y) { return picture_->pixel(x, y); }
    // Takes picture coordinates with y counted from the top, so callers pass screen heights
    // through row().
    void expect_pixel(uint32_t x, uint32_t y, uint16_t want, const std::string& what) {
        EXPECT_EQ(pixel(x, y), want) << what << " at " << x << ", " << y;
    }

    static pravik::RenderDevice* device() { return Suite::gpu->device; }
    static Vexo::ShaderLibrary* library() { return Suite::library.get(); }

    uint32_t block_ = 0;

private:
    // The using-declarations make these members public in Suite, so the fixture can reach the
    // device and library without deriving from LibraryOnDevice itself.
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

    std::optional<test::GraphicsListPicture> picture_;
};

TEST_F(ColourTestPatternOnDevice, EveryBarAndEveryGreyPatchStandsInItsColourInsideTheSafeArea) {
    call_slot(block_, cbar::slot::update);
    call_slot(block_, cbar::slot::draw);
    {
        // The inner scope destroys the frame device before the first pixel is read.
        test::GuestFrameDevice gpu(device(), library(), rdram());
        gpu.draw(write_frame());
    }

    const uint16_t white = pixel_of(1, 1, 1), yellow = pixel_of(1, 1, 0), cyan = pixel_of(0, 1, 1),
                   green = pixel_of(0, 1, 0), magenta = pixel_of(1, 0, 1), red = pixel_of(1, 0, 0),
                   blue = pixel_of(0, 0, 1), black = pixel_of(0, 0, 0);
    {
        SCOPED_TRACE("the top band: y 150 to 223, stripes 33 wide every 37.25 from x 22");
        // Left columns are 22 + 37.25 * k, truncated: k = 3 gives 133.75 and so 133, k = 4 gives
        // exactly 171.
        const uint32_t x0[] = {22, 59, 96, 133, 171, 208, 245};
        const uint16_t colours[] = {white, yellow, cyan, green, magenta, red, blue};
        for (uint32_t k = 0; k < 7; ++k) {
            const std::string bar = "top bar " + std::to_string(k);
            // The lowest, a middle and the highest row of the band. Rows 149 and 224, just
            // outside, must still be background.
            for (const uint32_t y : {150u, 186u, 223u}) {
                expect_pixel(x0[k], row(y), colours[k], bar + "'s left column");
                expect_pixel(x0[k] + 16, row(y), colours[k], bar + "'s middle");
                expect_pixel(x0[k] + 32, row(y), colours[k], bar + "'s right column");
            }
            // A stripe covers x0 to x0 + 32 and the next starts at x0 + 37 or later, so x0 + 35
            // lies in every gap.
            expect_pixel(x0[k] + 35, row(186), background, "the gap after " + bar);
            expect_pixel(x0[k] + 16, row(224), background, "above " + bar);
            expect_pixel(x0[k] + 16, row(149), background, "below " + bar);
        }
        expect_pixel(21, row(186), background, "left of the safe area");
    }
    {
        SCOPED_TRACE("the middle band: y 67 to 131, stripes 36 wide every 39.125, colour and black by turns");
        const uint32_t x0[] = {22, 61, 100, 139, 178, 217, 256};
        const uint16_t colours[] = {blue, black, magenta, black, cyan, black, white};
        for (uint32_t k = 0; k < 7; ++k) {
            const std::string bar = "middle bar " + std::to_string(k);
            // Starts at 68 because row 67 is also the top edge of the grey ramp, which is drawn
            // later. For the same reason nothing is expected to be background below these stripes.
            for (const uint32_t y : {68u, 100u, 131u}) {
                expect_pixel(x0[k], row(y), colours[k], bar + "'s left column");
                expect_pixel(x0[k] + 18, row(y), colours[k], bar + "'s middle");
                expect_pixel(x0[k] + 35, row(y), colours[k], bar + "'s right column");
            }
            // The next stripe starts at x0 + 39, so this is the last column of the gap.
            expect_pixel(x0[k] + 38, row(100), background, "the gap after " + bar);
            expect_pixel(x0[k] + 18, row(132), background, "above " + bar);
        }
    }
    {
        SCOPED_TRACE("the grey ramp: y 16 to 67, 28 patches every 9.75 from black to white");
        for (uint32_t i = 0; i < 28; ++i) {
            // Patch 27 starts at 22 + 263.25 = 285.25, truncated to 285.
            const uint32_t x0 = static_cast<uint32_t>(22.0f + 9.75f * static_cast<float>(i));
            // Patch 13 has grey 13 / 27, about 0.4815; times 255 that is 122.8, truncated to 122,
            // and the expected pixel is 0x7BDF.
            const float grey = static_cast<float>(i / 27.0);
            const std::string patch = "patch " + std::to_string(i);
            for (const uint32_t y : {16u, 40u, 66u}) {
                // Columns x0 + 1 and x0 + 8 both lie inside a patch 9 wide. The gap between
                // patches is one column at most, and it is not probed.
                expect_pixel(x0 + 1, row(y), pixel_of(grey, grey, grey), patch);
                expect_pixel(x0 + 8, row(y), pixel_of(grey, grey, grey), patch + "'s right side");
            }
            expect_pixel(x0 + 4, row(15), background, "below " + patch);
        }
        expect_pixel(23, row(40), black, "the first patch is black");
        // 28 patches of 9.75 span 273 columns, so this is x 290, inside the last patch, which
        // covers 285 to 293.
        expect_pixel(22 + 273 - 5, row(40), white, "the last is white");
        expect_pixel(300, row(40), background, "right of the ramp");
    }
}

} // namespace
} // namespace colour_test_pattern_device_test
} // namespace front_end_test
