/*
 * Waits for the next key, button or stick movement and stores it as a binding for one player,
 * input and device. start_scanning_input sets the target, the event dispatch offers events to the
 * scan_ functions, and the first match goes through finish_scanning_input into the player's
 * current profile. Those functions return true when they used the event, and false leaves it to
 * the caller. Both finishing and cancelling raise an ended flag, which stays set until
 * clear_scan_ended or the next start.
 */
#include "trelicinput/input_scanning.h"

#include "trelicinput/player_assignment.h"

namespace trelicinput {
namespace {

// Written by the event dispatch (main thread) and the controls page; like the
// profile table it takes no lock of its own.
struct ScanState {
    bool running = false;
    bool ended = false;
    int32_t player = -1;
    int32_t input = static_cast<int32_t>(GameInput::None);
    int32_t binding = -1;
    int32_t device = static_cast<int32_t>(InputDevice::None);
};

ScanState& scan() {
    static ScanState state;
    return state;
}

// Menu inputs that the stick and the D-pad are busy navigating to: scanning one
// of them takes neither, or the motion that moved the focus would become the binding.
bool is_menu_navigation_input(int32_t input) {
    const auto value = static_cast<GameInput>(input);
    return value == GameInput::TOGGLE_MENU || value == GameInput::ACCEPT_MENU || value == GameInput::APPLY_MENU;
}

// A controller button bound to TOGGLE_MENU in the profile being edited ends a
// controller scan, as Escape ends a keyboard scan.
bool is_cancel_button(int button) {
    const ScanState& state = scan();
    const int32_t profile = get_player_profile_index(state.player, InputDevice::Controller);
    if (profile < 0) {
        return false;
    }
    // Both the type and the id must match, since an axis or key binding can carry the same number
    // as a button. Scanning TOGGLE_MENU itself is no exception: pressing its current button
    // cancels and keeps the binding.
    for (int32_t binding = 0; binding < 2; ++binding) {
        const InputField& field = get_input_binding(profile, GameInput::TOGGLE_MENU, static_cast<uint32_t>(binding));
        if (field.input_type == static_cast<uint32_t>(InputType::ControllerButton) && field.input_id == button) {
            return true;
        }
    }
    return false;
}

} // namespace

// Starting while a scan runs replaces its target. Clearing the ended flag keeps the end of an
// earlier scan from being taken for the end of this one.
void start_scanning_input(int32_t player, GameInput input, int32_t binding, InputDevice device) {
    ScanState& state = scan();
    state.running = true;
    state.ended = false;
    state.player = player;
    state.input = static_cast<int32_t>(input);
    state.binding = binding;
    state.device = static_cast<int32_t>(device);
}

// Also the last step of a successful scan, so the ended flag tells that scanning stopped, not that
// a binding was stored.
void cancel_scanning_input() {
    ScanState& state = scan();
    state.running = false;
    state.player = -1;
    state.input = static_cast<int32_t>(GameInput::None);
    state.binding = -1;
    state.device = static_cast<int32_t>(InputDevice::None);
    state.ended = true;
}

// The profile is looked up when the input arrives, so a profile switched during the scan receives
// the binding.
void finish_scanning_input(InputField field) {
    const ScanState& state = scan();
    const int32_t profile = get_player_profile_index(state.player, static_cast<InputDevice>(state.device));
    // MENDED: with no profile, no such game input or a negative binding nothing is stored; storing threw.
    if (profile >= 0 && state.input >= 0 && static_cast<uint32_t>(state.input) < game_input_count && state.binding >= 0) {
        set_input_binding(profile, static_cast<GameInput>(state.input), static_cast<uint32_t>(state.binding), field);
    }
    // Must come after the store: it resets the player, input and binding that the reference above
    // reads.
    cancel_scanning_input();
}

bool is_scanning_input() {
    return scan().running;
}

// In single-player mode any controller may answer the scan; otherwise only the one in the scanned
// player's active slot.
bool is_scan_target_controller(SDL_JoystickID instance) {
    const ScanState& state = scan();
    if (state.device != static_cast<int32_t>(InputDevice::Controller)) {
        return false;
    }
    if (is_single_player_mode()) {
        return true;
    }
    // get_player_slot does not check its index, so the range must be tested before the call.
    if (state.player < 0 || state.player >= max_players) {
        return false;
    }
    // Held across both the lookup and the read, because get_player_slot returns a reference and
    // gives up its own lock on return. The mutex is recursive, so the nested lock does not block.
    const auto lock = lock_player_tables();
    SDL_GameController* controller = get_player_slot(state.player, false).controller;
    return controller != nullptr &&
           SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == instance;
}

InputDevice get_scanning_device() {
    return static_cast<InputDevice>(scan().device);
}

GameInput get_scanning_game_input() {
    return static_cast<GameInput>(scan().input);
}

bool has_scan_ended() {
    return scan().ended;
}

void clear_scan_ended() {
    scan().ended = false;
}

bool scan_key_pressed(SDL_Scancode scancode) {
    const ScanState& state = scan();
    if (!state.running) {
        return false;
    }
    // Tested before the device, so Escape also cancels a controller scan. It follows that Escape
    // cannot be bound by scanning.
    if (scancode == SDL_SCANCODE_ESCAPE) {
        cancel_scanning_input();
        return true;
    }
    if (state.device != static_cast<int32_t>(InputDevice::Keyboard)) {
        return false;
    }
    finish_scanning_input({static_cast<uint32_t>(InputType::Keyboard), static_cast<int32_t>(scancode)});
    return true;
}

bool scan_controller_axis(SDL_JoystickID instance, int axis, int16_t value) {
    if (!scan().running || !is_scan_target_controller(instance) || is_menu_navigation_input(scan().input)) {
        return false;
    }
    // Maps the range -32768 to 32767 onto -1.0 to just under 1.0. The axis must pass half way:
    // 16384 gives exactly 0.5 and is ignored, 16385 is taken, so small stick drift does not become
    // a binding.
    const float v = static_cast<float>(value) / 32768.0f;
    if (v > 0.5f) {
        // The sign of the id carries the direction, and one is added because axis 0 could not
        // carry a sign. Axis 1 becomes 2 when pushed positive and -2 when pushed negative.
        finish_scanning_input({static_cast<uint32_t>(InputType::ControllerAxis), axis + 1});
        return true;
    }
    if (v < -0.5f) {
        finish_scanning_input({static_cast<uint32_t>(InputType::ControllerAxis), -(axis + 1)});
        return true;
    }
    return false;
}

bool scan_controller_button(SDL_JoystickID instance, int button) {
    const ScanState& state = scan();
    if (!state.running || !is_scan_target_controller(instance)) {
        return false;
    }
    // Comes before the D-pad test, so a D-pad button bound to TOGGLE_MENU still cancels while a
    // menu input is scanned.
    if (is_cancel_button(button)) {
        cancel_scanning_input();
        return true;
    }
    const bool dpad = button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    if (dpad && is_menu_navigation_input(state.input)) {
        return false;
    }
    finish_scanning_input({static_cast<uint32_t>(InputType::ControllerButton), button});
    return true;
}

} // namespace trelicinput
