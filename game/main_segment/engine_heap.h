#pragma once
// The game engine's heap: first fit over an address-ordered free list in guest RAM,
// one header word before every allocated block, neighbours merged on release.
// Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The heap's routines at their guest addresses, for the main segment's function table.
#define ENGINE_HEAP_ROUTINES(routine)       \
    routine(qzMemStartup, 0x80002A30u)      \
    routine(qzMemInitBlocks, 0x80002A88u)   \
    routine(qzMemFillStack, 0x80002AECu)    \
    routine(qzMemFillFree, 0x80002B2Cu)     \
    routine(qzMemFreeInsert, 0x80002B80u)   \
    routine(qzMemAllocAt, 0x80002CD0u)      \
    routine(qzMemReset, 0x80002EACu)        \
    routine(qzMemAlloc, 0x80002F4Cu)        \
    routine(qzMemAllocAligned, 0x80002F6Cu) \
    routine(qzMemFree, 0x800031A8u)         \
    routine(qzMemFreeTotal, 0x80003294u)    \
    routine(qzMemAlloc16, 0x800032C4u)      \
    routine(qzMemFreeBlock, 0x800032E4u)
KIT_DECLARE_ROUTINES(ENGINE_HEAP_ROUTINES)

// Debug walks with no caller in the game, so no guest address reaches guest memory.
TRELIC_FUNC void qzMemFreeStats(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzMemWalkFree(uint8_t* rdram, trelic_context* ctx);

namespace game::main_segment {

KIT_FIXED_ROUTINES(engine_heap_functions, ENGINE_HEAP_ROUTINES)

/// qzMemAlloc and qzMemFree as the main segment's other areas call them.
uint32_t allocate_from_heap(uint8_t* rdram, trelic_context* ctx, uint32_t size);
void free_to_heap(uint8_t* rdram, trelic_context* ctx, uint32_t payload);

} // namespace game::main_segment
