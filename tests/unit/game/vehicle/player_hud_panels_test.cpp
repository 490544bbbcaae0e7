// The race and timer panels of a player mid-race, their texts formatted by the real STRG
// from the module's odd formats and templates: the labels' textures, colours and
// rectangles, the texts and where they stand, the time fields' leading zeros and the
// separators of the third text set, the position before and after the finish and
// without the AI module, both speed conversions, the game-mode-2 picture's pulse, the
// timer's colours and blinking by the time left, and a format too wide for the buffer.
#include <gtest/gtest.h>

#include "player_world.h"

namespace vehicle_test {
namespace player_hud_panels_test {
namespace {

// Every test starts from one player record whose inputs are set by hand, and the panel helpers
// empty the recorded texts and calls before they run a routine. An assertion therefore sees a
// single panel run, and indices such as drawn_[5] count from that run's first text.
class PlayerHudPanels : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        load(1);
        record_ = create(0);
        ram.write_u32(plyr_words::ai_drivers, acquire(four_cc("aimd")));
        ram.write_u32(record_ + plyr_record::tracker, tracker_);
        // This is the position printed as "P2" while the record holds no finishing position.
        position_ = 2;
        ram.write_u32(record_ + plyr_record::lap, 2);
        race_time(59.99);
        // The speed is negative on purpose: the tests expect the figure for 26.5, so the panel has
        // to show the magnitude.
        put_floats(car_ + motion::signed_speed, {-26.5f});
        ram.write_u16(car_ + motion::gear, 3);
        spy_calls().clear();
    }
    void race_time(double seconds) { game::kit::guest_put_f64(rdram(), record_ + plyr_record::race_time, seconds); }
    void race_panel() {
        drawn_.clear();
        spy_calls().clear();
        routine(plyr::plyr_drawRacePanel_offset, {record_, 0});
    }
    // Both words are written before each run because the routine can store a new blink clock;
    // callers read it back from the record afterwards.
    void timer_panel(float time, float blink) {
        put_floats(record_ + plyr_record::timer_value, {time});
        put_floats(record_ + plyr_record::blink_clock, {blink});
        drawn_.clear();
        spy_calls().clear();
        routine(plyr::plyr_drawTimerPanel_offset, {record_, 0});
    }
    // A text that was not drawn gives "(none)", so a missing one fails the comparison instead of
    // reading past the end.
    std::string drawn_text(size_t k) { return k < drawn_.size() ? drawn_[k].text : "(none)"; }
    std::vector<std::array<uint32_t, 4>> colours() {
        std::vector<std::array<uint32_t, 4>> all;
        // The colours come back in call order, so a test checks the sequence of changes and not
        // just which colours were used.
        for (const SpyCall& c : calls_to(four_cc("FONT"), plyr::font_slot::set_colour)) {
            all.push_back(c.registers());
        }
        return all;
    }
    /// The speed the panel shows for unit byte `unit`.
    static int32_t speed_shown(float speed, bool first_unit) {
        // For 26.5 the first unit gives 26.5 / 60 * 3.75 * 48 * 1.25 = 99.375, shown as 99; the
        // second gives 26.5 / 60 * 2.25 * 40 * 1.25 = 49.6875, shown as 49. The cast drops the
        // fraction. The mix of float and double steps matters, since other rounding could move a
        // value across a whole number.
        const double factor = first_unit ? 3.75 : 2.25;
        const float scale = first_unit ? 48.0f : 40.0f;
        return static_cast<int32_t>(static_cast<float>(factor * static_cast<double>(speed / 60.0f)) * scale * 1.25f);
    }

    uint32_t record_ = 0;
};

TEST_F(PlayerHudPanels, TheRacePanelShowsPositionLapSpeedCarsLapsTimeAndGearWhereItsTablesSay) {
    race_panel();
    const int32_t speed = speed_shown(26.5f, true);
    // The order is part of the check, as other tests pick texts by index: 0 is the position, 2 the
    // speed, 5 the race time. The counts follow the width of the text before them: "/6" stands at
    // 250, 14 past the 236 of "P2", and "/3" at 254, 14 past the 240 of "L2".
    const std::vector<Drawn> expected = {
        {236, 21, "P2"},  {240, 170, "L2"},  {60, 187, std::to_string(speed) + "k"},
        {250, 21, "/6"},  {254, 175, "/3"}, {212, 201, "00:59.99"}, {61, 206, "G2"}};
    EXPECT_EQ(drawn_, expected);
    EXPECT_EQ(colours(), (std::vector<std::array<uint32_t, 4>>{{255, 255, 255, 255}, {175, 175, 175, 255}, {255, 255, 255, 255}}));
    const auto scale = calls_to(four_cc("FONT"), plyr::font_slot::set_scale).at(0);
    EXPECT_EQ(scale.f12_double, 1.0);
    EXPECT_EQ(scale.f14_double, 1.0);
    std::vector<uint32_t> fonts;
    for (const SpyCall& c : calls_to(four_cc("FONT"), plyr::font_slot::set)) {
        fonts.push_back(c.word(0));
    }
    // Each font is selected once, 7 before 8, so the texts are grouped by font.
    EXPECT_EQ(fonts, (std::vector<uint32_t>{7, 8}));
}

TEST_F(PlayerHudPanels, TheLabelsAreDrawnWithTheirTexturesGreensAndRectangles) {
    ram.write_u32(plyr_globals::text_set, 1);
    race_panel();
    struct Label {
        uint32_t texture;
        float green;
        std::array<uint32_t, 4> rectangle;
    };
    // The rectangles are given as left, right, top, bottom, not as two corner points.
    const Label labels[] = {{212, 0.3125f, {236, 291, 173, 189}},
                            {222, 0.5625f, {232, 289, 19, 35}},
                            {45, 0.6875f, {208, 292, 199, 219}}};
    const auto textures = calls_to(four_cc("STAT"), plyr::stat_slot::set_texture_index);
    const auto rectangles = calls_to(four_cc("STAT"), plyr::stat_slot::draw_rect);
    const auto tints = calls_to(four_cc("GMGR"), plyr::gmgr_slot::set_prim_fill_color_f);
    // Game mode 2 would add a fourth picture. The sizes are asserted, not just expected, because
    // the loop below indexes all three lists.
    ASSERT_EQ(textures.size(), 3u) << "no game-mode-2 picture";
    ASSERT_EQ(rectangles.size(), 3u);
    ASSERT_EQ(tints.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(textures[k].word(0), labels[k].texture);
        // The first two float arguments travel in f12 and f14 and the later ones in integer
        // registers, so the third and fourth components are read as words and turned back into
        // floats.
        EXPECT_EQ(tints[k].f12, 0.0f);
        EXPECT_EQ(tints[k].f14, labels[k].green);
        EXPECT_EQ(tints[k].single_word(2), 1.0f);
        EXPECT_EQ(tints[k].single_word(3), 1.0f);
        EXPECT_EQ(rectangles[k].registers(), labels[k].rectangle);
        EXPECT_EQ((std::array<float, 4>{rectangles[k].single_word(4), rectangles[k].single_word(5),
                                        rectangles[k].single_word(6), rectangles[k].single_word(7)}),
                  (std::array<float, 4>{0.0f, 1.0f, 0.0f, 1.0f}));
    }
}

TEST_F(PlayerHudPanels, TheRaceTimeGetsLeadingZerosFieldByFieldAndTheThirdTextSetsSeparators) {
    struct Case {
        double time;
        int32_t text_set;
        const char* shown;
    };
    // Hundredths are cut, not rounded: 754.05 shows 12:34.04 and 3.07 shows 00:03.06, the computed
    // value falling just short of the next hundredth. 605.5 splits into 10 minutes and 5.5
    // seconds, so only the seconds gain a zero.
    const Case cases[] = {{59.99, 0, "00:59.99"},   {754.05, 0, "12:34.04"},  {605.5, 0, "10:05.50"},
                          {3.07, 0, "00:03.06"},    {59.99, 2, "00'59\"99"}, {0.0, 1, "00:00.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        ram.write_u32(plyr_globals::text_set, static_cast<uint32_t>(c.text_set));
        race_time(c.time);
        race_panel();
        EXPECT_EQ(drawn_text(5), c.shown);
    }
}

TEST_F(PlayerHudPanels, ThePositionIsTheFinishingOneAfterTheFinishAndZeroWithoutTheAiModule) {
    // A finishing position that is set wins over the current one, and the AI module is not even
    // asked, as the empty call list shows.
    ram.write_u32(record_ + plyr_record::finish_position, 4);
    race_panel();
    EXPECT_EQ(drawn_text(0), "P4");
    EXPECT_TRUE(calls_to(four_cc("aimd")).empty());
    // The finishing position is still 4 here, so "P0" shows that a missing AI module takes
    // precedence over it.
    ram.write_u32(plyr_words::ai_drivers, 0);
    race_panel();
    EXPECT_EQ(drawn_text(0), "P0");
}

TEST_F(PlayerHudPanels, TheSpeedUnitByteChoosesTheConversionAndTheExportedScaleApplies) {
    ram.write_u8(plyr_globals::speed_unit, 1);
    race_panel();
    EXPECT_EQ(drawn_text(2), std::to_string(speed_shown(26.5f, false)) + "k");
    // The scale is a float in the module's own data that multiplies the speed at draw time; zero
    // therefore blanks any speed to "0k" without reloading the module.
    put_floats(cell(plyr_state::speed_scale), {0.0f});
    race_panel();
    EXPECT_EQ(drawn_text(2), "0k");
}

TEST_F(PlayerHudPanels, GameModeTwoWithOnePlayerAddsThePulsingPictureAndTheCounter) {
    ram.write_u32(plyr_globals::game_mode, 2);
    ram.write_u32(record_ + plyr_record::score, 17);
    struct Case {
        float clock;
        float alpha;
    };
    // The picture is drawn after the three labels, which is why its tint, texture and rectangle
    // are all fourth in their lists. Its alpha comes from the record's pulse clock: full at 0,
    // half at 1.75, and full again for a clock below zero.
    for (const Case c : {Case{0.0f, 1.0f}, Case{1.75f, 0.5f}, Case{-3.0f, 1.0f}}) {
        SCOPED_TRACE(c.clock);
        put_floats(record_ + plyr_record::pulse_clock, {c.clock});
        race_panel();
        const auto tints = calls_to(four_cc("GMGR"), plyr::gmgr_slot::set_prim_fill_color_f);
        ASSERT_EQ(tints.size(), 4u);
        EXPECT_EQ(tints[3].f12, 0.8125f);
        EXPECT_EQ(tints[3].f14, 0.1875f);
        EXPECT_EQ(tints[3].single_word(2), 0.0f);
        EXPECT_EQ(tints[3].single_word(3), c.alpha);
        EXPECT_EQ(calls_to(four_cc("STAT"), plyr::stat_slot::set_texture_index).at(3).word(0), 46u);
        EXPECT_EQ(calls_to(four_cc("STAT"), plyr::stat_slot::draw_rect).at(3).registers(),
                  (std::array<uint32_t, 4>{26, 93, 20, 34}));
        ASSERT_EQ(drawn_.size(), 8u);
        EXPECT_EQ(drawn_[7], (Drawn{70, 20, "S17"}));
    }
    // The game mode stays at 2, so the drop from eight texts to seven comes from the player count
    // alone.
    ram.write_u32(plyr_globals::players, 2);
    race_panel();
    EXPECT_EQ(drawn_.size(), 7u) << "not with two players";
}

TEST_F(PlayerHudPanels, TheTimerBlinksOrangeAboveFiftyIsYellowAboveThirtyAndWhiteBelowWhileItsClockSays) {
    struct Case {
        float time, blink;
        std::vector<std::array<uint32_t, 4>> colours;
        const char* shown; // nullptr: nothing drawn
        float blink_after;
    };
    const std::array<uint32_t, 4> white = {255, 255, 255, 255};
    // The limits are exclusive: 50.0 is already yellow and 30.0 already white. At 30 s and below
    // the clock decides: 21 shows the text, 20 hides it, and 23.5 hides it and restarts the clock
    // at 0. A hidden text still leaves one white colour call, the reset that ends each drawn case
    // too. At zero or less no colour is set at all.
    const Case cases[] = {
        {75.5f, 0.25f, {{150, 70, 0, 102}, white}, "T01:15.50", 0.25f},
        {50.0f, 0.0f, {{255, 255, 0, 255}, white}, "T00:50.00", 0.0f},
        {30.0f, 21.0f, {white, white}, "T00:30.00", 21.0f},
        {30.0f, 20.0f, {white}, nullptr, 20.0f},
        {12.0f, 23.5f, {white}, nullptr, 0.0f},
        {0.0f, 21.0f, {}, nullptr, 21.0f},
        {-4.0f, 21.0f, {}, nullptr, 21.0f},
        {605.25f, 1.0f, {{150, 70, 0, 0}, white}, "T10:05.25", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " s, blink " << c.blink);
        timer_panel(c.time, c.blink);
        EXPECT_EQ(colours(), c.colours);
        // The font is selected even when no time is left, so this holds for the cases that draw
        // nothing as well.
        EXPECT_EQ(calls_to(four_cc("FONT"), plyr::font_slot::set).at(0).word(0), 8u);
        if (c.shown == nullptr) {
            EXPECT_TRUE(drawn_.empty());
        } else {
            EXPECT_EQ(drawn_, (std::vector<Drawn>{{205, 189, c.shown}}));
        }
        EXPECT_EQ(float_at(record_ + plyr_record::blink_clock), c.blink_after);
    }
}

TEST_F(PlayerHudPanels, TheTimerTakesTheThirdTextSetsSeparators) {
    ram.write_u32(plyr_globals::text_set, 2);
    timer_panel(42.5f, 0.0f);
    EXPECT_EQ(drawn_text(0), "T00'42\"50");
}

TEST_F(PlayerHudPanels, AFormatWhoseTextCouldOverrunTheBufferDrawsNothing) {
    // The width alone forces at least 64 characters plus the terminating zero, whatever the
    // position is.
    ram.write_string(cell(plyr_state::position_format), "%64d");
    // "%64d" takes five bytes with its zero. Writing the lap format afterwards keeps it whole even
    // if the two lie next to each other.
    ram.write_string(cell(plyr_state::lap_format), "L%d");
    race_panel();
    // The refused text is still handed to the font as an empty string at its usual place, so the
    // number and order of the texts do not change.
    EXPECT_EQ(drawn_[0], (Drawn{236, 21, ""}));
    EXPECT_EQ(drawn_[1].text, "L2") << "the other texts are drawn";
    EXPECT_EQ(drawn_[3], (Drawn{236, 21, "/6"})) << "an empty text is no width";
}

} // namespace
} // namespace player_hud_panels_test
} // namespace vehicle_test
