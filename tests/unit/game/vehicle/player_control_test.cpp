// The player control step: the button layouts (the player's own, the battles' fixed one),
// the stick's thresholds in the stick throttle mode, the horn, the three ways the car is
// driven or held, the AI takeover, what goes to the motion step, and the dynamics body
// kept with the car.
#include <gtest/gtest.h>

#include "player_step_world.h"

namespace vehicle_test {
namespace player_control_test {
namespace {

namespace car_record = game::car::car::car_record;

// The fixture pairs two helpers around a control step: put_layout writes a port's button masks
// into guest memory before the step, and stepped reads back what the spied motion step was handed
// after it. The spy log accumulates across steps, so a test that runs control() more than once
// clears it in between; otherwise stepped would find two calls and fail.
class PlayerControl : public PlayerStepWorld {
protected:
    /// The controls the motion step was handed: throttle, brake, third action, steer bits, shift, shift-down bits.
    std::vector<uint32_t> stepped() {
        const auto calls = calls_to(four_cc("motn"), plyr::motn_slot::step_car);
        EXPECT_EQ(calls.size(), 1u);
        // EXPECT_EQ does not end the function, so the empty return keeps calls[0] from being read
        // out of range, and the caller's comparison with a six-word list then fails as well.
        if (calls.empty()) {
            return {};
        }
        // Word 0 is the car itself. It is checked here and left out of the result, so the returned
        // list starts at word 1.
        EXPECT_EQ(calls[0].word(0), car_);
        return {calls[0].word(1), calls[0].word(2), calls[0].word(3), calls[0].word(4), calls[0].word(5),
                calls[0].word(6)};
    }
    // Writes the masks as consecutive words from the port's own block, in the order throttle,
    // brake, third action, shift up, shift down, horn. A list shorter than six leaves the
    // remaining words as they were, which is why the tests pass all six and put 0 for a button
    // they do not want.
    void put_layout(uint32_t port, std::initializer_list<uint32_t> masks) {
        uint32_t at = plyr_globals::button_layouts + plyr_globals::button_layout_bytes * port;
        for (const uint32_t m : masks) {
            ram.write_u32(at, m);
            at += 4;
        }
    }
};

// Each button is tried under both game states, so a mask that works in one and is inert in the
// other shows which layout was read. State 5 uses the layout written here, state 6 the fixed one.
TEST_F(PlayerControl, ButtonsActThroughThePlayersLayoutAndInTheBattlesThroughTheFixedOne) {
    // The player's layout: throttle Z, brake C-up, third action L, up C-left, down A, horn B.
    put_layout(0, {0x2000, 0x0008, 0x0020, 0x0002, 0x8000, 0x4000});
    // Held buttons and new presses are separate inputs because the controls use them differently:
    // the shift comes from a press, while the shift-down bits carry the held button. In the last
    // row Z is held but not pressed, so the shift is 0 and the bits are still 0x2000.
    struct Case {
        int32_t game_state;
        uint32_t buttons;
        uint32_t pressed;
        std::vector<uint32_t> controls; // throttle, brake, third action, shift, shift-down bits
    };
    // A shift down is minus one, written as the unsigned word 0xFFFFFFFF. Where up and down are
    // pressed together the shift is 1, yet the shift-down bits are still passed on.
    const Case cases[] = {
        {5, 0x2000, 0, {1, 0, 0, 0, 0}},           // Z throttles
        {5, 0x8000 | 0x0008, 0x8000, {0, 1, 0, 0xFFFFFFFFu, 0x8000}}, // A shifts down, C-up brakes
        {5, 0x0020 | 0x0002, 0x0002, {0, 0, 1, 1, 0}},                 // L is the third action, C-left up
        {5, 0x0010 | 0x0004, 0x0010, {0, 0, 0, 0, 0}},                 // the fixed layout's buttons do nothing
        {6, 0x8000 | 0x0004, 0, {1, 0, 1, 0, 0}},                      // battles: A throttles, C-down acts
        {6, 0x4000 | 0x2000, 0x2000, {0, 1, 0, 0xFFFFFFFFu, 0x2000}},  // B brakes, Z shifts down
        {6, 0x0010 | 0x2000, 0x0010 | 0x2000, {0, 0, 0, 1, 0x2000}},   // R and Z at once: up wins
        {6, 0x2000 | 0x0008, 0x0008, {0, 0, 0, 0, 0x2000}},            // the player's layout is not read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.game_state << ", buttons " << std::hex << c.buttons);
        spy_calls().clear();
        ram.write_u32(plyr_globals::game_state, static_cast<uint32_t>(c.game_state));
        buttons_ = c.buttons;
        pressed_ = c.pressed;
        // The value is a sum of binary fractions, so it can be compared by its bits in the motion
        // step's steering word without rounding.
        stick_x_ = -0.375f;
        control();
        const std::vector<uint32_t> fields = {ram.read_u32(record_ + plyr_record::throttle),
                                              ram.read_u32(record_ + plyr_record::brake),
                                              ram.read_u32(record_ + plyr_record::action_3),
                                              ram.read_u32(record_ + plyr_record::shift)};
        // Only the first four expected controls are kept in the player record; the fifth, the
        // shift-down bits, is checked through the motion step alone.
        EXPECT_EQ(fields, std::vector<uint32_t>(c.controls.begin(), c.controls.begin() + 4));
        // The motion step takes the steering between the third action and the shift, so the
        // expected list is put together again here rather than compared with c.controls directly.
        EXPECT_EQ(stepped(), (std::vector<uint32_t>{c.controls[0], c.controls[1], c.controls[2], bits(-0.375f),
                                                    c.controls[3], c.controls[4]}));
        // The car object gets the controls as well: the lights follow the brake, and set_brake
        // follows the third action, not the brake pedal. The at(0) throws if the call was not
        // made, which fails the test instead of reading past the log.
        EXPECT_EQ(calls_to(four_cc("cara"), plyr::cara_slot::set_lights).at(0).word(1), c.controls[1]) << "brake lights";
        EXPECT_EQ(calls_to(four_cc("cara"), plyr::cara_slot::set_brake).at(0).word(1), c.controls[2]);
    }
}

// The threshold is inclusive on both sides: 0.25 throttles and -0.25 brakes, while 0.2499 and
// -0.2499 do neither.
TEST_F(PlayerControl, TheStickThrottlesAndBrakesFromAQuarterOfItsTravelInTheStickMode) {
    ram.write_u32(plyr_globals::throttle_modes, 2);
    // Throttle and brake get the masks that the fixed layout also uses, 0x8000 and 0x4000, so the
    // same button can be compared between the two game states.
    put_layout(0, {0x8000, 0x4000, 0, 0, 0, 0});
    struct Case {
        int32_t game_state;
        float y;
        uint32_t buttons;
        uint32_t throttle;
        uint32_t brake;
    };
    // In state 5 the stick replaces the pedal buttons: 0x8000 held with a centred stick gives no
    // throttle. In state 6 the buttons count beside the stick, so a stick at 0.5 with 0x4000 held
    // gives throttle and brake together.
    const Case cases[] = {{5, 0.25f, 0, 1, 0},          {5, 0.2499f, 0, 0, 0},     {5, -0.25f, 0, 0, 1},
                          {5, -0.2499f, 0, 0, 0},       {5, 1.0f, 0, 1, 0},        {5, 0.0f, 0x8000, 0, 0},
                          {6, 0.0f, 0x8000, 1, 0},      {6, 0.5f, 0x4000, 1, 1},   {6, -0.1f, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.game_state << ", stick " << c.y << ", buttons " << c.buttons);
        spy_calls().clear();
        ram.write_u32(plyr_globals::game_state, static_cast<uint32_t>(c.game_state));
        stick_y_ = c.y;
        buttons_ = c.buttons;
        control();
        EXPECT_EQ(ram.read_u32(record_ + plyr_record::throttle), c.throttle);
        EXPECT_EQ(ram.read_u32(record_ + plyr_record::brake), c.brake);
        // The stick is read once per axis, and the order of the two reads is part of what is
        // checked. The ASSERT guards the indexing below it.
        const auto axes = calls_to(four_cc("CONT"), plyr::cont_slot::get_stick);
        ASSERT_EQ(axes.size(), 2u);
        EXPECT_EQ(axes[0].word(1), 1u) << "y first, for the pedals";
        EXPECT_EQ(axes[1].word(1), 0u) << "then x, the steering";
    }
}

// Press and release are delivered in the same step, so one call of control() shows both the start
// of the sound and its stop. The release accounts for one stop in each row; a second stop comes
// from water, a wreck or the knocked-out step.
TEST_F(PlayerControl, TheHornPlaysItsCarsSoundUnlessTheCarIsInWaterOrWreckedAndStopsOnRelease) {
    put_layout(0, {0, 0, 0, 0, 0, 0x0100});
    // This is the address of the first handle cell, not its contents; the sound calls receive the
    // address, so it also identifies the horn among them.
    const uint32_t handle = cell(plyr_state::horn_sound_handles);
    struct Case {
        const char* what;
        int32_t game_state;
        uint8_t knocked_out;
        uint16_t motion_state;
        int32_t kind;
        uint8_t override_sound;
        int32_t game_mode;
        std::vector<Sound> played; // sndm's persistent play
        size_t stops;              // sndm's stop on the handle (the release adds one)
    };
    // The sound depends on the car kind unless an override byte is set, which counts from one: 50
    // plays sound 49. Game mode 2 ignores the override, so the same 50 falls back to the kind's
    // sound 62.
    const Case cases[] = {
        {"kind 2's horn", 5, 0, 0, 2, 0, 0, {{handle, 62, 0.6875f * volume_a}}, 1},
        {"sound 233 at full volume", 5, 0, 0, 3, 0, 0, {{handle, 233, 1.0f * volume_a}}, 1},
        {"the override, one less", 5, 0, 0, 2, 50, 0, {{handle, 49, 0.6875f * volume_a}}, 1},
        {"no override in game mode 2", 5, 0, 0, 2, 50, 2, {{handle, 62, 0.6875f * volume_a}}, 1},
        {"in water it stops", 5, 0, 5, 2, 0, 0, {}, 2},
        {"wrecked it stops", 5, 0, 7, 2, 0, 0, {}, 2},
        {"put back it plays", 5, 0, 6, 2, 0, 0, {{handle, 62, 0.6875f * volume_a}}, 1},
        {"knocked out: its step and the release", 5, 1, 0, 2, 0, 0, {}, 2},
        {"battles: only the release", 6, 0, 0, 2, 0, 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spy_calls().clear();
        ram.write_u32(plyr_globals::game_state, static_cast<uint32_t>(c.game_state));
        ram.write_u8(record_ + plyr_record::knocked_out, c.knocked_out);
        set_motion_state(c.motion_state);
        ram.write_u32(car_object_ + car_record::loaded_type, static_cast<uint32_t>(c.kind));
        ram.write_u8(plyr_globals::horn_override, c.override_sound);
        ram.write_u32(plyr_globals::game_mode, static_cast<uint32_t>(c.game_mode));
        // Both horn masks are set so that the battles row cannot pass merely because its own horn
        // button was left out.
        pressed_ = released_ = 0x0100 | 0x0001; // the horn of the layout and of the battles
        control();
        EXPECT_EQ(sounds(plyr::sndm_slot::play_handle_persistent), c.played);
        // Counts only the calls made on the horn's handle, since other sounds in the step may go
        // through the same slots.
        const auto on_the_horn = [&](uint32_t slot) {
            size_t n = 0;
            for (const SpyCall& call : calls_to(four_cc("sndm"), slot)) {
                n += call.word(0) == handle ? 1 : 0;
            }
            return n;
        };
        // The handle is also initialised in water and when wrecked, where nothing is played: those
        // states stop the sound after the press was accepted. Only a knocked-out car and the
        // battles skip the press altogether.
        const bool pressed = c.knocked_out == 0 && c.game_state != 6;
        EXPECT_EQ(on_the_horn(plyr::sndm_slot::init_handle), pressed ? 1u : 0u);
        EXPECT_EQ(on_the_horn(plyr::sndm_slot::stop_handle), c.stops);
    }
}

// The signal follows the held button, not the press. The last two rows show that the battles read
// 0x0001 as the horn, and that the layout's 0x0100 means nothing there.
TEST_F(PlayerControl, TheAiSignalFollowsTheHornButtonOfCarKindElevenEvenInTheBattles) {
    with_ai_drivers();
    put_layout(0, {0, 0, 0, 0, 0, 0x0100});
    struct Case {
        int32_t game_state;
        int32_t kind;
        uint32_t buttons;
        uint32_t signal;
    };
    const Case cases[] = {{5, 11, 0x0100, 1}, {5, 10, 0x0100, 0}, {5, 11, 0, 0}, {6, 11, 0x0001, 1}, {6, 11, 0x0100, 0}};
    for (const Case& c : cases) {
        spy_calls().clear();
        ram.write_u32(plyr_globals::game_state, static_cast<uint32_t>(c.game_state));
        ram.write_u32(car_object_ + car_record::loaded_type, static_cast<uint32_t>(c.kind));
        buttons_ = c.buttons;
        control();
        // The word is sent with 0 too, so a released button or another car kind clears the signal
        // rather than leaving the old one standing.
        EXPECT_EQ(calls_to(four_cc("aimd"), plyr::aimd_slot::set_behaviour_word).at(0).word(0), c.signal);
    }
}

// Throttle, third action and both shifts are requested and the stick is turned, so any input that
// leaked through would change the expected words. Neutral here means brake 1 and everything else
// 0.
TEST_F(PlayerControl, AHeldOrKnockedOutCarGoesToTheMotionStepInNeutral) {
    put_layout(0, {0x8000, 0x4000, 0x0004, 0x0010, 0x2000, 0});
    buttons_ = 0x8000 | 0x2000 | 0x0004;
    pressed_ = 0x0010;
    stick_x_ = 0.5f;
    struct Case {
        const char* what;
        uint32_t field;
        uint32_t value;
        bool car_brake_off;
    };
    const Case cases[] = {{"held to the finish", plyr_record::finish_position, 2, true},
                          {"held for one step", plyr_record::hold_once, 1, true},
                          {"knocked out", plyr_record::knocked_out, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spy_calls().clear();
        ram.write_u32(record_ + plyr_record::finish_position, 0);
        ram.write_u32(record_ + plyr_record::hold_once, 0);
        // The finish position is a whole word, while the other two fields are single bytes, so
        // each is written in its own width; a word write of 1 would not put the 1 in the byte at
        // that address.
        if (c.field == plyr_record::finish_position) {
            ram.write_u32(record_ + c.field, c.value);
        } else {
            ram.write_u8(record_ + c.field, static_cast<uint8_t>(c.value));
        }
        control();
        EXPECT_EQ(stepped(), (std::vector<uint32_t>{0, 1, 0, bits(0.0f), 0, 0}));
        // The two holds still make one set_brake call on the car object, the knocked-out step
        // makes none, and in all three rows the lights and the stick are left alone.
        EXPECT_EQ(calls_to(four_cc("cara"), plyr::cara_slot::set_brake).size(), c.car_brake_off ? 1u : 0u);
        EXPECT_TRUE(calls_to(four_cc("cara"), plyr::cara_slot::set_lights).empty());
        EXPECT_TRUE(calls_to(four_cc("CONT"), plyr::cont_slot::get_stick).empty());
        EXPECT_EQ(ram.read_u8(record_ + plyr_record::hold_once), 0u) << "one step only";
        EXPECT_EQ(calls_to(four_cc("caud"), plyr::caud_slot::silence_car).size(), c.field == plyr_record::knocked_out ? 1u : 0u)
            << "the knocked-out step ran";
        // The top of the loop resets the other two conditions by name but not this one, so it is
        // cleared here to keep the rows independent of their order.
        ram.write_u8(record_ + plyr_record::knocked_out, 0);
    }
}

TEST_F(PlayerControl, TheStuckWatchRunsOnlyOutsideTheStatesInWaterPutBackAndWrecked) {
    // States 4 and 8 sit on either side of the excluded range 5 to 7, so a comparison that is off
    // by one at either end fails.
    for (const uint16_t motion_state : {0, 1, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(motion_state);
        spy_calls().clear();
        set_motion_state(motion_state);
        control();
        // The watch asks the environment volumes first.
        const bool watched = motion_state < 5 || motion_state > 7;
        EXPECT_EQ(calls_to(four_cc("envm"), plyr::envm_slot::find_volume_kind).size(), watched ? 1u : 0u);
    }
}

TEST_F(PlayerControl, WithTheDebugFlagAnAiDriverMayTakeTheControlsAndTheReplayPadCyclesTheCamera) {
    with_ai_drivers();
    put_layout(0, {0x8000, 0x4000, 0, 0, 0x2000, 0});
    ram.write_u32(plyr_globals::debug_flag, 1);
    buttons_ = 0x8000 | 0x2000;
    stick_x_ = 0.75f;
    auto& behave = spy_behaviours();
    // The spy captures this variable by reference, so changing it further down switches the
    // driver's answer without installing the behaviour again.
    uint32_t taken = 1;
    behave[{four_cc("aimd"), plyr::aimd_slot::drive_selected}] = [&taken](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, taken);
    };
    behave[{four_cc("rply"), plyr::rply_slot::button_held}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 1);
    };
    behave[{four_cc("rply"), plyr::rply_slot::button_pressed}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 1);
    };
    control();
    const SpyCall drive = calls_to(four_cc("aimd"), plyr::aimd_slot::drive_selected).at(0);
    // The driver is offered the player's controls first: throttle 1, brake 0, the held shift-down
    // bits and the steering.
    EXPECT_EQ(drive.registers(), (std::array<uint32_t, 4>{1, 0, 0x2000, bits(0.75f)}));
    EXPECT_EQ(calls_to(four_cc("aimd"), plyr::aimd_slot::cycle_camera).at(0).registers()[1], camera_);
    EXPECT_EQ(stepped(), (std::vector<uint32_t>{0, 1, 0, bits(0.0f), 0, 0})) << "no throttle, full brake";

    spy_calls().clear();
    // With the answer 0 the player's own controls reach the motion step unchanged. The shift stays
    // 0 because 0x2000 is held without a new press.
    taken = 0;
    control();
    EXPECT_EQ(stepped(), (std::vector<uint32_t>{1, 0, 0, bits(0.75f), 0, 0x2000}));
    ram.write_u32(plyr_globals::debug_flag, 0);
    spy_calls().clear();
    control();
    EXPECT_TRUE(calls_to(four_cc("aimd"), plyr::aimd_slot::drive_selected).empty());
}

// Hold state 0 is free, 1 resting and 2 held. Three ground wheels enter state 2; once there, a
// hold request or a contact with a car of class 1 or 2 keeps it even with fewer wheels. Otherwise
// the wheel count decides: one or two give 1, none gives 0.
TEST_F(PlayerControl, TheDynamicsBodyTakesThePoseAndTheHoldStateFollowsTheGroundWheelsAndContacts) {
    ram.write_u32(plyr_globals::dynamics_world, 0xD0D0);
    put_floats(car_ + motion::body_velocity, {1.0f, 2.0f, 3.0f});
    put_floats(car_ + motion::angular_velocity, {4.0f, 5.0f, 6.0f});
    struct Case {
        const char* what;
        uint16_t hold_state;
        uint16_t ground_wheels;
        uint16_t hold_request;
        uint16_t contact_class; // of the second of two body contacts
        uint16_t after;
    };
    const Case cases[] = {{"three ground wheels hold", 0, 3, 0, 0, 2},
                          {"two ground wheels rest", 0, 2, 0, 0, 1},
                          {"none is free", 1, 0, 0, 0, 0},
                          {"held and pushed", 2, 1, 1, 0, 2},
                          {"held against an AI car", 2, 1, 0, 2, 2},
                          {"held against a player's car", 2, 0, 0, 1, 2},
                          {"held against scenery drops", 2, 1, 0, 3, 1},
                          {"a contact only counts while held", 1, 1, 0, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spy_calls().clear();
        ram.write_u16(car_ + motion::hold_state, c.hold_state);
        ram.write_u16(car_ + motion::ground_wheel_count, c.ground_wheels);
        ram.write_u16(car_ + motion::hold_request, c.hold_request);
        ram.write_u16(car_ + motion::body_contact_count, 2);
        // The first contact is given class 0, so the deciding one is found only if the step looks
        // past it to the second.
        ram.write_u16(car_ + plyr::motion_entries::body_contact_car_class(0), 0);
        ram.write_u16(car_ + plyr::motion_entries::body_contact_car_class(1), c.contact_class);
        control();
        EXPECT_EQ(ram.read_u16(car_ + motion::hold_state), c.after);
        // The plane constraint goes with state 2 alone. Each step makes exactly one of the two
        // calls, setting or clearing it, even when the state did not change.
        const bool constrained = c.after == 2;
        EXPECT_EQ(calls_to(four_cc("udyn"), plyr::udyn_slot::set_body_plane_constraint).size(), constrained ? 1u : 0u);
        EXPECT_EQ(calls_to(four_cc("udyn"), plyr::udyn_slot::clear_body_plane_constraint).size(), constrained ? 0u : 1u);
    }
    // The log was cleared at the start of each row, so these are the calls of the last row only:
    // key 17 carries the body velocity and key 18 the angular velocity.
    const auto vectors = calls_to(four_cc("udyn"), plyr::udyn_slot::set_body_vector);
    ASSERT_EQ(vectors.size(), 2u);
    EXPECT_EQ(vectors[0].word(1), 17u);
    EXPECT_EQ((std::vector<uint32_t>{vectors[0].word(2), vectors[0].word(3), vectors[0].word(4)}),
              (std::vector<uint32_t>{bits(1.0f), bits(2.0f), bits(3.0f)}));
    EXPECT_EQ(vectors[1].word(1), 18u);
    EXPECT_EQ(vectors[1].word(4), bits(6.0f));
    // The pose is handed over as the address of the transform inside the car record, not as
    // sixteen values.
    const SpyCall pose = calls_to(four_cc("udyn"), plyr::udyn_slot::set_body_matrix).at(0);
    EXPECT_EQ((std::vector<uint32_t>{pose.word(0), pose.word(1), pose.word(2)}),
              (std::vector<uint32_t>{0xB0D1, 6, car_ + motion::transform}));
}

TEST_F(PlayerControl, EachWheelsFlagsSayWhetherItsProbeFoundGround) {
    ram.write_u32(plyr_globals::dynamics_world, 0xD0D0);
    // State 5 sets the flag word to 1 and both other values give 0x1F. The 4 shows that a
    // neighbouring state does not count, and having 5 at both ends shows that each wheel is judged
    // on its own.
    const uint16_t states[] = {5, 0, 4, 5};
    for (uint32_t w = 0; w < 4; ++w) {
        ram.write_u16(car_ + motion::wheels + 0x130 * w + game::vehicle::car_motion::wheel::contact_state, states[w]);
    }
    control();
    for (uint32_t w = 0; w < 4; ++w) {
        // Wheel records are 0x130 bytes apart but probe points 28, with the flags at 0x18 as the
        // last word of each; for wheel 2 that is 56 + 24 = 80 bytes from the first point.
        EXPECT_EQ(ram.read_u32(car_ + motion::probe_points + 28 * w + 0x18), states[w] == 5 ? 1u : 0x1Fu) << w;
    }
    // Without a dynamics world nothing of it is touched.
    ram.write_u32(plyr_globals::dynamics_world, 0);
    spy_calls().clear();
    control();
    EXPECT_TRUE(calls_to(four_cc("udyn")).empty());
}

} // namespace
} // namespace player_control_test
} // namespace vehicle_test
