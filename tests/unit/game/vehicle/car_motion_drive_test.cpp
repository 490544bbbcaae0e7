// The motion step and what it drives, each on a car made by the create export: the state
// table of the step (rest, the reclassification, state 4 leaving as 2, state 9 taken as the
// ground list, the countdown clamp, the landing counter), the gearbox, the throttle ramp and
// the drive value, steering, brakes and the handbrake kick, tyre forces and the friction
// circle, the ground constraint, the wall timers, the scrape drag, the support test, the
// airborne damping and the wreck stages. The handlers translated elsewhere stand at their
// offsets as probes that log their calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "car_motion_world.h"
#include "game/engine/audio/sound_manager.h"

namespace car_motion_drive_test {
namespace {

using namespace vehicle_test;
using game::vehicle::car_motion::motn_respawnCar_offset;
namespace body_contact = game::vehicle::car_motion::body_contact;
namespace owner = game::vehicle::car_motion::owner;
namespace wheel_entry = game::vehicle::car_motion::wheel_entry;
namespace cara_slot = game::car::car::slot;

// The log lives in a function-local static, so it outlives each fixture and has to be emptied
// before a test starts. Calls stay in arrival order, which lets the tests ask for the first or the
// last handler as well as for a count.
std::vector<uint32_t>& pending_calls() {
    static std::vector<uint32_t> calls;
    return calls;
}
template <uint32_t Offset>
void pending_probe(uint8_t*, trelic_context*) {
    pending_calls().push_back(Offset);
}

class Drive : public CarMotionWorld {
protected:
    Drive() {
        const std::pair<uint32_t, void (*)(uint8_t*, trelic_context*)> probes[] = {
            {motn::motn_applyForwardAssist_offset, pending_probe<motn::motn_applyForwardAssist_offset>},
            {motn::motn_applyAeroForces_offset, pending_probe<motn::motn_applyAeroForces_offset>},
            {motn::motn_updateSteerSpin_offset, pending_probe<motn::motn_updateSteerSpin_offset>},
            {motn::motn_updateWheels_offset, pending_probe<motn::motn_updateWheels_offset>},
            {motn::motn_wheelPointVelocity_offset, pending_probe<motn::motn_wheelPointVelocity_offset>},
            {motn::motn_resolveContacts_offset, pending_probe<motn::motn_resolveContacts_offset>},
            {motn_respawnCar_offset, pending_probe<motn_respawnCar_offset>}};
        for (const auto& [offset, probe] : probes) {
            module_stand_ins_.push_back({motn::module.tag(), offset, probe});
        }
    }
    // The surface answer is set before the car is created, so a query made during creation already
    // gets this record. The parameter address can only be read once the car exists, because it is
    // taken from the car's own record.
    void SetUp() override {
        pending_calls().clear();
        CarMotionWorld::SetUp();
        // Two different values keep the floats apart in the results: the first comes back as the
        // surface grip of the steering step, the second enters the rolling resistance left by a
        // released brake.
        surface_ = new_floats({0.875f, 0.625f});
        answer(cara_tag, cara_slot::get_surface, surface_);
        owner_ = new_owner();
        r_ = create_car(owner_);
        p_ = ram.read_u32(r_ + car::params);
    }
    float param(uint32_t offset) { return float_at(p_ + offset); }
    float c32(uint32_t offset) { return float_at(r_ + offset); }
    // Runs the whole step through the module's export, state table included. The steering float
    // travels as its bit pattern, since arguments are passed as words.
    void step(uint32_t throttle, uint32_t brake, uint32_t action3, float steer, int32_t shift = 0, uint32_t down = 0) {
        slot(motn_slot::step_car, {r_, throttle, brake, action3, bits(steer), static_cast<uint32_t>(shift), down});
    }
    // Calls the engine routine directly by its offset, so the gearbox and throttle tests do not
    // pass through the state table and the state they write beforehand stays in force.
    void engine(uint32_t throttle, uint32_t brake = 0, uint32_t action3 = 0, int32_t shift = 0, uint32_t down = 0) {
        routine(motn::motn_engineStep_offset, {r_, throttle, brake, action3, static_cast<uint32_t>(shift), down});
    }
    // Read as signed because a shift down is reported as -1, a shift up as 1 and no shift as 0.
    int32_t gear_event() { return static_cast<int32_t>(ram.read_u32(car_object_ + 0x20)); }
    uint32_t surface_ = 0, owner_ = 0, r_ = 0, p_ = 0;
};

TEST_F(Drive, TheStateTableRestStaysAtRestAndEveryOtherStateRunsItsHandlers) {
    // A level car at rest on four wheels with nothing asking it to start.
    ram.write_u16(r_ + car::state, 0);
    ram.write_u16(r_ + car::wheel_contact_count, 4);
    // Starting from 3 makes the reset visible: even a step that leaves the car at rest puts the
    // count back to 0xFFFF, which is -1 when read as signed.
    ram.write_u16(r_ + car::point_contact_count, 3);
    step(0, 0, 0, 0.0f);
    EXPECT_EQ(ram.read_u16(r_ + car::state), 0);
    EXPECT_EQ(ram.read_u16(r_ + car::point_contact_count), 0xFFFF);
    EXPECT_TRUE(calls_to(udyn_tag).empty()) << "a car at rest is not handed to the dynamics";
    EXPECT_TRUE(pending_calls().empty());

    // The third action clears the throttle: the car stays.
    step(1, 0, 1, 0.0f);
    EXPECT_EQ(ram.read_u16(r_ + car::state), 0);
    // Throttle starts it, and the wheels classify it before its handlers run.
    step(1, 0, 0, 0.0f);
    EXPECT_EQ(ram.read_u16(r_ + car::state), 1);
    EXPECT_EQ(pending_calls().front(), motn::motn_applyForwardAssist_offset);
    EXPECT_EQ(calls_to(udyn_tag, game::engine::dynamics::slot::integrate_pose).size(), 1u);

    struct Case {
        uint16_t state;
        uint16_t wheels;
        uint16_t ground;
        uint16_t after;
        bool ground_handlers;
    };
    // In state 9 the wheel count decides: four wheels give state 1 and one wheel gives state 3,
    // both with the contacts resolved. State 4 leaves as 2 even with a ground count of 2, and
    // state 1 without wheels also becomes 2; neither of these resolves contacts.
    const Case cases[] = {{9, 4, 0, 1, true}, {9, 1, 0, 3, true}, {4, 0, 2, 2, false}, {1, 0, 0, 2, false}};
    for (const Case& k : cases) {
        pending_calls().clear();
        ram.write_u16(r_ + car::state, k.state);
        ram.write_u16(r_ + car::wheel_contact_count, k.wheels);
        ram.write_u16(r_ + car::ground_wheel_count, k.ground);
        step(1, 0, 0, 0.0f);
        EXPECT_EQ(ram.read_u16(r_ + car::state), k.after) << k.state << " " << k.wheels;
        // Exactly one call counts as resolved, so a handler run twice in a step would fail the row
        // too. The log was emptied at the top of the loop for this reason.
        const bool resolved = std::count(pending_calls().begin(), pending_calls().end(), motn::motn_resolveContacts_offset) == 1;
        EXPECT_EQ(resolved, k.ground_handlers) << k.state << " " << k.wheels;
    }
}

TEST_F(Drive, TheCountdownIsClampedToOneAndZeroAndAHighJumpStartsTheLandingCounter) {
    ram.write_u16(r_ + car::state, 1);
    set_frame_step(0.5f);
    // With a frame of 0.5 the first start gives 1.7 - 0.5 = 1.2, which is cut to 1.0, and the
    // second gives 0.2 - 0.5 = -0.3, which is raised to 0.0. The clamp therefore has to come after
    // the subtraction; clamping 1.7 first would leave 0.5.
    for (const auto& [start, end] : {std::pair{1.7f, 1.0f}, std::pair{0.2f, 0.0f}}) {
        put_floats(r_ + car::countdown, {start});
        step(1, 0, 0, 0.0f);
        EXPECT_EQ(c32(car::countdown), end);
    }
    ram.write_u16(r_ + car::wheel_contact_count, 0);
    ram.write_u16(r_ + car::ground_wheel_count, 0);
    put_floats(r_ + car::ground_height, {9.0f});
    step(1, 0, 0, 0.0f);
    EXPECT_EQ(ram.read_u16(r_ + car::state), 2);
    EXPECT_EQ(ram.read_u16(r_ + car::landing_counter), 1);
    // Wheel contact returns while the counter is running. It goes on from 1 to 2, so touching down
    // advances it and does not reset it.
    ram.write_u16(r_ + car::wheel_contact_count, 4);
    step(1, 0, 0, 0.0f);
    EXPECT_EQ(ram.read_u16(r_ + car::landing_counter), 2);
}

TEST_F(Drive, TheGearboxShiftsAtTheImagesSpeedsAndSendsItsEvents) {
    // Speed divided by the radius times the image's factor gives wheel turns per second, and 60
    // makes that turns per minute.
    const float wheel_rpm_per_speed =
        60.0f / (param(params::wheel_radius) * image_float(motn_state::wheel_circumference));
    // The engine speed the wheels ask for in a gear: wheel speed times the gear's ratio times the
    // final drive. The ratios are floats indexed by gear, with reverse at 0 and neutral at 1.
    const auto target_at = [&](int16_t gear, float speed) {
        return param(params::final_drive) * param(params::gear_ratios + 4 * gear) * (speed * wheel_rpm_per_speed);
    };
    ram.write_u32(r_ + car::auto_gearbox, 1);
    ram.write_u16(r_ + car::state, 1);
    struct Case {
        int16_t gear;
        float forward;
        uint32_t shift_down;
        int16_t after;
        int32_t event;
    };
    // The speed where gear 2 reaches the up-shift engine speed, and one just below.
    const float up = param(params::upshift_rpm) / target_at(2, 1.0f);
    // The rows at 1.01 and 0.99 of the threshold lie close on either side without depending on
    // rounding at the limit itself. Leaving neutral for gear 2 sends no event. A held shift down
    // takes gear 3 straight to reverse, and reverse returns to gear 2; both skip neutral and send
    // a single event.
    const Case cases[] = {{1, 0.0f, 0, 2, 0},          {2, up * 1.01f, 0, 3, 1}, {2, up * 0.99f, 0, 2, 0},
                          {6, 60.0f, 0, 6, 0},         {3, 1.0f, 0, 2, -1},      {3, 10.0f, 1, 0, -1},
                          {0, -1.0f, 0, 2, 1}};
    for (const Case& k : cases) {
        ram.write_u16(r_ + car::gear, static_cast<uint16_t>(k.gear));
        put_floats(r_ + car::forward_velocity, {k.forward});
        engine(1, 0, 0, 0, k.shift_down);
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(r_ + car::gear)), k.after) << k.gear << " at " << k.forward;
        EXPECT_EQ(gear_event(), k.event) << k.gear << " at " << k.forward;
    }
    // Manual: reverse takes no shift down, the gear past the last up-shift gear no shift up.
    ram.write_u32(r_ + car::auto_gearbox, 0);
    for (const auto& [gear, shift] : {std::pair<int16_t, int32_t>{0, -1}, {6, 1}}) {
        ram.write_u16(r_ + car::gear, static_cast<uint16_t>(gear));
        engine(1, 0, 0, shift);
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(r_ + car::gear)), gear);
        // The last automatic row left 1 in this word, so reading 0 shows that an engine step
        // without a shift clears the old event.
        EXPECT_EQ(gear_event(), 0);
    }
    // Race over: the engine follows the pedal, no gear changes.
    ram.write_u16(motn::globals::race_phase, 3);
    ram.write_u32(r_ + car::auto_gearbox, 1);
    ram.write_u16(r_ + car::gear, 2);
    // Twice the threshold speed would certainly shift gear 2 up in the automatic rows above, so
    // the unchanged gear is due to the race phase.
    put_floats(r_ + car::forward_velocity, {up * 2.0f});
    engine(1);
    EXPECT_EQ(ram.read_u16(r_ + car::gear), 2);
}

TEST_F(Drive, TheThrottleRampsFromAQuarterAndTheEngineFallsAtHalfItsRiseRate) {
    ram.write_u16(r_ + car::state, 1);
    ram.write_u32(r_ + car::auto_gearbox, 0);
    ram.write_u16(r_ + car::gear, 1);
    // Starting at 3000 leaves room both for the rise towards neutral's target and for the fall
    // after it, so neither step is cut short by a limit.
    put_floats(r_ + car::engine_rpm, {3000.0f});
    engine(1);
    EXPECT_EQ(c32(car::throttle_level), 0.25f);
    EXPECT_EQ(c32(car::engine_drive), 0.0f) << "neutral drives nothing";
    // One frame at the fixture's step of 1/30 second changes the engine speed by this much while
    // it rises.
    const float rise = (1.0f / 30.0f) * param(params::rpm_rate);
    EXPECT_EQ(c32(car::engine_rpm), 3000.0f + rise) << "neutral's target is the highest engine speed";
    engine(0);
    // Half the rise is taken off again, which leaves 3000 plus half a rise. The sum is written in
    // this order because the comparison is exact and float rounding depends on the order.
    EXPECT_EQ(c32(car::engine_rpm), (3000.0f + rise) + -0.5f * rise);
    // A target past the highest engine speed drives with curve A at it, whatever the pedals.
    ram.write_u16(r_ + car::gear, 2);
    put_floats(r_ + car::forward_velocity, {55.0f});
    engine(1);
    EXPECT_LT(c32(car::engine_drive), 0.0f);
}

TEST_F(Drive, SteeringReturnsFasterLandsOnAPassedTargetAndClamps) {
    // Full input left from straight ahead at rest speed.
    routine(motn::motn_steerStep_offset, {r_, bits(1.0f), 0, bits(1.0f / 30.0f)});
    const float first = c32(car::steer_angle);
    EXPECT_GT(first, 0.0f);
    // The angle started at 0, so the change made by this step equals the angle itself.
    EXPECT_EQ(c32(car::steer_delta), first);
    // The stored angle is in degrees and is converted before the cosine is taken. A tolerance is
    // used because the game's cosine and the library's may differ in the last bits.
    EXPECT_NEAR(c32(car::steer_cos), std::cos(first * image_float(motn_state::degrees_to_radians)), 1e-5);
    // A long frame passes the target and lands on it, inside the image's angle limits.
    routine(motn::motn_steerStep_offset, {r_, bits(1.0f), 0, bits(10.0f)});
    const float target = c32(car::steer_angle);
    EXPECT_LE(target, image_float(motn_state::steer_angle_high));
    // A second long frame leaves the angle exactly where it was, which shows that the first one
    // stopped on the target and did not swing past it.
    routine(motn::motn_steerStep_offset, {r_, bits(1.0f), 0, bits(10.0f)});
    EXPECT_EQ(c32(car::steer_angle), target);
    // Back to the centre: the return factor times the rate, and a rate that reverses is zeroed.
    put_floats(r_ + car::steer_rate, {0.0f});
    routine(motn::motn_steerStep_offset, {r_, bits(0.0f), 0, bits(0.001f)});
    EXPECT_LT(c32(car::steer_rate), 0.0f);
    routine(motn::motn_steerStep_offset, {r_, bits(1.0f), 0, bits(0.001f)});
    // The input now asks for the opposite direction to the negative rate. The step stops at
    // exactly 0 and does not carry on to a positive rate in the same frame.
    EXPECT_EQ(c32(car::steer_rate), 0.0f);
    // Grip from the surface record's first float and the speed curves.
    EXPECT_EQ(c32(car::surface_grip), 0.875f);
}

TEST_F(Drive, BrakesRampToTheirLimitAndAFullLockGivesTheHandbrakeKick) {
    const float dt = 1.0f / 30.0f;
    routine(motn::motn_brakeStep_offset, {r_, 1, bits(dt)});
    // A new car has no brake force, so one frame gives just the frame time multiplied by the rise
    // rate.
    EXPECT_EQ(c32(car::brake_force), dt * param(params::brake_rise));
    routine(motn::motn_brakeStep_offset, {r_, 1, bits(100.0f)});
    EXPECT_EQ(c32(car::brake_force), param(params::brake_strength));
    ram.write_u32(owner_ + owner::hold_car, 1);
    // With the owner's hold word set, the same long frame stops at twice the usual limit, so the
    // hold raises the cap.
    routine(motn::motn_brakeStep_offset, {r_, 1, bits(100.0f)});
    EXPECT_EQ(c32(car::brake_force), param(params::brake_strength) * 2.0f);
    routine(motn::motn_brakeStep_offset, {r_, 0, bits(dt)});
    // Multiplied out, the expected force is the base plus the surface part times (1 - 0.625), that
    // is 0.375 of it. It is kept as a quotient so that float rounding agrees with the exact
    // comparison. The hold word is still set here and does not change the released value.
    const float q = param(params::rolling_base) / param(params::rolling_surface);
    EXPECT_EQ(c32(car::brake_force), param(params::rolling_surface) * ((q + 1.0f) - 0.625f));

    // The steering input of -1.0 gives a yaw of the same sign. The counter starts at 100 and the
    // brake force becomes a quarter of the full strength.
    routine(motn::motn_handbrakeTurn_offset, {r_, 1, 0, bits(-1.0f), 0});
    EXPECT_EQ(ram.read_u32(r_ + car::handbrake_count), 100u);
    EXPECT_EQ(c32(car::handbrake_yaw), -image_float(motn_state::handbrake_kick));
    EXPECT_EQ(c32(car::brake_force), param(params::brake_strength) * 0.25f);
    // After release the counter runs down by one per call, while the yaw kick is dropped at once.
    routine(motn::motn_handbrakeTurn_offset, {r_, 0, 0, bits(0.0f), 0});
    EXPECT_EQ(ram.read_u32(r_ + car::handbrake_count), 99u);
    EXPECT_EQ(c32(car::handbrake_yaw), 0.0f);
}

TEST_F(Drive, TyreForcesTurnWithTheSteeringAndStayInsideTheFrictionCircle) {
    put_floats(r_ + car::body_velocity, {1.0f, 10.0f, 0.0f});
    put_floats(r_ + car::angular_velocity + 8, {0.5f});
    // Cosine and sine are neighbours in the record, so one write sets both; 0.8 and 0.6 make a
    // unit direction.
    put_floats(r_ + car::steer_cos, {0.8f, 0.6f});
    const uint32_t front = wheel_at(r_, 0), rear = wheel_at(r_, 2);
    put_floats(front + wheel::contact_arm, {-0.75f, 1.25f, 0.0f});
    // The nines show whether all three components are written, including the third, whose expected
    // value is 0.
    const uint32_t out = new_floats({9, 9, 9});
    routine(motn::motn_wheelContactVelocity_offset, {r_, front, out});
    // The contact point moves with the body plus the yaw rate crossed with the arm: vx = 1 - 0.625
    // = 0.375 and vy = 10 - 0.375 = 9.625. Turned by the steering this gives 0.3 - 5.775 = -5.475
    // across and 7.7 + 0.225 = 7.925 along the wheel.
    const float vx = 1.0f - 1.25f * 0.5f, vy = 10.0f + -0.75f * 0.5f;
    EXPECT_EQ(floats_at(out, 3), std::vector<float>({vx * 0.8f - vy * 0.6f, 0.8f * vy + 0.6f * vx, 0.0f}));

    // Rolling below the image's least speed: no drift angle.
    put_floats(rear + wheel::contact_velocity, {3.0f, 0.25f});
    // A drift angle of 7 is planted so that the 0 expected below has to be written by the routine.
    put_floats(rear + wheel::drift_angle, {7.0f});
    routine(motn::motn_updateWheelSlip_offset, {rear});
    EXPECT_EQ(c32(car::wheels + wheel::size * 2 + wheel::drift_angle), 0.0f);

    // Inside the circle nothing changes; outside it both components and traction shrink alike.
    struct Case {
        float drive, side, load;
        bool scaled;
    };
    for (const Case& k : {Case{100.0f, 50.0f, 1000.0f, false}, Case{3000.0f, 4000.0f, 1000.0f, true},
                          Case{10.0f, 10.0f, 0.0f, false}}) {
        put_floats(rear + wheel::force, {0, 0, k.load});
        // Grip, drive force and side force are neighbours. The side force goes in as a coefficient
        // that the routine multiplies by grip and load: 50 / (2 * 1000) = 0.025, and 0.025 * 2 *
        // 1000 gives 50 again.
        put_floats(rear + wheel::grip, {2.0f, k.drive, k.side / (2.0f * k.load)});
        put_floats(rear + wheel::traction, {1.0f});
        routine(motn::motn_frictionLimit_offset, {r_, rear, 4});
        // Without load the tyre can pass on nothing, so both tangential forces must be 0 although
        // a drive of 10 was set. The ratio checks below do not apply to this row.
        if (k.load == 0.0f) {
            EXPECT_EQ(floats_at(rear + wheel::force, 2), std::vector<float>({0, 0}));
            continue;
        }
        const float f = float_at(rear + wheel::drive_force), s = float_at(rear + wheel::side_force);
        // The force vector holds the side part first and the drive part second, the reverse of the
        // order of the two fields they come from.
        EXPECT_EQ(floats_at(rear + wheel::force, 2), std::vector<float>({s, f}));
        if (k.scaled) {
            EXPECT_FLOAT_EQ(f / s, k.drive / k.side);
            // Traction was set to 1, so afterwards it equals the factor by which the drive was
            // reduced.
            EXPECT_FLOAT_EQ(float_at(rear + wheel::traction), f / k.drive);
        } else {
            EXPECT_EQ(f, k.drive);
            EXPECT_EQ(s, k.side);
        }
    }
}

TEST_F(Drive, TheGroundConstraintTakesTheNormalPartOutAndLimitsThreeContacts) {
    put_floats(r_ + car::ground_normal_body, {0, 0, 1});
    ram.write_u16(r_ + car::previous_ground_wheel_count, 4);
    for (const uint16_t n : {4, 3}) {
        ram.write_u16(r_ + car::wheel_contact_count, n);
        // Both routines' inputs are changed in place, so they are written again for each count.
        // The tangents 50 and -60 both exceed the limit of 40 that applies to three contacts, and
        // the 7 is the part along the normal that must vanish.
        put_floats(r_ + car::linear_accel, {50.0f, -60.0f, 7.0f});
        put_floats(r_ + car::angular_accel, {1.0f, 2.0f, 3.0f});
        routine(motn::motn_constrainToGround_offset, {r_, 1, 0});
        // Only the rotation about the normal survives: (1, 2, 3) becomes (0, 0, 3) with the normal
        // along z.
        EXPECT_EQ(floats_at(r_ + car::angular_accel, 3), std::vector<float>({0, 0, 3}));
        const std::vector<float> l = floats_at(r_ + car::linear_accel, 3);
        EXPECT_EQ(l[2], 0.0f);
        if (n == 4) {
            EXPECT_EQ(l, std::vector<float>({50.0f, -60.0f, 0.0f}));
        } else {
            EXPECT_NEAR(std::fabs(l[0]), 40.0f, 1e-4) << "three contacts limit the tangents";
            EXPECT_NEAR(std::fabs(l[1]), 40.0f, 1e-4);
        }
    }
}

TEST_F(Drive, TheFrontWallTimerStartsOnAPairAndTheGateClearsEveryTimer) {
    ram.write_u16(r_ + car::ground_wheel_count, 3);
    ram.write_u16(r_ + car::body_contact_count, 2);
    // Kinds 4 and 5 in the first two entries form the pair that starts the front timer.
    ram.write_u16(r_ + car::body_contacts + body_contact::kind, 4);
    ram.write_u16(r_ + car::body_contacts + body_contact::size + body_contact::kind, 5);
    const uint32_t a = new_floats({0, 0, 0}), b = new_floats({0, 0, 0}), c = new_floats({0, 0, 0});
    const uint32_t e = new_floats({0, 0, 0});
    const float dt = 1.0f / 30.0f;
    for (const float k : {0.75f, -0.75f}) {
        put_floats(r_ + car::wall_timer_front, {0.0f});
        routine(motn::motn_wallYawResponse_offset, {r_, bits(k), a, b, c, 0, e});
        EXPECT_EQ(c32(car::wall_timer_front), dt);
        // The yaw rate turns against the sign of k and grows with the timer's share of the ramp
        // span, here a single frame.
        const float ramp = -1.5f * (k > 0 ? 1.0f : -1.0f) * (dt / image_float(motn_state::front_ramp_span));
        // The yaw rate is not reset between the two rounds, yet the second one matches its own
        // ramp exactly, so the routine sets the rate and does not add to it.
        EXPECT_EQ(c32(car::angular_velocity + 8), ramp);
    }
    // The rounds above left the front timer at one frame, so the 0 found after this call is a real
    // clearing.
    routine(motn::motn_wallYawResponse_offset, {r_, bits(0.0f), a, b, c, 0, e});
    EXPECT_EQ(floats_at(r_ + car::wall_timer_front, 1), std::vector<float>({0.0f}));
    EXPECT_EQ(c32(car::wall_timer_side), 0.0f);
}

TEST_F(Drive, TheWreckRunsItsStagesThroughTheCountdown) {
    ram.write_u16(r_ + car::state, 1);
    routine(motn::motn_wreckCar_offset, {r_, 0, 0});
    EXPECT_EQ(ram.read_u16(r_ + car::state), 7);
    EXPECT_EQ(ram.read_u16(r_ + car::wreck_stage), 1);
    EXPECT_EQ(c32(car::wreck_timer), 2.0f);
    EXPECT_EQ(calls_to(four_cc("sndm"), game::engine::sound_manager::slot::play_handle).size(), 1u);
    EXPECT_TRUE(calls_to(four_cc("expl")).empty());
    // Whole seconds keep the countdown exact: 2 falls to 1 as stage 2 begins, then to 0, and only
    // the next step takes it below 0 and on to stage 3. One more step respawns the car and ends at
    // stage 0.
    set_frame_step(1.0f);
    step(0, 0, 0, 0.0f); // stage 1: the effects, then the countdown starts
    EXPECT_EQ(ram.read_u16(r_ + car::wreck_stage), 2);
    EXPECT_EQ(c32(car::wreck_timer), 1.0f);
    step(0, 0, 0, 0.0f);
    EXPECT_EQ(ram.read_u16(r_ + car::wreck_stage), 2) << "a countdown at exactly 0 waits a frame";
    step(0, 0, 0, 0.0f);
    EXPECT_EQ(ram.read_u16(r_ + car::wreck_stage), 3);
    step(0, 0, 0, 0.0f);
    EXPECT_EQ(ram.read_u16(r_ + car::wreck_stage), 0);
    EXPECT_EQ(pending_calls().back(), motn_respawnCar_offset);
}

TEST_F(Drive, SupportNeedsThreeContactsOrTheirMeanBelowAndAirborneContactsDamp) {
    const uint32_t down = new_floats({0, 0, 1});
    struct Case {
        int16_t count;
        uint16_t kind;
        float z;
        uint32_t supported;
    };
    // A count of -1 means no contacts and gives no support even with heights below. Three contacts
    // of kind 0 support at any height, here 5, while four of kind 1 do not. The last two rows
    // differ only in their count: with heights of 0, two contacts give no support and one does.
    for (const Case& k : {Case{-1, 0, -1.0f, 0}, Case{3, 0, 5.0f, 1}, Case{4, 1, -5.0f, 0}, Case{2, 3, -1.0f, 1},
                          Case{2, 0, 0.0f, 0}, Case{1, 0, 0.0f, 1}}) {
        ram.write_u16(r_ + car::point_contact_count, static_cast<uint16_t>(k.count));
        // All four entries are filled whatever the count, so no row can read values left by the
        // row before it.
        for (uint32_t m = 0; m < 4; ++m) {
            const uint32_t entry = r_ + car::point_contacts + 24 * m;
            ram.write_u16(entry + 0x14, k.kind);
            put_floats(entry + 8, {0.0f, 0.0f, k.z});
        }
        EXPECT_EQ(routine(motn::motn_supportedAgainst_offset, {r_, down}).v0, k.supported) << k.count << " " << k.z;
    }
    ram.write_u16(r_ + car::ground_wheel_count, 0);
    ram.write_u16(r_ + car::body_contact_count, 2);
    ram.write_u16(r_ + car::body_contacts + body_contact::kind, 8);
    ram.write_u16(r_ + car::body_contacts + body_contact::size + body_contact::kind, 8);
    put_floats(r_ + car::world_velocity, {10.0f, 0.0f, 0.0f});
    routine(motn::motn_dampAirborneContacts_offset, {r_});
    const float keep = 1.0f - image_float(motn_state::airborne_damping);
    // Each of the two contacts of kind 8 takes its share from what the previous one left, so the
    // factor appears squared.
    EXPECT_EQ(c32(car::world_velocity), 10.0f * keep * keep);
}

} // namespace
} // namespace car_motion_drive_test
