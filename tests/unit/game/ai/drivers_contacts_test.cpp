// The AI cars' contacts on the drivers' world, the dynamics, sound, car audio and player
// modules as spies: the body step callback with its suspend word, its grip loss, its
// scrape cooldown and the frame's contact pass at the last body; the hard hit by the best
// human; the push that separates two touching AI cars and its sparks and crash cooldown;
// the contact callback's silencing; export 15's marks by a table of contacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "drivers_world.h"
#include "game/car/car_audio.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/front_end/selection.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/vehicle/player.h"

namespace engine_test {
namespace drivers_contacts_test {
namespace {

namespace udyn_slot = game::engine::dynamics::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace plyr_slot = game::vehicle::player::slot;

// Runs the AI cars' contact routines one at a time on a world of three drivers, and judges them by
// the memory they leave and the calls the spies record. A test writes the cells and driver fields
// a routine reads, calls it by its offset or export slot, then reads back fields such as hit,
// world_velocity and destroyed_state. The body step callback gets its contact count from a spied
// dynamics call, so report_contacts has to come before a step_callback that is meant to react.
// Cases in a loop share one world, so what a former case left must be reset or allowed for.
class DriversContacts : public DriversWorld {
protected:
    /// Three drivers on the grid, their own routines of the passes standing in.
    void SetUp() override {
        DriversWorld::SetUp();
        load_drivers(1, 3);
        init_drivers(0, 0.0f, 5.0f);
        // Loading and placing the drivers may already have logged calls. Both logs are emptied
        // last, so a test that expects no calls, or an exact number, counts just its own.
        spy_calls().clear();
        stand_in_calls().clear();
    }

    /// The dynamics reports `touches` contacts for every body.
    void report_contacts(float touches) {
        // The count is captured by value, because the behaviour stays installed after this
        // function returns. The arguments are ignored, so the answer is the same for each body and
        // each float asked for, and a second report replaces the first under the same key.
        spy_behaviours()[{udyn_tag, udyn_slot::get_body_float}] = [touches](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, touches);
        };
    }
    /// The best human's car (one for the test), moving at (vx, vy).
    void best_human_moving(float vx, float vy) {
        // The human joins the world once per test. Later calls reuse the node, so a loop over
        // cases changes the velocity without adding another car to the race order.
        if (human_ == 0) {
            human_ = add_human(0.0f);
        }
        const uint32_t node = human_;
        // The velocity is reached in two hops: the best_human cell holds a rank node, and the node
        // holds the car object. Writing 0 to that cell takes the best human away again, though the
        // node itself remains in human_.
        ram.write_u32(cell_address(aimd::state::best_human), node);
        const uint32_t car = word(node + aimd::rank_node::car);
        put_floats(car + aimd::car_object_field::world_velocity, {vx, vy, 0.0f});
    }
    void step_callback(uint32_t d) { own_call(aimd::aimd_bodyStepCallback_offset, {0, d}); }
    size_t scrapes() {
        const auto plays = calls_to(sndm_tag, sndm_slot::play_handle);
        // Only plays whose second argument is the scrape sound are counted, so another sound
        // played through the same slot does not disturb the result.
        return static_cast<size_t>(
            std::count_if(plays.begin(), plays.end(), [](const auto& c) { return c.word(1) == aimd::sound::scrape; }));
    }
    void set_cell_float(uint32_t offset, float value) { ram.write_f32(cell_address(offset), value); }
    void set_cell_word(uint32_t offset, uint32_t value) { ram.write_u32(cell_address(offset), value); }
    /// An upright car at (x, y, z) moving at (vx, vy).
    void place(uint32_t d, float x, float y, float vx = 0.0f, float vy = 0.0f, float z = 0.0f) {
        // The matrix lies at the start of the driver record, with the axes in its first three rows
        // and the position in the last. Identity axes make +y forward and +z up, which the
        // expected values in these tests rely on. Fields not written here, such as yaw_rate and
        // hit, keep what the previous case left.
        put_floats(d, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
        put_floats(d + aimd::driver::world_velocity, {vx, vy, 0.0f});
    }
    uint32_t human_ = 0;
};

// Separates the three things a contact sets off. The hit flag, the grip loss and the matrix
// read-back go together, the scrape also needs its cooldown to have run out, and the callback
// counter depends on none of this.
TEST_F(DriversContacts, TheStepCallbackReactsToContactsOnlyWhileNotSuspended) {
    struct Case {
        const char* what;
        uint32_t suspended;
        float touches;
        float cooldown;
        bool reacts;
        bool scrapes;
    };
    // The reported count is a float that is cut to a whole number, so 0.75 becomes 0 and nothing
    // happens, while 1.0 reacts. With 0.25 left on the cooldown the car still loses grip, and just
    // the sound is held back.
    const Case cases[] = {
        {"no contact", 0, 0.0f, 0.0f, false, false},
        {"a contact count below one truncates to none", 0, 0.75f, 0.0f, false, false},
        {"one contact", 0, 1.0f, 0.0f, true, true},
        {"a contact with the scrape cooling down", 0, 2.0f, 0.25f, true, false},
        {"a contact while suspended", 1, 2.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t d = driver(0);
        spy_calls().clear();
        set_cell_word(aimd::state::callbacks_suspended, c.suspended);
        // With the counter back at 0 each case is the first callback of its step. Without this the
        // third case would be the third body of three and would run the contact pass as well.
        set_cell_word(aimd::state::body_callbacks, 0);
        set_cell_float(aimd::state::scrape_cooldown, c.cooldown);
        // The timer and the hit flag start cleared, so a value found afterwards must come from
        // this call and not from an earlier case.
        ram.write_f32(d + aimd::driver::grip_loss_timer, 0.0f);
        ram.write_u8(d + aimd::driver::hit, 0);
        report_contacts(c.touches);
        step_callback(d);
        EXPECT_EQ(ram.read_u8(d + aimd::driver::hit), c.reacts ? 1 : 0);
        EXPECT_EQ(field(d, aimd::driver::grip_loss_timer) > 0.0f, c.reacts);
        EXPECT_EQ(scrapes(), c.scrapes ? 1u : 0u);
        if (c.scrapes) {
            // A played scrape restarts the cooldown at 10, which holds back the scrapes of the
            // contacts that follow.
            EXPECT_FLOAT_EQ(cell_float(aimd::state::scrape_cooldown), 10.0f);
        }
        EXPECT_EQ(calls_to(udyn_tag, udyn_slot::get_body_matrix).size(), c.reacts ? 1u : 0u) << "the read-back";
        EXPECT_EQ(cell_word(aimd::state::body_callbacks), 1u) << "the counter always advances";
    }
}

// The grip loss is a base time multiplied by a factor that grows with forward speed and is held
// between 0.5 and 1.5.
TEST_F(DriversContacts, TheGripLossScalesWithSpeedWithinItsLimits) {
    const float scale = image_float(aimd::state::contact_grip_speed_scale);
    const float time = cell_float(aimd::state::contact_grip_loss_time);
    struct Case {
        float ratio; // forward speed over the speed scale
        float factor;
    };
    // The figures fit a factor of 1.5 times the ratio, limited at both ends. A ratio of 0.25 gives
    // 0.375 and is raised to 0.5, 0.5 gives 0.75, and 3 gives 4.5 and is cut to 1.5. Reversing at
    // -2 falls to the lower limit, so the sign of the speed counts.
    const Case cases[] = {{0.0f, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.75f}, {1.0f, 1.5f}, {3.0f, 1.5f}, {-2.0f, 0.5f}};
    report_contacts(1.0f);
    set_cell_float(aimd::state::scrape_cooldown, 5.0f);
    const uint32_t d = driver(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        ram.write_f32(d + aimd::driver::forward_speed, c.ratio * scale);
        // The callback keeps a timer that is already longer, so without this reset the case at
        // ratio 1 would hide the shorter time of the case at -2.
        ram.write_f32(d + aimd::driver::grip_loss_timer, 0.0f);
        step_callback(d);
        EXPECT_NEAR(field(d, aimd::driver::grip_loss_timer), time * c.factor, 1e-5f * time);
    }
    // A longer timer stays.
    ram.write_f32(d + aimd::driver::grip_loss_timer, 100.0f * time);
    // The contact would ask for at most 1.5 times the base time, far less than the 100 already
    // there, so a new touch must not shorten a running grip loss.
    step_callback(d);
    EXPECT_FLOAT_EQ(field(d, aimd::driver::grip_loss_timer), 100.0f * time);
}

// Suspension turns off the reaction to contacts, but not the work done once per step. The callback
// counts the bodies, and the third of three drivers sets off the pass for all of them.
TEST_F(DriversContacts, TheLastBodyOfTheStepRunsTheContactPassEvenWhileSuspended) {
    set_cell_word(aimd::state::callbacks_suspended, 1);
    // Only the last driver carries a hit, yet the state push is expected exactly once for each of
    // the three, so the push does not hang on that flag.
    ram.write_u8(driver(2) + aimd::driver::hit, 1);
    step_callback(driver(0));
    step_callback(driver(1));
    EXPECT_TRUE(stand_in_calls().empty()) << "no pass before the last body";
    step_callback(driver(2));
    for (uint32_t i = 0; i < 3; ++i) {
        const std::vector<uint32_t> offsets = stand_in_offsets(driver(i));
        EXPECT_EQ(std::count(offsets.begin(), offsets.end(), pass_routine::push_state_to_body), 1) << i;
    }
    EXPECT_TRUE(calls_to(sndm_tag).empty());
}

// Calls the check directly first, for its return value, the destroyed state and the velocity
// handed over, and then through the step callback to see that a hard hit takes the place of the
// scrape.
TEST_F(DriversContacts, AHardHitByTheBestHumanWrecksTheCar) {
    // The threshold is the product of two constants read from the image, so the cases below are
    // written as multiples of it and follow a change of either.
    const float hard = image_float(aimd::state::hard_hit_factor) * image_float(aimd::state::speed_threshold_factor);
    struct Case {
        const char* what;
        bool human;
        float closing; // the human's speed along y against the car's rest
        uint32_t race_kind;
        uint8_t contact_rule;
        int16_t destroyed_before;
        uint32_t hard_hit;
    };
    // The comparison is strict: exactly the threshold is no hard hit, 1.01 times it is. Contact
    // rule 2 makes even a touch at speed 0 count, except in race kind 2.
    const Case cases[] = {
        {"no best human", false, 3.0f * hard, 0, 0, 0, 0},
        {"a slow touch", true, 0.5f * hard, 0, 0, 0, 0},
        {"exactly the hard-hit speed", true, hard, 0, 0, 0, 0},
        {"a ram", true, 1.01f * hard, 0, 0, 0, 1},
        {"a slow touch under the every-contact rule", true, 0.0f, 0, 2, 0, 1},
        {"the rule does not hold in race kind 2", true, 0.0f, 2, 2, 0, 0},
        {"a ram of a car exploding already", true, 2.0f * hard, 0, 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t d = driver(0);
        // Clearing the cell removes the human of an earlier case, since the fixture only ever sets
        // it.
        set_cell_word(aimd::state::best_human, 0);
        if (c.human) {
            best_human_moving(0.0f, c.closing);
        }
        ram.write_u32(game::tracks::track_module::race_kind, c.race_kind);
        ram.write_u8(game::front_end::selection::race_setup::contact_rule_option, c.contact_rule);
        place(d, 0.0f, 0.0f);
        ram.write_u16(d + aimd::driver::destroyed_state, static_cast<uint16_t>(c.destroyed_before));
        EXPECT_EQ(own_call(aimd::aimd_checkHumanContact_offset, {d}).v0, c.hard_hit);
        // The state moves to 1 only from 0. A car at -1 still returns a hard hit and still takes
        // the human's velocity, but its state stays -1, so an explosion under way does not start
        // again.
        const int16_t destroyed = c.hard_hit != 0 && c.destroyed_before == 0 ? 1 : c.destroyed_before;
        EXPECT_EQ(field_s16(d, aimd::driver::destroyed_state), destroyed);
        EXPECT_FLOAT_EQ(field(d, aimd::driver::world_velocity + 4), c.hard_hit != 0 ? c.closing : 0.0f)
            << "a rammed car takes the human's velocity";
    }
    // A hard hit in the step callback plays no scrape.
    ram.write_u8(game::front_end::selection::race_setup::contact_rule_option, 2);
    // Race kind 2 would switch the every-contact rule off, so the kind is put back to 0. The best
    // human of the last case is still in place for the callback to find.
    ram.write_u32(game::tracks::track_module::race_kind, 0);
    spy_calls().clear();
    report_contacts(1.0f);
    ram.write_u16(driver(1) + aimd::driver::destroyed_state, 0);
    step_callback(driver(1));
    EXPECT_EQ(scrapes(), 0u);
    EXPECT_EQ(field_s16(driver(1), aimd::driver::destroyed_state), 1);
}

// With a at the origin and b two units along +y, the line between them is +y. The routine cancels
// the closing speed and adds a small push, shared between the two cars. Without the push, cars
// with equal velocities would have no relative speed to cancel and would stay in touch.
TEST_F(DriversContacts, TouchingCarsSeparateEvenAtEqualVelocities) {
    const uint32_t a = driver(0), b = driver(1);
    const float dt = frame_time();
    const float push = dt * image_float(aimd::state::separating_speed);
    const float spin_gain = image_float(aimd::state::spin_gain);
    struct Case {
        const char* what;
        float bvx, bvy;                     // b's velocity; a rests
        float a_direction_x, a_direction_y; // a's contact direction
        // The shares in each case add up to 1, so the cars part at exactly the push speed however
        // it is divided. The figures fit half of one minus the contact direction's part along the
        // line: 0 gives 0.5 and 0.8 gives 0.1, and the other car takes the rest.
        float share_a, share_b;             // of the push along the line from a to b (+y)
    };
    const Case cases[] = {
        {"equal velocities", 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f},
        {"b closing", 0.0f, -4.0f, 0.0f, 0.0f, 0.5f, 0.5f},
        {"b passing sideways spins both", 3.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f},
        {"a's contact across the line keeps half", 0.0f, -4.0f, 1.0f, 0.0f, 0.5f, 0.5f},
        {"a's contact mostly along the line gives a a tenth", 0.0f, -4.0f, 0.6f, 0.8f, 0.1f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(a, 0.0f, 0.0f);
        place(b, 0.0f, 2.0f, c.bvx, c.bvy);
        put_floats(a + aimd::driver::contact_direction, {c.a_direction_x, c.a_direction_y, 0.0f});
        put_floats(b + aimd::driver::contact_direction, {0.0f, 0.0f, 0.0f});
        ram.write_u8(a + aimd::driver::hit, 0);
        ram.write_u8(b + aimd::driver::hit, 0);
        own_call(aimd::aimd_resolveAiContact_offset, {a, b});
        const float closing = c.bvy; // dot(vrel, n) with n = +y
        // A negative closing speed means the cars approach. With b at -4 and equal shares, b ends
        // at -4 + (4 + push) / 2 = -2 + push / 2 and a at -2 - push / 2. With shares of 0.1 and
        // 0.9 both end near -0.4, still parting by the push.
        EXPECT_NEAR(field(b, aimd::driver::world_velocity + 4), c.bvy + (-closing + push) * c.share_b, 1e-5f);
        EXPECT_NEAR(field(a, aimd::driver::world_velocity + 4), (closing - push) * c.share_a, 1e-5f);
        EXPECT_LT(field(a, aimd::driver::world_velocity + 4), field(b, aimd::driver::world_velocity + 4))
            << "they move apart";
        // spin = dot(cross(vrel, n), up) = vrel.x for n = +y, up = +z.
        EXPECT_FLOAT_EQ(field(a, aimd::driver::yaw_rate), -spin_gain * c.bvx);
        // The yaw rates are not reset between cases. The sideways case leaves them at 3 times the
        // gain and the next expects 0, so the routine must set the rate and not add to it.
        EXPECT_FLOAT_EQ(field(b, aimd::driver::yaw_rate), spin_gain * c.bvx);
        EXPECT_EQ(ram.read_u8(a + aimd::driver::hit), 1);
        EXPECT_EQ(ram.read_u8(b + aimd::driver::hit), 1);
    }
    // b's contact direction along the line gives b no share: a takes the whole push.
    place(a, 0.0f, 0.0f);
    place(b, 0.0f, 2.0f);
    put_floats(a + aimd::driver::contact_direction, {0.0f, 0.0f, 0.0f});
    put_floats(b + aimd::driver::contact_direction, {0.0f, 1.0f, 0.0f});
    own_call(aimd::aimd_resolveAiContact_offset, {a, b});
    EXPECT_NEAR(field(a, aimd::driver::world_velocity + 4), -push, 1e-6f);
    EXPECT_NEAR(field(b, aimd::driver::world_velocity + 4), 0.0f, 1e-6f);
}

// Each refused case breaks one condition, while the cars overlap in space in all of them.
TEST_F(DriversContacts, ThePairPassTestsOnlyCarsNearAlongTheTrackAndIntact) {
    const uint32_t a = driver(0), b = driver(1);
    struct Case {
        const char* what;
        float gap;
        int16_t b_destroyed;
        int16_t b_near;
        bool pushed;
    };
    // The limit of 5 along the track is strict: 4.9 is tested and 5.0 is not. Only b is changed in
    // the last two cases, so one unfit car is enough to drop the pair.
    const Case cases[] = {
        {"close", 4.9f, 0, 1, true},
        {"5 apart along the track", 5.0f, 0, 1, false},
        {"being destroyed", 1.0f, 1, 1, false},
        {"neither near nor steered from outside", 1.0f, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t i = 0; i < 3; ++i) {
            ram.write_u16(driver(i) + aimd::driver::near, 1);
            ram.write_u16(driver(i) + aimd::driver::destroyed_state, 0);
            // Spreading the drivers 500 apart keeps driver 2 at 1000, far from the pair near 100,
            // so a hit on a can only come from b.
            ram.write_f32(driver(i) + aimd::driver::track_distance, 500.0f * static_cast<float>(i));
            ram.write_f32(driver(i) + aimd::driver::track_lateral, 0.0f);
        }
        ram.write_u16(b + aimd::driver::near, static_cast<uint16_t>(c.b_near));
        ram.write_u16(b + aimd::driver::destroyed_state, static_cast<uint16_t>(c.b_destroyed));
        ram.write_f32(a + aimd::driver::track_distance, 100.0f);
        ram.write_f32(b + aimd::driver::track_distance, 100.0f + c.gap);
        // Overlapping whatever their distances say: the pass's own test must keep them apart.
        place(a, 0.0f, 0.0f);
        place(b, 0.0f, 0.5f);
        ram.write_u8(a + aimd::driver::hit, 0);
        own_call(aimd::aimd_checkAiContacts_offset);
        EXPECT_EQ(ram.read_u8(a + aimd::driver::hit), c.pushed ? 1 : 0);
    }
}

TEST_F(DriversContacts, SparksNearTheHumanAndTheCrashSoundAtMostOncePerSecond) {
    const uint32_t a = driver(0), b = driver(1);
    place(a, 2.0f, 4.0f, 0.0f, 0.0f, 1.0f);
    place(b, 4.0f, 8.0f, 0.0f, 0.0f, 3.0f);
    // The spy captures this by reference, so changing it later in the test changes whether the
    // sound claims to have started.
    uint32_t started = 1;
    spy_behaviours()[{caud_tag, caud_slot::play_collision}] = [&started](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, started);
    };
    // The strength is passed as the bits of the float, since the call takes its arguments as
    // words.
    const auto effects = [&](float strength) { own_call(aimd::aimd_contactEffects_offset, {a, b, bits(strength)}); };
    ram.write_f32(a + aimd::driver::human_distance, 25.0f);
    effects(3.0f);
    EXPECT_TRUE(spy_calls().empty()) << "25 from the human is too far";

    // The distance test is strict: 25 gave neither spark nor sound, while 24.9 gives both.
    ram.write_f32(a + aimd::driver::human_distance, 24.9f);
    set_cell_float(aimd::state::crash_cooldown, 0.0f);
    effects(3.0f);
    const auto sparks = calls_to(cara_tag, game::car::car::slot::add_spark);
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_EQ(sparks[0].word(0), word(a + aimd::driver::car));
    // The spark sits halfway between the cars and half a unit higher: (2, 4, 1) and (4, 8, 3) have
    // the midpoint (3, 6, 2), which becomes (3, 6, 2.5).
    EXPECT_EQ(floats_at(sparks[0].word(1), 3), (std::vector<float>{3.0f, 6.0f, 2.5f}));
    const auto crashes = calls_to(caud_tag, caud_slot::play_collision);
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0].word(0), 2u);
    EXPECT_FLOAT_EQ(crashes[0].single_word(1), 3.0f);
    EXPECT_FLOAT_EQ(cell_float(aimd::state::crash_cooldown), 1.0f);

    spy_calls().clear();
    // A second contact straight after the first still throws sparks. Only the sound is held by the
    // cooldown of 1 that the first one set.
    effects(3.0f);
    EXPECT_EQ(calls_to(cara_tag, game::car::car::slot::add_spark).size(), 1u);
    EXPECT_TRUE(calls_to(caud_tag, caud_slot::play_collision).empty()) << "cooling down";

    // A sound that did not start leaves the cooldown where it is.
    set_cell_float(aimd::state::crash_cooldown, 0.0f);
    started = 0;
    effects(3.0f);
    // The cooldown starts only when the audio module reports a started sound, so a refused sound
    // may be tried again at the next contact.
    EXPECT_FLOAT_EQ(cell_float(aimd::state::crash_cooldown), 0.0f);
}

TEST_F(DriversContacts, TheContactCallbackSilencesOnlyWhileSuspended) {
    const uint32_t record = alloc(16);
    for (const uint32_t suspended : {0u, 1u}) {
        SCOPED_TRACE(suspended);
        // The value only has to be nonzero, so that a cleared halfword can be told from an
        // untouched one. It is written again on each turn because the suspended turn clears it.
        ram.write_u16(record + 10, 0x1234);
        set_cell_word(aimd::state::callbacks_suspended, suspended);
        own_call(aimd::aimd_bodyContactCallback_offset, {record, driver(0)});
        EXPECT_EQ(ram.read_u16(record + 10), suspended != 0 ? 0 : 0x1234);
    }
}

TEST_F(DriversContacts, ExportFifteenMarksAHumanAnAiBodyTouches) {
    // Contact k of a body points at a body record whose word +0xC names a display
    // object; the player module knows objects 70 and 71 as players 0 and 1.
    const uint32_t records = alloc(0x100);
    const uint32_t players[2] = {alloc(0x710), alloc(0x710)};
    const uint32_t entries = alloc(8);
    for (uint32_t p = 0; p < 2; ++p) {
        // The player module's answer is the address of an entry that holds the player's address,
        // so the code under test has to follow one more pointer.
        ram.write_u32(entries + 4 * p, players[p]);
    }
    std::vector<uint32_t> objects; // per contact of the body
    // The list is captured by reference, so each case changes the contacts by assigning to it,
    // without installing the spies again.
    spy_behaviours()[{udyn_tag, udyn_slot::get_body_contact_count}] = [&objects](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, static_cast<uint32_t>(objects.size()));
    };
    spy_behaviours()[{udyn_tag, udyn_slot::get_body_contact}] = [&, records](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t i = game::kit::Arguments(rdram, ctx).word(1);
        const uint32_t contact = records + 0x20 * i;
        // Each contact takes 0x20 bytes: the contact itself, then the other body's record at
        // +0x10, whose word +0xC is the last word of the block. The three contacts of the longest
        // case fit well within the 0x100 bytes.
        const uint32_t other = contact + 0x10;
        game::kit::guest_word(rdram, contact) = other;
        // The high byte is not part of the object's id.
        game::kit::guest_word(rdram, other + 0xC) = 0xAB000000u | objects.at(i);
        game::kit::return_unsigned(ctx, contact);
    };
    spy_behaviours()[{plyr_tag, plyr_slot::find_by_display_object}] = [](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t object = game::kit::Arguments(rdram, ctx).word(0);
        game::kit::return_signed(ctx, object == 70 ? 0 : object == 71 ? 1 : -1);
    };
    spy_behaviours()[{plyr_tag, plyr_slot::player_of_channel}] = [entries](uint8_t* rdram, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, entries + 4 * game::kit::Arguments(rdram, ctx).word(0));
    };
    struct Case {
        const char* what;
        std::vector<uint32_t> objects;
        int16_t armed;
        int marked; // player, -1 none
    };
    // One contact marks its player if that player is armed. Two contacts mark only when both are
    // with the same player, and three mark nobody.
    const Case cases[] = {
        {"no contact", {}, 1, -1},
        {"one contact with player 1", {71}, 1, 1},
        {"one contact with player 1, not armed", {71}, 0, -1},
        {"one contact with no player", {12}, 1, -1},
        {"two contacts with player 0", {70, 70}, 1, 0},
        {"two contacts with two players", {70, 71}, 1, -1},
        {"two contacts, the first with no player", {12, 70}, 1, -1},
        {"three contacts", {70, 70, 70}, 1, -1},
    };
    // Only driver 0 is active.
    for (uint32_t i = 1; i < 3; ++i) {
        // The contact spies give the same answer for whichever body asks, so a second active
        // driver would report the same contacts again and blur which body did the marking.
        ram.write_u16(driver(i) + aimd::driver::active, 0);
    }
    ram.write_u16(driver(0) + aimd::driver::active, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        objects = c.objects;
        for (const uint32_t v : players) {
            ram.write_u16(v + aimd::player_field::bump_armed, static_cast<uint16_t>(c.armed));
            ram.write_u16(v + aimd::player_field::bumped, 0);
        }
        aimd_call(aimd::slot::bump_humans);
        for (uint32_t p = 0; p < 2; ++p) {
            EXPECT_EQ(ram.read_u16(players[p] + aimd::player_field::bumped), c.marked == static_cast<int>(p) ? 1 : 0)
                << "player " << p;
        }
    }
    // An inactive driver's body is not asked.
    spy_calls().clear();
    ram.write_u16(driver(0) + aimd::driver::active, 0);
    aimd_call(aimd::slot::bump_humans);
    EXPECT_TRUE(calls_to(udyn_tag, udyn_slot::get_body_contact_count).empty());
}

} // namespace
} // namespace drivers_contacts_test
} // namespace engine_test
