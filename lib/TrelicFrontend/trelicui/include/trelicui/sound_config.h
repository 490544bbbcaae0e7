#pragma once
// The ready-made sound configuration ("sound") with the main volume; the port adds its
// own options to it.
#include <string>

#include "trelic/config/config.h"

namespace trelicui::config {

/// Registers the store and its tab (no confirmation) with main_volume.
trelic::config::Config& create_sound_tab(const std::string& name);

// Before create_sound_tab these throw std::runtime_error.
trelic::config::Config& get_sound_config();
double get_main_volume();

/// As before create_sound_tab; the store itself goes with forget_config_modal.
void forget_sound_tab();

} // namespace trelicui::config
