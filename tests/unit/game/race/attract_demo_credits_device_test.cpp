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
#include <optional>
#include <string>

#include "attract_demo_world.h"
#include "menu_picture.h"

namespace race_test {
namespace attract_demo_credits_device_test {
namespace {

namespace mp = menu_picture;
using sprite_pictures::of_5551;

constexpr uint32_t image_width = 128;
constexpr uint32_t image_height = 208;

std::set<uint32_t> device_spies() {
    std::set<uint32_t> tags = AttractDemoWorld::spied();
    tags.erase(four_cc("FONT"));
    tags.insert(four_cc("GMGR"));
    return tags;
}

class CreditsOnDevice : public AttractDemoWorld {
protected:
    CreditsOnDevice() : AttractDemoWorld(device_spies()) {}

    static void SetUpTestSuite() { mp::Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { mp::Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override { return mp::font_assets(); }

    void SetUp() override {
        ASSERT_TRUE(mp::Suite::gpu->ready());
        AttractDemoWorld::SetUp();
        picture_.emplace(ram, (alloc(mp::Picture::block_bytes(image_width, image_height) + 64) + 63) & ~63u,
                         image_width, image_height);
        picture_->answer_graphics_manager();
        ram.write_u32(demo_words::font, acquire(four_cc("FONT")));
    }

    void TearDown() override {
        AttractDemoWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// Checks one line's glyphs from (left, y as the font takes it) in `tint`; the credits
    /// have no shadows, so where the font lacks a character the background stays.
    void expect_text(const std::string& text, int32_t left, int32_t text_y, mp::Tint tint) {
        picture_->expect_text(text, left, text_y, tint, mp::Picture::Missing::background);
    }

    std::optional<mp::Picture> picture_;
};

TEST_F(CreditsOnDevice, TheLinesOverThePanelStandWhereTheLayoutPutsThemInTheirColours) {
    load(demo::credits_state);
    // Six seconds in the first line starts from y = 110; the font's lines are 11 high.
    ram.write_u32(cell(demo_state::elapsed), bits(6.0f));
    ram.write_u32(demo_globals::frame_time, bits(0.0f));
    demo_call(demo::slot::draw);
    ASSERT_TRUE(picture_->list_written()) << "the flush wrote the lines";
    picture_->draw(mp::Suite::gpu->device, mp::Suite::library.get());
    const std::array<uint32_t, 3> yellow = {245, 216, 25}, white = {255, 255, 255};
    // The heading 10 lower, then its line; a plain line 3 lower after it; then line by line.
    expect_text("L0W2", 45, 110 - 10 - 15, yellow);
    expect_text("ALICE", 60, 85 - 3 - 15, white);
    expect_text("BOB KAY", 60, 67 - 15, white);
    expect_text("L0W3", 60, 52 - 15, white);
    // Nothing left of the lines.
    for (uint32_t y = 0; y < image_height; ++y) {
        for (uint32_t x = 0; x < 40; ++x) {
            ASSERT_EQ(picture_->pixel(x, y), of_5551(mp::background)) << x << ", " << y;
        }
    }
}

} // namespace
} // namespace attract_demo_credits_device_test
} // namespace race_test
