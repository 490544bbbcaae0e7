#pragma once
// The first run of the program (no input.json yet): port 1 defaults to the first
// game controller found, and the settings UI learns that it is a first run.
#include <optional>
#include <string>

#include "qev/input/input_config.h"

namespace qev {

/// Whether input.json was missing when start-up began.
bool is_first_run();
/// Written once by start-up, before the settings UI reads it.
void set_first_run(bool first_run);

struct ControllerIdentity {
    std::string guid;
    std::string name;
};

/// The GUID string and name of the first joystick index that SDL takes for a game
/// controller; nothing when there is none.
std::optional<ControllerIdentity> find_first_game_controller();

/// Port 1 becomes `controller` with the "Default Gamepad" profile name, and that
/// profile's bindings when `config` holds it.
void bind_port1_to_controller(input_config::InputConfig& config, const ControllerIdentity& controller);

/// The first-run step: SDL's game-controller subsystem is started, and when a game
/// controller with a non-empty GUID is found port 1 is bound to it, the result
/// saved to input.json and the choice logged.
void default_port1_to_first_controller(input_config::InputConfig& config);

} // namespace qev
