#pragma once
// The input library's view of the physical devices: the SDL game controllers the
// hot-plug handling opened, a once-per-frame snapshot of the keyboard and of the
// open controllers, and the value of one binding (or a list of them) for a
// player. Also the per-frame gyro and mouse deltas, the joystick dead zone and
// the smoothed rumble of the raw rumble path.
#include <SDL.h>

#include <array>
#include <cstdint>

#include "trelicinput/input_profiles.h"
#include "trelicinput/motion_fusion.h"

namespace trelicinput {

struct ControllerState {
    SDL_GameController* controller = nullptr; // opened by the hot-plug handling, never closed here
    std::array<float, 3> accelerometer{};    // standard gravities
    MotionFusion motion;
    uint32_t last_sensor_timestamp = 0; // SDL milliseconds
    std::array<float, 2> gyro_delta{};  // last frame
    std::array<float, 2> gyro_accumulating{};
    bool rumble_failed = false; // no more rumble for this controller once a start failed
};

/// Per frame: the keyboard snapshot, the controller list, and the gyro and mouse
/// deltas of the frame that just ended.
void update_device_state();

void add_controller(SDL_JoystickID instance, SDL_GameController* controller);
/// Closes the instance's haptic fallback and forgets its record.
void remove_controller(SDL_JoystickID instance);
SDL_GameController* get_controller(SDL_JoystickID instance);
/// The record, created when absent; for the sensor handling on the main thread.
ControllerState& get_controller_state(SDL_JoystickID instance);

void add_gyro_delta(SDL_JoystickID instance, float x, float y);
void add_mouse_delta(float x, float y);
void get_gyro_delta(int32_t player, float* x, float* y);
void get_mouse_delta(float* x, float* y);
void set_right_stick_suppressed(bool on);

/// SDL game-controller button; false for buttons above 20.
bool get_controller_button(int32_t player, int32_t button);
/// 0..1 along a signed, 1-based axis (-n reads the negative half of axis n-1).
float get_controller_axis(int32_t player, int32_t signed_axis, bool honour_suppression);
void get_right_stick(int32_t player, float* x, float* y);
/// The joystick dead zone setting applied to each component on its own.
void apply_joystick_deadzone(float x, float y, float* out_x, float* out_y);
bool is_fullscreen_shortcut(SDL_Scancode scancode, uint16_t modifiers);

float get_field_value(int32_t player, const InputField& field);
float get_fields_value(int32_t player, const InputField* fields, size_t n);
bool is_field_pressed(int32_t player, const InputField& field);
bool are_fields_pressed(int32_t player, const InputField* fields, size_t n);
bool is_ui_capturing_input();

void set_player_rumble(int32_t player, bool on);
void update_rumble();

} // namespace trelicinput
