#pragma once
// Texts drawn on lavapipe with the validation layer and checked by pixel: the display list
// FONT's flush writes (through the sprite module) at the graphics manager's list cursor,
// framed and drawn by the renderer into a picture in emulated RAM (the menu's 320 x 240
// unless a test asks for another size); a text's glyphs are looked for where the font's
// advances place it, texel by texel in the text's colour.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../engine/textures/sprite_pictures.h"
#include "../support/guest_frame_device.h"
#include "emulated_ram.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "library_on_device.h"
#include "menu_font.h"
#include "module_spies.h"

namespace menu_picture {

using namespace menu_font;
using sprite_pictures::of_5551;
using sprite_pictures::Rgb5;
using Tint = std::array<uint32_t, 3>;

constexpr uint32_t menu_width = 320;
constexpr uint32_t menu_height = 240;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);
constexpr uint32_t list_bytes = 0x8000;
/// The menus' text colours: the highlighted gold and the plain grey.
constexpr Tint gold = {251, 204, 30}, grey = {210, 210, 210};

/// The list, its frame and the picture in emulated RAM (or the frame and the picture
/// only, around a list the test's world keeps); the graphics manager's spy is to answer
/// its list cursor.
class Picture {
public:
    /// `block`: `block_bytes` of emulated RAM, 64-byte aligned, the picture's room after the list's.
    Picture(test::EmulatedRam& ram, uint32_t block, uint32_t width = menu_width, uint32_t height = menu_height)
        : Picture(ram, block, block + 0x40, list_bytes, block + 0x40 + list_bytes, width, height) {}
    /// Around the list of `list_room` bytes at `list_start` whose cursor `cursor_word` holds;
    /// `block`: `frame_bytes` of emulated RAM, 64-byte aligned.
    Picture(test::EmulatedRam& ram, uint32_t cursor_word, uint32_t list_start, uint32_t list_room, uint32_t block,
            uint32_t width, uint32_t height)
        : width(width), height(height), ram_(ram), cursor_word_(cursor_word), list_start_(list_start),
          list_end_(list_start + list_room), frame_(block), records_(frame_ + 0x200), colour_(records_ + 0x100) {
        restart_list();
    }
    static constexpr uint32_t frame_bytes(uint32_t width = menu_width, uint32_t height = menu_height) {
        return 0x300 + width * height * 2;
    }
    static constexpr uint32_t block_bytes(uint32_t width = menu_width, uint32_t height = menu_height) {
        return 0x40 + list_bytes + frame_bytes(width, height);
    }

    const uint32_t width, height;

    /// The picture's top row of a line the font places at `text_y` (counted up from the bottom).
    uint32_t top_row(int32_t text_y) const { return height - static_cast<uint32_t>(text_y + line_height()); }

    /// The next texts go at the list's start again.
    void restart_list() { ram_.write_u32(cursor_word_, list_start_); }
    bool list_written() const { return ram_.read_u32(cursor_word_) > list_start_; }
    /// The word holding the list cursor.
    uint32_t cursor_word() const { return cursor_word_; }

    /// The frame around the list written since the restart, drawn on the device.
    void draw(pravik::RenderDevice* device, Vexo::ShaderLibrary* library) {
        const uint32_t end = ram_.read_u32(cursor_word_);
        EXPECT_LE(end + 16, list_end_) << "the texts' list ran past its room";
        test::frame_prologue::end_list(ram_, end);
        namespace fp = test::frame_prologue;
        fp::write_frame_around(ram_, frame_, fp::background_frame(colour_, width, height, background, records_),
                               fp::pixel_projection(width, height), fp::identity(), list_start_);
        test::GuestFrameDevice gpu(device, library, ram_.rdram());
        gpu.draw(frame_);
    }

    Rgb5 pixel(uint32_t x, uint32_t y) const { return of_5551(ram_.read_u16(colour_ + 2 * (y * width + x))); }

    /// Checks one line's glyphs from (left, y as the font takes it) in `tint` (0..255 a
    /// channel) and gives the pixel after its last glyph. Where a character the font lacks
    /// stands, only shadows may darken the background (`Missing::blank`), nothing may change
    /// it (`Missing::background`: texts drawn without shadows), or another text may lie
    /// there (`Missing::drawn_over`): then it goes unchecked.
    enum class Missing { blank, background, drawn_over };
    uint32_t expect_text(const std::string& text, int32_t left, int32_t text_y, Tint tint,
                         Missing missing = Missing::blank) const {
        const uint32_t top = top_row(text_y);
        auto x0 = static_cast<uint32_t>(left);
        for (const char ch : text) {
            SCOPED_TRACE(testing::Message() << "'" << ch << "' of \"" << text << "\" from pixel " << x0);
            const sr::Glyph* g = glyph_of(ch);
            const uint32_t w = advance(ch);
            // Inside each glyph's first column and row the renderer mixes with what lies before.
            for (uint32_t y = 1; y < sr::image_height; ++y) {
                for (uint32_t x = 1; x < w; ++x) {
                    const Rgb5 seen = pixel(x0 + x, top + y);
                    if (g == nullptr) {
                        if (missing == Missing::background) {
                            EXPECT_EQ(seen, of_5551(background))
                                << "a missing character draws nothing, at " << x << ", " << y;
                        } else {
                            EXPECT_TRUE(missing == Missing::drawn_over || seen.r <= of_5551(background).r)
                                << "a missing character draws nothing, at " << x << ", " << y;
                        }
                        continue;
                    }
                    const uint8_t texel =
                        sr::texel(g->image, y * sr::image_width + static_cast<uint32_t>(g->column) + x);
                    // The sprites' anti-aliased mode writes no pixel whose coverage, times the
                    // texel's alpha (0 or 1 of 15 here), comes to no eighth: what lies under
                    // shows, the background or a shadow. The glyph's own shadows fall from the
                    // texels one and two up-left; where neither draws, the background shows.
                    if ((texel & 0xF) <= 1) {
                        const auto drawn_at = [&](uint32_t tx, uint32_t ty) {
                            return (sr::texel(g->image, ty * sr::image_width + static_cast<uint32_t>(g->column) + tx) &
                                    0xF) > 1;
                        };
                        const bool unshadowed =
                            missing == Missing::background ||
                            (x >= 2 && y >= 2 && !drawn_at(x - 1, y - 1) && !drawn_at(x - 2, y - 2));
                        if (missing != Missing::drawn_over && unshadowed) {
                            EXPECT_EQ(seen, of_5551(background))
                                << "a texel without alpha draws nothing, at " << x << ", " << y;
                        } else {
                            EXPECT_TRUE(missing == Missing::drawn_over || seen.r <= of_5551(background).r)
                                << "a texel without alpha draws nothing but a shadow, at " << x << ", " << y;
                        }
                        continue;
                    }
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
            x0 += w;
        }
        return x0;
    }

    /// The shadows, drawn one and two pixels right and below, show in the columns just right
    /// of the line's end: somewhere there the picture is darker than the background.
    void expect_shadow_right_of(const std::string& text, int32_t left, int32_t text_y) const {
        const uint32_t top = top_row(text_y);
        const uint32_t end = static_cast<uint32_t>(left) + width_of(text);
        const Rgb5 back = of_5551(background);
        bool darker = false;
        for (uint32_t y = top + 1; y < top + sr::image_height + 2; ++y) {
            for (uint32_t x = end; x < end + 2; ++x) {
                const Rgb5 seen = pixel(x, y);
                darker = darker || (seen.r < back.r && seen.g < back.g && seen.b < back.b);
            }
        }
        EXPECT_TRUE(darker) << "the shadow right of \"" << text << "\"";
    }

    /// Whether every pixel of the columns [left, right) of the rows [top, bottom) is the background.
    bool blank(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) const {
        for (uint32_t y = top; y < bottom; ++y) {
            for (uint32_t x = left; x < right; ++x) {
                if (!(pixel(x, y) == of_5551(background))) {
                    return false;
                }
            }
        }
        return true;
    }

    /// Whether every pixel of the rows [first, last) is the background.
    bool rows_are_background(uint32_t first, uint32_t last) const {
        for (uint32_t y = first; y < last; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                if (!(pixel(x, y) == of_5551(background))) {
                    return false;
                }
            }
        }
        return true;
    }

    /// The graphics manager's spy answers the list cursor and the picture's height.
    void answer_graphics_manager() const {
        namespace gmgr = game::engine::graphics_manager::slot;
        const uint32_t cursor = cursor_word_;
        const uint32_t rows = height;
        engine_test::spy_behaviours()[{game::kit::four_cc("GMGR"), gmgr::get_list_cursor}] =
            [cursor](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, cursor); };
        engine_test::spy_behaviours()[{game::kit::four_cc("GMGR"), gmgr::get_screen_height}] =
            [rows](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, rows); };
    }

private:
    test::EmulatedRam& ram_;
    uint32_t cursor_word_, list_start_, list_end_, frame_, records_, colour_;
};

/// The lavapipe device and shader library of a suite whose fixture is another world: its
/// SetUpTestSuite and TearDownTestSuite call this one's.
struct Suite : Vexo::test::LibraryOnDevice {
    using Vexo::test::LibraryOnDevice::gpu;
    using Vexo::test::LibraryOnDevice::library;
    using Vexo::test::LibraryOnDevice::SetUpTestSuite;
    using Vexo::test::LibraryOnDevice::TearDownTestSuite;
};

} // namespace menu_picture
