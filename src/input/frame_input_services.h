#pragma once
// The parts of the input layer that the per-frame update and the event pump call
// but that live beside them: the SDL event dispatcher, the raphnet adapter's
// mappings and test, and the player layout. Their owners install them at
// start-up, on the main thread, before the first pass.
#include <SDL.h>

#include <functional>

namespace qev {

struct FrameInputServices {
    // Handles one SDL event; true only for a quit request that ends the pump.
    std::function<bool(const SDL_Event&)> handle_sdl_event;
    // Gives newly plugged raphnet adapters their SDL mapping; returns the number accepted.
    std::function<int()> register_raphnet_mappings;
    // Opens and closes the layout's controllers and writes the active player table.
    std::function<void()> update_player_layout;
    // Whether the controller is a raphnet N64 adapter.
    std::function<bool(SDL_GameController*)> is_raphnet_adapter;
};

/// Replaces the installed services.
void install_frame_input_services(FrameInputServices services);

/// The installed dispatcher's answer. Until one is installed a quit request asks
/// the runtime to end and every other event is dropped, so the program can
/// always be closed.
bool dispatch_sdl_event(const SDL_Event& event);
int register_raphnet_mappings();
void update_player_layout();
/// False while no test is installed.
bool is_raphnet_adapter(SDL_GameController* controller);

} // namespace qev
