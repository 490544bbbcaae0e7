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

#include <optional>

#include "menu_picture.h"
#include "results_world.h"

namespace race_test {
namespace results_pages_device_test {
namespace {

namespace mp = menu_picture;
namespace sr = menu_picture::sr;
namespace menu = game::front_end::menu;
namespace rs = game::race::results::results_state;
using mp::Tint;
using sprite_pictures::of_5551;
using sprite_pictures::Rgb5;

using mp::gold;
using mp::grey;
/// The page centres its title on x = 160 and starts its lines 16 further left.
constexpr int32_t page_centre = 160;
constexpr int32_t line_indent = 16;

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

    static void SetUpTestSuite() { mp::Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { mp::Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override { return mp::font_assets(); }

    void SetUp() override {
        ASSERT_TRUE(mp::Suite::gpu->ready());
        ResultsWorld::SetUp();
        picture_.emplace(ram, (alloc(mp::Picture::block_bytes() + 64) + 63) & ~63u);
        picture_->answer_graphics_manager();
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
    }

    void TearDown() override {
        ResultsWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    Rgb5 pixel(uint32_t x, uint32_t y) const { return picture_->pixel(x, y); }
    uint32_t top_row(int32_t text_y) const { return picture_->top_row(text_y); }

    static pravik::RenderDevice* device() { return mp::Suite::gpu->device; }
    static Vexo::ShaderLibrary* library() { return mp::Suite::library.get(); }

    std::optional<mp::Picture> picture_;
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
    game::kit::GuestCall(rdram(), &ctx_)
        .double_precision(1.0)
        .double_precision(1.0)
        .call_export(ram.read_u32(resu_words::font), game::engine::font::slot::set_scale);
    ram.write_u32(resu_globals::frame_time, bits(0.125f));
    resu_call(resu::slot::draw);
    ASSERT_TRUE(picture_->list_written()) << "the flush wrote the texts";
    picture_->draw(device(), library());

    // The lines start 16 left of the centred title, the first 2.5 lines above y = 120,
    // each next one a line and a half lower.
    const auto line_height = static_cast<int32_t>(sr::glyphs[0].height);
    const auto title_width = static_cast<int32_t>(mp::width_of(image_text(resu_state::records_title)));
    const int32_t left = page_centre - title_width / 2 - line_indent;
    const int32_t first_y = static_cast<int32_t>(line_height * 2.5 + 120.0);
    const int32_t second_y = static_cast<int32_t>(first_y - 1.5 * line_height);
    picture_->expect_text("1.AZ0", left, first_y, gold);
    picture_->expect_text("2.ZA", left, second_y, grey);
    picture_->expect_shadow_right_of("1.AZ0", left, first_y);

    // Nothing left of the lines, and nothing in the gap between the two lines' shadows.
    const Rgb5 back = of_5551(mp::background);
    for (uint32_t y = 0; y < mp::menu_height; ++y) {
        for (uint32_t x = 0; x + 4 < static_cast<uint32_t>(left); ++x) {
            ASSERT_EQ(pixel(x, y), back) << x << ", " << y;
        }
    }
    // The renderer's edge mixing spreads the further shadow one more row.
    for (uint32_t y = top_row(first_y) + sr::image_height + 3; y < top_row(second_y); ++y) {
        for (uint32_t x = 0; x < mp::menu_width; ++x) {
            ASSERT_EQ(pixel(x, y), back) << x << ", " << y;
        }
    }
}

} // namespace
} // namespace results_pages_device_test
} // namespace race_test
