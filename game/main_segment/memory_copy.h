#pragma once
// The engine's byte fill and byte copy, and its ROM reader: a copy whose source is a
// ROM offset goes by PI DMA in pieces of at most 4096 bytes into 8-aligned RAM, with
// the unaligned head read word by word. Guest routines of the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void qzMemCopy(uint8_t* rdram, trelic_context* ctx);     // 0x800026B0
TRELIC_FUNC void qzMemSet(uint8_t* rdram, trelic_context* ctx);      // 0x8000285C
TRELIC_FUNC void qzRomDmaWait(uint8_t* rdram, trelic_context* ctx);  // 0x80004BE8 (also known as qzPiWait)
TRELIC_FUNC void qzRomDma(uint8_t* rdram, trelic_context* ctx);      // 0x800053AC (also known as qzPiDmaRead)

namespace game::main_segment {

namespace rom_dma {
constexpr uint32_t request = 0x8002F7E0u;  // the one OSIoMesg every engine ROM transfer uses
constexpr uint32_t queue = 0x8002F800u;    // its completion queue
constexpr uint32_t max_length = 0x400000u;
constexpr uint32_t destination_alignment = 8;
} // namespace rom_dma

constexpr uint32_t qzRomDma_address = 0x800053ACu;
constexpr uint32_t qzRomDmaWait_address = 0x80004BE8u;

/// The largest piece a ROM copy hands to one DMA.
constexpr uint32_t rom_copy_piece_bytes = 4096;

/// The fill, copy and ROM DMA routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& memory_copy_functions();

} // namespace game::main_segment
