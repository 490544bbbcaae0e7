/*
 * Serves the guest's rumble calls through the host's registered input callbacks. motor_init fills
 * in the guest's OSPfs record and marks it initialised only after the device query reports a
 * controller with a rumble pak. Starting and stopping both go through motor_access, which refuses
 * a record without that mark and takes the channel from it. All state between calls therefore
 * lives in guest memory.
 */
#include "input_callbacks.h"
#include "pallix/controller.h"
#include "trelic/abi.h"

namespace pallix {

namespace {

// Fields of the OSPfs record that the motor calls use.
constexpr uint32_t pfs_status_offset = 0x00;  // u32
constexpr uint32_t pfs_queue_offset = 0x04;   // u32
constexpr uint32_t pfs_channel_offset = 0x08; // s32
constexpr uint32_t pfs_marker_offset = 0x65;  // u8, set to 0xFF
constexpr uint32_t pfs_motor_initialised = 0x8;

constexpr uint32_t device_kind_controller = 1;
constexpr uint32_t pak_rumble = 1;

} // namespace

int32_t motor_init(uint8_t* rdram, uint32_t mq, uint32_t pfs, int32_t channel) {
    trelic::mem_wu(rdram, pfs + pfs_queue_offset) = mq;
    trelic::mem_w(rdram, pfs + pfs_channel_offset) = channel;
    trelic::mem_bu(rdram, pfs + pfs_marker_offset) = 0xFF;
    // Cleared before the checks, so a failed init also withdraws an earlier successful one, and
    // later start or stop calls return motor_not_initialised.
    trelic::mem_wu(rdram, pfs + pfs_status_offset) = 0;

    const input_callbacks_t& callbacks = registered_input_callbacks();
    if (callbacks.get_connected_device_info == nullptr) {
        return motor_no_controller;
    }
    const ConnectedDeviceInfo info = callbacks.get_connected_device_info(channel);
    if (info.device != device_kind_controller) {
        return motor_no_controller;
    }
    if (info.pak == 0) {
        return motor_no_pak;
    }
    if (info.pak != pak_rumble) {
        return motor_wrong_pak;
    }
    trelic::mem_wu(rdram, pfs + pfs_status_offset) = pfs_motor_initialised;
    return motor_ok;
}

int32_t motor_access(uint8_t* rdram, uint32_t pfs, uint32_t on) {
    if ((trelic::mem_wu(rdram, pfs + pfs_status_offset) & pfs_motor_initialised) == 0) {
        return motor_not_initialised;
    }
    const input_callbacks_t& callbacks = registered_input_callbacks();
    // A host without a rumble callback is not an error here: the call still returns motor_ok. The
    // device is not queried again either, so a pak removed after motor_init does not change the
    // result.
    if (callbacks.set_rumble != nullptr) {
        const int32_t channel = trelic::mem_w(rdram, pfs + pfs_channel_offset);
        callbacks.set_rumble(channel, on != 0);
    }
    return motor_ok;
}

int32_t motor_start(uint8_t* rdram, uint32_t pfs) {
    return motor_access(rdram, pfs, 1);
}

int32_t motor_stop(uint8_t* rdram, uint32_t pfs) {
    return motor_access(rdram, pfs, 0);
}

} // namespace pallix
