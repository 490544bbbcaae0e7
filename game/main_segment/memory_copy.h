#pragma once
// The engine's byte fill and byte copy, and its ROM reader: a copy whose source is a
// ROM offset goes by PI DMA in pieces of at most 4096 bytes into 8-aligned RAM, with
// the unaligned head read word by word. Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "guest_map/main_segment/routines.h"
#include "game/kit/module_exports.h"
#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The fill, copy and ROM DMA routines at their guest addresses, for the main segment's function table.
#define MEMORY_COPY_ROUTINES(routine)  \
    routine(qzMemCopy, 0x800026B0u)    \
    routine(qzMemSet, 0x8000285Cu)     \
    /* also known as qzPiWait */       \
    routine(qzRomDmaWait, 0x80004BE8u) \
    /* also known as qzPiDmaRead */    \
    routine(qzRomDma, 0x800053ACu)
KIT_DECLARE_ROUTINES(MEMORY_COPY_ROUTINES)

namespace game::main_segment {

KIT_FIXED_ROUTINES(memory_copy_functions, MEMORY_COPY_ROUTINES)

/// Every engine ROM transfer uses the one request record; its completion queue is
/// the one the start-up creates (boot::dma_queue).
namespace rom_dma {
constexpr uint32_t request = 0x8002F7E0u; // an OSIoMesg
constexpr uint32_t max_length = 0x400000u;
constexpr uint32_t destination_alignment = 8;
} // namespace rom_dma

/// The largest piece a ROM copy hands to one DMA.
constexpr uint32_t rom_copy_piece_bytes = 4096;

} // namespace game::main_segment
