#pragma once
// The four callbacks through which the runtime's controller entry points reach
// the port's input, from game threads. They read what the per-frame update
// recorded and the current input configuration, and never touch SDL.
#include "pallix/controller.h"

namespace qev {

/// Nothing: devices are polled by the per-frame update on the main thread.
void poll_input();

/// False, writing nothing, for a port that is not connected. Otherwise the port's
/// buttons and its stick divided by 80 through each pointer that is not null.
bool get_input(int port, uint16_t* buttons, float* x, float* y);

/// The game's motor command: recorded for the rumble filter and, on the raw
/// rumble path, stored as the port's rumble state.
void set_rumble(int port, bool on);

/// {0, 0} for a port that is not connected; else an N64 controller (1) with pak 1
/// for a Rumble Pak, 2 for a Controller Pak, 0 for none.
pallix::ConnectedDeviceInfo get_connected_device_info(int port);

/// The four callbacks, for the runtime's configuration record.
pallix::input_callbacks_t make_input_callbacks();

} // namespace qev
