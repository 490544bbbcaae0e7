#pragma once
// The "graphics" configuration: the player's graphics options with the rules between
// them, pushed to the runtime's GraphicsConfig whenever the applied values change.
// Created once on the start-up thread before the runtime starts; the renderer context
// then reports MSAA support and the display's refresh rate from the Gfx thread, and
// the input layer toggles the window mode from the main thread.
#include <cstdint>
#include <string>

#include "trelic/config/config.h"

namespace trelicui::config {

/// Creates the configuration (id "graphics", confirmation required) with its options,
/// their rules and its load and save callbacks, and returns it.
trelic::config::Config& create_graphics_tab(const std::string& name);

/// The "graphics" configuration; std::runtime_error before create_graphics_tab.
trelic::config::Config& get_graphics_config();

/// As before the first create_graphics_tab. The program creates it once; a test begins
/// each case from none (the store itself goes with forget_config_modal).
void forget_graphics_tab();

/// Copies the runtime's graphics configuration, overwrites the fields of the applied
/// option values (divot_option and present_fill_mode stay) and hands it back.
void apply_graphics_config();

/// Flips the window mode's pending value and applies that one option at once.
void toggle_window_mode();

/// Limits the anti-aliasing choices to the device's level; without sample positions
/// the option is disabled with a note.
void set_msaa_availability(bool sample_positions_supported);

/// Rewrites both framerate descriptions for a detected rate of `hz`.
void set_detected_refresh_rate(int hz);

/// The framerate options' description for a detected rate of `hz`.
std::string build_refresh_rate_description(int hz);

/// The pending value for Temporary, the applied one otherwise.
trelic::config::OptionValue get_graphics_option_value(const std::string& id,
                                                      trelic::config::OptionChangeContext context);

/// Sets the downsampling note for `resolution` and the downsampling read by `context`.
void update_downsampling_note(uint32_t resolution, trelic::config::OptionChangeContext context);

} // namespace trelicui::config
