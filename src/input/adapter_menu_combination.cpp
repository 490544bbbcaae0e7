/*
 * Polls the raphnet adapters among the four ports for L + R + Start and turns a new press into an
 * Escape press and release for the UI. Each pass compares the buttons with the state kept per
 * joystick instance from an earlier pass. The per-port result follows the held buttons alone,
 * whether or not the menu may open.
 */
#include "input/adapter_menu_combination.h"

#include <SDL.h>

#include <unordered_map>

#include "input/input_scanning.h"
#include "input/input_ui_services.h"
#include "input/player_assignment.h"
#include "input/raphnet_adapter.h"

namespace qev {
namespace {

// Whether the combination was held at the last pass, by joystick instance; main thread only.
std::unordered_map<SDL_JoystickID, bool>& held_at_last_pass() {
    static std::unordered_map<SDL_JoystickID, bool> held;
    return held;
}

bool is_down(SDL_GameController* controller, SDL_GameControllerButton button) {
    return SDL_GameControllerGetButton(controller, button) != 0;
}

void send_escape_to_ui() {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    press.key.keysym.sym = SDLK_ESCAPE;
    trelicinput::queue_ui_event(press);
    SDL_Event release = press;
    release.type = SDL_KEYUP;
    release.key.state = SDL_RELEASED;
    trelicinput::queue_ui_event(release);
}

} // namespace

std::array<bool, 4> update_adapter_menu_combination() {
    return update_adapter_menu_combination(SDL_GetKeyboardFocus() != nullptr);
}

std::array<bool, 4> update_adapter_menu_combination(bool allow_menu) {
    const bool allow = allow_menu && !trelicinput::is_input_claimed() && !trelicinput::is_scanning_input() &&
                       !trelicinput::has_scan_ended() && !trelicinput::ui_captures_input();
    std::array<bool, 4> suppressed{};
    bool open_menu = false;
    const auto lock = trelicinput::lock_player_tables();
    for (int32_t port = 0; port < 4; ++port) {
        if (!trelicinput::player_has_device(port, false)) {
            continue;
        }
        SDL_GameController* controller = trelicinput::get_player_slot(port, false).controller;
        if (!raphnet::is_raphnet_adapter(controller)) {
            continue;
        }
        const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        // A joystick seen for the first time starts as not held.
        bool& remembered = held_at_last_pass()[instance];
        const bool held = is_down(controller, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) &&
                          is_down(controller, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) &&
                          is_down(controller, SDL_CONTROLLER_BUTTON_START);
        suppressed[static_cast<size_t>(port)] = held;
        if (held && !remembered && allow) {
            open_menu = true;
        }
        // Stored even when the menu is not allowed, so a combination held since then does not open
        // it later: the buttons must be let go and pressed again.
        remembered = held;
    }
    // One flag serves all ports, so two pads that complete the combination in the same pass send
    // one Escape, not two.
    if (open_menu) {
        send_escape_to_ui();
    }
    return suppressed;
}

} // namespace qev
