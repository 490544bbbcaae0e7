#pragma once
// What the input library reads from the program's UI: whether a UI context takes
// the input for itself, the general configuration's input numbers, and closing
// the "Assign Players" modal when an assignment ends. The settings UI installs
// these at start-up. Until then no UI context exists (so none captures input),
// nothing needs closing, and reading a general-configuration number fails as
// the UI's own getters do before the general tab exists.
#include <SDL.h>

#include <functional>

namespace trelicinput {

struct InputUiServices {
    std::function<bool()> is_context_capturing_input;
    // The general configuration's numbers, in percent. An empty rumble-strength
    // reader means the configuration has no such option.
    std::function<double()> joystick_deadzone;
    std::function<double()> gyro_sensitivity;
    std::function<double()> mouse_sensitivity;
    std::function<double()> rumble_strength;
    bool general_config_created = false;
    // Hides the modal's context, clears its open mark and refreshes the controls page.
    std::function<void()> close_assign_players_modal;
    // The general configuration's "background_input_mode" switch; off when empty.
    std::function<bool()> background_input_mode;
    // Whether the UI wants the mouse cursor shown; not when empty.
    std::function<bool()> is_cursor_wanted;
    // Copies an event onto the UI's own queue for the present thread.
    std::function<void(const SDL_Event&)> queue_event;
    // Pushes the draw-distance choice into the game, at the end of every input pass.
    std::function<void()> apply_draw_distance;
    // Updates the mod menu once a game has started.
    std::function<void()> refresh_mod_menu_on_game_start;
};

/// Replaces the installed services; main thread, before the input passes use them.
void install_input_ui_services(InputUiServices services);

bool ui_captures_input();
/// Each raises std::runtime_error while the general configuration does not exist.
double general_joystick_deadzone();
double general_gyro_sensitivity();
double general_mouse_sensitivity();
/// Whether the general configuration has a "mouse_sensitivity" option.
bool general_has_mouse_sensitivity();
bool general_has_rumble_strength();
double general_rumble_strength();
void close_assign_players_modal();
bool background_input_mode();
bool is_cursor_wanted();
/// Hands the event to the UI; nothing while no UI is installed.
void queue_ui_event(const SDL_Event& event);
void apply_draw_distance();
void refresh_mod_menu_on_game_start();

} // namespace trelicinput
