/*
 * Drives controller rumble through SDL's joystick call, with a haptic-device fallback for a few
 * listed adapters. The first failed start on such an adapter creates a fallback record for its
 * instance id, and from then on calls for that id go to the record instead. A record whose device
 * could not be opened, or failed later, stays in the map and answers false until the controller is
 * closed. One mutex guards the map and the haptic handles, and closing a controller or shutting
 * down releases what the records own.
 */
#include "trelicinput/controller_rumble.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace trelicinput {

namespace {

constexpr uint16_t raphnet_vendor = 0x289B;
constexpr uint16_t raphnet_products[] = {0x30, 0x36, 0x3C, 0x63, 0x64};
constexpr uint32_t on_off_rumble_max_ms = 250;
constexpr int16_t constant_level = 0x7FFF;

// Held across the SDL haptic calls as well as the map lookups, so a handle cannot be closed while
// another thread is playing on it.
std::mutex haptics_mutex;
std::unordered_map<SDL_JoystickID, HapticFallback> fallbacks;

// Builds a steady push along the first axis at full level. Only the length varies, which lets play
// update an existing effect in place.
SDL_HapticEffect constant_effect(uint32_t duration_ms) {
    SDL_HapticEffect effect{};
    effect.type = SDL_HAPTIC_CONSTANT;
    effect.constant.direction.type = SDL_HAPTIC_CARTESIAN;
    effect.constant.direction.dir[0] = 1;
    effect.constant.direction.dir[1] = 0;
    effect.constant.direction.dir[2] = 0;
    effect.constant.level = constant_level;
    effect.constant.length = duration_ms;
    return effect;
}

} // namespace

// Starts or stops the one effect of this device. Any failure closes the device, so later calls
// return false at once instead of trying the broken handle again.
bool HapticFallback::play(bool on, uint32_t duration_ms) {
    if (device == nullptr) {
        return false;
    }
    bool ok;
    if (on) {
        // The update carries the new duration into the effect that already exists; the run then
        // plays it once.
        SDL_HapticEffect parameters = constant_effect(duration_ms);
        ok = SDL_HapticUpdateEffect(device, effect, &parameters) == 0 && SDL_HapticRunEffect(device, effect, 1) == 0;
    } else {
        ok = SDL_HapticStopEffect(device, effect) == 0;
    }
    if (!ok) {
        close();
    }
    return ok;
}

// Releases in reverse order of creation: effect, device, subsystem. The fields are reset on the
// way, so a second call does nothing.
void HapticFallback::close() {
    if (device != nullptr && effect >= 0) {
        SDL_HapticStopEffect(device, effect);
        SDL_HapticDestroyEffect(device, effect);
    }
    if (device != nullptr) {
        SDL_HapticClose(device);
    }
    device = nullptr;
    effect = -1;
    if (initialised_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        initialised_subsystem = false;
    }
}

bool is_raphnet_rumble_adapter(uint16_t vendor, uint16_t product) {
    return vendor == raphnet_vendor &&
           std::find(std::begin(raphnet_products), std::end(raphnet_products), product) != std::end(raphnet_products);
}

bool set_controller_rumble(SDL_GameController* controller, uint16_t low, uint16_t high, uint32_t duration_ms) {
    if (controller == nullptr) {
        return false;
    }
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    if (joystick == nullptr || SDL_JoystickGetAttached(joystick) != SDL_TRUE) {
        return false;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    if (id < 0) {
        return false;
    }
    // Zero duration and zero strength on both motors both mean stop.
    const bool stop = duration_ms == 0 || (low == 0 && high == 0);
    const bool raphnet =
        is_raphnet_rumble_adapter(SDL_JoystickGetVendor(joystick), SDL_JoystickGetProduct(joystick));
    if (raphnet) {
        // The adapter's motor is on or off, and it takes short pulses only.
        low = high = stop ? 0 : 0xFFFF;
        // A request for 1000 ms is cut to 250 ms, so a longer rumble needs repeated calls.
        duration_ms = stop ? 0 : std::min(duration_ms, on_off_rumble_max_ms);
    }

    std::lock_guard lock(haptics_mutex);
    // Once a record exists the joystick call is skipped, even when the record has no device.
    if (auto found = fallbacks.find(id); found != fallbacks.end()) {
        return found->second.play(!stop, duration_ms);
    }
    const int result = SDL_JoystickRumble(joystick, low, high, duration_ms);
    if (!raphnet) {
        return result == 0;
    }
    // A failed stop still counts as success here: with no fallback open there is no effect to end,
    // and a haptic device is not opened just to stop it.
    if (stop || result == 0) {
        return true;
    }
    // The record is created before anything can fail, so a failure is remembered and not retried
    // on every call.
    HapticFallback& fallback = fallbacks[id];
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        return false; // the empty record keeps the adapter silent until it is removed
    }
    fallback.initialised_subsystem = true;
    fallback.device = SDL_HapticOpenFromJoystick(joystick);
    if (fallback.device != nullptr && (SDL_HapticQuery(fallback.device) & SDL_HAPTIC_CONSTANT) != 0) {
        SDL_HapticEffect parameters = constant_effect(duration_ms);
        fallback.effect = SDL_HapticNewEffect(fallback.device, &parameters);
    }
    if (fallback.effect >= 0) {
        return fallback.play(true, duration_ms);
    }
    // Reached when the device did not open, lacks constant effects or refused this one. The record
    // itself stays.
    fallback.close();
    return false;
}

// Erasing the record lets the same id try the joystick call and the fallback afresh.
void close_controller_haptic(SDL_JoystickID instance_id) {
    std::lock_guard lock(haptics_mutex);
    if (auto found = fallbacks.find(instance_id); found != fallbacks.end()) {
        found->second.close();
        fallbacks.erase(found);
    }
}

void shutdown_haptics() {
    std::lock_guard lock(haptics_mutex);
    for (auto& [id, fallback] : fallbacks) {
        fallback.close();
    }
    fallbacks.clear();
}

} // namespace trelicinput
