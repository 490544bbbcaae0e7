#pragma once
// The game engine's heap: first fit over an address-ordered free list in guest RAM,
// one header word before every allocated block, neighbours merged on release.
// Guest routines of the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void qzMemAlloc(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemAlloc16(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemAllocAligned(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemAllocAt(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemFree(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemFreeBlock(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemFreeInsert(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemInitBlocks(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemStartup(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemReset(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemFillFree(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemFillStack(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemFreeTotal(uint8_t* rdram, trelic_context* ctx);
// Debug walks with no caller in the game, so no guest address reaches guest memory.
TRELIC_FUNC void qzMemFreeStats(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemWalkFree(uint8_t* rdram, trelic_context* ctx);

namespace game::main_segment {

// Guest addresses of the routines above.
constexpr uint32_t qzMemAlloc_address = 0x80002F4Cu;
constexpr uint32_t qzMemAlloc16_address = 0x800032C4u;
constexpr uint32_t qzMemAllocAligned_address = 0x80002F6Cu;
constexpr uint32_t qzMemAllocAt_address = 0x80002CD0u;
constexpr uint32_t qzMemFree_address = 0x800031A8u;
constexpr uint32_t qzMemFreeBlock_address = 0x800032E4u;
constexpr uint32_t qzMemFreeInsert_address = 0x80002B80u;
constexpr uint32_t qzMemInitBlocks_address = 0x80002A88u;
constexpr uint32_t qzMemStartup_address = 0x80002A30u;
constexpr uint32_t qzMemReset_address = 0x80002EACu;
constexpr uint32_t qzMemFillFree_address = 0x80002B2Cu;
constexpr uint32_t qzMemFillStack_address = 0x80002AECu;
constexpr uint32_t qzMemFreeTotal_address = 0x80003294u;

/// qzMemAlloc and qzMemFree as the main segment's other areas call them.
uint32_t allocate_from_heap(uint8_t* rdram, trelic_context* ctx, uint32_t size);
void free_to_heap(uint8_t* rdram, trelic_context* ctx, uint32_t payload);

/// The heap's routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& engine_heap_functions();

} // namespace game::main_segment
