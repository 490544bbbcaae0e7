#pragma once
// The port's own registry of SDL game controllers: each opened controller gets a
// stable identity (uid) made from its GUID and serial, the list carries readable
// labels, and the controllers are matched to the ports of the current input
// configuration, whose bindings are evaluated on them into packed port states.
// Every operation takes the registry mutex; the configuration's lock is taken,
// and let go, before it, never together with it.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "qev/input/input_config.h"

namespace qev {

struct GamepadRecord {
    SDL_GameController* controller = nullptr;
    int32_t instance_id = -1;
    std::string guid; // SDL's GUID text, at most 32 characters
    std::string uid;  // guid + "!" + serial, or guid + "!#" + n
    std::string name;
};

struct GamepadInfo {
    std::string guid;
    std::string uid;
    std::string name;
    std::string label; // the name, numbered " (k)" when several controllers share it
};

/// Only the first 16 registered controllers take part in matching, assisting and rumble.
inline constexpr std::size_t matched_gamepad_limit = 16;

struct GamepadMatch {
    std::array<int32_t, input_config::port_count> port_gamepad{-1, -1, -1, -1}; // registry index or -1
    std::array<bool, matched_gamepad_limit> used{};
};

/// Opens and registers the game controller at the SDL device index; other devices,
/// failed opens (reported) and instances already registered are left out.
void open_gamepad(int device_index);
/// Closes and forgets the first record of the instance; unknown ids are ignored.
void close_gamepad(int32_t instance_id);
std::vector<GamepadInfo> list_gamepads();

/// Ports that are connected gamepads take the controller of their uid first, then,
/// for those left, one of their guid; a controller goes to one port at most.
GamepadMatch match_gamepads_to_ports(const input_config::InputConfig& config);

/// Buttons in bits 0-15, stick x and y as signed bytes in bits 16-23 and 24-31;
/// 0 for a null or detached controller.
uint32_t evaluate_gamepad_bindings(SDL_GameController* controller, const input_config::Bindings& bindings);

/// Evaluates every port on its matched controller, and the assisting controller of
/// a keyboard port 1.
void update_gamepad_states();
/// The port's buttons in the low 16 bits, its stick (-80..80) through the outputs
/// (set to 0 first, may be null). A keyboard port reads SDL's keyboard state now.
uint32_t get_gamepad_port_state(uint32_t port, int8_t* stick_x, int8_t* stick_y);
/// The port is connected and has a device; false for ports above 3.
bool port_has_device(uint32_t port);

void set_gamepad_rumble(uint32_t port, bool on);
/// Sends full rumble on, or off, to each active controller whose state changed.
void update_gamepad_rumble();

} // namespace qev
