#pragma once
// The one pending capture of the controls page: the user clicked a binding and
// the next key, button or stick push becomes that binding of a player's profile.
// The SDL event dispatch feeds the physical inputs in; while a scan runs the
// input is kept away from the game and the UI.
#include <SDL.h>

#include <cstdint>

#include "trelicinput/input_profiles.h"

namespace trelicinput {

/// Stores the four values as given and starts (or restarts) the scan.
void start_scanning_input(int32_t player, GameInput input, int32_t binding, InputDevice device);
/// Ends the scan without storing anything; raises the ended signal.
void cancel_scanning_input();
/// Stores `field` into the scan player's profile of the scan's device, then ends
/// the scan as a cancel does.
void finish_scanning_input(InputField field);
bool is_scanning_input();
/// Whether a scan for a controller binding accepts input from this controller.
bool is_scan_target_controller(SDL_JoystickID instance);
InputDevice get_scanning_device();
GameInput get_scanning_game_input();
bool has_scan_ended();
void clear_scan_ended();

/// What the physical inputs do to a running scan; each returns true when it
/// ended the scan (stored or cancelled). Escape cancels; any other key binds a
/// keyboard scan.
bool scan_key_pressed(SDL_Scancode scancode);
/// From a scan-target controller: a push past half travel binds that direction.
bool scan_controller_axis(SDL_JoystickID instance, int axis, int16_t value);
/// From a scan-target controller: the button bound to TOGGLE_MENU cancels, any
/// other button binds.
bool scan_controller_button(SDL_JoystickID instance, int button);

} // namespace trelicinput
