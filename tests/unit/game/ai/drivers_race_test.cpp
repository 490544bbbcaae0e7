// A 600-frame race of the scripted player and three AI cars on the synthetic course, as
// the race module runs its frame, with the program's dynamics and collision modules
// holding the AI bodies, once with no ground beneath them and once over the course's
// terrain in the program's terrain module. Every frame the dynamics calls the step
// callback of every AI body in its world, and every AI car that is racing lies within the
// course's width and on its surface (and, over the terrain, on the ground beneath it:
// neither sunk into it nor flying); the last car, pushed sideways into the road's
// edge while it runs near the player, is wrecked, waits hidden until the player is 150
// along the track away, and comes back on the centre line where it was wrecked with the
// respawn speed; the other cars race throughout; at the end the race order follows the
// distances. The race runs twice, each time on modules loaded afresh, and both runs
// agree to the bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "race_world.h"

namespace engine_test {
namespace drivers_race_test {
namespace {

/// What a race showed.
struct Outcome {
    std::vector<uint32_t> trace; // every car's state, frame by frame, as bits
    int wrecked_frame = -1;
    int respawn_frame = -1;
    float wreck_distance = 0.0f;
    float respawn_distance = 0.0f;
    float respawn_lateral = 1.0f;
    float respawn_speed = 0.0f;
    double respawn_off_centre = 1.0e9;
    float player_gap_at_respawn = 0.0f;
    float player_gap_before_respawn = 0.0f;
};

class DriversRace : public RaceWorld, public testing::WithParamInterface<Ground> {
protected:
    DriversRace() : RaceWorld(GetParam()) {}

    bool racing(uint32_t d) {
        return field_s16(d, aimd::driver::destroyed_state) == 0 && field_s16(d, aimd::driver::respawn_state) == 0;
    }

    void record(Outcome& out, uint32_t d) {
        for (const uint32_t f : {aimd::driver::position, aimd::driver::position + 4, aimd::driver::position + 8,
                                 aimd::driver::forward_speed, aimd::driver::yaw_rate, aimd::driver::track_distance,
                                 aimd::driver::track_lateral}) {
            out.trace.push_back(word(d + f));
        }
        out.trace.push_back(ram.read_u16(d + aimd::driver::destroyed_state) << 16 |
                            ram.read_u16(d + aimd::driver::respawn_state));
    }

    /// The race, checked frame by frame.
    Outcome run() {
        Outcome out;
        start_race(ai_cars);
        player_top_speed = opening_speed;
        player_acceleration = opening_acceleration;
        const uint32_t nodes = cell_address(aimd::state::rank_nodes);
        const float half_width = course_.width / 2.0f;
        for (int f = 0; f < race_frames; ++f) {
            if (f == slow_down_frame) {
                player_top_speed = closing_speed;
            }
            const int16_t waiting_before = field_s16(driver(pushed), aimd::driver::respawn_state);
            frame();
            // The dynamics called the step callback once for each body in its world: a
            // car waiting to respawn is out of it.
            uint32_t in_world = 0;
            for (uint32_t i = 0; i < ai_cars; ++i) {
                in_world += field_s16(driver(i), aimd::driver::respawn_state) == -1 ? 0 : 1;
            }
            EXPECT_EQ(cell_word(aimd::state::body_callbacks), in_world) << "frame " << f;
            for (uint32_t i = 0; i < ai_cars; ++i) {
                const uint32_t d = driver(i);
                record(out, d);
                SCOPED_TRACE(testing::Message() << "car " << i << " at frame " << f);
                if (i != pushed) {
                    EXPECT_TRUE(racing(d));
                }
                // The pushed car may lie off the road from its push to its wreck.
                if (!racing(d) || (i == pushed && out.wrecked_frame < 0 && f >= push_frame)) {
                    continue;
                }
                const std::vector<float> p = vec_at(d + aimd::driver::position);
                EXPECT_LE(chords_.off_centre(p[0], p[1]), half_width) << "off the course";
                const std::vector<float> road = road_under(d + aimd::driver::track_pos);
                EXPECT_GE(p[2], road[2] - 0.05f) << "sunk into the surface";
                EXPECT_LE(p[2], road[2] + 2.0f) << "flying";
                if (GetParam() == Ground::course_terrain) {
                    const float ground = terrain_height(p[0], p[1]);
                    EXPECT_GE(p[2], ground - 0.05f) << "sunk into the terrain";
                    EXPECT_LE(p[2], ground + 2.0f) << "flying over the terrain";
                }
            }
            out.trace.push_back(word(player_pos_ + 4));
            for (const uint32_t n : order()) {
                out.trace.push_back((n - nodes) / aimd::rank_node::size);
            }

            const uint32_t d = driver(pushed);
            if (out.wrecked_frame < 0 && field_s16(d, aimd::driver::destroyed_state) != 0) {
                out.wrecked_frame = f;
            }
            if (waiting_before == -1 && field_s16(d, aimd::driver::respawn_state) == -1) {
                out.wreck_distance = field(d, aimd::driver::track_distance);
                out.player_gap_before_respawn = float_at(player_pos_ + 4) - out.wreck_distance;
            }
            if (waiting_before == -1 && field_s16(d, aimd::driver::respawn_state) == 0) {
                out.respawn_frame = f;
                out.respawn_distance = field(d, aimd::driver::track_distance);
                out.respawn_lateral = field(d, aimd::driver::track_lateral);
                out.respawn_speed = field(d, aimd::driver::forward_speed);
                const std::vector<float> p = vec_at(d + aimd::driver::position);
                out.respawn_off_centre = chords_.off_centre(p[0], p[1]);
                out.player_gap_at_respawn = float_at(player_pos_ + 4) - out.wreck_distance;
            }
            if (f == push_frame) {
                EXPECT_NE(field_s16(d, aimd::driver::near), 0) << "the pushed car runs the full model";
                push_into_edge(d, course_.width);
            }
        }
        return out;
    }

    const synthetic_rom::track::CourseDescription course_ = synthetic_rom::track::synthetic_course();
    const CourseChords chords_{course_};
};

TEST_P(DriversRace, APushedCarRespawnsOnTheCentreLineAndTheOrderFollowsTheDistances) {
    const Outcome first = run();
    ASSERT_FALSE(HasFailure());

    // Wrecked at the edge on the frame after the push, back once the player is 150 away.
    EXPECT_EQ(first.wrecked_frame, push_frame + 1);
    ASSERT_GT(first.respawn_frame, first.wrecked_frame + 60) << "two seconds hidden, then waiting";
    EXPECT_LT(first.player_gap_before_respawn, 150.0f);
    EXPECT_GE(first.player_gap_at_respawn, 150.0f);
    // The respawn frame's own driving and dynamics step follow the respawn.
    const float dt = frame_time();
    const float respawn_speed = image_float(aimd::state::respawn_speed);
    EXPECT_NEAR(first.respawn_distance, first.wreck_distance, 2.0f * respawn_speed * dt);
    EXPECT_GE(first.respawn_distance, first.wreck_distance);
    EXPECT_LT(std::fabs(first.respawn_lateral), 0.05f);
    EXPECT_LT(first.respawn_off_centre, 0.5);
    EXPECT_NEAR(first.respawn_speed, respawn_speed, 1.0f);
    // Every car drove into the last bend: the checks held over every section of the course.
    const synthetic_rom::track::TrackLayout track = synthetic_rom::track::course_track(course_);
    float last_bend = 0.0f;
    for (uint32_t k = 0; k < track.sections.back().first_segment; ++k) {
        last_bend += track.segments[k].length;
    }
    for (uint32_t i = 0; i < ai_cars; ++i) {
        EXPECT_TRUE(racing(driver(i))) << "car " << i << " races at the end";
        EXPECT_GT(field(driver(i), aimd::driver::track_distance), last_bend) << "car " << i;
    }

    // The order from the leader back follows the distances, the player among them.
    const std::vector<uint32_t> ranked = order();
    ASSERT_EQ(ranked.size(), ai_cars + 1);
    bool player_ranked = false;
    for (size_t k = 0; k < ranked.size(); ++k) {
        player_ranked = player_ranked || ranked[k] == player_node_;
        if (k > 0) {
            EXPECT_GE(node_distance(ranked[k - 1]), node_distance(ranked[k])) << "place " << k + 1;
        }
    }
    EXPECT_TRUE(player_ranked);
    EXPECT_EQ(aimd_call(aimd::slot::race_position, {word(driver(pushed) + aimd::driver::rank_node)}).v0, 4u)
        << "the wrecked car ends last";

    // Modules loaded afresh race the same race.
    TearDown();
    SetUp();
    const Outcome second = run();
    ASSERT_EQ(second.trace.size(), first.trace.size());
    EXPECT_TRUE(second.trace == first.trace) << "the runs differ";
    EXPECT_EQ(second.respawn_frame, first.respawn_frame);
    RecordProperty("respawn_frame", first.respawn_frame);
}

INSTANTIATE_TEST_SUITE_P(Grounds, DriversRace, testing::Values(Ground::none, Ground::course_terrain),
                         [](const testing::TestParamInfo<Ground>& info) {
                             return std::string(info.param == Ground::none ? "NoGround" : "CourseTerrain");
                         });

} // namespace
} // namespace drivers_race_test
} // namespace engine_test
