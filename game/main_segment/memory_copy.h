#pragma once
// The engine's byte fill and byte copy, and its ROM reader: a copy whose source is a
// ROM offset goes by PI DMA in pieces of at most 4096 bytes into 8-aligned RAM, with
// the unaligned head read word by word. Guest routines of the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "guest_map/main_segment/routines.h"
#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void qzMemCopy(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemSet(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzRomDmaWait(uint8_t* rdram, trelic_context* ctx); // also known as qzPiWait
TRELIC_FUNC void qzRomDma(uint8_t* rdram, trelic_context* ctx);     // also known as qzPiDmaRead

namespace game::main_segment {

// Guest addresses of the routines above.
constexpr uint32_t qzMemCopy_address = 0x800026B0u;
constexpr uint32_t qzMemSet_address = 0x8000285Cu;
constexpr uint32_t qzRomDmaWait_address = 0x80004BE8u;
constexpr uint32_t qzRomDma_address = 0x800053ACu;

/// Every engine ROM transfer uses the one request record; its completion queue is
/// the one the start-up creates (boot::dma_queue).
namespace rom_dma {
constexpr uint32_t request = 0x8002F7E0u; // an OSIoMesg
constexpr uint32_t max_length = 0x400000u;
constexpr uint32_t destination_alignment = 8;
} // namespace rom_dma

/// The largest piece a ROM copy hands to one DMA.
constexpr uint32_t rom_copy_piece_bytes = 4096;

/// The fill, copy and ROM DMA routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& memory_copy_functions();

} // namespace game::main_segment
