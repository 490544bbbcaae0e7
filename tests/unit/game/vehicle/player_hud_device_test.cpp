// A player's HUD mid-race shown on lavapipe with the validation layer: the race and timer
// panels of plyr (loaded from the synthetic image, its formats and templates) print the
// position, the lap, the race time and the timer through the program's STRG and FONT
// with the synthetic image's font, FONT's flush draws them through the program's sprite
// module, and the renderer draws the frame into a 96 x 64 picture written back into
// emulated RAM. The font has glyphs for '0', 'A', 'Z' and '?' only: each text's glyphs
// are looked for where the font's widths place it from the panel's position, a
// character it lacks leaving glyph 0's width of background, and nothing is drawn beside
// the texts. The labels' pictures go to a spy of the render-state module.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../race/menu_picture.h"
#include "player_hud_world.h"
#include "synthetic_rom/font_file.h"

namespace vehicle_test {
namespace player_hud_device_test {
namespace {

namespace sr = synthetic_rom;
namespace mp = menu_picture;
using sprite_pictures::of_5551;

constexpr uint32_t image_width = 96;
constexpr uint32_t image_height = 64;

/// Where the fixture puts the panels (HUD index 0): the tables' (x, y).
constexpr int16_t position_at[2] = {2, 44};
constexpr int16_t lap_at[2] = {2, 30};
constexpr int16_t time_at[2] = {20, 12};
constexpr int16_t speed_at[2] = {40, 30};

class PlayerHudOnDevice : public PlayerHudWorld {
protected:
    PlayerHudOnDevice() : PlayerHudWorld(image_height) {}

    static void SetUpTestSuite() { mp::Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { mp::Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(mp::Suite::gpu->ready());
        PlayerHudWorld::SetUp();
        picture_.emplace(ram, cursor_word_, list_start_, list_bytes,
                         (alloc(mp::Picture::frame_bytes(image_width, image_height) + 64) + 63) & ~63u, image_width,
                         image_height);
        load(1);
        place(plyr_state::hud_position, position_at);
        place(plyr_state::hud_lap, lap_at);
        place(plyr_state::hud_time, time_at);
        place(plyr_state::hud_speed, speed_at);
    }

    void TearDown() override {
        PlayerHudWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    void place(uint32_t table, const int16_t at[2]) {
        ram.write_u16(cell(table), static_cast<uint16_t>(at[0]));
        ram.write_u16(cell(table + 2), static_cast<uint16_t>(at[1]));
    }

    /// A player mid-race: the record the panels read, by hand.
    uint32_t player_mid_race() {
        const uint32_t r = alloc(plyr_record::bytes);
        ram.fill(r, plyr_record::bytes, 0);
        ram.write_u32(r + plyr_record::motion, car_);
        ram.write_u32(r + plyr_record::tracker, tracker_);
        ram.write_u32(r + plyr_record::lap, 10);
        game::kit::guest_put_f64(rdram(), r + plyr_record::race_time, 100.5); // 01:40.50
        put_floats(r + plyr_record::timer_value, {40.0f});                    // yellow, T00:40.00
        put_floats(car_ + motion::signed_speed, {0.0f});
        ram.write_u16(car_ + motion::gear, 1);
        ram.write_u32(plyr_words::ai_drivers, acquire(four_cc("aimd")));
        position_ = 10;
        return r;
    }

    /// Checks one text's glyphs from (left, y as the font takes it) in `tint`; gives the pixel
    /// after its last glyph. The panels draw no shadows: where the font lacks a character the
    /// background stays.
    uint32_t expect_text(const std::string& text, uint32_t left, uint32_t text_y, mp::Tint tint) {
        return picture_->expect_text(text, static_cast<int32_t>(left), static_cast<int32_t>(text_y), tint,
                                     mp::Picture::Missing::background);
    }

    std::optional<mp::Picture> picture_;
};

TEST_F(PlayerHudOnDevice, PositionLapRaceTimeAndTimerStandWhereThePanelsPutThem) {
    const uint32_t r = player_mid_race();
    routine(plyr::plyr_drawRacePanel_offset, {r, 0});
    routine(plyr::plyr_drawTimerPanel_offset, {r, 0});
    flush_texts();
    ASSERT_TRUE(picture_->list_written()) << "the flush wrote the texts";
    picture_->draw(mp::Suite::gpu->device, mp::Suite::library.get());

    const std::array<uint32_t, 3> white = {255, 255, 255}, grey = {175, 175, 175}, yellow = {255, 255, 0};
    const uint32_t w0 = static_cast<uint32_t>(sr::font::glyphs[0].width);
    // Position "P10" and lap "L10" in white, each followed by its count in grey.
    const uint32_t after_position = expect_text("P10", position_at[0] + 4, position_at[1] + 2, white);
    EXPECT_EQ(after_position, position_at[0] + 4 + 3 * w0);
    expect_text("/6", position_at[0] + 4 + 3 * w0 + 4, position_at[1] + 2, grey);
    expect_text("L10", lap_at[0] + 4, lap_at[1] - 3, white);
    expect_text("/3", lap_at[0] + 4 + 3 * w0 + 4, lap_at[1] + 2, grey);
    // The race time in grey, the timer above 30 s in yellow.
    expect_text("01:40.50", time_at[0] + 4, time_at[1] + 2, grey);
    expect_text("T00:40.00", time_at[0] - 3, time_at[1] - 10, yellow);
    // The speed at rest, in white.
    expect_text("0k", speed_at[0] + 35, speed_at[1] - 1, white);

    // Nothing left of the texts' column.
    for (uint32_t y = 0; y < image_height; ++y) {
        EXPECT_EQ(picture_->pixel(0, y), of_5551(mp::background)) << y;
    }
}

} // namespace
} // namespace player_hud_device_test
} // namespace vehicle_test
