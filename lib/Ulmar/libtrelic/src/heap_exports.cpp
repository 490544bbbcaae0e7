#include <algorithm>
#include <limits>

#include "platform/log.h"

#include "trelic/heap.h"
#include "trelic/overlays.h"
#include "trelic/rdram.h"

namespace trelic {

namespace {

// Where the heap starts, as an RDRAM offset: the heap holds no host pointers, so
// every call finds it again from the rdram it is given. No lock: only game
// threads call in, one at a time.
std::optional<uint32_t> heap_rdram_offset;

std::optional<GuestHeap> current_heap(uint8_t* rdram) {
    if (!heap_rdram_offset) {
        return std::nullopt;
    }
    return GuestHeap::attach(rdram + *heap_rdram_offset);
}

// Works on offsets only, so a wild address from a mod never becomes a host pointer.
void free_guest_block(uint8_t* rdram, uint32_t address) {
    std::optional<GuestHeap> heap = current_heap(rdram);
    if (address == 0 || !heap) {
        return;
    }
    // Addresses below the heap wrap around to offsets past its end, which free() ignores.
    heap->free(address - kseg0_base - *heap_rdram_offset);
}

} // namespace

bool init_heap(uint8_t* rdram, uint32_t start_address) {
    const uint64_t start = (uint64_t{start_address} + (heap_layout::alignment - 1)) & ~uint64_t{heap_layout::alignment - 1};
    // The heap always ends with the open window; a start outside it leaves no room.
    const bool inside = start >= kseg0_base && start - kseg0_base <= rdram_open_size;
    const uint32_t offset = static_cast<uint32_t>(start - kseg0_base);
    const uint32_t size = inside ? static_cast<uint32_t>(rdram_open_size - offset) : 0;

    platform::log_line(platform::LogChannel::runtime_stdout,
                       "Initializing trelic heap at offset 0x%08X with size 0x%08X", offset, size);

    heap_rdram_offset.reset();
    if (!inside || !GuestHeap::create(rdram + offset, size)) {
        return false;
    }
    heap_rdram_offset = offset;
    return true;
}

void* heap_alloc(uint8_t* rdram, size_t amount) {
    std::optional<GuestHeap> heap = current_heap(rdram);
    if (!heap) {
        return nullptr;
    }
    // Beyond 32 bits no heap can serve it; the saturated value still fails and is counted.
    const uint32_t request = static_cast<uint32_t>(std::min<size_t>(amount, std::numeric_limits<uint32_t>::max()));
    const uint32_t block = heap->allocate(request);
    return block != 0 ? heap->start() + block : nullptr;
}

void heap_free(uint8_t* rdram, void* block) {
    std::optional<GuestHeap> heap = current_heap(rdram);
    if (block == nullptr || !heap) {
        return;
    }
    const uintptr_t host = reinterpret_cast<uintptr_t>(block);
    const uintptr_t start = reinterpret_cast<uintptr_t>(heap->start());
    if (host < start || host - start > std::numeric_limits<uint32_t>::max()) {
        return;
    }
    heap->free(static_cast<uint32_t>(host - start));
}

std::optional<HeapDiagnostics> heap_diagnostics(uint8_t* rdram) {
    std::optional<GuestHeap> heap = current_heap(rdram);
    if (!heap) {
        return std::nullopt;
    }
    return heap->diagnostics();
}

bool heap_invariants_hold(uint8_t* rdram) {
    std::optional<GuestHeap> heap = current_heap(rdram);
    return heap && heap->check_invariants();
}

void register_heap_exports() {
    overlays::register_base_export("trelic_alloc", trelic_alloc);
    overlays::register_base_export("trelic_free", trelic_free);
}

} // namespace trelic

TRELIC_FUNC void trelic_alloc(uint8_t* rdram, trelic_context* ctx) {
    void* block = trelic::heap_alloc(rdram, static_cast<uint32_t>(ctx->r4));
    // 0 is the one address a mod can test for failure; no block is ever there.
    const uint32_t address = block != nullptr ? trelic::guest_address(rdram, block) : 0;
    ctx->r2 = trelic::sign_extend_word(address);
}

TRELIC_FUNC void trelic_free(uint8_t* rdram, trelic_context* ctx) {
    trelic::free_guest_block(rdram, static_cast<uint32_t>(ctx->r4));
}
