#pragma once
// Shared vocabulary of the game's Controller Pak and Rumble Pak code: the result
// codes every pak routine leaves in v0, the main-segment globals the link layer
// keeps its PIF images and block cache in, and the layout of the PIF command
// blocks it builds and decodes.
#include <cstdint>

#include "guest_map/controller_pak/link_globals.h"

namespace game::controller_pak {

// Result codes of every pak routine (v0).
inline constexpr int32_t PFS_OK = 0;
inline constexpr int32_t PFS_ERR_NOPACK = 1;       // no answer on the channel, or no pak
inline constexpr int32_t PFS_ERR_NEW_PACK = 2;     // a different pak is in the controller
inline constexpr int32_t PFS_ERR_INCONSISTENT = 3; // the file system on the pak is damaged
inline constexpr int32_t PFS_ERR_CONTRFAIL = 4;    // data or address CRC failure
inline constexpr int32_t PFS_ERR_INVALID = 5;      // bad argument, not mounted, not found
inline constexpr int32_t PFS_ERR_BAD_DATA = 6;     // the file has never been written
inline constexpr int32_t PFS_DATA_FULL = 7;        // not enough free pages
inline constexpr int32_t PFS_DIR_FULL = 8;         // no free directory entry
inline constexpr int32_t PFS_ERR_EXIST = 9;        // a file with that name already exists
inline constexpr int32_t PFS_ERR_ID_FATAL = 10;    // the pak id cannot be read or repaired
inline constexpr int32_t PFS_ERR_DEVICE = 11;      // the pak is not of the kind asked for

// Main-segment globals of the link layer (guest addresses).
namespace link_globals {
/// The one PIF image shared by pak reads, writes and status queries.
inline constexpr uint32_t pif_ram = 0x80033730u;          // __osPfsPifRam, 64 bytes
inline constexpr uint32_t pif_ram_status = 0x8003376Cu;   // its pifstatus word
/// One prepared motor image per channel: motor_data + 64 * channel.
inline constexpr uint32_t motor_data = 0x80033530u;       // __osMotorDataBuf, 4 x 64 bytes
inline constexpr uint32_t last_command = 0x80032230u;     // __osContLastCmd, byte
// max_controllers (__osMaxControllers): in the guest map, as the port's SI transfer writes it.
inline constexpr uint32_t last_channel = 0x80020EF0u;     // __osPfsLastChannel, s32
inline constexpr uint32_t inode_cache_bank = 0x80020F04u; // __osPfsInodeCacheBank, byte
/// The controller read request that nothing in the game sends.
inline constexpr uint32_t read_request = 0x800321F0u;     // 64 bytes
} // namespace link_globals

// Values of __osContLastCmd.
inline constexpr uint8_t CONT_CMD_REQUEST_STATUS = 0;
inline constexpr uint8_t CONT_CMD_READ_BUTTON = 1;
inline constexpr uint8_t CONT_CMD_READ_PAK = 2;
inline constexpr uint8_t CONT_CMD_WRITE_PAK = 3;
inline constexpr uint8_t CONT_CMD_MOTOR = 0xFE; // the next read or write rebuilds the image
/// Stored as the inode cache's bank by the status query: no bank number matches it.
inline constexpr uint8_t INODE_CACHE_INVALID_BANK = 250;

// OSPifRam: 60 command bytes, then the pifstatus word.
namespace pif {
inline constexpr uint32_t size = 64;
inline constexpr uint32_t status_offset = 60;
inline constexpr uint8_t skip = 0x00;    // one per channel in front of the addressed one
inline constexpr uint8_t padding = 0xFF;
inline constexpr uint8_t end = 0xFE;
/// Bits 6-7 of an answered rx count byte: the channel or the pak did not answer.
inline constexpr uint8_t channel_error_mask = 0xC0;
inline constexpr uint8_t channel_no_answer = 0x80;
inline constexpr uint8_t channel_overrun = 0x40;
} // namespace pif

// __OSContRamFormat: one pak block read or write, 39 bytes then the end byte.
namespace ram_format {
inline constexpr uint32_t dummy = 0;
inline constexpr uint32_t txsize = 1;
inline constexpr uint32_t rxsize = 2;
inline constexpr uint32_t command = 3;
inline constexpr uint32_t addrh = 4;
inline constexpr uint32_t addrl = 5;
inline constexpr uint32_t data = 6;
inline constexpr uint32_t datacrc = 38;
inline constexpr uint32_t size = 39; // the end byte follows at this offset
inline constexpr uint32_t data_size = 32;
inline constexpr uint8_t read_txsize = 3;
inline constexpr uint8_t read_rxsize = 33;
inline constexpr uint8_t write_txsize = 35;
inline constexpr uint8_t write_rxsize = 1;
} // namespace ram_format

// __OSContRequestFormat: the all-channel status request, 8 bytes per channel.
namespace request_format {
inline constexpr uint32_t dummy = 0;
inline constexpr uint32_t txsize = 1;
inline constexpr uint32_t rxsize = 2;
inline constexpr uint32_t command = 3;
inline constexpr uint32_t typeh = 4;
inline constexpr uint32_t typel = 5;
inline constexpr uint32_t status = 6;
inline constexpr uint32_t dummy1 = 7;
inline constexpr uint32_t size = 8;
} // namespace request_format

// __OSContRequestFormatShort: the one-channel status request, 6 bytes.
namespace request_format_short {
inline constexpr uint32_t txsize = 0;
inline constexpr uint32_t rxsize = 1;
inline constexpr uint32_t command = 2;
inline constexpr uint32_t typeh = 3;
inline constexpr uint32_t typel = 4;
inline constexpr uint32_t status = 5;
inline constexpr uint32_t size = 6;
} // namespace request_format_short

// Status byte of a status answer.
inline constexpr uint8_t CONT_CARD_ON = 0x01;       // a pak is present
inline constexpr uint8_t CONT_CARD_PULL = 0x02;     // the pak was pulled since the last query
inline constexpr uint8_t CONT_ADDR_CRC_ER = 0x04;   // address CRC error

// OSContStatus (4 bytes, big-endian).
namespace cont_status {
inline constexpr uint32_t type = 0;   // u16
inline constexpr uint32_t status = 2; // byte
inline constexpr uint32_t errno_ = 3; // byte: the channel error bits shifted down by 4
inline constexpr uint32_t size = 4;
} // namespace cont_status

// Special pak blocks (11-bit block addresses).
inline constexpr uint16_t PAK_BANK_SELECT_BLOCK = 0x400; // bank select; Rumble Pak probe
inline constexpr uint16_t PAK_MOTOR_BLOCK = 0x600;       // Rumble Pak motor register
inline constexpr uint16_t PAK_BLOCK_ADDRESS_MASK = 0x7FF;
/// Writes to these blocks (the pak id copies) go through only when forced.
inline constexpr uint16_t PAK_PROTECTED_FIRST_BLOCK = 1;
inline constexpr uint16_t PAK_PROTECTED_LAST_BLOCK = 6;

// Rumble Pak motor set-up.
inline constexpr uint8_t MOTOR_PROBE_BANK = 0xFE;  // a Controller Pak keeps it, a Rumble Pak does not
inline constexpr uint8_t MOTOR_ENABLE_BANK = 0x80;
inline constexpr uint8_t MOTOR_ON_CRC = 0xEB;      // data CRC of 32 bytes of 0x01
inline constexpr uint8_t MOTOR_OFF_CRC = 0x00;     // data CRC of 32 bytes of 0x00

} // namespace game::controller_pak
