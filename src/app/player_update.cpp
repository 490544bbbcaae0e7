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

bool is_ui_open() { return false; }

} // namespace qev
