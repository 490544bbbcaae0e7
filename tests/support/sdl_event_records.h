#pragma once
// SDL event records as the tests feed them to the input layers: keys, controller axes
// and buttons, mouse motion, clicks, the wheel, window and user events.
#include <SDL.h>

#include <cstdint>

namespace sdl_events {

inline SDL_Event key_down(SDL_Scancode scancode, uint16_t modifiers = 0, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    return event;
}

/// A key down with its key code, for readers that go by the code (the UI's documents).
inline SDL_Event key_press(SDL_Scancode scancode, SDL_Keycode key_code) {
    SDL_Event event = key_down(scancode);
    event.key.keysym.sym = key_code;
    return event;
}

inline SDL_Event controller_axis(SDL_JoystickID which, uint8_t axis, int16_t value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = which;
    event.caxis.axis = axis;
    event.caxis.value = value;
    return event;
}

/// SDL_CONTROLLERBUTTONDOWN or SDL_CONTROLLERBUTTONUP.
inline SDL_Event controller_button(uint32_t type, SDL_JoystickID which, uint8_t button) {
    SDL_Event event{};
    event.type = type;
    event.cbutton.which = which;
    event.cbutton.button = button;
    event.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

inline SDL_Event mouse_motion(int32_t x, int32_t y, int32_t xrel = 0, int32_t yrel = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = xrel;
    event.motion.yrel = yrel;
    return event;
}

/// A left click's press (or, with SDL_MOUSEBUTTONUP, its release) at (x, y).
inline SDL_Event mouse_button(int32_t x, int32_t y, uint32_t type = SDL_MOUSEBUTTONDOWN) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

inline SDL_Event mouse_wheel(int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.x = x;
    event.wheel.y = y;
    return event;
}

inline SDL_Event window_event(uint8_t id, int32_t data1, int32_t data2) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

inline SDL_Event user_event(int32_t code) {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    return event;
}

} // namespace sdl_events
