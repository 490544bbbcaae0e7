// The controllers' background events follow the general configuration.
#include <SDL.h>

#include "trelicui/config_modal.h"
#include "trelicui/input_routing.h"

namespace trelicui {
namespace {

struct HintMemory {
    bool set = false;
    bool value = false;
};

} // namespace

void apply_background_input_hint() {
    // Only the present thread's frame calls this.
    static HintMemory memory;
    const bool value = config::get_background_input_mode();
    if (memory.set && memory.value == value) return;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, value ? "1" : "0");
    memory.set = true;
    memory.value = value;
}

} // namespace trelicui
