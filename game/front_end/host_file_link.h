#pragma once
// filu, the host file link: the file interface of the file reader, served by a
// development host over a request and reply link. Every request first sends a block
// that lets the host synchronise, then the command; the host's answer comes back in the
// module's reply area. Descriptors below 20 get a 256-byte buffer, so that small reads
// and writes travel in whole blocks. The program has no host end: the link's send and
// poll do nothing, so no request ever reaches a host file.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define HOST_FILE_LINK_ROUTINES(routine)                            \
    routine(filu_moduleEntry, 0x000u)        /* func_filu_00400000 */ \
        routine(filu_shutdown, 0x060u)       /* func_filu_00400060 */ \
        routine(filu_emptyStub, 0x068u)      /* func_filu_00400068 */ \
        routine(filu_textLength, 0x070u)     /* func_filu_00400070 */ \
        routine(filu_appendBytes, 0x0A0u)    /* func_filu_004000A0 */ \
        routine(filu_hostSend, 0x138u)       /* func_filu_00400138 */ \
        routine(filu_hostPoll, 0x144u)       /* func_filu_00400144 */ \
        routine(fileuxHostRequest, 0x14Cu)   /* func_filu_0040014C */ \
        routine(filu_write, 0x5A0u)          /* func_filu_004005A0 */ \
        routine(filu_read, 0x768u)           /* func_filu_00400768 */ \
        routine(filu_open, 0x970u)           /* func_filu_00400970 */ \
        routine(filu_close, 0x9ECu)          /* func_filu_004009EC */
KIT_DECLARE_ROUTINES(HOST_FILE_LINK_ROUTINES)

namespace game::front_end::host_file_link {

KIT_MODULE_ROUTINES(routines, HOST_FILE_LINK_ROUTINES)
/// The code and the read-only data no routine here reads.
constexpr uint32_t code_bytes = 0xCF8;

extern const kit::GuestModule module;

/// The file interface's slots, as the file reader has them.
#define HOST_FILE_LINK_EXPORTS(slot) \
    slot(shutdown, filu_shutdown)    \
    slot(write, filu_write)          \
    slot(read, filu_read)            \
    slot(open, filu_open)            \
    slot(close, filu_close)
KIT_MODULE_EXPORTS(HOST_FILE_LINK_EXPORTS)

/// The module's cells, as offsets in its image: all zero-initialised, from 0xCF8.
namespace state {
constexpr uint32_t reply = 0xCF8;             // the host's answer: a result word, or a piece of read data
constexpr uint32_t reply_bytes = 0x200;
constexpr uint32_t buffers = 0xEF8;           // u32[buffered_descriptors]: each descriptor's HostFileBuffer, 0 = none
constexpr uint32_t buffered_descriptors = 20;
constexpr uint32_t bss_end = 0xF48;
} // namespace state

/// HostFileBuffer: a buffered descriptor's data, from the heap between open and close.
namespace host_buffer {
constexpr uint32_t held = 0x0;      // s32: bytes in the buffer
constexpr uint32_t position = 0x4;  // s32: bytes of read-ahead data already handed out
constexpr uint32_t direction = 0x8; // s32: one of `direction`
constexpr uint32_t data = 0xC;      // data_bytes
constexpr uint32_t data_bytes = 256;
constexpr uint32_t size = 268;
} // namespace host_buffer

namespace direction {
constexpr int32_t writing = 0; // the data waits to be written
constexpr int32_t reading = 1; // the data was read ahead
} // namespace direction

/// The link's requests: the command letter is its code.
namespace command {
constexpr uint32_t close = 'C';
constexpr uint32_t seek = 'L';
constexpr uint32_t open = 'O';
constexpr uint32_t read = 'R';
constexpr uint32_t write = 'W';
} // namespace command

/// Every request travels as one block of this size.
constexpr uint32_t request_bytes = 256;
/// The first byte of the block that tells the host its read answer may come.
constexpr uint8_t read_acknowledgement = 6;
/// Open's flag that says a mode word follows.
constexpr uint32_t open_with_mode = 0x100;

/// GMGR's word of the main data's module slot table.
constexpr uint32_t graphics_module = main_segment::module_slots::graphics_manager;

} // namespace game::front_end::host_file_link
