#pragma once
// Xlib's side of an SDL window, for tests of the display connection. Built apart from
// the test batches: Xlib's macros (None, Bool, Status and more) would rename what the
// files after it declare.
#include <SDL.h>

namespace x_connection {

/// The socket of the window's X connection; -1 when the window is not on X11.
int socket_of(SDL_Window* window);

/// Sends a no-operation request on the window's X connection and flushes it.
void send_no_op(SDL_Window* window);

} // namespace x_connection
