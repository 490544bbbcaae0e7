#pragma once
// CONT, the four controller ports: once a frame the pads are read into one state record
// per port (this frame's and the previous frame's buttons, the raw and the normalised
// stick), controllers and accessories coming and going are noticed and reported to two
// callbacks, the Controller Pak's files are served under the game's codes and the Rumble
// Pak's motor is switched. Every other module reads input through its export table.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at their offsets in its image; no address of them is known but
// the entry's.
#define CONTROLLER_ROUTINES(routine)                           \
    routine(qzContEntry, 0x0000u) /* func_CONT_00400000 */      \
    routine(qzContShutdown, 0x0140u) /* chosen */              \
    routine(qzContUpdate, 0x0160u) /* chosen */                \
    routine(qzContResetPort, 0x0420u) /* chosen */             \
    routine(qzContReadPort, 0x04C0u) /* chosen */              \
    routine(qzContPakFrameHook, 0x0560u) /* chosen */          \
    routine(qzContRumbleFrameHook, 0x0568u) /* chosen */       \
    routine(qzContProbePak, 0x0570u) /* chosen */              \
    routine(qzContProbeRumble, 0x0680u) /* chosen */           \
    routine(qzContNormalizeStick, 0x07A0u) /* chosen */        \
    routine(qzContIsPresent, 0x08C0u) /* chosen */             \
    routine(qzContGetStick, 0x08E0u) /* chosen */              \
    routine(qzContIsHeld, 0x0900u) /* chosen */                \
    routine(qzContGetButtons, 0x0930u) /* chosen */            \
    routine(qzContIsPressed, 0x0950u) /* chosen */             \
    routine(qzContIsReleased, 0x0990u) /* chosen */            \
    routine(qzContSetState, 0x09D0u) /* chosen */              \
    routine(qzContGetRaw, 0x0A10u) /* chosen */                \
    routine(qzContSetRaw, 0x0A50u) /* chosen */                \
    routine(qzContGetPakFlags, 0x0AA0u) /* chosen */           \
    routine(qzContSetPakCallback, 0x0AC0u) /* chosen */        \
    routine(qzContSetConnectCallback, 0x0AD0u) /* chosen */    \
    routine(qzContPakRepair, 0x0AE0u) /* chosen */             \
    routine(qzContSetPakIds, 0x0BA0u) /* chosen */             \
    routine(qzContPakFileState, 0x0BC0u) /* chosen */          \
    routine(qzContPakFindFile, 0x0CC0u) /* chosen */           \
    routine(qzContCreateFile, 0x0D60u) /* chosen */            \
    routine(qzContGetFileCounts, 0x0E00u) /* chosen */         \
    routine(qzContGetFreeSpace, 0x0E50u) /* chosen */          \
    routine(qzContReadFile, 0x0EA0u) /* chosen */              \
    routine(qzContWriteFile, 0x0FA0u) /* chosen */             \
    routine(qzContDeleteFile, 0x1010u) /* chosen */            \
    routine(qzContAsciiToPakChar, 0x10B0u) /* chosen */        \
    routine(qzContPakCharToAscii, 0x1140u) /* chosen */        \
    routine(qzContEncodePakName, 0x11C0u) /* chosen */         \
    routine(qzContPakToAsciiString, 0x1230u) /* chosen */      \
    routine(qzContRumbleStart, 0x12C0u) /* chosen */           \
    routine(qzContRumbleStop, 0x1360u) /* chosen */            \
    routine(qzContRumbleReset, 0x13C0u) /* chosen */           \
    routine(qzContRumbleResetAll, 0x14C0u) /* chosen */
KIT_DECLARE_ROUTINES(CONTROLLER_ROUTINES)

namespace game::engine::controller {

KIT_MODULE_ROUTINES(routines, CONTROLLER_ROUTINES)
constexpr uint32_t code_bytes = 0x1880;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define CONTROLLER_EXPORTS(slot)                          \
    slot(shutdown, qzContShutdown)                        \
    slot(update, qzContUpdate)                            \
    slot(is_present, qzContIsPresent)                     \
    slot(get_stick, qzContGetStick)                       \
    slot(is_held, qzContIsHeld)                           \
    slot(get_buttons, qzContGetButtons)                   \
    slot(is_pressed, qzContIsPressed)                     \
    slot(is_released, qzContIsReleased)                   \
    slot(set_state, qzContSetState)                       \
    slot(get_raw, qzContGetRaw)                           \
    slot(set_raw, qzContSetRaw)                           \
    slot(get_pak_flags, qzContGetPakFlags)                \
    slot(set_pak_callback, qzContSetPakCallback)          \
    slot(set_connect_callback, qzContSetConnectCallback)  \
    slot(pak_repair, qzContPakRepair)                     \
    slot(set_pak_ids, qzContSetPakIds)                    \
    slot(pak_file_state, qzContPakFileState)              \
    slot(pak_find_file, qzContPakFindFile)                \
    slot(create_file, qzContCreateFile)                   \
    slot(get_file_counts, qzContGetFileCounts)            \
    slot(get_free_space, qzContGetFreeSpace)              \
    slot(read_file, qzContReadFile)                       \
    slot(write_file, qzContWriteFile)                     \
    slot(delete_file, qzContDeleteFile)                   \
    slot(rumble_start, qzContRumbleStart)                 \
    slot(rumble_stop, qzContRumbleStop)                   \
    slot(rumble_reset, qzContRumbleReset)                 \
    slot(rumble_reset_all, qzContRumbleResetAll)
KIT_MODULE_EXPORTS(CONTROLLER_EXPORTS)

constexpr uint32_t ports = 4;

/// The module's cells, as offsets in its image: initialised data from 0x1880,
/// zero-initialised data from 0x18A0.
namespace state {
constexpr uint32_t status_countdown = 0x1880; // s32: frames until the next status query
constexpr uint32_t pak_char_table = 0x1884;   // 14 bytes: the ASCII characters of pak codes 52..65
constexpr uint32_t pak_char_table_size = 14;
constexpr uint32_t data_end = 0x18A0;
constexpr uint32_t port_states = 0x18A0;   // QzContState[4]
constexpr uint32_t pads = 0x1900;          // OSContPad[4], the read-out
constexpr uint32_t paks = 0x1918;          // OSPfs[4], one pak handle per port
constexpr uint32_t file_state = 0x1AB8;    // OSPfsState, scratch of the file-state query
constexpr uint32_t status_array = 0x1AD8;  // u32: the main segment's OSContStatus[4]
constexpr uint32_t si_queue = 0x1ADC;      // u32: the SI event queue
constexpr uint32_t message = 0x1AE0;       // u32: where its messages are received
constexpr uint32_t connected_mask = 0x1AE4;   // u8: bit p while a controller answers in port p
constexpr uint32_t connect_callback = 0x1AE8; // u32: function (port, present) or 0
constexpr uint32_t note_name = 0x1AF0;        // 16 bytes in pak codes
constexpr uint32_t note_name_size = 16;
constexpr uint32_t note_extension = 0x1B00;   // 4 bytes in pak codes
constexpr uint32_t note_extension_size = 4;
constexpr uint32_t pak_callback = 0x1B04;     // u32: function (port, flags before, flags after) or 0
constexpr uint32_t company_code = 0x1B08;     // u16
constexpr uint32_t game_code = 0x1B0C;        // u32
constexpr uint32_t highest_port = 0x1B10;     // s32: the highest port present at load
constexpr uint32_t bss_end = 0x1B14;
} // namespace state

/// QzContState, one port's record (24 bytes).
namespace port_state {
constexpr uint32_t size = 24;
constexpr uint32_t raw_x = 0x00;        // s8, as last read
constexpr uint32_t raw_y = 0x01;        // s8
constexpr uint32_t stick_x = 0x04;      // f32, -1.0..1.0 (axis 0)
constexpr uint32_t stick_y = 0x08;      // f32 (axis 1)
constexpr uint32_t axis2 = 0x0C;        // f32: cleared at a reset, written by nothing else
constexpr uint32_t buttons = 0x10;      // u16
constexpr uint32_t prev_buttons = 0x12; // u16
constexpr uint32_t pak_status = 0x14;   // u16: the last status byte of OSContStatus
constexpr uint32_t pak_flags = 0x16;    // u8: pak_flag bits
constexpr uint32_t last_error = 0x17;   // u8: the last error byte of OSContStatus (0 = present)
} // namespace port_state

constexpr uint32_t port_state_address(uint32_t base, uint32_t port) {
    return base + state::port_states + port_state::size * port;
}

/// Accessory bits of a port's pakFlags.
namespace pak_flag {
constexpr uint8_t controller_pak = 0x01; // a Controller Pak with a working file system
constexpr uint8_t rumble_pak = 0x02;
constexpr uint8_t other_device = 0x04;
constexpr uint8_t error = 0x08;
constexpr uint8_t new_pak = 0x10;
constexpr uint8_t controller_failure = 0x20;
} // namespace pak_flag

/// OSContStatus, one record of the main segment's status array (4 bytes).
namespace status {
constexpr uint32_t size = 4;
constexpr uint32_t type = 0;   // u16
constexpr uint32_t status = 2; // u8: 1 pak inserted, 2 pak pulled; bit 0 a pak present
constexpr uint32_t error = 3;  // u8: 0 present
constexpr uint16_t type_accessory_port = 0x0004;
constexpr uint8_t pak_inserted = 1;
constexpr uint8_t pak_pulled = 2;
} // namespace status

/// OSContPad, one record of the read-out (6 bytes).
namespace pad {
constexpr uint32_t size = 6;
constexpr uint32_t button = 0;  // u16
constexpr uint32_t stick_x = 2; // s8
constexpr uint32_t stick_y = 3; // s8
constexpr uint32_t error = 4;   // u8
} // namespace pad

/// The OSPfs handles are the main segment's records (104 bytes each).
constexpr uint32_t pak_handle_size = 104;
constexpr uint32_t pak_handle_offset(uint32_t port) { return state::paks + pak_handle_size * port; }

/// QzContPakFileInfo, what the file-state query fills for a caller (34 bytes).
namespace file_info {
constexpr uint32_t size = 34;
constexpr uint32_t file_size = 0x00;    // u32 bytes
constexpr uint32_t game_code = 0x04;    // u32
constexpr uint32_t company_code = 0x08; // u32, widened from 16 bits
constexpr uint32_t extension = 0x0C;    // 4 ASCII characters, then 0
constexpr uint32_t name = 0x11;         // 16 ASCII characters, then 0
} // namespace file_info

/// Frames between two status queries, less one.
constexpr int32_t status_query_interval = 30;
/// Motor-off writes of a rumble reset.
constexpr int motor_off_writes = 4;
/// Channels the runtime reads from the entry on.
constexpr uint32_t read_channels = 4;

/// Pak character codes.
namespace pak_char {
constexpr uint8_t end = 0;
constexpr uint8_t space = 15;
constexpr uint8_t first_digit = 16;
constexpr uint8_t first_letter = 26;
constexpr uint8_t first_table = 52;
constexpr uint8_t last_table = 65;
constexpr uint8_t not_in_table = 32;
constexpr uint8_t above_letters = 59;
constexpr uint8_t unknown_ascii = '-';
} // namespace pak_char

} // namespace game::engine::controller
