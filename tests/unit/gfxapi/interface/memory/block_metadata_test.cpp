// Placement inside one block: alignment, granularity pages, best fit and
// merging in the general placement; stack and ring order in the linear one.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "gfxapi/memory/general_block_metadata.h"
#include "gfxapi/memory/linear_block_metadata.h"

namespace pravik {
namespace block_metadata_test {
namespace {

constexpr auto linear = SuballocationKind::Linear;
constexpr auto optimal = SuballocationKind::Optimal;

// A block's metadata addressed by offsets: the handles that free allocations are
// kept beside them.
template <typename Metadata>
struct Placer {
    // Both placements take the block size and the granularity in bytes, so (4096, 256) is a
    // 4096-byte block with 256-byte pages. A granularity of 1 gives each byte its own page, which
    // takes the rule about kinds out of a test.
    template <typename... Args>
    explicit Placer(Args... args) : metadata(args...) {}

    // Returns false when the block has no fitting place, and then neither the offset nor the
    // handle map is touched. A test must therefore check the result before it reads the offset.
    bool allocate(uint64_t size, uint64_t alignment, SuballocationKind kind, uint64_t* offset) {
        BlockPlacement placement;
        if (!metadata.allocate(size, alignment, kind, &placement)) {
            return false;
        }
        *offset = placement.offset;
        // The offset can serve as the key because two live allocations of at least one byte can't
        // start at the same place.
        handles[placement.offset] = placement.handle;
        return true;
    }
    // The offset must be that of a live allocation: at() throws for any other. Erasing the entry
    // keeps a second free of the same offset from reaching the metadata, until a new allocation
    // starts there.
    void free(uint64_t offset) {
        metadata.free(handles.at(offset));
        handles.erase(offset);
    }
    bool empty() const { return metadata.empty(); }
    size_t allocationCount() const { return metadata.allocationCount(); }
    uint64_t usedBytes() const { return metadata.usedBytes(); }

    Metadata metadata;
    std::map<uint64_t, uint64_t> handles;
};
using General = Placer<GeneralBlockMetadata>;
using Linear = Placer<LinearBlockMetadata>;

// The first allocation takes bytes 0..9, so the next free byte is 10. Alignment 4 rounds that up
// to 12 and alignment 16 to 16. Both lie on page 0, so where the kinds must stay apart the second
// goes to 256 instead.
TEST(GeneralBlockMetadata, AlignsAndKeepsOtherKindsOffTheSamePage) {
    struct Case {
        const char* what;
        SuballocationKind firstKind;
        SuballocationKind secondKind;
        uint64_t secondAlignment;
        uint64_t expectedSecond;
    };
    const Case cases[] = {
        {"same kind packs after the first", linear, linear, 4, 12},
        {"alignment rounds up", linear, linear, 16, 16},
        {"an image after a buffer starts on the next page", linear, optimal, 4, 256},
        {"a buffer after an image starts on the next page", optimal, linear, 4, 256},
        {"unknown keeps apart from its own kind", SuballocationKind::Unknown, SuballocationKind::Unknown, 4, 256},
    };
    for (const Case& c : cases) {
        // A fresh block for each case keeps the first allocation at offset 0.
        General block(4096, 256);
        uint64_t first = 99, second = 99;
        ASSERT_TRUE(block.allocate(10, 4, c.firstKind, &first)) << c.what;
        ASSERT_TRUE(block.allocate(8, c.secondAlignment, c.secondKind, &second)) << c.what;
        EXPECT_EQ(first, 0u) << c.what;
        EXPECT_EQ(second, c.expectedSecond) << c.what;
    }
}

TEST(GeneralBlockMetadata, AHoleWhoseEndSharesAPageWithAnotherKindIsPassedOver) {
    General block(1024, 256);
    uint64_t a, b, c, d;
    // Alignment 1 lets the three images fill page 0 without gaps, so the only room left on that
    // page is the hole made by freeing b.
    ASSERT_TRUE(block.allocate(64, 1, optimal, &a));  // 0..63
    ASSERT_TRUE(block.allocate(64, 1, optimal, &b));  // 64..127
    ASSERT_TRUE(block.allocate(128, 1, optimal, &c)); // 128..255
    block.free(b);                                    // a 64-byte hole on the images' page
    // The 32 bytes would fit in the hole at 64..95, but that is page 0, which a and c still occupy
    // with the other kind.
    ASSERT_TRUE(block.allocate(32, 1, linear, &d));
    EXPECT_GE(d, 256u) << "a buffer may not go into the hole between two images";
    uint64_t e;
    // The hole is still open and the kinds now match. At 64 bytes it is also a tighter fit than
    // the space beyond page 0.
    ASSERT_TRUE(block.allocate(32, 1, optimal, &e));
    EXPECT_EQ(e, 64u) << "an image may";
}

TEST(GeneralBlockMetadata, BestFitAndMergedFreeRanges) {
    General block(1000, 1);
    std::vector<uint64_t> at(5);
    // The sizes run 100, 110, 120, 130, 140, which is 600 bytes in all and leaves a 400-byte range
    // as a third candidate besides the two holes.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(block.allocate(100 + 10 * i, 1, linear, &at[i]));
    }
    block.free(at[1]); // 110-byte hole
    block.free(at[3]); // 130-byte hole
    uint64_t placed;
    // 120 bytes don't fit the 110-byte hole; of the 130-byte hole and the 400-byte rest, the
    // smaller wins.
    ASSERT_TRUE(block.allocate(120, 1, linear, &placed));
    EXPECT_EQ(placed, at[3]) << "the smallest hole that fits";
    // The 130-byte hole now has only 10 bytes left, so the choice is between the 110-byte hole and
    // the 400-byte rest.
    ASSERT_TRUE(block.allocate(105, 1, linear, &placed));
    EXPECT_EQ(placed, at[1]);
    // Five allocated, two freed and two more placed.
    EXPECT_EQ(block.allocationCount(), 5u);

    General full(1000, 1);
    std::vector<uint64_t> pieces(10);
    for (auto& piece : pieces) {
        ASSERT_TRUE(full.allocate(100, 1, linear, &piece));
    }
    // Ten pieces of 100 fill the block exactly, so even a single byte must be refused.
    EXPECT_FALSE(full.allocate(1, 1, linear, &placed));
    // Freed out of order, the pieces merge back into one range.
    for (int i : {3, 1, 9, 0, 2, 8, 4, 6, 5, 7}) {
        // The order covers the ways a range can merge: 3 and 1 have live neighbours on both sides,
        // 0 joins the free 1 beside it, and 2 then closes the gap between 0..1 and 3.
        full.free(pieces[i]);
    }
    EXPECT_TRUE(full.empty());
    EXPECT_EQ(full.usedBytes(), 0u);
    // Zero used bytes alone wouldn't show merging; a request for the whole block succeeds only if
    // the free space is a single range.
    ASSERT_TRUE(full.allocate(1000, 1, linear, &placed));
    EXPECT_EQ(placed, 0u);
}

TEST(GeneralBlockMetadata, RandomAllocationsNeverOverlapAndStayAligned) {
    // The fixed seed makes the same sequence on each run, so a failing step can be reproduced.
    std::mt19937 random(7);
    General block(1 << 20, 1024);
    struct Live {
        uint64_t offset, size;
        SuballocationKind kind;
    };
    std::vector<Live> live;
    for (int step = 0; step < 4000; ++step) {
        // The empty check comes first because the victim is drawn modulo the number of live
        // allocations, which must not be zero.
        if (!live.empty() && random() % 3 == 0) {
            const size_t victim = random() % live.size();
            block.free(live[victim].offset);
            live.erase(live.begin() + static_cast<long>(victim));
            continue;
        }
        const uint64_t size = 1 + random() % 3000;
        // Powers of two from 1 to 256.
        const uint64_t alignment = uint64_t{1} << (random() % 9);
        const SuballocationKind kind = random() % 2 ? linear : optimal;
        uint64_t offset;
        // About two steps in three allocate some 1500 bytes and one in three frees, so the block
        // tends to fill up. A refusal is then a normal outcome and leaves nothing to record.
        if (!block.allocate(size, alignment, kind, &offset)) {
            continue;
        }
        ASSERT_EQ(offset % alignment, 0u);
        ASSERT_LE(offset + size, uint64_t{1} << 20);
        for (const Live& other : live) {
            // Ranges are half open: one may start exactly where the other ends.
            ASSERT_TRUE(offset + size <= other.offset || other.offset + other.size <= offset) << "overlap";
            if (other.kind != kind) {
                const bool before = other.offset < offset;
                // As the two don't overlap, the only page they could share holds the last byte of
                // the lower one and the first byte of the upper one. If the lower ends at byte
                // 1500, on page 1, the upper must start at 2048 or later.
                const uint64_t lastOfFirst = before ? other.offset + other.size - 1 : offset + size - 1;
                const uint64_t firstOfSecond = before ? offset : other.offset;
                ASSERT_NE(lastOfFirst / 1024, firstOfSecond / 1024) << "kinds share a granularity page";
            }
        }
        live.push_back({offset, size, kind});
    }
    EXPECT_EQ(block.allocationCount(), live.size());
}

TEST(LinearBlockMetadata, StacksThenWrapsRoundAsARing) {
    Linear ring(1000, 1);
    uint64_t a, b, c, d, e;
    // The three take 0..299, 304..603 and 604..903. The second skips four bytes to reach a
    // multiple of 16, and the 96 bytes left at the end are too few for 200.
    ASSERT_TRUE(ring.allocate(300, 1, linear, &a));
    ASSERT_TRUE(ring.allocate(300, 16, linear, &b));
    ASSERT_TRUE(ring.allocate(300, 1, linear, &c));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 304u);
    EXPECT_EQ(c, 604u);
    EXPECT_FALSE(ring.allocate(200, 1, linear, &d)) << "no room at the end and nothing freed";

    ring.free(b); // a freed allocation in the middle gives nothing back yet
    EXPECT_FALSE(ring.allocate(200, 1, linear, &d));
    ring.free(a); // the oldest two are gone: the space below c is free
    ASSERT_TRUE(ring.allocate(200, 1, linear, &d));
    EXPECT_EQ(d, 0u) << "wrapped round to the start";
    // The wrapped part now covers 0..499, and c still starts at 604. Another 200 bytes would reach
    // 700, so the next request is refused although 96 bytes are also free at the end.
    ASSERT_TRUE(ring.allocate(300, 1, linear, &e));
    EXPECT_EQ(e, 200u);
    EXPECT_FALSE(ring.allocate(200, 1, linear, &a)) << "the wrapped part may not run into the oldest";

    // With c gone, the wrapped part ends at 500 and can grow to the end of the block, so 400 bytes
    // fit at 500..899.
    ring.free(c); // the wrapped part becomes the stack
    ASSERT_TRUE(ring.allocate(400, 1, linear, &a));
    EXPECT_EQ(a, 500u);
    ring.free(d);
    ring.free(e);
    ring.free(a);
    EXPECT_TRUE(ring.empty());
    // Once empty, the ring starts again at 0 with its full size available, wherever the last
    // allocation lay.
    ASSERT_TRUE(ring.allocate(1000, 1, linear, &a));
    EXPECT_EQ(a, 0u);
}

TEST(LinearBlockMetadata, TheLastAllocationFreedIsReclaimedAtOnceAndPagesAreKept) {
    Linear stack(4096, 256);
    uint64_t a, b, c;
    ASSERT_TRUE(stack.allocate(100, 1, linear, &a));
    ASSERT_TRUE(stack.allocate(100, 1, optimal, &b));
    EXPECT_EQ(b, 256u) << "an image after a buffer starts on the next page";
    stack.free(b);
    // If b's space were still held, this would land at 356 or later. Being the same kind as a, it
    // may also share page 0 and start right at byte 100.
    ASSERT_TRUE(stack.allocate(100, 1, linear, &c));
    EXPECT_EQ(c, 100u) << "the top of the stack was given back";
}

} // namespace
} // namespace block_metadata_test
} // namespace pravik
