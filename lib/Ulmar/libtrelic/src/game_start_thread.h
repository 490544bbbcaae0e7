#pragma once
// The runtime's "Game Start Thread": console-library set-up, then the wait for a
// game selection and the game's boot.
#include <cstdint>

#include "pallix/renderer_context.h"

namespace trelic {

/// Body of the game-start thread; ends once a game has booted or the program ended first.
void game_start_thread_func(uint8_t* rdram, pallix::WindowHandle window);

} // namespace trelic
