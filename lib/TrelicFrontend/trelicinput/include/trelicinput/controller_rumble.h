#pragma once
// The one rumble output to an SDL game controller. raphnet N64 adapters get
// plain on/off rumble and, when SDL's rumble call fails for one, an SDL haptic
// constant effect kept for that controller instead.
#include <SDL.h>

#include <cstdint>

namespace trelicinput {

/// A haptic device and its constant effect, standing in for SDL rumble on one controller.
struct HapticFallback {
    SDL_Haptic* device = nullptr;
    int effect = -1;
    bool initialised_subsystem = false; // this record started SDL's haptic subsystem

    /// Starts (for `duration_ms`) or stops the effect; any failure closes the record.
    bool play(bool on, uint32_t duration_ms);
    void close();
};

/// USB vendor 0x289B with one of the adapters' product ids.
bool is_raphnet_rumble_adapter(uint16_t vendor, uint16_t product);

/// Starts rumble with the two motor strengths for `duration_ms`, or stops it when
/// the duration or both strengths are 0. True when that worked.
bool set_controller_rumble(SDL_GameController* controller, uint16_t low, uint16_t high, uint32_t duration_ms);

/// Drops the fallback record of a removed controller.
void close_controller_haptic(SDL_JoystickID instance_id);

/// Closes every fallback record; at program exit.
void shutdown_haptics();

} // namespace trelicinput
