/*
 * Sorts SDL events by type and hands each to its consumer: the game, the device registry, a
 * binding scan or the UI queue. Presses and other ordinary UI events pass a gate that holds them
 * back while the input is claimed, while a few go straight to the queue. A new controller is
 * opened by device index and from then on known by its instance id. Its profile is made at once,
 * or in single-player mode put off through the shared pending list. After its own handling, an
 * event that did not end the program also goes to player assignment.
 */
#include "qev/input/sdl_event_dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "trelicinput/device_registry.h"
#include "qev/input/input_event_services.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_scanning.h"
#include "trelicinput/input_ui_services.h"
#include "trelicinput/player_assignment.h"
#include "trelic/game_status.h"
#include "trelic/runtime_start.h"

namespace trelicinput {
namespace {

constexpr float standard_gravity = 9.80665f;
constexpr float degrees_per_radian = 57.29578f;
// How far yaw may lean on the pad's roll when the pad is held tilted.
constexpr float yaw_relax_factor = 1.41f;
// The UI's note that a stick push finished a scan: the code is the axis.
constexpr Uint32 scan_axis_user_event = 0x8000;

// Main thread only.
struct DispatchState {
    // The instance id names one connection, so unplugging can drop exactly that entry.
    std::unordered_map<SDL_JoystickID, ControllerIdentity> pending; // arrived in single-player mode
    std::vector<std::filesystem::path> dropped;
    ControllerProfileCreatedCallback profile_created;
};

DispatchState& dispatch() {
    static DispatchState state;
    return state;
}

bool is_menu_navigation_game_input(GameInput input) {
    return input == GameInput::TOGGLE_MENU || input == GameInput::ACCEPT_MENU || input == GameInput::APPLY_MENU;
}

void handle_key_down(const SDL_Event& event) {
    const SDL_Keysym& key = event.key.keysym;
    // Repeats of a held key matter only to the UI, so they are dropped while it does not capture
    // the input.
    if (event.key.repeat != 0 && !ui_captures_input()) {
        return;
    }
    if (key.scancode == SDL_SCANCODE_F11 || is_fullscreen_shortcut(key.scancode, key.mod)) {
        toggle_fullscreen();
    }
    // A scan takes the key for itself; the early return keeps the UI from also acting on a key
    // that is being bound.
    if (is_scanning_input()) {
        scan_key_pressed(key.scancode);
        return;
    }
    // Alt+Return is the full-screen shortcut, never a Return for the UI.
    if (!is_fullscreen_shortcut(key.scancode, key.mod)) {
        forward_event_to_ui(event);
    }
}

void handle_axis_motion(const SDL_Event& event) {
    const SDL_ControllerAxisEvent& axis = event.caxis;
    if (!is_scan_target_controller(axis.which)) {
        forward_event_to_ui(event);
        return;
    }
    // On a scan target, motion is swallowed while one of the three menu inputs is being scanned:
    // an axis cannot be bound to them here, and the UI does not see the motion either.
    if (is_menu_navigation_game_input(get_scanning_game_input())) {
        return;
    }
    const float v = static_cast<float>(axis.value) / 32768.0f;
    // Only a push past half way counts, so a slight touch or a drifting stick does not end the
    // scan: a raw 16384 is exactly 0.5 and is ignored, 16385 is taken.
    if (v > 0.5f || v < -0.5f) {
        SDL_Event note{};
        note.type = scan_axis_user_event;
        note.user.code = axis.axis;
        // Queued directly, because forward_event_to_ui would hold the note back while the scan
        // claims the input.
        queue_ui_event(note);
        scan_controller_axis(axis.which, axis.axis, axis.value);
    }
}

void handle_button_down(const SDL_Event& event) {
    const SDL_ControllerButtonEvent& button = event.cbutton;
    if (!is_scanning_input() || !is_scan_target_controller(button.which)) {
        forward_event_to_ui(event);
        return;
    }
    scan_controller_button(button.which, button.button);
}

void handle_controller_added(int device_index) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    std::printf("Controller added: %d\n", device_index);
    if (controller == nullptr) {
        std::fflush(stdout);
        return;
    }
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick);
    const char* path = SDL_JoystickPath(joystick);
    std::printf("  Instance ID: %d\n", static_cast<int>(instance));
    std::printf("  Path: %s\n", path != nullptr ? path : "(unavailable)");
    std::fflush(stdout);

    // Registration comes before the profile checks, since a controller with a known identity
    // leaves early below and still has to be in the registry.
    add_controller(instance, controller);
    // Both sensors are needed, as the gyro step also takes the accelerometer reading. SDL sends no
    // sensor events until they are enabled.
    if (SDL_GameControllerHasSensor(controller, SDL_SENSOR_GYRO) == SDL_TRUE &&
        SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL) == SDL_TRUE) {
        SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_GYRO, SDL_TRUE);
        SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE);
    }

    const ControllerIdentity identity = get_controller_identity(controller);
    if (find_controller_entry(identity) >= 0) {
        return;
    }
    // No profile is made yet in this mode; the handler set here makes it later from the pending
    // list.
    if (is_single_player_mode()) {
        set_pending_controller_profiles_handler(create_profiles_for_pending_controllers);
        dispatch().pending[instance] = identity;
        return;
    }
    set_controller_profile(identity, create_controller_profile(identity, controller));
}

void handle_controller_removed(SDL_JoystickID instance) {
    std::printf("Controller removed: %d\n", static_cast<int>(instance));
    std::fflush(stdout);
    dispatch().pending.erase(instance);
    remove_controller(instance);
}

void handle_sensor(const SDL_ControllerSensorEvent& sensor) {
    ControllerState& record = get_controller_state(sensor.which);
    // An accelerometer event only stores its reading, in units of g. The motion filter runs on
    // gyro events and uses the latest stored reading.
    if (sensor.sensor == SDL_SENSOR_ACCEL) {
        for (int i = 0; i < 3; ++i) {
            record.accelerometer[static_cast<size_t>(i)] = sensor.data[i] / standard_gravity;
        }
        return;
    }
    if (sensor.sensor != SDL_SENSOR_GYRO) {
        return;
    }
    const MotionVector rates{sensor.data[0] * degrees_per_radian, sensor.data[1] * degrees_per_radian,
                             sensor.data[2] * degrees_per_radian};
    // SDL's event timestamps are in milliseconds, so a gap of 4 becomes 0.004 s.
    const float dt = static_cast<float>(sensor.timestamp - record.last_sensor_timestamp) * 0.001f;
    record.last_sensor_timestamp = sensor.timestamp;
    record.motion.process(rates, record.accelerometer, dt);

    const MotionVector gyro = record.motion.calibrated_gyro();
    const MotionVector gravity = record.motion.gravity();
    // Player-space yaw: the turn about the gravity axis, whichever way the pad is held.
    const float w = -(gravity[1] * gyro[1] + gravity[2] * gyro[2]);
    // The second bound is the whole turn rate in the y-z plane, so the relaxed value cannot exceed
    // what the pad really turned. With gravity (0, -0.6, -0.8) and a gyro y of 100, w is 60 and
    // yaw is 84.6 rather than 100. The sign lost in fabs is put back below.
    float yaw = std::min(yaw_relax_factor * std::fabs(w), std::sqrt(gyro[1] * gyro[1] + gyro[2] * gyro[2]));
    if (w < 0.0f) {
        yaw = -yaw;
    }
    add_gyro_delta(sensor.which, gyro[0], yaw);
}

void handle_drop_file(const SDL_DropEvent& drop) {
    if (drop.file != nullptr) {
        // SDL gives the path as UTF-8; building it from a u8string makes the conversion
        // independent of the system's narrow encoding. The path holds a copy, so SDL's string,
        // which the receiver owns, can be freed afterwards.
        dispatch().dropped.emplace_back(std::u8string(reinterpret_cast<const char8_t*>(drop.file)));
        SDL_free(drop.file);
    }
}

} // namespace

bool handle_sdl_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // Without a prompt to ask, a quit must still end the program.
        if (!trelic::is_game_started() || !has_quit_game_prompt()) {
            trelic::quit();
            return true;
        }
        open_quit_game_prompt();
        activate_mouse_mode();
        break;
    case SDL_KEYDOWN:
        handle_key_down(event);
        break;
    case SDL_MOUSEMOTION:
        // The game gets mouse movement only while the UI does not capture the input, but the
        // motion is offered to the UI in both cases.
        if (!ui_captures_input()) {
            add_mouse_delta(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
        }
        forward_event_to_ui(event);
        break;
    case SDL_CONTROLLERAXISMOTION:
        handle_axis_motion(event);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        handle_button_down(event);
        break;
    case SDL_CONTROLLERBUTTONUP:
        // A release skips the gate that presses go through, so the UI still learns of it when a
        // scan or assignment has claimed the input in the meantime.
        queue_ui_event(event);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        handle_controller_added(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        handle_controller_removed(event.cdevice.which);
        break;
    case SDL_CONTROLLERSENSORUPDATE:
        handle_sensor(event.csensor);
        break;
    case SDL_DROPBEGIN:
        // Files arrive one event at a time between begin and complete, so the list starts empty
        // here and is handed over as a whole at the end.
        dispatch().dropped.clear();
        break;
    case SDL_DROPFILE:
        handle_drop_file(event.drop);
        break;
    case SDL_DROPCOMPLETE:
        drop_files(dispatch().dropped);
        break;
    default: // the mouse wheel and everything else
        forward_event_to_ui(event);
        break;
    }
    // This comes after the switch, so a newly added controller is already registered when player
    // assignment sees its event.
    handle_assignment_event(event);
    return false;
}

void forward_event_to_ui(const SDL_Event& event) {
    // The second test covers events that follow the end of a scan in the same batch, such that
    // leftovers of the binding do not also operate the UI.
    if (is_input_claimed() || has_scan_ended()) {
        return;
    }
    queue_ui_event(event);
}

void set_controller_profile_created_callback(ControllerProfileCreatedCallback callback) {
    dispatch().profile_created = std::move(callback);
}

int32_t create_controller_profile(const ControllerIdentity& identity, SDL_GameController* controller) {
    const std::string key = make_controller_key(identity);
    // Identities with the same key share one profile. Its bindings stay as they are and the
    // callback does not run again.
    if (const int32_t existing = find_profile(key); existing >= 0) {
        return existing;
    }
    const int32_t profile = add_profile(key, "Controller", InputDevice::Controller, false);
    if (profile < 0) {
        return profile;
    }
    // The defaults go in before the callback, so that bindings it sets are not overwritten.
    reset_profile_bindings(profile, InputDevice::Controller);
    if (dispatch().profile_created) {
        dispatch().profile_created(controller, profile);
    }
    return profile;
}

void create_profiles_for_pending_controllers() {
    DispatchState& state = dispatch();
    for (const auto& [instance, identity] : state.pending) {
        // The lookup can fail or the device can be detached by now; such an entry gets no profile
        // but is still cleared below.
        SDL_GameController* controller = get_controller(instance);
        if (controller != nullptr && SDL_GameControllerGetAttached(controller) == SDL_TRUE) {
            set_controller_profile(identity, create_controller_profile(identity, controller));
        }
    }
    state.pending.clear();
}

} // namespace trelicinput
