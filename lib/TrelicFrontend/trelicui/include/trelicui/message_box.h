#pragma once
// Error boxes of the UI. With QEV_NO_MESSAGE_BOX set no modal box opens (headless runs),
// only the log lines are written.
#include <string>

namespace trelicui {

/// An error box titled with the program name, then "[ERROR] text" on standard output.
/// False when no box showed: boxes are off, or SDL found no way to show one (on X without
/// zenity its box fails), so the text reached standard output only.
bool message_box(const char* text);
/// Whether QEV_NO_MESSAGE_BOX turns the boxes off.
bool message_boxes_off();
/// An error box with the given title, no parent window.
void show_error_message_box(const char* title, const char* message);

} // namespace trelicui
