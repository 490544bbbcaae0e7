#pragma once
// The per-frame player update and the pad-state read-out, in the least form the
// port needs while no input devices exist: SDL events are pumped and a quit
// request ends the program; no port reports a connected pad.
#include <cstdint>

#include "input/port_pad_state.h" // get_port_pad_state, read by the pad poll

namespace qev {

/// Drains SDL's event queue; an SDL_QUIT asks the runtime to end.
void update_players();

/// Whether a UI context was open at the last per-frame update; there is no UI yet.
bool is_ui_open();

} // namespace qev
