#pragma once
// The configuration modal's "mods" tab: its page is the mod manager (ModMenu).
#include <string>

namespace trelicui::config {

/// Registers the tab (id "mods"); before the modal is built.
void create_mods_tab(const std::string& name);

} // namespace trelicui::config
