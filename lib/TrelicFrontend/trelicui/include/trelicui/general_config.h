#pragma once
// The ready-made general configuration ("general"): input options and a hidden debug
// switch, read through getters by the input update and the UI frame. Each getter looks
// the store up on every call and reads its applied value.
#include <string>

#include "trelic/config/config.h"

namespace trelicui::config {

extern const std::string gyro_sensitivity_option_id;      // "gyro_sensitivity"
extern const std::string mouse_sensitivity_option_id;     // "mouse_sensitivity"
extern const std::string joystick_deadzone_option_id;     // "joystick_deadzone"
extern const std::string background_input_mode_option_id; // "background_input_mode"

/// Which of the optional options the general tab has at all.
struct GeneralTabOptions {
    bool has_rumble_strength = false;
    bool has_gyro_sensitivity = false;
    bool has_mouse_sensitivity = false;
};

/// Registers the store and its tab (no confirmation) with its options.
trelic::config::Config& create_general_tab(const GeneralTabOptions& options, const std::string& name);

// Before create_general_tab these throw std::runtime_error; an option holding another
// alternative (or missing) throws std::bad_variant_access.
trelic::config::Config& get_general_config();
bool get_general_bool_option(const std::string& option_id);
bool has_rumble_strength();
bool has_gyro_sensitivity();
bool has_mouse_sensitivity();
double get_rumble_strength();
double get_gyro_sensitivity();
double get_mouse_sensitivity();
double get_joystick_deadzone();
bool get_background_input_mode();
bool get_debug_mode();

/// As before create_general_tab; the store itself goes with forget_config_modal.
void forget_general_tab();

} // namespace trelicui::config
