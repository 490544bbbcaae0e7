// Controller buttons and the left stick as menu keys.
#include "trelicui/menu_keys.h"

#include "trelicinput/input_profiles.h"
#include "uidoc/sdl_input.h"

namespace trelicui {
namespace {

constexpr int32_t sdl_key_f15 = 0x4000006A;
constexpr int32_t sdl_key_f24 = 0x40000073;

} // namespace

uidoc::KeyIdentifier convert_sdl_key(int32_t sdl_key_code) {
    const uidoc::KeyIdentifier key = uidoc::convert_sdl_key(sdl_key_code);
    if (key == uidoc::key_unknown && sdl_key_code >= sdl_key_f15 && sdl_key_code <= sdl_key_f24) {
        return static_cast<uidoc::KeyIdentifier>(uidoc::key_f1 + 14 + (sdl_key_code - sdl_key_f15));
    }
    return key;
}

bool is_button_bound(int32_t profile, GameInputValue game_input, int32_t button) {
    // MENDED: a player or controller without a profile gives -1, which would index past
    // the profile table; no profile binds anything.
    if (!trelicinput::is_valid_profile(profile)) return false;
    const auto input = static_cast<trelicinput::GameInput>(game_input);
    for (uint32_t binding = 0; binding < trelicinput::bindings_per_input; ++binding) {
        const trelicinput::InputField& field = trelicinput::get_input_binding(profile, input, binding);
        // QUIRK: any bound kind counts, so an axis binding whose id equals the button's
        // number matches it too.
        if (field.input_type != 0 && field.input_id == button) return true;
    }
    return false;
}

int32_t menu_key_for_button(const SDL_ControllerButtonEvent& event) {
    const int32_t profile = trelicinput::get_player_profile_index(0, trelicinput::InputDevice::Controller);
    for (const MenuActionRow& row : menu_action_table) {
        if (is_button_bound(profile, row.game_input, event.button)) return row.sdl_keycode;
    }
    switch (event.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return sdl_key_up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return sdl_key_down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return sdl_key_left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return sdl_key_right;
    default: return 0;
    }
}

int32_t menu_key_for_axis(const SDL_ControllerAxisEvent& event) {
    switch (event.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return event.value < 0 ? sdl_key_left : sdl_key_right;
    case SDL_CONTROLLER_AXIS_LEFTY: return event.value < 0 ? sdl_key_up : sdl_key_down;
    default: return 0;
    }
}

bool is_menu_scancode(int32_t scancode) {
    return scancode == SDL_SCANCODE_F15 || scancode == SDL_SCANCODE_F16 || scancode == SDL_SCANCODE_F17;
}

} // namespace trelicui
