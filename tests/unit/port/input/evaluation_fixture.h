#pragma once
// A player 0 on one virtual SDL game controller (chosen vendor and product ids)
// with a controller and a keyboard profile of its own, SDL's keyboard state, and
// the UI's dead zone and capture flag under the test's control.
#include <gtest/gtest.h>

#include <SDL.h>

#include "qev/input/binding_evaluation.h"
#include "trelicinput/device_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_ui_services.h"
#include "trelicinput/player_assignment.h"

namespace evaluation_fixture {

using namespace trelicinput;

constexpr uint32_t key = 1, button = 3, axis = 4;
constexpr int16_t raw(float v) { return static_cast<int16_t>(v >= 1.0f ? 32767.0f : v * 32768.0f); }

class EvaluationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        profile_table() = ProfileTable{};
        InputUiServices services;
        services.is_context_capturing_input = [this] { return ui_captures_; };
        services.joystick_deadzone = [this] { return deadzone_percent_; };
        services.general_config_created = true;
        install_input_ui_services(std::move(services));

        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 15;
        desc.vendor_id = 0x045E;
        desc.product_id = 0x028E;
        desc.name = "evaluation pad";
        device_index_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device_index_, 0) << SDL_GetError();
        controller_ = SDL_GameControllerOpen(device_index_);
        ASSERT_NE(controller_, nullptr) << SDL_GetError();
        joystick_ = SDL_GameControllerGetJoystick(controller_);
        instance_ = SDL_JoystickInstanceID(joystick_);
        add_controller(instance_, controller_);
        set_players_from_controllers(&controller_, 1);

        pad_ = add_profile("pad", "Pad", InputDevice::Controller, false);
        keys_ = add_profile("keys", "Keys", InputDevice::Keyboard, false);
        set_player_profile_index(0, pad_, InputDevice::Controller);
        set_player_profile_index(0, keys_, InputDevice::Keyboard);
        keyboard_ = const_cast<Uint8*>(SDL_GetKeyboardState(&key_count_));
    }

    void TearDown() override {
        release_keys();
        set_single_player_mode(false);
        const PlayerSlot none{};
        set_players_from_slots(&none, 1);
        remove_controller(instance_);
        if (controller_ != nullptr) {
            SDL_GameControllerClose(controller_);
        }
        if (device_index_ >= 0) {
            SDL_JoystickDetachVirtual(device_index_);
        }
        install_input_ui_services({});
        profile_table() = ProfileTable{};
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Axes by SDL number (0 left x .. 3 right y), buttons by SDL controller button.
    void set_axis(int index, int16_t value) {
        SDL_JoystickSetVirtualAxis(joystick_, index, value);
        SDL_GameControllerUpdate();
    }
    void set_button(int index, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, index, down ? 1 : 0);
        SDL_GameControllerUpdate();
    }
    // SDL keeps the keyboard state in an array of its own; with no window to send
    // key events, the test writes it as the event loop would.
    void press(int scancode) { keyboard_[scancode] = 1; }
    void release_keys() {
        for (int i = 0; keyboard_ != nullptr && i < key_count_; ++i) {
            keyboard_[i] = 0;
        }
    }

    struct Result {
        uint16_t buttons = 0xFFFF;
        float x = 9.0f, y = 9.0f;
    };
    Result evaluate(EvaluationMode mode, int32_t player = 0) {
        update_device_state();
        Result r;
        EXPECT_TRUE(evaluate_player_bindings(player, r.buttons, r.x, r.y, static_cast<uint8_t>(mode)));
        return r;
    }

    bool ui_captures_ = false;
    double deadzone_percent_ = 0.0;
    int device_index_ = -1;
    SDL_GameController* controller_ = nullptr;
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID instance_ = -1;
    int32_t pad_ = -1;
    int32_t keys_ = -1;
    Uint8* keyboard_ = nullptr;
    int key_count_ = 0;
};

} // namespace evaluation_fixture
