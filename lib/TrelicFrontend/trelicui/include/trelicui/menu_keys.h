#pragma once
// Controller input as the UI's menu keys: a button bound to a menu action presses that
// action's key, the D-pad and the left stick press the arrows. Keys are SDL key codes
// until they reach the document engine as its key identifiers.
#include <SDL.h>

#include <cstdint>

#include "trelicui/element.h"
#include "uidoc/key_identifier.h"

namespace trelicui {

inline constexpr int32_t sdl_key_up = 0x40000052;
inline constexpr int32_t sdl_key_down = 0x40000051;
inline constexpr int32_t sdl_key_left = 0x40000050;
inline constexpr int32_t sdl_key_right = 0x4000004F;

/// The document engine's key identifier; F15 to F24, the menu actions' synthetic keys,
/// also when the engine has no name for them.
uidoc::KeyIdentifier convert_sdl_key(int32_t sdl_key_code);
/// Either binding of the game input in the profile is set and names the button.
bool is_button_bound(int32_t profile, GameInputValue game_input, int32_t button);
/// The key of the first menu action (in the table's search order) whose binding in player
/// 1's controller profile has the button, else the arrow of a D-pad button, else 0.
int32_t menu_key_for_button(const SDL_ControllerButtonEvent& event);
/// Left stick X: Left or Right; Y: Up or Down; other axes 0.
int32_t menu_key_for_axis(const SDL_ControllerAxisEvent& event);
/// The scancodes of F15 to F17, the keys the menu actions' synthetic presses use.
bool is_menu_scancode(int32_t scancode);

} // namespace trelicui
