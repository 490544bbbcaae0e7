// The integration half of the motion step, against answers worked out here: a car made by the
// create export whose state handlers, sub-step helpers and wall responses stand as probes, the
// last handler giving the frame's accelerations and ground list. The rate a - w x v over the
// frame, the cut at the earliest crossing of a ground wheel's side or rolling velocity with
// the rest of the frame integrated on the accelerations before the contact forces, the rest
// of an upright car whose four wheels stop rolling together, the side-ratio limit, the
// sideways bound and the top speed, the contact side with its wall-hit test, and the
// airborne step in world axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "car_motion_world.h"

namespace car_motion_integration_test {
namespace {

using namespace vehicle_test;
namespace body_contact = game::vehicle::car_motion::body_contact;
namespace wheel_entry = game::vehicle::car_motion::wheel_entry;
namespace udyn_slot = game::engine::dynamics::slot;

std::vector<std::vector<uint32_t>>& probe_log() {
    static std::vector<std::vector<uint32_t>> calls;
    return calls;
}
/// What the last handler of the state's list does: the frame's accelerations and ground list.
std::function<void()>& frame_handler() {
    // Empty means the handler probes only log. The lambdas stored here capture the fixture, so one
    // left behind would point at a destroyed object once the next test begins.
    static std::function<void()> handler;
    return handler;
}
template <uint32_t Offset>
void probe(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    probe_log().push_back({Offset, args.word(0), args.word(1), args.word(2)});
}
// Logs first, then plays the frame's handler. Only the engine step and the low speed turn are
// registered with it, so the accelerations and the ground list appear from inside the step, at the
// point where the real handlers would have left them.
template <uint32_t Offset>
void handler_probe(uint8_t* rdram, trelic_context* ctx) {
    probe<Offset>(rdram, ctx);
    if (frame_handler()) {
        frame_handler()();
    }
}

struct V3 {
    float x, y, z;
};
/// R = a - w x v, component by component in the step's order.
V3 rate(V3 a, V3 w, V3 v) {
    // The grouping matters: the tests compare floats exactly, and another order of additions could
    // round differently. With a = (1, -2, 3), w = (0.25, -0.5, 0.125) and v = (1, 2, 0.5), x is (1
    // + 0.25) + 0.25 = 1.5, y is (-2 + 0.125) - 0.125 = -2 and z is (3 - 0.5) - 0.5 = 2.
    return {(a.x + w.z * v.y) - w.y * v.z, (a.y + w.x * v.z) - w.z * v.x, (a.z + w.y * v.x) - w.x * v.y};
}

/// A ground entry: its wheel, and that wheel's side and rolling velocities, side force,
/// normal load and drive force as the handlers leave them.
struct Entry {
    uint32_t wheel;
    // A side force of zero also means that the side velocity is not looked at for a crossing; the
    // sliding case below relies on that default.
    float side = 0.0f, rolling = 0.0f, side_force = 0.0f, load = 0.0f, drive = 0.0f;
};

/// One frame: the velocities at the step's entry, what the handlers leave (accelerations,
/// those before the contact forces, and optionally other velocities), the ground list.
struct Frame {
    // v and w are written before the step, the four accelerations by the handler inside it. A base
    // left at zero means the car coasts through whatever remains of the frame after a cut.
    V3 v{}, w{}, a{}, alpha{}, base{}, base_alpha{};
    std::vector<Entry> ground;
    // A separate flag, since a handler velocity of zero is a legal value and could not stand for
    // "leave it alone".
    bool handler_sets_velocity = false;
    V3 handler_v{};
    uint32_t throttle = 0, brake = 0;
    float steer = 0.0f;
    // Written before the step as the wheel contact count. It is independent of the length of the
    // ground list, which the handler writes.
    uint16_t wheels_down = 4;
    // Body contacts the handlers leave (their normal along body x).
    int16_t contacts = 0, contact_kind = 0;
};

// Holds one car for the length of a test. run() may be called repeatedly on it, so whatever a step
// changes and run() does not rewrite (contact side, side-ratio limit, transform) carries over to
// the next call unless the test sets it again.
class Integration : public CarMotionWorld {
protected:
    Integration() {
        const std::pair<uint32_t, void (*)(uint8_t*, trelic_context*)> probes[] = {
            {motn::motn_applyForwardAssist_offset, probe<motn::motn_applyForwardAssist_offset>},
            {motn::motn_springStep_offset, probe<motn::motn_springStep_offset>},
            {motn::motn_addGravity_offset, probe<motn::motn_addGravity_offset>},
            {motn::motn_applyAeroForces_offset, probe<motn::motn_applyAeroForces_offset>},
            {motn::motn_steerStep_offset, probe<motn::motn_steerStep_offset>},
            {motn::motn_updateSteerSpin_offset, probe<motn::motn_updateSteerSpin_offset>},
            {motn::motn_brakeStep_offset, probe<motn::motn_brakeStep_offset>},
            {motn::motn_handbrakeTurn_offset, probe<motn::motn_handbrakeTurn_offset>},
            {motn::motn_updateWheels_offset, probe<motn::motn_updateWheels_offset>},
            {motn::motn_engineStep_offset, handler_probe<motn::motn_engineStep_offset>},
            {motn::motn_tyreCoefficients_offset, probe<motn::motn_tyreCoefficients_offset>},
            {motn::motn_resolveContacts_offset, probe<motn::motn_resolveContacts_offset>},
            {motn::motn_lowSpeedTurn_offset, handler_probe<motn::motn_lowSpeedTurn_offset>},
            {motn::motn_frictionLimit_offset, probe<motn::motn_frictionLimit_offset>},
            {motn::motn_addWheelForce_offset, probe<motn::motn_addWheelForce_offset>},
            {motn::motn_constrainToGround_offset, probe<motn::motn_constrainToGround_offset>},
            {motn::motn_bringToRest_offset, probe<motn::motn_bringToRest_offset>},
            {motn::motn_wallYawResponse_offset, probe<motn::motn_wallYawResponse_offset>},
            {motn::motn_scrapeDrag_offset, probe<motn::motn_scrapeDrag_offset>},
            {motn::motn_reboundYawLimit_offset, probe<motn::motn_reboundYawLimit_offset>},
            {motn::motn_dampAirborneContacts_offset, probe<motn::motn_dampAirborneContacts_offset>},
            {motn::motn_recordHistory_offset, probe<motn::motn_recordHistory_offset>}};
        // Done in the constructor because gtest runs it before SetUp, so the list is complete by
        // the time CarMotionWorld::SetUp runs.
        for (const auto& [offset, function] : probes) {
            module_stand_ins_.push_back({motn::module.tag(), offset, function});
        }
    }
    void SetUp() override {
        probe_log().clear();
        // Cleared before the world is built and the car created, so that nothing run on the way
        // can reach a handler.
        frame_handler() = nullptr;
        CarMotionWorld::SetUp();
        r_ = create_car(new_owner());
        set_frame_step(dt);
        put_floats(motn::globals::top_speed_factor, {1.0f});
        // The two velocities a wheel's contact velocity is read along: x and y of the body.
        for (uint32_t k = 0; k < 4; ++k) {
            // With these axes a wheel's contact velocity at the end of the frame equals the body's
            // own x and y velocity when the car does not spin. The expected crossings can then be
            // worked out from the car's velocity alone.
            put_floats(wheel_at(r_, k) + wheel::heading_axes, {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f});
        }
        // A cosine of 1 with the next float at 0 is a steering angle of zero.
        put_floats(r_ + car::steer_cos, {1.0f, 0.0f});
        put_floats(r_ + car::wall_cos_limit, {0.5f});
    }
    void TearDown() override {
        // The handler captures this fixture, so it goes before the world it writes to is taken
        // down.
        frame_handler() = nullptr;
        CarMotionWorld::TearDown();
    }

    void put(uint32_t field, V3 v) { put_floats(r_ + field, {v.x, v.y, v.z}); }
    V3 get(uint32_t field) { return {c32(field), c32(field + 4), c32(field + 8)}; }
    float c32(uint32_t field) { return float_at(r_ + field); }
    float wheel_f32(uint32_t k, uint32_t field) { return float_at(wheel_at(r_, k) + field); }

    /// A car on its wheels (motion state 1, or 3 with one or two down) at the step's entry, then one step.
    void run(const Frame& f) {
        // Set on every run, as the same car is stepped several times within a test and must enter
        // from the same state.
        ram.write_u16(r_ + car::state, 1);
        ram.write_u16(r_ + car::wheel_contact_count, f.wheels_down);
        // The list starts empty, so the wheels the integration sees are the ones the handler adds.
        ram.write_u16(r_ + car::ground_wheel_count, 0);
        // The speed is the length in the body's x-y plane; z does not count. A velocity of (3, 4,
        // 7) would give 5.
        put_floats(r_ + car::speed, {std::hypot(f.v.x, f.v.y)});
        put(car::body_velocity, f.v);
        put(car::angular_velocity, f.w);
        // The frame is captured by value, so a test may change its own Frame between runs without
        // touching a handler already stored.
        frame_handler() = [this, f] {
            put(car::linear_accel, f.a);
            put(car::angular_accel, f.alpha);
            put(car::linear_accel_base, f.base);
            put(car::angular_accel_base, f.base_alpha);
            if (f.handler_sets_velocity) {
                put(car::body_velocity, f.handler_v);
            }
            // The index starts again at 0 on each call, so a second call of the handler within a
            // step would rewrite the same entries instead of appending to them.
            uint32_t i = 0;
            for (const Entry& e : f.ground) {
                ram.write_u32(r_ + car::ground_wheels + wheel_entry::size * i++, e.wheel);
                // The list holds only wheel numbers; the velocities and forces go into the wheel's
                // own record, found through the number and not through the position in the list.
                const uint32_t w = wheel_at(r_, e.wheel);
                // Two adjacent floats: side at the field itself, rolling 4 bytes on. The checks on
                // contact_velocity + 4 read the rolling one.
                put_floats(w + wheel::contact_velocity, {e.side, e.rolling});
                put_floats(w + wheel::side_force, {e.side_force});
                put_floats(w + wheel::normal_force, {e.load});
                put_floats(w + wheel::drive_force, {e.drive});
            }
            ram.write_u16(r_ + car::ground_wheel_count, static_cast<uint16_t>(f.ground.size()));
            ram.write_u16(r_ + car::body_contact_count, static_cast<uint16_t>(f.contacts));
            // Only the first contact record is filled, whatever the count says. The case with two
            // contacts therefore tests the count and not a second kind.
            ram.write_u16(r_ + car::body_contacts + body_contact::kind, static_cast<uint16_t>(f.contact_kind));
            put_floats(r_ + car::body_contacts + body_contact::vector, {1.0f, 0.0f, 0.0f});
        };
        // Both logs are emptied after the setup, so the counts taken afterwards belong to this one
        // step.
        probe_log().clear();
        spy_calls().clear();
        // The steering angle travels as the bit pattern of a float in an integer word, while
        // throttle and brake are plain words.
        slot(motn_slot::step_car, {r_, f.throttle, f.brake, 0, bits(f.steer), 0, 0});
        frame_handler() = nullptr;
    }
    size_t calls_of(uint32_t offset) {
        return static_cast<size_t>(std::count_if(probe_log().begin(), probe_log().end(),
                                                 [offset](const std::vector<uint32_t>& c) { return c[0] == offset; }));
    }
    /// The passes that found a crossing: each ends with the ground constraint (1, 0).
    size_t cuts() {
        return static_cast<size_t>(
            std::count_if(probe_log().begin(), probe_log().end(), [](const std::vector<uint32_t>& c) {
                // Index 0 is the offset and index 1 the first argument, so 2 and 3 are the second
                // and third. Calls of the same routine with other arguments are not counted.
                return c[0] == motn::motn_constrainToGround_offset && c[2] == 1 && c[3] == 0;
            }));
    }

    // A power of two, so multiplying by it is exact and the expected values can be compared with
    // EXPECT_EQ.
    static constexpr float dt = 0.5f;
    // Guest address of the car made in SetUp; the field offsets are added to it.
    uint32_t r_ = 0;
};

TEST_F(Integration, AFrameWithoutACrossingAddsTheRateOverTheFrameAndHandsItToTheDynamics) {
    Frame f;
    f.v = {1.0f, 2.0f, 0.5f};
    f.w = {0.25f, -0.5f, 0.125f};
    f.a = {1.0f, -2.0f, 3.0f};
    f.alpha = {0.5f, 0.25f, -1.0f};
    f.ground = {{2}};
    std::vector<float> handed_w1;
    // W1 is passed by address, so its three floats are copied while the call is running.
    // Afterwards the car's own angular velocity already holds the integrated value, and the memory
    // behind the pointer need not be unchanged.
    spy_behaviours()[{udyn_tag, udyn_slot::integrate_pose}] = [&](uint8_t* rdram, trelic_context*) {
        const uint32_t w1 = calls_to(udyn_tag, udyn_slot::integrate_pose).back().word(7);
        for (uint32_t k = 0; k < 3; ++k) {
            handed_w1.push_back(std::bit_cast<float>(game::kit::guest_word(rdram, w1 + 4 * k)));
        }
    };
    run(f);
    // Worked out from the velocities at entry, not the updated ones. The rate (1.5, -2, 2) over
    // half a second takes v from (1, 2, 0.5) to (1.75, 1, 1.5). The angular velocity gets no cross
    // term: 0.5 * 0.5 + 0.25 = 0.5 about x.
    const V3 r = rate(f.a, f.w, f.v);
    const V3 v = get(car::body_velocity);
    EXPECT_EQ(v.x, r.x * dt + f.v.x);
    EXPECT_EQ(v.y, r.y * dt + f.v.y);
    EXPECT_EQ(v.z, r.z * dt + f.v.z);
    const V3 w = get(car::angular_velocity);
    EXPECT_EQ(w.x, f.alpha.x * dt + f.w.x);
    EXPECT_EQ(w.y, f.alpha.y * dt + f.w.y);
    EXPECT_EQ(w.z, f.alpha.z * dt + f.w.z);
    EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_flag), 0);
    EXPECT_EQ(cuts(), 0u);

    const std::vector<SpyCall> rest = calls_to(udyn_tag, udyn_slot::set_body_float);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].word(0), ram.read_u32(r_ + car::dynamics_body));
    EXPECT_EQ(rest[0].word(1), 11u);
    // Zero on the ground; the airborne test expects 1 in the same call.
    EXPECT_EQ(rest[0].single_word(2), 0.0f);
    const std::vector<SpyCall> hand_over = calls_to(udyn_tag, udyn_slot::integrate_pose);
    ASSERT_EQ(hand_over.size(), 1u);
    // The first word is 0 here and 1 in the air. Word 7, the address of W1, is checked through the
    // floats copied during the call, and word 8 is the full frame step even though the velocity
    // has already been advanced.
    const std::vector<uint32_t> words(hand_over[0].words.begin(), hand_over[0].words.begin() + 9);
    EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.begin() + 6),
              (std::vector<uint32_t>{0, r_ + car::transform, r_ + car::inverse_transform, r_ + car::body_velocity,
                                     r_ + car::world_velocity, r_ + car::angular_velocity}));
    EXPECT_EQ(words[8], bits(dt));
    EXPECT_EQ(handed_w1, (std::vector<float>{f.w.x, f.w.y, f.w.z})) << "W1: the angular velocity after the handlers";
    // The behaviour refers to the local handed_w1, so it must be gone before the vector is.
    spy_behaviours().erase({udyn_tag, udyn_slot::integrate_pose});
}

TEST_F(Integration, TheFrameIsCutAtTheEarliestCrossingAndTheRestIntegratedOnTheAccelerationsBeforeTheContacts) {
    const float resistance = params_of(r_).f32(params::rolling_resistance);
    // The car rolls from 1 forward to 1 backward over the frame: a rolling velocity of 1
    // crosses at half the frame, one of 3 at three quarters.
    Frame f;
    f.v = {0.0f, 1.0f, 0.0f};
    // -4 over half a second takes v.y from 1 to -1. Wheel 2 goes from 1 to -1 and crosses at 1 /
    // 2, wheel 3 goes from 3 to -1 and crosses at 3 / 4.
    f.a = {0.0f, -2.0f / dt, 0.0f};
    f.base = {0.0f, -2.0f, 0.0f};
    f.ground = {{.wheel = 2, .rolling = 1.0f, .load = 2.0f, .drive = 5.0f},
                {.wheel = 3, .rolling = 3.0f, .load = 2.0f, .drive = 5.0f}};
    run(f);
    // Pass 1 cuts at 0.5: wheel 2 is held, wheel 3 moves on to (-1 - 3) * 0.5 + 3 = 1, and
    // rolls against its drive; the car stops, then the rest of the frame on the base rate:
    // v.y = -2 * 0.25. Pass 2: wheel 3's rolling velocity 1 crosses at 1 / 1.5 of that.
    const float second = 1.0f / (1.0f - -0.5f);
    // In numbers: the second cut is at 2/3 of the remaining 0.25, where v.y is -1/3, and the last
    // 1/12 of a second at -2 adds -1/6, giving about -0.5. The expression is kept in the step's
    // order so that rounding agrees.
    const float expected = -2.0f * ((1.0f - second) * (0.5f * dt)) + -0.5f * second;
    EXPECT_EQ(c32(car::forward_velocity), expected);
    EXPECT_EQ(cuts(), 2u);
    EXPECT_EQ(calls_of(motn::motn_tyreCoefficients_offset), 1u + 2u) << "the handlers' one, then one per cut";
    // Two ground wheels in each of two cuts.
    EXPECT_EQ(calls_of(motn::motn_frictionLimit_offset), 2u * 2u);
    EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_flag), 1);
    EXPECT_EQ(wheel_f32(2, wheel::contact_velocity + 4), 0.0f);
    EXPECT_EQ(wheel_f32(3, wheel::contact_velocity + 4), 0.0f);
    EXPECT_EQ(wheel_f32(2, wheel::drive_force), 5.0f) << "held at zero it takes no rolling resistance";
    // The resistance is taken once, from the first pass, where wheel 3 is still rolling at 1 with
    // a load of 2. In the second pass it is held at zero.
    EXPECT_EQ(wheel_f32(3, wheel::drive_force), 5.0f - 2.0f * (resistance * 1.0f));
    EXPECT_EQ(c32(car::linear_accel + 4), -2.0f) << "the accelerations before the contact forces";

    // Both crossing at the same fraction: both recorded and held in one pass, one cut.
    f.ground[1].rolling = 1.0f;
    run(f);
    EXPECT_EQ(cuts(), 1u);
    EXPECT_EQ(c32(car::forward_velocity), -0.5f) << "stopped at half the frame, then -2 over a quarter";

    // A side velocity crosses only on a wheel with a side force.
    Frame sliding;
    sliding.v = {1.0f, 0.0f, 0.0f};
    // Takes v.x from 1 to -1, so the side velocity changes sign at half the frame. Without a side
    // force that goes unnoticed and the car ends at -1.
    sliding.a = {-2.0f / dt, 0.0f, 0.0f};
    sliding.ground = {{.wheel = 2, .side = 1.0f}};
    run(sliding);
    EXPECT_EQ(cuts(), 0u);
    EXPECT_EQ(c32(car::body_velocity), -1.0f);
    sliding.ground[0].side_force = 0.5f;
    run(sliding);
    EXPECT_EQ(cuts(), 1u);
    EXPECT_EQ(c32(car::body_velocity), 0.0f) << "the base rate is 0: the car stops sliding";
    EXPECT_EQ(wheel_f32(2, wheel::contact_velocity), 0.0f);
}

TEST_F(Integration, FourWheelsStoppingTogetherBringAnUprightCarToRestAndATiltedOneIsCut) {
    Frame f;
    f.v = {0.0f, 1.0f, 0.0f};
    f.a = {0.0f, -2.0f / dt, 0.0f};
    for (const uint32_t k : {0u, 1u, 2u, 3u}) {
        f.ground.push_back({.wheel = k, .rolling = 1.0f});
    }
    run(f);
    // The routine is a probe and leaves the velocity alone, so only the decision to call it is
    // tested, not the stop itself.
    EXPECT_EQ(calls_of(motn::motn_bringToRest_offset), 1u);
    EXPECT_EQ(cuts(), 0u);
    EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_flag), 1);

    // Row 2 z under the upright threshold: the crossing is processed instead.
    const float tilt = image_float(motn_state::upright_threshold) - 0.0625f;
    // Chosen so that tilt and lean are the cosine and sine of one angle, which keeps the rows
    // below a proper rotation about x.
    const float lean = std::sqrt(1.0f - tilt * tilt);
    // Rows are four floats wide, so byte 16 starts row 1 and the fifth value starts row 2. The
    // last value, row 2 z, is the one held against the threshold.
    put_floats(r_ + car::transform + 16, {0.0f, tilt, -lean, 0.0f, 0.0f, lean, tilt});
    run(f);
    EXPECT_EQ(calls_of(motn::motn_bringToRest_offset), 0u);
    EXPECT_EQ(cuts(), 1u);
    EXPECT_EQ(c32(car::forward_velocity), 0.0f);
}

TEST_F(Integration, TheSideRatioLimitAndTheSidewaysBoundTheTopSpeedAndTheContactSide) {
    const float halving = image_float(motn_state::steer_halving);
    const float fallback = image_float(motn_state::side_fallback);
    const float growth = image_float(motn_state::side_growth);
    // What the limit becomes after one step of growth from the default 0.25. In the coasting case
    // it still grows although the fallback is what bounds the velocity.
    const float grown = 0.25f * growth;
    struct Case {
        std::string name;
        uint32_t throttle = 0, brake = 0;
        float steer = 0.0f;
        int16_t gear = 2;
        int32_t handbrake = 0;
        // A limit of 0.25 at a forward speed of 4 allows a sideways speed of about 1, so the
        // default v.x of 2 is over it and a missing bound shows up as 2.
        float limit = 0.25f, side_angle = 0.0f, rear_drift = 0.0f;
        uint16_t side = 0;
        V3 v{2.0f, 4.0f, 0.0f};
        bool handler_turns_back = false;
        float speed_factor = 1.0f;
        // Expected.
        float vx, vy, limit_after;
        uint16_t side_after = 0;
    };
    // Read from the image, and scaled by the global factor in the halved case. The entry speeds of
    // 60 and 40 are picked to lie above the expected results.
    const float top = image_float(motn_state::top_speed);
    const Case cases[] = {
        {.name = "coasting: the second fallback", .vx = fallback * (1.0f * 4.0f), .vy = 4.0f, .limit_after = grown},
        {.name = "braking: the grown limit", .brake = 1, .vx = grown * (1.0f * 4.0f), .vy = 4.0f, .limit_after = grown},
        {.name = "a wide side-force angle", .side_angle = 0.5f, .vx = grown * 4.0f, .vy = 4.0f, .limit_after = grown},
        {.name = "a rear drift of 40", .rear_drift = -40.0f, .vx = grown * 4.0f, .vy = 4.0f, .limit_after = grown},
        {.name = "throttle, steering straight: halved",
         .throttle = 1,
         .vx = 0.125f * 4.0f,
         .vy = 4.0f,
         .limit_after = 0.125f},
        {.name = "throttle, steering with the slide",
         .throttle = 1,
         .steer = 0.5f,
         .vx = 0.5f,
         .vy = 4.0f,
         .limit_after = 0.125f},
        {.name = "throttle, steering against the slide",
         .throttle = 1,
         .steer = -0.5f,
         .vx = grown * 4.0f,
         .vy = 4.0f,
         .limit_after = grown},
        {.name = "at the halving threshold it stays",
         .throttle = 1,
         .limit = halving,
         .vx = halving * 4.0f,
         .vy = 4.0f,
         .limit_after = halving},
        {.name = "reverse: bound 0", .gear = 0, .vx = 0.0f, .vy = 4.0f, .limit_after = grown},
        {.name = "handbrake count 3: bound 30", .handbrake = 3, .vx = 2.0f, .vy = 4.0f, .limit_after = grown},
        {.name = "a limit of 1000 neither grows nor bounds",
         .brake = 1,
         .limit = 1000.0f,
         .v = {4100.0f, 4.0f, 0.0f},
         .vx = 4100.0f,
         .vy = 4.0f,
         .limit_after = 1000.0f},
        {.name = "slow forward: no bound", .v = {2.0f, 3.0f, 0.0f}, .vx = 2.0f, .vy = 3.0f, .limit_after = grown},
        {.name = "fast backward: bounded",
         .v = {2.0f, -4.0f, 0.0f},
         .vx = fallback * (1.0f * -4.0f),
         .vy = -4.0f,
         .limit_after = grown},
        {.name = "the forward speed changes sign: no bound",
         .handler_turns_back = true,
         .vx = 2.0f,
         .vy = -4.0f,
         .limit_after = grown},
        {.name = "against a left wall sliding right: side 0", .side = 1, .vx = 2.0f, .vy = 4.0f, .limit_after = grown},
        {.name = "against a right wall sliding right: kept",
         .side = 3,
         .vx = 2.0f,
         .vy = 4.0f,
         .limit_after = grown,
         .side_after = 3},
        {.name = "the top speed", .v = {0.0f, 60.0f, 0.0f}, .vx = 0.0f, .vy = top, .limit_after = grown},
        {.name = "the top speed halved",
         .v = {0.0f, 40.0f, 0.0f},
         .speed_factor = 0.5f,
         .vx = 0.0f,
         .vy = top * 0.5f,
         .limit_after = grown},
    };
    for (const Case& k : cases) {
        // The accelerations and the spin stay zero, so integration leaves the velocity as it was
        // and a difference at the end comes from the limits alone.
        Frame f;
        f.v = k.v;
        f.throttle = k.throttle;
        f.brake = k.brake;
        f.steer = k.steer;
        f.handler_sets_velocity = k.handler_turns_back;
        // Only the forward part is flipped: the step enters at 4 and finds -4 after the handlers,
        // which is the sign change the case wants.
        f.handler_v = {k.v.x, -k.v.y, k.v.z};
        // Three entries keep the contact side as it is when no body contact touches.
        f.ground = {{0}, {2}, {3}};
        ram.write_u16(r_ + car::gear, static_cast<uint16_t>(k.gear));
        ram.write_u32(r_ + car::handbrake_count, static_cast<uint32_t>(k.handbrake));
        // Rewritten for each case because the step itself grows or halves it; without this the
        // results would depend on the order of the table.
        put_floats(r_ + car::side_ratio_limit, {k.limit});
        put_floats(r_ + car::side_force_angle, {k.side_angle});
        put_floats(wheel_at(r_, 2) + wheel::drift_angle, {k.rear_drift});
        ram.write_u16(r_ + car::contact_side, k.side);
        put_floats(motn::globals::top_speed_factor, {k.speed_factor});
        run(f);
        EXPECT_EQ(c32(car::body_velocity), k.vx) << k.name;
        EXPECT_EQ(c32(car::forward_velocity), k.vy) << k.name;
        EXPECT_EQ(c32(car::side_ratio_limit), k.limit_after) << k.name;
        EXPECT_EQ(ram.read_u16(r_ + car::contact_side), k.side_after) << k.name;
    }
}

TEST_F(Integration, TheContactSideComesFromTheOneBodyContactAndAFastWallHitArmsTheRebound) {
    // Height at which above_ground counts as zero. With two wheels down, 0.75 over it still arms
    // the rebound and 1.0 does not.
    const float near_ground = c32(car::ride_height) + params_of(r_).f32(params::rest_offset);
    struct Case {
        std::string name;
        // The defaults are the arming case: one contact of kind 4 at 25 forward, no brake, four
        // wheels down. The rows change what they test and leave the rest.
        int16_t contacts = 1, kind = 4;
        float forward = 25.0f;
        uint32_t brake = 0;
        uint16_t wheels_down = 4;
        float above_ground = 0.0f;
        uint32_t ground = 1;
        // Expected.
        uint16_t side, rebound = 0;
    };
    const Case cases[] = {
        {.name = "kind 4, fast", .side = 1, .rebound = 1},
        {.name = "kind 5, fast", .kind = 5, .side = 3, .rebound = 2},
        {.name = "kind 6", .kind = 6, .side = 2},
        {.name = "kind 7", .kind = 7, .side = 4},
        {.name = "kind 9", .kind = 9, .side = 5},
        {.name = "two contacts", .contacts = 2, .side = 5},
        {.name = "no contact, one ground wheel", .contacts = 0, .side = 5},
        {.name = "no contact, three ground wheels: unchanged", .contacts = 0, .ground = 3, .side = 6},
        {.name = "kind 4, not fast enough", .forward = 20.0f, .side = 1},
        {.name = "kind 4, braking", .brake = 1, .side = 1},
        {.name = "kind 4, partly down, high above the ground", .wheels_down = 2, .above_ground = 1.0f, .side = 1},
        {.name = "kind 4, partly down, near the ground",
         .wheels_down = 2,
         .above_ground = 0.75f,
         .side = 1,
         .rebound = 1},
    };
    for (const Case& k : cases) {
        Frame f;
        f.v = {0.0f, k.forward, 0.0f};
        f.brake = k.brake;
        f.wheels_down = k.wheels_down;
        f.contacts = k.contacts;
        f.contact_kind = k.kind;
        for (uint32_t i = 0; i < k.ground; ++i) {
            f.ground.push_back({.wheel = i});
        }
        // 6 is a side that no contact kind in the table yields, so finding it afterwards proves
        // the field was not written.
        ram.write_u16(r_ + car::contact_side, 6);
        ram.write_u16(r_ + car::rebound_state, 0);
        // Cleared so that a 1 in x can only come from this step taking over the contact's vector
        // (1, 0, 0).
        put_floats(r_ + car::rebound_wall_vector, {0.0f, 0.0f, 0.0f});
        put_floats(r_ + car::ground_normal, {0.0f, 0.0f, 1.0f});
        put_floats(r_ + car::ground_height, {near_ground + k.above_ground});
        run(f);
        EXPECT_EQ(ram.read_u16(r_ + car::contact_side), k.side) << k.name;
        EXPECT_EQ(ram.read_u16(r_ + car::rebound_state), k.rebound) << k.name;
        EXPECT_EQ(calls_of(motn::motn_reboundYawLimit_offset), k.rebound != 0 ? 1u : 0u) << k.name;
        EXPECT_EQ(c32(car::rebound_wall_vector), k.rebound != 0 ? 1.0f : 0.0f) << k.name;
    }
}

TEST_F(Integration, InTheAirTheAccelerationIsTurnedIntoWorldAxesAndAddedToTheWorldVelocity) {
    // The car turned a quarter about z: body x is world y, body y world -x.
    put_floats(r_ + car::transform, {0.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
    // Set up by hand, since run() would put the car on its wheels in state 1 and give it a body
    // velocity instead of a world one.
    ram.write_u16(r_ + car::state, 2);
    ram.write_u16(r_ + car::wheel_contact_count, 0);
    ram.write_u16(r_ + car::ground_wheel_count, 0);
    put_floats(r_ + car::world_velocity, {0.5f, 0.25f, -1.0f});
    put_floats(r_ + car::angular_velocity, {0.25f, -0.5f, 0.125f});
    frame_handler() = [this] {
        // Body (1, 2, 3) becomes 1 * (0, 1, 0) + 2 * (-1, 0, 0) + 3 * (0, 0, 1) = (-2, 1, 3) in
        // the world. Over half a second that takes the velocity to (-0.5, 0.75, 0.5), with no w x
        // v term.
        put(car::linear_accel, {1.0f, 2.0f, 3.0f});
        put(car::angular_accel, {0.5f, 0.25f, -1.0f});
    };
    probe_log().clear();
    spy_calls().clear();
    slot(motn_slot::step_car, {r_, 0, 0, 0, bits(0.0f), 0, 0});
    const V3 world = get(car::world_velocity);
    EXPECT_EQ(world.x, -2.0f * dt + 0.5f);
    EXPECT_EQ(world.y, 1.0f * dt + 0.25f);
    EXPECT_EQ(world.z, 3.0f * dt + -1.0f);
    // The angular acceleration is added as it stands, without the turn into world axes: the x rate
    // gets 0.5 and not the -0.25 a rotation would give.
    const V3 w = get(car::angular_velocity);
    EXPECT_EQ(w.x, 0.5f * dt + 0.25f);
    EXPECT_EQ(w.y, 0.25f * dt + -0.5f);
    EXPECT_EQ(w.z, -1.0f * dt + 0.125f);
    EXPECT_EQ(calls_of(motn::motn_dampAirborneContacts_offset), 1u);
    const std::vector<SpyCall> rest = calls_to(udyn_tag, udyn_slot::set_body_float);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].word(1), 11u);
    EXPECT_EQ(rest[0].single_word(2), 1.0f);
    const std::vector<SpyCall> hand_over = calls_to(udyn_tag, udyn_slot::integrate_pose);
    ASSERT_EQ(hand_over.size(), 1u);
    EXPECT_EQ(hand_over[0].word(0), 1u);
}

} // namespace
} // namespace car_motion_integration_test
