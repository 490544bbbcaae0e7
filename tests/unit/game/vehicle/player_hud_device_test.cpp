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
#include <string>
#include <vector>

#include "../engine/textures/sprite_pictures.h"
#include "../support/guest_frame_device.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "player_hud_world.h"
#include "synthetic_rom/font_file.h"

namespace vehicle_test {
namespace player_hud_device_test {
namespace {

namespace sr = synthetic_rom;
namespace c = test::first_picture::command;
using sprite_pictures::of_5551;
using sprite_pictures::Rgb5;

constexpr uint32_t image_width = 96;
constexpr uint32_t image_height = 64;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);

/// Where the fixture puts the panels (HUD index 0): the tables' (x, y).
constexpr int16_t position_at[2] = {2, 44};
constexpr int16_t lap_at[2] = {2, 30};
constexpr int16_t time_at[2] = {20, 12};
constexpr int16_t speed_at[2] = {40, 30};

class PlayerHudOnDevice : public PlayerHudWorld {
protected:
    PlayerHudOnDevice() : PlayerHudWorld(image_height) {}

    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        PlayerHudWorld::SetUp();
        load(1);
        place(plyr_state::hud_position, position_at);
        place(plyr_state::hud_lap, lap_at);
        place(plyr_state::hud_time, time_at);
        place(plyr_state::hud_speed, speed_at);
        frame_ = alloc(0x200);
        records_ = alloc(0x100);
        colour_ = (alloc(image_width * image_height * 2 + 64) + 63) & ~63u;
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
        put_floats(r + plyr_record::timer_value, {40.0f});                   // yellow, T00:40.00
        put_floats(car_ + motion::signed_speed, {0.0f});
        ram.write_u16(car_ + motion::gear, 1);
        ram.write_u32(plyr_words::ai_drivers, acquire(four_cc("aimd")));
        position_ = 10;
        return r;
    }

    Rgb5 pixel(uint32_t x, uint32_t y) { return of_5551(ram.read_u16(colour_ + 2 * (y * image_width + x))); }

    /// The frame around the list the flush wrote, as the font's own device test frames it.
    uint32_t write_frame() {
        const float projection[16] = {2.0f / image_width, 0, 0, 0, 0, 2.0f / image_height, 0, 0, 0, 0,
                                      -1.0f / 64.0f, 0, 0, 0, 0, 1};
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

    /// Checks one text's glyphs from (left, y as the font takes it) in `tint` (0..255 per
    /// channel); gives the pixel after its last glyph.
    uint32_t expect_text(const std::string& text, uint32_t left, uint32_t text_y, std::array<uint32_t, 3> tint) {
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
        return x0;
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

TEST_F(PlayerHudOnDevice, PositionLapRaceTimeAndTimerStandWhereThePanelsPutThem) {
    const uint32_t r = player_mid_race();
    routine(plyr::plyr_drawRacePanel_offset, {r, 0});
    routine(plyr::plyr_drawTimerPanel_offset, {r, 0});
    flush_texts();
    ASSERT_GT(ram.read_u32(cursor_word_), list_start_) << "the flush wrote the texts";
    const uint32_t frame = write_frame();
    {
        test::GuestFrameDevice gpu(device(), library(), rdram());
        gpu.draw(frame);
    }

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
        EXPECT_EQ(pixel(0, y), of_5551(background)) << y;
    }
}

} // namespace
} // namespace player_hud_device_test
} // namespace vehicle_test
