/*
 * Both functions reach Xlib through one lookup, which yields null for a window not on X11; that
 * becomes -1 or no request at all.
 */
#include "x_connection.h"

#include <SDL_syswm.h>

namespace x_connection {

namespace {

Display* display_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to learn the caller's struct layout, so it must be set before the
    // query.
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

} // namespace

int socket_of(SDL_Window* window) {
    Display* display = display_of(window);
    return display != nullptr ? ConnectionNumber(display) : -1;
}

void send_no_op(SDL_Window* window) {
    if (Display* display = display_of(window)) {
        XNoOp(display);
        XFlush(display);
    }
}

} // namespace x_connection
