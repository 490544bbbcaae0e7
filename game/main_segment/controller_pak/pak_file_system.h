#pragma once
// The Controller Pak file system as the game keeps it: the OSPfs handle in guest RAM,
// the on-pak layout (id block and its copies, inode pages, directory), and the routines
// that mount a pak, read, check and repair its id, keep the one-page inode cache and
// check the file system. Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/main_segment/controller_pak/pak_results.h"
#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The mounting, id, inode and checker routines at their guest addresses, for the main segment's function table.
#define PAK_FILE_SYSTEM_ROUTINES(routine)      \
    routine(osPfsInitPak, 0x8000F810u)         \
    routine(osPfsRepairId, 0x8000FF70u)        \
    routine(__osPfsGetNextPage, 0x8000FB20u)   \
    routine(__osSumcalc, 0x80014FA0u)          \
    routine(__osIdCheckSum, 0x80015014u)       \
    routine(__osRepairPackId, 0x80015110u)     \
    routine(__osCheckPackId, 0x80015460u)      \
    routine(__osGetId, 0x800155C4u)            \
    routine(__osCheckId, 0x80015770u)          \
    routine(__osPfsRWInode, 0x80015844u)       \
    routine(osPfsChecker, 0x80015F70u)         \
    routine(__osPfsInitPageMap, 0x800164A8u)   \
    routine(__osPfsCountPageRefs, 0x80016774u)
KIT_DECLARE_ROUTINES(PAK_FILE_SYSTEM_ROUTINES)

namespace game::controller_pak {
KIT_FIXED_ROUTINES(pak_file_system_functions, PAK_FILE_SYSTEM_ROUTINES)

/// Units of the pak: a block is one transfer, a page one unit of file allocation.
inline constexpr uint32_t block_bytes = 32;
inline constexpr uint32_t blocks_per_page = 8;
inline constexpr uint32_t page_bytes = 256;
inline constexpr uint32_t pages_per_bank = 128;
/// The id rebuild never counts more banks than this.
inline constexpr uint32_t max_banks = 62;

/// Blocks of bank 0's first page.
namespace layout {
inline constexpr uint16_t scratch_block = 0; // the bank probe overwrites it
inline constexpr uint16_t id_block = 1;
inline constexpr uint16_t id_copy_blocks[3] = {3, 4, 6};
inline constexpr uint16_t id_areas[4] = {1, 3, 4, 6}; // the order the id is written in
inline constexpr uint16_t label_block = 7;
inline constexpr int32_t dir_size = 16;
inline constexpr int32_t inode_table = 8;
// The rest follows from the bank count B.
constexpr int32_t minode_table(uint32_t banks) { return 8 + 8 * static_cast<int32_t>(banks); }
constexpr int32_t dir_table(uint32_t banks) { return 8 + 16 * static_cast<int32_t>(banks); }
constexpr int32_t inode_start_page(uint32_t banks) { return 3 + 2 * static_cast<int32_t>(banks); }
} // namespace layout

/// `OSPfs`, the handle of a mounted pak (104 bytes, big-endian).
namespace pfs {
inline constexpr uint32_t size = 104;
inline constexpr uint32_t status = 0;      // s32 flags below
inline constexpr uint32_t queue = 4;       // guest address of the SI event queue
inline constexpr uint32_t channel = 8;     // s32
inline constexpr uint32_t id = 12;         // 32 bytes, copy of the valid id block
inline constexpr uint32_t label = 44;      // 32 bytes, copy of block 7
inline constexpr uint32_t version = 76;    // s32
inline constexpr uint32_t dir_size = 80;   // s32
inline constexpr uint32_t inode_table = 84;      // s32 block address
inline constexpr uint32_t minode_table = 88;     // s32 block address
inline constexpr uint32_t dir_table = 92;        // s32 block address
inline constexpr uint32_t inode_start_page = 96; // s32
inline constexpr uint32_t banks = 100;           // byte
inline constexpr uint32_t activebank = 101;      // byte

inline constexpr int32_t PFS_INITIALIZED = 0x01;
inline constexpr int32_t PFS_CORRUPTED = 0x02;
inline constexpr int32_t PFS_ID_BROKEN = 0x04;
inline constexpr int32_t PFS_MOTOR_INITIALIZED = 0x08;
} // namespace pfs

/// `__OSPackId`, the id block (32 bytes).
namespace pack_id {
inline constexpr uint32_t size = 32;
inline constexpr uint32_t repaired = 0;   // u32, 0xFFFFFFFF in a rebuilt id
inline constexpr uint32_t random = 4;     // u32
inline constexpr uint32_t serial_mid = 8; // 8 bytes
inline constexpr uint32_t serial_low = 16; // 8 bytes
inline constexpr uint32_t deviceid = 24;  // u16, bit 0: usable pak
inline constexpr uint32_t banks = 26;     // byte
inline constexpr uint32_t version = 27;   // byte
inline constexpr uint32_t checksum = 28;  // u16
inline constexpr uint32_t inverted_checksum = 30; // u16
/// The sums cover the 14 halfwords in front of them.
inline constexpr uint32_t summed_halfwords = 14;
inline constexpr uint16_t deviceid_usable = 0x0001;
} // namespace pack_id

/// `__OSDir`, a directory entry (32 bytes, one block).
namespace dir_entry {
inline constexpr uint32_t size = 32;
inline constexpr uint32_t game_code = 0;    // u32
inline constexpr uint32_t company_code = 4; // u16
inline constexpr uint32_t start_page = 6;   // u16 link
inline constexpr uint32_t status = 8;       // byte
inline constexpr uint32_t reserved = 9;     // byte
inline constexpr uint32_t data_sum = 10;    // u16
inline constexpr uint32_t ext_name = 12;    // 4 bytes
inline constexpr uint32_t game_name = 16;   // 16 bytes
inline constexpr uint32_t ext_name_bytes = 4;
inline constexpr uint32_t game_name_bytes = 16;
inline constexpr uint8_t status_written = 0x02;
} // namespace dir_entry

/// `__OSInodeUnit`, a 16-bit page link {bank, page}; `__OSInode` holds 128 of them.
namespace inode {
inline constexpr uint32_t size = 256;
inline constexpr uint32_t entries = 128;
inline constexpr uint16_t PFS_EOF = 1;
inline constexpr uint16_t PFS_PAGE_NOT_USED = 3;
/// Entry 0's page byte (byte 1 of the page) holds the page's checksum.
inline constexpr uint32_t checksum_byte = 1;
constexpr uint8_t link_bank(uint16_t link) { return static_cast<uint8_t>(link >> 8); }
constexpr uint8_t link_page(uint16_t link) { return static_cast<uint8_t>(link & 0xFF); }
} // namespace inode

/// `__OSInodeCache`, the checker's work record (513 bytes, on its stack).
namespace inode_cache {
inline constexpr uint32_t size = 513;
inline constexpr uint32_t inode = 0; // 256 bytes
inline constexpr uint32_t bank = 256; // byte, 255 = none
inline constexpr uint32_t map = 257;  // 256 bytes
inline constexpr uint32_t map_bytes = 256;
inline constexpr uint8_t no_bank = 255;
/// One map byte covers a sector of 4 pages of one bank class (bank mod 8).
constexpr uint32_t map_index(uint16_t link) {
    return inode::link_page(link) / 4u + 32u * (inode::link_bank(link) % 8u);
}
} // namespace inode_cache

/// The one-page cache of __osPfsRWInode: the last inode page read or written.
namespace rw_inode_cache {
inline constexpr uint32_t page = 0x80033630u;    // 256 bytes
inline constexpr uint32_t channel = 0x80020F00u; // s32
inline constexpr uint32_t bank = link_globals::inode_cache_bank; // byte; the status query stores 250
} // namespace rw_inode_cache

} // namespace game::controller_pak
