#include "input/input_ui_services.h"

#include <stdexcept>
#include <utility>

namespace trelicinput {
namespace {

InputUiServices& services() {
    static InputUiServices installed;
    return installed;
}

const InputUiServices& general_config() {
    const InputUiServices& installed = services();
    if (!installed.general_config_created) {
        throw std::runtime_error("General config has not been created yet. Call create_general_tab() first.");
    }
    return installed;
}

double read(const std::function<double()>& reader) {
    return reader ? reader() : 0.0;
}

} // namespace

void install_input_ui_services(InputUiServices installed) {
    services() = std::move(installed);
}

bool ui_captures_input() {
    const InputUiServices& installed = services();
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
    if (services().close_assign_players_modal) {
        services().close_assign_players_modal();
    }
}

bool background_input_mode() {
    const InputUiServices& installed = services();
    return installed.background_input_mode && installed.background_input_mode();
}

bool is_cursor_wanted() {
    const InputUiServices& installed = services();
    return installed.is_cursor_wanted && installed.is_cursor_wanted();
}

void queue_ui_event(const SDL_Event& event) {
    if (services().queue_event) {
        services().queue_event(event);
    }
}

void apply_draw_distance() {
    if (services().apply_draw_distance) {
        services().apply_draw_distance();
    }
}

void refresh_mod_menu_on_game_start() {
    if (services().refresh_mod_menu_on_game_start) {
        services().refresh_mod_menu_on_game_start();
    }
}

} // namespace trelicinput
