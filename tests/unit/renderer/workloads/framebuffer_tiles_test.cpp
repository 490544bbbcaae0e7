// TMEM regions loaded from framebuffers: the rectangle of a load, the trimming of
// regions that later loads overwrite, and what a texture tile finds at a TMEM address.
#include <gtest/gtest.h>

#include <vector>

#include "renderer/workloads/framebuffer_manager.h"

namespace framebuffer_tiles_test {
namespace {

using Vexo::FramebufferTile;
using Vexo::TMEMRegion;
using Vexo::TMEMRegionList;

// Row r of the framebuffer at this address starts at Base + r * RowBytes, which is how the cases
// below place their loads.
constexpr uint32_t Base = 0x100000;
constexpr uint32_t RowBytes = 640; // 320 pixels of 16 bits

// Half-open word range: a region of 10 words at 100 is {100, 110}. The defaulted comparison lets
// whole vectors of spans be compared at once.
struct Span {
    uint32_t start;
    uint32_t end;
    bool operator==(const Span&) const = default;
};

// Keeps the order of the list, so a comparison checks the order of the regions as well as their
// bounds.
std::vector<Span> spans(const TMEMRegionList& list) {
    std::vector<Span> out;
    for (const TMEMRegion& region : list.regions()) {
        out.push_back({region.start, region.end});
    }
    return out;
}

TEST(FramebufferTiles, RectangleOfALoad) {
    Vexo::FramebufferManager manager;
    Vexo::Framebuffer& framebuffer = manager.get(Base, 2, 320, 240);
    // Counts per dither mode. Modes 2 and 3 tie at 5, and the tile is expected to report 2, so a
    // tie goes to the lower mode.
    framebuffer.ditherModeCounts = {1, 0, 5, 5};
    struct Case {
        const char* name;
        uint32_t start;
        uint32_t end;
        uint32_t width;
        uint32_t height;
        bool valid;
        uint32_t left, top, right, bottom, lineWidth;
    };
    const uint32_t row2 = Base + 2 * RowBytes;
    // A start address splits into row and pixel: 10 * 640 + 32 bytes is row 10, pixel 16, and a
    // 32x8 load then ends at 48, 18. Zero width and height mean a block, whose rectangle comes
    // from the byte range: 100 bytes into row 2 is pixel 50, leaving 270 pixels up to the right
    // edge. A start three rows before Base uses up three of the four rows, so only row 0 remains.
    // Clamping cuts right from 364 to 320 but leaves lineWidth at 64.
    const Case cases[] = {
        {"tile load", Base + 10 * RowBytes + 32, Base + 18 * RowBytes, 32, 8, true, 16, 10, 48, 18, 32},
        {"block of one row from mid-row", row2 + 100, row2 + 100 + RowBytes, 0, 0, true, 50, 2, 320, 3, 270},
        {"block shorter than a row", row2 + 100, row2 + 140, 0, 0, true, 50, 2, 320, 3, 270},
        {"block of two rows from mid-row", row2 + 100, row2 + 100 + 2 * RowBytes, 0, 0, false, 0, 0, 0, 0, 0},
        {"block of two rows from a row start", row2, row2 + 2 * RowBytes, 0, 0, true, 0, 2, 320, 4, 320},
        {"start between pixels", Base + 33, Base + RowBytes, 16, 1, false, 0, 0, 0, 0, 0},
        {"start rows below the framebuffer", Base - 3 * RowBytes + 64, Base + RowBytes, 16, 4, true, 32, 0, 48, 1, 16},
        {"start past its end", Base + 240 * RowBytes, Base + 241 * RowBytes, 16, 1, false, 0, 0, 0, 0, 0},
        {"width clamped to the framebuffer", Base + 600, Base + 10 * RowBytes, 64, 2, true, 300, 0, 320, 2, 64},
    };
    for (const Case& c : cases) {
        FramebufferTile tile;
        const bool valid = Vexo::makeFramebufferTile(framebuffer, c.start, c.end, c.width, c.height, tile);
        EXPECT_EQ(valid, c.valid) << c.name;
        // The rectangle is compared only when the call succeeds as expected; a wrong verdict has
        // already been reported above.
        if (!valid || !c.valid) {
            continue;
        }
        EXPECT_EQ(tile.left, c.left) << c.name;
        EXPECT_EQ(tile.top, c.top) << c.name;
        EXPECT_EQ(tile.right, c.right) << c.name;
        EXPECT_EQ(tile.bottom, c.bottom) << c.name;
        EXPECT_EQ(tile.lineWidth, c.lineWidth) << c.name;
        EXPECT_EQ(tile.address, Base) << c.name;
        EXPECT_EQ(tile.siz, 2) << c.name;
        EXPECT_EQ(tile.ditherPattern, 2u) << c.name;
    }

    // 4-bit framebuffers have no byte per pixel to align a load to.
    Vexo::Framebuffer& nibbles = manager.get(0x300000, 0, 64, 8);
    FramebufferTile tile;
    EXPECT_FALSE(Vexo::makeFramebufferTile(nibbles, 0x300000, 0x300000 + 32, 0, 0, tile));
}

// TMEM is addressed here with mask 511, so 64 words from 480 cover 480 to 512 and then 0 to 32.
// The region that starts exactly at 32 must survive, because the end of a range is exclusive.
TEST(FramebufferTiles, ALoadThatWrapsClearsBothEndsOfTMEM) {
    TMEMRegionList list;
    // Naming std::pair in the first element fixes the type of the list; the bare braces after it
    // could not be deduced alone.
    for (const auto& [address, words] : {std::pair{480u, 32u}, {0u, 32u}, {32u, 32u}, {100u, 10u}}) {
        list.insert(Base, address, words, 511, false, false, nullptr);
    }
    list.clearRange(480, 64, 511);
    EXPECT_EQ(spans(list), (std::vector<Span>{{32, 64}, {100, 110}}));
}

// A split must not leave a piece claiming the full rectangle of the load. The pieces keep
// tileCopyId and drawn, but their tile turns invalid, and that is what stops findTileCopy from
// returning the copy.
TEST(FramebufferTiles, ALoadInsideARegionSplitsItIntoTrimmedRegionsThatNoLongerMatch) {
    TMEMRegionList list;
    std::vector<TMEMRegion*> created;
    // The created pointer is used to fill in the tile before the list changes again.
    list.insert(Base, 0, 100, 511, false, true, &created);
    ASSERT_EQ(created.size(), 1u);
    created[0]->tile = FramebufferTile{Base, 2, 0, {}, 0, 0, 32, 4, 32, 0};
    created[0]->tileCopyId = 9;
    // Word 10 lies inside the region, not at its start: a lookup may begin anywhere within the
    // words loaded.
    EXPECT_EQ(list.findTileCopy(10, 32, 2, 0).tileCopyId, 9u);

    list.clearRange(40, 10, 511);
    // Clearing 10 words at 40 removes 40 to 50 from 0 to 100, leaving one piece on each side.
    EXPECT_EQ(spans(list), (std::vector<Span>{{0, 40}, {50, 100}}));
    for (const TMEMRegion& region : list.regions()) {
        EXPECT_EQ(region.tileCopyId, 9u);
        EXPECT_EQ(region.drawn, 1);
        EXPECT_FALSE(region.tile.valid());
    }
    const Vexo::TMEMTileCopy found = list.findTileCopy(60, 32, 2, 0);
    EXPECT_EQ(found.tileCopyId, 0u);
    EXPECT_EQ(found.drawn, 1); // the texels still came from a drawn framebuffer

    // A region covered whole is removed; one covered from its start is cut at the front.
    list.clearRange(0, 60, 511);
    // The piece 0 to 40 is gone, and 50 to 100 loses its first ten words.
    EXPECT_EQ(spans(list), (std::vector<Span>{{60, 100}}));
}

// Here siz, fmt and lineWidth describe the tile that reads, while fbFmt belongs to the 16-bit
// framebuffer that was loaded. An id of 0 stands for no match.
TEST(FramebufferTiles, WhatATileFindsAtATMEMAddress) {
    struct Case {
        const char* name;
        uint8_t fbFmt;
        uint32_t lineWidth;
        uint8_t siz;
        uint8_t fmt;
        uint64_t id;
        uint32_t width;
        uint32_t resultLineWidth;
        bool reinterpret;
    };
    // Lines match by their length in bytes: 320 pixels of 16 bits are 640 bytes, the same as 640
    // texels of 8 bits or 160 of 32 bits. A line of 320 8-bit texels is only 320 bytes, so it
    // finds nothing. The last two cases show that formats 0 and 5 read each other at 16 bits
    // without reinterpretation.
    const Case cases[] = {
        {"as drawn", 0, 320, 2, 0, 5, 320, 320, false},
        {"16-bit read as 8-bit of twice the line", 0, 640, 1, 4, 5, 640, 640, true},
        {"16-bit read as 8-bit of the same line", 0, 320, 1, 4, 0, 0, 0, false},
        {"16-bit read as 32-bit of half the line", 0, 160, 3, 3, 5, 160, 160, true},
        {"16-bit IA read as 16-bit RGBA", 3, 320, 2, 0, 5, 320, 320, true},
        {"depth read as 16-bit RGBA", 5, 320, 2, 0, 5, 320, 320, false},
        {"16-bit RGBA read as depth", 0, 320, 2, 5, 5, 320, 320, false},
    };
    for (const Case& c : cases) {
        TMEMRegionList list;
        std::vector<TMEMRegion*> created;
        list.insert(Base, 0, 100, 511, false, false, &created);
        created[0]->tile = FramebufferTile{Base, 2, c.fbFmt, {}, 0, 0, 320, 10, 320, 0};
        created[0]->tileCopyId = 5;
        const Vexo::TMEMTileCopy found = list.findTileCopy(20, c.lineWidth, c.siz, c.fmt);
        EXPECT_EQ(found.tileCopyId, c.id) << c.name;
        if (c.id == 0) {
            continue;
        }
        // Width and line width are given in texels of the reading tile, whereas siz and fmt below
        // remain those of the framebuffer.
        EXPECT_EQ(found.width, c.width) << c.name;
        EXPECT_EQ(found.height, 10u) << c.name;
        EXPECT_EQ(found.lineWidth, c.resultLineWidth) << c.name;
        EXPECT_EQ(found.siz, 2) << c.name;
        EXPECT_EQ(found.fmt, c.fbFmt) << c.name;
        EXPECT_EQ(found.needsReinterpretation != 0, c.reinterpret) << c.name;
    }
}

TEST(FramebufferTiles, ReinterpretationTable) {
    struct Case {
        uint8_t siz, fmt, fbSiz, fbFmt;
        bool expected;
    };
    // Each entry gives the size and format read, then those of the framebuffer. Equal size and
    // format is not always enough: 8-bit format 4 read from itself still needs reinterpretation.
    const Case cases[] = {
        {2, 0, 2, 0, false}, {2, 0, 2, 5, false}, {2, 5, 2, 0, false}, {2, 3, 2, 0, true},
        {2, 4, 2, 5, true},  {1, 4, 1, 4, true},  {3, 0, 3, 0, false}, {3, 0, 3, 3, true},
    };
    for (const Case& c : cases) {
        // The int conversions make the failure message print numbers, since a uint8_t would be
        // streamed as a character.
        EXPECT_EQ(Vexo::needsReinterpretation(c.siz, c.fmt, c.fbSiz, c.fbFmt), c.expected)
            << int{c.siz} << "/" << int{c.fmt} << " from " << int{c.fbSiz} << "/" << int{c.fbFmt};
    }
}

// With the fifth argument of insert set, one load makes two regions 0x100 words apart. The mask of
// 255 turns address 0x110 into 0x10 for the lower half, and the upper half lies at 0x110. Both get
// the same tile and id.
TEST(FramebufferTiles, ARGBA32LoadNeedsItsUpperHalf) {
    TMEMRegionList list;
    std::vector<TMEMRegion*> created;
    list.insert(Base, 0x110, 16, 255, true, false, &created);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(spans(list), (std::vector<Span>{{0x10, 0x20}, {0x110, 0x120}}));
    for (TMEMRegion* region : created) {
        region->tile = FramebufferTile{Base, 3, 0, {}, 0, 0, 16, 2, 16, 0};
        region->tileCopyId = 3;
    }
    EXPECT_EQ(list.findTileCopy(0x118, 16, 3, 0).tileCopyId, 3u);

    list.clearRange(0x110, 4, 511); // only the upper half is overwritten
    // Word 0x18 is still covered by the untouched lower region, yet the lookup fails because the
    // upper region was trimmed and its tile is no longer valid.
    EXPECT_EQ(list.findTileCopy(0x18, 16, 3, 0).tileCopyId, 0u);
}

} // namespace
} // namespace framebuffer_tiles_test
