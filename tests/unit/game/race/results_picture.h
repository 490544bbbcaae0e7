#pragma once
// A results page's picture as the renderer drew it into emulated RAM, and the checks of
// its texts: the synthetic image's font has glyphs for '0', 'A', 'Z' and '?' only, so a
// line's glyphs are looked for where the font's widths place it, in the line's colour,
// and its shadow just right of it and below. The frame around the texts' display list is
// the font's own device test's: a background fill, a projection of the whole picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "../engine/textures/sprite_pictures.h"
#include "emulated_ram.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "module_spies.h"
#include "module_world.h"
#include "synthetic_rom/font_file.h"

namespace race_test::results_picture {

namespace sr = synthetic_rom::font;
using sprite_pictures::of_5551;
using sprite_pictures::Rgb5;
using Tint = std::array<uint32_t, 3>;

constexpr Tint gold = {251, 204, 30}, grey = {210, 210, 210};
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);

inline const sr::Glyph* glyph_of(char ch) {
    for (const sr::Glyph& g : sr::glyphs) {
        if (g.character == ch) {
            return &g;
        }
    }
    return nullptr;
}
/// A character's advance: its glyph's width, glyph 0's for one the font lacks.
inline uint32_t advance(char ch) {
    const sr::Glyph* g = glyph_of(ch);
    return static_cast<uint32_t>(g != nullptr ? g->width : sr::glyphs[0].width);
}
inline uint32_t width_of(const std::string& text) {
    uint32_t w = 0;
    for (const char ch : text) {
        w += advance(ch);
    }
    return w;
}

/// The synthetic image's font as fonts 0 to 3 of the asset directory.
inline module_test::AssetFiles font_assets() {
    std::vector<module_test::ModuleSlot> fonts;
    for (uint32_t id = 0; id <= 3; ++id) {
        fonts.push_back(sr::write_font_file());
    }
    return {game::kit::four_cc("QZFT"), fonts};
}

/// The graphics manager's spy: the display list's cursor in the word at `cursor_word`, a
/// screen `height` rows high.
inline void serve_display_list(uint32_t cursor_word, uint32_t height) {
    namespace gmgr = game::engine::graphics_manager::slot;
    auto& behave = test::spies::spy_behaviours();
    behave[{game::kit::four_cc("GMGR"), gmgr::get_list_cursor}] = [cursor_word](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, cursor_word);
    };
    behave[{game::kit::four_cc("GMGR"), gmgr::get_screen_height}] = [height](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, height);
    };
}

class Picture {
public:
    /// A `width` x `height` picture, its colour image and frame records allocated by `alloc`.
    template <typename Alloc>
    Picture(test::EmulatedRam& ram, uint32_t width, uint32_t height, Alloc alloc)
        : ram_(ram), width_(width), height_(height) {
        frame_ = alloc(0x200);
        records_ = alloc(0x100);
        colour_ = (alloc(width * height * 2 + 64) + 63) & ~63u;
    }

    /// The frame around the list from `list_start` to `list_end` (where the flush stopped);
    /// its address, for the renderer.
    uint32_t write_frame(uint32_t list_start, uint32_t list_end) {
        namespace c = test::first_picture::command;
        std::array<double, 16> p{};
        p[0] = 2.0f / static_cast<float>(width_);
        p[5] = 2.0f / static_cast<float>(height_);
        p[10] = -1.0f / 64.0f;
        p[15] = 1.0;
        test::frame_prologue::write_matrices(ram_, records_, p, test::frame_prologue::identity());
        ram_.write_u32(list_end, c::op(c::G_RDPFULLSYNC));
        ram_.write_u32(list_end + 4, 0);
        ram_.write_u32(list_end + 8, c::op(c::G_ENDDL));
        ram_.write_u32(list_end + 12, 0);
        const uint32_t at = test::frame_prologue::write(ram_, frame_,
                                                        {.colour_image = colour_,
                                                         .width = width_,
                                                         .height = height_,
                                                         .clear = test::frame_prologue::Clear::background,
                                                         .background_5551 = background,
                                                         .records = records_});
        test::frame_prologue::write_list_call(ram_, at, list_start);
        return frame_;
    }

    Rgb5 pixel(uint32_t x, uint32_t y) const { return of_5551(ram_.read_u16(colour_ + 2 * (y * width_ + x))); }
    /// The picture's top row of a line the font places at `text_y` (counted up from the bottom).
    uint32_t top_row(int32_t text_y) const {
        return height_ - (static_cast<uint32_t>(text_y) + static_cast<uint32_t>(sr::glyphs[0].height));
    }

    /// Checks one line's glyphs from (left, y as the font takes it) in `tint` (0..255 per
    /// channel): the text pass lies over its shadows, so inside each glyph only the text's
    /// colour shows; a missing character draws nothing of the text, only what lies beneath.
    void expect_text(const std::string& text, int32_t left, int32_t text_y, Tint tint) const {
        const uint32_t top = top_row(text_y);
        auto x0 = static_cast<uint32_t>(left);
        for (const char ch : text) {
            SCOPED_TRACE(testing::Message() << "'" << ch << "' of \"" << text << "\" from pixel " << x0);
            const sr::Glyph* g = glyph_of(ch);
            const uint32_t width = advance(ch);
            // Inside each glyph's first column and row the renderer mixes with what lies before.
            for (uint32_t y = 1; y < sr::image_height && g != nullptr; ++y) {
                for (uint32_t x = 1; x < width; ++x) {
                    const Rgb5 seen = pixel(x0 + x, top + y);
                    const uint8_t texel = sr::texel(g->image, y * sr::image_width + static_cast<uint32_t>(g->column) + x);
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

    /// True when no pixel of the rows [top, bottom) and columns [left, right) differs from the background.
    bool blank(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) const {
        const Rgb5 back = of_5551(background);
        for (uint32_t y = top; y < bottom; ++y) {
            for (uint32_t x = left; x < right; ++x) {
                if (!(pixel(x, y) == back)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    test::EmulatedRam& ram_;
    uint32_t width_, height_;
    uint32_t frame_ = 0, records_ = 0, colour_ = 0;
};

} // namespace race_test::results_picture
