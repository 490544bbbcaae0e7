#pragma once
// A scripted pad in controller port 0, read by the program's CONT through the runtime's
// input callbacks, and the boot's controller set-up without its settling wait (nothing in a
// test world runs the timer), to stand at the main segment's address while CONT loads.
#include <cstdint>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/controller_setup.h"
#include "pallix/controller.h"
#include "pallix/events.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"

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
inline pallix::ConnectedDeviceInfo connected_device(int port) {
    return {port == 0 ? 1u : 0u, 0u};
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

/// The boot's controller set-up without its settling wait.
inline void controller_setup(uint8_t* rdram, trelic_context* ctx) {
    namespace setup = game::main_segment::controller_setup;
    const game::kit::Arguments args(rdram, ctx);
    pallix::create_message_queue(rdram, setup::si_queue, setup::si_queue_messages, setup::si_queue_slots);
    pallix::set_event_message(rdram, pallix::event_si, setup::si_queue, setup::si_event_message);
    game::kit::GuestCall(rdram, ctx)
        .word(setup::si_queue)
        .word(setup::bit_pattern)
        .word(setup::status_array)
        .call(osContInit_trelic);
    game::kit::guest_word(rdram, args.word(0)) = setup::si_queue;
    game::kit::guest_word(rdram, args.word(1)) = setup::status_array;
    game::kit::return_unsigned(ctx, game::kit::guest_u8(rdram, setup::bit_pattern));
}

/// The pad cleared and plugged in for the scope's life; the runtime's controller state
/// as it was afterwards.
class Plugged {
public:
    Plugged() {
        pad() = {};
        channels_before_ = pallix::cont_channel_count();
        pallix::input_callbacks_t input{};
        input.get_input = pad_input;
        input.get_connected_device_info = connected_device;
        pallix::set_input_callbacks(input);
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
