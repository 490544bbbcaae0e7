// The debug panels: the car read-out's lines formatted by the game's sprintf and STRG, its
// box placed in the view and sized for the widest line whatever it shows, the lines shown
// with and without the debug flag, the leader notice with its sound once; the wheel
// panel's speed strip, sides, wheels and surface names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/main_segment/formatted_output.h"
#include "player_step_world.h"

namespace vehicle_test {
namespace player_debug_panels_test {
namespace {

namespace wheel = game::vehicle::car_motion::wheel;
namespace surface = game::car::car::surface;

/// The game's sprintf for the three doubles of the read-out's first line (its own
/// tables of powers of ten are not in this world): the host's over the same words.
void sprintf_stand_in(uint8_t* rdram, trelic_context* ctx) {
    // The words follow the o32 layout: word 0 is the destination, word 1 the format, and the
    // doubles start at word 2, each on an even word with its high half first.
    const game::kit::Arguments args(rdram, ctx);
    const auto double_at = [&](size_t word) {
        return std::bit_cast<double>((uint64_t{args.word(word)} << 32) | args.word(word + 1));
    };
    std::string format;
    for (uint32_t at = args.word(1); game::kit::guest_u8(rdram, at) != 0; ++at) {
        format += static_cast<char>(game::kit::guest_u8(rdram, at));
    }
    char text[256];
    const int n = std::snprintf(text, sizeof text, format.c_str(), double_at(2), double_at(4), double_at(6));
    // The loop includes k == n so that the terminating zero is copied with the text.
    for (int k = 0; k <= n; ++k) {
        game::kit::guest_put_u8(rdram, args.word(0) + static_cast<uint32_t>(k), static_cast<uint8_t>(text[k]));
    }
    game::kit::return_signed(ctx, n);
}

// Puts the player of index 0 in a known car state and view, so that a test writes just what it is
// about. With 640 travelled against a finish distance of 700, the leader notice stays off unless a
// test raises the distance.
class DebugPanels : public PlayerStepWorld {
protected:
    DebugPanels() {
        main_segment_stand_ins_.push_back({game::main_segment::c_library::sprintf_address, sprintf_stand_in, true});
    }
    void SetUp() override {
        PlayerStepWorld::SetUp();
        ram.write_u32(cell(plyr_state::players_by_channel), record_);
        put_floats(car_ + motion::position, {12.5f, -3.375f, 7.0f});
        // Driving backwards tells the two speeds of the V line apart: 8 x 3.25 = 26.00 is printed
        // without the sign, then -8.00 with it.
        put_floats(car_ + motion::forward_velocity, {-8.0f});
        put_floats(car_ + motion::angular_velocity + 8, {0.5f});
        put_floats(car_ + motion::engine_rpm, {4200.0f});
        // The gear is printed one lower than it is stored, so 3 reads as G2.
        ram.write_u16(car_ + motion::gear, 3);
        put_floats(car_ + motion::track_progress + 8, {1.5f});
        put_floats(car_ + motion::track_distance, {640.0f});
        put_floats(plyr_globals::finish_distance, {700.0f});
        // The view from (20, 10) to (299, 229).
        ram.write_u16(camera_ + 4, 20);
        // The edges are inclusive: the view is 299 - 20 + 1 = 280 wide and 229 - 10 + 1 = 220
        // high, which gives the eighths of 35 and 27.5 used below.
        ram.write_u16(camera_ + 6, 299);
        ram.write_u16(camera_ + 8, 10);
        ram.write_u16(camera_ + 0x0A, 229);
        spy_behaviours()[{four_cc("FONT"), plyr::font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 8);
        };
    }
    void readout() { routine(plyr::plyr_drawCarReadout_offset, {0}); }
    void wheels() { routine(plyr::plyr_drawWheelPanel_offset, {0}); }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const Drawn& d : drawn_) {
            out.push_back(d.text);
        }
        return out;
    }
};

TEST_F(DebugPanels, TheReadOutShowsPositionAndProgressAndWithTheDebugFlagEveryLine) {
    readout();
    // Bottom up: line 0 lowest. The box at 1/8 of the view: x 20 + 35, y 10 + 27.5.
    const int32_t x = 55, y = 37, h = 8;
    const int32_t bottom = y + 2 * (h + 3) + 3 - h - 3;
    ASSERT_EQ(drawn_.size(), 2u);
    EXPECT_EQ(drawn_[0], (Drawn{x + 3, bottom, "X12.5 Y-3.4 Z7.0"}));
    EXPECT_EQ(drawn_[1], (Drawn{x + 3, bottom - (h + 3), "P640.00"}));
    // Every line measured: the widest is line 0's 16 characters.
    const SpyCall box = calls_to(four_cc("STAT"), plyr::stat_slot::draw_rect).at(0);
    // The order here is left, right, top, bottom, unlike the wheel panel's fill_rect with left,
    // top, right, bottom. 16 characters at 7 each plus 6 give 118, so the right edge is 173.
    EXPECT_EQ(box.registers(), (std::array<uint32_t, 4>{55, 55 + 16 * 7 + 6, 37, 37 + 2 * 11 + 3}));
    // All six lines are measured though two are drawn, so the box keeps its width when the debug
    // flag changes.
    EXPECT_EQ(calls_to(four_cc("FONT"), plyr::font_slot::get_text_width).size(), 6u);
    EXPECT_EQ(calls_to(four_cc("GEOM"), plyr::geom_slot::set_color).at(0).single_word(3), 0.4f);

    drawn_.clear();
    spy_calls().clear();
    ram.write_u32(plyr_globals::debug_flag, 1);
    readout();
    const std::vector<std::string> all = {"X12.5 Y-3.4 Z7.0", "V26.00/-8.00", "R4200.00", "G2 D1.50", "W28.75", "P640.00"};
    EXPECT_EQ(texts(), all) << "the gear's byte, the speed times 3.25, the turn times 57.5";
    EXPECT_EQ(drawn_[5].y, y + 6 * 11 + 3 - h - 3 - 5 * 11);
}

TEST_F(DebugPanels, TheLeaderNoticeShowsWhileAheadOfTheLeaderValueAndItsSoundPlaysOnce) {
    // Equal to the fixture's finish distance: the comparison must be strict, and this frame must
    // not use up the one sound.
    put_floats(car_ + motion::track_distance, {700.0f});
    readout();
    EXPECT_EQ(texts().size(), 2u) << "level with it: no notice";
    for (int frame = 0; frame < 3; ++frame) {
        drawn_.clear();
        // Clearing the calls makes the sound count below a count per frame. The notice is drawn in
        // all three frames but heard in the first alone, so that it has played must be remembered
        // between calls.
        spy_calls().clear();
        put_floats(car_ + motion::track_distance, {700.5f});
        readout();
        ASSERT_EQ(drawn_.size(), 3u);
        EXPECT_EQ(drawn_[2], (Drawn{140, 120, "LEAD"}));
        EXPECT_EQ(sounds(plyr::sndm_slot::play_handle).size(), frame == 0 ? 1u : 0u);
    }
}

TEST_F(DebugPanels, ALineWhoseFormatCouldOverrunItsBufferIsLeftEmpty) {
    // Line 2's format widened to print past the 256 bytes.
    const std::string wide = "%300f";
    ram.write_string(cell(plyr_state::readout_format_offsets[2]), wide);
    ram.write_u32(plyr_globals::debug_flag, 1);
    readout();
    // The line is still drawn, as empty text, so the lines after it keep their index.
    EXPECT_EQ(texts().at(2), "");
    EXPECT_EQ(texts().at(3), "G2 D1.50");
}

TEST_F(DebugPanels, TheWheelPanelLightsSidesAndWheelsByWhatTouchesThem) {
    put_floats(car_ + motion::body_velocity, {30.0f, 40.0f, 0.0f});
    ram.write_u16(car_ + motion::wheels + wheel::off_ground, 1);           // wheel 0
    // The wheel records are 0x130 bytes apart. Wheel 1 is both off the ground and touched, which
    // shows that the red of a touch wins over the off-ground colour.
    ram.write_u16(car_ + motion::wheels + 0x130 + wheel::off_ground, 1);   // wheel 1, touched too
    ram.write_u16(car_ + motion::body_contact_count, 3);
    // The kinds of the wheels are 9, 4, 11 and 6: kind 4 marks wheel 1, kind 12 nothing.
    for (const auto& [i, kind] : {std::pair<uint32_t, int16_t>{0, 4}, {1, 12}, {2, 10}}) {
        ram.write_u16(car_ + plyr::motion_entries::body_contact_kind(i), static_cast<uint16_t>(kind));
    }
    const uint32_t road = alloc(0x1C);
    ram.write_u32(road + surface::name, 0);
    const uint32_t names = alloc(16);
    ram.write_string(names, "GRIT");
    ram.write_u32(road + surface::name, names);
    spy_behaviours()[{four_cc("cara"), plyr::cara_slot::get_surface}] = [road](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, road);
    };
    wheels();

    struct Fill {
        std::array<float, 4> colour;
        std::array<int32_t, 4> box;
        bool operator==(const Fill&) const = default;
    };
    std::vector<Fill> fills;
    std::array<float, 4> colour{};
    // A colour stays in force for the fills that follow it, so the loop carries the last one along
    // and pairs it with each fill_rect. The two kinds of call become one list that can be compared
    // in drawing order.
    for (const SpyCall& c : calls_to(four_cc("GEOM"))) {
        if (c.slot == plyr::geom_slot::set_color) {
            colour = {c.f12, c.f14, c.single_word(2), c.single_word(3)};
        } else if (c.slot == plyr::geom_slot::fill_rect) {
            fills.push_back({colour,
                             {static_cast<int32_t>(c.word(0)), static_cast<int32_t>(c.word(1)),
                              static_cast<int32_t>(c.word(2)), static_cast<int32_t>(c.word(3))}});
        }
    }
    const float g = 0.25f;
    // Speed 50 x 1.75 = 87.5: the strip to 87.5 x 240 / 140 + 40 - 2.
    const std::vector<Fill> expected = {
        {{g, g, 1.2f, 1.0f}, {40, 203, 280, 210}},
        {{0.5625f, 0.9375f, 0.0f, 0.5f}, {42, 205, 188, 208}},
        {{g, g, g, 1.0f}, {129, 29, 145, 59}},
        {{1.0f, 0.0f, 0.0f, 1.0f}, {137, 44, 144, 58}},   // kind 4
        {{0.0f, 1.0f, 0.0f, 1.0f}, {137, 30, 144, 44}},   // kind 10
        {{0.0f, 0.0f, 0.0f, 1.0f}, {130, 30, 134, 36}},   // wheel 3 on the ground
        {{0.0f, 0.0f, 0.0f, 1.0f}, {140, 30, 144, 36}},   // wheel 2
        {{1.0f, 0.0f, 0.0f, 1.0f}, {131, 52, 134, 58}},   // wheel 1: touched, though off the ground
        {{0.8125f, 0.8125f, 0.0f, 1.0f}, {140, 52, 144, 58}}, // wheel 0 off the ground
    };
    EXPECT_EQ(fills, expected);
    EXPECT_EQ(calls_to(four_cc("motn"), plyr::motn_slot::debug_gauges).at(0).word(0), car_) << "its own overlay first";
    ASSERT_EQ(drawn_.size(), 4u);
    EXPECT_EQ(drawn_[0], (Drawn{10, 60, "GRIT"}));
    EXPECT_EQ(drawn_[3], (Drawn{202, 181, "GRIT"}));
    EXPECT_EQ(calls_to(four_cc("cara"), plyr::cara_slot::draw_environment_texture).at(0).word(0), car_object_);
}

TEST_F(DebugPanels, TheSpeedStripStopsAtItsTopSpeedAndTurnsBlueWithEveryWheelInTheAir) {
    // 100 x 1.75 = 175 is beyond the strip's top of 140, so the strip is held at its full length:
    // 40 + 240 - 2 = 278.
    put_floats(car_ + motion::body_velocity, {0.0f, 100.0f, 0.0f});
    for (uint32_t w = 0; w < 4; ++w) {
        ram.write_u16(car_ + motion::wheels + 0x130 * w + wheel::off_ground, 1);
    }
    wheels();
    const auto fills = calls_to(four_cc("GEOM"), plyr::geom_slot::fill_rect);
    EXPECT_EQ(fills.at(1).registers(), (std::array<uint32_t, 4>{42, 205, 278, 208}));
    // Call 0 sets the backing's colour and call 1 the strip's. Its blue is 1 with all four wheels
    // up, where the test above, with two up, expects 0.
    EXPECT_EQ(calls_to(four_cc("GEOM"), plyr::geom_slot::set_color).at(1).single_word(2), 1.0f);
    EXPECT_TRUE(drawn_.empty()) << "no surface answered, no names";
    spy_calls().clear();
    put_floats(car_ + motion::body_velocity, {0.0f, 0.0f, 0.0f});
    wheels();
    // At rest the fill is still issued, its right edge at 0 + 40 - 2 = 38.
    EXPECT_EQ(calls_to(four_cc("GEOM"), plyr::geom_slot::fill_rect).at(1).registers(),
              (std::array<uint32_t, 4>{42, 205, 38, 208}));
}

TEST_F(DebugPanels, AnIndexWithoutAPlayerDrawsNothing) {
    // Both routines have to return before their first call to a spied module.
    routine(plyr::plyr_drawCarReadout_offset, {2});
    routine(plyr::plyr_drawWheelPanel_offset, {7});
    EXPECT_TRUE(spy_calls().empty());
}

} // namespace
} // namespace player_debug_panels_test
} // namespace vehicle_test
