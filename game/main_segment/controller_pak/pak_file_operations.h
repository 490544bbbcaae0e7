#pragma once
// The file operations of the Controller Pak file system on a mounted OSPfs: finding
// a file and reading its state, creating and deleting files with the page claims and
// releases behind them, reading and writing a file's blocks, and the free-space and
// file-count queries. Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The file operations at their guest addresses, for the main segment's function table.
#define PAK_FILE_OPERATIONS_ROUTINES(routine)  \
    routine(osPfsAllocateFile, 0x8000EBF0u)    \
    routine(__osPfsAllocatePages, 0x8000EF24u) \
    routine(osPfsDeleteFile, 0x8000F070u)      \
    routine(__osPfsReleasePages, 0x8000F248u)  \
    routine(osPfsFindFile, 0x8000F4C0u)        \
    routine(osPfsFreeBlocks, 0x8000F670u)      \
    routine(osPfsNumFiles, 0x8000FA00u)        \
    routine(osPfsReadWriteFile, 0x8000FBF4u)
KIT_DECLARE_ROUTINES(PAK_FILE_OPERATIONS_ROUTINES)

/// The game's controller module reads a file's size and names through it; its guest
/// address is not known, so it stands in no function table.
TRELIC_FUNC void osPfsFileState(uint8_t* rdram, trelic_context* ctx);

namespace game::controller_pak {
KIT_FIXED_ROUTINES(pak_file_operations_functions, PAK_FILE_OPERATIONS_ROUTINES)

/// `OSPfsState`, what osPfsFileState fills (big-endian).
namespace file_state {
inline constexpr uint32_t size = 32;
inline constexpr uint32_t file_size = 0;     // u32 bytes: pages x 256
inline constexpr uint32_t game_code = 4;     // u32
inline constexpr uint32_t company_code = 8;  // u16
inline constexpr uint32_t ext_name = 10;     // 4 bytes
inline constexpr uint32_t game_name = 14;    // 16 bytes
} // namespace file_state

/// The read or write flag of osPfsReadWriteFile.
inline constexpr uint8_t PFS_READ = 0;
inline constexpr uint8_t PFS_WRITE = 1;

} // namespace game::controller_pak
