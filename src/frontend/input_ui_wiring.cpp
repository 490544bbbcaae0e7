#include "qev/frontend/input_ui_wiring.h"

#include <filesystem>
#include <utility>

#include "qev/frontend/option_callbacks.h"
#include "trelicinput/profiles_file.h"
#include "trelicinput/input_ui_services.h"
#include "trelicui/assign_players_modal.h"
#include "trelicui/config_modal.h"
#include "trelicui/config_page_controls.h"
#include "trelicui/general_config.h"
#include "trelicui/input_routing.h"
#include "trelicui/mod_menu.h"
#include "trelicui/ui_state.h"

namespace qev::frontend {

void install_input_profiles_loader() {
    trelicui::config::set_input_profiles_loader(
        [](const std::filesystem::path& path) { trelicinput::load_profiles(path); });
}

void install_input_ui_services() {
    trelicinput::InputUiServices input_ui;
    input_ui.general_config_created = true;
    input_ui.joystick_deadzone = trelicui::config::get_joystick_deadzone;
    // An option the general configuration lacks stays an empty reader: off.
    if (trelicui::config::has_rumble_strength()) {
        input_ui.rumble_strength = trelicui::config::get_rumble_strength;
    }
    if (trelicui::config::has_gyro_sensitivity()) {
        input_ui.gyro_sensitivity = trelicui::config::get_gyro_sensitivity;
    }
    if (trelicui::config::has_mouse_sensitivity()) {
        input_ui.mouse_sensitivity = trelicui::config::get_mouse_sensitivity;
    }
    input_ui.background_input_mode = trelicui::config::get_background_input_mode;
    input_ui.apply_draw_distance = apply_draw_distance;
    // An ended assignment changes the players the controls page shows.
    input_ui.close_assign_players_modal = [] {
        trelicui::close_assign_players_modal();
        if (trelicui::ConfigPageControls* page = trelicui::get_live_controls_page()) {
            page->queue_rerender();
        }
    };
    // The events the UI should see cross to its frame through its queue, its shown
    // contexts' capture holds input back from the game, and the pointer shows in
    // mouse mode.
    input_ui.is_context_capturing_input = trelicui::is_context_capturing_input;
    input_ui.queue_event = trelicui::queue_event;
    input_ui.is_cursor_wanted = trelicui::is_mouse_mode_active;
    // Once the game runs, the mod menu's next Update locks what may no longer change.
    input_ui.refresh_mod_menu_on_game_start = trelicui::request_mod_menu_update;
    trelicinput::install_input_ui_services(std::move(input_ui));
}

} // namespace qev::frontend
