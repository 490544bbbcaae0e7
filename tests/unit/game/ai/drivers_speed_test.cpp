// Speed control on the drivers' world with the module's own passes: a far car is paced
// against its neighbour in the race order by the behaviour the neighbour calls for (20
// ahead of a human, the desired gap ahead of an AI car behind when it leads, behind one
// ahead when it trails) within half and full top speed; the throttle never overshoots,
// stops a car braking below 1 and keeps the brake lights on at a target of 0; a car
// ahead in the lane but slower than the queueing speed is not queued behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "drivers_world.h"

namespace engine_test {
namespace drivers_speed_test {
namespace {

namespace cara_slot = game::car::car::slot;

class DriversSpeed : public DriversWorld {
protected:
    DriversSpeed() : DriversWorld(false) {}
    void SetUp() override {
        DriversWorld::SetUp();
        load_drivers(1, 1);
        init_drivers(0, 0.0f, 5.0f);
        d_ = driver(0);
        // The first place's catch-up record, as the frame update selects it.
        ram.write_u32(cell_address(aimd::state::catch_up_record), cell_address(aimd::state::catch_up_records));
    }
    /// A racer of the test's in the race order: a human, or one standing for an AI car.
    uint32_t racer(float distance, float speed, bool human) {
        const uint32_t node = add_human(distance, speed);
        if (!human) {
            ram.write_u32(node + aimd::rank_node::driver, driver(6));
        }
        return node;
    }
    void place(float distance, float speed) {
        ram.write_f32(d_ + aimd::driver::track_distance, distance);
        const uint32_t node = word(d_ + aimd::driver::rank_node);
        aimd_call(aimd::slot::update_racer, {node, bits(speed), d_ + aimd::driver::track_pos});
    }
    float top() { return field(d_, aimd::driver::top_speed) * field(d_, aimd::driver::top_speed_scale); }
    void own(uint32_t offset) { own_call(offset, {d_}); }
    void best_human(uint32_t node) { ram.write_u32(cell_address(aimd::state::best_human), node); }
    /// A fresh world for the next case of a table.
    void renew() {
        TearDown();
        SetUp();
    }

    uint32_t d_ = 0;
};

TEST_F(DriversSpeed, AFarCarIsPacedByTheBehaviourOfItsNeighbour) {
    struct Case {
        const char* what;
        float human, other;
        bool other_human;
        float own;
        float offset; // the target less the neighbour's speed, less any desired gap
        float gaps;   // how many desired gaps the target adds
    };
    // The best human leads the order's humans; the neighbour is the racer behind when
    // the car leads the best human, the one ahead when it trails.
    const Case cases[] = {
        {"just ahead of the human", 100.0f, -1.0f, true, 110.0f, 20.0f - 10.0f, 0.0f},
        {"leading an AI car behind", 100.0f, 150.0f, false, 160.0f, -10.0f, 1.0f},
        {"trailing an AI car ahead", 100.0f, 60.0f, false, 50.0f, 10.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            renew();
        }
        const float speed = 0.75f * top();
        best_human(racer(c.human, speed, true));
        if (c.other >= 0.0f) {
            racer(c.other, speed, c.other_human);
        }
        place(c.own, speed);

        own(aimd::aimd_paceFarDriver_offset);
        const float gap = cell_float(aimd::state::desired_gap);
        EXPECT_FLOAT_EQ(field(d_, aimd::driver::target_speed),
                        std::clamp(speed + (c.gaps * gap + c.offset), 0.5f * top(), top()));
    }
}

TEST_F(DriversSpeed, AFarCarSettlesTwentyAheadOfTheHumanWithinItsSpeedLimits) {
    best_human(racer(100.0f, 0.6f * top(), true));
    place(100.5f, 0.0f);
    own(aimd::aimd_paceFarDriver_offset);
    EXPECT_FLOAT_EQ(field(d_, aimd::driver::target_speed), top()) << "far behind its place: full speed";
    place(200.0f, 0.0f);
    own(aimd::aimd_paceFarDriver_offset);
    EXPECT_FLOAT_EQ(field(d_, aimd::driver::target_speed), 0.5f * top()) << "far ahead: half speed";
}

TEST_F(DriversSpeed, TheThrottleReachesTheTargetWithoutOvershootAndStopsBelowOne) {
    struct Case {
        float speed, target;
        int16_t hold;
        float expected; // < 0: only compared as below the target
        bool lights;
    };
    ram.write_f32(d_ + aimd::driver::forward + 8, 0.0f);
    ram.write_f32(d_ + aimd::driver::right + 8, 0.0f);
    const Case cases[] = {
        {10.0f, 10.05f, 0, 10.05f, false}, // accelerating lands on the target
        {0.5f, 0.0f, 0, 0.0f, true},       // braking below 1 stops outright
        {20.0f, 19.99f, 0, 19.99f, false}, // braking ends on the target and counts as not braking
        {0.0f, 0.0f, 0, 0.0f, true},       // target 0 keeps the lights on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ram.write_f32(d_ + aimd::driver::forward_speed, c.speed);
        ram.write_f32(d_ + aimd::driver::target_speed, c.target);
        ram.write_u16(d_ + aimd::driver::speed_hold, static_cast<uint16_t>(c.hold));
        ram.write_f32(d_ + aimd::driver::brake_light_timer, 0.0f);
        spy_calls().clear();
        own(aimd::aimd_updateThrottle_offset);
        EXPECT_FLOAT_EQ(field(d_, aimd::driver::forward_speed), c.expected);
        const auto lights = calls_to(cara_tag, cara_slot::set_lights);
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_EQ(lights[0].word(1), c.lights ? 1u : 0u);
        EXPECT_FLOAT_EQ(lights[0].f12, c.speed) << "the speed before the step";
    }
}

TEST_F(DriversSpeed, ASlowCarAheadInTheLaneIsNotQueuedBehind) {
    const float least = cell_float(aimd::state::least_queued_speed);
    for (const float ahead_speed : {least * 0.5f, least * 2.0f}) {
        SCOPED_TRACE(ahead_speed);
        if (ahead_speed != least * 0.5f) {
            renew();
        }
        ram.write_f32(d_ + aimd::driver::track_lateral, 0.0f);
        racer(103.0f, ahead_speed, false);
        place(100.0f, 30.0f);
        ram.write_f32(d_ + aimd::driver::grip_loss_timer, 0.0f);
        ram.write_f32(d_ + aimd::driver::forward_speed, 0.0f);
        own(aimd::aimd_chooseTargetSpeed_offset);
        const float expected = ahead_speed > least ? std::min(top(), ahead_speed) : top();
        EXPECT_FLOAT_EQ(field(d_, aimd::driver::target_speed), expected);
    }
}

} // namespace
} // namespace drivers_speed_test
} // namespace engine_test
