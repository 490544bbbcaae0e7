#pragma once
// The file operations of the Controller Pak file system on a mounted OSPfs: finding
// a file and reading its state, creating and deleting files with the page claims and
// releases behind them, reading and writing a file's blocks, and the free-space and
// file-count queries. Guest routines of the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void osPfsAllocateFile(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t osPfsAllocateFile_address = 0x8000EBF0u;
TRELIC_FUNC void __osPfsAllocatePages(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osPfsAllocatePages_address = 0x8000EF24u;
TRELIC_FUNC void osPfsDeleteFile(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t osPfsDeleteFile_address = 0x8000F070u;
TRELIC_FUNC void __osPfsReleasePages(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osPfsReleasePages_address = 0x8000F248u;
TRELIC_FUNC void osPfsFindFile(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t osPfsFindFile_address = 0x8000F4C0u;
TRELIC_FUNC void osPfsFreeBlocks(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t osPfsFreeBlocks_address = 0x8000F670u;
TRELIC_FUNC void osPfsNumFiles(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t osPfsNumFiles_address = 0x8000FA00u;
TRELIC_FUNC void osPfsReadWriteFile(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t osPfsReadWriteFile_address = 0x8000FBF4u;
/// The game's controller module reads a file's size and names through it; its guest
/// address is not known, so it stands in no function table.
TRELIC_FUNC void osPfsFileState(uint8_t* rdram, trelic_context* ctx);

namespace game::controller_pak {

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

/// The file operations with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& pak_file_operations_functions();

} // namespace game::controller_pak
