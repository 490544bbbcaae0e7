#include "app/player_update.h"

#include <SDL.h>

#include "trelic/runtime_start.h"

namespace qev {

void update_players() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            trelic::quit();
        }
    }
}

uint16_t get_port_pad_state(unsigned, int8_t* stick_x, int8_t* stick_y, bool) {
    if (stick_x != nullptr) {
        *stick_x = 0;
    }
    if (stick_y != nullptr) {
        *stick_y = 0;
    }
    return 0;
}

bool is_ui_open() { return false; }

} // namespace qev
