// Random allocation and release sequences checked step by step against an
// independent model of the free list.
#include <map>
#include <random>

#include "engine_heap_fixture.h"

namespace heap_test {
namespace engine_heap_model_test {
namespace {

// First fit over address-ordered free blocks kept in a map, merging on release.
class FreeListModel {
public:
    FreeListModel() { blocks_[layout::region_start] = layout::region_end - layout::region_start; }

    /// The payload address, or 0.
    uint32_t allocate(uint32_t size, uint32_t alignment) {
        // Four header bytes plus the size rounded up to a multiple of 4: size 1 needs 8, size 13
        // needs 20.
        const uint32_t needed = (size + 7) & ~3u;
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
            const auto [block, block_size] = *it;
            // The payload starts 4 bytes past the pad and must be aligned. With alignment 8 and
            // block + 4 ending in 4 the pad is 4; an already aligned block yields the full
            // alignment, which the next line turns into 0.
            uint32_t pad = alignment - ((block + 4) % alignment);
            pad = pad == alignment ? 0 : pad;
            // An exact fit is passed over too: a 12-byte block does not serve a request that needs
            // 12.
            if (pad + needed >= block_size) {
                continue;
            }
            blocks_.erase(it);
            uint32_t allocated = block_size;
            // A rest of 8 bytes or less goes along with the allocation; only a larger one becomes
            // a free block. With 12 needed, a 20-byte block is taken whole and a 24-byte block is
            // split.
            if (pad + needed + 8 < block_size) {
                blocks_[block + pad + needed] = block_size - pad - needed;
                allocated = pad + needed;
            }
            // Keeps the block's start from before the pad, so that release gives the pad back as
            // well.
            live_[block + pad + 4] = {block, allocated};
            return block + pad + 4;
        }
        return 0;
    }

    void release(uint32_t payload) {
        const auto [block, size] = live_.at(payload);
        live_.erase(payload);
        uint32_t start = block;
        uint32_t length = size;
        // A live block has no entry in blocks_, so this finds the first free block above it. After
        // a merge, next moves on to the following entry and std::prev(next) is still the neighbour
        // below.
        auto next = blocks_.lower_bound(block);
        if (next != blocks_.end() && block + size == next->first) {
            length += next->second;
            next = blocks_.erase(next);
        }
        if (next != blocks_.begin()) {
            auto previous = std::prev(next);
            if (previous->first + previous->second == block) {
                start = previous->first;
                length += previous->second;
            }
        }
        // If the lower neighbour was merged, this overwrites its entry with the larger length.
        blocks_[start] = length;
    }

    FreeList free_list() const { return FreeList(blocks_.begin(), blocks_.end()); }
    const std::map<uint32_t, std::pair<uint32_t, uint32_t>>& live() const { return live_; }

private:
    std::map<uint32_t, uint32_t> blocks_;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> live_; // payload -> {block, size}
};

// A failed ASSERT returns from this helper only; the calling test goes on to its next step.
void expect_invariants(const FreeList& blocks) {
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto [block, size] = blocks[i];
        ASSERT_EQ(block % 4, 0u);
        ASSERT_EQ(size % 4, 0u);
        ASSERT_GE(size, 8u); // an 8-byte block freed between two live ones stays as it is
        ASSERT_GE(block, layout::region_start);
        // Summed in 64 bits so that a corrupt size cannot wrap round and pass.
        ASSERT_LE(uint64_t{block} + size, uint64_t{layout::region_end});
        if (i + 1 < blocks.size()) {
            ASSERT_LT(block + size, blocks[i + 1].first) << "overlapping or touching free blocks";
        }
    }
}

class EngineHeapModel : public EngineHeap, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(EngineHeapModel, RandomSequencesMatchTheModel) {
    std::mt19937 random(GetParam());
    FreeListModel model;
    std::vector<uint32_t> live;
    const uint32_t alignments[] = {8, 16, 8, 4, 32, 64};
    for (int step = 0; step < 3000; ++step) {
        const bool allocate = live.empty() || random() % 100 < 55;
        if (allocate) {
            uint32_t size = 1 + random() % (random() % 8 == 0 ? 300000 : 2000);
            // The result is at most 0x3EFFFF, below the sizes the heap refuses because of its
            // header; the model has no such limit and would disagree there.
            if (random() % 50 == 0) {
                size = 0x200000 + random() % 0x1F0000; // large enough to run out now and then
            }
            const uint32_t alignment = alignments[random() % std::size(alignments)];
            const uint32_t expected = model.allocate(size, alignment);
            const uint32_t got = alloc_aligned(size, alignment);
            ASSERT_EQ(got, expected) << "step " << step << " size " << size << " alignment " << alignment;
            if (got != 0) {
                ASSERT_EQ(got % alignment, 0u);
                const auto [block, block_size] = model.live().at(got);
                // The header holds the pad in words from bit 20 up and the block's size in words
                // below: pad 4 in a 12-byte block gives (1 << 20) | 3.
                ASSERT_EQ(word(got - 4), (((got - 4 - block) / 4) << 20) | (block_size / 4));
                live.push_back(got);
            }
        } else {
            const size_t index = random() % live.size();
            release(live[index]);
            model.release(live[index]);
            // The order of live does not matter, so the last entry fills the gap.
            live[index] = live.back();
            live.pop_back();
        }
        const FreeList blocks = free_list();
        ASSERT_EQ(blocks, model.free_list()) << "step " << step;
        ASSERT_EQ(word(layout::free_block_count), blocks.size());
        ASSERT_GE(word(layout::free_block_high_water), blocks.size());
        expect_invariants(blocks);
    }
    for (uint32_t payload : live) {
        release(payload);
    }
    // Pads and unsplit rests must have come back too, so bytes lost at any step would show here.
    EXPECT_EQ(free_list(), (FreeList{{layout::region_start, layout::region_end - layout::region_start}}));
}

INSTANTIATE_TEST_SUITE_P(Seeds, EngineHeapModel, ::testing::Values(1u, 0xC0FFEEu, 20261216u, 77u));

} // namespace
} // namespace engine_heap_model_test
} // namespace heap_test
