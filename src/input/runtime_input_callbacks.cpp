/*
 * Answers the runtime's controller calls from recorded state, with the connection test first in
 * both queries. Motor commands go the other way and are recorded whichever rumble path is in use.
 * Nothing is kept here between calls, so an answer reflects the state at that moment.
 */
#include "qev/input/runtime_input_callbacks.h"

#include <cstdint>

#include "qev/app/pad_poll.h"
#include "qev/input/input_config.h"
#include "qev/input/motor_activity.h"
#include "qev/input/port_pad_state.h"

namespace qev {

namespace {

// Negative ports become large unsigned ones, which every query takes as absent.
uint32_t port_index(int port) { return static_cast<uint32_t>(port); }

} // namespace

void poll_input() {}

bool get_input(int port, uint16_t* buttons, float* x, float* y) {
    if (!is_port_connected(port_index(port))) {
        return false;
    }
    int8_t stick_x = 0;
    int8_t stick_y = 0;
    const uint16_t pressed = poll_pad_state(port_index(port), &stick_x, &stick_y);
    if (buttons != nullptr) {
        *buttons = pressed;
    }
    // A full push of 80 becomes 1.0, so -40 reads as -0.5.
    if (x != nullptr) {
        *x = static_cast<float>(stick_x / 80.0);
    }
    if (y != nullptr) {
        *y = static_cast<float>(stick_y / 80.0);
    }
    return true;
}

void set_rumble(int port, bool on) {
    record_motor_write(port_index(port), on);
    if (rumble_raw_enabled()) {
        set_port_rumble_state(port_index(port), on);
    }
}

pallix::ConnectedDeviceInfo get_connected_device_info(int port) {
    if (!is_port_connected(port_index(port))) {
        return {0, 0};
    }
    switch (input_config::get_port_pak(port_index(port), false)) {
    case input_config::PakType::RumblePak:
        return {1, 1};
    case input_config::PakType::ControllerPak:
        return {1, 2};
    case input_config::PakType::None:
        break;
    }
    // Reached for a port with no pak and for a pak type not listed above.
    return {1, 0};
}

pallix::input_callbacks_t make_input_callbacks() {
    // The order must match the fields of the record, as they are filled by position.
    return {poll_input, get_input, set_rumble, get_connected_device_info};
}

} // namespace qev
