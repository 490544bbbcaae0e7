#pragma once
// The per-frame player update and the pad-state read-out, in the least form the
// port needs while no input devices exist: SDL events are pumped and a quit
// request ends the program; no port reports a connected pad.
#include <cstdint>

namespace qev {

/// Drains SDL's event queue; an SDL_QUIT asks the runtime to end.
void update_players();

/// The buttons of `port`'s pad snapshot and its stick; 0 with the stick at 0 for
/// every port until the input devices exist.
uint16_t get_port_pad_state(unsigned port, int8_t* stick_x, int8_t* stick_y, bool focused);

/// Whether a UI context was open at the last per-frame update; there is no UI yet.
bool is_ui_open();

} // namespace qev
