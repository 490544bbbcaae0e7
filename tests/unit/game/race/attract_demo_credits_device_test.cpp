// A frame of the credits shown on lavapipe with the validation layer: the attract demo
// (loaded from the synthetic image, its credit lines and language tables) prints the
// lines standing over the panel six seconds in through the program's FONT with the
// synthetic image's font, FONT's flush draws them through the program's sprite module,
// and the renderer draws the frame into a 128 x 208 picture written back into emulated
// RAM. The font has glyphs for '0', 'A', 'Z' and '?' only: each line's glyphs are looked
// for where the font's widths place it from the line's position, in the line's colour,
// and nothing is drawn left of the lines. The panel goes to a spy of the render-state module.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "../engine/textures/sprite_pictures.h"
#include "../support/guest_frame_device.h"
#include "attract_demo_world.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/engine/render_core/graphics_manager.h"
#include "library_on_device.h"
#include "synthetic_rom/font_file.h"

namespace race_test {
namespace attract_demo_credits_device_test {
namespace {

namespace sr = synthetic_rom;
namespace c = test::first_picture::command;
using sprite_pictures::of_5551;
using sprite_pictures::Rgb5;

constexpr uint32_t image_width = 128;
constexpr uint32_t image_height = 208;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);
constexpr uint32_t list_bytes = 0x8000;

std::set<uint32_t> device_spies() {
    std::set<uint32_t> tags = AttractDemoWorld::spied();
    tags.erase(four_cc("FONT"));
    tags.insert(four_cc("GMGR"));
    return tags;
}

class CreditsOnDevice : public AttractDemoWorld {
protected:
    CreditsOnDevice() : AttractDemoWorld(device_spies()) {}

    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::ModuleSlot> fonts;
        for (uint32_t id = 0; id <= 3; ++id) {
            fonts.push_back(sr::font::write_font_file());
        }
        return {{four_cc("QZFT"), fonts}};
    }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        AttractDemoWorld::SetUp();
        namespace gmgr = game::engine::graphics_manager::slot;
        cursor_word_ = alloc(8);
        list_start_ = alloc(list_bytes);
        ram.write_u32(cursor_word_, list_start_);
        const uint32_t cursor = cursor_word_;
        spy_behaviours()[{four_cc("GMGR"), gmgr::get_list_cursor}] = [cursor](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, cursor);
        };
        spy_behaviours()[{four_cc("GMGR"), gmgr::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, image_height);
        };
        ram.write_u32(demo_words::font, acquire(four_cc("FONT")));
        frame_ = alloc(0x200);
        records_ = alloc(0x100);
        colour_ = (alloc(image_width * image_height * 2 + 64) + 63) & ~63u;
    }

    void TearDown() override {
        AttractDemoWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    Rgb5 pixel(uint32_t x, uint32_t y) { return of_5551(ram.read_u16(colour_ + 2 * (y * image_width + x))); }

    /// The frame around the list the flush wrote, as the font's own device test frames it.
    uint32_t write_frame() {
        const float projection[16] = {
            2.0f / image_width, 0, 0, 0, 0, 2.0f / image_height, 0, 0, 0, 0, -1.0f / 64.0f, 0, 0, 0, 0, 1};
        std::array<double, 16> p{};
        for (uint32_t k = 0; k < 16; ++k) {
            p[k] = projection[k];
        }
        test::frame_prologue::write_matrices(ram, records_, p, test::frame_prologue::identity());
        const uint32_t end = ram.read_u32(cursor_word_);
        ram.write_u32(end, c::op(c::G_RDPFULLSYNC));
        ram.write_u32(end + 4, 0);
        ram.write_u32(end + 8, c::op(c::G_ENDDL));
        ram.write_u32(end + 12, 0);
        const uint32_t at = test::frame_prologue::write(ram, frame_,
                                                        {.colour_image = colour_,
                                                         .width = image_width,
                                                         .height = image_height,
                                                         .clear = test::frame_prologue::Clear::background,
                                                         .background_5551 = background,
                                                         .records = records_});
        test::frame_prologue::write_list_call(ram, at, list_start_);
        return frame_;
    }

    /// Checks one line's glyphs from (left, y as the font takes it) in `tint` (0..255 per channel).
    void expect_text(const std::string& text, uint32_t left, uint32_t text_y, std::array<uint32_t, 3> tint) {
        const uint32_t top = image_height - (text_y + static_cast<uint32_t>(sr::font::glyphs[0].height));
        const Rgb5 back = of_5551(background);
        uint32_t x0 = left;
        for (const char ch : text) {
            SCOPED_TRACE(testing::Message() << "'" << ch << "' of \"" << text << "\" from pixel " << x0);
            const sr::font::Glyph* g = nullptr;
            for (const sr::font::Glyph& glyph : sr::font::glyphs) {
                g = glyph.character == ch ? &glyph : g;
            }
            const auto width = static_cast<uint32_t>(g != nullptr ? g->width : sr::font::glyphs[0].width);
            // Inside each glyph's first column and row the renderer mixes with what lies before.
            for (uint32_t y = 1; y < sr::font::image_height; ++y) {
                for (uint32_t x = 1; x < width; ++x) {
                    const Rgb5 seen = pixel(x0 + x, top + y);
                    if (g == nullptr) {
                        EXPECT_EQ(seen, back) << "a missing character draws nothing, at " << x << ", " << y;
                        continue;
                    }
                    const uint8_t texel =
                        sr::font::texel(g->image, y * sr::font::image_width + static_cast<uint32_t>(g->column) + x);
                    const uint32_t i = texel >> 4;
                    const uint32_t intensity = (i << 4) | i;
                    const uint32_t want[3] = {(intensity * tint[0] / 255) >> 3, (intensity * tint[1] / 255) >> 3,
                                              (intensity * tint[2] / 255) >> 3};
                    const uint32_t got[3] = {seen.r, seen.g, seen.b};
                    for (uint32_t k = 0; k < 3; ++k) {
                        EXPECT_NEAR(got[k], want[k], 1u) << "texel " << x << ", " << y << " channel " << k;
                    }
                }
            }
            x0 += width;
        }
    }

    static pravik::RenderDevice* device() { return Suite::gpu->device; }
    static Vexo::ShaderLibrary* library() { return Suite::library.get(); }

    uint32_t cursor_word_ = 0, list_start_ = 0;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

    uint32_t frame_ = 0, records_ = 0, colour_ = 0;
};

TEST_F(CreditsOnDevice, TheLinesOverThePanelStandWhereTheLayoutPutsThemInTheirColours) {
    load(demo::credits_state);
    // Six seconds in the first line starts from y = 110; the font's lines are 11 high.
    ram.write_u32(cell(demo_state::elapsed), bits(6.0f));
    ram.write_u32(demo_globals::frame_time, bits(0.0f));
    demo_call(demo::slot::draw);
    ASSERT_GT(ram.read_u32(cursor_word_), list_start_) << "the flush wrote the lines";
    const uint32_t frame = write_frame();
    {
        test::GuestFrameDevice gpu(device(), library(), rdram());
        gpu.draw(frame);
    }
    const std::array<uint32_t, 3> yellow = {245, 216, 25}, white = {255, 255, 255};
    // The heading 10 lower, then its line; a plain line 3 lower after it; then line by line.
    expect_text("L0W2", 45, 110 - 10 - 15, yellow);
    expect_text("ALICE", 60, 85 - 3 - 15, white);
    expect_text("BOB KAY", 60, 67 - 15, white);
    expect_text("L0W3", 60, 52 - 15, white);
    // Nothing left of the lines.
    for (uint32_t y = 0; y < image_height; ++y) {
        for (uint32_t x = 0; x < 40; ++x) {
            ASSERT_EQ(pixel(x, y), of_5551(background)) << x << ", " << y;
        }
    }
}

} // namespace
} // namespace attract_demo_credits_device_test
} // namespace race_test
