#pragma once
// Small routines of the main segment that other code leans on: the C library's byte
// and string routines, the audio library's filter-header initialiser, and console
// library routines that stay in the game's code though the runtime replaced their
// callers (task copy with address conversion, PI timing read, PI access queue,
// empty routines). Guest routines of the main segment at fixed addresses.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"
#include "trelic/rsp.h"

// The remnant routines at their guest addresses, for the main segment's function table.
#define LIBRARY_REMNANTS_ROUTINES(routine)     \
    routine(qzStubArgs, 0x80005390u)           \
    routine(qzStubVoid, 0x80005570u)           \
    routine(osStubVoid, 0x80005BC0u)           \
    routine(osSpTaskCopyPhysical, 0x80005F30u) \
    routine(osPiReadTimings, 0x8000730Cu)      \
    routine(osPiAccessQueueInit, 0x80007990u)  \
    routine(alFilterNew, 0x80017670u)
KIT_DECLARE_ROUTINES(LIBRARY_REMNANTS_ROUTINES)

// The C library's byte and string routines among them.
#define LIBRARY_REMNANTS_C_ROUTINES(routine) \
    routine(bcopy, 0x80008520u)              \
    routine(bzero, 0x80009230u)              \
    routine(memcpy, 0x800175D0u)             \
    routine(strlen, 0x800175FCu)             \
    routine(strchr, 0x80017624u)

namespace game::main_segment {

// The C library's names are taken by the host's own library, so these translated
// routines keep C++ linkage in a namespace of their own.
namespace c_library {
KIT_DECLARE_HOST_NAMED_ROUTINES(LIBRARY_REMNANTS_C_ROUTINES)
KIT_FIXED_ROUTINES(remnant_functions, LIBRARY_REMNANTS_C_ROUTINES)
} // namespace c_library

KIT_FIXED_ROUTINES(library_remnants_functions, LIBRARY_REMNANTS_ROUTINES)

namespace task_copy {
constexpr uint32_t copy = 0x8002FC40u; // the one static OSTask copy
constexpr uint32_t task_bytes = sizeof(OSTask);
/// The OSTask words that hold addresses.
constexpr uint32_t pointer_offsets[] = {
    offsetof(OSTask, ucode),       offsetof(OSTask, ucode_data),       offsetof(OSTask, dram_stack),
    offsetof(OSTask, output_buff), offsetof(OSTask, output_buff_size), offsetof(OSTask, data_ptr),
    offsetof(OSTask, yield_data_ptr),
};
} // namespace task_copy

namespace pi_timings {
// The console's PI domain 1 and domain 2 timing registers.
constexpr uint32_t domain1_registers = 0xA4600014u;
constexpr uint32_t domain2_registers = 0xA4600024u;
// Registers in this order, 4 bytes apart, and the handle byte each goes to.
constexpr uint32_t latency = 5;
constexpr uint32_t pulse_width = 8;
constexpr uint32_t page_size = 6;
constexpr uint32_t release = 7;
constexpr uint32_t domain = 9;
constexpr uint32_t domain1_handle = 0x80030F30u;
constexpr uint32_t domain2_handle = 0x80030FA8u;
} // namespace pi_timings

namespace pi_access {
constexpr uint32_t created = 0x80020A30u; // 1 once the queue exists
constexpr uint32_t queue = 0x80032288u;
constexpr uint32_t messages = 0x80032280u;
constexpr int32_t slots = 1;
} // namespace pi_access

/// ALFilter, the first member of every audio filter (big-endian record).
namespace audio_filter {
constexpr uint32_t source = 0x00;
constexpr uint32_t handler = 0x04;
constexpr uint32_t set_param = 0x08;
constexpr uint32_t inp = 0x0C;  // s16
constexpr uint32_t outp = 0x0E; // s16
constexpr uint32_t type = 0x10; // s32
} // namespace audio_filter

} // namespace game::main_segment
