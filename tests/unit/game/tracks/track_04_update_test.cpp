// Track 4's frame on the engine world, over a scripted clock: the order of its steps,
// the effect countdown and its two spawns, the props' state machine from the knock that
// arms them to their end, the moving platform's whole cycle with its sounds, body and
// the cars' lift, the terrain switch of views and cars, and the second target set.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/car/car.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/objects/joint_animation.h"
#include "game/engine/objects/models.h"
#include "game/engine/terrain/terrain.h"
#include "game/front_end/screen_layout.h"
#include "game/front_end/utility.h"
#include "game/race/race.h"
#include "game/vehicle/car_motion.h"
#include "track_04_world.h"

namespace engine_test {
namespace track_04_update_test {
namespace {

namespace upfx_slot = game::effects::particle_effects::slot;
namespace upfx_key = game::effects::particle_effects::key;
namespace janm_slot = game::engine::joint_animation::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace volt_kind = game::tracks::volume_tests::kind;
namespace vehicle = game::vehicle::car_motion::vehicle;
namespace player_record = game::vehicle::player::record;
namespace globals = game::main_segment::game_globals;
using track_04_world::tracker;

constexpr uint32_t platform_object = 40; // the set-up's first display object
// The spy for DOBJ hands out handles in request order from a counter that load resets to 40. The
// set-up asks for the platform, then prop A, then prop B, so a changed request order in the module
// breaks these three constants before anything else.
constexpr uint32_t prop_a = 41;
constexpr uint32_t prop_b = 42;

// Each test starts with tk04 already loaded and the spy log still holding the calls of its set-up.
// A test that wants to see one frame or one routine clears the log first; a test about the set-up
// reads the log before clearing it.
class Track04Frame : public Track04World {
protected:
    void SetUp() override {
        Track04World::SetUp();
        // The base SetUp leaves the state at 5. It is replaced before load, so the module's set-up
        // runs under 14 as well, and a test that needs 5 sets it again itself.
        set_global(globals::current_game_state, 14);
        load();
    }
    // The module is released while the engine world still exists; the base tear-down comes after
    // it, in the reverse order of SetUp.
    void TearDown() override {
        unload();
        Track04World::TearDown();
    }
    /// A player whose car has every wheel on `object` at (x, y).
    uint32_t add_player(uint32_t car_index = 0) {
        // Three guest blocks are linked here: the record points to the car and to the appearance,
        // and the appearance carries the car's index. Record and car are zeroed, so lift, barred
        // flag, terrain set and wheel contacts start at 0. No wheel touches anything until
        // put_wheels is called.
        const uint32_t record = alloc(0x80);
        const uint32_t car = alloc(0x1300);
        const uint32_t appearance = alloc(0x20);
        for (uint32_t k = 0; k < 0x1300; k += 4) {
            ram.write_u32(car + k, 0);
        }
        for (uint32_t k = 0; k < 0x80; k += 4) {
            ram.write_u32(record + k, 0);
        }
        // put_wheels and lift fetch the car as the record's first word, so they rely on this field
        // being at offset 0.
        ram.write_u32(record + player_record::motion, car);
        ram.write_u32(record + player_record::car, appearance);
        ram.write_u32(appearance + game::car::car::car_record::table_slot, car_index);
        players_.push_back(record);
        // The global count follows the vector's size, so every player the module loops over has a
        // record. A test that wants a missing record shrinks players_ afterwards and leaves the
        // count alone.
        set_global(globals::players, static_cast<int32_t>(players_.size()));
        return record;
    }
    // The first `count` wheels get the contact and the rest get 0, but all four get the position.
    // A wheel without contact therefore still lies at (x, y), and a routine that counted by
    // position alone would be caught.
    void put_wheels(uint32_t record, uint32_t count, uint32_t object, float x, float y) {
        const uint32_t car = word(record);
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t wheel = car + vehicle::wheels + vehicle::wheel_bytes * k;
            // The top byte is filled with 0xAB to show that the wheel count compares the handle
            // without it: object 40 is stored as 0xAB000028 and must still match.
            ram.write_u32(wheel + vehicle::wheel_contact, k < count ? (0xAB000000u | object) : 0);
            put_floats(wheel + vehicle::wheel_contact_x, {x, y});
        }
    }
    float lift(uint32_t record) { return float_at(word(record) + vehicle::platform_lift); }
    // A handle is the address of a cell in the module, which moves with each load. Subtracting the
    // module's base turns it into an offset that can be compared with the constants in tk04_state.
    std::vector<uint32_t> started_sounds() {
        std::vector<uint32_t> handles;
        for (const SpyCall& c : calls_to(four_cc("sndm"), sndm_slot::start_handle)) {
            handles.push_back(c.word(0) - tk04::module.base());
        }
        return handles;
    }
};

TEST_F(Track04Frame, TheFrameRunsTheTriggersFirstThenItsOwnStepsThenTheMarkers) {
    // With the state at 14 and the race module not acquired, this frame must leave the markers
    // alone. The second half supplies the race module, state 5 and race kind 2 together.
    set_frame_time(0.5f);
    spy_calls().clear();
    frame();
    ASSERT_FALSE(spy_calls().empty());
    EXPECT_EQ(spy_calls()[0].tag, four_cc("trig"));
    EXPECT_EQ(spy_calls()[0].slot, game::tracks::triggers::slot::update);
    EXPECT_EQ(calls_to(four_cc("scrn"), game::front_end::screen_layout::slot::get_cameras).size(), 1u)
        << "the terrain switch runs every frame";
    EXPECT_TRUE(calls_to(four_cc("race")).empty()) << "no marker race";

    acquire(four_cc("race"));
    set_global(globals::current_game_state, 5);
    ram.write_u32(game::tracks::track_module::race_kind, 2);
    // Two frames run under the same conditions, yet one set_targets call is expected:
    // targets_2_made is set by the first and holds the second back.
    for (int k = 0; k < 2; ++k) {
        frame();
    }
    const auto markers = calls_to(four_cc("race"), game::race::race::slot::set_targets);
    ASSERT_EQ(markers.size(), 1u) << "the second set once per load";
    EXPECT_EQ(markers[0].word(1), tk04::module.address_of(tk04_state::targets_2_objects));
    EXPECT_EQ(markers[0].word(2), tk04::module.address_of(tk04_state::targets_2_flags));
    EXPECT_EQ(cell(tk04_state::targets_2_made), 1u);
    release(four_cc("race"));
}

TEST_F(Track04Frame, TheEffectFiresWhenItsCountdownHasRunOutAndAPlayerIsInsideOnce) {
    set_frame_time(1.0f);
    // With no players there is nobody to test against the volume, so the countdown can pass zero
    // without a spawn.
    set_global(globals::players, 0);
    spy_calls().clear();
    next_instance_ = 100;
    std::vector<std::pair<float, float>> description_at_spawn;
    // The routine changes the description between its two spawns and puts it back before
    // returning, while the log keeps just the address. The two floats must therefore be copied at
    // the moment of each call; read afterwards, both spawns would show the same values.
    spy_behaviours()[{four_cc("UPFX"), upfx_slot::set_matrix}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t d = game::kit::Arguments(rdram, ctx).word(1);
        description_at_spawn.push_back({game::kit::guest_f32(rdram, d + 0x28), game::kit::guest_f32(rdram, d + 0x38)});
    };
    // Four frames of 1.0 s take the timer from 2.5 to -1.5, so it is not held at zero.
    for (int k = 0; k < 4; ++k) {
        routine(tk04::tk04_updateEffectTrigger_offset);
    }
    EXPECT_EQ(cell_f32(tk04_state::effect_timer), -1.5f) << "no player: it keeps falling from the image's 2.5";
    EXPECT_TRUE(calls_to(four_cc("UPFX")).empty());

    // Raising the count is enough here, because the volume query takes a player index and no
    // player record is needed. Player 0 is outside, and players 1 and 2 are both inside, so asking
    // about player 2 would show as a third query.
    set_global(globals::players, 3);
    inside_[{volt_kind::view_eye, 1}] = tracker(7);
    inside_[{volt_kind::view_eye, 2}] = tracker(7);
    spy_calls().clear();
    routine(tk04::tk04_updateEffectTrigger_offset);
    const auto asked = calls_to(four_cc("volt"), game::tracks::volume_tests::slot::query);
    ASSERT_EQ(asked.size(), 2u) << "the first player inside decides";
    // The fourth register is compared with itself, which leaves it unchecked; the first three are
    // the tracker, the kind and the player index.
    EXPECT_EQ(asked[1].registers(), (std::array<uint32_t, 4>{tracker(7), 0, 1, asked[1].word(3)}));
    // The timer was at -1.5 before this call. Exactly 6.75 afterwards means that the restart
    // replaces the old value, with neither the overshoot nor this frame's second taken off.
    EXPECT_EQ(cell_f32(tk04_state::effect_timer), 6.75f) << "the image's restart";
    const auto created = calls_to(four_cc("UPFX"), upfx_slot::start);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].word(0), 4u);
    const auto params = calls_to(four_cc("UPFX"), upfx_slot::set_params);
    ASSERT_EQ(params.size(), 3u);
    const uint32_t colour = tk04::module.address_of(tk04::tk04_effectColour_offset);
    // In the variable list a double takes two words, high word first. 1000.0 is 0x408F4000
    // followed by 0, and it starts at word 2, an even index, as its alignment to 8 bytes requires.
    const uint64_t value = std::bit_cast<uint64_t>(1000.0);
    EXPECT_EQ(std::vector<uint32_t>(params[0].words.begin(), params[0].words.begin() + 8),
              (std::vector<uint32_t>{100, upfx_key::geometry_scale, static_cast<uint32_t>(value >> 32),
                                     static_cast<uint32_t>(value), upfx_key::draw_hook, colour, 0, 0}));
    EXPECT_EQ(std::vector<uint32_t>(params[1].words.begin(), params[1].words.begin() + 4),
              (std::vector<uint32_t>{101, upfx_key::mirror, 1, 0}));
    EXPECT_EQ(params[2].word(6), 1u) << "the second draws with the image's alpha";
    // The second spawn sees the first float negated and the other lowered by 7, from 31.25 to
    // 24.25. Without the restore checked below, the next firing would start from the altered pair.
    EXPECT_EQ(description_at_spawn, (std::vector<std::pair<float, float>>{{1.0f, 31.25f}, {-1.0f, 24.25f}}));
    EXPECT_EQ(cell_f32(tk04_state::effect_description + 0x28), 1.0f) << "restored";
    EXPECT_EQ(cell_f32(tk04_state::effect_description + 0x38), 31.25f);
    EXPECT_EQ(calls_to(four_cc("UPFX"), upfx_slot::restart).size(), 2u);
}

TEST_F(Track04Frame, TheKnockArmsThePropsOnceAndBothAnimationsPlayToTheirEnd) {
    EXPECT_EQ(cell_s16(tk04_state::props + tk04::prop::state), -1);
    // This copy has to be taken now: the log still holds the set-up's calls, and the frame loop
    // below clears it. The callback's registration is checked from the copy at the end.
    const auto installed = calls_to(four_cc("MODL"), game::engine::models::slot::set_extra_value);
    const uint32_t dest = alloc(12), source = alloc(12);
    put_floats(source, {1.5f, 2.5f, 3.5f});
    // The strength travels as a bit pattern in the second argument word, between the two vector
    // addresses. The callback returns 1 in all three states tried here: waiting, playing and
    // finished.
    auto knock = [&](float strength) {
        return routine(tk04::tk04_propCallback_offset, {dest, bits(strength), source}).v0;
    };
    EXPECT_EQ(knock(-2.0f), 1u);
    EXPECT_EQ(floats_at(dest, 3), (std::vector<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(cell_f32(tk04_state::props + tk04::prop::speed), 2.0f) << "the strength's size";
    EXPECT_EQ(cell_s16(tk04_state::props + tk04::prop::state), 1);
    // The source is changed before the second knock so that another copy would be visible. The
    // destination still reads 1.5 afterwards, so the vector is copied by the arming knock and not
    // by one that comes later.
    put_floats(source, {9.0f, 9.0f, 9.0f});
    EXPECT_EQ(knock(5.0f), 1u);
    EXPECT_EQ(cell_f32(tk04_state::props + tk04::prop::speed), 2.0f) << "a second knock changes nothing";
    EXPECT_EQ(float_at(dest), 1.5f);

    // B: 0.5 s x 0.3125 x 2 a frame; A: 0.4375 x 0.5 s.
    set_frame_time(0.5f);
    struct Frame {
        float b, a;
        int16_t state;
    };
    // Both phases stop at 1: B's fourth step would give 1.25 and A's fifth 1.09375. In the fourth
    // row B has finished while A is at 0.875 and the state is still 1; it drops to 0 in the frame
    // where the second of them arrives.
    const Frame frames[] = {{0.3125f, 0.21875f, 1}, {0.625f, 0.4375f, 1}, {0.9375f, 0.65625f, 1},
                            {1.0f, 0.875f, 1},      {1.0f, 1.0f, 0}};
    for (const Frame& f : frames) {
        spy_calls().clear();
        routine(tk04::tk04_updateAnimation_offset);
        // B is posed before A in each frame, and a prop that has reached its end is still posed
        // while the other one plays.
        const auto posed = calls_to(four_cc("JANM"), janm_slot::play);
        ASSERT_EQ(posed.size(), 2u);
        EXPECT_EQ(posed[0].registers()[0], prop_b);
        EXPECT_EQ(posed[0].registers()[1], 6u);
        EXPECT_EQ(posed[0].single_word(2), f.b);
        EXPECT_EQ(posed[1].registers()[0], prop_a);
        EXPECT_EQ(posed[1].single_word(2), f.a);
        const auto joint = calls_to(four_cc("misc"), game::front_end::utility::slot::collect_part_matrices);
        ASSERT_EQ(joint.size(), 1u);
        EXPECT_EQ(joint[0].word(1), prop_a);
        EXPECT_EQ(joint[0].word(2), 2u);
        EXPECT_EQ(cell_s16(tk04_state::props + tk04::prop::state), f.state);
        EXPECT_EQ(cell_s16(tk04_state::props + tk04::prop::started), f.state);
    }
    spy_calls().clear();
    routine(tk04::tk04_updateAnimation_offset);
    EXPECT_TRUE(spy_calls().empty()) << "finished for good";
    // The callback arms the props from state -1 alone. The finished state is 0, so this knock is
    // answered with 1 but starts nothing.
    EXPECT_EQ(knock(1.0f), 1u);
    EXPECT_EQ(cell_s16(tk04_state::props + tk04::prop::state), 0) << "no way back to waiting";
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed[0].registers()[0], 197u);
    EXPECT_EQ(installed[0].registers()[1], tk04::module.address_of(tk04::tk04_propCallback_offset));
}

// B's step is scaled by the knock's speed, so at zero it never advances, while A has a fixed rate
// and ends after three frames of 1.0 s (3 x 0.4375 is past 1). The end needs both phases at 1, so
// the state is still 1 after ten frames.
TEST_F(Track04Frame, AKnockOfStrengthZeroHoldsPropBAtZeroAndThePropsNeverFinish) {
    const uint32_t v = alloc(12);
    // One vector serves as source and destination, since its contents do not matter here.
    routine(tk04::tk04_propCallback_offset, {v, bits(0.0f), v});
    // An absolute-value function would turn 0.0 into +0.0. The sign bit pins down a plain negation
    // of any strength that is not above zero.
    EXPECT_TRUE(std::signbit(cell_f32(tk04_state::props + tk04::prop::speed))) << "-0.0";
    set_frame_time(1.0f);
    for (int k = 0; k < 10; ++k) {
        routine(tk04::tk04_updateAnimation_offset);
    }
    EXPECT_EQ(cell_f32(tk04_state::props + tk04::prop::phase_b), 0.0f);
    EXPECT_EQ(cell_f32(tk04_state::props + tk04::prop::phase_a), 1.0f);
    EXPECT_EQ(cell_s16(tk04_state::props + tk04::prop::state), 1);
}

TEST_F(Track04Frame, ThePlatformBoardsMovesOutWaitsMovesBackAndRestsWithItsSoundsAndBody) {
    acquire(four_cc("plyr"));
    // An arbitrary but recognisable address: the spies never follow it, and the test just checks
    // that the same word reaches set_object_world.
    const uint32_t world = 0x80650000u;
    ram.write_u32(globals::record + globals::dynamics_world, world);
    const uint32_t driver = add_player();
    const uint32_t body = word(tk04::module.address_of(tk04_state::platform_body));
    set_frame_time(0.5f);
    struct Frame {
        uint32_t wheels;       // on the platform, inside the boarding circle
        int16_t state;         // after the frame
        float z;               // the platform's height after it (0: unchanged)
        std::vector<uint32_t> sounds; // handles started in the frame
        bool joins_world;
        float lift;
    };
    const uint32_t arrival = tk04_state::arrival_sound, departure = tk04_state::departure_sound,
                   back = tk04_state::return_sound;
    // Each row is one frame of 0.5 s. State 0 is rest at the start, 3 the way out, 1 the wait at
    // the far end and 2 the way back. Timers must go past their limit, not merely reach it, so
    // each leg has one more row after its last timed height. The first departure is silent; the
    // one after a full cycle has its sound.
    const std::vector<Frame> script = {
        {3, 0, 0, {}, false, 0.0f},  // three wheels do not board
        {4, 0, 0, {}, false, 4.0f},  // 0.5 s
        {4, 0, 0, {}, false, 4.0f},  // 1.0 s
        {4, 3, 0, {}, true, 4.0f},   // 1.5 s passes the image's 1.25: out
        {4, 3, 18.75f, {}, false, 4.0f},           // timer 0
        {4, 3, 18.75f + 35.0f * 0.5f / 3.5f, {}, false, 4.0f},
        {4, 3, 18.75f + 35.0f * 1.0f / 3.5f, {}, false, 4.0f},
        {4, 3, 18.75f + 35.0f * 1.5f / 3.5f, {}, false, 4.0f},
        {4, 3, 18.75f + 35.0f * 2.0f / 3.5f, {}, false, 4.0f},
        {4, 3, 18.75f + 35.0f * 2.5f / 3.5f, {}, false, 4.0f},
        {4, 3, 18.75f + 35.0f * 3.0f / 3.5f, {}, false, 4.0f},
        {4, 3, 18.75f + 35.0f, {}, false, 4.0f},  // timer 3.5, not past it
        {4, 1, 18.75f + 36.5f, {}, false, 4.0f},  // arrived: base - final offset
        {4, 1, 0, {arrival}, false, 4.0f},        // the arrival sound a frame later
        {0, 2, 0, {back}, true, 0.0f},            // the car leaves: back, with the return sound
        {0, 2, 55.25f, {}, false, 0.0f},
        {0, 2, 55.25f - 16.0f * 0.5f / 3.0f, {}, false, 0.0f},
        {0, 2, 55.25f - 16.0f * 1.0f / 3.0f, {}, false, 0.0f},
        {0, 2, 55.25f - 16.0f * 1.5f / 3.0f, {}, false, 0.0f},
        {0, 2, 55.25f - 16.0f * 2.0f / 3.0f, {}, false, 0.0f},
        {0, 2, 55.25f - 16.0f * 2.5f / 3.0f, {}, false, 0.0f},
        {0, 2, 55.25f - 16.0f, {}, false, 0.0f},  // timer 3.0, not past it
        {0, 0, 55.25f - 17.75f, {}, false, 0.0f}, // rests: base + final offset
        {4, 0, 0, {}, false, 4.0f},
        {4, 0, 0, {}, false, 4.0f},
        {4, 3, 0, {departure}, true, 4.0f}, // the next move starts with the departure sound
    };
    for (size_t k = 0; k < script.size(); ++k) {
        const Frame& f = script[k];
        SCOPED_TRACE(k);
        // The offset (3, 4) puts the wheels 5 units from the centre at (-1478, 905), inside the
        // boarding circle, whose radius is 7.5.
        put_wheels(driver, f.wheels, platform_object, -1478.0f + 3.0f, 905.0f + 4.0f);
        const float z_before = root_translation(platform_object)[2];
        spy_calls().clear();
        routine(tk04::tk04_updatePlatform_offset);
        EXPECT_EQ(cell_s16(tk04_state::platform_state), f.state);
        // A height of 0 in the script means "as before the frame", which works because no row
        // expects a real height of 0.
        EXPECT_FLOAT_EQ(root_translation(platform_object)[2], f.z == 0 ? z_before : f.z);
        EXPECT_EQ(started_sounds(), f.sounds);
        // The body joins the world, and is synchronised, in the three frames that begin a move:
        // the two departures and the return. In the other frames the call must be absent.
        const auto joined = calls_to(four_cc("udyn"), udyn_slot::set_object_world);
        ASSERT_EQ(joined.size(), f.joins_world ? 1u : 0u);
        if (f.joins_world) {
            EXPECT_EQ(joined[0].word(0), body);
            EXPECT_EQ(joined[0].word(1), world);
            EXPECT_EQ(calls_to(four_cc("udyn"), udyn_slot::sync_object).size(), 1u);
        }
        const auto followed = calls_to(four_cc("udyn"), udyn_slot::set_object_matrix);
        ASSERT_EQ(followed.size(), 1u) << "the body follows every frame";
        EXPECT_EQ(followed[0].word(1), 3u);
        EXPECT_EQ(lift(driver), f.lift) << "raised once on the fourth wheel, lowered once below four";
        // The flag first appears in row 4, the frame after the departure. Nothing in this world
        // clears it, so it reads 1 from there on, even in rows where the car has left the
        // platform.
        EXPECT_EQ(ram.read_u8(driver + player_record::hold_once), k >= 4 ? 1 : 0);
    }
}

TEST_F(Track04Frame, AtRestOnlyWheelsInsideTheCircleCountAndTwoPlayersShareTheMoves) {
    acquire(four_cc("plyr"));
    const uint32_t first = add_player(), second = add_player();
    put_wheels(first, 4, platform_object, -1478.0f + 7.5f, 905.0f); // on the circle's edge: outside
    put_wheels(second, 4, 39, -1478.0f, 905.0f);                      // another object
    EXPECT_EQ(routine(tk04::tk04_countPlatformWheels_offset, {first}).v0, 0u);
    EXPECT_EQ(routine(tk04::tk04_countPlatformWheels_offset, {second}).v0, 0u);
    put_wheels(second, 4, platform_object, -1478.0f, 905.0f);
    // The first frame brings the boarding time to 1.0 s, still short of 1.25; the second brings it
    // to 2.0 s and starts the move.
    set_frame_time(1.0f);
    routine(tk04::tk04_updatePlatform_offset);
    routine(tk04::tk04_updatePlatform_offset);
    EXPECT_EQ(cell_s16(tk04_state::platform_state), 3) << "the second player alone starts it";
    EXPECT_EQ(routine(tk04::tk04_countPlatformWheels_offset, {first}).v0, 4u) << "moving, contact alone counts";
    // The state is written directly to skip the timed trip. The first player's four contacts from
    // above are still in place, which is what holds the platform at the far end.
    ram.write_u16(tk04::module.address_of(tk04_state::platform_state), 1);
    put_wheels(second, 0, 0, 0, 0);
    routine(tk04::tk04_updatePlatform_offset);
    EXPECT_EQ(cell_s16(tk04_state::platform_state), 1) << "the first still has wheels on it";
    // One wheel at (0, 0), far outside the circle, is enough to keep the platform waiting.
    // Boarding takes four wheels, but the return needs both players to have none on it.
    put_wheels(first, 1, platform_object, 0, 0);
    routine(tk04::tk04_updatePlatform_offset);
    EXPECT_EQ(cell_s16(tk04_state::platform_state), 1);
    put_wheels(first, 0, 0, 0, 0);
    routine(tk04::tk04_updatePlatform_offset);
    EXPECT_EQ(cell_s16(tk04_state::platform_state), 2);

    // A car barred from boarding, or a missing player record, does not count.
    ram.write_u16(tk04::module.address_of(tk04_state::platform_state), 0);
    ram.write_u16(word(second) + vehicle::boarding_barred, 1);
    put_wheels(second, 4, platform_object, -1478.0f, 905.0f);
    // Three frames of 1.0 s would be well past the 1.25 s limit. The second player's boarding
    // time, the next float after the first player's, stays at 0, so the barred car does not even
    // begin to count.
    for (int k = 0; k < 3; ++k) {
        routine(tk04::tk04_updatePlatform_offset);
    }
    EXPECT_EQ(cell_s16(tk04_state::platform_state), 0);
    EXPECT_EQ(cell_f32(tk04_state::board_time + 4), 0.0f);
    // The global count stays at 2 while the spy now answers 0 for player 1. The routine stops
    // there, before the step that makes the body follow.
    players_.pop_back();
    spy_calls().clear();
    routine(tk04::tk04_updatePlatform_offset);
    EXPECT_TRUE(calls_to(four_cc("udyn")).empty()) << "player 2 has no record: the frame ends";
}

TEST_F(Track04Frame, ViewsAndCarsTakeTheSwitchVolumesTerrainInsideItAndTheScenesOutside) {
    namespace terr_slot = game::engine::terrain::slot;
    ram.write_u8(scene_record_ + game::world::scene::scene_record::terrain_id, 9);
    // This map stands for the terrain of each view channel. View 0 starts on a value that is
    // neither of the two expected ones, and view 1 on the scene's 9, so both have to change in the
    // first run.
    std::map<uint32_t, uint32_t> current{{0, 0}, {1, 9}};
    auto& b = spy_behaviours();
    b[{four_cc("scrn"), game::front_end::screen_layout::slot::get_cameras}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_signed(ctx, 2);
    };
    b[{four_cc("TERR"), terr_slot::get_channel_terrain}] = [&current](uint8_t* rdram, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, current[game::kit::Arguments(rdram, ctx).word(0)]);
    };
    b[{four_cc("TERR"), terr_slot::set_channel_terrain}] = [&current](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        current[args.word(0)] = args.word(1);
    };
    const uint32_t switch_volume = tracker(33);
    inside_[{volt_kind::view_eye, 1}] = switch_volume;
    // The 5 is a car index, not a player index: the car belongs to the second player. A query made
    // with the player's index would find nobody inside.
    inside_[{volt_kind::car, 5}] = switch_volume;
    add_player(3);
    const uint32_t inside = add_player(5);
    ram.write_u32(word(inside) + vehicle::collision_object, 0x80660000u);
    // The first player already has the scene's terrain and must cause no call. The second starts
    // at 0 from the zeroed record and has to change to 21.
    ram.write_u32(players_[0] + player_record::terrain_set, 9);

    routine(tk04::tk04_updateTerrainSwitch_offset);
    EXPECT_EQ(current, (std::map<uint32_t, uint32_t>{{0, 9}, {1, 21}}));
    EXPECT_TRUE(calls_to(four_cc("isct")).empty()) << "without the player module the cars keep theirs";

    acquire(four_cc("plyr"));
    spy_calls().clear();
    routine(tk04::tk04_updateTerrainSwitch_offset);
    EXPECT_TRUE(calls_to(four_cc("TERR"), terr_slot::set_channel_terrain).empty()) << "no change, no call";
    EXPECT_EQ(word(players_[0] + player_record::terrain_set), 9u);
    EXPECT_EQ(word(inside + player_record::terrain_set), 21u);
    // One collider is told, that of the car whose terrain changed. The value goes over as the
    // float 21.0, although the player record keeps it as an integer.
    const auto told = calls_to(four_cc("isct"), game::engine::collision_queries::slot::collider_set_param);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].word(0), 0x80660000u);
    EXPECT_EQ(told[0].word(1), 5u);
    EXPECT_EQ(told[0].single_word(2), 21.0f);
    spy_calls().clear();
    routine(tk04::tk04_updateTerrainSwitch_offset);
    EXPECT_TRUE(calls_to(four_cc("isct")).empty());
}

TEST_F(Track04Frame, WithNoFreeDisplayObjectThereIsNoPlatformAndNoProps) {
    unload();
    // load does not reset this counter, so setting it between unload and load makes each request
    // of the set-up fail.
    free_objects_ = 0;
    load();
    EXPECT_EQ(cell(tk04_state::platform_object), game::engine::display_objects::no_object);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::prepare_handle).size(), 4u) << "the sounds are still prepared";
    EXPECT_TRUE(calls_to(four_cc("udyn")).empty());
    EXPECT_TRUE(calls_to(four_cc("MODL")).empty()) << "no prop, no callback";
    // Prop B is not requested once prop A has failed, hence two requests and not three.
    EXPECT_EQ(calls_to(four_cc("DOBJ"), dobj_slot::alloc).size(), 2u) << "the platform and prop A asked";
    acquire(four_cc("plyr"));
    spy_calls().clear();
    // The routine returns before its first call to a neighbour, so not even a player is looked up
    // when there is no platform.
    routine(tk04::tk04_updatePlatform_offset);
    EXPECT_TRUE(spy_calls().empty());
    free_objects_ = 100;
}

} // namespace
} // namespace track_04_update_test
} // namespace engine_test
