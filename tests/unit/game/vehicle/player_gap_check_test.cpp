// The two-player gap check: the gauge from the leading car's progress (bounded by the
// race-leader value), its easing far off the course line, the crossings of 30, 50 and 60
// by table, the alternating warnings of a pair, and the knock-out.
#include <gtest/gtest.h>

#include "player_step_world.h"

namespace vehicle_test {
namespace player_gap_check_test {
namespace {

// One gauge unit is eight course units, so 240 behind reads 30 and 520 reads 65. As a power of two
// the factor keeps these products exact, and plain equality works on them.
constexpr float gap_scale = 0.125f;

class GapCheck : public PlayerStepWorld {
protected:
    void SetUp() override {
        PlayerStepWorld::SetUp();
        with_ai_drivers();
        with_track_data();
        // The leader's progress lies two steps away: the node's word at 4 points to a second
        // block, whose float at 4 is the progress.
        leader_ = alloc(8);
        leader_progress_ = alloc(8);
        ram.write_u32(leader_ + 4, leader_progress_);
        // Far beyond the leader's 1000, so the bound stays out of play unless a test lowers it.
        put_floats(plyr_globals::finish_distance, {10000.0f});
        answer_leader();
        // Stands in for the course line: it writes the chosen point through the third argument and
        // keeps the progress it was asked for, which arrives in a float register and not among the
        // argument words.
        spy_behaviours()[{four_cc("tdta"), plyr::track_slot::cursor_to_world}] = [this](uint8_t* rdram,
                                                                                        trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            put_all(args.word(2), course_point_);
            course_progress_ = ctx->f12.fl;
        };
        // With the car at the origin, course_point_ is directly the car's offset from the line.
        // Its default of zero means no easing.
        put_floats(car_ + motion::position, {0.0f, 0.0f, 0.0f});
    }
    // Kept apart from SetUp so that a test which takes the leader away can put it back.
    void answer_leader() {
        spy_behaviours()[{four_cc("aimd"), plyr::aimd_slot::leader_node}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, leader_);
        };
    }
    /// One check with the gauge at `old_gap` and the player `behind` course units behind the leader.
    void check(float old_gap, float behind) {
        put_floats(record_ + plyr_record::timer_value, {old_gap});
        put_floats(leader_progress_ + 4, {1000.0f});
        put_floats(car_ + motion::track_distance, {1000.0f - behind});
        routine(plyr::plyr_gapCheck_offset, {record_});
    }
    float gap() { return float_at(record_ + plyr_record::timer_value); }

    uint32_t leader_ = 0, leader_progress_ = 0;
    std::vector<float> course_point_ = {0.0f, 0.0f, 0.0f};
    float course_progress_ = 0.0f;
};

TEST_F(GapCheck, EachThresholdSoundsOnlyInTheFrameTheGaugeCrossesItFromBelow) {
    // Which handle: the module's cell, found after each load.
    constexpr uint32_t w30 = plyr_state::gap_30_sound, w50 = plyr_state::gap_50_sound;
    constexpr uint32_t out = plyr_state::knock_out_sound;
    struct Case {
        const char* what;
        float old_gap;
        float behind;
        std::vector<Sound> played;
        bool knocked_out;
    };
    // Only the highest threshold crossed sounds: from 10 to 51 the warning for 30 is left out, and
    // from 0 to 65 only the knock-out plays. Exactly 30 is not yet over it. The knock-out itself
    // doesn't depend on a crossing, since 61 to 65 is silent but still sets it. Ahead of the
    // leader the gauge goes negative: -80 gives -10.
    const Case cases[] = {
        {"below 30", 0.0f, 240.0f, {}, false},
        {"exactly 30", 0.0f, 240.0f, {}, false},
        {"crossing 30", 29.0f, 248.0f, {{w30, 138, 0.6875f * volume_b}}, false},
        {"staying over 30", 30.5f, 248.0f, {}, false},
        {"crossing 50", 49.0f, 408.0f, {{w50, 141, 0.1875f * volume_b}}, false},
        {"over 50 from below 30", 10.0f, 408.0f, {{w50, 141, 0.1875f * volume_b}}, false},
        {"staying over 50", 51.0f, 440.0f, {}, false},
        {"from below 30 past 60", 0.0f, 520.0f, {{out, 142, 0.4375f * volume_b}}, true},
        {"staying over 60", 61.0f, 520.0f, {}, true},
        {"ahead of the leader", 40.0f, -80.0f, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh load starts each pair of warnings at its first sound again; otherwise the
        // expected number would depend on the cases before.
        reload(1);
        record_ = create(0);
        spy_calls().clear();
        check(c.old_gap, c.behind);
        EXPECT_EQ(gap(), c.behind * gap_scale);
        std::vector<Sound> played = c.played;
        // The table holds offsets into the module's data, which become addresses only after this
        // case's load, so they are resolved here on a copy.
        for (Sound& s : played) {
            s.handle = cell(s.handle);
        }
        EXPECT_EQ(sounds(plyr::sndm_slot::play_handle), played);
        EXPECT_EQ(ram.read_u8(record_ + plyr_record::knocked_out), c.knocked_out ? 1u : 0u);
        EXPECT_EQ(float_at(record_ + plyr_record::out_delay), c.knocked_out ? 2.0f : 0.0f);
    }
}

// No reload between checks, so the turn of each pair carries over. At 32 the old values 0, 31, 0,
// 0 give 138, silence, 139, 138: a frame without a crossing does not use up a turn. At 54 the
// other pair runs 141, 140, silence, 141.
TEST_F(GapCheck, TheWarningsOfAPairAlternateFromOneCrossingToTheNext) {
    std::vector<uint32_t> heard;
    for (const float old_gap : {0.0f, 31.0f, 0.0f, 0.0f}) {
        spy_calls().clear();
        check(old_gap, 256.0f); // 32
        for (const Sound& s : sounds(plyr::sndm_slot::play_handle)) {
            heard.push_back(s.number);
        }
    }
    for (const float old_gap : {0.0f, 0.0f, 55.0f, 0.0f}) {
        spy_calls().clear();
        check(old_gap, 432.0f); // 54
        for (const Sound& s : sounds(plyr::sndm_slot::play_handle)) {
            heard.push_back(s.number);
        }
    }
    EXPECT_EQ(heard, (std::vector<uint32_t>{138, 139, 138, 141, 140, 141}));
}

// The leader counts as no further than the bound: at 960 the gap is 60 units and the gauge 7.5,
// where the unbounded 100 would give 12.5. No leader or a bound of 0 or less resets the gauge to
// 0, while missing AI drivers leave the old 40 untouched.
TEST_F(GapCheck, TheLeaderValueBoundsTheLeadersProgressAndNoLeaderMeansNoGauge) {
    put_floats(plyr_globals::finish_distance, {900.0f});
    check(0.0f, 100.0f); // the leader at 1000, the player at 900
    EXPECT_EQ(gap(), 0.0f);
    put_floats(plyr_globals::finish_distance, {960.0f});
    check(0.0f, 100.0f);
    EXPECT_EQ(gap(), 60.0f * gap_scale);
    put_floats(plyr_globals::finish_distance, {-5.0f});
    check(40.0f, 100.0f);
    EXPECT_EQ(gap(), 0.0f) << "a leader value of 0 or less";
    put_floats(plyr_globals::finish_distance, {10000.0f});
    spy_behaviours()[{four_cc("aimd"), plyr::aimd_slot::leader_node}] = [](uint8_t*, trelic_context*) {};
    check(40.0f, 100.0f);
    EXPECT_EQ(gap(), 0.0f) << "an empty running order";
    answer_leader();
    ram.write_u32(plyr_words::ai_drivers, 0);
    check(40.0f, 100.0f);
    EXPECT_EQ(gap(), 40.0f) << "without the AI drivers nothing is checked";
}

TEST_F(GapCheck, OffTheCoursesSectionsWhereTheTrackDataGivesNoPointNothingIsEased) {
    // This answer writes no point at all. The car is placed far out on each axis, so a gauge still
    // at 40 shows that no distance was taken from the unwritten point.
    spy_behaviours()[{four_cc("tdta"), plyr::track_slot::cursor_to_world}] = [](uint8_t*, trelic_context*) {};
    put_floats(car_ + motion::position, {500.0f, -200.0f, 80.0f});
    check(0.0f, 320.0f);
    EXPECT_EQ(gap(), 320.0f * gap_scale);
}

TEST_F(GapCheck, ACarFarFromTheCourseLineHasItsGaugeEasedTowardThirty) {
    struct Case {
        std::vector<float> point; // the course line's point, the car at the origin
        float behind;
        float gap;
    };
    const float g = 320.0f * gap_scale; // 40
    // Easing grows by 1 for each 50 units beyond 30 on an axis, up to 10. At 80 off it is (80 -
    // 30) / 50 = 1, so 40 drops by 10 / 40 to 39.75; the 10 and 5 on the other axes add nothing.
    // At 1000 off, 19.4 is cut to 10 and the gauge becomes 37.5.
    const Case cases[] = {
        {{0.0f, 0.0f, 30.0f}, 320.0f, g},                                           // exactly 30 off
        {{-80.0f, 10.0f, 5.0f}, 320.0f, g - (g - 30.0f) * 1.0f / 40.0f},             // 80 off on x
        {{0.0f, 31.0f, 0.0f}, 320.0f, g - (g - 30.0f) * (1.0f / 50.0f) / 40.0f},     // 31 off on y
        {{0.0f, 0.0f, 1000.0f}, 320.0f, g - (g - 30.0f) * 10.0f / 40.0f},            // clamped at 10
        {{500.0f, 0.0f, 0.0f}, 200.0f, 200.0f * gap_scale},                          // 25: not over 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point[0] << ", " << c.point[1] << ", " << c.point[2]);
        spy_calls().clear();
        course_point_ = c.point;
        check(0.0f, c.behind);
        EXPECT_FLOAT_EQ(gap(), c.gap);
        const auto asked = calls_to(four_cc("tdta"), plyr::track_slot::cursor_to_world);
        // The track data is asked only when the gauge is over 30, so the last case at 25 makes no
        // call although the car is 500 off the line.
        ASSERT_EQ(asked.size(), c.behind * gap_scale > 30.0f ? 1u : 0u);
        if (!asked.empty()) {
            EXPECT_EQ(course_progress_, 1000.0f - c.behind) << "the progress in f12";
            EXPECT_NE(asked[0].word(1), car_ + motion::track_progress) << "a copy of the position";
            EXPECT_EQ(asked[0].word(3), 0u);
        }
    }
}

} // namespace
} // namespace player_gap_check_test
} // namespace vehicle_test
