/*
 * Runs the engine heap's guest routines against emulated RAM and reads the outcome back from that
 * same RAM. Each test begins with qzMemStartup; the short forms then pass their arguments to a
 * guest call and take the result from v0, while word and free_list look at the heap's own counters
 * and nodes. set_free_list replaces the started state where a test needs exact block addresses and
 * sizes.
 */
#pragma once
// Emulated RAM with a freshly started engine heap, and short forms of its calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "emulated_ram.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_heap_layout.h"

namespace heap_test {

namespace layout = game::main_segment::heap;

/// A free list read from guest RAM as {block, size} in list order.
using FreeList = std::vector<std::pair<uint32_t, uint32_t>>;

class EngineHeap : public ::testing::Test {
protected:
    void SetUp() override { test::call(rdram(), qzMemStartup, {}); }

    uint8_t* rdram() { return ram.rdram(); }
    uint32_t word(uint32_t address) { return ram.read_u32(address); }

    uint32_t alloc(uint32_t size) { return test::v0(test::call(rdram(), qzMemAlloc, {size})); }
    uint32_t alloc16(uint32_t size) { return test::v0(test::call(rdram(), qzMemAlloc16, {size})); }
    uint32_t alloc_aligned(uint32_t size, uint32_t alignment) {
        return test::v0(test::call(rdram(), qzMemAllocAligned, {size, alignment}));
    }
    void release(uint32_t payload) { test::call(rdram(), qzMemFree, {payload}); }
    uint32_t free_total() { return test::v0(test::call(rdram(), qzMemFreeTotal, {})); }

    FreeList free_list() {
        FreeList blocks;
        for (uint32_t block = word(layout::free_head); block != 0; block = word(block + layout::node_next)) {
            blocks.emplace_back(block, word(block + layout::node_size));
            // A node linked back into the list would keep the walk going forever, so it gives up
            // past 100000 blocks and records a failure.
            if (blocks.size() > 100000) {
                ADD_FAILURE() << "free list does not end";
                break;
            }
        }
        return blocks;
    }

    /// Puts a hand-made free list into guest RAM.
    void set_free_list(const FreeList& blocks) {
        // Links the blocks in the order given, ends the last one with 0 and sets the block count;
        // the high-water mark and the search totals keep their earlier values.
        ram.write_u32(layout::free_head, blocks.empty() ? 0 : blocks.front().first);
        for (size_t i = 0; i < blocks.size(); ++i) {
            ram.write_u32(blocks[i].first + layout::node_next, i + 1 < blocks.size() ? blocks[i + 1].first : 0);
            ram.write_u32(blocks[i].first + layout::node_size, blocks[i].second);
        }
        ram.write_u32(layout::free_block_count, static_cast<uint32_t>(blocks.size()));
    }

    test::EmulatedRam ram;
};

} // namespace heap_test
