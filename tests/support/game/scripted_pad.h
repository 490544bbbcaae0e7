#pragma once
// The pad a test scripts in port 0, answering the runtime's controller entry points in
// place of the runtime's own input: its buttons, its stick and whether an accessory sits
// in it; the other ports hold nothing. Plugged in for a scope, the runtime's controller
// state goes back as it was.
#include <cstdint>

#include "pallix/controller.h"
#include "pallix/events.h"

namespace scripted_pad {

/// The pad plugged into port 0: its buttons and the runtime's stick bytes (at most 80 either way).
struct Pad {
    uint16_t buttons = 0;
    int8_t raw_x = 0;
    int8_t raw_y = 0;
};
inline Pad& pad() {
    static Pad port0;
    return port0;
}
/// Whether an accessory sits in the pad: apart from `Pad`, so a test's new pad keeps it.
inline bool& accessory() {
    static bool plugged = false;
    return plugged;
}
inline pallix::ConnectedDeviceInfo connected_device(int port) {
    return {port == 0 ? 1u : 0u, port == 0 && accessory() ? 1u : 0u};
}
inline bool pad_input(int port, uint16_t* buttons, float* x, float* y) {
    if (port != 0) {
        return false;
    }
    *buttons = pad().buttons;
    *x = static_cast<float>(pad().raw_x) / 80.0f;
    *y = static_cast<float>(pad().raw_y) / 80.0f;
    return true;
}

/// The pad reset (an accessory in it or not) and made the runtime's input.
inline void plug_in(bool with_accessory) {
    pad() = {};
    accessory() = with_accessory;
    pallix::input_callbacks_t input{};
    input.get_input = pad_input;
    input.get_connected_device_info = connected_device;
    pallix::set_input_callbacks(input);
}

/// The pad cleared and plugged in for the scope's life; the runtime's controller state
/// as it was afterwards.
class Plugged {
public:
    Plugged() {
        channels_before_ = pallix::cont_channel_count();
        plug_in(false);
    }
    ~Plugged() {
        pallix::set_input_callbacks({});
        pallix::cont_set_ch(static_cast<uint32_t>(channels_before_));
        pallix::set_event_message(nullptr, pallix::event_si, 0, 0);
    }
    Plugged(const Plugged&) = delete;
    Plugged& operator=(const Plugged&) = delete;

private:
    int channels_before_ = 0;
};

} // namespace scripted_pad
