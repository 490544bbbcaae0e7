// The wrong-way warning: the timer while the car points against the course (started only
// near the road, kept while paused, cleared off the course or facing the right way), and
// the blinking picture after two and a half seconds, centred on the player's row.
#include <gtest/gtest.h>

#include "player_step_world.h"

namespace vehicle_test {
namespace player_wrong_way_test {
namespace {

// The twelve bytes here hold the car's direction vector that face() writes. SetUp puts (0, 1, 0)
// in the course record at 0x18, so y = -1 points the car against the course and y = 1 along it.
constexpr uint32_t forward_axis = motion::transform + 0x10;
constexpr uint32_t off_course = motion::track_progress + 0x08;

class WrongWay : public PlayerStepWorld {
protected:
    void SetUp() override {
        PlayerStepWorld::SetUp();
        with_track_data();
        course_ = alloc(56);
        put_floats(course_ + 0x18, {0.0f, 1.0f, 0.0f});
        // The reply is decided at the time of the call, so a test that clears course_record_ makes
        // the lookup answer 0 from the next warn() on.
        spy_behaviours()[{four_cc("tdta"), plyr::track_slot::segment}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, course_record_ ? course_ : 0);
        };
        // Writes the road point through the third argument. Just its height varies, so
        // road_height_ alone decides whether the car counts as near the road.
        spy_behaviours()[{four_cc("tdta"), plyr::track_slot::cursor_to_world}] = [this](uint8_t* rdram,
                                                                                        trelic_context* ctx) {
            put_floats(game::kit::Arguments(rdram, ctx).word(2), {0.0f, 0.0f, road_height_});
        };
        picture_sizes_[201] = {64, 16};
        picture_sizes_[203] = {50, 10};
        // The word is handed whole to the segment lookup, as the first test checks, so its two
        // halves differ and neither is zero.
        ram.write_u32(car_ + motion::track_progress, 0x00020005);
        face(-1.0f);
    }
    void face(float y) { put_floats(car_ + forward_axis, {0.0f, y, 0.0f}); }
    float time() { return float_at(record_ + plyr_record::wrong_way_time); }
    void warn() { routine(plyr::plyr_wrongWayWarning_offset, {record_, 0}); }
    /// The picture's alpha when it was drawn this time, or -1.
    float drawn_alpha() {
        // The last colour call in the log is taken. A test that asks frame by frame must clear the
        // log first, or a frame that draws nothing would report the alpha of an earlier one.
        const auto colours = calls_to(four_cc("GMGR"), plyr::gmgr_slot::set_prim_fill_color_f);
        return colours.empty() ? -1.0f : colours.back().single_word(3);
    }

    uint32_t course_ = 0;
    bool course_record_ = true;
    float road_height_ = 0.0f;
};

TEST_F(WrongWay, TheTimerRunsWhilePointingBackAndTheWarningBlinksAfterTwoAndAHalfSeconds) {
    // A frame lasts 0.125 s, which binary floats hold exactly, so twenty of them add up to 2.5
    // with no rounding and the limit itself can be tested. At 2.5 nothing is drawn: the timer has
    // to be past it.
    for (int frame = 0; frame < 20; ++frame) {
        warn();
    }
    EXPECT_EQ(time(), 2.5f);
    EXPECT_TRUE(calls_to(four_cc("STAT"), plyr::stat_slot::draw_rect).empty()) << "at 2.5 exactly nothing";
    EXPECT_EQ(calls_to(four_cc("tdta"), plyr::track_slot::segment).at(0).word(0), 0x00020005u);

    std::vector<float> alphas;
    // These frames bring the timer to 2.625, 2.75 and so on up to 4.5. The alpha is 0.8125 times
    // the triangle: 0.125 at 2.625, 1 at 3.5, 0.5 at 4.0 and 0 at 4.5. The final 0 is a colour
    // call with alpha 0, not the -1 of a frame without one, so the picture is still drawn at the
    // bottom of the blink.
    for (int frame = 0; frame < 16; ++frame) {
        spy_calls().clear();
        warn();
        alphas.push_back(drawn_alpha());
    }
    // A triangle of two seconds: full at 3.5, clear again at 4.5.
    EXPECT_FLOAT_EQ(alphas[0], 0.8125f * 0.125f);
    EXPECT_FLOAT_EQ(alphas[7], 0.8125f * 1.0f);
    EXPECT_FLOAT_EQ(alphas[11], 0.8125f * 0.5f);
    EXPECT_FLOAT_EQ(alphas[15], 0.0f);
    // The log was cleared before the sixteenth frame, so the calls read from here on belong to
    // that frame alone.
    const SpyCall colour = calls_to(four_cc("GMGR"), plyr::gmgr_slot::set_prim_fill_color_f).at(0);
    EXPECT_EQ(colour.f12, 0.875f);
    EXPECT_EQ(colour.f14, 0.375f);
    EXPECT_EQ(colour.single_word(2), 0.375f);
    EXPECT_EQ(calls_to(four_cc("STAT"), plyr::stat_slot::set_texture_index).at(0).word(0), 201u);
    // The registers hold left, right, top and bottom with both ends included: 64 wide from 128
    // ends at 191, and 16 high from 22 ends at 37.
    const SpyCall rect = calls_to(four_cc("STAT"), plyr::stat_slot::draw_rect).at(0);
    EXPECT_EQ(rect.registers(), (std::array<uint32_t, 4>{128, 191, 22, 37})) << "centred, on the player's row";

    face(1.0f);
    warn();
    EXPECT_EQ(time(), 0.0f) << "facing the course again";
}

TEST_F(WrongWay, PausedTheTimerHoldsAndTheWarningStillShows) {
    // At 3.0 the timer is 0.5 s into the triangle, which gives half of 0.8125. The stored time
    // drives the picture, so it shows although the pause adds nothing.
    put_floats(record_ + plyr_record::wrong_way_time, {3.0f});
    ram.write_u16(plyr_globals::paused, 1);
    warn();
    EXPECT_EQ(time(), 3.0f);
    EXPECT_FLOAT_EQ(drawn_alpha(), 0.8125f * 0.5f);
}

// The order of the three steps matters. A road at 2.5 leaves the timer at 0, one at -2.0 starts
// it, and at 40 it keeps counting just because it is no longer 0.
TEST_F(WrongWay, OnlyACarNearTheRoadStartsTheTimerButARunningTimerKeepsCounting) {
    road_height_ = 2.5f;
    warn();
    EXPECT_EQ(time(), 0.0f);
    road_height_ = -2.0f;
    warn();
    EXPECT_EQ(time(), 0.125f) << "2.0 below counts as near";
    road_height_ = 40.0f;
    warn();
    EXPECT_EQ(time(), 0.25f);
}

TEST_F(WrongWay, OffTheCourseOrWithoutACourseRecordTheTimerClears) {
    struct Case {
        float off;
        bool record;
        float after;
    };
    // The limit is 3 to either side and is itself off the course: 2.99 keeps counting, 3.0 and
    // -3.0 clear. The last case sits on the course at 0.0, so the missing record alone clears the
    // timer.
    const Case cases[] = {{2.99f, true, 1.125f}, {3.0f, true, 0.0f}, {-3.0f, true, 0.0f}, {-2.0f, true, 1.125f},
                          {0.0f, false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.off << (c.record ? "" : ", no record"));
        // The timer is put back to 1.0 for each case, so 1.125 means one frame was added and 0
        // means it was cleared, whatever the case before left.
        put_floats(record_ + plyr_record::wrong_way_time, {1.0f});
        put_floats(car_ + off_course, {c.off});
        course_record_ = c.record;
        warn();
        EXPECT_EQ(time(), c.after);
    }
}

TEST_F(WrongWay, TheLanguageChoosesThePictureAndItsSizePlacesIt) {
    // Set 2 asks for picture 203, where the first test got 201 without choosing a set. The two
    // have different sizes in picture_sizes_, so the rectangle also shows which size was used.
    ram.write_u32(plyr_globals::text_set, 2);
    put_floats(record_ + plyr_record::wrong_way_time, {3.0f});
    warn();
    const SpyCall size = calls_to(four_cc("TEXT"), plyr::text_slot::get_info).at(0);
    EXPECT_EQ(size.word(0), 203u);
    EXPECT_EQ(size.word(1), 1u);
    const SpyCall rect = calls_to(four_cc("STAT"), plyr::stat_slot::draw_rect).at(0);
    // The midpoint is the one of the 64-wide picture, since 135 + 184 = 128 + 191 = 319. The top
    // stays at 22, and a height of 10 ends at 31.
    EXPECT_EQ(rect.registers(), (std::array<uint32_t, 4>{135, 184, 22, 31}));
}

} // namespace
} // namespace player_wrong_way_test
} // namespace vehicle_test
