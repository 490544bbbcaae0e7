#pragma once
// SIGTERM and SIGINT as requests to stop: a desktop's logout and a terminal's Ctrl+C end
// the program as its own Quit does, between frames, never in the middle of a write and
// without asking the player.
namespace platform {

/// Catches both signals; false when a handler could not be installed.
bool install_stop_signal_handlers();
/// The stop signal caught since the last call, 0 when none; a signal is taken once.
int take_stop_signal();
/// "SIGTERM", "SIGINT", or "signal" for another number.
const char* stop_signal_name(int signal_number);

} // namespace platform
