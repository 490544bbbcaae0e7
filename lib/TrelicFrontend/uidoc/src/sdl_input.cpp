/*
 * Translates SDL keyboard, text, mouse and clipboard data into the key identifiers, modifier bits
 * and button numbers that Context takes. process_sdl_event picks a branch by event type, runs the
 * raw values through the convert functions and hands them to the Context. Its result says whether
 * the event was of a kind passed on, not whether the interface made use of it. No state is kept
 * here between events.
 */
#include "uidoc/sdl_input.h"

#include <SDL.h>

#include <cstring>
#include <string_view>

#include "uidoc/context.h"

namespace uidoc {

// The range cases need consecutive identifiers on both sides: SDLK_c is SDLK_a + 2 and so becomes
// key_a + 2.
KeyIdentifier convert_sdl_key(int32_t code) {
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<KeyIdentifier>(key_0 + (code - SDLK_0));
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<KeyIdentifier>(key_a + (code - SDLK_a));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<KeyIdentifier>(key_f1 + (code - SDLK_F1));
    // SDL numbers F13 to F24 apart from F1 to F12.
    if (code >= SDLK_F13 && code <= SDLK_F24) return static_cast<KeyIdentifier>(key_f1 + 12 + (code - SDLK_F13));
    switch (code) {
    case SDLK_SPACE: return key_space;
    case SDLK_BACKSPACE: return key_backspace;
    case SDLK_TAB: return key_tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return key_return;
    case SDLK_ESCAPE: return key_escape;
    case SDLK_PAGEUP: return key_page_up;
    case SDLK_PAGEDOWN: return key_page_down;
    case SDLK_END: return key_end;
    case SDLK_HOME: return key_home;
    case SDLK_LEFT: return key_left;
    case SDLK_UP: return key_up;
    case SDLK_RIGHT: return key_right;
    case SDLK_DOWN: return key_down;
    case SDLK_INSERT: return key_insert;
    case SDLK_DELETE: return key_delete;
    default: return key_unknown;
    }
}

// Each KMOD mask covers the left and the right key. Other bits, such as caps lock, are dropped.
int convert_sdl_modifiers(uint16_t mods) {
    return ((mods & KMOD_CTRL) ? modifier_ctrl : 0) | ((mods & KMOD_SHIFT) ? modifier_shift : 0) |
           ((mods & KMOD_ALT) ? modifier_alt : 0);
}

// SDL numbers the middle button before the right one, while here right is 1 and middle 2, so
// subtracting one would swap them.
int convert_sdl_mouse_button(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

std::string sdl_clipboard_text() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL allocates the text, so it is freed with SDL_free, and only after the copy is made.
    SDL_free(text);
    return out;
}

void set_sdl_clipboard_text(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

bool process_sdl_event(Context& context, const SDL_Event& event) {
    // SDL's mouse events carry no modifiers, so they use the current keyboard state; key events
    // use the state stored in them.
    const int mods = convert_sdl_modifiers(static_cast<uint16_t>(SDL_GetModState()));
    switch (event.type) {
    case SDL_KEYDOWN:
        context.process_key_down(convert_sdl_key(event.key.keysym.sym), convert_sdl_modifiers(event.key.keysym.mod));
        return true;
    case SDL_KEYUP:
        context.process_key_up(convert_sdl_key(event.key.keysym.sym), convert_sdl_modifiers(event.key.keysym.mod));
        return true;
    case SDL_TEXTINPUT: {
        // The text fills the array only when it is not terminated.
        const char* text = event.text.text;
        context.process_text_input(std::string_view(text, strnlen(text, sizeof(event.text.text))));
        return true;
    }
    case SDL_MOUSEMOTION: context.process_mouse_move(event.motion.x, event.motion.y, mods); return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = convert_sdl_mouse_button(event.button.button);
        if (button < 0) return false;
        // The move goes first so that the press or release acts at the event's own position, even
        // without a preceding motion event.
        context.process_mouse_move(event.button.x, event.button.y, mods);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            context.process_mouse_button_down(button, mods);
        } else {
            context.process_mouse_button_up(button, mods);
        }
        return true;
    }
    case SDL_MOUSEWHEEL: {
        // SDL's positive y is away from the user, which scrolls up.
        const float notches = event.wheel.preciseY != 0.0f ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
        // One notch away from the user gives -1, and +1 when the direction is flipped.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        context.process_mouse_wheel(-notches * flip, mods);
        return true;
    }
    default: return false;
    }
}

} // namespace uidoc
