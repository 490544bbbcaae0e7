#pragma once
// The animated focus colour: a triangle wave between the theme's Secondary and
// SecondaryL over a period, driven by the time since the runtime started.
#include <cstdint>

#include "trelicui/theme.h"

namespace trelicui {

/// SecondaryL at the start of each period, Secondary at its middle, linear between.
Color get_pulse_color(uint32_t period_ms);

/// Nanoseconds since the runtime started.
using PulseClock = int64_t (*)();
/// Replaces the pulse's time source (tests hold the clock still); null restores the
/// runtime's clock.
void set_pulse_clock(PulseClock clock);

} // namespace trelicui
