// The rear and side wall timers of the wall yaw response on a car made by the create
// export, its matrix set to the identity: the rear timer only in reverse, its pairs, saved
// vectors and ramp; the side timer's start with its clamps to one side and the world
// velocity rotated again, and its run on the sideways probe (a spy of the segment query
// that answers a hit normal), with the ramp that only replaces a weaker or opposite yaw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "car_motion_world.h"

namespace car_motion_wall_timers_test {
namespace {

using namespace vehicle_test;
namespace body_contact = game::vehicle::car_motion::body_contact;
namespace owner = game::vehicle::car_motion::owner;
namespace isct_slot = game::engine::collision_queries::slot;

// Byte offset of the z component of the angular velocity, with two four-byte floats before it. The
// tests compare it exactly, so the expected values must be computed in the same order as the
// routine does.
constexpr uint32_t yaw_rate = car::angular_velocity + 8;
// The expected timers are exact sums with this step, so it has to equal the frame step the routine
// runs with.
constexpr float dt = 1.0f / 30.0f;

// Builds one car that passes the gate, with helpers that write contacts and timers straight into
// its memory, call the response and read the result back. The memory persists within a test, so a
// loop must rewrite every field that its previous case could have changed.
class WallTimers : public CarMotionWorld {
protected:
    // Gear 0 is the one in which the rear timer starts and advances, and three ground wheels
    // satisfy the gate. The side timer tests switch to gear 1 to keep the rear timer out.
    void SetUp() override {
        CarMotionWorld::SetUp();
        owner_ = new_owner(5);
        ram.write_u32(owner_ + owner::object_set, 0x0B1EC7);
        r_ = create_car(owner_);
        p_ = ram.read_u32(r_ + car::params);
        // With identity rows, body and world axes agree, so the y of a wall normal is its share
        // along the car. The last row puts the car at (10, 20, 3), from which the probe's end
        // points are worked out.
        put_floats(r_ + car::transform, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 3, 1});
        put_floats(r_ + car::ground_normal, {0, 0, 1});
        put_floats(r_ + car::wall_cos_limit, {0.5f});
        // The side probe is measured in multiples of this 2.0.
        put_floats(p_ + params::corner_front, {2.0f});
        put_floats(p_ + params::corner_bc + 4, {0.5f}); // yaw rate to lateral velocity
        ram.write_u16(r_ + car::ground_wheel_count, 3);
        ram.write_u16(r_ + car::gear, 0);
        // The response clears x of a_ and z of b_, writes the world velocity to c_ and reads z of
        // e_ as the old yaw increment.
        a_ = new_floats({0, 0, 0});
        b_ = new_floats({0, 0, 0});
        c_ = new_floats({0, 0, 0});
        e_ = new_floats({0, 0, 0});
    }
    // The default class 3 is accepted when a timer starts; the tables use 1 and 2 as classes that
    // keep it from starting.
    struct Contact {
        int16_t kind;
        float x, y, z;
        uint16_t car_class = 3;
    };
    // Writes the count, then the entries back to back. Entries of a longer earlier list stay in
    // memory past the new count, so an empty list takes effect through its count of 0 alone.
    void contacts(const std::vector<Contact>& list) {
        ram.write_u16(r_ + car::body_contact_count, static_cast<uint16_t>(list.size()));
        uint32_t entry = r_ + car::body_contacts;
        for (const Contact& c : list) {
            ram.write_u16(entry + body_contact::kind, static_cast<uint16_t>(c.kind));
            put_floats(entry + body_contact::vector, {c.x, c.y, c.z});
            ram.write_u16(entry + body_contact::car_class, c.car_class);
            entry += body_contact::size;
        }
    }
    void timers(float front, float rear, float side) {
        put_floats(r_ + car::wall_timer_front, {front});
        put_floats(r_ + car::wall_timer_rear, {rear});
        put_floats(r_ + car::wall_timer_side, {side});
    }
    // The arguments are raw 32-bit words, so the steer travels as its float bits.
    void respond(float k) { routine(motn::motn_wallYawResponse_offset, {r_, bits(k), a_, b_, c_, 0, e_}); }
    float c32(uint32_t offset) { return float_at(r_ + offset); }
    float sgn(float k) { return k > 0 ? 1.0f : (k < 0 ? -1.0f : 0.0f); }
    /// The segment query answers a hit with `normal`, or a miss.
    void probe_hits(bool hit, std::vector<float> normal = {1, 0, 0}) {
        // The record's address is read from the stack, 16 bytes above r29, and r2 carries the
        // answer. The normal is written on a miss too, so a miss case proves that the routine goes
        // by the answer and not by the record. The captures are copies, which lets the spy outlive
        // this call.
        spy_behaviours()[{isct_tag, isct_slot::segment_nearest_within}] = [this, hit, normal](uint8_t*,
                                                                                              trelic_context* ctx) {
            const uint32_t record = ram.read_u32(static_cast<uint32_t>(ctx->r29) + 16);
            put_floats(record + 0x34, {normal[0], normal[1], normal[2]});
            ctx->r2 = hit ? 1 : 0;
        };
    }
    uint32_t owner_ = 0, r_ = 0, p_ = 0, a_ = 0, b_ = 0, c_ = 0, e_ = 0;
};

// A closed gate is seen through the rear timer: it drops to 0, while an open gate in gear 1 leaves
// it at 0.25.
TEST_F(WallTimers, TheGatePassesThreeWheelsAndASteerAboveTheLeast) {
    const float least = image_float(motn_state::wall_least_steer);
    struct Case {
        uint16_t wheels;
        float k;
        bool cleared;
    };
    // The limit is exclusive on both sides: a steer of exactly plus or minus the least is refused,
    // and the next float above it passes.
    for (const Case& c : {Case{2, 0.75f, true}, Case{3, least, true}, Case{4, -least, true}, Case{3, 0.0f, true},
                          Case{3, std::nextafter(least, 1.0f), false}}) {
        ram.write_u16(r_ + car::ground_wheel_count, c.wheels);
        ram.write_u16(r_ + car::gear, 1); // the rear timer keeps its value when not gated
        contacts({});
        timers(0.125f, 0.25f, 0.0f);
        respond(c.k);
        EXPECT_EQ(c32(car::wall_timer_rear), c.cleared ? 0.0f : 0.25f) << c.wheels << " " << c.k;
    }
}

// Kind 6 belongs to a positive steer and kind 7 to a negative one. With both present the steer
// picks whose vector is saved, whatever their order in the list.
TEST_F(WallTimers, TheRearTimerStartsOnARearPairInReverseAndSavesTheCornerTheSteeringPicks) {
    const float span = image_float(motn_state::rear_ramp_span);
    const Contact six = {6, 0.1f, 0.9f, 0.0f}, seven = {7, -0.1f, 0.9f, 0.0f};
    struct Case {
        std::vector<Contact> list;
        float k;
        float timer;
        std::vector<float> saved; // empty: not written
    };
    // The refused lists are a doubled corner, a class below 3, three contacts, and a rear corner
    // paired with kind 4.
    const Case cases[] = {
        {{six, seven}, 0.5f, dt, {0.1f, 0.9f, 0.0f}},
        {{six, seven}, -0.5f, dt, {-0.1f, 0.9f, 0.0f}},
        {{seven, six}, 0.5f, dt, {0.1f, 0.9f, 0.0f}},
        {{seven, six}, -0.5f, dt, {-0.1f, 0.9f, 0.0f}},
        {{six}, 0.5f, dt, {0.1f, 0.9f, 0.0f}},
        {{seven}, -0.5f, dt, {-0.1f, 0.9f, 0.0f}},
        {{six, six}, 0.5f, 0.0f, {}},
        {{{6, 0.1f, 0.9f, 0.0f, 2}, seven}, 0.5f, 0.0f, {}},
        {{{6, 0.1f, 0.9f, 0.0f, 1}}, 0.5f, 0.0f, {}},
        {{six, seven, six}, 0.5f, 0.0f, {}},
        {{six, {4, 0, 1, 0}}, 0.5f, 0.0f, {}},
    };
    for (const Case& c : cases) {
        contacts(c.list);
        timers(0.0f, 0.0f, 0.0f);
        // A marker that no contact carries, so an unwanted write to the saved vector shows up.
        put_floats(r_ + car::wall_normal_rear, {7, 7, 7});
        // The nonzero start tells the two outcomes apart: a started timer replaces 0.75 with the
        // ramp, a refused one leaves it.
        put_floats(r_ + car::angular_velocity, {0, 0, 0.75f});
        put_floats(e_, {0, 0, 0.25f});
        respond(c.k);
        const std::string label = std::to_string(c.list.size()) + " contacts, k " + std::to_string(c.k);
        EXPECT_EQ(c32(car::wall_timer_rear), c.timer) << label;
        EXPECT_EQ(floats_at(r_ + car::wall_normal_rear, 3), (c.saved.empty() ? std::vector<float>({7, 7, 7}) : c.saved))
            << label;
        EXPECT_EQ(c32(yaw_rate), c.timer > 0 ? 1.5f * sgn(c.k) * (dt / span) : 0.75f) << label;
        EXPECT_EQ(c32(car::wall_timer_front), 0.0f) << label;
    }
    // One contact needs the old yaw increment small.
    contacts({six});
    timers(0.0f, 0.0f, 0.0f);
    // The same list and steer started the timer above with an increment of 0.25; at -0.5 it stays
    // at 0.
    put_floats(e_, {0, 0, -0.5f});
    respond(0.5f);
    EXPECT_EQ(c32(car::wall_timer_rear), 0.0f);
}

// With no contacts nothing can start, so the cases show only what happens to a timer already
// running: in reverse it advances or drops to 0, and in other gears it is held without ramping.
TEST_F(WallTimers, TheRearTimerRunsWhileItsWallFacesForwardAndRampsOverTheFront) {
    const float ramp_time = image_float(motn_state::rear_ramp_time), span = image_float(motn_state::rear_ramp_span);
    contacts({});
    struct Case {
        float timer, dot;
        int16_t gear;
        float after;
    };
    // A share of 0.5 along the car keeps the timer, 0.25 and -0.9 reset it. In gear 2 even 0.25
    // leaves it alone, because the wall is not judged there.
    for (const Case& c : {Case{0.25f, 0.5f, 0, 0.25f + dt}, Case{0.25f, 0.25f, 0, 0.0f}, Case{0.25f, -0.9f, 0, 0.0f},
                          Case{0.25f, 0.25f, 2, 0.25f}, Case{0.25f, 0.5f, 1, 0.25f}}) {
        ram.write_u16(r_ + car::gear, static_cast<uint16_t>(c.gear));
        timers(0.0f, c.timer, 0.0f);
        // A unit normal with the wanted y: a dot of 0.5 gives about (0.866, 0.5, 0).
        put_floats(r_ + car::wall_normal_rear, {std::sqrt(1.0f - c.dot * c.dot), c.dot, 0.0f});
        put_floats(r_ + car::angular_velocity, {0, 0, 0.0f});
        respond(-0.5f);
        EXPECT_EQ(c32(car::wall_timer_rear), c.after) << c.timer << " " << c.dot << " gear " << c.gear;
        const float ramp = c.gear == 0 && c.after > 0 ? -1.5f * (c.after / span) : 0.0f;
        EXPECT_EQ(c32(yaw_rate), ramp);
    }
    // Past its ramp time the rear ramp is the full rate, and it overrides the front ramp.
    ram.write_u16(r_ + car::gear, 0);
    // Both timers run, with normals facing opposite ways along the car. The front one advances as
    // well, yet the yaw ends at the rear rate, 1.5 with the sign of the steer.
    timers(0.3f, ramp_time + 0.1f, 0.0f);
    put_floats(r_ + car::wall_normal_front, {0, -1, 0});
    put_floats(r_ + car::wall_normal_rear, {0, 1, 0});
    respond(0.5f);
    EXPECT_EQ(c32(car::wall_timer_front), 0.3f + dt);
    EXPECT_EQ(c32(yaw_rate), 1.5f);
}

// Kind 4 starts the timer with a negative steer and kind 5 with a positive one, alone or with the
// rear corner 6 or 7 respectively. The starting frame also clamps the velocities and already
// applies the first step of the ramp.
TEST_F(WallTimers, ASideContactStartsTheSideTimerAndHoldsTheCarToOneSide) {
    const float span = image_float(motn_state::side_ramp_span);
    const float parallel = image_float(motn_state::side_start_parallel);
    const float lean = float_at(p_ + params::corner_bc + 4);
    struct Case {
        std::vector<Contact> list;
        float k;
        bool starts;
    };
    put_floats(e_, {0, 0, 0.9f}); // keeps a single front corner from starting the front timer
    const Contact side = {0, 1, 0, 0};
    const auto of = [side](int16_t kind, uint16_t car_class = 3) {
        return Contact{kind, side.x, side.y, side.z, car_class};
    };
    // The last case sits exactly on the parallel limit, which is already too much; its x only
    // completes the unit length.
    const Case cases[] = {
        {{of(4)}, -0.5f, true},         {{of(5)}, 0.5f, true},
        {{of(4)}, 0.5f, false},         {{of(5)}, -0.5f, false},
        {{of(6)}, -0.5f, false},        {{of(4, 1)}, -0.5f, false},
        {{of(4), of(6)}, -0.5f, true},  {{of(6), of(4)}, -0.5f, true},
        {{of(7), of(5)}, 0.5f, true},   {{of(5), of(7)}, 0.5f, true},
        {{of(4), of(6)}, 0.5f, false},  {{of(4), of(6, 2)}, -0.5f, false},
        {{of(4), of(5)}, -0.5f, false}, {{{4, std::sqrt(1 - parallel * parallel), parallel, 0}}, -0.5f, false},
    };
    for (const Case& c : cases) {
        contacts(c.list);
        ram.write_u16(r_ + car::gear, 1);
        timers(0.0f, 0.0f, 0.0f);
        // For k = -0.5 this is 1, so the lateral speeds 2 and 3 and the yaws 0.8 and 0.9 all point
        // to the side that gets cleared.
        const float into = -sgn(c.k); // the side the clamps clear
        put_floats(r_ + car::body_velocity, {2.0f * into, 30.0f, 0.0f});
        put_floats(r_ + car::angular_velocity, {0, 0, 0.8f * into});
        put_floats(a_, {3.0f * into, 7.0f, 0.0f});
        put_floats(b_, {0, 0, 0.9f * into});
        // The nines reveal whether the world velocity was written at all.
        put_floats(c_, {9, 9, 9});
        respond(c.k);
        const std::string label = std::to_string(c.list.size()) + " contacts, first " + std::to_string(c.list[0].kind) +
                                  ", k " + std::to_string(c.k);
        if (!c.starts) {
            EXPECT_EQ(c32(car::wall_timer_side), 0.0f) << label;
            EXPECT_EQ(floats_at(a_, 1)[0], 3.0f * into) << label;
            EXPECT_EQ(floats_at(c_, 3), std::vector<float>({9, 9, 9})) << label;
            continue;
        }
        EXPECT_EQ(c32(car::wall_timer_side), dt) << label;
        EXPECT_EQ(floats_at(a_, 1)[0], 0.0f) << label;
        EXPECT_EQ(floats_at(b_ + 8, 1)[0], 0.0f) << label;
        EXPECT_EQ(floats_at(c_, 3), std::vector<float>({0, 7, 0})) << "the world velocity follows the clamp: " << label;
        // The sign is opposite to the rear ramp's: a steer of -0.5 turns the car with a positive
        // yaw here.
        const float ramp = -1.5f * sgn(c.k) * (dt / span);
        EXPECT_EQ(c32(yaw_rate), ramp) << "a cleared yaw takes the ramp: " << label;
        const float s = lean * ramp;
        // For k = -0.5 the ramp and s are positive, so (0 - s) * k is positive and the clamped 0
        // stays. The signs flip together for k = 0.5, with the same result.
        EXPECT_EQ(c32(car::body_velocity), (0.0f - s) * c.k < 0.0f ? s : 0.0f) << label;
    }
    // A lateral speed already away from the wall is not touched, nor the world velocity.
    contacts({of(4)});
    timers(0.0f, 0.0f, 0.0f);
    // For k = -0.5 the cleared side is positive x, so -3 needs no clamp. The timer still starts,
    // which separates the start from the clamp.
    put_floats(a_, {-3.0f, 7.0f, 0.0f});
    put_floats(c_, {9, 9, 9});
    respond(-0.5f);
    EXPECT_EQ(c32(car::wall_timer_side), dt);
    EXPECT_EQ(floats_at(c_, 3), std::vector<float>({9, 9, 9}));
}

// The timer must already be running, as the probe is what decides whether it goes on.
TEST_F(WallTimers, TheSideProbeRunsFromThreeHalfLengthsAwayToOneOnTheSteeringSide) {
    contacts({});
    ram.write_u16(r_ + car::gear, 1);
    probe_hits(true);
    for (const float k : {0.5f, -0.5f}) {
        spy_calls().clear();
        timers(0.0f, 0.0f, 0.25f);
        respond(k);
        const auto query = calls_to(isct_tag, isct_slot::segment_nearest_within);
        ASSERT_EQ(query.size(), 1u);
        const uint32_t q = query[0].words[0];
        const float s = sgn(k);
        // For k = 0.5 the segment goes from x = 4 to x = 12, for k = -0.5 from 16 to 8; y and z
        // stay at the car's own.
        EXPECT_EQ(floats_at(q, 6), std::vector<float>({10 - 6 * s, 20, 3, 10 + 2 * s, 20, 3})) << k;
        EXPECT_EQ(ram.read_u32(q + 24), 1u);
        EXPECT_EQ(query[0].words[1], 9u);
        EXPECT_EQ(query[0].words[2], 5u);
        EXPECT_EQ(query[0].words[3], 0x0B1EC7u);
    }
}

// Two things are needed to go on: a hit on an upright wall that is not too parallel to the car,
// and a car moving or yawing into it. If either fails the timer drops to 0 and the yaw is left as
// it was.
TEST_F(WallTimers, TheSideTimerRunsWhileTheProbeHitsAWallTheCarLeansInto) {
    const float hit_parallel = image_float(motn_state::side_hit_parallel);
    const float span = image_float(motn_state::side_ramp_span);
    const float lean = 0.5f;
    ram.write_u16(r_ + car::gear, 1);
    contacts({});
    struct Case {
        bool hit;
        std::vector<float> normal;
        float lateral, yaw;
        bool runs;
    };
    // Completes a unit normal whose y lies exactly on the limit, where the hit is refused.
    const float across = std::sqrt(1.0f - hit_parallel * hit_parallel);
    // With k = 0.5, into the wall means a negative lateral speed or a positive yaw; one of them is
    // enough. The first three cases slide at -1 and still stop, so the probe alone turns them
    // down.
    const Case cases[] = {
        {false, {1, 0, 0}, -1.0f, 0.0f, false},
        {true, {0, 0, 1}, -1.0f, 0.0f, false},                 // the floor
        {true, {across, hit_parallel, 0}, -1.0f, 0.0f, false}, // along the car
        {true, {across, -hit_parallel * 0.5f, 0}, -1.0f, 0.0f, true},
        {true, {1, 0, 0}, -1.0f, 0.0f, true},  // sliding into the steering side
        {true, {1, 0, 0}, 1.0f, 0.5f, true},   // yawing into it
        {true, {1, 0, 0}, 1.0f, -0.5f, false}, // neither
    };
    for (const Case& c : cases) {
        probe_hits(c.hit, c.normal);
        timers(0.0f, 0.0f, 0.25f);
        put_floats(r_ + car::body_velocity, {c.lateral, 30.0f, 0.0f});
        put_floats(r_ + car::angular_velocity, {0, 0, c.yaw});
        respond(0.5f);
        const std::string label =
            std::to_string(c.normal[0]) + " " + std::to_string(c.lateral) + " " + std::to_string(c.yaw);
        EXPECT_EQ(c32(car::wall_timer_side), c.runs ? 0.25f + dt : 0.0f) << label;
        if (!c.runs) {
            EXPECT_EQ(c32(yaw_rate), c.yaw) << label;
            continue;
        }
        const float ramp = -1.5f * ((0.25f + dt) / span);
        // The ramp is negative here, so a yaw of 0.5 is opposite and gets replaced, and a yaw of 0
        // is weaker and gets replaced too.
        const float y = (ramp * c.yaw < 0.0f || std::fabs(ramp) > std::fabs(c.yaw)) ? ramp : c.yaw;
        EXPECT_EQ(c32(yaw_rate), y) << label;
        const float s = lean * y;
        // The lateral speed is only raised to s. With y = -1, s is -0.5: a speed of -1 becomes
        // -0.5, and a speed of 1 stays.
        EXPECT_EQ(c32(car::body_velocity), (c.lateral - s) * 0.5f < 0.0f ? s : c.lateral) << label;
    }
    // A stronger yaw the same way stays, and the lateral speed follows it.
    probe_hits(true);
    timers(0.0f, 0.0f, 0.25f);
    put_floats(r_ + car::body_velocity, {-1.0f, 30.0f, 0.0f});
    // This yaw has the ramp's sign and is the stronger, so it stays; the lateral speed goes from
    // -1 to 0.5 * -1.4 = -0.7.
    put_floats(r_ + car::angular_velocity, {0, 0, -1.4f});
    respond(0.5f);
    EXPECT_EQ(c32(yaw_rate), -1.4f);
    EXPECT_EQ(c32(car::body_velocity), lean * -1.4f);
    // Past its ramp time the side ramp is the full rate.
    timers(0.0f, 0.0f, image_float(motn_state::side_ramp_time) + 0.1f);
    // The steer below is negative, so a positive lateral speed now counts as sliding into the
    // wall.
    put_floats(r_ + car::body_velocity, {1.0f, 30.0f, 0.0f});
    put_floats(r_ + car::angular_velocity, {0, 0, 0.0f});
    respond(-0.5f);
    EXPECT_EQ(c32(yaw_rate), 1.5f);
}

} // namespace
} // namespace car_motion_wall_timers_test
