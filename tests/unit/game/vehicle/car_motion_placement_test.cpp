// Car placement and the position history, with the collision queries, terrain, texture,
// scene, track and dynamics modules as spies answering as the ground would: the reset and
// the history of a placement, four wheel probes setting the car down (state 1), the
// fallback for three or a wheel on water (state 2), no probes without a track, the car's
// terrain number following the scene, the hand-over to the dynamics body, the forward-speed
// setter, the rest, the transform copy and the history ring's wrap.
#include <gtest/gtest.h>

#include <cmath>

#include "car_motion_world.h"

namespace car_motion_placement_test {
namespace {

using namespace vehicle_test;
namespace isct_slot = game::engine::collision_queries::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace history_entry = game::vehicle::car_motion::history_entry;
namespace wheel_entry = game::vehicle::car_motion::wheel_entry;
using game::kit::Arguments;

constexpr float ground = 1.25f;
// The get_kind answer below turns this word into kind 4 and every other word into kind 2, which is
// how a test puts a wheel on water.
constexpr uint32_t water_texture = 0x0ABC;
constexpr uint32_t body = 0x80300050;

// Places one car on flat ground that exists only as spy answers. A test shapes the ground through
// misses_ and water_probe_, calls place(), then reads the car record and the recorded calls.
class CarPlacement : public CarMotionWorld {
protected:
    void SetUp() override {
        CarMotionWorld::SetUp();
        scene_ = zeroed(16);
        ram.write_u8(scene_ + 8, 5);
        // The scene table's slot holds the address of the record itself. Its byte at +8 is the
        // terrain number a placement copies to the owner.
        ram.write_u32(ram.read_u32(motn::neighbours::scene) + 4 * game::world::scene::slot::scene_record, scene_);
        // A non-zero track table is a precondition for the wheel probes: with 0 here a placement
        // makes none and ends in state 2.
        ram.write_u32(motn::neighbours::track_data, acquire(tdta_tag));
        owner_ = new_owner(5);
        r_ = create_car(owner_);
        // The flat at `ground`: heights and probes answer it, every normal straight up.
        spy_behaviours()[{isct_tag, isct_slot::terrain_height}] = [this](uint8_t*, trelic_context* c) {
            // The first three arguments are addresses for the results, so the answer is written
            // through them: a word, the height and the normal. Register r2 carries the return
            // value, here success.
            const Arguments args(rdram(), c);
            ram.write_u32(args.word(0), 11);
            put_floats(args.word(1), {ground});
            put_floats(args.word(2), {0, 0, 1});
            c->r2 = 1;
        };
        spy_behaviours()[{isct_tag, isct_slot::ground_probe}] = [this](uint8_t*, trelic_context* c) {
            const Arguments args(rdram(), c);
            ram.write_u32(args.word(0), 1);
            // Half a unit above `ground` on purpose or not, this height differs from
            // terrain_height's: 1.75 against 1.25. The body heights expected below are built from
            // 1.25, so a placement that used this answer would fail them.
            put_floats(args.word(1), {ground + 0.5f});
            put_floats(args.word(2), {0, 0, 1});
        };
        spy_behaviours()[{isct_tag, isct_slot::segment_nearest_within}] = [this](uint8_t*, trelic_context* c) {
            const Arguments args(rdram(), c);
            const uint32_t hit = args.word(4);
            // Probes are numbered from 0 in the order they are called, and that number alone
            // decides the answer. With misses_ at 1, probe 0 finds nothing and probes 1 to 3 hit.
            const uint32_t probe = probes_++;
            const bool hits = probe >= misses_;
            // A miss leaves the hit record as the caller had it and only returns 0.
            if (hits) {
                ram.write_u32(hit + 8, 1);
                // The texture word of the hit. It differs from probe to probe, and only the probe
                // chosen by water_probe_ gets the word that reads as water.
                ram.write_u32(hit + 12, probe == water_probe_ ? water_texture : 0x100 + probe);
                // The hit lies at this fraction of the probe's length, which is why the wheel
                // heights are expected to be 0.5 * probe_length.
                put_floats(hit + 0x2C, {0.5f});
                put_floats(hit + 0x34, {0, 0, 1});
            }
            c->r2 = hits ? 1 : 0;
        };
        spy_behaviours()[{terr_tag, game::engine::terrain::slot::surface_word}] = [](uint8_t* rdram, trelic_context* c) {
            // Passing the second argument straight back lets the texture word from a hit travel on
            // to get_kind unchanged.
            c->r2 = Arguments(rdram, c).word(1);
        };
        spy_behaviours()[{text_tag, game::engine::texture_binding::slot::get_kind}] = [](uint8_t* rdram, trelic_context* c) {
            c->r2 = Arguments(rdram, c).word(0) == water_texture ? 4 : 2;
        };
    }
    void place(float x, float y, float z, float heading, float speed) {
        // Without this reset a second placement would start at probe 4, and misses_ and
        // water_probe_ would no longer match any of its wheels.
        probes_ = 0;
        routine(motn::motn_placeCar_offset, {r_, new_floats({x, y, z}), bits(heading), bits(speed)});
    }
    float block(uint32_t field) { return params_of(r_).f32(field); }

    uint32_t scene_ = 0, owner_ = 0, r_ = 0;
    uint32_t probes_ = 0;
    uint32_t misses_ = 0;        // the first this many wheel probes find nothing
    // A placement makes four wheel probes, numbered 0 to 3, so 99 means that no wheel is on water.
    uint32_t water_probe_ = 99;  // the wheel probe that lands on water
};

TEST_F(CarPlacement, APlacementResetsTheCarFillsTheHistoryAndSetsItDownOnFourWheels) {
    // The fields are filled with 4.5 first, so the zeros expected afterwards can only come from
    // the placement.
    for (const uint32_t field : {car::engine_rpm, car::brake_force, car::handbrake_yaw, car::throttle_level,
                                 car::side_force_angle, car::second_angle, car::boost_time, car::shift_time}) {
        put_floats(r_ + field, {4.5f});
    }
    ram.write_u16(r_ + car::wreck_stage, 2);
    ram.write_u16(r_ + car::landing_counter, 3);
    // The clock value returns as the last float of every history entry.
    put_floats(game::vehicle::car_motion::globals::race_clock, {61.5f});
    const float heading = 0.5f;
    place(40.0f, 50.0f, 9.0f, heading, 12.5f);

    EXPECT_EQ(ram.read_u16(r_ + car::gear), 1); // at the image's 12.5, not above it
    for (const uint32_t field : {car::engine_rpm, car::brake_force, car::handbrake_yaw, car::throttle_level,
                                 car::side_force_angle, car::second_angle, car::boost_time, car::shift_time}) {
        EXPECT_EQ(float_at(r_ + field), 0.0f) << std::hex << field;
    }
    EXPECT_EQ(ram.read_u16(r_ + car::wreck_stage), 0);
    EXPECT_EQ(ram.read_u16(r_ + car::landing_counter), 0);
    EXPECT_EQ(float_at(r_ + car::heading), heading);
    EXPECT_EQ(float_at(r_ + car::speed), 12.5f);
    // One placement fills all ten entries with the same pose, speed and time, so no slot of the
    // ring keeps data from before it.
    for (uint32_t i = 0; i < 10; ++i) {
        const uint32_t e = r_ + car::history + history_entry::size * i;
        EXPECT_EQ(floats_at(e, 6), std::vector<float>({40.0f, 50.0f, 9.0f, heading, 12.5f, 61.5f})) << i;
    }
    // The heading turns the car about z; the body velocity is forward along it.
    EXPECT_NEAR(float_at(r_ + car::transform), std::cos(heading), 1e-5);
    EXPECT_NEAR(float_at(r_ + car::transform + 4), std::sin(heading), 1e-5);
    EXPECT_EQ(floats_at(r_ + car::body_velocity, 3), std::vector<float>({0, 12.5f, 0}));
    // Forward is the body's y axis, and the heading turns it towards negative x. With heading 0.5
    // and speed 12.5 the world velocity is about (-5.99, 10.97).
    EXPECT_NEAR(float_at(r_ + car::world_velocity), -12.5f * std::sin(heading), 1e-4);
    EXPECT_NEAR(float_at(r_ + car::world_velocity + 4), 12.5f * std::cos(heading), 1e-4);

    // Four probes hit at half their length: 0.515625 above the probe start is inside the
    // ride height plus the travel, so every wheel rests at its rest offset.
    EXPECT_EQ(ram.read_u16(r_ + car::state), 1);
    EXPECT_EQ(ram.read_u16(r_ + car::wheel_contact_count), 4);
    EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_count), 4);
    EXPECT_EQ(ram.read_u16(r_ + car::previous_ground_wheel_count), 4);
    const float length = float_at(r_ + car::probe_length);
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const uint32_t w = wheel_at(r_, k);
        EXPECT_EQ(ram.read_u32(r_ + car::wheel_contacts + wheel_entry::size * k), k);
        // The list of wheels on the ground is also written as the previous frame's list, in wheel
        // order, so both agree straight after a placement.
        EXPECT_EQ(ram.read_u16(r_ + car::previous_ground_wheels + 2 * k), k);
        EXPECT_EQ(ram.read_u16(w + wheel::off_ground), 0);
        EXPECT_EQ(ram.read_u16(w + wheel::surface_kind), 2);
        EXPECT_EQ(float_at(w + wheel::height), 0.5f * length);
        EXPECT_EQ(float_at(w + wheel::extension), -block(params::rest_offset));
        // An unextended wheel's second height takes the car object's second scale (0.75 x 0).
        EXPECT_EQ(float_at(w + wheel::second_height), -block(params::rest_offset));
    }
    // The body sits at the ground height plus the rest offset, then moves by the wheels' C.
    const float c = (float_at(r_ + car::ride_height) + block(params::rest_offset)) - 0.5f * length;
    EXPECT_FLOAT_EQ(float_at(r_ + car::position + 8), (ground + block(params::rest_offset)) + c);
    EXPECT_EQ(floats_at(r_ + car::levelling_matrix, 16),
              std::vector<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    // Just above the 12.5 limit, the smallest step this test takes past it, and the car starts in
    // gear 3 instead of 1. The comparison is therefore strict.
    place(40.0f, 50.0f, 9.0f, heading, 12.625f);
    EXPECT_EQ(ram.read_u16(r_ + car::gear), 3);
}

TEST_F(CarPlacement, ThreeWheelsOrAWheelOnWaterFallBackToTheHighestGround) {
    struct Case {
        const char* name;
        uint32_t misses;
        uint32_t water;
    };
    // Each case spoils a single wheel: the first lets probe 0 miss, the second lets all four hit
    // but puts probe 2 on water. Either is enough to reject the whole set.
    for (const Case& c : {Case{"one probe finds nothing", 1, 99}, Case{"one wheel on water", 0, 2}}) {
        SCOPED_TRACE(c.name);
        misses_ = c.misses;
        water_probe_ = c.water;
        place(40.0f, 50.0f, 9.0f, 0.0f, 0.0f);
        EXPECT_EQ(ram.read_u16(r_ + car::state), 2);
        // The contacts found by the other three wheels are not kept: both counts go back to 0 and
        // the car is left in the air.
        EXPECT_EQ(ram.read_u16(r_ + car::wheel_contact_count), 0);
        EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_count), 0);
        const float ride = float_at(r_ + car::ride_height);
        // The ground plus the rest offset, the positive travel and twice the ride height. The
        // comparison is exact, so the brackets matter: float sums grouped another way may differ
        // in the last bit.
        EXPECT_EQ(float_at(r_ + car::position + 8),
                  (block(params::travel_positive) + (block(params::rest_offset) + ground)) + (ride + ride));
        for (uint32_t k = 0; k < 4; ++k) {
            // Every wheel hangs at full extension, the rest offset plus the positive travel, with
            // the sign that means downwards.
            EXPECT_EQ(float_at(wheel_at(r_, k) + wheel::extension),
                      -block(params::rest_offset) - block(params::travel_positive));
            EXPECT_EQ(ram.read_u16(wheel_at(r_, k) + wheel::contact_state), 0);
        }
        if (c.misses != 0) {
            EXPECT_EQ(ram.read_u16(wheel_at(r_, 0) + wheel::contact_state), 0); // 5 at the probe, 0 from the fallback
        }
    }
}

TEST_F(CarPlacement, WithoutATrackOrInThePlacementModeNoWheelIsProbed) {
    ram.write_u32(motn::neighbours::track_data, 0);
    place(40.0f, 50.0f, 9.0f, 0.0f, 0.0f);
    EXPECT_TRUE(calls_to(isct_tag, isct_slot::segment_nearest_within).empty());
    EXPECT_EQ(ram.read_u16(r_ + car::state), 2);

    // The track is put back so that the placement mode is the only thing left that can hold the
    // probes off.
    ram.write_u32(motn::neighbours::track_data, acquire(tdta_tag));
    ram.write_u32(game::vehicle::car_motion::globals::placement_mode, 1);
    place(40.0f, 50.0f, 9.0f, 0.0f, 0.0f);
    // The recorded calls are not cleared between the two placements, so this covers both of them.
    EXPECT_TRUE(calls_to(isct_tag, isct_slot::segment_nearest_within).empty());
    EXPECT_EQ(ram.read_u16(r_ + car::state), 2);
}

TEST_F(CarPlacement, TheCarTakesTheScenesTerrainAndHandsItsPoseToTheDynamicsBody) {
    // The scene now names terrain 7 where the fixture set 5, and this difference is what triggers
    // the calls to the terrain module and the collider.
    ram.write_u8(scene_ + 8, 7);
    ram.write_u32(r_ + car::collision_object, 0x80300010);
    ram.write_u32(r_ + car::dynamics_body, body);
    spy_calls().clear();
    place(40.0f, 50.0f, 9.0f, 0.0f, 3.0f);
    EXPECT_EQ(ram.read_u32(owner_ + game::vehicle::car_motion::owner::collision_number), 7u);
    const auto channel = calls_to(terr_tag, game::engine::terrain::slot::set_channel_terrain);
    ASSERT_EQ(channel.size(), 1u);
    EXPECT_EQ(channel[0].word(0), 2u); // the camera number
    EXPECT_EQ(channel[0].word(1), 7u);
    const auto terrain = calls_to(isct_tag, isct_slot::collider_set_param);
    ASSERT_EQ(terrain.size(), 1u);
    // The terrain number reaches the collider as a float, hence bits(7.0f). The fourth register is
    // compared with itself, which leaves it out of the check.
    EXPECT_EQ(terrain[0].registers(), (std::array<uint32_t, 4>{0x80300010, 5, bits(7.0f), terrain[0].word(3)}));

    const auto handed = calls_to(udyn_tag);
    // The order is part of the check: the matrix and both vectors go to the body first, and the
    // sync comes last.
    ASSERT_EQ(handed.size(), 4u);
    EXPECT_EQ(handed[0].slot, udyn_slot::set_body_matrix);
    EXPECT_EQ(handed[0].word(0), body);
    EXPECT_EQ(handed[0].word(1), 6u);
    EXPECT_EQ(handed[0].word(2), r_ + car::transform);
    EXPECT_EQ(handed[1].slot, udyn_slot::set_body_vector);
    EXPECT_EQ((std::vector<uint32_t>{handed[1].word(1), handed[1].word(2), handed[1].word(3), handed[1].word(4)}),
              (std::vector<uint32_t>{17, 0, bits(3.0f), 0}));
    EXPECT_EQ(handed[2].slot, udyn_slot::set_body_vector);
    EXPECT_EQ(handed[2].word(1), 18u);
    EXPECT_EQ(handed[3].slot, udyn_slot::sync_body);

    // The same terrain again: nothing to tell.
    spy_calls().clear();
    // The owner already holds 7 from the first placement, so the scene's number is no change and
    // the channel is not set again.
    place(40.0f, 50.0f, 9.0f, 0.0f, 3.0f);
    EXPECT_TRUE(calls_to(terr_tag, game::engine::terrain::slot::set_channel_terrain).empty());
}

TEST_F(CarPlacement, SpeedRestAndTransformCopy) {
    place(40.0f, 50.0f, 9.0f, 0.0f, 0.0f);
    ram.write_u32(r_ + car::dynamics_body, body);
    // Drops the calls of the placement above, so the single vector call counted below belongs to
    // the speed setter.
    spy_calls().clear();
    slot(motn_slot::set_speed, {r_, bits(-4.5f)});
    EXPECT_EQ(float_at(r_ + car::speed), -4.5f);
    EXPECT_EQ(floats_at(r_ + car::body_velocity, 3), std::vector<float>({0, -4.5f, 0}));
    EXPECT_NEAR(float_at(r_ + car::world_velocity + 4), -4.5f, 1e-6);
    const auto set = calls_to(udyn_tag, udyn_slot::set_body_vector);
    // The setter hands over only the linear velocity, vector 17. A placement sends vector 18 as
    // well.
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].word(1), 17u);
    EXPECT_EQ(set[0].word(3), bits(-4.5f));

    // These and the -4.5 speed set above give the rest something to clear, and state 4 must
    // likewise fall back to 0.
    put_floats(r_ + car::angular_velocity, {1, 2, 3});
    put_floats(r_ + car::linear_accel, {1, 2, 3});
    ram.write_u16(r_ + car::state, 4);
    routine(motn::motn_bringToRest_offset, {r_});
    EXPECT_EQ(ram.read_u16(r_ + car::state), 0);
    for (const uint32_t v : {car::body_velocity, car::world_velocity, car::angular_velocity, car::linear_accel,
                             car::angular_accel}) {
        EXPECT_EQ(floats_at(r_ + v, 3), std::vector<float>(3, 0.0f)) << std::hex << v;
    }

    const uint32_t out = zeroed(64);
    slot(motn_slot::copy_transform, {r_, out});
    EXPECT_EQ(floats_at(out, 16), floats_at(r_ + car::transform, 16));
}

TEST_F(CarPlacement, TheHistoryKeepsOneEntryASecondInARingOfTenAndClearsAnOverwrittenMark) {
    place(40.0f, 50.0f, 9.0f, 0.0f, 0.0f);
    // Four frames of 0.25 make exactly one second, and binary floats hold these sums without
    // rounding, so the frame on which an entry is due cannot drift.
    set_frame_step(0.25f);
    // The mark names entry 0, the one where the ring stands after a placement and so the last to
    // be overwritten.
    ram.write_u32(r_ + car::history_mark, 0);
    spy_calls().clear();
    uint32_t recorded = 0;
    for (int frame = 0; frame < 44; ++frame) {
        // The frame number serves as the x position, so the first float of an entry tells which
        // frame wrote it.
        put_floats(r_ + car::position, {static_cast<float>(frame), 0.0f, 0.0f});
        put_floats(game::vehicle::car_motion::globals::race_clock, {0.25f * static_cast<float>(frame)});
        const int32_t before = static_cast<int32_t>(ram.read_u32(r_ + car::history_index));
        routine(motn::motn_recordHistory_offset, {r_});
        const int32_t after = static_cast<int32_t>(ram.read_u32(r_ + car::history_index));
        if (after != before) {
            ++recorded;
            EXPECT_EQ(after, (before + 1) % 10);
            EXPECT_EQ(float_at(r_ + car::history + history_entry::size * static_cast<uint32_t>(after)),
                      static_cast<float>(frame));
        }
        // The first record goes to entry 1, so nine records fill entries 1 to 9. The tenth, on
        // frame 36, wraps to entry 0 and turns the mark into -1.
        if (recorded == 9) {
            EXPECT_EQ(ram.read_u32(r_ + car::history_mark), 0u) << "entry 0 not yet overwritten";
        }
    }
    // The first frame records (the timer starts at 0), then one every four frames.
    EXPECT_EQ(recorded, 11u);
    EXPECT_EQ(ram.read_u32(r_ + car::history_index), 1u);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(r_ + car::history_mark)), -1);
    const auto progress = calls_to(tdta_tag, game::tracks::track_data::slot::update_pos);
    // The track position is updated on each of the 44 frames, not just on the 11 that record an
    // entry.
    ASSERT_EQ(progress.size(), 44u);
    EXPECT_EQ(progress[0].word(1), bits(100.0f));
}

} // namespace
} // namespace car_motion_placement_test
