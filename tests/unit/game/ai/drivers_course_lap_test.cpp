// Three AI cars race a lap of the synthetic image's course (its track file, through the
// program's track data, vectors, matrices, scalar maths, curves and utility module) over
// the course's terrain held by the program's terrain module, their bodies in the
// program's dynamics world with shapes of its collision module, each frame as the race
// module runs it: the AI update, the engine sound, the dynamics step with the bodies'
// callbacks, the read-back and the race order. The cars start on the grid ahead of the
// line and race to the line a lap on, on the module's own speed control and road-edge
// step. Every frame each car must lie within the course's width, measured on the
// course's chords from its description alone, and on the terrain beneath it; each must
// cross the line and be stopped there, and the race order must match the cars' distances
// every frame and their finish times at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "race_world.h"

namespace engine_test {
namespace drivers_course_lap_test {
namespace {

class CourseLap : public RaceWorld {
protected:
    CourseLap() : RaceWorld(Ground::course_terrain) {}
    void SetUp() override {
        tracks_ = {run_on_track_file()};
        RaceWorld::SetUp();
    }

    const synthetic_rom::track::CourseDescription course_ = synthetic_rom::track::synthetic_course();
    const CourseChords chords_{course_};
};

TEST_F(CourseLap, ThreeCarsDriveTheLapWithinTheCourseOnTheTerrainAndFinishInTheirOrder) {
    // The line a lap on from the start line, the grid just past the start line: the
    // cars drive the whole course. The track data run on past the line, as a circuit's
    // do: a car whose look-ahead passes the end of the data stops there.
    const auto finish = static_cast<float>(chords_.total());
    ram.write_f32(aimd::game_settings::race_length, finish);
    for (uint32_t k = 0; k < 3; ++k) {
        put_floats(grid_ + k * aimd::grid_entry::size, {k % 2 == 0 ? -0.5f : 0.5f, 14.0f - 6.0f * k, 0, 0});
    }
    load_drivers(0, 3);
    init_drivers(0, 0.0f, 5.0f);
    const float half_width = course_.width / 2.0f;
    double widest = 0.0;
    float lowest = 1.0e9f, highest = -1.0e9f;
    int frame = 0;
    for (; frame < 3000; ++frame) {
        drivers_frame();
        bool all_stopped = true;
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t d = driver(i);
            SCOPED_TRACE(testing::Message() << "car " << i << " at frame " << frame);
            const std::vector<float> p = vec_at(d + aimd::driver::position);
            const double off = chords_.off_centre(p[0], p[1]);
            widest = std::max(widest, off);
            ASSERT_LE(off, half_width) << "off the course";
            const float above = p[2] - terrain_height(p[0], p[1]);
            lowest = std::min(lowest, above);
            highest = std::max(highest, above);
            ASSERT_GE(above, -0.05f) << "sunk into the terrain";
            ASSERT_LE(above, 2.0f) << "flying";
            ASSERT_EQ(field_s16(d, aimd::driver::destroyed_state), 0);
            all_stopped = all_stopped && ram.read_u8(d + aimd::driver::stopped) != 0;
        }
        const std::vector<uint32_t> ranked = order();
        ASSERT_EQ(ranked.size(), 3u);
        for (size_t k = 1; k < ranked.size(); ++k) {
            ASSERT_GE(node_distance(ranked[k - 1]), node_distance(ranked[k])) << "frame " << frame;
        }
        if (all_stopped && std::all_of(ranked.begin(), ranked.end(), [&](uint32_t n) {
                return std::fabs(field(word(n + aimd::rank_node::driver), aimd::driver::forward_speed)) < 0.5f;
            })) {
            break;
        }
    }
    ASSERT_LT(frame, 3000) << "the cars did not all finish";
    RecordProperty("widest_off_centre", std::to_string(widest));
    RecordProperty("height_above_terrain", std::to_string(lowest) + " to " + std::to_string(highest));
    RecordProperty("frames", frame);

    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_GE(field(driver(i), aimd::driver::track_distance), finish) << "car " << i << " crossed the line";
    }
    const uint32_t table = alloc(aimd::result_entry::size * 8);
    EXPECT_EQ(aimd_call(aimd::slot::sort_finishers, {table}).v0, 3u);
    const std::vector<uint32_t> ranked = order();
    for (uint32_t k = 0; k < 3; ++k) {
        const float time = float_at(table + k * aimd::result_entry::size);
        EXPECT_GT(time, 0.0f);
        EXPECT_EQ(time, float_at(ranked[k] + aimd::rank_node::finish_time));
        if (k > 0) {
            EXPECT_GE(time, float_at(table + (k - 1) * aimd::result_entry::size));
        }
    }
}

} // namespace
} // namespace drivers_course_lap_test
} // namespace engine_test
