#pragma once
// Cartridge reads through the peripheral interface: DMA from the ROM image and from
// save memory into emulated RAM, and the console library's PI routines that lead there.
#include <cstdint>

#include "trelic/abi.h"

namespace trelic {

/// Physical address ranges seen by a PI transfer.
constexpr uint32_t pi_save_memory_base = 0x08000000u; // below this nothing is served
constexpr uint32_t pi_rom_base = 0x10000000u;

/// Guest addresses of the PI handle records that the handle-based entries use.
constexpr uint32_t cart_pi_handle_address = 0x80800000u;
constexpr uint32_t drive_pi_handle_address = 0x8080005Cu;

/// One PI transfer between guest RAM at `ram_address` and the physical address; posts
/// the PI completion message to guest queue `queue` when it was served. Any non-zero
/// `direction` is a write. Reads past the end of the ROM image or the save buffer
/// yield zeros.
void do_dma(uint8_t* rdram, uint32_t queue, uint32_t ram_address, uint32_t physical_address, uint32_t length,
            uint32_t direction);

/// Copies `length` ROM bytes from `physical_address` (0x10000000 = ROM offset 0) to the
/// guest address `destination`, in guest byte order; bytes past the ROM's end are zeros.
void copy_rom_to_rdram(uint8_t* rdram, uint32_t destination, uint32_t physical_address, uint32_t length);

} // namespace trelic

// Runtime replacements of the console library's PI routines.
TRELIC_FUNC void osPiStartDma_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osEPiStartDma_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osEPiReadIo_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osCartRomInit_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osDriveRomInit_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osCreatePiManager_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osPiRawStartDma_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osEPiRawStartDma_trelic(uint8_t* rdram, trelic_context* ctx);
// PI routines the game may call that have nothing to do here (two without effect,
// one that only reports success).
TRELIC_FUNC void pi_noop_entry_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void pi_second_noop_entry_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void pi_zero_entry_trelic(uint8_t* rdram, trelic_context* ctx);
