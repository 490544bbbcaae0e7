#include "qev/input/input_config.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "qev/settings/input_settings_file.h"

namespace qev::input_config {

namespace {

// SDL scancodes of the built-in keyboard profile, in the order of the input table.
constexpr std::array<int32_t, n64_input_count> default_keyboard_scancodes{
    27,  // X          -> A
    29,  // Z          -> B
    225, // left Shift -> Z
    40,  // Return     -> Start
    20,  // Q          -> L
    26,  // W          -> R
    12,  // I          -> C-Up
    14,  // K          -> C-Down
    13,  // J          -> C-Left
    15,  // L          -> C-Right
    23,  // T          -> D-Pad Up
    10,  // G          -> D-Pad Down
    9,   // F          -> D-Pad Left
    11,  // H          -> D-Pad Right
    82,  // Up arrow   -> Analog Up
    81,  // Down arrow -> Analog Down
    80,  // Left arrow -> Analog Left
    79,  // Right arrow-> Analog Right
};

Bindings default_keyboard_bindings() {
    Bindings bindings{};
    for (std::size_t i = 0; i < n64_input_count; ++i) {
        bindings[i] = {BindingSource::Keyboard, default_keyboard_scancodes[i], 0};
    }
    return bindings;
}

constexpr Binding button(int32_t sdl_button) {
    return {BindingSource::GamepadButton, sdl_button, 0};
}

constexpr Binding axis(int32_t sdl_axis, int32_t dir) {
    return {BindingSource::GamepadAxis, sdl_axis, dir};
}

// SDL game-controller buttons and axes of the built-in gamepad profile.
constexpr Bindings default_gamepad_bindings{{
    button(0),   // A              -> A
    button(1),   // B              -> B
    axis(4, 1),  // left trigger   -> Z
    button(6),   // Start          -> Start
    button(9),   // left shoulder  -> L
    button(10),  // right shoulder -> R
    axis(3, -1), // right stick y  -> C-Up
    axis(3, 1),  //                -> C-Down
    axis(2, -1), // right stick x  -> C-Left
    axis(2, 1),  //                -> C-Right
    button(11),  // D-pad up
    button(12),  // D-pad down
    button(13),  // D-pad left
    button(14),  // D-pad right
    axis(1, -1), // left stick y   -> Analog Up
    axis(1, 1),  //                -> Analog Down
    axis(0, -1), // left stick x   -> Analog Left
    axis(0, 1),  //                -> Analog Right
}};

// The published record: readers copy the pointer under the lock and read the
// record without it, so a publication never waits for a reader's work.
struct CurrentConfiguration {
    std::mutex mutex;
    std::shared_ptr<const InputConfig> config = std::make_shared<const InputConfig>();
};

CurrentConfiguration& current() {
    static CurrentConfiguration instance;
    return instance;
}

std::shared_ptr<const InputConfig> current_snapshot() {
    CurrentConfiguration& state = current();
    std::lock_guard lock(state.mutex);
    return state.config;
}

struct StoredConfiguration {
    std::mutex mutex;
    InputConfig config;
};

StoredConfiguration& stored() {
    static StoredConfiguration instance;
    return instance;
}

} // namespace

const N64Input& get_n64_input(std::size_t index) {
    return n64_inputs[index < n64_input_count ? index : 0];
}

bool Bindings::uses_gamepad(const Bindings& bindings, int kind) {
    for (const Binding& binding : bindings) {
        const bool gamepad =
            binding.source == BindingSource::GamepadButton || binding.source == BindingSource::GamepadAxis;
        if ((kind == 2 && gamepad) || (kind == 1 && binding.source == BindingSource::Keyboard)) {
            return true;
        }
    }
    return false;
}

InputConfig::InputConfig() {
    PortConfig& first = ports[0];
    first.connected = true;
    first.device.type = DeviceType::Keyboard;
    first.bindings = default_keyboard_bindings();
    first.profile = "Default Keyboard";

    profiles.push_back({"Default Keyboard", default_keyboard_bindings()});
    profiles.push_back({"Default Gamepad", default_gamepad_bindings});
}

const Profile* InputConfig::find_profile(std::string_view name) const {
    for (const Profile& profile : profiles) {
        if (profile.name == name) {
            return &profile;
        }
    }
    return nullptr;
}

Profile* InputConfig::find_profile(std::string_view name) {
    return const_cast<Profile*>(std::as_const(*this).find_profile(name));
}

bool is_default_config(const InputConfig& config) {
    static const InputConfig defaults;
    for (std::size_t port = 0; port < port_count; ++port) {
        const PortConfig& entry = config.ports[port];
        const PortConfig& wanted = defaults.ports[port];
        if (entry.connected != wanted.connected || entry.device.type != wanted.device.type) {
            return false;
        }
        if (entry.connected && entry.bindings != wanted.bindings) {
            return false;
        }
    }
    return true;
}

void apply_input_config(const InputConfig& config) {
    std::shared_ptr<const InputConfig> next = std::make_shared<const InputConfig>(config);
    CurrentConfiguration& state = current();
    {
        std::lock_guard lock(state.mutex);
        state.config.swap(next);
    }
    // `next` now holds the previous record; it goes here, outside the lock.
}

std::shared_ptr<const InputConfig> get_current_input_config() { return current_snapshot(); }

PakType get_port_pak(uint32_t port, bool device_required) {
    if (port >= port_count) {
        return PakType::None;
    }
    const std::shared_ptr<const InputConfig> config = current_snapshot();
    const PortConfig& entry = config->ports[port];
    if (device_required && (!entry.connected || entry.device.type == DeviceType::None)) {
        return PakType::None;
    }
    return entry.pak;
}

InputConfig get_saved_input_config() {
    StoredConfiguration& state = stored();
    std::lock_guard lock(state.mutex);
    return state.config;
}

void replace_saved_input_config(const InputConfig& config) {
    StoredConfiguration& state = stored();
    std::lock_guard lock(state.mutex);
    state.config.ports = config.ports;
    state.config.profiles = config.profiles;
}

bool save_input_config(const InputConfig& config) {
    replace_saved_input_config(config);
    // The file is written after the lock is released: the write may be slow.
    return write_input_config(config);
}

void save_profile(const std::string& name, const Bindings& bindings) {
    if (name.empty()) {
        return;
    }
    InputConfig config = get_saved_input_config();
    if (Profile* profile = config.find_profile(name)) {
        profile->bindings = bindings;
    } else {
        config.profiles.push_back({name, bindings});
    }
    save_input_config(config);
}

void delete_profile(const std::string& name) {
    InputConfig config = get_saved_input_config();
    const auto match = std::find_if(config.profiles.begin(), config.profiles.end(),
                                    [&](const Profile& profile) { return profile.name == name; });
    if (match != config.profiles.end()) {
        config.profiles.erase(match);
    }
    save_input_config(config);
}

} // namespace qev::input_config
