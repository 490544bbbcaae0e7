#include "qev/app/port_main.h"

#include <SDL_hints.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/folder_lock.h"
#include "platform/log.h"
#include "platform/stop_signals.h"
#include "qev/input/si_switches.h"
#include "qev/hud/hud_classifier.h"
#include "qev/app/command_line_game.h"
#include "qev/app/first_run.h"
#include "qev/app/message_box.h"
#include "qev/app/program_failure.h"
#include "qev/app/runtime_configuration.h"
#include "qev/app/window.h"
#include "qev/cheats/cheats.h"
#include "qev/debug/crash_handler.h"
#include "qev/debug/hang_watchdog.h"
#include "qev/frontend/install.h"
#include "qev/frontend/input_ui_wiring.h"
#include "qev/hooks/intro_and_aspect.h"
#include "qev/hooks/loaded_modules.h"
#include "qev/hooks/renderer_hooks.h"
#include "qev/hud_inspector/hud_inspector.h"
#include "qev/input/controller_pak_images.h"
#include "trelicinput/controller_rumble.h"
#include "qev/input/input_config.h"
#include "qev/input/input_event_services.h"
#include "qev/input/frame_input_services.h"
#include "qev/input/player_layout.h"
#include "qev/input/raphnet_adapter.h"
#include "qev/input/sdl_event_dispatch.h"
#include "platform/log.h"
#include "platform/switches.h"
#include "qev/preemption.h"
#include "qev/settings/config_folder.h"
#include "qev/settings/graphics_settings.h"
#include "qev/settings/input_settings_file.h"
#include "trelic/function_lookup.h"
#include "trelic/runtime_start.h"
#include "trelicui/drop_files.h"
#include "trelicui/graphics_config.h"
#include "trelicui/input_routing.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/ui_state.h"

namespace qev {

namespace {

constexpr const char* project_version_text = "0.4.2-alpha";

void load_input_settings() {
    set_first_run(!input_config::input_json_exists());
    input_config::InputConfig config = input_config::read_input_config();
    if (is_first_run()) {
        default_port1_to_first_controller(config);
    }
    input_config::apply_input_config(config);
}

} // namespace

// Two copies on one settings folder would write the same settings, Controller Pak images
// and stored ROM copy: the second says so and ends. A lock that cannot be had at all (a
// folder on a file system without locks) is said and the program goes on.
bool hold_settings_folder() {
    std::string problem;
    switch (platform::take_folder_lock(get_config_dir(), "instance.lock", problem)) {
    case platform::FolderLockResult::taken: return true;
    case platform::FolderLockResult::held: {
        const std::string text = "Another copy of Vantor Rally Grand Tour is running with the settings folder " +
                                 get_config_dir().string() + "; this one ends.";
        // MENDED: the line was written here and again by message_box, so the one line came twice.
        message_box(text.c_str());
        return false;
    }
    case platform::FolderLockResult::unavailable:
        platform::log_line(platform::LogChannel::app, "the settings folder cannot be locked (%s): a second copy would not be stopped",
                           problem.c_str());
        return true;
    }
    return true;
}

void register_overlays(const PortGames& games) { trelic::overlays::register_overlays(games.sections, games.overlays); }

int run_port(int argc, char** argv, char**, const PortGames& games) {
    Vexo::RendererHooks::aspectRatioHook = aspect_ratio_hook;

    install_crash_handler();
    // Before SDL starts: SDL leaves a handler it finds in place, and would turn these
    // signals into a window close, which asks the player first.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!platform::install_stop_signal_handlers()) {
        platform::log_line(platform::LogChannel::app, "SIGTERM and SIGINT could not be caught: they end the program at once");
    }
    // Every switch set with a text it refuses is said now, not when its reader first runs
    // (for some only in a race or the attract run, for the watchdog's only when it is on).
    platform::switches::report_refused_switches();
    (void)si_switches();
    hud_read_switches();
    start_watchdog();
    // The 1 ms timer resolution that QEV_NO_TIMER_FIX turns off is the default here.

    trelic::Version version;
    if (!trelic::Version::from_string(project_version_text, version)) {
        const std::string text = std::string("Invalid version string: ") + project_version_text;
        message_box(text.c_str());
        return 1;
    }

    if (!hold_settings_folder()) {
        return 1;
    }
    trelic::register_config_path(get_config_dir());
    load_graphics_config();
    load_input_settings();
    cheats::load_cheats();

    for (const trelic::GameEntry& entry : games.entries) {
        trelic::register_game(entry);
    }
    register_overlays(games);

    trelic::check_all_stored_roms();
    if (!games.entries.empty() && !prepare_command_line_game(argc, argv, games.entries.front())) {
        return 1;
    }

    const trelic::Configuration config = make_runtime_configuration(argc, argv, version);
    start_preempt_thread();
    // The settings UI: its tabs and options, loaded from their files, the launcher's
    // content and the default bindings, before anything reads a binding.
    frontend::install_input_profiles_loader();
    frontend::install();
    frontend::install_input_ui_services();
    trelicinput::InputEventServices input_events;
    input_events.activate_mouse_mode = trelicui::activate_mouse_mode;
    // Files dropped on the window before a game starts are installed as mods.
    input_events.drop_files = trelicui::drop_files;
    input_events.toggle_fullscreen = trelicui::config::toggle_window_mode;
    // A quit while the game runs asks first; an automated run's quit ends it at once.
    input_events.open_quit_game_prompt = [] {
        if (test_quit_was_sent()) {
            trelic::quit();
        } else {
            trelicui::open_quit_game_prompt();
        }
    };
    trelicinput::install_input_event_services(std::move(input_events));
    qev::FrameInputServices frame_input;
    frame_input.handle_sdl_event = trelicinput::handle_sdl_event;
    frame_input.register_raphnet_mappings = qev::raphnet::register_raphnet_mappings;
    frame_input.update_player_layout = qev::layout::update_player_layout;
    frame_input.is_raphnet_adapter = qev::raphnet::is_raphnet_adapter;
    qev::install_frame_input_services(std::move(frame_input));
    // hud.json's tags classify the HUD from the first frame; the inspector's capture and
    // window only with QEV_INSPECTOR not 0.
    hud_inspector_init();
    hud_register_hooks();
    // A call into a game module this build has not translated is reported by module and routine.
    forget_loaded_modules();
    trelic::set_missing_function_explainer(describe_missing_routine);
    trelic::start(config);
    stop_preempt_thread();
    // The pump's last flush may predate the game's last pak writes.
    flush_controller_paks_at_exit();
    trelicinput::shutdown_haptics();

    if (platform::switches::is_set(platform::switches::Switch::QEV_TEST_QUIT_AFTER_MS)) {
        platform::trace_line("QEV_TEST_QUIT_AFTER_MS", "runtime returned; shutdown completed");
    }
    return program_failed() ? 1 : 0;
}

} // namespace qev
