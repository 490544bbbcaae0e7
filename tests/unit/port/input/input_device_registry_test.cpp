// The device registry and the values of bindings: keys with the Alt+Return rule,
// controller buttons and signed axes read through SDL game controllers, the dead
// zone, single-player pooling, right-stick suppression, gyro and mouse deltas,
// and the smoothed rumble with its give-up after a failure.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <limits>
#include <vector>

#include "trelicinput/device_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_ui_services.h"
#include "trelicinput/player_assignment.h"
#include "virtual_pad_support.h"

namespace input_device_registry_test {

using namespace trelicinput;

// Checks how bindings turn into values, from raw SDL state through the device registry to a
// player's reading, and how rumble goes back out. A test registers controllers, seats them as
// players and sets inputs; update_device_state ends a frame, which refreshes the modifiers and the
// controller list and publishes the gyro and mouse sums. Dead zone, sensitivities and rumble
// strength come from installed service callbacks, so they must be installed before anything that
// needs them. Registry, seating, services and profiles are process-wide, and the pad fixture
// resets them around its tests.
constexpr uint32_t keyboard = static_cast<uint32_t>(InputType::Keyboard);
constexpr uint32_t button = static_cast<uint32_t>(InputType::ControllerButton);
constexpr uint32_t axis = static_cast<uint32_t>(InputType::ControllerAxis);

// The values are percentages: gyro 50 halves a delta and mouse 200 doubles it. The lambdas capture
// by value because they are called long after this function has returned.
InputUiServices general_config(double deadzone, double rumble = 100.0) {
    InputUiServices services;
    services.general_config_created = true;
    services.joystick_deadzone = [deadzone] { return deadzone; };
    services.gyro_sensitivity = [] { return 50.0; };
    services.mouse_sensitivity = [] { return 200.0; };
    services.rumble_strength = [rumble] { return rumble; };
    return services;
}

// SDL keeps one key-state array; the tests write it as the event pump would.
void set_key(SDL_Scancode scancode, bool down) {
    int length = 0;
    // The array belongs to SDL and keeps its contents, so a test has to release the keys it
    // presses.
    const_cast<Uint8*>(SDL_GetKeyboardState(&length))[scancode] = down ? 1 : 0;
}

TEST(DeadZone, EachComponentOnItsOwn) {
    struct Case {
        double deadzone;
        float in;
        float out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Outside the dead zone the rest of the travel is stretched back to 0..1: at 20%, 0.6 becomes
    // (0.6 - 0.2) / 0.8 = 0.5. A value exactly on the edge gives 0, and NaN must come out as 0 as
    // well.
    const Case cases[] = {
        {20, 0.1f, 0.0f},   {20, 0.6f, 0.5f},  {20, -0.6f, -0.5f}, {20, 0.2f, 0.0f}, {20, 1.0f, 1.0f},
        {10, 0.05f, 0.0f},  {10, 0.55f, 0.5f}, {0, -0.3f, -0.3f},  {0, 0.0f, 0.0f},  {20, nan, 0.0f},
        {100, 1.0f, 0.0f}, // the whole travel is dead: never 0/0
    };
    for (const Case& c : cases) {
        install_input_ui_services(general_config(c.deadzone));
        // Neither 9 is a possible result, so an output that is not written fails the check.
        float x = 9.0f, y = 9.0f;
        // Passing the negated value as y checks the symmetry and that one axis does not affect the
        // other.
        apply_joystick_deadzone(c.in, -c.in, &x, &y);
        EXPECT_NEAR(x, c.out, 1e-6f) << c.deadzone << "% of " << c.in;
        EXPECT_NEAR(y, -c.out, 1e-6f) << c.deadzone << "% of " << -c.in;
    }
    // Empty services mean that no general configuration exists, which must be reported by an
    // exception and not replaced by a default dead zone.
    install_input_ui_services({});
    float x = 0.0f, y = 0.0f;
    EXPECT_THROW(apply_joystick_deadzone(0.5f, 0.5f, &x, &y), std::runtime_error)
        << "no general configuration yet";
}

TEST(KeyboardFields, ScancodesInRangeAndAltReturnIsNotReturn) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    set_key(SDL_SCANCODE_RETURN, true);
    set_key(SDL_SCANCODE_Z, true);
    // SDL keeps the modifier state between tests, so it is set explicitly. An update has to follow
    // each change before fields are read.
    SDL_SetModState(KMOD_NONE);
    update_device_state();
    EXPECT_TRUE(is_field_pressed(0, {keyboard, SDL_SCANCODE_RETURN}));
    // No player is seated here: keyboard fields do not depend on the player index.
    EXPECT_EQ(get_field_value(3, {keyboard, SDL_SCANCODE_Z}), 1.0f);
    EXPECT_FALSE(is_field_pressed(0, {keyboard, SDL_SCANCODE_X}));
    // -1 and SDL_NUM_SCANCODES lie just outside the key array on either side, and must be refused
    // before it is indexed.
    EXPECT_FALSE(is_field_pressed(0, {keyboard, -1}));
    EXPECT_FALSE(is_field_pressed(0, {keyboard, SDL_NUM_SCANCODES}));
    EXPECT_FALSE(is_field_pressed(0, {2, SDL_SCANCODE_Z})) << "type 2 is unbound";
    EXPECT_FALSE(is_field_pressed(0, {0, SDL_SCANCODE_Z}));

    // Either Alt key hides Return from the bindings, since the pair is the fullscreen shortcut.
    // Other keys, such as Z, are still read while Alt is held.
    for (SDL_Keymod alt : {KMOD_LALT, KMOD_RALT}) {
        SDL_SetModState(alt);
        update_device_state();
        EXPECT_FALSE(is_field_pressed(0, {keyboard, SDL_SCANCODE_RETURN}));
        EXPECT_EQ(get_field_value(0, {keyboard, SDL_SCANCODE_RETURN}), 0.0f);
        EXPECT_TRUE(is_field_pressed(0, {keyboard, SDL_SCANCODE_Z}));
        EXPECT_TRUE(is_fullscreen_shortcut(SDL_SCANCODE_RETURN, static_cast<uint16_t>(alt)));
    }
    // Other modifiers do not make the shortcut, and neither does the keypad's Enter.
    EXPECT_FALSE(is_fullscreen_shortcut(SDL_SCANCODE_RETURN, KMOD_LCTRL));
    EXPECT_FALSE(is_fullscreen_shortcut(SDL_SCANCODE_KP_ENTER, KMOD_LALT));

    const InputField both[] = {{keyboard, SDL_SCANCODE_Z}, {keyboard, SDL_SCANCODE_RETURN}};
    // The right Alt from the last loop pass is still in effect. One pressed field is enough, so Z
    // carries the pair, while Return alone reads as released.
    EXPECT_TRUE(are_fields_pressed(0, both, 2));
    EXPECT_FALSE(are_fields_pressed(0, both + 1, 1));
    SDL_SetModState(KMOD_NONE);
    update_device_state();
    // With Alt released both keys count, and their sum of 2 is limited to 1.
    EXPECT_EQ(get_fields_value(0, both, 2), 1.0f) << "clamped";
    set_key(SDL_SCANCODE_RETURN, false);
    set_key(SDL_SCANCODE_Z, false);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

class RegistryPads : public virtual_pad::VirtualPads {
protected:
    void SetUp() override {
        VirtualPads::SetUp();
        profile_table() = ProfileTable{};
        cancel_player_assignment();
        set_single_player_mode(false);
        set_player_counts(1, 4);
        // A dead zone of 0 lets stick values through unscaled unless a test installs its own
        // services.
        install_input_ui_services(general_config(0));
    }
    void TearDown() override {
        // The registry's records are dropped before the base fixture takes the pads down, so that
        // no record from this test stays behind.
        for (SDL_JoystickID id : registered_) {
            remove_controller(id);
        }
        // A single slot without a controller replaces the seating, so no player still points to a
        // pad of this test.
        const PlayerSlot none{};
        set_players_from_slots(&none, 1);
        for (int32_t player = 0; player < 4; ++player) {
            set_player_rumble(player, false);
        }
        set_right_stick_suppressed(false);
        install_input_ui_services({});
        VirtualPads::TearDown();
        profile_table() = ProfileTable{};
    }

    // Returns null and registers nothing when attaching fails, so callers check the result.
    // Controllers registered without this helper must be removed by the test itself.
    SDL_GameController* pad(uint16_t vendor) {
        SDL_GameController* controller = attach(vendor, 0x0202);
        if (controller != nullptr) {
            add_controller(instance(controller), controller);
            registered_.push_back(instance(controller));
        }
        return controller;
    }

    // Players 0.. get the pads in order.
    static void seat(std::initializer_list<SDL_GameController*> controllers) {
        std::vector<PlayerSlot> slots;
        for (SDL_GameController* controller : controllers) {
            slots.push_back({controller, false, 0});
        }
        set_players_from_slots(slots.data(), slots.size());
    }

    std::vector<SDL_JoystickID> registered_;
};

TEST_F(RegistryPads, RegistryLooksUpByInstance) {
    SDL_GameController* a = pad(0x3001);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(get_controller(instance(a)), a);
    EXPECT_EQ(get_controller(987654), nullptr);
    // Asking for the state of an unknown instance creates a record, unlike get_controller, which
    // only looks.
    ControllerState& created = get_controller_state(987654);
    EXPECT_EQ(created.controller, nullptr);
    EXPECT_EQ(get_controller(987654), nullptr) << "a record without a handle";
    // This record is not in registered_, so TearDown would leave it behind.
    remove_controller(987654);
    // TearDown removes this instance a second time, so removing an unknown id must do nothing.
    remove_controller(instance(a));
    EXPECT_EQ(get_controller(instance(a)), nullptr);
}

TEST_F(RegistryPads, ButtonsAndSignedAxesOfThePlayersController) {
    SDL_GameController* a = pad(0x3002);
    SDL_GameController* b = pad(0x3003);
    ASSERT_NE(b, nullptr);
    seat({a, b});
    update_device_state();

    // Up is negative in SDL, and -32768 / 32768 gives exactly 1, whereas the positive end stops
    // just below it.
    set_axis(a, SDL_CONTROLLER_AXIS_LEFTY, -32768); // fully up
    set_axis(a, SDL_CONTROLLER_AXIS_RIGHTX, 19661); // 0.6
    set_button(a, SDL_CONTROLLER_BUTTON_START, true);
    struct Case {
        InputField field;
        float value;
        bool pressed;
    };
    // An axis id is the SDL axis plus one, and its sign picks the half: -2 is axis 1 (left Y)
    // towards negative, 3 is axis 2 (right X) towards positive. The opposite half reads 0, never a
    // negative value. Ids outside SDL's range read as released.
    const Case cases[] = {
        {{axis, -2}, 1.0f, true},
        {{axis, 2}, 0.0f, false},
        {{axis, 3}, 19661.0f / 32768.0f, true},
        {{axis, -3}, 0.0f, false},
        {{axis, 7}, 0.0f, false},  // no such axis
        {{axis, -7}, 0.0f, false},
        {{axis, 0}, 0.0f, false},  // reads index -1, which SDL does not have
        {{button, SDL_CONTROLLER_BUTTON_START}, 1.0f, true},
        {{button, SDL_CONTROLLER_BUTTON_A}, 0.0f, false},
        {{button, 21}, 0.0f, false},
        {{button, -1}, 0.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(get_field_value(0, c.field), c.value, 1e-6f) << c.field.input_type << "/" << c.field.input_id;
        EXPECT_EQ(is_field_pressed(0, c.field), c.pressed) << c.field.input_type << "/" << c.field.input_id;
        // Player 1's pad is at rest; player 2 has none.
        EXPECT_EQ(get_field_value(1, c.field), 0.0f);
        EXPECT_FALSE(is_field_pressed(2, c.field));
    }

    // The 0.5 threshold of an axis binding.
    set_axis(a, SDL_CONTROLLER_AXIS_RIGHTY, -16384);
    EXPECT_TRUE(is_field_pressed(0, {axis, -4}));
    set_axis(a, SDL_CONTROLLER_AXIS_RIGHTY, -16383);
    EXPECT_FALSE(is_field_pressed(0, {axis, -4}));
}

TEST_F(RegistryPads, SinglePlayerModePoolsEveryListedController) {
    SDL_GameController* a = pad(0x3004);
    SDL_GameController* b = pad(0x3005);
    ASSERT_NE(b, nullptr);
    set_single_player_mode(true);
    update_device_state(); // the list is taken here
    // Only the list is fixed by the update. Axes and buttons are read live, so setting them
    // afterwards still counts.
    set_axis(a, SDL_CONTROLLER_AXIS_LEFTX, 8192);
    set_axis(b, SDL_CONTROLLER_AXIS_LEFTX, 24576);
    set_button(b, SDL_CONTROLLER_BUTTON_B, true);
    // The pads read 8192 / 32768 = 0.25 and 0.75. The larger value wins; adding them would give 1.
    EXPECT_FLOAT_EQ(get_controller_axis(0, 1, true), 0.75f);
    EXPECT_TRUE(get_controller_button(5, SDL_CONTROLLER_BUTTON_B)) << "any player reads every controller";
    set_single_player_mode(false);
    // Out of single-player mode a player reads only a seated controller, so the same held button
    // is no longer seen.
    EXPECT_FALSE(get_controller_button(0, SDL_CONTROLLER_BUTTON_B)) << "no players seated";
}

TEST_F(RegistryPads, RightStickSuppressionOnlyWhereHonoured) {
    SDL_GameController* a = pad(0x3006);
    ASSERT_NE(a, nullptr);
    seat({a});
    // The 20% dead zone separates the two paths: get_right_stick applies it, while field values
    // stay raw.
    install_input_ui_services(general_config(20));
    set_axis(a, SDL_CONTROLLER_AXIS_RIGHTX, -19661); // -0.6
    set_axis(a, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    set_axis(a, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    set_right_stick_suppressed(true);
    EXPECT_EQ(get_field_value(0, {axis, -3}), 0.0f);
    EXPECT_EQ(get_field_value(0, {axis, 4}), 0.0f);
    EXPECT_NEAR(get_field_value(0, {axis, 1}), 32767.0f / 32768.0f, 1e-6f) << "the left stick is not suppressed";
    float x = 0.0f, y = 0.0f;
    // This reading ignores the suppression, so the stick remains usable while its bindings are
    // silent. For x, -0.6 becomes -(0.6 - 0.2) / 0.8 = -0.5.
    get_right_stick(0, &x, &y);
    EXPECT_NEAR(x, -0.5f, 1e-4f);
    EXPECT_NEAR(y, (32767.0f / 32768.0f - 0.2f) / 0.8f, 1e-5f);
    set_right_stick_suppressed(false);
    // Lifting the suppression takes effect at once, and the field gives the raw 0.6 despite the
    // dead zone.
    EXPECT_NEAR(get_field_value(0, {axis, -3}), 19661.0f / 32768.0f, 1e-6f);
}

TEST_F(RegistryPads, GyroAndMouseDeltasAreTheLastFramesTimesSensitivity) {
    SDL_GameController* a = pad(0x3007);
    SDL_GameController* b = pad(0x3008);
    ASSERT_NE(b, nullptr);
    seat({a, b});
    // Deltas of one frame add up per controller: a collects x = 2 + 2 = 4 and y = 4 - 2 = 2, which
    // sensitivity 50 turns into 2 and 1.
    add_gyro_delta(instance(a), 2.0f, 4.0f);
    add_gyro_delta(instance(a), 2.0f, -2.0f);
    add_gyro_delta(instance(b), 10.0f, 10.0f);
    add_mouse_delta(3.0f, -1.0f);
    float x = 1.0f, y = 1.0f;
    get_gyro_delta(0, &x, &y);
    EXPECT_EQ(x, 0.0f) << "nothing until the frame ends";
    // Publishes the sums and starts new ones, so what is added next must not show up in the
    // readings below.
    update_device_state();
    add_gyro_delta(instance(a), 100.0f, 100.0f); // the next frame's
    get_gyro_delta(0, &x, &y);
    EXPECT_FLOAT_EQ(x, 2.0f); // (2 + 2) * 50 / 100
    EXPECT_FLOAT_EQ(y, 1.0f);
    // Player 2 has no controller, and the outputs must be zeroed instead of keeping the previous
    // player's values.
    get_gyro_delta(2, &x, &y);
    EXPECT_EQ(x, 0.0f);
    set_single_player_mode(true);
    get_gyro_delta(0, &x, &y);
    EXPECT_FLOAT_EQ(x, 7.0f); // (4 + 10) * 0.5
    set_single_player_mode(false);
    get_mouse_delta(&x, &y);
    EXPECT_FLOAT_EQ(x, 6.0f);
    EXPECT_FLOAT_EQ(y, -2.0f);
    // Ends a frame without mouse movement, so the old delta must not be repeated.
    update_device_state();
    get_mouse_delta(&x, &y);
    EXPECT_EQ(x, 0.0f);
}

struct RumbleLog {
    std::vector<uint16_t> levels;
    int result = 0;
};

int SDLCALL record_rumble(void* userdata, Uint16 low, Uint16 high) {
    auto* log = static_cast<RumbleLog*>(userdata);
    // Both motors are expected to run at the same level, which is why one number per call is
    // enough for the log.
    EXPECT_EQ(low, high);
    log->levels.push_back(low);
    // A nonzero result makes SDL report the rumble as failed, which the test uses to provoke the
    // give-up.
    return log->result;
}

TEST_F(RegistryPads, RumbleRampsUpInSixPassesDecaysInTwentySevenAndStopsAfterAFailure) {
    RumbleLog log;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x3009;
    desc.product_id = 0x0202;
    // The log is a local variable, so the device that points to it is detached before the test
    // returns.
    desc.userdata = &log;
    desc.Rumble = record_rumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_GameController* a = SDL_GameControllerOpen(index);
    ASSERT_NE(a, nullptr);
    // The pad is attached by hand because it needs a rumble callback. It is therefore not in
    // registered_ and is removed at the end of the test.
    add_controller(instance(a), a);
    seat({a});

    set_player_rumble(0, true);
    // Strength grows by 0.17 per pass: five passes reach 0.85, and the sixth would be 1.02 and is
    // held at 1.
    for (int pass = 0; pass < 6; ++pass) {
        update_rumble();
    }
    ASSERT_EQ(log.levels.size(), 6u);
    EXPECT_LT(log.levels[4], 65535);
    EXPECT_EQ(log.levels[5], 65535);
    // The level is the strength x smoothed as (3 - 2x) * x * x: for 0.17 that is about 0.0769, or
    // 5037 of 65535.
    EXPECT_EQ(log.levels[0], static_cast<uint16_t>(65535.0 * (3 - 2 * 0.17f) * 0.17f * 0.17f));
    set_player_rumble(0, false);
    for (int pass = 0; pass < 27; ++pass) {
        update_rumble();
    }
    // The decay must end exactly on the 27th pass, so the level before it is still above 0.
    EXPECT_GT(log.levels[log.levels.size() - 2], 0);
    EXPECT_EQ(log.levels.back(), 0);

    // A failed start: never asked again until the controller's record is made anew.
    set_player_rumble(0, true);
    log.result = -1;
    update_rumble();
    // The failed request is part of this count, and the next two passes must not add to it
    // although the player's rumble is still on.
    const size_t asked = log.levels.size();
    update_rumble();
    update_rumble();
    EXPECT_EQ(log.levels.size(), asked);
    // The give-up is stored in the controller's record, so removing and adding the same handle
    // clears it. The player's flag is still set, so the next pass sends again.
    remove_controller(instance(a));
    add_controller(instance(a), a);
    log.result = 0;
    update_rumble();
    EXPECT_EQ(log.levels.size(), asked + 1);

    // Without a rumble-strength option nothing is sent.
    InputUiServices no_rumble = general_config(0);
    // An empty callback means that the option is absent, so it has to be tested before it is
    // called.
    no_rumble.rumble_strength = nullptr;
    install_input_ui_services(no_rumble);
    update_rumble();
    EXPECT_EQ(log.levels.size(), asked + 1);

    // Taken down in reverse order of the setup: the record, the handle, and then the device with
    // its callback.
    remove_controller(instance(a));
    SDL_GameControllerClose(a);
    SDL_JoystickDetachVirtual(index);
}

} // namespace input_device_registry_test
