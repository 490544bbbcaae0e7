// How the AI cars show and sound, on the drivers' world with the car, car audio, sound
// manager, emitters, dynamics and graphics manager as spies: the read-back that skips
// inactive cars but ranks them all; the car object's ground state and sideways
// acceleration by tables; the engine sound that stays on a car for a second, moves to the
// nearest car within its bound and thumps at a landing at most once a second; the target
// marker's colour blended by the behaviour weights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "drivers_world.h"
#include "game/car/car_audio.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/render_core/graphics_manager.h"

namespace engine_test {
namespace drivers_presentation_test {
namespace {

namespace udyn_slot = game::engine::dynamics::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace cara_slot = game::car::car::slot;
namespace car_field = game::car::car::car_record;

// Fixture with three AI cars, driver(0) to driver(2), on which the tests below overwrite single
// fields in guest memory and then run one slot or internal routine. Results are read from guest
// memory and from the calls the spies recorded.
class DriversPresentation : public DriversWorld {
protected:
    DriversPresentation() : DriversWorld(false) {}
    void SetUp() override {
        DriversWorld::SetUp();
        load_drivers(1, 3);
        init_drivers(0, 0.0f, 5.0f);
        // The set-up itself may reach the spied modules, so the record is emptied last; the counts
        // in the tests then cover the test's own calls.
        spy_calls().clear();
    }
    // Takes an offset into the module's cell, not an address. Driver fields are written straight
    // through ram at driver(i) plus a field offset, so the two forms must not be mixed.
    void set_cell_float(uint32_t offset, float value) { ram.write_f32(cell_address(offset), value); }
    void set_cell_word(uint32_t offset, uint32_t value) { ram.write_u32(cell_address(offset), value); }
    // A listener of 0 stands for no listener, in which case the sound plays at a gain of 1.
    void engine_sound(uint32_t listener = 0) { aimd_call(aimd::slot::update_engine_sound, {listener}); }
    /// Driver i's distance to the best human, and whether it is active.
    void at_distance(uint32_t i, float distance, bool active = true) {
        ram.write_f32(driver(i) + aimd::driver::human_distance, distance);
        ram.write_u16(driver(i) + aimd::driver::active, active ? 1 : 0);
    }
    // Sums starts, moves and stops of the car audio, so 0 means that the engine sound was left
    // wholly alone. Calls to doppler_factor are not in the sum.
    size_t engine_calls() {
        size_t n = 0;
        for (const uint32_t s : {caud_slot::play_at, caud_slot::move_played, caud_slot::stop_played}) {
            n += calls_to(caud_tag, s).size();
        }
        return n;
    }
};

// Drivers 0, 1 and 2 stand at 100, 110 and 120 with driver 1 inactive. Two matrices and two looks
// are expected, yet three nodes in the ranking, which shows that the skip covers the read-back and
// not the order.
TEST_F(DriversPresentation, TheReadBackSkipsInactiveCarsButRanksThemAll) {
    ram.write_u16(driver(1) + aimd::driver::active, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        ram.write_f32(driver(i) + aimd::driver::track_distance, 100.0f + 10.0f * static_cast<float>(i));
    }
    aimd_call(aimd::slot::sync_from_dynamics);
    const auto matrices = calls_to(udyn_tag, udyn_slot::get_body_matrix);
    ASSERT_EQ(matrices.size(), 2u);
    // The third argument carries the driver's address, which tells which car a matrix was fetched
    // for.
    EXPECT_EQ(matrices[0].word(2), driver(0));
    EXPECT_EQ(matrices[1].word(2), driver(2));
    EXPECT_EQ(calls_to(cara_tag, cara_slot::apply_look).size(), 2u);
    // The inactive car still takes its place: the order runs 2, 1, 0 from the leader.
    uint32_t n = aimd_call(aimd::slot::leader_node).v0;
    for (const uint32_t i : {2u, 1u, 0u}) {
        // Stops the test if the list ends early; the next line would otherwise read through a null
        // node.
        ASSERT_NE(n, 0u);
        EXPECT_EQ(word(n + aimd::rank_node::driver), driver(i));
        n = word(n + aimd::rank_node::behind);
    }
    EXPECT_FLOAT_EQ(float_at(aimd::game_settings::leader_distance), 120.0f);
}

// Ground states as the table shows them: 1 on the ground, 2 airborne, 3 just landed. A car flies
// when both clearances exceed three frames' worth, or when it is destroyed. State 3 lasts for one
// call, since a car still down goes from 3 to 1, and the car object is shown 1 in its place.
TEST_F(DriversPresentation, TheCarObjectSeesTheGroundStateOfThisFrame) {
    const uint32_t d = driver(0);
    const float dt = frame_time();
    struct Case {
        const char* what;
        float rear, front; // clearances in frames of fall
        int16_t destroyed;
        uint8_t before;
        uint8_t after;
        uint16_t shown; // the car object's state word
    };
    const Case cases[] = {
        {"on the ground", 0.0f, 0.0f, 0, 1, 1, 1},
        {"one wheel down", 4.0f, 2.0f, 0, 1, 1, 1},
        {"both clear: airborne", 4.0f, 4.0f, 0, 1, 2, 2},
        {"exactly three frames is not clear", 3.0f, 4.0f, 0, 1, 1, 1},
        {"down after flying: landed", 0.0f, 0.0f, 0, 2, 3, 1},
        {"down after landing", 0.0f, 0.0f, 0, 3, 1, 1},
        {"destroyed on the ground flies", 0.0f, 0.0f, -1, 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table counts in frames, so the limit of three holds at whatever frame time the world
        // runs. Every input is rewritten for each case, because the call itself changes
        // ground_state.
        ram.write_f32(d + aimd::driver::rear_clearance, c.rear * dt);
        ram.write_f32(d + aimd::driver::front_clearance, c.front * dt);
        // The cast keeps the bit pattern, so -1 is stored as 0xFFFF.
        ram.write_u16(d + aimd::driver::destroyed_state, static_cast<uint16_t>(c.destroyed));
        ram.write_u8(d + aimd::driver::ground_state, c.before);
        own_call(aimd::aimd_feedCarObject_offset, {d});
        EXPECT_EQ(ram.read_u8(d + aimd::driver::ground_state), c.after);
        EXPECT_EQ(ram.read_u16(word(d + aimd::driver::car) + car_field::state), c.shown);
    }
}

// The expected value is speed squared over the radius, with the sign opposite to the yaw rate. At
// speed 10 and yaw 0.5 the radius is 10 / 0.5 = 20 and the result -100 / 20 = -5. Yaw 0.0249 gives
// a radius of about 401.6, past the limit of 400, hence 0; yaw 0.0251 gives about 398.4 and so
// -0.251.
TEST_F(DriversPresentation, TheSidewaysAccelerationOfATurnAndItsNearFlags) {
    const uint32_t d = driver(0);
    const uint32_t car = word(d + aimd::driver::car);
    struct Case {
        float speed, yaw;
        float accel;
    };
    const Case cases[] = {
        {10.0f, 0.0f, 0.0f},    // straight
        {3.0f, 1.0f, 0.0f},     // too slow to count
        {10.0f, 0.5f, -5.0f},   // radius 20 to the left
        {10.0f, -0.5f, 5.0f},   // and to the right
        {10.0f, 0.0249f, 0.0f}, // a radius past 400: nearly straight
        {10.0f, 0.0251f, -10.0f * 10.0f / (10.0f / 0.0251f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.yaw);
        ram.write_f32(d + aimd::driver::forward_speed, c.speed);
        ram.write_f32(d + aimd::driver::yaw_rate, c.yaw);
        own_call(aimd::aimd_feedCarObject_offset, {d});
        EXPECT_NEAR(float_at(car + car_field::local_accel), c.accel, 1e-4f);
        // The speed is passed on unchanged in every case, including the one too slow to give an
        // acceleration.
        EXPECT_FLOAT_EQ(float_at(car + car_field::speed), c.speed);
    }
    // Both limits are read from the image, so the distances below follow the data. Each limit is
    // tried exactly and half a unit under it, because a distance equal to the limit counts as
    // outside.
    const float near = image_float(aimd::state::near_limit);
    const float very_near = image_float(aimd::state::very_near_limit);
    for (const float distance : {very_near - 0.5f, very_near, near - 0.5f, near}) {
        SCOPED_TRACE(distance);
        spy_calls().clear();
        ram.write_f32(d + aimd::driver::human_distance, distance);
        own_call(aimd::aimd_feedCarObject_offset, {d});
        const uint8_t expected_near = distance < near ? 1 : 0;
        EXPECT_EQ(ram.read_u8(car + car_field::sparks_on), expected_near);
        EXPECT_EQ(ram.read_u8(car + car_field::wheels_on), expected_near);
        const auto set = calls_to(cara_tag, cara_slot::set);
        ASSERT_FALSE(set.empty());
        // (7, near), (1, near), (3, very near), (15, matrix), 0.
        EXPECT_EQ(set[0].word(2), expected_near);
        EXPECT_EQ(set[0].word(6), distance < very_near ? 1u : 0u);
    }
}

// One run through the hold: no change while the timer is within a second, a switch to the nearest
// active car past it, a fresh hold on that car, and an update in place when the nearest car
// already has the sound. Each stage builds on the state left by the one before, so their order
// matters.
TEST_F(DriversPresentation, TheEngineSoundStaysOnACarForASecond) {
    const float dt = frame_time();
    at_distance(0, 40.0f);
    at_distance(1, 30.0f);
    // The nearest of the three, but inactive; the choice must therefore fall on car 1 at 30 rather
    // than on this one.
    at_distance(2, 10.0f, false);
    set_cell_word(aimd::state::engine_sound_driver, 0);
    set_cell_float(aimd::state::engine_sound_timer, 0.5f);
    engine_sound();
    EXPECT_EQ(engine_calls(), 0u) << "within the hold";

    // Past the hold the nearest active car takes it: the sound stops and starts again.
    set_cell_float(aimd::state::engine_sound_timer, 1.0f);
    engine_sound();
    const auto starts = calls_to(caud_tag, caud_slot::play_at);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(calls_to(caud_tag, caud_slot::stop_played).size(), 1u);
    EXPECT_EQ(starts[0].word(0), cell_address(aimd::state::engine_sound));
    // The kind is a signed 16-bit field; it is widened with its sign before the cast, to match the
    // full argument word.
    EXPECT_EQ(starts[0].word(1), static_cast<uint32_t>(field_s16(driver(1), aimd::driver::engine_sound_kind)));
    EXPECT_EQ(starts[0].word(2), driver(1));
    EXPECT_FLOAT_EQ(starts[0].single_word(3), 1.0f) << "no listener";
    EXPECT_EQ(cell_word(aimd::state::engine_sound_driver), 1u);
    // Taking over a car restarts the hold, which the loop below relies on.
    EXPECT_FLOAT_EQ(cell_float(aimd::state::engine_sound_timer), 0.0f);

    // Held for a second on car 1, though car 0 comes nearer at once.
    at_distance(0, 5.0f);
    spy_calls().clear();
    int frames = 0;
    // Runs while the next frame would still end at or below one second. The loop ends because
    // engine_sound advances the timer by itself; the call after it is the first to pass the
    // second, and moves the sound to car 0.
    while (cell_float(aimd::state::engine_sound_timer) + dt <= 1.0f) {
        engine_sound();
        ++frames;
    }
    EXPECT_EQ(engine_calls(), 0u) << "no update in the held second (" << frames << " frames)";
    engine_sound();
    EXPECT_EQ(calls_to(caud_tag, caud_slot::play_at).size(), 1u);
    EXPECT_EQ(cell_word(aimd::state::engine_sound_driver), 0u);

    // On the same car past the hold it is updated, with the listener's gain.
    spy_behaviours()[{caud_tag, caud_slot::doppler_factor}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_single(ctx, 0.25f);
    };
    set_cell_float(aimd::state::engine_sound_timer, 2.0f);
    spy_calls().clear();
    // Any non-zero address will do here, as the spy does not read the listener.
    const uint32_t listener = alloc(16);
    engine_sound(listener);
    const auto heard = calls_to(caud_tag, caud_slot::doppler_factor);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].word(0), listener);
    EXPECT_EQ(heard[0].word(2), driver(0) + aimd::driver::world_velocity);
    EXPECT_FLOAT_EQ(heard[0].single_word(3), 2.0f);
    const auto updates = calls_to(caud_tag, caud_slot::move_played);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].word(1), driver(0));
    EXPECT_FLOAT_EQ(updates[0].single_word(2), 0.25f);
}

// The bound is strict: a car at exactly the bound is not heard, one half a unit nearer is. A later
// car must be strictly nearer to win, so of two at 20 the first is chosen.
TEST_F(DriversPresentation, TheEngineSoundGoesToTheNearestActiveCarWithinItsBound) {
    const float bound = image_float(aimd::state::engine_sound_range);
    struct Case {
        const char* what;
        std::vector<float> distances;
        std::vector<bool> active;
        int chosen; // -1 none
    };
    const Case cases[] = {
        {"the nearest", {50.0f, 20.0f, 30.0f}, {true, true, true}, 1},
        {"the first of equals", {20.0f, 20.0f, 30.0f}, {true, true, true}, 0},
        {"an inactive car is not heard", {50.0f, 20.0f, 30.0f}, {true, false, true}, 2},
        {"none within the bound", {bound, bound + 1.0f, bound}, {true, true, true}, -1},
        {"just within", {bound, bound - 0.5f, bound}, {true, true, true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t i = 0; i < 3; ++i) {
            at_distance(i, c.distances[i], c.active[i]);
        }
        // All bits set means that no car has the sound, and the timer of 5 is well past the hold,
        // so each case runs a fresh search. With no car in range the value must stay and nothing
        // may be stopped.
        set_cell_word(aimd::state::engine_sound_driver, 0xFFFFFFFFu);
        set_cell_float(aimd::state::engine_sound_timer, 5.0f);
        spy_calls().clear();
        engine_sound();
        const auto starts = calls_to(caud_tag, caud_slot::play_at);
        if (c.chosen < 0) {
            EXPECT_EQ(engine_calls(), 0u);
            EXPECT_EQ(cell_word(aimd::state::engine_sound_driver), 0xFFFFFFFFu);
        } else {
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_EQ(starts[0].word(2), driver(static_cast<uint32_t>(c.chosen)));
        }
    }
}

// Car 0 already has the sound and stays the nearest, so the search keeps it. What varies is the
// landing countdown, which is set to 1 by a thump and holds back the next one until it has run
// down.
TEST_F(DriversPresentation, ALandingThumpsAtMostOnceASecond) {
    at_distance(0, 10.0f);
    at_distance(1, 90.0f);
    at_distance(2, 90.0f);
    set_cell_word(aimd::state::engine_sound_driver, 0);
    const auto thumps = [] {
        size_t n = 0;
        // Picks out the landing sound by its number in word 1, so other sounds through the same
        // slot would not be counted.
        for (const auto& c : calls_to(sndm_tag, sndm_slot::play_handle_3d)) {
            n += c.word(1) == aimd::sound::landing ? 1 : 0;
        }
        return n;
    };
    const uint32_t voice = 77;
    // The voice returned here must turn up as the first argument of set_params, which shows that
    // the parameters go to the sound just started.
    spy_behaviours()[{sndm_tag, sndm_slot::play_handle_3d}] = [voice](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, voice);
    };
    spy_behaviours()[{sndm_tag, sndm_slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_single(ctx, 0.5f);
    };
    // Written once and left at 3, as nothing in this test feeds the car object. To the sound code
    // the car thus lands anew on every frame.
    ram.write_u8(driver(0) + aimd::driver::ground_state, 3);
    set_cell_float(aimd::state::engine_sound_timer, 5.0f);
    engine_sound();
    const auto plays = calls_to(sndm_tag, sndm_slot::play_handle_3d);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].word(0), cell_address(aimd::state::landing_sound));
    EXPECT_EQ(plays[0].word(2), aimd::sound::landing_priority);
    EXPECT_FLOAT_EQ(plays[0].single_word(3), 0.5f);
    EXPECT_FLOAT_EQ(plays[0].single_word(4), 20.0f);
    EXPECT_FLOAT_EQ(plays[0].single_word(5), 80.0f);
    EXPECT_EQ(plays[0].word(6), driver(0) + aimd::driver::position);
    const auto tags = calls_to(emit_tag, game::engine::emitters::slot::set_params);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].registers(), (std::array<uint32_t, 4>{voice, 5, 56, 0}));
    EXPECT_FLOAT_EQ(cell_float(aimd::state::landing_countdown), 1.0f);

    // Landing again and again, the car thumps once a second: the countdown runs on every
    // frame, the search only past the hold.
    const float dt = frame_time();
    // Enough frames to fill three seconds; a frame of 0.25 s would give 12.
    const int frames = static_cast<int>(std::ceil(3.0f / dt));
    for (int f = 0; f < frames; ++f) {
        // Rewritten each frame because the timer would otherwise be free to fall back within the
        // hold, where no search is made.
        set_cell_float(aimd::state::engine_sound_timer, 5.0f);
        engine_sound();
    }
    // The record was not cleared, so the first thump counts too. Three seconds add two or three
    // more, depending on whether the last countdown ends just inside the run.
    EXPECT_GE(thumps(), 3u);
    EXPECT_LE(thumps(), 4u);
}

// The colour is the weighted mean of four RGB colours, but when the weights sum to zero the plain
// sum is used undivided. That covers both no weights at all, giving black, and weights such as 1
// and -1, giving the difference of two colours.
TEST_F(DriversPresentation, TheMarkerColourBlendsTheBehaviourWeights) {
    std::vector<float> colours;
    for (uint32_t k = 0; k < 12; ++k) {
        // Twelve consecutive floats, three to a colour, so channel c of colour k is at index 3 * k
        // + c.
        colours.push_back(image_float(aimd::state::marker_colours + 4 * k));
    }
    struct Case {
        const char* what;
        float w[4];
        float rgb[3];
    };
    // Works out the expected channel independently of the code under test. For the weights 1, 2, 3
    // and 4 the red is (c0 + 2 * c3 + 3 * c6 + 4 * c9) / 10, with cN for colours[N].
    const auto mix = [&](const float(&w)[4], uint32_t channel) {
        const float sum = w[0] + w[1] + w[2] + w[3];
        float c = 0.0f;
        for (uint32_t k = 0; k < 4; ++k) {
            c += w[k] * colours[3 * k + channel];
        }
        return sum != 0.0f ? c / sum : c;
    };
    const Case cases[] = {
        {"no weight: black", {0, 0, 0, 0}, {0, 0, 0}},
        {"one weight: its colour", {0, 0, 2.0f, 0}, {colours[6], colours[7], colours[8]}},
        {"weights cancelling: the plain sums",
         {1.0f, -1.0f, 0, 0},
         {colours[0] - colours[3], colours[1] - colours[4], colours[2] - colours[5]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_f32(cell_address(aimd::state::debug_weights + 4 * k), c.w[k]);
        }
        spy_calls().clear();
        own_call(aimd::aimd_setBlendColour_offset);
        const auto fills = calls_to(four_cc("GMGR"), game::engine::graphics_manager::slot::set_prim_fill_color_f);
        ASSERT_EQ(fills.size(), 1u);
        // The first two floats arrive in the floating-point registers f12 and f14, the other two
        // as bits in argument words 2 and 3.
        EXPECT_FLOAT_EQ(fills[0].f12, c.rgb[0]);
        EXPECT_FLOAT_EQ(fills[0].f14, c.rgb[1]);
        EXPECT_FLOAT_EQ(fills[0].single_word(2), c.rgb[2]);
        // The fourth component stays at 1 whatever the weights, even for black.
        EXPECT_FLOAT_EQ(fills[0].single_word(3), 1.0f);
    }
    // Four different weights, so that a swapped colour or channel would show; the table above uses
    // at most two of them.
    const float w[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    for (uint32_t k = 0; k < 4; ++k) {
        ram.write_f32(cell_address(aimd::state::debug_weights + 4 * k), w[k]);
    }
    spy_calls().clear();
    own_call(aimd::aimd_setBlendColour_offset);
    const auto fill = calls_to(four_cc("GMGR"), game::engine::graphics_manager::slot::set_prim_fill_color_f).at(0);
    EXPECT_FLOAT_EQ(fill.f12, mix(w, 0));
    EXPECT_FLOAT_EQ(fill.f14, mix(w, 1));
    EXPECT_FLOAT_EQ(fill.single_word(2), mix(w, 2));
}

} // namespace
} // namespace drivers_presentation_test
} // namespace engine_test
