// Tile-copy ids: reuse of allocated textures a frame later, and the size of a copy
// reinterpreted as another pixel size.
#include <gtest/gtest.h>

#include "renderer/workloads/tile_copies.h"

namespace tile_copies_test {
namespace {

using Vexo::TileCopyMap;

TEST(TileCopies, IdsAreReusedOnlyForAnAllocatedTextureOfTheRoundedSizeNotHandedOutThisFrame) {
    TileCopyMap copies;
    EXPECT_EQ(Vexo::findTileCopyId(copies, 0, 33, 10), 1u);
    // No texture yet: the same request in a later frame still gets a new id.
    EXPECT_EQ(Vexo::findTileCopyId(copies, 1, 33, 10), 2u);

    copies[1].textureWidth = 64;
    copies[1].textureHeight = 32;
    EXPECT_EQ(Vexo::findTileCopyId(copies, 2, 40, 20), 1u);
    EXPECT_EQ(copies[1].width, 40u);
    EXPECT_EQ(copies[1].height, 20u);
    EXPECT_EQ(copies[1].usedInFrame, 2u);
    // Handed out in this frame already: a second request of that size gets a new id.
    EXPECT_EQ(Vexo::findTileCopyId(copies, 2, 33, 10), 3u);
    // Another rounded size does not match the 64 x 32 texture.
    EXPECT_EQ(Vexo::findTileCopyId(copies, 3, 65, 10), 4u);
    EXPECT_EQ(Vexo::findTileCopyId(copies, 3, 64, 32), 1u);
}

TEST(TileCopies, NewIdsFollowTheLargestIdInUse) {
    TileCopyMap copies;
    copies[7].id = 7;
    copies[7].usedInFrame = 5;
    copies[3].id = 3;
    EXPECT_EQ(Vexo::findTileCopyId(copies, 5, 8, 8), 8u);
    EXPECT_EQ(copies[8].id, 8u);
    EXPECT_EQ(copies[8].usedInFrame, 5u);
}

TEST(TileCopies, ReinterpretedSizeAndSampleScale) {
    struct Case {
        uint32_t width;
        uint8_t srcSiz;
        uint8_t dstSiz;
        uint32_t expectedWidth;
        float expectedScale;
    };
    const Case cases[] = {
        {100, 2, 1, 200, 0.5f},      // 16-bit pixels read as 8-bit: twice as many
        {100, 1, 2, 50, 2.0f},       // 8-bit read as 16-bit: half as many
        {100, 3, 1, 400, 0.25f},     // 32-bit read as 8-bit
        {100, 2, 2, 100, 1.0f},      // same size, another format
        {1, 1, 3, 1, 4.0f},          // never narrower than a pixel
        {10000, 2, 0, 16384, 0.25f}, // never wider than the largest texture
    };
    for (const Case& c : cases) {
        const Vexo::ReinterpretedSize size = Vexo::reinterpretedSize(c.width, 7, c.srcSiz, c.dstSiz);
        EXPECT_EQ(size.width, c.expectedWidth) << c.width << " " << int{c.srcSiz} << "->" << int{c.dstSiz};
        EXPECT_EQ(size.height, 7u);
        EXPECT_FLOAT_EQ(size.sampleScale, c.expectedScale);
    }
    EXPECT_EQ(Vexo::reinterpretedSize(4, 0, 2, 2).height, 1u);
    EXPECT_EQ(Vexo::reinterpretedSize(4, 20000, 2, 2).height, 16384u);
}

} // namespace
} // namespace tile_copies_test
