#pragma once
// The audio library's one global word: the address of the game's global audio
// state, whose first member is the one synthesizer. 0 while the library is closed.
// Also the PI handle of the disk drive expansion, which sits among these routines.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The global-state routines at their guest addresses, for the main segment's function table.
#define AUDIO_GLOBALS_ROUTINES(routine) \
    routine(alInit, 0x8000D7BCu)
KIT_DECLARE_ROUTINES(AUDIO_GLOBALS_ROUTINES)

/// No caller and no known guest address; kept for completeness of the segment.
TRELIC_FUNC void osDiskDriveHandleInit(uint8_t* rdram, trelic_context* ctx);

namespace game::audio_library {

KIT_FIXED_ROUTINES(audio_globals_functions, AUDIO_GLOBALS_ROUTINES)

constexpr uint32_t alGlobals = 0x80020C00u;

namespace disk_drive {
constexpr uint32_t handle = 0x800334B0u;            // the one OSPiHandle of the drive
constexpr uint32_t pi_handle_list = 0x80020A0Cu;    // head of the console's PI handle list
constexpr uint32_t current_handle = 0x80033524u;    // the current disk handle word
// OSPiHandle fields.
constexpr uint32_t type = 0x04;
constexpr uint32_t latency = 0x05;
constexpr uint32_t page_size = 0x06;
constexpr uint32_t release_duration = 0x07;
constexpr uint32_t pulse_width = 0x08;
constexpr uint32_t domain = 0x09;
constexpr uint32_t base_address = 0x0C;
constexpr uint32_t speed = 0x10;
constexpr uint32_t transfer_info = 0x14;
constexpr uint32_t transfer_info_bytes = 96;
} // namespace disk_drive

} // namespace game::audio_library
