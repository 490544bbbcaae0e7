// The general configuration: its options and the getters the input update and the UI
// frame read.
#include "trelicui/general_config.h"

#include <atomic>
#include <stdexcept>
#include <variant>
#include <vector>

#include "trelicui/app_paths.h"
#include "trelicui/config_modal.h"

namespace trelicui::config {

// create_general_tab() registers the options under these ids and the getters below look them up by
// the same constants, so both sides must keep using them.
const std::string gyro_sensitivity_option_id = "gyro_sensitivity";
const std::string mouse_sensitivity_option_id = "mouse_sensitivity";
const std::string joystick_deadzone_option_id = "joystick_deadzone";
const std::string background_input_mode_option_id = "background_input_mode";

namespace {

// The key of this config in the modal's registry: create_general_tab() registers under it and
// get_general_config() looks it up again.
const std::string general_id = "general";

// The names double as labels.
const std::vector<trelic::config::EnumOption> off_on_choices = {{0, "Off", "Off"}, {1, "On", "On"}};

// Atomic so that a getter on one thread can test it while another creates or forgets the tab. It
// covers the flag alone, not the options behind it.
std::atomic<bool> general_created{false};

// Turns a read that comes too early into a std::runtime_error that names the missing call, before
// the registry is asked for the id.
void require_general() {
    if (!general_created.load()) {
        throw std::runtime_error("General config has not been created yet. Call create_general_tab() first.");
    }
}

// Only for options whose value is a double, such as the percent options. An enum or bool option
// would make std::get throw std::bad_variant_access.
double number_value(const std::string& option_id) {
    return std::get<double>(get_general_config().get_option_value(option_id));
}

} // namespace

// The flags in options decide which of the three device-dependent settings exist. Debug mode,
// joystick deadzone and background input are registered in every case.
trelic::config::Config& create_general_tab(const GeneralTabOptions& options, const std::string& name) {
    general_created.store(true);
    trelic::config::Config& config = create_config_tab(name, general_id, false);
    config.add_bool_option("debug_mode", "Debug Mode", "Enables debugging features.", false, true);
    // A setting skipped here is not in the config at all, so its has_ function below returns
    // false.
    if (options.has_rumble_strength) {
        config.add_percent_option("rumble_strength", "Rumble Strength",
                                  "Controls the strength of rumble when using a controller that supports it. "
                                  "<b>Setting this to zero will disable rumble.</b>",
                                  25, false);
    }
    if (options.has_gyro_sensitivity) {
        config.add_percent_option(
            gyro_sensitivity_option_id, "Gyro Sensitivity",
            "Controls the sensitivity of gyro aiming when using items in first person for controllers that support "
            "it.<b>Setting this to zero will disable gyro.</b><br /><br /><b>Note: To recalibrate controller gyro, "
            "set the controller down on a still, flat surface for 5 seconds.</b>",
            25, false);
    }
    if (options.has_mouse_sensitivity) {
        // Mouse aiming is meant for handhelds that map gyro to the mouse; elsewhere it starts off.
        config.add_percent_option(
            mouse_sensitivity_option_id, "Mouse Sensitivity",
            "Controls the sensitivity of mouse aiming when using items in first person. <b>Setting this to zero "
            "will disable mouse aiming.</b><br /><br /><b>Note: This option does not allow mouse buttons to "
            "activate items. Mouse aiming is intended to be used with inputs that are mapped to mouse movement, "
            "such as gyro on Steam Deck.</b>",
            is_handheld_platform() ? 50 : 0, false);
    }
    config.add_percent_option(joystick_deadzone_option_id, "Joystick Deadzone",
                              "Applies a deadzone to joystick inputs.", 5, false);
    // Starts at 1, which is "On" in off_on_choices and the value get_background_input_mode() tests
    // for.
    config.add_enum_option(background_input_mode_option_id, "Background Input Mode",
                           "Allows the game to read controller input when out of focus.<br/><b>This setting does "
                           "not affect keyboard input.</b>",
                           off_on_choices, 1, false);
    return config;
}

// Every getter below passes through here, so each of them throws until create_general_tab() has
// run.
trelic::config::Config& get_general_config() {
    require_general();
    return get_config(general_id);
}

// The option must hold a bool. The On/Off choice of the background input mode is an enum value, so
// reading it here would throw std::bad_variant_access.
bool get_general_bool_option(const std::string& option_id) {
    return std::get<bool>(get_general_config().get_option_value(option_id));
}

// These ask the config itself, so the answer follows what create_general_tab() registered.
bool has_rumble_strength() { return get_general_config().has_option("rumble_strength"); }
bool has_gyro_sensitivity() { return get_general_config().has_option(gyro_sensitivity_option_id); }
bool has_mouse_sensitivity() { return get_general_config().has_option(mouse_sensitivity_option_id); }

// Rumble, gyro and mouse sensitivity may be unregistered, so ask the matching has_ function first.
// The joystick deadzone needs no such check.
double get_rumble_strength() { return number_value("rumble_strength"); }
double get_gyro_sensitivity() { return number_value(gyro_sensitivity_option_id); }
double get_mouse_sensitivity() { return number_value(mouse_sensitivity_option_id); }
double get_joystick_deadzone() { return number_value(joystick_deadzone_option_id); }

// The choice is stored as its uint32_t value, not as a bool: 0 is Off and 1 is On.
bool get_background_input_mode() {
    return std::get<uint32_t>(get_general_config().get_option_value(background_input_mode_option_id)) == 1;
}

bool get_debug_mode() { return get_general_bool_option("debug_mode"); }

// Clears the flag only and leaves the registered config alone. The getters throw again until the
// next create_general_tab().
void forget_general_tab() { general_created.store(false); }

} // namespace trelicui::config
