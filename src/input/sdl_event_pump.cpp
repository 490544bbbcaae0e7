/*
 * Drains SDL's queue on each call and refreshes the cursor and relative mouse mode after each
 * event, since an event may open or close the UI. A quit request is latched: once set, later calls
 * poll nothing.
 */
#include "qev/input/sdl_event_pump.h"

#include <SDL.h>

#include "trelicinput/device_registry.h"
#include "qev/input/frame_input_services.h"
#include "trelicinput/input_scanning.h"
#include "trelicinput/input_ui_services.h"
#include "trelic/game_status.h"

namespace trelicinput {

namespace {

bool quit_requested = false;
bool game_start_noticed = false;

void update_mouse_mode() {
    const bool relative = wants_relative_mouse_mode();
    SDL_ShowCursor(!relative && is_cursor_wanted() ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

} // namespace

bool wants_relative_mouse_mode() {
    return general_has_mouse_sensitivity() && general_mouse_sensitivity() != 0.0 && !is_ui_capturing_input() &&
           trelic::is_game_started();
}

void pump_sdl_events() {
    SDL_Event event;
    while (!quit_requested && SDL_PollEvent(&event) != 0) {
        quit_requested = qev::dispatch_sdl_event(event);
        update_mouse_mode();
    }
    // Cleared only after the loop, so the remaining events of the batch still see that a scan
    // ended.
    clear_scan_ended();
    // The flag makes the menu refresh a one-time step.
    if (!game_start_noticed && trelic::is_game_started()) {
        game_start_noticed = true;
        refresh_mod_menu_on_game_start();
    }
}

bool pump_quit_requested() { return quit_requested; }

} // namespace trelicinput
