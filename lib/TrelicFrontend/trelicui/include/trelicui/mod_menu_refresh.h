#pragma once
// How the UI core asks the mod menu to rescan after mods were installed. The mod menu
// installs its handler when it is built; until then a request does nothing.
#include <functional>

namespace trelicui {

/// Replaces the handler (an empty one removes it).
void set_mod_menu_refresh_handler(std::function<void(bool refresh)> handler);

/// Marks the mod menu for a refresh at its next update. Without a menu a rescan asked for
/// is kept for the next menu built (the mods tab builds its page a frame after it is
/// selected, after the drop handler asked).
void request_mod_menu_refresh(bool refresh);

/// Whether a rescan was asked for while no menu existed; clears the request.
bool take_pending_mod_menu_rescan();

} // namespace trelicui
