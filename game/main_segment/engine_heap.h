#pragma once
// The game engine's heap: first fit over an address-ordered free list in guest RAM,
// one header word before every allocated block, neighbours merged on release.
// Guest routines of the main segment at fixed addresses.
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void qzMemAlloc(uint8_t* rdram, trelic_context* ctx);          // 0x80002F4C
TRELIC_FUNC void qzMemAlloc16(uint8_t* rdram, trelic_context* ctx);        // 0x800032C4
TRELIC_FUNC void qzMemAllocAligned(uint8_t* rdram, trelic_context* ctx);   // 0x80002F6C
TRELIC_FUNC void qzMemAllocAt(uint8_t* rdram, trelic_context* ctx);        // 0x80002CD0
TRELIC_FUNC void qzMemFree(uint8_t* rdram, trelic_context* ctx);           // 0x800031A8
TRELIC_FUNC void qzMemFreeBlock(uint8_t* rdram, trelic_context* ctx);      // 0x800032E4
TRELIC_FUNC void qzMemFreeInsert(uint8_t* rdram, trelic_context* ctx);     // 0x80002B80
TRELIC_FUNC void qzMemInitBlocks(uint8_t* rdram, trelic_context* ctx);     // 0x80002A88
TRELIC_FUNC void qzMemStartup(uint8_t* rdram, trelic_context* ctx);        // 0x80002A30
TRELIC_FUNC void qzMemReset(uint8_t* rdram, trelic_context* ctx);          // 0x80002EAC
TRELIC_FUNC void qzMemFillFree(uint8_t* rdram, trelic_context* ctx);       // 0x80002B2C
TRELIC_FUNC void qzMemFillStack(uint8_t* rdram, trelic_context* ctx);      // 0x80002AEC
TRELIC_FUNC void qzMemFreeTotal(uint8_t* rdram, trelic_context* ctx);      // 0x80003294
// Debug walks with no caller in the game, so no guest address reaches guest memory.
TRELIC_FUNC void qzMemFreeStats(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemWalkFree(uint8_t* rdram, trelic_context* ctx);

namespace game::main_segment {

/// Guest address of the main segment's byte fill, which the heap's fills call.
constexpr uint32_t qzMemSet_address = 0x8000285Cu;

/// The heap's routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& engine_heap_functions();

} // namespace game::main_segment
