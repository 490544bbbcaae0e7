#pragma once
// A virtual pad's button change handed to the UI: SDL's queued controller events go
// into the UI's event queue, as the input layer forwards them.
#include <SDL.h>

#include "trelicui/input_routing.h"

namespace ui_pad_events {

/// Call after a pad's button was set (which queues its events): forwards the queued
/// controller events and tells whether `button` went down (or up) among them. They are
/// read without another pump of SDL's events, which on a loaded machine was seen to lose them.
inline bool forward_pad_events(SDL_GameControllerButton button, bool down) {
    const Uint32 wanted = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    bool seen = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP) {
            seen = seen || (event.type == wanted && event.cbutton.button == button);
            trelicui::queue_event(event);
        }
    }
    return seen;
}

} // namespace ui_pad_events
