#pragma once
// The audio library's memory: a bump allocator over one block the game hands it.
// Blocks are multiples of 16 bytes and are never freed one by one; the game sets
// the heap up again to get its memory back. Guest routines at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void alHeapCheck(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alHeapDBAlloc(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alHeapInit(uint8_t* rdram, trelic_context* ctx);

namespace game::audio_library {

/// Guest addresses of the routines above.
constexpr uint32_t alHeapCheck_address = 0x8000D7F0u;
constexpr uint32_t alHeapInit_address = 0x8000D860u;

/// ALHeap (16 bytes, big-endian guest record).
namespace al_heap {
constexpr uint32_t base = 0x00;  // first byte, 16-aligned
constexpr uint32_t cur = 0x04;   // next free byte
constexpr uint32_t len = 0x08;   // s32, as given: the heap ends at base + len
constexpr uint32_t count = 0x0C; // s32, 0 after set-up; allocation leaves it alone
constexpr uint32_t size = 16;
} // namespace al_heap

constexpr uint32_t heap_alignment = 16;
constexpr uint32_t alHeapDBAlloc_address = 0x8000D800u;

/// The block of count × size bytes (rounded up to 16) taken from the heap at
/// `heap`, or 0 when it does not fit; a refused request changes nothing.
uint32_t heap_allocate(uint8_t* rdram, uint32_t heap, int32_t count, int32_t size);

/// alHeapDBAlloc called through its guest address, as the constructors do.
uint32_t heap_alloc(uint8_t* rdram, trelic_context* ctx, uint32_t heap, int32_t count, int32_t size);

/// The heap routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& audio_heap_functions();

} // namespace game::audio_library
