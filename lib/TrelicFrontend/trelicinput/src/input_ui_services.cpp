/*
 * Lets the input code reach the user interface through a set of installed callbacks, without
 * depending on it directly. A callback that is not installed counts as false, 0.0 or no action,
 * depending on the call. The general_ functions are stricter: they throw until the installed set
 * says that the general config has been created.
 */
#include "trelicinput/input_ui_services.h"

#include <stdexcept>
#include <utility>

namespace trelicinput {
namespace {

InputUiServices& ui_services() {
    static InputUiServices installed;
    return installed;
}

// Gate for the general settings. The flag is read again on each call, so a newly installed set
// without it makes these functions throw again.
const InputUiServices& general_config() {
    const InputUiServices& installed = ui_services();
    if (!installed.general_config_created) {
        throw std::runtime_error("General config has not been created yet. Call create_general_tab() first.");
    }
    return installed;
}

// An empty std::function throws when called, hence the test before the call.
double read(const std::function<double()>& reader) {
    return reader ? reader() : 0.0;
}

} // namespace

// Replaces the whole set: a callback left empty in the new one is gone, even if it was installed
// before.
void install_input_ui_services(InputUiServices installed) {
    ui_services() = std::move(installed);
}

bool ui_captures_input() {
    const InputUiServices& installed = ui_services();
    return installed.is_context_capturing_input && installed.is_context_capturing_input();
}

double general_joystick_deadzone() {
    return read(general_config().joystick_deadzone);
}

double general_gyro_sensitivity() {
    return read(general_config().gyro_sensitivity);
}

double general_mouse_sensitivity() {
    return read(general_config().mouse_sensitivity);
}

// Tells a missing setting from one that is set to zero, which general_mouse_sensitivity reports
// alike as 0.0.
bool general_has_mouse_sensitivity() {
    return static_cast<bool>(general_config().mouse_sensitivity);
}

bool general_has_rumble_strength() {
    return static_cast<bool>(general_config().rumble_strength);
}

double general_rumble_strength() {
    return read(general_config().rumble_strength);
}

void close_assign_players_modal() {
    if (ui_services().close_assign_players_modal) {
        ui_services().close_assign_players_modal();
    }
}

bool background_input_mode() {
    const InputUiServices& installed = ui_services();
    return installed.background_input_mode && installed.background_input_mode();
}

bool is_cursor_wanted() {
    const InputUiServices& installed = ui_services();
    return installed.is_cursor_wanted && installed.is_cursor_wanted();
}

void queue_ui_event(const SDL_Event& event) {
    if (ui_services().queue_event) {
        ui_services().queue_event(event);
    }
}

void apply_draw_distance() {
    if (ui_services().apply_draw_distance) {
        ui_services().apply_draw_distance();
    }
}

void refresh_mod_menu_on_game_start() {
    if (ui_services().refresh_mod_menu_on_game_start) {
        ui_services().refresh_mod_menu_on_game_start();
    }
}

} // namespace trelicinput
