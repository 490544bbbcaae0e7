/*
 * Checks the free-range allocator in two main ways: fixed scripts with expected offsets and
 * leftover ranges, and a long pseudo-random run compared with a plain slot map. Both rely on
 * allocate() returning an offset or D3D12_NO_DESCRIPTOR_RANGE, on free() reporting whether it
 * accepted the range, and on ranges() listing free space in slot order. The scripts pin exact
 * choices, including tie-breaks and refusals, while the random run checks general rules over many
 * fragmented states.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gfxapi/d3d12/d3d12_descriptor_free_ranges.h"

namespace d3d12_descriptor_free_ranges_test {
namespace {

using namespace pravik;

constexpr uint32_t NONE = D3D12_NO_DESCRIPTOR_RANGE;

// One step of a script: allocate `count` (expecting `result` as the offset), or free
// (offset, count) (expecting `result` 1 when accepted, 0 when refused).
struct Step {
    enum Kind { ALLOCATE, FREE } kind;
    uint32_t offset;
    uint32_t count;
    uint32_t result;
};

Step alloc(uint32_t count, uint32_t expected) { return {Step::ALLOCATE, 0, count, expected}; }
// The expected verdict is stored as 1 or 0 so that both kinds of step share `result`: release(4,
// 1, false) becomes {FREE, 4, 1, 0}.
Step release(uint32_t offset, uint32_t count, bool accepted = true) {
    return {Step::FREE, offset, count, accepted ? 1u : 0u};
}

struct Script {
    const char* name;
    uint32_t heapSize;
    std::vector<Step> steps;
    std::vector<D3D12DescriptorRange> freeAfter; // in slot order
};

// Each script starts from a wholly free heap, so its offsets follow from its own steps alone. In
// the equal-sizes script the free ranges after release(4, 4) are {4, 4} and {12, 4}; the tail has
// been free longer, so alloc(2) must return 12 and leave {14, 2}. In the past-the-heap script
// 0xFFFFFFF0 + 0x20 wraps in 32 bits to 16, exactly the heap size, so a bounds check on the
// wrapped sum would let it through.
const Script scripts[] = {
    {"best fit prefers the exact fit over an earlier larger range",
     16,
     {alloc(4, 0), alloc(8, 4), alloc(2, 12), release(0, 4), alloc(2, 14), alloc(3, 0), alloc(1, 3), alloc(1, NONE)},
     {}},
    {"among equal sizes the range freed earliest is taken",
     16,
     {alloc(4, 0), alloc(4, 4), alloc(4, 8), release(4, 4), alloc(2, 12)},
     {{4, 4}, {14, 2}}},
    {"freed neighbours merge with each other and with the free tail",
     16,
     {alloc(4, 0), alloc(4, 4), alloc(4, 8), release(4, 4), release(0, 4), release(8, 4)},
     {{0, 16}}},
    {"a freed range merges with the previous range only",
     16,
     {alloc(4, 0), alloc(4, 4), alloc(8, 8), release(0, 4), release(4, 4)},
     {{0, 8}}},
    {"a freed range merges with the next range only",
     16,
     {alloc(4, 0), alloc(4, 4), alloc(8, 8), release(4, 4), release(0, 4)},
     {{0, 8}}},
    {"a range between two allocated ones stays apart",
     12,
     {alloc(4, 0), alloc(4, 4), alloc(4, 8), release(4, 4)},
     {{4, 4}}},
    {"exhaustion: the whole heap, then nothing more",
     16,
     {alloc(16, 0), alloc(1, NONE), release(0, 16), alloc(17, NONE), alloc(16, 0)},
     {}},
    {"fragmented free slots that no single range holds",
     16,
     {alloc(4, 0), alloc(4, 4), alloc(4, 8), alloc(4, 12), release(0, 4), release(8, 4), alloc(5, NONE), alloc(4, 0)},
     {{8, 4}}},
    {"zero-size requests allocate and free nothing",
     16,
     {alloc(0, NONE), alloc(4, 0), release(4, 0, false), release(0, 0, false), alloc(0, NONE)},
     {{4, 12}}},
    {"double frees and overlaps are refused",
     16,
     {alloc(8, 0), release(0, 8), release(0, 8, false), alloc(4, 0), release(2, 4, false), release(4, 1, false),
      release(0, 4)},
     {{0, 16}}},
    {"ranges past the heap are refused",
     16,
     {alloc(16, 0), release(15, 2, false), release(16, 1, false), release(0xFFFFFFF0u, 0x20, false), release(15, 1)},
     {{15, 1}}},
    {"an empty heap has nothing",
     0,
     {alloc(1, NONE), alloc(0, NONE), release(0, 1, false)},
     {}},
};

TEST(D3D12DescriptorFreeRanges, Scripts) {
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        D3D12DescriptorFreeRanges ranges(script.heapSize);
        // Slots the script should hold at this point, kept from the returned results so that
        // freeCount() can be checked after every step, refused ones included.
        uint32_t allocated = 0;
        for (size_t i = 0; i < script.steps.size(); i++) {
            const Step& step = script.steps[i];
            if (step.kind == Step::ALLOCATE) {
                const uint32_t offset = ranges.allocate(step.count);
                EXPECT_EQ(offset, step.result) << "step " << i << ": allocate " << step.count;
                allocated += offset != NONE ? step.count : 0;
            } else {
                const bool accepted = ranges.free(step.offset, step.count);
                EXPECT_EQ(accepted, step.result == 1) << "step " << i << ": free " << step.offset << "+" << step.count;
                allocated -= accepted ? step.count : 0;
            }
            EXPECT_EQ(ranges.freeCount(), script.heapSize - allocated) << "step " << i;
        }
        // The count alone would miss unmerged neighbours: {0, 8}, {8, 8} and {0, 16} both total
        // 16.
        EXPECT_EQ(ranges.ranges(), script.freeAfter);
    }
}

TEST(D3D12DescriptorFreeRanges, ResetFreesEverything) {
    D3D12DescriptorFreeRanges ranges(8);
    // Three slots are still allocated when reset() runs, so the test shows that it drops
    // outstanding allocations as well as taking the new size.
    ASSERT_EQ(ranges.allocate(3), 0u);
    ranges.reset(32);
    EXPECT_EQ(ranges.freeCount(), 32u);
    EXPECT_EQ(ranges.ranges(), (std::vector<D3D12DescriptorRange>{{0, 32}}));
}

// Random allocations and frees against a slot-by-slot model: the allocator never hands
// out a taken slot, its free ranges are exactly the model's free runs (so neighbours
// are always merged), and a request fails only when no free run is long enough.
TEST(D3D12DescriptorFreeRanges, AgreesWithASlotModel) {
    constexpr uint32_t heapSize = 257;
    D3D12DescriptorFreeRanges ranges(heapSize);
    std::vector<bool> taken(heapSize, false);
    std::vector<D3D12DescriptorRange> live;
    // A fixed seed and plain `%` on the generator's output give the same sequence on every run, so
    // a failing step can be reproduced.
    std::mt19937 random(1234);

    // Rebuilds the free runs from `taken` as it is at the call. A free slot extends the last run
    // only if it directly follows it: with slots 0-3 and 8 taken out of 10, the result is {4, 4},
    // {9, 1}.
    auto modelRuns = [&taken]() {
        std::vector<D3D12DescriptorRange> runs;
        for (uint32_t slot = 0; slot < taken.size(); slot++) {
            if (taken[slot]) {
                continue;
            }
            if (!runs.empty() && runs.back().offset + runs.back().count == slot) {
                runs.back().count++;
            } else {
                runs.push_back({slot, 1});
            }
        }
        return runs;
    };

    for (int step = 0; step < 4000; step++) {
        // With nothing live the step must allocate; otherwise about two steps in three do, which
        // pushes the heap towards full so that failing requests can occur.
        if (live.empty() || random() % 3 != 0) {
            const uint32_t count = 1 + random() % 24;
            // Taken before allocate(), because the best-fit check below needs the runs as they
            // were when the request was made.
            const std::vector<D3D12DescriptorRange> runs = modelRuns();
            uint32_t bestSize = UINT32_MAX;
            for (const auto& run : runs) {
                if (run.count >= count && run.count < bestSize) {
                    bestSize = run.count;
                }
            }
            const uint32_t offset = ranges.allocate(count);
            if (bestSize == UINT32_MAX) {
                ASSERT_EQ(offset, NONE) << "step " << step;
                continue;
            }
            ASSERT_NE(offset, NONE) << "step " << step;
            for (uint32_t slot = offset; slot < offset + count; slot++) {
                ASSERT_FALSE(taken[slot]) << "slot " << slot << " handed out twice at step " << step;
                taken[slot] = true;
            }
            // Best fit: the range it came from had the smallest size that was large enough.
            bool fromBestSizedRun = false;
            for (const auto& run : runs) {
                // Several runs may share the best size, and any of them passes. The offset must be
                // the start of the run: for a request of 3 with runs {0, 10} and {20, 4}, only 20
                // is accepted.
                fromBestSizedRun |= run.offset == offset && run.count == bestSize;
            }
            ASSERT_TRUE(fromBestSizedRun) << "step " << step;
            live.push_back({offset, count});
        } else {
            const size_t index = random() % live.size();
            const D3D12DescriptorRange range = live[index];
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
            ASSERT_TRUE(ranges.free(range.offset, range.count));
            for (uint32_t slot = range.offset; slot < range.offset + range.count; slot++) {
                taken[slot] = false;
            }
        }
        ASSERT_EQ(ranges.ranges(), modelRuns()) << "step " << step;
    }
}

} // namespace
} // namespace d3d12_descriptor_free_ranges_test
