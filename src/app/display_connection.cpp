#include "qev/app/display_connection.h"

#include <SDL_syswm.h>

#include <csignal>

#include "qev/app/program_failure.h"
#include "trelicui/display_loss.h"

namespace qev {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
constexpr const char* lost_message =
    "The connection to the display was lost (its X server went away); the program ends.";

// Xlib's own report ("XIO: fatal IO error ...") is left out: the exit handler says what happened.
int ignore_io_error(Display*) { return 0; }

// Called by Xlib after the IO error handler, on whichever thread found the break. Returning
// (instead of exiting, Xlib's default) leaves the display marked dead, so the main thread's
// later calls on it return at once while the program shuts down in order; the UI, which
// calls from the renderer's threads, is told to make none. SDL must not close that display:
// XCloseDisplay on a dead connection exits regardless, and nothing here closes it.
void on_connection_lost(Display* display, void*) {
    trelicui::forget_program_display();
    end_program_with_failure(lost_message);
    // Xlib takes the display's user lock for its exit, so that no other thread talks to the
    // display while the exiting thread runs its atexit handlers, and keeps it when this
    // handler returns: released here, or the next Xlib call of any other thread (the UI
    // freeing its cursor in the renderer's teardown) waits for it for ever.
    XUnlockDisplay(display);
}
#endif

} // namespace

void watch_display_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // MENDED: a write to the socket of an X server that went away raised SIGPIPE, which ended
    // the program before Xlib could report the break; ignored, the write fails and Xlib calls
    // the handlers below.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(ignore_io_error);
    XSetIOErrorExitHandler(info.info.x11.display, on_connection_lost, nullptr);
#else
    (void)window;
#endif
}

} // namespace qev
