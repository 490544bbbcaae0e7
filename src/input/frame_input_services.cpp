/*
 * Forwards input calls to the functions installed at run time, with a fallback result for each one
 * left empty.
 */
#include "qev/input/frame_input_services.h"

#include <utility>

#include "trelic/runtime_start.h"

namespace qev {

namespace {

FrameInputServices& services() {
    static FrameInputServices installed;
    return installed;
}

} // namespace

void install_frame_input_services(FrameInputServices installed) {
    services() = std::move(installed);
}

bool dispatch_sdl_event(const SDL_Event& event) {
    // An installed handler gets every event, SDL_QUIT included, and its result is passed on; the
    // trelic::quit call below is reached only without one.
    if (services().handle_sdl_event) {
        return services().handle_sdl_event(event);
    }
    if (event.type == SDL_QUIT) {
        trelic::quit();
    }
    return false;
}

int register_raphnet_mappings() {
    return services().register_raphnet_mappings ? services().register_raphnet_mappings() : 0;
}

void update_player_layout() {
    if (services().update_player_layout) {
        services().update_player_layout();
    }
}

bool is_raphnet_adapter(SDL_GameController* controller) {
    return services().is_raphnet_adapter && services().is_raphnet_adapter(controller);
}

} // namespace qev
