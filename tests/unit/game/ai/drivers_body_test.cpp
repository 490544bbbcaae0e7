// The AI car's body and its contacts on the drivers' world, the dynamics and collision
// modules as spies: the creation's calls in their order; the strict box test between two
// cars placed by a table; the respawn waiting for a clear road by a table of racers
// about the car's track position.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "drivers_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics.h"

namespace engine_test {
namespace drivers_body_test {
namespace {

namespace udyn_slot = game::engine::dynamics::slot;
namespace isct_slot = game::engine::collision_queries::slot;

class DriversBody : public DriversWorld {
protected:
    DriversBody() : DriversWorld(false) {}
    void own(uint32_t offset, std::initializer_list<uint32_t> words) { own_call(offset, words); }
};

// Goes through the spies' call log twice: first the slots alone, in order, then the arguments of
// the calls that carry the set-up data.
TEST_F(DriversBody, TheBodyIsCreatedInItsOrder) {
    load_drivers(1, 1);
    // Calls logged while the drivers load are dropped, so the order below starts at init_drivers.
    spy_calls().clear();
    init_drivers(0, 0.0f, 5.0f);
    // Only the dynamics and collision-query calls are kept, interleaved as they were made; calls
    // under other tags may come between them without failing the test.
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const auto& c : spy_calls()) {
        if (c.tag == udyn_tag || c.tag == isct_tag) {
            order.emplace_back(c.tag, c.slot);
        }
    }
    using S = std::pair<uint32_t, uint32_t>;
    const auto u = [](uint32_t slot) { return S{udyn_tag, slot}; };
    const auto i = [](uint32_t slot) { return S{isct_tag, slot}; };
    // Repeated slots count: a missing or extra set_body_float fails the comparison, but two of
    // them swapped look the same here and differ only in the arguments checked below.
    const std::vector<S> expected = {
        i(isct_slot::collider_create), i(isct_slot::shape_create), i(isct_slot::collider_set_shape),
        i(isct_slot::collider_set_param), i(isct_slot::collider_set_param), i(isct_slot::collider_set_mask),
        i(isct_slot::collider_set_param), u(udyn_slot::create_collider), u(udyn_slot::set_collider_shape),
        u(udyn_slot::mark_collider), u(udyn_slot::create_body), u(udyn_slot::set_body_float),
        u(udyn_slot::set_body_float), u(udyn_slot::set_body_float), u(udyn_slot::set_body_world),
        u(udyn_slot::add_body_part), u(udyn_slot::set_body_vector), u(udyn_slot::set_body_callback),
        u(udyn_slot::set_body_callback), u(udyn_slot::set_body_callback), u(udyn_slot::set_body_callback),
        u(udyn_slot::collider_set_callback), u(udyn_slot::collider_set_callback), u(udyn_slot::set_body_vector),
        u(udyn_slot::set_body_display_object), u(udyn_slot::set_body_float), u(udyn_slot::set_body_float),
        u(udyn_slot::set_body_float), i(isct_slot::shape_add_segment), i(isct_slot::shape_add_segment),
        i(isct_slot::shape_add_segment), i(isct_slot::shape_add_segment), u(udyn_slot::set_collider_param),
        u(udyn_slot::set_collider_param), u(udyn_slot::set_body_matrix), u(udyn_slot::set_body_vector),
        u(udyn_slot::set_body_vector), u(udyn_slot::sync_body)};
    EXPECT_EQ(order, expected);

    const uint32_t d = driver(0);
    const auto callbacks = calls_to(udyn_tag, udyn_slot::set_body_callback);
    ASSERT_EQ(callbacks.size(), 4u);
    // Kinds and routines pair up by index, in the order of registration. Kinds 2 and 3 share the
    // velocity callback, and each registration also passes the driver's address.
    const uint32_t kinds[] = {2, 6, 3, 7};
    const uint32_t routines[] = {aimd::aimd_bodyVelocityCallback_offset, aimd::aimd_bodyStepCallback_offset,
                                 aimd::aimd_bodyVelocityCallback_offset, aimd::aimd_bodyContactCallback_offset};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(callbacks[k].word(1), kinds[k]);
        EXPECT_EQ(callbacks[k].word(2), cell_address(routines[k]));
        EXPECT_EQ(callbacks[k].word(3), d);
    }
    // The probes lie front, front mirrored, rear, rear mirrored across the right axis, and
    // are registered front, rear, front mirrored, rear mirrored.
    const auto probes = calls_to(isct_tag, isct_slot::shape_add_segment);
    ASSERT_EQ(probes.size(), 4u);
    // Rows follow the order of registration, while record is the place in the driver's probe
    // array: the second call (k = 1) must pass record 2, at d + probes + 2 * probe::size. A mirror
    // of -1 negates x alone, so both probes of a pair share the corner's y and z.
    const struct {
        uint32_t record;
        uint32_t corner;
        float mirror;
    } registered[] = {{0, aimd::state::front_probe, 1.0f},
                      {2, aimd::state::rear_probe, 1.0f},
                      {1, aimd::state::front_probe, -1.0f},
                      {3, aimd::state::rear_probe, -1.0f}};
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t p = d + aimd::driver::probes + registered[k].record * aimd::probe::size;
        EXPECT_EQ(probes[k].word(1), p);
        const uint32_t corner = registered[k].corner;
        EXPECT_FLOAT_EQ(float_at(p), registered[k].mirror * image_float(corner)) << "probe " << k;
        EXPECT_FLOAT_EQ(float_at(p + 4), image_float(corner + 4)) << "probe " << k;
        EXPECT_FLOAT_EQ(float_at(p + 8), image_float(corner + 8)) << "probe " << k;
        EXPECT_EQ(word(p + aimd::probe::enabled), 1u);
    }
    const auto floats = calls_to(udyn_tag, udyn_slot::set_body_float);
    // Pairs of property number and value in call order; the first three are set before the body
    // gets its world, the last three after its display object.
    const std::vector<std::pair<uint32_t, float>> properties = {{10, 0.08f}, {12, 0.0f}, {14, 1.0f},
                                                                {9, 3.0f},   {11, 1.0f}, {13, 0.0f}};
    ASSERT_EQ(floats.size(), properties.size());
    for (size_t k = 0; k < properties.size(); ++k) {
        EXPECT_EQ(floats[k].word(1), properties[k].first);
        EXPECT_FLOAT_EQ(floats[k].single_word(2), properties[k].second);
    }
    EXPECT_EQ(calls_to(udyn_tag, udyn_slot::set_body_world)[0].word(1),
              ram.read_u32(aimd::game_settings::dynamics_world));
}

// Car b moves along y only and neither car is rotated, so one sum decides each case: a point of b
// lies at its own y plus c.y in a's frame.
TEST_F(DriversBody, TheBoxTestIsStrictOnEveryLimit) {
    load_drivers(1, 2);
    init_drivers(0, 0.0f, 5.0f);
    const uint32_t a = driver(0), b = driver(1);
    const auto place = [&](uint32_t d, float x, float y, float z) {
        // A 4 x 4 matrix at the start of the driver record: identity rotation, with the position
        // in elements 12 to 14.
        put_floats(d, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
    };
    // b's points in a's frame: its rear corners against a's side box, its nose (point 0)
    // against the front box, each on a limit and just inside it.
    const float rear_y = image_float(aimd::state::box_samples + 12 * 3 + 4);
    const float side_high = image_float(aimd::state::side_box_y_high);
    // Sample points are three floats, 12 bytes apart, and + 4 picks y: the nose is point 0, the
    // rear corner read above is point 3.
    const float nose_y = image_float(aimd::state::box_samples + 4);
    const float front_low = image_float(aimd::state::front_box);
    struct Case {
        const char* what;
        float y;
        bool touches;
    };
    // An offset of side_high - rear_y puts the rear corner at y = side_high exactly, which must
    // not touch; 0.01 less moves it below that upper limit. The nose meets the front box's lower
    // limit, so there 0.01 is added instead.
    const Case cases[] = {
        {"far apart", 40.0f, false},
        {"rear corners on the side box's limit", side_high - rear_y, false},
        {"rear corners just inside", side_high - rear_y - 0.01f, true},
        {"nose on the front box's limit", front_low - nose_y, false},
        {"nose just inside", front_low - nose_y + 0.01f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(a, 0.0f, 0.0f, 0.0f);
        place(b, 0.0f, c.y, 0.0f);
        EXPECT_EQ(own_call(aimd::aimd_boxTouches_offset, {a, b}).v0, c.touches ? 1u : 0u);
    }
    // Car a still stands at the origin from the last case, so only b has to move.
    place(b, 0.0f, 40.0f, 0.0f);
    EXPECT_EQ(own_call(aimd::aimd_carsOverlap_offset, {a, b}).v0, 0u);
    place(b, 0.0f, side_high - rear_y - 0.01f, 0.0f);
    // The arguments are swapped against the box test above: b's corners lie in a's box, and the
    // overlap must be found though b comes first.
    EXPECT_EQ(own_call(aimd::aimd_carsOverlap_offset, {b, a}).v0, 1u) << "either way round";
}
TEST_F(DriversBody, ARespawnWaitsForAClearRoad) {
    struct Racer {
        float gap; // its distance less the car's
        bool human;
        // Goes into the racer's respawn_state; -1 marks one that is itself waiting to respawn.
        int16_t respawning;
    };
    struct Case {
        const char* what;
        std::vector<Racer> racers;
        bool respawns;
    };
    // The rows bracket the limits: 150 for humans, tried ahead and behind, and 30 for AI cars. A
    // gap exactly on the limit already lets the car respawn. In the last row the gap is 0, but a
    // racer that is waiting itself does not block.
    const Case cases[] = {
        {"alone", {}, true},
        {"a human 149.9 behind", {{-149.9f, true, 0}}, false},
        {"a human 149.9 ahead", {{149.9f, true, 0}}, false},
        {"a human 150 away", {{150.0f, true, 0}}, true},
        {"an AI car 29.9 away", {{29.9f, false, 0}}, false},
        {"an AI car 30 away", {{30.0f, false, 0}}, true},
        {"an AI car waiting beside", {{0.0f, false, -1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already set the fixture up for the first case. Each later case gets a fresh
        // world, and gtest's own TearDown matches the last SetUp.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        // Driver 0 is the car to respawn, which leaves room for two racers in a row of the table.
        load_drivers(0, 3);
        init_drivers(0, 0.0f, 5.0f);
        const uint32_t d = driver(0);
        // Only this car in the order, and the test's racers.
        for (uint32_t i = 0; i < 3; ++i) {
            aimd_call(aimd::slot::update_racer, {word(driver(i) + aimd::driver::rank_node), 0,
                                                 driver(i) + aimd::driver::track_pos});
        }
        // A racer's distance is own plus its gap: -149.9 gives 150.1.
        const float own = 300.0f;
        ram.write_f32(d + aimd::driver::track_distance, own);
        // The call starts from state 1 and leaves 0 when the car has respawned, -1 when it must
        // wait.
        ram.write_u16(d + aimd::driver::respawn_state, 1);
        // Carries on into the second loop, which places the drivers that the row left out.
        uint32_t k = 1;
        for (const Racer& r : c.racers) {
            const uint32_t other = driver(k++);
            ram.write_f32(other + aimd::driver::track_distance, own + r.gap);
            ram.write_u16(other + aimd::driver::respawn_state, static_cast<uint16_t>(r.respawning));
            // A racer counts as human when its rank node holds no driver, so that link is cleared.
            if (r.human) {
                ram.write_u32(word(other + aimd::driver::rank_node) + aimd::rank_node::driver, 0);
            }
        }
        // With no racers in the row, drivers 1 and 2 land at 1300 and 2300, which is 1000 and 2000
        // from the car and past both limits.
        for (; k < 3; ++k) { // the others far away
            ram.write_f32(driver(k) + aimd::driver::track_distance, own + 1000.0f * static_cast<float>(k));
        }
        own_call(aimd::aimd_respawnDriver_offset, {d});
        EXPECT_EQ(field_s16(d, aimd::driver::respawn_state), c.respawns ? 0 : -1);
        // A respawn takes its speed from the image and zeroes the lateral offset but keeps the
        // distance; for a waiting car only the state is checked.
        if (c.respawns) {
            EXPECT_FLOAT_EQ(field(d, aimd::driver::forward_speed), image_float(aimd::state::respawn_speed));
            EXPECT_FLOAT_EQ(field(d, aimd::driver::track_lateral), 0.0f);
            EXPECT_FLOAT_EQ(field(d, aimd::driver::track_distance), own) << "back where it was destroyed";
        }
    }
}

} // namespace
} // namespace drivers_body_test
} // namespace engine_test
