#pragma once
// Controllers and rumble (osCont*, osMotor*) answered from the port's input layer.
#include <cstdint>

namespace pallix {

struct ConnectedDeviceInfo {
    uint32_t device; // 0 none, 1 controller, other values another device
    uint32_t pak;    // 0 none, 1 Rumble Pak, other values another pak
};

/// The port's input layer; any member may be null.
struct input_callbacks_t {
    /// Called before each controller read.
    void (*poll_input)();
    /// True when `port` has input; then fills the console's button bits and the
    /// stick axes in [-1, 1].
    bool (*get_input)(int port, uint16_t* buttons, float* x, float* y);
    void (*set_rumble)(int port, bool on);
    ConnectedDeviceInfo (*get_connected_device_info)(int port);
};

void set_input_callbacks(const input_callbacks_t& callbacks);

constexpr int max_controllers = 4;

// Error number of a controller record: no response.
constexpr uint8_t cont_no_response = 8;

/// One controller's read-out, a host copy of OSContPad.
struct ContPad {
    uint16_t button;
    int8_t stick_x;
    int8_t stick_y;
    uint8_t error; // 0, or cont_no_response
};

/// osContInit: fills the 4 OSContStatus records at `status`, sets the channel
/// count to 4 and writes the connected ports to `bit_pattern`. Returns 0.
int32_t cont_init(uint8_t* rdram, uint32_t mq, uint8_t* bit_pattern, uint32_t status);
/// osContGetQuery: fills the OSContStatus records of the polled channels.
void cont_get_query(uint8_t* rdram, uint32_t status);
/// osContSetCh: polled channels = low byte of `ch`, at most 4. Returns 0.
int32_t cont_set_ch(uint32_t ch);
/// The number of polled channels (0 before osContInit).
int32_t cont_channel_count();
/// osContStartQuery: posts the SI event message. Returns 0.
int32_t cont_start_query(uint8_t* rdram, uint32_t mq);
/// osContStartReadData: polls the input, then posts the SI event message. Returns 0.
int32_t cont_start_read_data(uint8_t* rdram, uint32_t mq);
/// Reads the four ports; ports without input, or past the channel count, get error 8.
void cont_get_read_data(ContPad pads[max_controllers]);
/// osContGetReadData: writes the ports that have input into the guest OSContPad
/// array at `pads`; the records of the other ports are left unchanged.
void write_cont_read_data(uint8_t* rdram, uint32_t pads);

/// Stick axis in [-1, 1] to the console's range -80..80 (NaN and infinities give 0).
int8_t stick_from_float(float value);

// ---- Rumble through the motor calls -----------------------------------------
// Results of the motor calls.
constexpr int32_t motor_ok = 0;
constexpr int32_t motor_no_pak = 1;
constexpr int32_t motor_no_controller = 4;
constexpr int32_t motor_not_initialised = 5;
constexpr int32_t motor_wrong_pak = 11;

/// osMotorInit: prepares the OSPfs record at `pfs` for rumble on `channel`.
int32_t motor_init(uint8_t* rdram, uint32_t mq, uint32_t pfs, int32_t channel);
/// __osMotorAccess: switches rumble of an initialised record.
int32_t motor_access(uint8_t* rdram, uint32_t pfs, uint32_t on);
int32_t motor_start(uint8_t* rdram, uint32_t pfs);
int32_t motor_stop(uint8_t* rdram, uint32_t pfs);

} // namespace pallix
