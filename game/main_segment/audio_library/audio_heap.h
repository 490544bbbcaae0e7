#pragma once
// The audio library's memory: a bump allocator over one block the game hands it.
// Blocks are multiples of 16 bytes and are never freed one by one; the game sets
// the heap up again to get its memory back. Guest routines at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The heap routines at their guest addresses, for the main segment's function table.
#define AUDIO_HEAP_ROUTINES(routine)    \
    routine(alHeapCheck, 0x8000D7F0u)   \
    routine(alHeapDBAlloc, 0x8000D800u) \
    routine(alHeapInit, 0x8000D860u)
KIT_DECLARE_ROUTINES(AUDIO_HEAP_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(audio_heap_functions, AUDIO_HEAP_ROUTINES)

/// ALHeap (16 bytes, big-endian guest record).
namespace al_heap {
constexpr uint32_t base = 0x00;  // first byte, 16-aligned
constexpr uint32_t cur = 0x04;   // next free byte
constexpr uint32_t len = 0x08;   // s32, as given: the heap ends at base + len
constexpr uint32_t count = 0x0C; // s32, 0 after set-up; allocation leaves it alone
constexpr uint32_t size = 16;
} // namespace al_heap

constexpr uint32_t heap_alignment = 16;

/// The block of count × size bytes (rounded up to 16) taken from the heap at
/// `heap`, or 0 when it does not fit; a refused request changes nothing.
uint32_t heap_allocate(uint8_t* rdram, uint32_t heap, int32_t count, int32_t size);

/// alHeapDBAlloc called through its guest address, as the constructors do.
uint32_t heap_alloc(uint8_t* rdram, trelic_context* ctx, uint32_t heap, int32_t count, int32_t size);

} // namespace game::audio_library
