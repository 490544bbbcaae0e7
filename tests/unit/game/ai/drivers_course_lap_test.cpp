// Three AI cars race the synthetic image's course (its track file, through the program's
// track data, vectors, matrices, scalar maths, curves and utility module) from the grid
// to the finish near the end of the lap on the module's own speed control and road-edge
// step, the dynamics and the car objects answering as spies, and the race order refreshed
// each frame by export 9 as the frame after the dynamics step does. Every frame each car must lie within the course's width, measured on the
// course's chords from its description alone; each must cross the finish and be
// stopped there, and the race order must match the cars' distances every frame and
// their finish times at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "race_world.h"

namespace engine_test {
namespace drivers_course_lap_test {
namespace {

class CourseLap : public DriversWorld {
protected:
    CourseLap() : DriversWorld(false) {}
    void SetUp() override {
        tracks_ = {course_track_file()};
        DriversWorld::SetUp();
    }

    /// Export 9, as the frame after the dynamics step refreshes the order; the body spy
    /// writes nothing back, as a body that no contact moved keeps what was pushed into it.
    void refresh_order() { aimd_call(aimd::slot::sync_from_dynamics); }

    /// The drivers from the leader back, as the race order has them.
    std::vector<uint32_t> order() {
        std::vector<uint32_t> drivers;
        for (uint32_t n = aimd_call(aimd::slot::leader_node).v0; n != 0; n = word(n + aimd::rank_node::behind)) {
            drivers.push_back(word(n + aimd::rank_node::driver));
        }
        return drivers;
    }

    const synthetic_rom::track::CourseDescription course_ = synthetic_rom::track::synthetic_course();
    const CourseChords chords_{course_};
};

TEST_F(CourseLap, ThreeCarsDriveTheLapWithinTheCourseAndFinishInTheirOrder) {
    // Before the last segment, where the look-ahead runs past the end of the track data.
    const float finish = static_cast<float>(chords_.total()) - 60.0f;
    ram.write_f32(aimd::game_settings::race_length, finish);
    load_drivers(0, 3);
    init_drivers(0, 0.0f, 5.0f);
    const float half_width = course_.width / 2.0f;
    double widest = 0.0;
    int frame = 0;
    float clock = 0.0f;
    for (; frame < 3000; ++frame) {
        clock += frame_time();
        ram.write_f32(aimd::game_settings::race_clock, clock);
        aimd_call(aimd::slot::update);
        refresh_order();
        bool all_stopped = true;
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t d = driver(i);
            const std::vector<float> p = vec_at(d + aimd::driver::position);
            const double off = chords_.off_centre(p[0], p[1]);
            widest = std::max(widest, off);
            ASSERT_LE(off, half_width) << "car " << i << " at frame " << frame;
            all_stopped = all_stopped && ram.read_u8(d + aimd::driver::stopped) != 0;
        }
        const std::vector<uint32_t> ranked = order();
        ASSERT_EQ(ranked.size(), 3u);
        for (size_t k = 1; k < ranked.size(); ++k) {
            ASSERT_GE(field(ranked[k - 1], aimd::driver::track_distance), field(ranked[k], aimd::driver::track_distance))
                << "frame " << frame;
        }
        if (all_stopped && std::all_of(ranked.begin(), ranked.end(), [&](uint32_t d) {
                return std::fabs(field(d, aimd::driver::forward_speed)) < 0.5f;
            })) {
            break;
        }
    }
    ASSERT_LT(frame, 3000) << "the cars did not all finish";
    RecordProperty("widest_off_centre", std::to_string(widest));
    RecordProperty("frames", frame);

    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_GE(field(driver(i), aimd::driver::track_distance), finish) << "car " << i;
    }
    const uint32_t table = alloc(aimd::result_entry::size * 8);
    EXPECT_EQ(aimd_call(aimd::slot::sort_finishers, {table}).v0, 3u);
    const std::vector<uint32_t> ranked = order();
    for (uint32_t k = 0; k < 3; ++k) {
        const float time = float_at(table + k * aimd::result_entry::size);
        EXPECT_GT(time, 0.0f);
        EXPECT_EQ(time, float_at(word(ranked[k] + aimd::driver::rank_node) + aimd::rank_node::finish_time));
        if (k > 0) {
            EXPECT_GE(time, float_at(table + (k - 1) * aimd::result_entry::size));
        }
    }
}

} // namespace
} // namespace drivers_course_lap_test
} // namespace engine_test
