/*
 * Turns the bindings of the older input configuration into input-library profiles, first for each
 * port and then for each named preset, with one profile per device kind the bindings use. Both
 * paths obtain a profile index and hand it to copy_legacy_bindings, which converts slot by slot.
 * The first port also overwrites the default profiles, and a port with a stored controller GUID
 * ties that controller to its new profile. The profiles are written to disk once, after the last
 * of them is filled.
 */
#include "qev/frontend/legacy_bindings_import.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <string>

#include "trelic/game_registry.h"
#include "trelicinput/controller_identity.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/profiles_file.h"

namespace qev::frontend {

namespace {

using input_config::BindingSource;
using trelicinput::GameInput;
using trelicinput::InputDevice;
using trelicinput::InputField;
using trelicinput::InputType;

// input.json's slot order (a, b, z, start, l, r, the C buttons, the D-pad, the stick
// up, down, left, right) in game inputs.
constexpr std::array<GameInput, input_config::n64_input_count> legacy_slot_inputs = {
    GameInput::A,          GameInput::B,          GameInput::Z,         GameInput::START,      GameInput::L,
    GameInput::R,          GameInput::C_UP,       GameInput::C_DOWN,    GameInput::C_LEFT,     GameInput::C_RIGHT,
    GameInput::DPAD_UP,    GameInput::DPAD_DOWN,  GameInput::DPAD_LEFT, GameInput::DPAD_RIGHT, GameInput::Y_AXIS_POS,
    GameInput::Y_AXIS_NEG, GameInput::X_AXIS_NEG, GameInput::X_AXIS_POS,
};

// SDL numbers its scancodes below 512. Code 0 is SDL_SCANCODE_UNKNOWN, so convert_binding accepts
// 1 to 511.
constexpr int32_t largest_legacy_scancode = 511;
constexpr int32_t largest_pad_button = SDL_CONTROLLER_BUTTON_TOUCHPAD;
constexpr int32_t largest_pad_axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;

InputField field(InputType type, int32_t id) { return {static_cast<uint32_t>(type), id}; }

// One legacy binding as a binding of the device kind; what that kind cannot read is empty.
InputField convert_binding(const input_config::Binding& binding, InputDevice device) {
    if (device == InputDevice::Keyboard) {
        if (binding.source == BindingSource::Keyboard && binding.code >= 1 && binding.code <= largest_legacy_scancode) {
            return field(InputType::Keyboard, binding.code);
        }
        return {};
    }
    if (binding.source == BindingSource::GamepadButton && binding.code >= 0 && binding.code <= largest_pad_button) {
        return field(InputType::ControllerButton, binding.code);
    }
    // The axis number is shifted by one so that axis 0 can carry a sign too: axis 0 becomes 1 or
    // -1, and axis 5 becomes 6 or -6.
    if (binding.source == BindingSource::GamepadAxis && binding.code >= 0 && binding.code <= largest_pad_axis) {
        // The old file stored the half as a sign; 0 counted as the negative one.
        return field(InputType::ControllerAxis, binding.dir > 0 ? binding.code + 1 : -(binding.code + 1));
    }
    return {};
}

const char* kind_suffix(InputDevice device) { return device == InputDevice::Keyboard ? "_keyboard" : "_controller"; }

int uses_kind(InputDevice device) { return device == InputDevice::Keyboard ? 1 : 2; }

int32_t default_profile(InputDevice device) {
    return device == InputDevice::Keyboard ? trelicinput::get_default_keyboard_profile_index()
                                           : trelicinput::get_default_controller_profile_index();
}

// The identity the port's device had: the numbers of its joystick GUID and, as the
// serial, what its uid carries after the first "!".
trelicinput::ControllerIdentity legacy_identity(const input_config::DeviceInfo& device) {
    const SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString(device.guid.c_str());
    Uint16 vendor = 0;
    Uint16 product = 0;
    Uint16 version = 0;
    Uint16 crc16 = 0;
    SDL_GetJoystickGUIDInfo(guid, &vendor, &product, &version, &crc16);
    trelicinput::ControllerIdentity identity;
    // Only the first mark splits the uid, so "pad!12!3" gives the serial "12!3"; without a mark
    // the serial keeps its initial value.
    const size_t mark = device.uid.find('!');
    if (mark != std::string::npos) {
        identity.serial = device.uid.substr(mark + 1);
    }
    identity.vendor = vendor;
    identity.product = product;
    identity.version = version;
    identity.crc16 = crc16;
    return identity;
}

// Ports count from 0 in the profile key and from 1 in the visible name: the keyboard profile of
// port 0 is "legacy_port_0_keyboard", shown as "Imported Player 1".
void import_port(size_t port, const input_config::PortConfig& config, InputDevice device) {
    const std::string digit = std::to_string(port);
    const int32_t profile = trelicinput::add_profile("legacy_port_" + digit + kind_suffix(device),
                                                     "Imported Player " + std::to_string(port + 1), device, true);
    // A negative index means there is no profile to fill, so the default profile and the
    // remembered controller are left alone as well.
    if (profile < 0) {
        return;
    }
    copy_legacy_bindings(profile, device, config.bindings);
    if (port == 0) {
        copy_legacy_bindings(default_profile(device), device, config.bindings);
    }
    // Without a GUID there is nothing to recognise the controller by, and a keyboard profile has
    // no controller to remember.
    if (device == InputDevice::Controller && !config.device.guid.empty()) {
        trelicinput::set_controller_profile(legacy_identity(config.device), profile);
    }
}

// The key is built from the preset's position, not its name, so two presets with the same name
// still get separate keys.
void import_preset(size_t index, const input_config::Profile& preset, InputDevice device) {
    const int32_t profile = trelicinput::add_profile("legacy_preset_" + std::to_string(index) + kind_suffix(device),
                                                     preset.name, device, true);
    if (profile >= 0) {
        copy_legacy_bindings(profile, device, preset.bindings);
    }
}

constexpr InputDevice import_kinds[] = {InputDevice::Keyboard, InputDevice::Controller};

} // namespace

void copy_legacy_bindings(int32_t profile, InputDevice device, const input_config::Bindings& bindings) {
    for (size_t slot = 0; slot < legacy_slot_inputs.size(); ++slot) {
        trelicinput::clear_input_binding(profile, legacy_slot_inputs[slot]);
        // A binding the device kind cannot read is written as an empty field, not skipped, so the
        // profile's earlier slot 0 binding does not survive. A keyboard key on A, for instance,
        // leaves A empty in a controller profile.
        trelicinput::set_input_binding(profile, legacy_slot_inputs[slot], 0, convert_binding(bindings[slot], device));
    }
}

void import_legacy_bindings() {
    const input_config::InputConfig stored = input_config::get_saved_input_config();
    for (size_t port = 0; port < stored.ports.size(); ++port) {
        for (const InputDevice device : import_kinds) {
            // A port bound to both keyboard and controller yields two profiles, and one bound to
            // neither yields none.
            if (input_config::Bindings::uses_gamepad(stored.ports[port].bindings, uses_kind(device))) {
                import_port(port, stored.ports[port], device);
            }
        }
    }
    for (size_t index = 0; index < stored.profiles.size(); ++index) {
        for (const InputDevice device : import_kinds) {
            if (input_config::Bindings::uses_gamepad(stored.profiles[index].bindings, uses_kind(device))) {
                import_preset(index, stored.profiles[index], device);
            }
        }
    }
    // Comes after both loops so that the file holds all the imports. If the write fails, the
    // imported profiles stay in memory.
    if (!trelicinput::save_profiles(trelic::get_config_path() / "controls.json")) {
        std::fputs("[VantorTrelic] Could not persist imported input bindings; input.json remains intact.\n", stderr);
    }
}

} // namespace qev::frontend
