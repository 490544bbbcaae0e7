#pragma once
// The controller set-up of the four N64 ports and the saved binding profiles.
// Two copies live in the process: the current configuration, published as an
// immutable shared record that the input paths read without holding a lock for
// long, and the stored configuration that mirrors input.json.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qev::input_config {

enum class DeviceType : uint32_t {
    None = 0,
    Keyboard = 1,
    Gamepad = 2,
};

enum class PakType : uint32_t {
    None = 0,
    ControllerPak = 1,
    RumblePak = 2,
};

enum class BindingSource : uint32_t {
    None = 0,
    Keyboard = 1,
    GamepadButton = 2,
    GamepadAxis = 3,
};

/// One N64 input's binding. `code` is an SDL scancode (Keyboard), an SDL
/// game-controller button (GamepadButton) or axis (GamepadAxis); for an axis a
/// negative `dir` selects the negative half.
struct Binding {
    BindingSource source = BindingSource::None;
    int32_t code = 0;
    int32_t dir = 0;

    bool operator==(const Binding&) const = default;
};

/// An N64 input of the fixed table: its key in input.json, the label the controls
/// page shows, and its bit in the N64 button word (0 for the stick directions).
struct N64Input {
    std::string_view id;
    std::string_view label;
    uint16_t mask;
};

inline constexpr std::size_t n64_input_count = 18;

inline constexpr std::array<N64Input, n64_input_count> n64_inputs{{
    {"a", "A", 0x8000},
    {"b", "B", 0x4000},
    {"z", "Z", 0x2000},
    {"start", "Start", 0x1000},
    {"l", "L", 0x0020},
    {"r", "R", 0x0010},
    {"c_up", "C-Up", 0x0008},
    {"c_down", "C-Down", 0x0004},
    {"c_left", "C-Left", 0x0002},
    {"c_right", "C-Right", 0x0001},
    {"d_up", "D-Pad Up", 0x0800},
    {"d_down", "D-Pad Down", 0x0400},
    {"d_left", "D-Pad Left", 0x0200},
    {"d_right", "D-Pad Right", 0x0100},
    {"analog_up", "Analog Up", 0},
    {"analog_down", "Analog Down", 0},
    {"analog_left", "Analog Left", 0},
    {"analog_right", "Analog Right", 0},
}};

/// One binding per N64 input, indexed like `n64_inputs`.
struct Bindings : std::array<Binding, n64_input_count> {
    /// Whether any of the bindings reads the device kind: 2 a gamepad (button or
    /// axis), 1 the keyboard. Any other kind gives false.
    static bool uses_gamepad(const Bindings& bindings, int kind);

    bool operator==(const Bindings&) const = default;
};

/// The table entry of `index`; an index past the table gives entry 0.
const N64Input& get_n64_input(std::size_t index);

struct DeviceInfo {
    DeviceType type = DeviceType::None;
    std::string guid; // SDL's 32-hex-digit joystick GUID text, empty for none
    std::string name;
    std::string uid;  // identity of one physical controller

    bool operator==(const DeviceInfo&) const = default;
};

struct PortConfig {
    bool connected = false;
    DeviceInfo device;
    PakType pak = PakType::ControllerPak;
    Bindings bindings{};
    std::string profile; // name of the profile the bindings came from

    bool operator==(const PortConfig&) const = default;
};

struct Profile {
    std::string name;
    Bindings bindings{};

    bool operator==(const Profile&) const = default;
};

inline constexpr std::size_t port_count = 4;

struct InputConfig {
    /// Port 1 connected to the keyboard with the "Default Keyboard" bindings, the
    /// other ports unconnected, and the profiles "Default Keyboard" and "Default Gamepad".
    InputConfig();

    /// The first profile whose name equals `name` byte for byte, or null.
    const Profile* find_profile(std::string_view name) const;
    Profile* find_profile(std::string_view name);

    bool operator==(const InputConfig&) const = default;

    std::array<PortConfig, port_count> ports;
    std::vector<Profile> profiles;
};

/// Whether each port's connected flag and device type equal the default
/// configuration's and, for a connected port, all its bindings do too. Paks,
/// device texts, profile names and the profile list are not compared.
bool is_default_config(const InputConfig& config);

// ---- current configuration ---------------------------------------------------

/// Publishes a copy of `config` as the current configuration. The copy is built
/// before the lock is taken, and the previous record is let go after it is released.
void apply_input_config(const InputConfig& config);

/// The current configuration; the record never changes while it is held.
std::shared_ptr<const InputConfig> get_current_input_config();

/// The port's pak in the current configuration; None for a port above 3, and None
/// when `device_required` is set and the port is unconnected or has no device.
PakType get_port_pak(uint32_t port, bool device_required);

// ---- stored configuration ----------------------------------------------------

/// A copy of the stored configuration.
InputConfig get_saved_input_config();

/// Makes `config`'s ports and profiles the stored configuration.
void replace_saved_input_config(const InputConfig& config);

/// Replaces the stored configuration with `config`, then writes input.json and
/// returns whether that worked. The stored copy keeps the new content either way.
bool save_input_config(const InputConfig& config);

/// Replaces the bindings of the first profile named `name` in a copy of the stored
/// configuration, or appends the profile, and saves the copy. An empty name does nothing.
void save_profile(const std::string& name, const Bindings& bindings);

/// Removes the first profile named `name` from a copy of the stored configuration
/// and saves the copy, also when no profile has that name.
void delete_profile(const std::string& name);

} // namespace qev::input_config
