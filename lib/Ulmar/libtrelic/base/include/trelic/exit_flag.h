#pragma once
// The runtime's exit flag: set once when the program is asked to end; the pump, the
// save writer and the event threads leave their loops when they see it.

namespace trelic {

/// True once the end of the program has been requested (sequentially consistent read).
bool is_exit_requested();

/// Sets the exit flag; it never goes back to false.
void request_exit();

} // namespace trelic
