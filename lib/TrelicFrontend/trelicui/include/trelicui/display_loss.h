#pragma once
// The program window's display going away (its X server stopped): from then on the UI
// makes no call that reaches the display, since such a call from the renderer's threads
// blocks or crashes on a dead connection while the program shuts down.

namespace trelicui {

/// Called once the window's display is gone, on any thread.
void forget_program_display();
/// Whether forget_program_display was called.
bool program_display_forgotten();

} // namespace trelicui
