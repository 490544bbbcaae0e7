/*
 * Makes the first controller SDL recognises the device of port 1, then saves and logs the choice;
 * when none is found, the config is neither changed nor saved. The search reads SDL's device list,
 * so the game-controller subsystem must be started before it. The first-run flag is separate
 * state: the binding never tests it, so the caller decides when defaulting applies.
 */
#include "qev/app/first_run.h"

#include <atomic>

#include <SDL.h>

#include "platform/log.h"
#include "qev/settings/input_settings_file.h"

namespace qev {

namespace {

std::atomic<bool> first_run{false};

} // namespace

bool is_first_run() { return first_run.load(); }

void set_first_run(bool value) { first_run.store(value); }

std::optional<ControllerIdentity> find_first_game_controller() {
    // The count is asked anew on every pass: a controller may come or go meanwhile.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (!SDL_IsGameController(index)) {
            continue;
        }
        // A GUID string is 32 hex digits plus the terminating zero; a smaller buffer would cut it
        // short.
        char guid[33] = {};
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof(guid));
        const char* name = SDL_GameControllerNameForIndex(index);
        return ControllerIdentity{guid, name != nullptr && name[0] != '\0' ? name : "Controller"};
    }
    return std::nullopt;
}

void bind_port1_to_controller(input_config::InputConfig& config, const ControllerIdentity& controller) {
    input_config::PortConfig& port = config.ports[0];
    port.connected = true;
    port.device = input_config::DeviceInfo{input_config::DeviceType::Gamepad, controller.guid, controller.name, ""};
    port.profile = "Default Gamepad";
    // Without this profile the port keeps its earlier bindings under the new profile name.
    if (const input_config::Profile* profile = config.find_profile("Default Gamepad")) {
        port.bindings = profile->bindings;
    }
}

void default_port1_to_first_controller(input_config::InputConfig& config) {
    // Must precede SDL_Init, which can fail where SDL expects to wrap main itself.
    SDL_SetMainReady();
    SDL_Init(SDL_INIT_GAMECONTROLLER);
    const std::optional<ControllerIdentity> controller = find_first_game_controller();
    if (!controller || controller->guid.empty()) {
        return;
    }
    bind_port1_to_controller(config, *controller);
    input_config::save_input_config(config);
    platform::log_line(platform::LogChannel::app, "first run: defaulting port 1 to controller \"%s\"",
                       controller->name.c_str());
}

} // namespace qev
