// Car creation and its registration with collision and dynamics: each car's own handling
// block and start values from the image's constants, the four wheels, the spring constants
// and down-shift speeds, the calls to the collision and dynamics modules in the game's order
// with their arguments, and the probe points, box and bounding values they are given.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "car_motion_world.h"

namespace car_motion_creation_test {
namespace {

using namespace vehicle_test;
namespace udyn_slot = game::engine::dynamics::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace probe_point = game::vehicle::car_motion::probe_point;

// Each handle has its own value, so an argument in a recorded call or a word in the car's record
// can be traced to the one call that answered it. The container is not an answer: a test writes it
// into the module's global itself.
constexpr uint32_t container = 0x80312340;
constexpr uint32_t collision_object = 0x80300010, probe_set = 0x80300020, hits = 0x80300030;
constexpr uint32_t collider = 0x80300040, body = 0x80300050;

// Fixture in which every creating call into the collision and dynamics spies returns a known
// handle. The answers are set in SetUp because car creation stores these handles and passes them
// on to later calls.
class CarCreation : public CarMotionWorld {
protected:
    void SetUp() override {
        CarMotionWorld::SetUp();
        answer(isct_tag, isct_slot::collider_create, collision_object);
        answer(isct_tag, isct_slot::shape_create, probe_set);
        answer(isct_tag, isct_slot::collider_get_hits, hits);
        answer(udyn_tag, udyn_slot::create_collider, collider);
        answer(udyn_tag, udyn_slot::create_body, body);
    }
    // Reads the default handling block from the module's image rather than from a car's copy, so
    // an expected value does not depend on the copying under test.
    float block(uint32_t field) { return image_float(motn_state::default_params + field); }
    float f(uint32_t record, uint32_t field) { return float_at(record + field); }
};

TEST_F(CarCreation, TwoCarsGetTheirOwnHandlingBlocksAndTheFirstIsRemembered) {
    const uint32_t first = create_car(new_owner());
    const uint32_t second = create_car(new_owner());
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    const uint32_t p1 = ram.read_u32(first + car::params);
    const uint32_t p2 = ram.read_u32(second + car::params);
    ASSERT_NE(p1, p2);
    // Compares the copy word by word as raw bits. The four down-shift speeds (16 bytes) are left
    // out because creation computes them for each car, and the start value test checks them.
    for (uint32_t at = 0; at < params::size; at += 4) {
        const bool made_here = at >= params::downshift_speeds && at < params::downshift_speeds + 16;
        if (!made_here) {
            ASSERT_EQ(ram.read_u32(p1 + at), image_word(motn::module.tag(), motn_state::default_params + at)) << at;
        }
    }
    // A write to the first car's block must not show in the second car's. The second still reads
    // the image's value, so the blocks are separate memory and not just separate pointers with
    // equal contents.
    put_floats(p1 + params::front_grip, {9.5f});
    EXPECT_EQ(float_at(p2 + params::front_grip), block(params::front_grip));
    EXPECT_EQ(cells().u32(motn_state::first_car), first);
    // Each car goes to the handling tuner with the low half of its car number.
    ASSERT_EQ(tuner_calls().size(), 2u);
    // Both owners come from new_owner() without arguments and so share one car number. Only the
    // car's address tells the two calls apart, in order of creation.
    EXPECT_EQ(tuner_calls()[0], std::make_pair(first, 3u));
    EXPECT_EQ(tuner_calls()[1], std::make_pair(second, 3u));
}

TEST_F(CarCreation, StartValuesComeFromTheImageAndTheCarsHandlingBlock) {
    const uint32_t owner = new_owner();
    const uint32_t r = create_car(owner, 4, 1.5f, -2.5f, 7.0f);
    // Sixteen floats in rows: an identity rotation, then the start position in elements 12 to 14
    // and a closing 1.
    EXPECT_EQ(floats_at(r + car::transform, 16), std::vector<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.5f, -2.5f, 7.0f, 1}));
    EXPECT_EQ(ram.read_u16(r + car::gear), 1);
    EXPECT_EQ(ram.read_u32(r + car::auto_gearbox), 1u);
    EXPECT_EQ(ram.read_u32(r + car::owner), owner);
    // The angles 30 and 80 are the inputs of the wall, slope and steep limits checked below, each
    // multiplied there by its own factor from the image.
    EXPECT_EQ(f(r, car::slope_angle), 30.0f);
    EXPECT_EQ(f(r, car::steep_angle), 80.0f);
    EXPECT_EQ(f(r, car::rev_wobble), 1.0f);
    EXPECT_EQ(f(r, car::side_ratio_limit), 1.0f);
    EXPECT_EQ(f(r, car::surface_grip), 1.0f);
    EXPECT_EQ(f(r, car::ride_height), image_float(motn_state::initial_ride_height));
    EXPECT_EQ(f(r, car::dynamics_ride_height), image_float(motn_state::initial_ride_height));
    EXPECT_EQ(f(r, car::crash_threshold_a), image_float(motn_state::initial_crash_threshold));
    EXPECT_EQ(f(r, car::crash_threshold_b), image_float(motn_state::initial_crash_threshold));
    EXPECT_EQ(f(r, car::crash_threshold_c), image_float(motn_state::initial_crash_third));

    const float wall = std::cos(image_float(motn_state::wall_angle_factor) * 30.0f);
    // The engine's sine and cosine are series: near the host's.
    EXPECT_NEAR(f(r, car::wall_cos_limit), wall, 1e-5);
    // The slope ratio is a tangent built as sine over cosine. Each half has its own factor in the
    // image, so changing one of them alone would change the ratio.
    EXPECT_NEAR(f(r, car::slope_ratio),
                std::sin(image_float(motn_state::slope_sine_factor) * 30.0f) /
                    std::cos(image_float(motn_state::slope_cosine_factor) * 30.0f),
                1e-5);
    // Measured against the car's own wall limit and not the host's cosine. The error of the
    // engine's series is then on both sides, which allows the tighter comparison.
    EXPECT_FLOAT_EQ(f(r, car::diagonal_cos_limit), f(r, car::wall_cos_limit) / std::sqrt(2.0f));
    EXPECT_NEAR(f(r, car::steep_cos_limit), std::cos(image_float(motn_state::steep_angle_factor) * 80.0f), 1e-5);

    const float m = block(params::mass);
    EXPECT_EQ(f(r, car::inverse_mass), 1.0f / m);
    for (uint32_t i = 0; i < 3; ++i) {
        // Inertia is the block's factor times the mass, axis by axis. The inverse is expected from
        // the same product in the same order, since these comparisons are exact and another order
        // could round differently.
        EXPECT_EQ(f(r, car::inertia + 4 * i), block(params::inertia_factors + 4 * i) * m);
        EXPECT_EQ(f(r, car::inverse_inertia + 4 * i), 1.0f / (block(params::inertia_factors + 4 * i) * m));
    }
    // The brackets fix the order of the additions: float sums depend on it, and this comparison is
    // exact.
    EXPECT_EQ(f(r, car::probe_length), (block(params::travel_positive) + block(params::rest_offset)) + 0.5f);
    // The image's springs: 4 x 35000 / 1250 = 112 and a damping rate of 2 x 2500 / 1250 = 4.
    EXPECT_FLOAT_EQ(f(r, car::spring_rate_cap), std::sqrt(112.0f));
    EXPECT_FLOAT_EQ(f(r, car::spring_damping), 4.0f);
    // 96 is the 112 of the springs less the square of the damping rate, 4 x 4 = 16. The frequency
    // is therefore the damped one, about 9.8, and lies below the cap of about 10.6.
    EXPECT_FLOAT_EQ(f(r, car::spring_frequency), std::sqrt(96.0f));
    const uint32_t p = ram.read_u32(r + car::params);
    // Entry j pairs the ratio words j + 2 and j + 3 of the table, so the four entries use words 2
    // to 5. Each is the up-shift speed carried over to the next gear, less 1000: with ratios 2.0
    // and 1.5 and an up-shift at 6000 it would be 1.5 x 6000 / 2.0 - 1000 = 3500.
    for (uint32_t j = 0; j < 4; ++j) {
        const float ratio_up = block(params::gear_ratios + 0xC + 4 * j);
        const float ratio = block(params::gear_ratios + 0x8 + 4 * j);
        EXPECT_EQ(f(p, params::downshift_speeds + 4 * j), ratio_up * block(params::upshift_rpm) / ratio - 1000.0f) << j;
    }
}

TEST_F(CarCreation, WheelsSitAtTheAxlesWithTheirGripAndHangAtFullTravel) {
    const uint32_t r = create_car(new_owner());
    const float ft = block(params::front_half_track), rt = block(params::rear_half_track);
    const float fa = block(params::front_axle), ra = block(params::rear_axle);
    // Wheels 0 and 1 are the front pair, 2 and 3 the rear. Even wheels take the half track as it
    // is and odd ones negate it, and the rear axle's value enters negated because y points
    // forward.
    const float arms[4][2] = {{ft, fa}, {-ft, fa}, {rt, -ra}, {-rt, -ra}};
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const uint32_t w = wheel_at(r, k);
        EXPECT_EQ(ram.read_u16(w + wheel::index), k);
        EXPECT_EQ(f(w, wheel::traction), 1.0f);
        EXPECT_EQ(f(w, wheel::contact_arm), arms[k][0]);
        EXPECT_EQ(f(w, wheel::contact_arm + 4), arms[k][1]);
        EXPECT_EQ(f(w, wheel::grip), block(k < 2 ? params::front_grip : params::rear_grip));
        EXPECT_EQ(ram.read_u32(w + wheel::set_up), 1u);
        // Full travel downwards is negative: the rest offset and the positive travel are both
        // subtracted from zero.
        EXPECT_EQ(f(w, wheel::extension), -block(params::rest_offset) - block(params::travel_positive));
    }
}

TEST_F(CarCreation, WithoutAContainerNothingIsRegisteredAndWithATrackTheCarIsPlacedOnIt) {
    // The track module has to be in its neighbour cell before the car is created, because creation
    // itself makes the two placing calls checked below.
    const uint32_t track = acquire(tdta_tag);
    ram.write_u32(motn::neighbours::track_data, track);
    const uint32_t start = identity_matrix(4, 5, 6);
    // Calls the export directly instead of through create_car, so that the test knows the address
    // of the start matrix and the fourth argument, 77, which must reach update_pos.
    const uint32_t r = slot(motn_slot::create_car, {new_owner(), start, 2, 77}).v0;
    EXPECT_TRUE(calls_to(udyn_tag).empty());
    EXPECT_TRUE(calls_to(isct_tag).empty());
    // Walks every word from probe_set up to and including dynamics_body, so a handle that is
    // stored between these two fields without a container is caught as well.
    for (uint32_t at = car::probe_set; at <= car::dynamics_body; at += 4) {
        EXPECT_EQ(ram.read_u32(r + at), 0u) << std::hex << at;
    }
    const auto progress = calls_to(tdta_tag);
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0].slot, game::tracks::track_data::slot::init_pos);
    EXPECT_EQ(progress[0].word(0), r + car::track_progress);
    EXPECT_EQ(progress[1].slot, game::tracks::track_data::slot::update_pos);
    EXPECT_EQ(progress[1].word(0), r + car::track_progress);
    EXPECT_EQ(progress[1].word(1), 77u);
    // 0x30 is 12 floats of 4 bytes, the start of the matrix's fourth row. The track gets a pointer
    // to the position inside the caller's matrix, not to the car's own transform.
    EXPECT_EQ(progress[1].word(2), start + 0x30);
}

TEST_F(CarCreation, RegistrationCallsCollisionAndDynamicsInTheGamesOrder) {
    // A container in this global is what makes creation register the car. It must be written
    // first, and it comes back as the argument of set_body_world.
    ram.write_u32(motn::globals::dynamics_container, container);
    const uint32_t owner = new_owner(6);
    const uint32_t r = create_car(owner);
    const uint32_t p = ram.read_u32(r + car::params);
    // The body's mass and inertia come from the dynamics values of the block, which are separate
    // from params::mass and the inertia factors behind the car's own inverse mass and inertia.
    const float m = block(params::dynamics_mass);

    using Call = std::tuple<uint32_t, uint32_t, std::vector<uint32_t>>;
    // The spies record raw argument words, so float arguments are written as their bit patterns:
    // 1.0f is expected as 0x3F800000.
    std::vector<Call> expected = {
        {isct_tag, isct_slot::collider_create, {}},
        {isct_tag, isct_slot::shape_create, {}},
        {isct_tag, isct_slot::collider_get_hits, {collision_object}},
        {isct_tag, isct_slot::collider_set_shape, {collision_object, probe_set}},
        {isct_tag, isct_slot::collider_set_param, {collision_object, 1, bits(1.0f)}},
        {isct_tag, isct_slot::collider_set_param, {collision_object, 2, bits(0.0f)}},
        {isct_tag, isct_slot::collider_set_mask, {collision_object, 251}},
        {isct_tag, isct_slot::collider_set_param, {collision_object, 5, bits(6.0f)}},
        {udyn_tag, udyn_slot::create_collider, {}},
        {udyn_tag, udyn_slot::set_collider_shape, {collider, collision_object}},
        {udyn_tag, udyn_slot::mark_collider, {collider}}};
    // A callback is handed over as the module's load address plus the routine's offset, with the
    // car as its context word. The table order of the slots is part of the expected order.
    for (uint32_t i = 0; i < 4; ++i) {
        expected.push_back({udyn_tag, udyn_slot::collider_set_callback,
                            {collider, motn::dynamics_callbacks::collider_callback_slots[i],
                             image() + motn::dynamics_callbacks::collider_callbacks[i], r}});
    }
    expected.insert(expected.end(),
                    {Call{udyn_tag, udyn_slot::create_body, {}},
                     Call{udyn_tag, udyn_slot::set_body_float, {body, 10, bits(image_float(motn_state::initial_ride_height))}},
                     Call{udyn_tag, udyn_slot::set_body_float, {body, 12, bits(0.0f)}},
                     Call{udyn_tag, udyn_slot::set_body_float, {body, 14, bits(1.0f)}},
                     Call{udyn_tag, udyn_slot::set_body_world, {body, container}},
                     Call{udyn_tag, udyn_slot::add_body_part, {body, collider}}});
    for (uint32_t i = 0; i < 7; ++i) {
        expected.push_back({udyn_tag, udyn_slot::set_body_callback,
                            {body, motn::dynamics_callbacks::body_callback_slots[i],
                             image() + motn::dynamics_callbacks::body_callbacks[i], r}});
    }
    // The dynamics module takes inverses: one over the mass, and for each axis one over the
    // inertia factor times the mass.
    expected.insert(
        expected.end(),
        {Call{udyn_tag, udyn_slot::set_body_float, {body, 2, bits(1.0f / m)}},
         Call{udyn_tag, udyn_slot::set_body_vector, {body, 3, 0, 0, 0}},
         Call{udyn_tag, udyn_slot::set_body_vector,
              {body, 4, bits(block(params::centre_offset)), bits(block(params::centre_offset + 4)),
               bits(block(params::centre_offset + 8))}},
         Call{udyn_tag, udyn_slot::set_body_vector,
              {body, 5, bits(1.0f / (block(params::dynamics_inertia) * m)),
               bits(1.0f / (block(params::dynamics_inertia + 4) * m)),
               bits(1.0f / (block(params::dynamics_inertia + 8) * m))}}});
    // Thirteen segments of 28 bytes each: four for the wheels, eight for the body corners and one
    // for the centre. The shape gets the address of each segment inside the car's record.
    for (uint32_t i = 0; i < 13; ++i) {
        expected.push_back({isct_tag, isct_slot::shape_add_segment, {probe_set, r + car::probe_points + 28 * i, 0}});
    }
    expected.insert(expected.end(),
                    {Call{udyn_tag, udyn_slot::set_body_sweep_object, {body, r + car::box}},
                     Call{udyn_tag, udyn_slot::set_collider_param, {collider, 1, ram.read_u32(p + params::collider_param_1)}},
                     Call{udyn_tag, udyn_slot::set_collider_param, {collider, 2, ram.read_u32(p + params::collider_param_2)}}});

    std::vector<Call> seen;
    for (const SpyCall& c : spy_calls()) {
        if (c.tag != udyn_tag && c.tag != isct_tag) {
            continue;
        }
        // A recorded call can hold more words than the routine has arguments, so it is cut before
        // comparing. set_body_vector keeps 5 words, the creating calls keep none, and the others
        // keep as many as the expected call at the same position. The min holds that position
        // inside the list when more calls were seen than expected.
        const size_t n = c.tag == udyn_tag && c.slot == udyn_slot::set_body_vector ? 5
                         : c.slot == udyn_slot::create_body || c.slot == udyn_slot::create_collider ||
                                 (c.tag == isct_tag && (c.slot == isct_slot::collider_create || c.slot == isct_slot::shape_create))
                             ? 0
                             : std::get<2>(expected[std::min(seen.size(), expected.size() - 1)]).size();
        seen.push_back({c.tag, c.slot, std::vector<uint32_t>(c.words.begin(), c.words.begin() + n)});
    }
    // The lengths must agree before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i], expected[i]) << "call " << i;
    }
    EXPECT_EQ(ram.read_u32(r + car::collision_object), collision_object);
    EXPECT_EQ(ram.read_u32(r + car::probe_set), probe_set);
    EXPECT_EQ(ram.read_u32(r + car::collision_hits), hits);
    EXPECT_EQ(ram.read_u32(r + car::dynamics_collider), collider);
    EXPECT_EQ(ram.read_u32(r + car::dynamics_body), body);
}

TEST_F(CarCreation, ProbePointsBoxAndBoundsFollowTheHandlingBlock) {
    ram.write_u32(motn::globals::dynamics_container, container);
    const uint32_t r = create_car(new_owner());
    const float length = f(r, car::probe_length);
    const auto point = [&](uint32_t i, uint32_t end) { return floats_at(r + car::probe_points + 28 * i + end, 3); };
    // The search starts from the image's initial radius and not from zero, so that value is the
    // least the bound can be.
    float largest = image_float(motn_state::initial_bound_radius);
    const auto consider = [&](const std::vector<float>& v) {
        largest = std::max(largest, std::sqrt((v[1] * v[1] + v[0] * v[0]) + v[2] * v[2]));
    };
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const uint32_t w = wheel_at(r, i);
        const float x = f(w, wheel::contact_arm), y = f(w, wheel::contact_arm + 4);
        // A.z took the extension after the bounds and the centre were made from -probeLength.
        EXPECT_EQ(point(i, probe_point::a), std::vector<float>({x, y, f(w, wheel::extension)}));
        EXPECT_EQ(point(i, probe_point::b), std::vector<float>({x, y, 0.0f}));
        consider({x, y, -length});
        EXPECT_EQ(floats_at(r + car::wheel_probe_offsets + 12 * i, 3), std::vector<float>({x, y, -length}));
    }
    // Four corners of the block give eight points. j / 2 picks the corner and an odd j mirrors it
    // in x, so points 4 and 5 are corner_front and its mirror, and points 10 and 11 are corner_c8
    // and its mirror.
    const uint32_t sources[4] = {params::corner_front, params::corner_bc, params::corner_b0, params::corner_c8};
    for (uint32_t j = 0; j < 8; ++j) {
        SCOPED_TRACE(j);
        std::vector<float> corner = {block(sources[j / 2]), block(sources[j / 2] + 4), block(sources[j / 2] + 8)};
        if (j % 2 == 1) {
            corner[0] = -corner[0];
        }
        EXPECT_EQ(point(4 + j, probe_point::a), corner);
        // The second end of each corner's segment is the car's origin, so the segment runs from
        // the middle of the body out to the corner.
        EXPECT_EQ(point(4 + j, probe_point::b), std::vector<float>(3, 0.0f));
        consider(corner);
    }
    // The centre point's z is the box floor's word, which follows its x and y.
    const float floor = std::min(block(params::travel_negative) - block(params::rest_offset),
                                 image_float(motn_state::box_floor_cap));
    EXPECT_EQ(point(12, probe_point::a), std::vector<float>({0.0f, 0.0f, floor}));
    consider(point(12, probe_point::a));
    for (uint32_t i = 0; i < 13; ++i) {
        EXPECT_EQ(ram.read_u32(r + car::probe_points + 28 * i + probe_point::flags), 1u) << i;
        EXPECT_EQ(ram.read_u16(r + car::probe_kinds + 2 * i), 0u) << i;
    }
    EXPECT_FLOAT_EQ(f(r, car::bound_radius), largest);

    // The box is its low corner followed by its high corner. The low z is the floor worked out
    // above rather than the corner's own z, and the high z is raised by 0.25.
    EXPECT_EQ(floats_at(r + car::box, 6),
              std::vector<float>({block(params::corner_bc), block(params::corner_bc + 4), floor, block(params::corner_front),
                                  block(params::corner_front + 4), block(params::corner_front + 8) + 0.25f}));
    EXPECT_EQ(f(r, car::response_limit), image_float(motn_state::response_limit_factor) * block(params::response_factor));
    // The wheels' mean point: A at -probeLength and B at 0 around the axles.
    const float fa = block(params::front_axle), ra = block(params::rear_axle);
    // Averaging both ends of the four wheel segments cancels x through the mirrored arms, gives (2
    // fa - 2 ra) / 4 in y, and half of -length in z.
    const std::vector<float> centre = floats_at(r + car::wheel_centre, 3);
    EXPECT_FLOAT_EQ(centre[0], 0.0f);
    EXPECT_FLOAT_EQ(centre[1], (fa - ra) * 0.5f);
    EXPECT_FLOAT_EQ(centre[2], -length * 0.5f);
    // The reach is the distance from the mean point to the front wheel at positive x. The mean
    // lies halfway down the segment, so either end of it gives the same distance.
    const float dx = centre[0] - block(params::front_half_track), dy = centre[1] - fa, dz = centre[2];
    EXPECT_FLOAT_EQ(f(r, car::wheel_centre_reach), std::sqrt(dx * dx + dy * dy + dz * dz));
}

} // namespace
} // namespace car_motion_creation_test
