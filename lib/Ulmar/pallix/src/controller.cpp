/*
 * Answers the game's controller calls from the port's input callbacks and writes the results into
 * guest records. A start call posts the SI message at once, and the matching get call then asks
 * the callbacks and fills the records. The channel count limits how many ports the get calls
 * consult; cont_init opens them all and cont_set_ch narrows them. Callbacks may be null, which
 * reads as nothing connected.
 */
#include "pallix/controller.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "input_callbacks.h"
#include "pallix/events.h"
#include "trelic/abi.h"

namespace pallix {

namespace {

// OSContStatus (guest record, 4 bytes).
constexpr uint32_t status_record_size = 4;
constexpr uint32_t status_type_offset = 0;   // u16
constexpr uint32_t status_status_offset = 2; // u8
constexpr uint32_t status_error_offset = 3;  // u8

// OSContPad (guest record, 6 bytes).
constexpr uint32_t pad_record_size = 6;
constexpr uint32_t pad_button_offset = 0;  // u16
constexpr uint32_t pad_stick_x_offset = 2; // s8
constexpr uint32_t pad_stick_y_offset = 3; // s8
constexpr uint32_t pad_error_offset = 4;   // u8

constexpr uint16_t cont_type_normal = 5;
constexpr uint32_t device_controller = 1;
constexpr float stick_range = 80.0f;

input_callbacks_t callbacks{};
// Zero until cont_init runs, so before that a query writes no records and a read reports no
// response on every port.
std::atomic<int32_t> channel_count{0};

// Fills the OSContStatus of one port; true when something is connected there.
bool fill_status(uint8_t* rdram, uint32_t record, int port) {
    if (callbacks.get_connected_device_info != nullptr) {
        const ConnectedDeviceInfo info = callbacks.get_connected_device_info(port);
        if (info.device != 0) {
            // A device other than a standard controller still counts as connected, but its type is
            // written as 0.
            trelic::mem_hu(rdram, record + status_type_offset) =
                info.device == device_controller ? cont_type_normal : 0;
            trelic::mem_bu(rdram, record + status_status_offset) = info.pak != 0 ? 1 : 0;
            trelic::mem_bu(rdram, record + status_error_offset) = 0;
            return true;
        }
    }
    // Only the error byte is written here; type and status keep what the guest record held before.
    trelic::mem_bu(rdram, record + status_error_offset) = cont_no_response;
    return false;
}

} // namespace

const input_callbacks_t& registered_input_callbacks() {
    return callbacks;
}

void set_input_callbacks(const input_callbacks_t& new_callbacks) {
    callbacks = new_callbacks;
}

int32_t cont_init(uint8_t* rdram, uint32_t mq, uint8_t* bit_pattern, uint32_t status) {
    channel_count.store(max_controllers);
    *bit_pattern = 0;
    // Scans every port, each setting its own bit: devices on ports 0 and 1 give 1 | 2 = 3.
    for (int port = 0; port < max_controllers; ++port) {
        if (fill_status(rdram, status + status_record_size * port, port)) {
            *bit_pattern |= static_cast<uint8_t>(1u << port);
        }
    }
    return 0;
}

void cont_get_query(uint8_t* rdram, uint32_t status) {
    const int32_t channels = channel_count.load();
    for (int port = 0; port < channels; ++port) {
        fill_status(rdram, status + status_record_size * port, port);
    }
}

int32_t cont_set_ch(uint32_t ch) {
    const auto low_byte = static_cast<uint8_t>(ch);
    // Only the low byte of the argument counts, so 0x100 closes all channels. Larger values are
    // capped so that no loop runs past the last port.
    channel_count.store(low_byte < max_controllers ? low_byte : max_controllers);
    return 0;
}

int32_t cont_channel_count() {
    return channel_count.load();
}

int32_t cont_start_query(uint8_t* rdram, uint32_t mq) {
    send_si_message();
    return 0;
}

int32_t cont_start_read_data(uint8_t* rdram, uint32_t mq) {
    // Polling comes before the message, so that a game thread woken by it reads fresh input.
    if (callbacks.poll_input != nullptr) {
        callbacks.poll_input();
    }
    send_si_message();
    return 0;
}

void cont_get_read_data(ContPad pads[max_controllers]) {
    const int32_t channels = channel_count.load();
    for (int port = 0; port < max_controllers; ++port) {
        ContPad& pad = pads[port];
        uint16_t buttons = 0;
        float x = 0.0f;
        float y = 0.0f;
        // The channel test comes first: get_input is not called for a closed port.
        if (port < channels && callbacks.get_input != nullptr && callbacks.get_input(port, &buttons, &x, &y)) {
            pad = ContPad{buttons, stick_from_float(x), stick_from_float(y), 0};
        } else {
            // Buttons and stick are left as the caller had them, so the error must be checked
            // before they are used.
            pad.error = cont_no_response;
        }
    }
}

void write_cont_read_data(uint8_t* rdram, uint32_t pads) {
    ContPad read[max_controllers]{};
    cont_get_read_data(read);
    for (int port = 0; port < max_controllers; ++port) {
        // A port with an error leaves its guest record untouched.
        if (read[port].error != 0) {
            continue;
        }
        const uint32_t record = pads + pad_record_size * port;
        trelic::mem_hu(rdram, record + pad_button_offset) = read[port].button;
        trelic::mem_b(rdram, record + pad_stick_x_offset) = read[port].stick_x;
        trelic::mem_b(rdram, record + pad_stick_y_offset) = read[port].stick_y;
        trelic::mem_bu(rdram, record + pad_error_offset) = 0;
    }
}

int8_t stick_from_float(float value) {
    // NaN would pass through the clamp and has no integer value to round to. Infinities also give
    // 0, not full deflection.
    if (!std::isfinite(value)) {
        return 0;
    }
    // Clamping first keeps the result within -80 to 80, which fits int8_t: 0.5 gives 40 and -2.0
    // gives -80.
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    return static_cast<int8_t>(std::lroundf(clamped * stick_range));
}

} // namespace pallix
