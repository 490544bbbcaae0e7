// A text drawn on lavapipe with the validation layer: printed through FONT with the
// synthetic image's font (its IA8 images holding two glyphs each), flushed through the
// program's sprite module, and drawn by the renderer at the frame's full
// synchronisation into a 64 x 48 picture written back into emulated RAM. Each glyph's
// texels are looked for where the font's widths place it, a missing character leaves
// glyph 0's width of background, and nothing is drawn beyond the text. The string
// module stands in with its character search and length (font_world.h).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../../support/guest_frame_device.h"
#include "../textures/sprite_pictures.h"
#include "first_picture_scene.h"
#include "font_world.h"
#include "frame_prologue.h"

namespace engine_test {
namespace font_text_device_test {
namespace {

namespace fnt = game::engine::font;
namespace sr = synthetic_rom;
namespace c = test::first_picture::command;
using sprite_pictures::of_5551;
using sprite_pictures::Rgb5;

constexpr uint32_t image_width = 64;
constexpr uint32_t image_height = 48;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);

class FontTextOnDevice : public FontWorld {
protected:
    FontTextOnDevice() : FontWorld(true) {}

    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        FontWorld::SetUp();
        screen_height_ = image_height;
        frame_ = alloc(0x200);
        records_ = alloc(0x100);
        colour_ = (alloc(image_width * image_height * 2 + 64) + 63) & ~63u;
        ASSERT_NE(load_font_module(), 0u);
    }

    void TearDown() override {
        FontWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    Rgb5 pixel(uint32_t x, uint32_t y) { return of_5551(ram.read_u16(colour_ + 2 * (y * image_width + x))); }

    /// The frame around the list the flush wrote: images, a background fill, the
    /// viewport and projection, then a call of that list.
    uint32_t write_frame() {
        const float projection[16] = {2.0f / image_width, 0, 0, 0, 0, 2.0f / image_height, 0, 0, 0, 0,
                                      -1.0f / 64.0f, 0, 0, 0, 0, 1};
        std::array<double, 16> p{};
        for (uint32_t k = 0; k < 16; ++k) {
            p[k] = projection[k];
        }
        test::frame_prologue::write_matrices(ram, records_, p, test::frame_prologue::identity());
        // The flush left the cursor on its pass's end of list: the frame's end follows it.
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

    static pravik::RenderDevice* device() { return Suite::gpu->device; }
    static Vexo::ShaderLibrary* library() { return Suite::library.get(); }

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

    uint32_t frame_ = 0, records_ = 0, colour_ = 0;
};

/// An IA8 texel's intensity as a white primitive colour leaves it, in five bits.
uint32_t intensity_of(uint8_t texel) {
    const uint32_t i = texel >> 4;
    return ((i << 4) | i) >> 3;
}

TEST_F(FontTextOnDevice, EachGlyphLandsWhereTheFontsWidthsPlaceIt) {
    ASSERT_NE(font_slot(fnt::slot::set, {image_font_id}).v0, 0u);
    set_scale(1.0f, 1.0f);
    font_slot(fnt::slot::set_colour, {255, 255, 255, 255});
    const std::string text = "0Ax?Z";
    constexpr int32_t left = 5, text_y = 10;
    font_slot(fnt::slot::print, {left, text_y, guest_text(text)});
    font_slot(fnt::slot::flush);
    ASSERT_GT(ram.read_u32(cursor_word_), list_start_);

    const uint32_t frame = write_frame();
    {
        test::GuestFrameDevice gpu(device(), library(), rdram());
        gpu.draw(frame);
    }

    // The glyphs' records by character, and the line's place: the font module stores the
    // line's bottom edge counted up from the screen's bottom, which the sprite module
    // draws as the top row; 11 rows high.
    const uint32_t top = image_height - (text_y + static_cast<uint32_t>(sr::font::glyphs[0].height));
    const auto glyph_of = [](char ch) -> const sr::font::Glyph* {
        for (const sr::font::Glyph& g : sr::font::glyphs) {
            if (g.character == ch) {
                return &g;
            }
        }
        return nullptr;
    };
    const Rgb5 back = of_5551(background);
    uint32_t x0 = left;
    for (const char ch : text) {
        SCOPED_TRACE(testing::Message() << "glyph '" << ch << "' from pixel " << x0);
        const sr::font::Glyph* g = glyph_of(ch);
        const auto width = static_cast<uint32_t>(g != nullptr ? g->width : sr::font::glyphs[0].width);
        // Every column and row: a texture rectangle covers its pixels whole, its first
        // column and row as much as the rest.
        for (uint32_t y = 0; y < sr::font::image_height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const Rgb5 seen = pixel(x0 + x, top + y);
                if (g == nullptr) {
                    ASSERT_EQ(seen, back) << "a missing character draws nothing, at " << x << ", " << y;
                    continue;
                }
                const uint8_t texel =
                    sr::font::texel(g->image, y * sr::font::image_width + static_cast<uint32_t>(g->column) + x);
                // The sprites' anti-aliased mode writes no pixel whose coverage, times the
                // texel's alpha (0 or 1 of 15 here), comes to no eighth.
                if ((texel & 0xF) <= 1) {
                    ASSERT_EQ(seen, back) << "a texel without alpha draws nothing, at " << x << ", " << y;
                    continue;
                }
                const uint32_t want = intensity_of(texel);
                for (const uint32_t channel : {seen.r, seen.g, seen.b}) {
                    ASSERT_NEAR(channel, want, 1u) << "texel " << x << ", " << y << " of image " << g->image;
                }
            }
        }
        x0 += width;
    }
    // Nothing above, below or after the line.
    for (uint32_t x = left; x < x0; ++x) {
        EXPECT_EQ(pixel(x, top - 1), back) << x;
        EXPECT_EQ(pixel(x, top + sr::font::image_height + 1), back) << x;
    }
    for (uint32_t y = top; y < top + sr::font::image_height; ++y) {
        EXPECT_EQ(pixel(x0 + 1, y), back) << y;
        EXPECT_EQ(pixel(left - 1, y), back) << y;
    }
}

} // namespace
} // namespace font_text_device_test
} // namespace engine_test
