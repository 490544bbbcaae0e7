#pragma once
// The per-frame player update, in the least form the port needs while no input
// devices exist: SDL events are pumped and a quit request ends the program.

namespace qev {

/// Drains SDL's event queue; an SDL_QUIT asks the runtime to end.
void update_players();

/// Whether a UI context was open at the last per-frame update; there is no UI yet.
bool is_ui_open();

} // namespace qev
