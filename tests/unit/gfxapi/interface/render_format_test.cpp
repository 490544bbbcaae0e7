/*
 * Checks the byte size reported for every format number from 1 to 74 against a separate list of
 * runs, and pins the numbers of some named formats. For block-compressed formats the size is that
 * of a whole block, not of a texel.
 */
#include <gtest/gtest.h>

#include "gfxapi/render_format.h"
#include "gfxapi/render_interface.h"

namespace render_format_test {
namespace {

using pravik::RenderFormat;
using pravik::RenderFormatSize;

// Both ends are inclusive, so {33, 33, 8} covers a single format.
struct SizeSpan {
    uint32_t first;
    uint32_t last;
    uint32_t size;
};

// The sizes by run of formats, written independently of the table they check.
constexpr SizeSpan sizeSpans[] = {
    {1, 4, 16},   // R32G32B32A32
    {5, 8, 12},   // R32G32B32
    {9, 18, 8},   // R16G16B16A16, R32G32
    {19, 32, 4},  // R8G8B8A8, B8G8R8A8, R16G16, R32_TYPELESS, D32_FLOAT
    {33, 33, 8},  // D32_FLOAT_S8_UINT
    {34, 36, 4},  // R32
    {37, 48, 2},  // R8G8, R16, D16_UNORM
    {49, 53, 1},  // R8
    {54, 56, 8},  // BC1
    {57, 62, 16}, // BC2, BC3
    {63, 65, 8},  // BC4
    {66, 74, 16}, // BC5, BC6H, BC7
};

TEST(RenderFormatSize, EveryFormatHasTheSizeOfItsTexelOrBlock) {
    uint32_t covered = 0;
    for (const SizeSpan& span : sizeSpans) {
        for (uint32_t value = span.first; value <= span.last; value++) {
            EXPECT_EQ(RenderFormatSize(static_cast<RenderFormat>(value)), span.size) << "format " << value;
            covered++;
        }
    }
    // Guards the list itself: a run dropped from it would leave formats unchecked without failing
    // a size comparison.
    EXPECT_EQ(covered, 74u);
}

// Covers 0, the first number past the end, and the largest 32-bit value, so the lookup must check
// its range before using the number.
TEST(RenderFormatSize, UnknownAndValuesPastTheLastFormatAreOneByte) {
    for (uint32_t value : {0u, 75u, 76u, 0x100u, 0xFFFFFFFFu}) {
        EXPECT_EQ(RenderFormatSize(static_cast<RenderFormat>(value)), 1u) << "value " << value;
    }
}

// The size test works on numbers alone. Pinning names to numbers catches an enumerator inserted or
// moved, which would shift the ones after it.
TEST(RenderFormat, TheFormatsTheSystemNamesHaveTheirNumbers) {
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::R16G16B16A16_UNORM), 11u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::R8G8B8A8_UNORM), 20u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::B8G8R8A8_UNORM), 24u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::D32_FLOAT), 32u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::D32_FLOAT_S8_UINT), 33u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::R32_UINT), 35u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::D16_UNORM), 44u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::R16_UINT), 46u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::R8_UINT), 51u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::BC7_UNORM_SRGB), 74u);
}

} // namespace
} // namespace render_format_test
