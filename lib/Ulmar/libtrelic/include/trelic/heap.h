#pragma once
// The guest heap: memory that mod code can address, in the emulated RAM above the
// console's 8 MiB, from the end of the loaded mod code to the end of the open
// 512 MiB window. Constant-time segregated free lists with power-of-two size
// classes. All bookkeeping lives inside the heap area as 32-bit offsets from the
// heap start, so the structure does not depend on where the host put the RAM.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "trelic/abi.h"

namespace trelic {

/// A copy of the heap header's counters.
struct HeapDiagnostics {
    uint32_t capacity = 0;
    uint32_t allocated = 0;
    uint32_t peak_allocated = 0;
    uint32_t peak_request_size = 0;
    uint64_t oom_count = 0;
};

// ---- The allocator over one heap area ---------------------------------------

namespace heap_layout {
constexpr uint32_t alignment = 16;
constexpr uint32_t bin_count = 32;
constexpr uint32_t header_size = 160;          // the heap header; the first fragment follows it
constexpr uint32_t fragment_header_size = 16;  // blocks start right after it
constexpr uint32_t min_fragment_size = 32;
constexpr uint32_t max_capacity = 0x80000000u;
constexpr uint32_t min_heap_size = header_size + min_fragment_size;
} // namespace heap_layout

/// A view of a heap laid out in memory; holds nothing but the heap's start.
class GuestHeap {
public:
    /// Lays out an empty heap over [area, area + size); nothing when the area is
    /// null, not 16-byte aligned or too small.
    static std::optional<GuestHeap> create(uint8_t* area, size_t size);
    /// A view of a heap that `create` laid out at `area` earlier.
    static GuestHeap attach(uint8_t* area) { return GuestHeap(area); }

    /// Offset (from the heap start) of a new block of at least `amount` bytes; 0 when none.
    uint32_t allocate(uint32_t amount);
    /// Frees the block at `block_offset`. 0, and offsets that do not name a live
    /// block, are ignored.
    void free(uint32_t block_offset);

    HeapDiagnostics diagnostics() const;
    /// True when the header's bins, mask and counters are consistent.
    bool check_invariants() const;

    uint8_t* start() const { return start_; }
    /// The end of the space that fragments can occupy.
    uint32_t end_offset() const;

private:
    explicit GuestHeap(uint8_t* start) : start_(start) {}

    uint8_t* start_;
};

// ---- The runtime's one heap -------------------------------------------------

/// Places the heap from `start_address` (rounded up to 16) to the end of the open
/// window, lays it out and prints where it is. False when no heap could be made.
bool init_heap(uint8_t* rdram, uint32_t start_address);

/// A new block of at least `amount` bytes for runtime code that fills it itself; null when none.
void* heap_alloc(uint8_t* rdram, size_t amount);
/// Frees a block from heap_alloc; null is ignored.
void heap_free(uint8_t* rdram, void* block);

/// The header's counters; nothing while no heap exists.
std::optional<HeapDiagnostics> heap_diagnostics(uint8_t* rdram);
/// The invariant check of the heap's header; false while no heap exists.
bool heap_invariants_hold(uint8_t* rdram);

/// Registers "trelic_alloc" and "trelic_free" for mods to import.
void register_heap_exports();

} // namespace trelic

/// a0 = amount → v0 = guest address of a new block (sign-extended), or 0 when none could be had.
TRELIC_FUNC void trelic_alloc(uint8_t* rdram, trelic_context* ctx);
/// a0 = guest address of a block from trelic_alloc; 0 is ignored.
TRELIC_FUNC void trelic_free(uint8_t* rdram, trelic_context* ctx);
