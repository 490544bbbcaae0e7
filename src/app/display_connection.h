#pragma once
// The game window's connection to its X server. Xlib ends the process with exit() when
// that connection breaks (the server stopped or crashed), which tears down static
// objects under threads still running; here the break is turned into the program's
// orderly end with status 1 instead.
#include <SDL.h>

namespace qev {

/// For a window on X11: a broken connection to its display reports the loss and ends
/// the program through end_program_with_failure; the UI makes no more calls on the
/// display, and the main thread's return without effect until the program has ended.
/// Nothing for other window systems.
void watch_display_connection(SDL_Window* window);

} // namespace qev
