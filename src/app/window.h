#pragma once
// SDL set-up, the game window and the main thread's per-frame work, as the
// runtime's gfx callbacks; the window and its focus flag are read elsewhere.
#include <atomic>
#include <optional>
#include <string>

#include <SDL.h>

#include "pallix/renderer_context.h"

namespace qev {

struct WindowSize {
    int width;
    int height;
};

/// The window size for a QEV_WINDOW_SIZE value ("%dx%d", at least 320 x 240);
/// 960 x 720 when unset or not acceptable.
WindowSize parse_window_size(const char* value);
/// parse_window_size of the environment's value; a refused one is reported.
WindowSize requested_window_size();

/// `requested` within the display's usable area `usable` (each side at most the area's);
/// unchanged when the area is empty.
WindowSize fit_window_size(WindowSize requested, const SDL_Rect& usable);

/// The accepted QEV_TEST_QUIT_AFTER_MS duration: a whole base-10 number from 1000
/// to 600000. Unset gives 0; anything else is reported and gives 0.
int parse_test_quit_after_ms(const char* value);
/// parse_test_quit_after_ms of the environment's value, reported first by the switch
/// registry's line when refused.
int test_quit_after_ms();

/// SDL_SetMainReady, hints, SDL_Init; always returns null.
void* create_gfx();
/// Opens the game window, at most as large as the first display's usable area;
/// {null, 0xFFFFFFFF} when it could not be opened or its native handle could not be read.
pallix::WindowHandle create_window(void* gfx_data);
/// Heartbeat, test quit, player update and the focus flag.
void update_gfx(void* gfx_data);

/// The game window, null until create_window succeeded.
SDL_Window* game_window();
/// Whether the game window has input focus; true without a window.
bool window_has_focus();

/// Whether an automated run's quit (QEV_TEST_QUIT_TRIGGER or QEV_TEST_QUIT_AFTER_MS)
/// has been sent; such a quit ends the program without asking.
bool test_quit_was_sent();

} // namespace qev
