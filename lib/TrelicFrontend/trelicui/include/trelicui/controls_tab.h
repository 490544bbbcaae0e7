#pragma once
// The configuration modal's "controls" tab: its page is the controls page, and leaving it
// (to another tab or by closing the modal) writes the input profiles to controls.json.
#include <string>

namespace trelicui::config {

/// Registers the tab (id "controls"); it has no option store.
void create_controls_tab(const std::string& name);

} // namespace trelicui::config
