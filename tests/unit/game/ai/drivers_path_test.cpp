// Path following on the drivers' world (the ladder track: centre x = 0 along +y, side +x,
// width 8): the look-ahead distance and target, the end of the track data, the lateral
// offset held inside the usable width (also a road narrower than twice the margin), the
// neighbour the avoidance reacts to and the limits of both behaviours, the weights with
// their gains and the grip-loss rest, and the steering angle with its limit, the
// reversing half-turn and the outside input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "drivers_world.h"

namespace engine_test {
namespace drivers_path_test {
namespace {

class DriversPath : public DriversWorld {
protected:
    void SetUp() override {
        DriversWorld::SetUp();
        for (uint32_t k = 0; k < 8; ++k) {
            put_floats(grid_ + k * aimd::grid_entry::size, {0.0f}); // on the centre line: 60, 54, 48
        }
        // No start blend, and offsets that move at once.
        load_drivers(0, 3);
        ram.write_f32(cell_address(aimd::state::catch_up_countdown), 0.0f);
        ram.write_f32(cell_address(aimd::state::lateral_move_rate), 0.0f);
        init_drivers();
        // The catch-up record the update would select (the steering runs the model).
        ram.write_u32(cell_address(aimd::state::catch_up_record), cell_address(aimd::state::catch_up_records));
    }

    uint32_t node_of(uint32_t d) { return word(d + aimd::driver::rank_node); }
    void place(uint32_t d, float distance, float lateral, float speed = 0.0f) {
        ram.write_f32(d + aimd::driver::track_distance, distance);
        ram.write_f32(d + aimd::driver::track_lateral, lateral);
        ram.write_f32(node_of(d) + aimd::rank_node::speed, speed);
    }
    /// A behaviour routine's answer and weight for (me, other) with the half width 4.
    std::pair<float, float> behaviour(uint32_t routine, uint32_t me, uint32_t other, float own) {
        const uint32_t weight = alloc(4);
        ram.write_f32(weight, 123.0f);
        const float wish =
            own_call(routine, {node_of(me), node_of(other), bits(4.0f), bits(own), bits(0.0f), weight}).f0;
        return {wish, float_at(weight)};
    }
    /// The target for the driver with the look-ahead distance and these neighbours.
    uint32_t look_ahead(uint32_t d, float distance, uint32_t behind, uint32_t ahead) {
        return own_call(aimd::aimd_lookAheadTarget_offset,
                        {d + aimd::driver::target_point, node_of(d), bits(distance), behind, ahead})
            .v0;
    }
};

TEST_F(DriversPath, TheTargetLiesTheLookAheadTimeAheadOnTheCentreWithNoOneNear) {
    const uint32_t d = driver(0);
    place(driver(1), -100.0f, 0.0f);
    place(driver(2), -200.0f, 0.0f);
    const float look = field(d, aimd::driver::look_ahead_time);
    struct Case {
        float speed, lateral;
    };
    const float least = image_float(aimd::state::least_look_ahead_speed);
    for (const Case c : {Case{0.0f, 0.0f}, Case{30.0f, 0.25f}, Case{least + 1.0f, -0.5f}}) {
        SCOPED_TRACE(c.speed);
        ram.write_f32(d + aimd::driver::forward_speed, c.speed);
        ram.write_f32(d + aimd::driver::track_lateral, c.lateral);
        own_call(aimd::aimd_planPath_offset, {d});
        const float ahead = std::max(least, c.speed) * look;
        const std::vector<float> t = vec_at(d + aimd::driver::target_point);
        // No behaviour within reach: the wish is the base value, the centre line.
        EXPECT_NEAR(t[1], field(d, aimd::driver::track_distance) + ahead, 1.0e-3f);
        EXPECT_EQ(t[0], 0.0f);
        EXPECT_EQ(field(d, aimd::driver::lateral_offset), 0.0f);
        EXPECT_EQ(field(d, aimd::driver::forward_speed), c.speed);
    }
}

TEST_F(DriversPath, PastTheEndOfTheTrackDataTheCarStops) {
    const uint32_t d = driver(0);
    // The ladder's last segment starts at 390: a look-ahead into it has no segment after.
    place(d, 380.0f, 0.5f);
    ram.write_u32(d + aimd::driver::track_pos, 0x00000026u);
    ram.write_u16(d + aimd::driver::track_pos + 0xC, 0);
    ram.write_f32(d + aimd::driver::forward_speed, 20.0f);
    ram.write_f32(d + aimd::driver::target_speed, 25.0f);
    ram.write_f32(d + aimd::driver::lateral_offset, 1.5f);
    own_call(aimd::aimd_planPath_offset, {d});
    EXPECT_EQ(vec_at(d + aimd::driver::target_point), (std::vector<float>{0.0f, 390.0f, 0.0f}));
    EXPECT_EQ(field(d, aimd::driver::lateral_offset), 0.0f);
    EXPECT_EQ(field(d, aimd::driver::forward_speed), 0.0f);
    EXPECT_EQ(field(d, aimd::driver::target_speed), 0.0f);
}

TEST_F(DriversPath, TheOffsetStaysInsideTheUsableWidth) {
    const uint32_t d = driver(0);
    const float margin = image_float(aimd::state::road_edge_margin);
    struct Case {
        float lateral, expected;
    };
    // The full start blend: the wish is the present line.
    ram.write_f32(cell_address(aimd::state::catch_up_countdown), 30.0f);
    const Case cases[] = {{0.9f, 4.0f - margin}, {-0.9f, -(4.0f - margin)}, {0.25f, 1.0f}};
    for (const Case& c : cases) {
        place(d, 100.0f, c.lateral);
        EXPECT_EQ(look_ahead(d, 10.0f, 0, 0), 0u);
        EXPECT_FLOAT_EQ(field(d, aimd::driver::lateral_offset), c.expected);
    }
    // A margin past the half width: usable below 0 leaves +|usable| whatever the wish.
    ram.write_f32(cell_address(aimd::state::road_edge_margin), 5.0f);
    for (const float lateral : {-0.9f, 0.0f, 0.9f}) {
        place(d, 100.0f, lateral);
        look_ahead(d, 10.0f, 0, 0);
        EXPECT_EQ(field(d, aimd::driver::lateral_offset), 1.0f);
    }
}

TEST_F(DriversPath, TheOffsetMovesAtItsRate) {
    const uint32_t d = driver(0);
    const float rate = image_float(aimd::state::lateral_move_rate);
    ram.write_f32(cell_address(aimd::state::lateral_move_rate), rate);
    place(d, 100.0f, 0.5f);
    ram.write_f32(d + aimd::driver::lateral_offset, -1.0f);
    look_ahead(d, 10.0f, 0, 0);
    EXPECT_NEAR(field(d, aimd::driver::lateral_offset), -1.0f + rate * frame_time(), 1.0e-5f);
}

TEST_F(DriversPath, TheStartBlendWeighsThePresentLineByTheCountdown) {
    const uint32_t d = driver(0);
    place(d, 100.0f, 0.25f);
    // Present line 1.0, wish 0: half way at 15 s, and past the line (no clamp) at 45 s.
    for (const auto& [countdown, offset] : {std::pair{15.0f, 0.5f}, {45.0f, 1.5f}, {-3.0f, 0.0f}}) {
        ram.write_f32(cell_address(aimd::state::catch_up_countdown), countdown);
        look_ahead(d, 10.0f, 0, 0);
        EXPECT_FLOAT_EQ(field(d, aimd::driver::lateral_offset), offset);
    }
}

TEST_F(DriversPath, TheAvoidanceReactsToTheNearerNeighbourInItsLimits) {
    const uint32_t me = driver(0);
    const uint32_t other = driver(1);
    const float gain = image_float(aimd::state::behaviour_one_gain);
    struct Case {
        float own, other_lateral, gap, closing_speed;
        float wish;
    };
    // o = 4 x lateral; h = speed gained + distance gained, 0 when its sign is not the gap's.
    const Case cases[] = {
        {0.0f, 0.25f, -2.0f, 5.0f, 1.0f - 4.5f}, // h = 3 against a gap of -2: 0
        {2.0f, 0.25f, -2.0f, 0.0f, 1.0f + 4.5f}, // the car on the side it is on
        {0.0f, 0.25f, 6.0f, 3.0f, 1.0f - 4.5f},  // h = 9
        {0.0f, 1.25f, 1.0f, 0.0f, 0.0f},         // 5 to the side: nothing
        {0.0f, 0.25f, 15.0f, 5.0f, 0.0f},        // h = 20: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap * 10 + c.own);
        place(other, 100.0f, c.other_lateral, 10.0f);
        place(me, 100.0f + c.gap, 0.0f, 10.0f + c.closing_speed);
        const auto [wish, weight] = behaviour(aimd::aimd_avoidNeighbour_offset, me, other, c.own);
        float h = c.closing_speed + c.gap;
        if ((h < 0.0f) != (c.gap < 0.0f)) {
            h = 0.0f;
        }
        const float apart = std::fabs(c.own - 4.0f * c.other_lateral);
        const bool rests = apart >= 5.0f || std::fabs(h) >= 20.0f;
        EXPECT_EQ(wish, c.wish);
        EXPECT_FLOAT_EQ(weight, rests ? 0.0f : gain * (20.0f - std::fabs(h)) * (5.0f - apart));
    }
    // The human form: no limits, a step of 9.
    ram.write_u32(cell_address(aimd::state::behaviour_word), 1);
    place(other, 100.0f, 1.25f, 10.0f);
    place(me, 130.0f, 0.0f, 10.0f);
    const auto [wish, weight] = behaviour(aimd::aimd_avoidNeighbour_offset, me, other, 0.0f);
    EXPECT_EQ(wish, 5.0f - 9.0f);
    EXPECT_FLOAT_EQ(weight, gain * (20.0f - 30.0f) * (5.0f - 5.0f));
}

TEST_F(DriversPath, TheFollowerBlockMovesIntoAFollowersLineInItsWindow) {
    const uint32_t me = driver(0);
    const uint32_t behind = driver(1);
    const float gain = image_float(aimd::state::behaviour_three_gain);
    struct Case {
        float own, gap, closing_speed;
        bool blocks;
    };
    const Case cases[] = {{0.0f, 30.0f, 0.0f, true},  {0.0f, 20.0f, 0.0f, false}, {0.0f, 60.0f, 10.0f, false},
                          {1.5f, 30.0f, 0.0f, false}, {0.0f, 25.0f, -4.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap + c.own);
        place(behind, 100.0f, 0.5f, 10.0f);
        place(me, 100.0f + c.gap, 0.0f, 10.0f + c.closing_speed);
        const auto [wish, weight] = behaviour(aimd::aimd_blockFollower_offset, me, behind, c.own);
        const float closing = c.gap + c.closing_speed;
        EXPECT_EQ(wish, c.blocks ? 2.0f : 0.0f);
        EXPECT_FLOAT_EQ(weight, c.blocks ? gain * (70.0f - closing) : 0.0f);
    }
}

TEST_F(DriversPath, TheNeighbourIsTheNearerOfTheTwoAndTheOneAheadOnEquals) {
    const uint32_t me = driver(0);
    const uint32_t behind = driver(1);
    const uint32_t ahead = driver(2);
    ram.write_u32(cell_address(aimd::state::selected_driver), 0);
    struct Case {
        float behind_at, ahead_at;
        bool reacts_to_ahead;
    };
    // Behind on the line at 4 apart sideways, ahead to the right: which one the step avoids.
    for (const Case c : {Case{98.0f, 102.0f, true}, Case{99.0f, 102.0f, false}, Case{97.0f, 102.5f, true}}) {
        SCOPED_TRACE(c.behind_at);
        place(me, 100.0f, 0.0f, 10.0f);
        place(behind, c.behind_at, -0.25f, 10.0f);
        place(ahead, c.ahead_at, 0.25f, 10.0f);
        look_ahead(me, 10.0f, node_of(behind), node_of(ahead));
        // Passing the one ahead (at +1) goes left of it, the one behind (at -1) right of it.
        EXPECT_EQ(field(me, aimd::driver::lateral_offset) < 0.0f, c.reacts_to_ahead);
        EXPECT_EQ(cell_float(aimd::state::debug_weights), 1.0f);
        EXPECT_GT(cell_float(aimd::state::debug_weights + 4), 0.0f);
    }
}

TEST_F(DriversPath, WeightsTakeTheProfileGainsAndRestWhileSliding) {
    const uint32_t me = driver(0);
    const uint32_t ahead = driver(1);
    ram.write_u32(cell_address(aimd::state::selected_driver), 0);
    place(me, 100.0f, 0.0f, 10.0f);
    place(ahead, 102.0f, 0.0f, 10.0f);
    const uint32_t sums = alloc(8);
    const auto apply = [&]() {
        put_floats(sums, {0.5f, 1.0f});
        own_call(aimd::aimd_applyBehaviour_offset,
                 {cell_address(aimd::aimd_avoidNeighbour_offset), 1, node_of(me), node_of(ahead), bits(4.0f),
                  bits(0.0f), bits(0.5f), sums, sums + 4});
        return floats_at(sums, 2);
    };
    const float gain = float_at(word(me + aimd::driver::behaviour_gains) + 4);
    const float raw = image_float(aimd::state::behaviour_one_gain) * 18.0f * 5.0f;
    std::vector<float> s = apply();
    EXPECT_FLOAT_EQ(s[1], 1.0f + raw * gain);
    EXPECT_FLOAT_EQ(s[0], 0.5f + raw * gain * 4.5f);
    EXPECT_FLOAT_EQ(cell_float(aimd::state::debug_weights + 4), raw * gain);
    ram.write_f32(me + aimd::driver::grip_loss_timer, 0.1f);
    s = apply();
    EXPECT_EQ(s, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(cell_float(aimd::state::debug_weights + 4), 0.0f);
    // No other racer: nothing at all.
    own_call(aimd::aimd_applyBehaviour_offset,
             {cell_address(aimd::aimd_avoidNeighbour_offset), 1, node_of(me), 0, 0, 0, 0, sums, sums + 4});
    EXPECT_EQ(floats_at(sums, 2), (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(DriversPath, TheSteeringAngleAimsAtTheTargetWithinTheLimit) {
    const uint32_t d = driver(0);
    const std::vector<float> p = vec_at(d + aimd::driver::position);
    const float gain = image_float(aimd::state::steering_gain);
    const float half_turn = image_float(aimd::state::reverse_half_turn);
    struct Case {
        float dx, dy, speed, limit;
        float angle;
    };
    // A target 30 degrees to the right: the utility module's arc sine of 0.5; the limit caps it.
    const float a30 = caller()
                          .single(0.5f)
                          .call_export(word(aimd::module_words::utility), game::front_end::utility::slot::asin)
                          .f0;
    ASSERT_NEAR(a30, 0.5235988f, 0.02f);
    const Case cases[] = {{5.0f, 8.660254f, 10.0f, 1.0f, a30},
                          {5.0f, 8.660254f, 10.0f, 0.25f, 0.25f},
                          {-5.0f, 8.660254f, 10.0f, 1.0f, -a30},
                          {0.0f, 10.0f, 10.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        steering_limit_ = c.limit;
        put_floats(d + aimd::driver::target_point, {p[0] + c.dx, p[1] + c.dy, p[2]});
        ram.write_f32(d + aimd::driver::forward_speed, c.speed);
        own_call(aimd::aimd_steerToTarget_offset, {d});
        EXPECT_NEAR(field(d, aimd::driver::steering_angle), gain * c.angle, 1.0e-5f);
    }
    const std::vector<SpyCall> limits = calls_to(motn_tag, game::vehicle::car_motion::slot::steer_limit);
    ASSERT_FALSE(limits.empty());
    // Reversing shifts the angle by the half-turn before the fold (the utility module's).
    steering_limit_ = 10.0f;
    ram.write_f32(d + aimd::driver::forward_speed, -3.0f);
    put_floats(d + aimd::driver::target_point, {p[0] + 5.0f, p[1] + 8.660254f, p[2]});
    own_call(aimd::aimd_steerToTarget_offset, {d});
    const float folded = caller()
                             .single(a30 + half_turn)
                             .call_export(word(aimd::module_words::utility),
                                          game::front_end::utility::slot::fold_angle)
                             .f0;
    EXPECT_NEAR(field(d, aimd::driver::steering_angle), gain * folded, 1.0e-5f);
    // From outside: its input times the gain, unless it is 0.
    ram.write_u16(d + aimd::driver::outside_control, 1);
    ram.write_f32(d + aimd::driver::outside_steering, 0.5f);
    own_call(aimd::aimd_steerToTarget_offset, {d});
    EXPECT_EQ(field(d, aimd::driver::steering_angle), 0.5f * image_float(aimd::state::outside_steering_gain));
    ram.write_f32(d + aimd::driver::outside_steering, -0.0f);
    own_call(aimd::aimd_steerToTarget_offset, {d});
    EXPECT_NEAR(field(d, aimd::driver::steering_angle), gain * folded, 1.0e-5f);
}

} // namespace
} // namespace drivers_path_test
} // namespace engine_test
