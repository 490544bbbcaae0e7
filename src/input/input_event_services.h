#pragma once
// What the SDL event dispatch hands on to the program and its UI besides events
// for the UI's queue: the quit prompt, the mouse input mode, mod files dropped on
// the window and the full-screen toggle. The settings UI installs them at
// start-up. Until then file drops go nowhere, a quit asked for in game has no
// prompt to open, and the full-screen shortcut flips the published graphics
// configuration's window mode itself.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace trelicinput {

struct InputEventServices {
    // "Are you sure you want to quit?"
    std::function<void()> open_quit_game_prompt;
    std::function<void()> activate_mouse_mode;
    // Installs mods from the dropped paths, with the UI's own prompts.
    std::function<void(const std::vector<std::filesystem::path>&)> drop_files;
    std::function<void()> toggle_fullscreen;
};

/// Replaces the installed services; main thread.
void install_input_event_services(InputEventServices services);

void open_quit_game_prompt();
void activate_mouse_mode();
void drop_files(const std::vector<std::filesystem::path>& paths);
/// Window mode Windowed <-> Fullscreen; any other mode becomes Windowed.
void toggle_fullscreen();

} // namespace trelicinput
