#pragma once
// The input library's event pump: drains SDL's queue into the event dispatcher
// once per pass of the per-frame update, and keeps SDL's relative mouse mode and
// the cursor in step with the game and the UI. Main thread only.

namespace trelicinput {

/// Dispatches every queued event until the queue is empty or the dispatcher asked
/// to quit; a quit request stops all later pumping too.
void pump_sdl_events();

/// Whether the dispatcher asked to quit.
bool pump_quit_requested();

/// Relative mouse mode is on when the general configuration has a non-zero mouse
/// sensitivity, no UI context captures input and a game has started.
bool wants_relative_mouse_mode();

} // namespace trelicinput
