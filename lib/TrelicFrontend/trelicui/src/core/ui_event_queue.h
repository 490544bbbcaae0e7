#pragma once
// The queue that carries SDL events from the threads that poll them to the UI frame.
#include <SDL.h>

namespace trelicui {

/// The next queued event, oldest first per producer; false when the queue is empty.
bool take_queued_event(SDL_Event& event);

/// Whether events wait in the queue (a snapshot: producers may add more at once).
bool has_queued_events();

} // namespace trelicui
