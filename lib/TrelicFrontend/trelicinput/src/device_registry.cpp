/*
 * Keeps the open controllers and turns keyboard, pad, gyro and mouse state into values for the
 * game, and sends rumble back. Once per frame update_device_state takes the keyboard, rebuilds the
 * controller list and moves the gathered motion into the values that readers see. Field queries go
 * to the keyboard or to SDL controllers, picked by player or, in single-player mode, taken from
 * all listed ones. Locks are taken in one order: player tables, then registry, then motion or the
 * haptics lock inside the rumble code. Rumble requests are only noted by set_player_rumble;
 * update_rumble shapes them and drives the motors.
 */
#include "trelicinput/device_registry.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "trelicinput/controller_rumble.h"
#include "trelicinput/input_ui_services.h"
#include "trelicinput/player_assignment.h"

namespace trelicinput {
namespace {

struct Registry {
    std::mutex mutex; // the records, the list, and SDL calls on listed controllers
    // Keyed by instance id. A record can exist before its controller is added, since gyro input
    // and get_controller_state create one on demand.
    std::unordered_map<SDL_JoystickID, ControllerState> records;
    // Rebuilt by update_device_state, so a newly added controller joins the single-player queries
    // on the next update.
    std::vector<SDL_GameController*> list;
};

Registry& registry() {
    static Registry state;
    return state;
}

// Motion events add to the accumulating pair, while readers see the last pair, which changes only
// in update_device_state. So all reads in one frame agree, and events arriving meanwhile count for
// the next.
struct Motion {
    std::mutex mutex; // the mouse and the records' gyro accumulators
    std::array<float, 2> mouse_accumulating{};
    std::array<float, 2> mouse_last{};
};

Motion& motion() {
    static Motion state;
    return state;
}

struct KeyboardSnapshot {
    // Null until the first update, and keyboard_pressed then reports every key as up.
    const Uint8* keys = nullptr; // owned by SDL
    int length = 0;
    uint16_t modifiers = 0;
};

// Main thread only, like the rumble arrays.
KeyboardSnapshot keyboard;
std::array<bool, max_players> rumble_requested{};
// Current strength per player from 0 to 1, kept between passes so that rumble swells and fades.
std::array<float, max_players> rumble_level{};

// Atomic because axis reads check it without a lock that the setter shares.
std::atomic<bool> right_stick_suppressed{false};

constexpr uint16_t alt_modifiers = KMOD_LALT | KMOD_RALT;

// The player's controller in the active table; null for none. Caller holds the player-tables lock.
SDL_GameController* active_controller(int32_t player) {
    if (!player_has_device(player, false)) {
        return nullptr;
    }
    return get_player_slot(player, false).controller;
}

// Searches by handle, as the callers here have no instance id. The caller holds the registry lock,
// and the pointer is good until the record is erased.
ControllerState* record_of(Registry& state, SDL_GameController* controller) {
    for (auto& [instance, record] : state.records) {
        if (record.controller == controller) {
            return &record;
        }
    }
    return nullptr;
}

float axis_value(SDL_GameController* controller, int32_t signed_axis, bool honour_suppression) {
    // Fields count axes from one: -3 gives index 2, the right stick's horizontal axis.
    const int32_t index = std::abs(signed_axis) - 1;
    float v = static_cast<float>(SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(index))) /
              32768.0f;
    if (signed_axis < 0) {
        v = -v; // -n reads the negative half as a positive amount
    }
    if (honour_suppression && (index == SDL_CONTROLLER_AXIS_RIGHTX || index == SDL_CONTROLLER_AXIS_RIGHTY) &&
        right_stick_suppressed.load()) {
        v = 0.0f;
    }
    // Drops the half that was not asked for. A raw -16384 is -0.5: asked for with -n it becomes
    // 0.5, with +n it is clamped to 0.
    return std::clamp(v, 0.0f, 1.0f);
}

bool keyboard_pressed(int32_t scancode) {
    if (keyboard.keys == nullptr || scancode < 0 || scancode >= keyboard.length || keyboard.keys[scancode] == 0) {
        return false;
    }
    // Alt+Return toggles full screen and never counts as the Return key.
    return !(scancode == SDL_SCANCODE_RETURN && (keyboard.modifiers & alt_modifiers) != 0);
}

} // namespace

// Call it once per frame on the main thread. A second call in the same frame would replace the
// frame's motion with whatever arrived in between.
void update_device_state() {
    keyboard.keys = SDL_GetKeyboardState(&keyboard.length);
    keyboard.modifiers = static_cast<uint16_t>(SDL_GetModState());
    Registry& state = registry();
    const std::lock_guard registry_lock(state.mutex);
    state.list.clear(); // keeps its capacity: no allocation per frame once the controllers are known
    for (const auto& [instance, record] : state.records) {
        if (record.controller != nullptr) {
            state.list.push_back(record.controller);
        }
    }
    Motion& moving = motion();
    const std::lock_guard motion_lock(moving.mutex);
    for (auto& [instance, record] : state.records) {
        // Moved, not added: motion that nobody read in the last frame is dropped.
        record.gyro_delta = record.gyro_accumulating;
        record.gyro_accumulating = {0.0f, 0.0f};
    }
    moving.mouse_last = moving.mouse_accumulating;
    moving.mouse_accumulating = {0.0f, 0.0f};
}

// Keeps whatever an existing record has already gathered and sets only its controller.
void add_controller(SDL_JoystickID instance, SDL_GameController* controller) {
    Registry& state = registry();
    const std::lock_guard lock(state.mutex);
    state.records[instance].controller = controller;
}

void remove_controller(SDL_JoystickID instance) {
    Registry& state = registry();
    const std::lock_guard lock(state.mutex);
    // Runs under the registry lock, which update_rumble also holds while it drives a controller,
    // so no rumble call can reopen the haptic device in between.
    close_controller_haptic(instance);
    state.records.erase(instance);
}

SDL_GameController* get_controller(SDL_JoystickID instance) {
    Registry& state = registry();
    const std::lock_guard lock(state.mutex);
    const auto found = state.records.find(instance);
    return found == state.records.end() ? nullptr : found->second.controller;
}

// Creates the record if there is none. The lock ends on return, but the reference holds: growing
// an unordered_map does not move its elements, and only remove_controller ends it.
ControllerState& get_controller_state(SDL_JoystickID instance) {
    Registry& state = registry();
    const std::lock_guard lock(state.mutex);
    return state.records[instance];
}

void add_gyro_delta(SDL_JoystickID instance, float x, float y) {
    // The registry lock too: the record may have to be created.
    Registry& state = registry();
    const std::lock_guard registry_lock(state.mutex);
    const std::lock_guard motion_lock(motion().mutex);
    ControllerState& record = state.records[instance];
    record.gyro_accumulating[0] += x;
    record.gyro_accumulating[1] += y;
}

void add_mouse_delta(float x, float y) {
    Motion& moving = motion();
    const std::lock_guard lock(moving.mutex);
    moving.mouse_accumulating[0] += x;
    moving.mouse_accumulating[1] += y;
}

// Returns the last frame's turn times the sensitivity in percent, so 50 halves it. In
// single-player mode the motion of all records is added up; otherwise only the player's own
// controller counts, and without one both results are 0.
void get_gyro_delta(int32_t player, float* x, float* y) {
    const float scale = static_cast<float>(general_gyro_sensitivity() / 100.0);
    std::array<float, 2> sum{};
    // Held until the end so that the assignment cannot change between picking the controller and
    // reading its record.
    const auto players_lock = lock_player_tables();
    const bool single = is_single_player_mode();
    SDL_GameController* controller = single ? nullptr : active_controller(player);
    Registry& state = registry();
    const std::lock_guard registry_lock(state.mutex);
    const std::lock_guard motion_lock(motion().mutex);
    for (const auto& [instance, record] : state.records) {
        if (single || (controller != nullptr && record.controller == controller)) {
            sum[0] += record.gyro_delta[0];
            sum[1] += record.gyro_delta[1];
        }
    }
    *x = sum[0] * scale;
    *y = sum[1] * scale;
}

// The mouse belongs to no player, so this takes no player number and needs only the motion lock.
void get_mouse_delta(float* x, float* y) {
    const float scale = static_cast<float>(general_mouse_sensitivity() / 100.0);
    Motion& moving = motion();
    const std::lock_guard lock(moving.mutex);
    *x = moving.mouse_last[0] * scale;
    *y = moving.mouse_last[1] * scale;
}

// Affects axis reads that honour suppression, as field queries do. get_right_stick still sees the
// stick.
void set_right_stick_suppressed(bool on) {
    right_stick_suppressed.store(on);
}

bool get_controller_button(int32_t player, int32_t button) {
    // The id comes from a binding, so it is checked before it is cast to the SDL enum.
    if (button < 0 || button > SDL_CONTROLLER_BUTTON_TOUCHPAD) {
        return false;
    }
    const auto sdl_button = static_cast<SDL_GameControllerButton>(button);
    const auto players_lock = lock_player_tables();
    const bool single = is_single_player_mode();
    SDL_GameController* controller = single ? nullptr : active_controller(player);
    Registry& state = registry();
    const std::lock_guard lock(state.mutex);
    if (single) {
        return std::any_of(state.list.begin(), state.list.end(), [&](SDL_GameController* listed) {
            return SDL_GameControllerGetButton(listed, sdl_button) != 0;
        });
    }
    return controller != nullptr && SDL_GameControllerGetButton(controller, sdl_button) != 0;
}

float get_controller_axis(int32_t player, int32_t signed_axis, bool honour_suppression) {
    // SDL has six axes, so the valid ids are 1 to 6 with either sign.
    if (std::abs(signed_axis) > 6) {
        return 0.0f;
    }
    const auto players_lock = lock_player_tables();
    const bool single = is_single_player_mode();
    SDL_GameController* controller = single ? nullptr : active_controller(player);
    Registry& state = registry();
    const std::lock_guard lock(state.mutex);
    if (single) {
        float largest = 0.0f;
        for (SDL_GameController* listed : state.list) {
            // The largest value wins rather than the sum, so an idle pad does not disturb the one
            // in use.
            largest = std::max(largest, axis_value(listed, signed_axis, honour_suppression));
        }
        return largest;
    }
    return controller != nullptr ? axis_value(controller, signed_axis, honour_suppression) : 0.0f;
}

// Each read gives only one half, so the signed position is the positive half minus the negative: a
// stick at -0.5 reads 0 and 0.5, which gives -0.5. Suppression is passed as false so that the
// caller still gets the stick while it is hidden from bindings.
void get_right_stick(int32_t player, float* x, float* y) {
    const float raw_x = get_controller_axis(player, 3, false) - get_controller_axis(player, -3, false);
    const float raw_y = get_controller_axis(player, 4, false) - get_controller_axis(player, -4, false);
    apply_joystick_deadzone(raw_x, raw_y, x, y);
}

// Each axis is treated on its own, so the dead zone is a cross and not a circle.
void apply_joystick_deadzone(float x, float y, float* out_x, float* out_y) {
    const auto dz = static_cast<float>(general_joystick_deadzone() / 100.0);
    const auto apply = [dz](float v) {
        if (dz > std::fabs(v)) {
            return 0.0f;
        }
        // Stretches the rest of the range so that output starts at 0 at the edge and still reaches
        // 1. With a 20 percent dead zone, 0.6 becomes 0.4 / 0.8 = 0.5.
        const float shaped = v > 0.0f ? (v - dz) / (1.0f - dz) : (v + dz) / (1.0f - dz);
        // MENDED: a full dead zone (0/0) or a broken reading must not reach the game as NaN.
        return std::isfinite(shaped) ? shaped : 0.0f;
    };
    *out_x = apply(x);
    *out_y = apply(y);
}

// The counterpart of the Return rule in keyboard_pressed: with Alt held, Return is the shortcut
// here and not a key there. Both use the same Alt mask, so they cannot disagree on it.
bool is_fullscreen_shortcut(SDL_Scancode scancode, uint16_t modifiers) {
    return scancode == SDL_SCANCODE_RETURN && (modifiers & alt_modifiers) != 0;
}

float get_field_value(int32_t player, const InputField& field) {
    switch (static_cast<InputType>(field.input_type)) {
    case InputType::Keyboard:
        return keyboard_pressed(field.input_id) ? 1.0f : 0.0f;
    case InputType::ControllerButton:
        return get_controller_button(player, field.input_id) ? 1.0f : 0.0f;
    case InputType::ControllerAxis:
        return get_controller_axis(player, field.input_id, true);
    default:
        return 0.0f;
    }
}

// Adds the bindings of one input and caps the total, so a stick at 0.4 with a held button gives
// 1.0. No fields give 0.
float get_fields_value(int32_t player, const InputField* fields, size_t n) {
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        sum += get_field_value(player, fields[i]);
    }
    return std::clamp(sum, 0.0f, 1.0f);
}

bool is_field_pressed(int32_t player, const InputField& field) {
    switch (static_cast<InputType>(field.input_type)) {
    case InputType::Keyboard:
        return keyboard_pressed(field.input_id);
    case InputType::ControllerButton:
        return get_controller_button(player, field.input_id);
    case InputType::ControllerAxis:
        // An analogue half counts as pressed from the middle of its travel.
        return get_controller_axis(player, field.input_id, true) >= 0.5f;
    default:
        return false;
    }
}

bool are_fields_pressed(int32_t player, const InputField* fields, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (is_field_pressed(player, fields[i])) {
            return true;
        }
    }
    return false;
}

bool is_ui_capturing_input() {
    return ui_captures_input();
}

// Only notes the wish, which stays until it is changed; a player out of range is ignored. The
// motors follow in update_rumble.
void set_player_rumble(int32_t player, bool on) {
    if (player >= 0 && player < max_players) {
        rumble_requested[static_cast<size_t>(player)] = on;
    }
}

// Runs one step per call, so the speed of the swell and fade depends on how often it is called.
void update_rumble() {
    if (!general_has_rumble_strength()) {
        return;
    }
    const double strength = general_rumble_strength();
    const auto players_lock = lock_player_tables();
    const bool single = is_single_player_mode();
    // In single-player mode the request of player 0 drives all listed controllers.
    const uint64_t n = single ? 1 : std::min<uint64_t>(get_player_table_count(false), max_players);
    if (n == 0) {
        return;
    }
    Registry& state = registry();
    for (uint64_t i = 0; i < n; ++i) {
        float& level = rumble_level[i];
        // Rises by 0.17 a pass, reaching full on the sixth, and fades more slowly: 1.0, 0.91,
        // 0.827. The 0.01 brings the fade to a true zero, which multiplying alone would only
        // approach.
        level = rumble_requested[i] ? std::min(1.0f, level + 0.17f) : std::max(0.0f, level * 0.92f - 0.01f);
        const float s = (3.0f - 2.0f * level) * level * level; // smoothstep
        // Strength is a percentage: 50 gives 32767 of SDL's 65535 before the curve is applied.
        const double scaled = std::trunc(strength * 65535.0 / 100.0) * static_cast<double>(s);
        const auto intensity = static_cast<uint16_t>(std::clamp(scaled, 0.0, 65535.0));

        // Needs the player-tables lock taken above, and comes before the registry lock to match
        // the order used elsewhere.
        SDL_GameController* controller = single ? nullptr : active_controller(static_cast<int32_t>(i));
        const std::lock_guard lock(state.mutex);
        const auto rumble = [&](SDL_GameController* target) {
            ControllerState* record = record_of(state, target);
            // A controller that failed once is not tried again while its record lasts; removing it
            // erases the mark.
            if (record != nullptr && record->rumble_failed) {
                return;
            }
            // Refreshed every pass; the long duration only matters if the refreshes stop.
            if (!set_controller_rumble(target, intensity, intensity, 1'000'000) && record != nullptr) {
                record->rumble_failed = true;
            }
        };
        if (single) {
            for (SDL_GameController* listed : state.list) {
                rumble(listed);
            }
        } else if (controller != nullptr) {
            rumble(controller);
        }
    }
}

} // namespace trelicinput
