#pragma once
// A player's profiles turned into what an N64 controller reports: the 16-bit button
// mask and the stick. Runs up to eight times a pass, about a thousand passes a
// second, so it reaches profiles by index and bindings by position and never
// allocates.
#include <cstdint>

namespace trelicinput {

/// Which bindings count.
enum class EvaluationMode : uint8_t {
    ControllerOnly = 0, // controller buttons and axes of the controller profile
    AllDevices = 1,     // every binding, and the keyboard profile on top
};

/// N64 button bit of each gameplay button input (A .. DPAD_RIGHT, in GameInput order).
inline constexpr uint16_t n64_button_bits[14] = {0x8000, 0x4000, 0x2000, 0x0020, 0x0010, 0x1000, 0x0008,
                                                 0x0004, 0x0002, 0x0001, 0x0800, 0x0400, 0x0200, 0x0100};

/// Buttons and stick (x right, y up, each in -1..1) of the player; all zero while a
/// UI context captures input. Always true.
bool evaluate_player_bindings(int32_t player, uint16_t& buttons, float& x, float& y, uint8_t mode);

} // namespace trelicinput
