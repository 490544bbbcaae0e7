#pragma once
// Closes a top-level window as a window manager's close button does: a WM_DELETE_WINDOW
// message from the WM_PROTOCOLS the window takes part in, for the program to answer.
#include <string>

namespace window_manager_close {

/// Sends the message to the window on `display` whose title is `title`; false when there
/// is no such window or it does not take the message.
bool close_window(const std::string& display, const std::string& title);

} // namespace window_manager_close
