#pragma once
// A guest heap over a real emulated-RAM reservation, started as a game start does.
#include <gtest/gtest.h>

#include <cstdint>

#include "emulated_ram.h"
#include "heap_structure.h"
#include "trelic/heap.h"

namespace heap_test {

constexpr uint32_t no_mods_start = 0x81000000;
constexpr uint32_t window_end = 0xA0000000;

class GuestHeapTest : public ::testing::Test {
protected:
    /// Starts a heap at `start` (kept quiet: the start message has its own test).
    bool start_heap(uint32_t start) {
        ::testing::internal::CaptureStdout();
        const bool made = trelic::init_heap(ram_.rdram(), start);
        ::testing::internal::GetCapturedStdout();
        heap_start_ = ((start + 15u) & ~15u);
        return made;
    }

    uint8_t* heap_host() const { return trelic::guest_ptr32(ram_.rdram(), heap_start_); }

    /// trelic_alloc as mod code calls it; v0 as the full register.
    gpr alloc_register(uint32_t amount) { return test::call(ram_.rdram(), trelic_alloc, {amount}).r2; }
    uint32_t alloc(uint32_t amount) { return static_cast<uint32_t>(alloc_register(amount)); }
    void release(uint32_t address) { test::call(ram_.rdram(), trelic_free, {address}); }

    trelic::HeapDiagnostics diagnostics() const { return trelic::heap_diagnostics(ram_.rdram()).value(); }

    /// The size field of the fragment in front of a block.
    uint32_t fragment_size(uint32_t address) const { return ram_.read_u32(address - 16 + 8); }

    ::testing::AssertionResult structure_sound() const {
        std::vector<FragmentView> fragments;
        return walk_heap(heap_host(), fragments);
    }

    test::EmulatedRam ram_;
    uint32_t heap_start_ = 0;
};

inline bool operator==(const trelic::HeapDiagnostics& a, const trelic::HeapDiagnostics& b) {
    return a.capacity == b.capacity && a.allocated == b.allocated && a.peak_allocated == b.peak_allocated &&
           a.peak_request_size == b.peak_request_size && a.oom_count == b.oom_count;
}

} // namespace heap_test
