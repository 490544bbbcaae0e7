// Resetting profiles to their defaults: the default tables, refined for one
// controller at a time by the host's override.
#include <stdexcept>
#include <utility>

#include "trelicinput/controller_identity.h"
#include "trelicinput/default_mappings.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"

namespace trelicinput {
namespace {

ControllerDefaultOverride& controller_default_override() {
    static ControllerDefaultOverride function;
    return function;
}

// Players in use of the active table: one more than the highest player with a device.
int32_t active_players_in_use() {
    const auto locked = lock_player_tables();
    for (int32_t player = max_players - 1; player >= 0; --player) {
        if (player_has_device(player, false)) {
            return player + 1;
        }
    }
    return 0;
}

} // namespace

void set_controller_default_override(ControllerDefaultOverride override_function) {
    controller_default_override() = std::move(override_function);
}

std::vector<InputField> get_default_binding(int32_t profile, InputDevice device, GameInput input) {
    std::vector<InputField> list = get_default_mapping(device, input);
    const auto& override_function = controller_default_override();
    if (device != InputDevice::Controller || !override_function) {
        return list;
    }
    const int joysticks = SDL_NumJoysticks();
    for (int index = 0; index < joysticks; ++index) {
        SDL_GameController* controller = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        if (controller == nullptr || get_controller_profile_index(controller) != profile) {
            continue;
        }
        if (override_function(controller, input, list)) {
            break;
        }
    }
    return list;
}

void reset_input_binding(int32_t profile, InputDevice device, GameInput input) {
    const std::vector<InputField> list = get_default_binding(profile, device, input);
    if (to_index(input) >= game_input_count) {
        throw std::out_of_range("game input " + std::to_string(to_index(input)) + " is out of range");
    }
    for (uint32_t j = 0; j < bindings_per_input; ++j) {
        set_input_binding(profile, input, j, j < list.size() ? list[j] : InputField{});
    }
}

void reset_profile_bindings(int32_t profile, InputDevice device) {
    if (device == InputDevice::Keyboard) {
        // A multi-player keyboard player starts from nothing, never from the
        // single-player keys, which another player may be using.
        const int32_t in_use = active_players_in_use();
        for (int32_t player = 0; player < in_use; ++player) {
            if (find_profile("keyboard_mp_player_" + std::to_string(player)) == profile) {
                get_profile(profile).bindings = {};
                return;
            }
        }
    }
    for (uint32_t i = 0; i < game_input_count; ++i) {
        reset_input_binding(profile, device, game_input_at(i));
    }
}

} // namespace trelicinput
