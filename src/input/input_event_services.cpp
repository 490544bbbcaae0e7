#include "qev/input/input_event_services.h"

#include <utility>

#include "pallix/graphics_config.h"

namespace trelicinput {
namespace {

InputEventServices& services() {
    static InputEventServices installed;
    return installed;
}

} // namespace

void install_input_event_services(InputEventServices installed) {
    services() = std::move(installed);
}

bool has_quit_game_prompt() {
    return static_cast<bool>(services().open_quit_game_prompt);
}

void open_quit_game_prompt() {
    if (services().open_quit_game_prompt) {
        services().open_quit_game_prompt();
    }
}

void activate_mouse_mode() {
    if (services().activate_mouse_mode) {
        services().activate_mouse_mode();
    }
}

void drop_files(const std::vector<std::filesystem::path>& paths) {
    if (services().drop_files) {
        services().drop_files(paths);
    }
}

void toggle_fullscreen() {
    if (services().toggle_fullscreen) {
        services().toggle_fullscreen();
        return;
    }
    using pallix::renderer::WindowMode;
    pallix::renderer::GraphicsConfig config = pallix::renderer::get_graphics_config();
    config.wm_option = config.wm_option == WindowMode::Windowed ? WindowMode::Fullscreen : WindowMode::Windowed;
    pallix::renderer::set_graphics_config(config);
}

} // namespace trelicinput
