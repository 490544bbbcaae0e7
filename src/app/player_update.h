#pragma once
// The port's input heartbeat, on the main thread about once a millisecond: SDL's
// devices and events brought up to date, the players kept current, a raphnet
// adapter's menu combination, every port's bindings packed into the pad-state
// tables that game threads read, and rumble.
#include <cstdint>

namespace qev {

/// One pass.
void update_players();

/// Whether a UI context captured input at the last pass.
bool is_ui_open();

/// A stick value in -1..1 as the N64 byte: not finite gives 0, above 1 gives 80,
/// otherwise max(-1, v) * 80 rounded half away from zero.
int8_t stick_byte(float value);

} // namespace qev
