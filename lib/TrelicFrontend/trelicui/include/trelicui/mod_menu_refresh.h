#pragma once
// How the UI core asks the mod menu to rescan after mods were installed. The mod menu
// installs its handler when it is built; until then a request does nothing.
#include <functional>

namespace trelicui {

/// Replaces the handler (an empty one removes it).
void set_mod_menu_refresh_handler(std::function<void(bool refresh)> handler);

/// Marks the mod menu for a refresh at its next update; nothing while there is no menu.
void request_mod_menu_refresh(bool refresh);

} // namespace trelicui
