// The best-times page shown on lavapipe with the validation layer: the results (loaded from
// the synthetic image, its formats and titles) draw the page's texts through the program's
// menu module, whose text passes (two shadows, then the text) go through the program's FONT
// with the synthetic image's font; FONT's flush draws them through the program's sprite
// module, and the renderer draws the frame into a 320 x 240 picture written back into
// emulated RAM. The panel and the bands go to spies (render state, frame vertices), so only
// the texts stand on the background. The font has glyphs for '0', 'A', 'Z' and '?' only:
// a line's glyphs are looked for where the font's widths place it, in the line's colour,
// its shadow just right of it and below, and the background everywhere else checked.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "../engine/textures/sprite_pictures.h"
#include "../support/guest_frame_device.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/engine/render_core/graphics_manager.h"
#include "library_on_device.h"
#include "results_world.h"
#include "synthetic_rom/font_file.h"

namespace race_test {
namespace results_pages_device_test {
namespace {

namespace sr = synthetic_rom::font;
namespace c = test::first_picture::command;
namespace menu = game::front_end::menu;
namespace rs = game::race::results::results_state;
using sprite_pictures::of_5551;
using sprite_pictures::Rgb5;
using Tint = std::array<uint32_t, 3>;

constexpr uint32_t image_width = 320;
constexpr uint32_t image_height = 240;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);
constexpr uint32_t list_bytes = 0x8000;
constexpr Tint gold = {251, 204, 30}, grey = {210, 210, 210};
/// The page centres its title on x = 160 and starts its lines 16 further left.
constexpr int32_t page_centre = 160;
constexpr int32_t line_indent = 16;

const sr::Glyph* glyph_of(char ch) {
    for (const sr::Glyph& g : sr::glyphs) {
        if (g.character == ch) {
            return &g;
        }
    }
    return nullptr;
}
/// A character's advance: its glyph's width, glyph 0's for one the font lacks.
uint32_t advance(char ch) {
    const sr::Glyph* g = glyph_of(ch);
    return static_cast<uint32_t>(g != nullptr ? g->width : sr::glyphs[0].width);
}
uint32_t width_of(const std::string& text) {
    uint32_t w = 0;
    for (const char ch : text) {
        w += advance(ch);
    }
    return w;
}

std::set<uint32_t> device_spies() {
    std::set<uint32_t> tags = ResultsWorld::spied();
    tags.erase(four_cc("FONT"));
    tags.erase(four_cc("menu"));
    tags.insert(four_cc("GMGR"));
    tags.insert(four_cc("DGEO"));
    return tags;
}

class ResultsPagesOnDevice : public ResultsWorld {
protected:
    ResultsPagesOnDevice() : ResultsWorld(device_spies()) {}

    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::ModuleSlot> fonts;
        for (uint32_t id = 0; id <= 3; ++id) {
            fonts.push_back(sr::write_font_file());
        }
        return {{four_cc("QZFT"), fonts}};
    }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        ResultsWorld::SetUp();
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
        const std::pair<uint32_t, uint32_t> menu_neighbours[] = {{four_cc("FONT"), menu::neighbours::font},
                                                                 {four_cc("STAT"), menu::neighbours::render_state},
                                                                 {four_cc("GMGR"), menu::neighbours::graphics_manager},
                                                                 {four_cc("FMTX"), menu::neighbours::float_matrices},
                                                                 {four_cc("DGEO"), menu::neighbours::frame_vertices}};
        for (const auto& [tag, word] : menu_neighbours) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        ram.write_u32(resu_globals::race_kind, 1);
        load();
        frame_ = alloc(0x200);
        records_ = alloc(0x100);
        colour_ = (alloc(image_width * image_height * 2 + 64) + 63) & ~63u;
    }

    void TearDown() override {
        ResultsWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    Rgb5 pixel(uint32_t x, uint32_t y) { return of_5551(ram.read_u16(colour_ + 2 * (y * image_width + x))); }
    /// The picture's top row of a line the font places at `text_y` (counted up from the bottom).
    static uint32_t top_row(int32_t text_y) {
        return image_height - (static_cast<uint32_t>(text_y) + static_cast<uint32_t>(sr::glyphs[0].height));
    }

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

    /// Checks one line's glyphs from (left, y as the font takes it) in `tint` (0..255 per
    /// channel): the text pass lies over its shadows, so inside each glyph only the text's
    /// colour shows; a missing character draws nothing of the text, only what lies beneath.
    void expect_text(const std::string& text, int32_t left, int32_t text_y, Tint tint) {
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
    void expect_shadow_right_of(const std::string& text, int32_t left, int32_t text_y) {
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

TEST_F(ResultsPagesOnDevice, TheBestTimesStandWhereThePagePutsThemTheNewRecordInGold) {
    ram.write_u32(resu_globals::new_record_ranks, 0);
    ram.write_u32(cell(resu_state::records_blink), bits(0.1f));
    // Times without a zero: their texts, right of the names, draw no glyph over them.
    write_text(record_name(0), "AZ0");
    ram.write_u32(record_time(0), bits(71.25f));
    write_text(record_name(1), "ZA");
    ram.write_u32(record_time(1), bits(72.75f));
    resu_call(resu::slot::set_state, {rs::best_times});
    // The title is measured before the page's first text: at the scale the menu's texts leave.
    game::kit::GuestCall(rdram(), &ctx_).single(1.0f).single(1.0f).call_export(ram.read_u32(resu_words::font),
                                                                              game::engine::font::slot::set_scale);
    ram.write_u32(resu_globals::frame_time, bits(0.125f));
    resu_call(resu::slot::draw);
    ASSERT_GT(ram.read_u32(cursor_word_), list_start_) << "the flush wrote the texts";
    const uint32_t frame = write_frame();
    {
        test::GuestFrameDevice gpu(device(), library(), rdram());
        gpu.draw(frame);
    }

    // The lines start 16 left of the centred title, the first 2.5 lines above y = 120,
    // each next one a line and a half lower.
    const auto line_height = static_cast<int32_t>(sr::glyphs[0].height);
    const auto title_width = static_cast<int32_t>(width_of(image_text(resu_state::records_title)));
    const int32_t left = page_centre - title_width / 2 - line_indent;
    const int32_t first_y = static_cast<int32_t>(line_height * 2.5 + 120.0);
    const int32_t second_y = static_cast<int32_t>(first_y - 1.5 * line_height);
    expect_text("1.AZ0", left, first_y, gold);
    expect_text("2.ZA", left, second_y, grey);
    expect_shadow_right_of("1.AZ0", left, first_y);

    // Nothing left of the lines, and nothing in the gap between the two lines' shadows.
    const Rgb5 back = of_5551(background);
    for (uint32_t y = 0; y < image_height; ++y) {
        for (uint32_t x = 0; x + 4 < static_cast<uint32_t>(left); ++x) {
            ASSERT_EQ(pixel(x, y), back) << x << ", " << y;
        }
    }
    // The renderer's edge mixing spreads the further shadow one more row.
    for (uint32_t y = top_row(first_y) + sr::image_height + 3; y < top_row(second_y); ++y) {
        for (uint32_t x = 0; x < image_width; ++x) {
            ASSERT_EQ(pixel(x, y), back) << x << ", " << y;
        }
    }
}

} // namespace
} // namespace results_pages_device_test
} // namespace race_test
