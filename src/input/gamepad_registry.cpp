/*
 * Keeps the list of opened SDL controllers, turns their input into N64 port states and passes
 * rumble requests on to them. Opening and closing change the list; each state update matches it
 * afresh to the ports and stores one packed word per port, which the port query later unpacks.
 * Keyboard ports skip that store and read the keys at query time, with an unmatched controller
 * helping out. Rumble runs the other way: a request is only noted per port, and the rumble update
 * finds the controller and sends it. Helpers taking a record list expect the caller to hold the
 * mutex.
 */
#include "qev/input/gamepad_registry.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/log.h"

namespace qev {

namespace {

using input_config::Binding;
using input_config::BindingSource;
using input_config::Bindings;
using input_config::DeviceType;
using input_config::InputConfig;
using input_config::PortConfig;

// An axis bound to an N64 button counts as pressed strictly above this: 12000 is not a press,
// 12001 is.
constexpr int axis_press_threshold = 12000;
// Smallest axis value that moves the stick; it gives 8000 * 80 / 32767 = 19, so an axis never
// yields 1 to 18.
constexpr int axis_stick_threshold = 8000;
constexpr int stick_limit = 80;

// Indices of the stick directions in the N64 input table.
constexpr std::size_t analog_up = 14;
constexpr std::size_t analog_down = 15;
constexpr std::size_t analog_left = 16;
constexpr std::size_t analog_right = 17;

struct Registry {
    std::mutex mutex;
    std::vector<GamepadRecord> records;
    // Packed words from the last update_gamepad_states; they stay as they are until the next one.
    std::array<uint32_t, input_config::port_count> port_states{};
    uint32_t assist_state = 0;
    std::array<bool, input_config::port_count> rumble_on{};
    // Indexed by position in `records`, whereas `rumble_on` is indexed by port.
    std::array<bool, matched_gamepad_limit> rumble_sent{};
};

Registry& registry() {
    static Registry instance;
    return instance;
}

bool uid_taken(const std::vector<GamepadRecord>& records, const std::string& uid) {
    return std::any_of(records.begin(), records.end(), [&](const GamepadRecord& r) { return r.uid == uid; });
}

// Two pads with GUID G and the same serial S become "G!S" and "G!#1"; a third becomes "G!#2". The
// lowest free number is taken, so one released by a closed pad is given out again. The result
// depends on connection order whenever the serial is missing or shared.
std::string derive_uid(const std::vector<GamepadRecord>& records, const std::string& guid, const char* serial) {
    if (serial != nullptr && serial[0] != '\0') {
        std::string uid = guid + "!" + serial;
        if (!uid_taken(records, uid)) {
            return uid;
        }
    }
    for (int n = 1;; ++n) {
        std::string uid = guid + "!#" + std::to_string(n);
        if (!uid_taken(records, uid)) {
            return uid;
        }
    }
}

int clamp_stick(int value) { return std::clamp(value, -stick_limit, stick_limit); }

// The cast to uint8_t comes before widening so that a negative stick value cannot spread its sign
// into the neighbouring bits. Buttons 0x8000 with x = 80 and y = -80 (bytes 0x50 and 0xB0) pack to
// 0xB0508000.
uint32_t pack(uint16_t buttons, int x, int y) {
    return uint32_t{buttons} | (uint32_t{static_cast<uint8_t>(clamp_stick(x))} << 16) |
           (uint32_t{static_cast<uint8_t>(clamp_stick(y))} << 24);
}

// Going through int8_t brings the sign back: byte 0xB0 is 176 unsigned and -80 signed.
int8_t stick_x_of(uint32_t state) { return static_cast<int8_t>(static_cast<uint8_t>(state >> 16)); }
int8_t stick_y_of(uint32_t state) { return static_cast<int8_t>(static_cast<uint8_t>(state >> 24)); }

// Moves the stick by `amount` in the direction of the table entry `index`.
void add_direction(std::size_t index, int amount, int& x, int& y) {
    // Up is positive y and right positive x. Button entries reach the default and change nothing,
    // so callers may pass any table index; opposite directions cancel out.
    switch (index) {
    case analog_up:
        y += amount;
        break;
    case analog_down:
        y -= amount;
        break;
    case analog_left:
        x -= amount;
        break;
    case analog_right:
        x += amount;
        break;
    default:
        break;
    }
}

bool is_matchable(const PortConfig& port) { return port.connected && port.device.type == DeviceType::Gamepad; }

GamepadMatch match_locked(const std::vector<GamepadRecord>& records, const InputConfig& config) {
    GamepadMatch match;
    const std::size_t n = std::min(records.size(), matched_gamepad_limit);
    // Gives the port the lowest-numbered free controller that passes the test, or leaves its entry
    // at -1.
    auto take = [&](std::size_t port, auto&& same) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!match.used[i] && same(records[i])) {
                match.used[i] = true;
                match.port_gamepad[port] = static_cast<int32_t>(i);
                return;
            }
        }
    };
    // The uid pass covers all ports before any guid is tried. With pads "G!#1" and "G!#2", a first
    // port wanting an absent uid of GUID G and a second wanting "G!#1", the second gets its own
    // pad and the first falls back to "G!#2". In a single pass the first port would have taken
    // "G!#1".
    for (std::size_t port = 0; port < input_config::port_count; ++port) {
        const PortConfig& entry = config.ports[port];
        if (is_matchable(entry) && !entry.device.uid.empty()) {
            take(port, [&](const GamepadRecord& r) { return r.uid == entry.device.uid; });
        }
    }
    for (std::size_t port = 0; port < input_config::port_count; ++port) {
        const PortConfig& entry = config.ports[port];
        if (is_matchable(entry) && match.port_gamepad[port] < 0 && !entry.device.guid.empty()) {
            take(port, [&](const GamepadRecord& r) { return r.guid == entry.device.guid; });
        }
    }
    return match;
}

// The first of the first 16 controllers that no port took, or -1.
int32_t first_unmatched(const std::vector<GamepadRecord>& records, const GamepadMatch& match) {
    const std::size_t n = std::min(records.size(), matched_gamepad_limit);
    for (std::size_t i = 0; i < n; ++i) {
        if (!match.used[i]) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

bool keyboard_port_one(const InputConfig& config) {
    return config.ports[0].connected && config.ports[0].device.type == DeviceType::Keyboard;
}

} // namespace

void open_gamepad(int device_index) {
    if (!SDL_IsGameController(device_index)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (controller == nullptr) {
        platform::log_line(platform::LogChannel::app, "SDL_GameControllerOpen(%d) failed: %s", device_index,
                           SDL_GetError());
        return;
    }
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    const int32_t instance = SDL_JoystickInstanceID(joystick);
    // 32 hex digits and the terminating zero.
    char guid_text[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid_text, sizeof(guid_text));
    const char* sdl_name = SDL_GameControllerName(controller);
    const std::string name = sdl_name != nullptr && sdl_name[0] != '\0' ? sdl_name : "Controller";

    Registry& state = registry();
    std::lock_guard lock(state.mutex);
    // The device index can change as pads come and go, so a repeated open is recognised by the
    // instance id.
    const bool known = std::any_of(state.records.begin(), state.records.end(),
                                   [&](const GamepadRecord& r) { return r.instance_id == instance; });
    if (known) {
        SDL_GameControllerClose(controller); // SDL counts opens: this drops only ours
        return;
    }
    // The uid is chosen under the same lock that covers the push_back, so two opens cannot settle
    // on the same one.
    GamepadRecord record{controller, instance, guid_text,
                         derive_uid(state.records, guid_text, SDL_JoystickGetSerial(joystick)), name};
    // Logged before the move below, which may empty the record's strings.
    platform::log_line(platform::LogChannel::app, "gamepad connected: %s [%s]", record.name.c_str(),
                       record.uid.c_str());
    state.records.push_back(std::move(record));
}

void close_gamepad(int32_t instance_id) {
    Registry& state = registry();
    std::lock_guard lock(state.mutex);
    const auto match = std::find_if(state.records.begin(), state.records.end(),
                                     [&](const GamepadRecord& r) { return r.instance_id == instance_id; });
    if (match == state.records.end()) {
        return;
    }
    // Closing under the mutex keeps the pointer from being freed while an update evaluates or
    // rumbles it. The record must outlive this call and the log line, as both read from it.
    SDL_GameControllerClose(match->controller);
    platform::log_line(platform::LogChannel::app, "gamepad disconnected: %s", match->name.c_str());
    state.records.erase(match);
}

std::vector<GamepadInfo> list_gamepads() {
    Registry& state = registry();
    std::lock_guard lock(state.mutex);
    std::map<std::string, int> name_counts;
    // Names are counted first because the first pad of a shared name needs its number too: "Pad",
    // "Pad", "Stick" are labelled "Pad (1)", "Pad (2)", "Stick".
    for (const GamepadRecord& record : state.records) {
        ++name_counts[record.name];
    }
    std::map<std::string, int> seen;
    std::vector<GamepadInfo> list;
    list.reserve(state.records.size());
    for (const GamepadRecord& record : state.records) {
        std::string label = record.name;
        if (name_counts[record.name] >= 2) {
            label += " (" + std::to_string(++seen[record.name]) + ")";
        }
        list.push_back({record.guid, record.uid, record.name, std::move(label)});
    }
    return list;
}

// The returned indexes describe the list at the time of the call; a later close moves the
// following records down by one.
GamepadMatch match_gamepads_to_ports(const InputConfig& config) {
    Registry& state = registry();
    std::lock_guard lock(state.mutex);
    return match_locked(state.records, config);
}

uint32_t evaluate_gamepad_bindings(SDL_GameController* controller, const Bindings& bindings) {
    if (controller == nullptr || SDL_GameControllerGetAttached(controller) == SDL_FALSE) {
        return 0;
    }
    uint16_t buttons = 0;
    int x = 0;
    int y = 0;
    for (std::size_t i = 0; i < input_config::n64_input_count; ++i) {
        const Binding& binding = bindings[i];
        bool pressed = false;
        int value = 0;
        if (binding.source == BindingSource::GamepadAxis) {
            value = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(binding.code));
            // Flipping the sign lets the tests below look for positive values only: with dir -1 an
            // axis at -20000 counts as 20000, and one at 20000 as -20000, which is no press.
            if (binding.dir < 0) {
                value = -value;
            }
            pressed = value > axis_press_threshold;
        } else if (binding.source == BindingSource::GamepadButton) {
            pressed =
                SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(binding.code)) != 0;
        } else {
            // Keyboard and empty bindings contribute nothing here; keys are handled in
            // get_gamepad_port_state.
            continue;
        }
        const uint16_t mask = input_config::n64_inputs[i].mask;
        // A zero mask marks the four stick directions, which go on to the analog part below.
        if (mask != 0) {
            if (pressed) {
                buttons |= mask;
            }
            continue;
        }
        // A button pushes the stick all the way, an axis in proportion: 16000 * 80 / 32767 = 39
        // after truncation.
        int amount = 0;
        if (binding.source == BindingSource::GamepadButton) {
            amount = pressed ? stick_limit : 0;
        } else if (value >= axis_stick_threshold) {
            // The dead zone is cut, not rescaled.
            amount = value * stick_limit / 32767;
        }
        add_direction(i, amount, x, y);
    }
    // Sums beyond 80 are clamped while packing.
    return pack(buttons, x, y);
}

void update_gamepad_states() {
    // One snapshot serves the whole update, so the matching and the bindings come from the same
    // configuration.
    const std::shared_ptr<const InputConfig> config = input_config::get_current_input_config();
    Registry& state = registry();
    std::lock_guard lock(state.mutex);
    const GamepadMatch match = match_locked(state.records, *config);
    for (std::size_t port = 0; port < input_config::port_count; ++port) {
        const int32_t index = match.port_gamepad[port];
        // Writing 0 for an unmatched port releases the buttons of a controller that has gone.
        state.port_states[port] =
            index < 0 ? 0 : evaluate_gamepad_bindings(state.records[index].controller, config->ports[port].bindings);
    }
    // Cleared first, so nothing lingers once port 1 leaves the keyboard, the spare pad goes or the
    // profile is missing.
    state.assist_state = 0;
    if (keyboard_port_one(*config)) {
        const int32_t assist = first_unmatched(state.records, match);
        const input_config::Profile* profile = config->find_profile("Default Gamepad");
        if (assist >= 0 && profile != nullptr) {
            state.assist_state = evaluate_gamepad_bindings(state.records[assist].controller, profile->bindings);
        }
    }
}

uint32_t get_gamepad_port_state(uint32_t port, int8_t* stick_x, int8_t* stick_y) {
    if (stick_x != nullptr) {
        *stick_x = 0;
    }
    if (stick_y != nullptr) {
        *stick_y = 0;
    }
    if (port >= input_config::port_count) {
        return 0;
    }
    const std::shared_ptr<const InputConfig> config = input_config::get_current_input_config();
    const PortConfig& entry = config->ports[port];
    if (!entry.connected || entry.device.type == DeviceType::None) {
        return 0;
    }
    Registry& state = registry();
    std::lock_guard lock(state.mutex);
    uint16_t buttons = 0;
    int x = 0;
    int y = 0;
    if (entry.device.type == DeviceType::Keyboard) {
        int key_count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&key_count);
        for (std::size_t i = 0; i < input_config::n64_input_count; ++i) {
            const Binding& binding = entry.bindings[i];
            // The range tests stand before the array read because they guard its index; code 0 is
            // SDL's unknown scancode.
            if (binding.source != BindingSource::Keyboard || binding.code < 1 || binding.code > 511 ||
                binding.code >= key_count || keys[binding.code] == 0) {
                continue;
            }
            // Needs no case split: stick entries have mask 0, and add_direction ignores button
            // entries.
            buttons |= input_config::n64_inputs[i].mask;
            add_direction(i, stick_limit, x, y);
        }
        // Keys win over the assisting pad's stick, which is used only when they add up to zero on
        // both axes, as when none is held or left and right cancel.
        if (x == 0 && y == 0) {
            x = stick_x_of(state.assist_state);
            y = stick_y_of(state.assist_state);
        }
        // The cast drops the stick bytes; the pad's buttons join the pressed keys instead of
        // replacing them.
        buttons |= static_cast<uint16_t>(state.assist_state);
    } else {
        const uint32_t stored = state.port_states[port];
        buttons = static_cast<uint16_t>(stored);
        x = stick_x_of(stored);
        y = stick_y_of(stored);
    }
    if (stick_x != nullptr) {
        *stick_x = static_cast<int8_t>(clamp_stick(x));
    }
    if (stick_y != nullptr) {
        *stick_y = static_cast<int8_t>(clamp_stick(y));
    }
    return buttons;
}

// Looks at the configuration alone, so a gamepad port counts even while no controller matches it.
bool port_has_device(uint32_t port) {
    if (port >= input_config::port_count) {
        return false;
    }
    const std::shared_ptr<const InputConfig> config = input_config::get_current_input_config();
    return config->ports[port].connected && config->ports[port].device.type != DeviceType::None;
}

// Only notes the request; the controller hears of it at the next update_gamepad_rumble.
void set_gamepad_rumble(uint32_t port, bool on) {
    if (port >= input_config::port_count) {
        return;
    }
    Registry& state = registry();
    std::lock_guard lock(state.mutex);
    state.rumble_on[port] = on;
}

void update_gamepad_rumble() {
    const std::shared_ptr<const InputConfig> config = input_config::get_current_input_config();
    Registry& state = registry();
    std::lock_guard lock(state.mutex);
    const GamepadMatch match = match_locked(state.records, *config);
    // Turns the matching round, from controller to port. The fill is needed because the zeros of
    // `{}` would name port 0.
    std::array<int32_t, matched_gamepad_limit> rumble_port{};
    rumble_port.fill(-1);
    for (std::size_t port = 0; port < input_config::port_count; ++port) {
        const int32_t index = match.port_gamepad[port];
        if (index >= 0 && config->ports[port].pak != input_config::PakType::None) {
            rumble_port[index] = static_cast<int32_t>(port);
        }
    }
    if (keyboard_port_one(*config) && config->ports[0].pak != input_config::PakType::None) {
        const int32_t assist = first_unmatched(state.records, match);
        if (assist >= 0) {
            // The assisting pad was left over by the matching, so this overwrites no other port's
            // entry.
            rumble_port[assist] = 0;
        }
    }
    const std::size_t n = std::min(state.records.size(), matched_gamepad_limit);
    for (std::size_t i = 0; i < matched_gamepad_limit; ++i) {
        if (i >= n || rumble_port[i] < 0) {
            state.rumble_sent[i] = false;
            continue;
        }
        const bool on = state.rumble_on[rumble_port[i]];
        // An unchanged state sends nothing, which keeps the per-controller SDL calls to one per
        // change.
        if (on == state.rumble_sent[i]) {
            continue;
        }
        if (on) {
            SDL_GameControllerRumble(state.records[i].controller, 0xFFFF, 0xFFFF, 0xFFFFFFFFu);
        } else {
            SDL_GameControllerRumble(state.records[i].controller, 0, 0, 0);
        }
        state.rumble_sent[i] = on;
    }
}

} // namespace qev
