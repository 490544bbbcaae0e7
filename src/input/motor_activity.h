#pragma once
// The Rumble Pak motor writes of the game, per port: whether the motor is on and
// how long it has been on in total. Game threads record; the main thread's rumble
// filter turns the on-time into controller rumble.
#include <cstdint>

namespace qev {

/// Records one motor write; ports above 3 are ignored.
void record_motor_write(uint32_t port, bool on);

/// Nanoseconds the port's motor has been on up to `now_ns` (steady clock),
/// counting a running on-period up to `now_ns`. 0 for ports above 3.
int64_t motor_on_time_ns(uint32_t port, int64_t now_ns);

/// The motor writes since the last call, resetting the count.
uint32_t take_motor_write_count(uint32_t port);

/// QEV_RUMBLE_RAW set, non-empty and not beginning with '0' (read once): the
/// motor state goes to the input library's own smoothed rumble.
bool rumble_raw_enabled();

} // namespace qev
