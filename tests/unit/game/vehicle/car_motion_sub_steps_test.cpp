// The wheel sub-steps of the real motion step on a car of the road stage (the real dynamics,
// collision queries and terrain under it): where a ground wheel's side or rolling velocity
// would pass through zero inside the frame, the frame is cut there and that velocity held at
// zero. A side slip the tyres reverse within the frame keeps its sign and shrinks, one they
// only slow is integrated whole; a held brake never carries the car back through zero; a car
// rolling back against a forward throttle rests at the crossing of its rolling velocities.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "car_motion_road_stage.h"

namespace car_motion_sub_steps_test {
namespace {

namespace car = game::vehicle::car_motion::car;
using car_motion_road_stage::Inputs;

constexpr int settle_frames = 15;
constexpr uint16_t at_rest = 0;
constexpr uint16_t on_ground = 1;

struct Crossing {
    uint16_t state = 0;
    bool cut = false; // the frame was cut at a crossing
    float side = 0.0f, forward = 0.0f;
};

class SubSteps : public testing::Test {
protected:
    void SetUp() override { settle_a_new_car(); }
    /// A car of a fresh stage, settled on its wheels: no step before leaves its engine or
    /// tyres in a state of their own.
    void settle_a_new_car() {
        stage_ = std::make_unique<car_motion_road_stage::Stage>(1, 0.0f);
        ASSERT_TRUE(stage_->ready());
        r_ = stage_->cars.cars[0];
        for (int f = 0; f < settle_frames; ++f) {
            stage_->frame({});
        }
    }
    uint8_t* ram() { return stage_->rdram(); }
    float f32(uint32_t field) { return stage_->cars.f32(r_ + field); }
    Crossing read() {
        return {game::kit::guest_u16(ram(), r_ + car::state), game::kit::guest_u16(ram(), r_ + car::ground_wheel_flag) != 0,
                f32(car::body_velocity), f32(car::forward_velocity)};
    }
    /// One motion step from a car on its wheels moving with (side, forward) in its own axes.
    Crossing step_from(float side, float forward, const Inputs& in) {
        game::kit::guest_put_u16(ram(), r_ + car::state, on_ground);
        game::kit::guest_put_f32(ram(), r_ + car::body_velocity, side);
        game::kit::guest_put_f32(ram(), r_ + car::forward_velocity, forward);
        game::kit::guest_put_f32(ram(), r_ + car::speed, std::hypot(side, forward));
        stage_->step_car(0, in);
        return read();
    }

    std::unique_ptr<car_motion_road_stage::Stage> stage_;
    uint32_t r_ = 0;
};

TEST_F(SubSteps, ASideSlipTheTyresReverseInsideTheFrameIsCutThereOneTheyOnlySlowIsNot) {
    const Crossing held = step_from(0.2f, 5.0f, {});
    EXPECT_EQ(held.state, on_ground);
    EXPECT_TRUE(held.cut);
    EXPECT_GE(held.side, 0.0f) << "held at the crossing, not carried past it";
    EXPECT_LT(held.side, 0.2f);

    settle_a_new_car();
    Inputs throttle;
    throttle.throttle = 1;
    const Crossing slowed = step_from(1.0f, 3.0f, throttle);
    EXPECT_FALSE(slowed.cut);
    EXPECT_GT(slowed.side, 0.0f);
    EXPECT_LT(slowed.side, 1.0f);
}

TEST_F(SubSteps, AHeldBrakeNeverCarriesTheCarBackThroughZero) {
    Inputs throttle;
    throttle.throttle = 1;
    for (int f = 0; f < 20; ++f) {
        stage_->frame(throttle);
    }
    ASSERT_GT(f32(car::forward_velocity), 1.0f);
    Inputs brake;
    brake.brake = 1;
    for (int f = 0; f < 90; ++f) {
        stage_->frame(brake);
        const Crossing now = read();
        if (now.state == at_rest) {
            EXPECT_TRUE(now.cut) << "a rest on the brake comes from the rolling crossing";
            EXPECT_EQ(now.forward, 0.0f);
            return;
        }
        // Slower than the image's least braking speed the brake gives
        // no force and the car may creep on; it never rolls back.
        ASSERT_GT(now.forward, 0.0f) << "frame " << f << ": the speed passed zero uncut";
    }
}

TEST_F(SubSteps, RollingBackAgainstAForwardThrottleRestsAtTheCrossing) {
    Inputs throttle;
    throttle.throttle = 1;
    const Crossing rest = step_from(0.0f, -0.2f, throttle);
    EXPECT_TRUE(rest.cut);
    EXPECT_EQ(rest.state, at_rest);
    EXPECT_EQ(rest.forward, 0.0f);
    EXPECT_EQ(rest.side, 0.0f);
}

} // namespace
} // namespace car_motion_sub_steps_test
