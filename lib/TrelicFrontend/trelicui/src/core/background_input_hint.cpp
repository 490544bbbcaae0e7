// The controllers' background events follow the general configuration.
#include <SDL.h>

#include <stdexcept>

#include "trelicui/general_config.h"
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
    bool value = false;
    // MENDED: before the general configuration exists its getter throws, which would end
    // every frame; without it background input is off.
    try {
        value = config::get_background_input_mode();
    } catch (const std::runtime_error&) {
        value = false;
    }
    if (memory.set && memory.value == value) return;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, value ? "1" : "0");
    memory.set = true;
    memory.value = value;
}

} // namespace trelicui
