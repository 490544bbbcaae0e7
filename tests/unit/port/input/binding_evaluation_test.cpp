// Binding evaluation on a real SDL game controller (a virtual joystick with chosen
// vendor and product ids) and SDL's own keyboard state: button thresholds, the dead
// zone, and how controller and keyboard profiles combine in both modes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "evaluation_fixture.h"

namespace binding_evaluation_test {

using namespace trelicinput;
using namespace evaluation_fixture;

TEST_F(EvaluationTest, EveryButtonInputSetsItsN64Bit) {
    for (uint32_t i = 0; i < 14; ++i) {
        const GameInput input = game_input_at(to_index(GameInput::A) + i);
        set_input_binding(pad_, input, 0, {button, static_cast<int32_t>(i)});
    }
    for (int b = 0; b < 14; ++b) {
        SCOPED_TRACE(b);
        set_button(b, true);
        EXPECT_EQ(evaluate(EvaluationMode::AllDevices).buttons, n64_button_bits[b]);
        EXPECT_EQ(evaluate(EvaluationMode::ControllerOnly).buttons, n64_button_bits[b]);
        set_button(b, false);
    }
    EXPECT_EQ(evaluate(EvaluationMode::AllDevices).buttons, 0);
}

TEST_F(EvaluationTest, AxisBindingsPressAtHalfTravel) {
    set_input_binding(pad_, GameInput::C_UP, 0, {axis, -4});
    set_input_binding(pad_, GameInput::C_UP, 1, {button, 8});
    struct Case {
        float right_y;
        bool pressed;
    };
    const Case cases[] = {{-0.4f, false}, {-0.5f, true}, {-1.0f, true}, {0.9f, false}, {0.0f, false}};
    for (const auto& c : cases) {
        set_axis(3, raw(c.right_y));
        EXPECT_EQ(evaluate(EvaluationMode::AllDevices).buttons == 0x0008, c.pressed) << c.right_y;
    }
    set_axis(3, 0);
    set_button(8, true);
    EXPECT_EQ(evaluate(EvaluationMode::ControllerOnly).buttons, 0x0008);
}

TEST_F(EvaluationTest, StickThroughTheDeadZone) {
    set_input_binding(pad_, GameInput::X_AXIS_POS, 0, {axis, 1});
    set_input_binding(pad_, GameInput::X_AXIS_NEG, 0, {axis, -1});
    set_input_binding(pad_, GameInput::Y_AXIS_POS, 0, {axis, -2});
    set_input_binding(pad_, GameInput::Y_AXIS_NEG, 0, {axis, 2});
    struct Case {
        double deadzone;
        float left_x, left_y; // SDL's y grows downwards
        float x, y;
    };
    const Case cases[] = {
        {20, 0.6f, 0.0f, 0.5f, 0.0f},       {20, -0.6f, 0.0f, -0.5f, 0.0f},  {20, 0.1f, -0.6f, 0.0f, 0.5f},
        {10, 0.05f, 0.55f, 0.0f, -0.5f},     {0, -0.99375f, 0.0f, -0.99375f, 0.0f},
        {0, 1.0f, -1.0f, 1.0f, 1.0f},        {20, -1.0f, 1.0f, -1.0f, -1.0f},
        {100, -1.0f, 0.5f, 0.0f, 0.0f}, // a full dead zone: no direction, never NaN
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deadzone << "% " << c.left_x << "," << c.left_y);
        deadzone_percent_ = c.deadzone;
        set_axis(0, raw(c.left_x));
        set_axis(1, raw(c.left_y));
        for (EvaluationMode mode : {EvaluationMode::AllDevices, EvaluationMode::ControllerOnly}) {
            const Result r = evaluate(mode);
            EXPECT_NEAR(r.x, c.x, 1e-4f);
            EXPECT_NEAR(r.y, c.y, 1e-4f);
        }
    }
}

TEST_F(EvaluationTest, KeysCountOnlyWithAllDevicesAndSkipTheDeadZone) {
    deadzone_percent_ = 30;
    set_input_binding(pad_, GameInput::X_AXIS_POS, 0, {key, 7});  // D, in the controller profile
    set_input_binding(pad_, GameInput::X_AXIS_POS, 1, {axis, 1});
    set_input_binding(pad_, GameInput::X_AXIS_NEG, 0, {axis, -1});
    set_input_binding(pad_, GameInput::A, 0, {key, 44});
    set_input_binding(keys_, GameInput::X_AXIS_POS, 0, {key, 79});
    set_input_binding(keys_, GameInput::B, 0, {key, 225});

    press(7);
    press(44);
    Result r = evaluate(EvaluationMode::AllDevices);
    EXPECT_FLOAT_EQ(r.x, 1.0f);
    EXPECT_EQ(r.buttons, 0x8000);
    r = evaluate(EvaluationMode::ControllerOnly);
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.buttons, 0);

    // Key and stick on one direction add up to no more than full travel.
    set_axis(0, 32767);
    EXPECT_FLOAT_EQ(evaluate(EvaluationMode::AllDevices).x, 1.0f);

    // The keyboard profile's right against the stick fully left cancel out.
    release_keys();
    set_axis(0, -32768);
    press(79);
    press(225);
    r = evaluate(EvaluationMode::AllDevices);
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.buttons, 0x4000);
    r = evaluate(EvaluationMode::ControllerOnly);
    EXPECT_FLOAT_EQ(r.x, -1.0f);
    EXPECT_EQ(r.buttons, 0);
    // Half left through the 30 % dead zone, then the key's full right on top.
    set_axis(0, raw(-0.5f));
    EXPECT_NEAR(evaluate(EvaluationMode::AllDevices).x, 1.0f - 0.2f / 0.7f, 1e-4f);

    // Without a controller profile: the keyboard alone, and nothing in mode 0.
    set_player_profile_index(0, -1, InputDevice::Controller);
    r = evaluate(EvaluationMode::AllDevices);
    EXPECT_FLOAT_EQ(r.x, 1.0f);
    EXPECT_EQ(r.buttons, 0x4000);
    r = evaluate(EvaluationMode::ControllerOnly);
    EXPECT_EQ(r.buttons, 0);
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
}

TEST_F(EvaluationTest, CapturedInputAndSinglePlayerProfiles) {
    set_input_binding(pad_, GameInput::START, 0, {button, 6});
    set_input_binding(pad_, GameInput::X_AXIS_POS, 0, {axis, 1});
    set_button(6, true);
    set_axis(0, 32767);
    ui_captures_ = true;
    for (EvaluationMode mode : {EvaluationMode::AllDevices, EvaluationMode::ControllerOnly}) {
        const Result r = evaluate(mode);
        EXPECT_EQ(r.buttons, 0);
        EXPECT_EQ(r.x, 0.0f);
        EXPECT_EQ(r.y, 0.0f);
    }
    ui_captures_ = false;
    EXPECT_EQ(evaluate(EvaluationMode::AllDevices).buttons, 0x1000);

    // Single-player mode reads "controller_sp" whatever player 0's own profile is,
    // and any listed controller.
    create_single_player_profiles();
    set_player_profile_index(0, pad_, InputDevice::Controller);
    set_input_binding(get_default_controller_profile_index(), GameInput::Z, 0, {button, 6});
    set_single_player_mode(true);
    const Result r = evaluate(EvaluationMode::AllDevices, 3);
    EXPECT_EQ(r.buttons, 0x2000);
    EXPECT_FLOAT_EQ(r.x, 0.0f);
}

} // namespace binding_evaluation_test
