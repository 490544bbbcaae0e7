/*
 * Draws S2DEX background images as textured rectangles, cut into strips whose texels fit into
 * TMEM. Both draw functions decode the record from RDRAM and count and log the ones they cannot
 * draw. With the fast path on, they first try to draw the whole image as one rectangle from a
 * replacement texture or a framebuffer region, and turn to strips when neither is found. The copy
 * form steps through the image in equal strips; the one-cycle form also scales, flips, clips to
 * the scissor and wraps around the image's edges, with StripLoader keeping the read position from
 * strip to strip.
 */
#include "renderer/interpreter/s2dex_background.h"

#include <algorithm>
#include <atomic>

#include "platform/log.h"
#include "renderer/common/configuration.h"
#include "renderer/common/console_graphics.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace {

constexpr uint8_t BackgroundLoadTile = rcp::G_TX_LOADTILE;
constexpr uint8_t DrawTileIndex = rcp::G_TX_RENDERTILE;
constexpr uint8_t ColorIndexedFormat = rcp::G_IM_FMT_CI;
constexpr uint8_t Texel32Bit = rcp::G_IM_SIZ_32b;
constexpr uint8_t Texel16Bit = rcp::G_IM_SIZ_16b;
constexpr uint32_t BilinearFilterMask = rcp::OtherModeH::TextureFilter.mask();
constexpr uint32_t OtherModeBilinearFilter = rcp::G_TF_BILERP;
constexpr uint32_t ObjRenderModeBilerp = rcp::G_OBJRM_BILERP; // the strips load one extra row for the filter
constexpr int16_t CopyDsdx = 4096;            // 4 texels per pixel in copy mode, 5.10
constexpr int16_t CopyDtdy = 1024;
constexpr uint64_t ReportLimit = 8;

// Shared by both forms and never reset here; it goes on counting after the log has gone quiet.
std::atomic<uint64_t> refusedCount{0};

void refuse(const char* form, const BackgroundRecord& bg, int64_t rows) {
    const uint64_t previous = refusedCount.fetch_add(1);
    // fetch_add returns the count before this call, so exactly the first eight refusals are
    // logged.
    if (previous < ReportLimit) {
        platform::log_line(platform::LogChannel::runtime,
                           "[Vexo] S2DEX background (%s) not drawn: image %ux%u, texel size %u, %lld rows per strip",
                           form, bg.imageW, bg.imageH, bg.imageSiz, static_cast<long long>(rows));
    }
}

// An image of less than one texel, or texels wider than 32 bits, has no strips.
bool drawable(const BackgroundRecord& bg) {
    // Sizes are in quarter texels, so a width of 3 is less than one texel and is refused.
    return (bg.imageW >> 2) != 0 && (bg.imageH >> 2) != 0 && bg.imageSiz <= Texel32Bit;
}

// Turns the handle into an opaque key for the object group; nothing here dereferences it, and
// handle 0 becomes a null key.
const void* groupKey(uint64_t replacementHandle) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(replacementHandle));
}

// Without a configuration the fast path is off.
bool fastPathOn(const State& state) {
    return state.core.enhancementConfig != nullptr && state.core.enhancementConfig->s2dexFramebufferFastPath;
}

bool fixBilerpMismatch(const State& state) {
    return state.core.enhancementConfig != nullptr && state.core.enhancementConfig->s2dexFixBilerpMismatch;
}

// C++ division rounds towards zero, but strips above the image's origin need rounding down: -7 / 2
// gives -4 here instead of -3. The denominator must not be zero.
int64_t floorDivide(int64_t numerator, int64_t denominator) {
    const int64_t quotient = numerator / denominator;
    return (numerator % denominator != 0 && ((numerator < 0) != (denominator < 0))) ? quotient - 1 : quotient;
}

// RDP arguments take the low bits of what the strip arithmetic computes, as the
// command fields would.
uint16_t u16(int64_t value) {
    // -4 becomes 0xFFFC.
    return static_cast<uint16_t>(value);
}
int16_t s16(int64_t value) {
    return static_cast<int16_t>(value);
}
int32_t s32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}
uint32_t u32(int64_t value) {
    return static_cast<uint32_t>(value);
}

// The strips of the one-cycle form: where the next one is read from and how it is
// loaded into TMEM, wrapping at the image's bottom (rows) and right (wrapX) edges.
struct StripLoader {
    RDP& rdp;
    int64_t lineWords;   // J: 64-bit words per TMEM line
    // Narrow texels are loaded as 16-bit ones, so the load's coordinates count 16-bit units
    // whatever the image's format.
    uint8_t loadSize;    // the texel size tile 7 loads with
    bool fullWidth;      // 32-bit texels: the load's lrt is 0
    int64_t extraRow;    // B: one more row for the bilinear filter
    // 1 if the drawn span reaches past the right edge, otherwise 0; it is subtracted as a row
    // count in loadRows.
    int64_t wrapX;
    int64_t rowBytes;
    int64_t xBytes;
    int64_t base;
    int64_t rowStart;
    int64_t imageRows;
    int64_t loadAddress;
    // Image rows from loadAddress down to the bottom edge. It has to move together with
    // loadAddress, or the wrap happens at the wrong row.
    int64_t rowsLeft;

    uint16_t tline(int64_t value) const { return fullWidth ? 0 : u16(value); }

    // Moves the load tile to another TMEM word; load() writes wherever this last pointed.
    void setLoadTile(int64_t tmem) {
        rdp.setTile(BackgroundLoadTile, 0, loadSize, u16(lineWords), u16(tmem), 0, 0, 0, 0, 0, 0, 0);
    }

    void load(int64_t address, int64_t lrs, int64_t lrt) {
        rdp.setTextureImage(0, loadSize, u16(rowBytes >> 1), u32(address));
        rdp.loadTile(BackgroundLoadTile, 0, 0, u16(lrs), tline(lrt));
    }

    // An address one row before `from`, kept in the image's top byte.
    int64_t rowBefore(int64_t from) const { return ((from - rowBytes) & 0xFFFFFF) | (base & 0xFF000000); }

    // Loads count + extraRow rows into TMEM but advances by count only, so the filter's extra row
    // is loaded again as the first row of the next strip. Near the bottom edge it splits the work
    // into up to four loads. Their order matters: loads for later lines may spill onto the line
    // before, which the loads that follow overwrite with the right texels.
    void loadRows(int64_t count) {
        const int64_t rows = count + extraRow;
        const int64_t left = rowsLeft;
        // Past the right edge, a row simply runs on into the next row in memory. Only the image's
        // last row has nothing after it, so with wrapX set it needs separate treatment.
        const int64_t beforeEdge = left - wrapX;
        if (beforeEdge >= rows) {
            // A 64-bit word is four 16-bit texels, or 16 in quarter texels, so lineWords * 16 - 16
            // names the start of the last word. Six rows give a lower edge of 23, which lies in
            // row 5.
            load(loadAddress, lineWords * 16 - 16, rows * 4 - 1);
            loadAddress += count * rowBytes;
            rowsLeft -= count;
            return;
        }
        // The rows past the image's bottom come from its top, into TMEM after the others.
        if (rows - left > 0) {
            int64_t address = rowStart;
            int64_t line = left;
            int64_t extra = rows - left;
            // LoadTile swaps the word halves on every second row, counted from the start of the
            // load, so a load has to start on an even TMEM line. For an odd line it starts one row
            // earlier in both image and TMEM and takes one row more.
            if ((left & 1) != 0) {
                address = rowBefore(rowStart);
                extra += 1;
                line = left - 1;
            }
            setLoadTile(lineWords * line);
            load(address, lineWords * 16 - 16, extra * 4 - 1);
        }
        // The row that crosses the right edge: its part past the edge from the row's start.
        if (wrapX != 0) {
            int64_t rowAddress = loadAddress + beforeEdge * rowBytes;
            int64_t address = base;
            int64_t line = beforeEdge;
            const int64_t odd = beforeEdge & 1;
            if (odd != 0) {
                rowAddress -= rowBytes;
                address = rowBefore(base);
                line = beforeEdge - 1;
            }
            // The words of this row that lie before the right edge. With 640 bytes per row and a
            // start at byte 600 there are 5; the rest of the line comes from the image's first
            // bytes.
            const int64_t edgeWords = (rowBytes - xBytes) >> 3;
            setLoadTile(lineWords * line + edgeWords);
            // Loads one row (3) or, after stepping back to an even line, two rows (7).
            load(address, (lineWords - edgeWords) * 16 - 16, odd * 4 + 3);
            setLoadTile(lineWords * line);
            load(rowAddress, edgeWords * 16 - 16, odd * 4 + 3);
        }
        // Puts the tile back at the start of TMEM, for the load below and for the next strip,
        // whose simple case does not set it.
        setLoadTile(0);
        if (beforeEdge > 0) {
            load(loadAddress, lineWords * 16 - 16, beforeEdge * 4 - 1);
        }
        rowsLeft -= count;
        if (rowsLeft <= 0) {
            // Wraps to the top: with 240 image rows, 3 left and 5 consumed, 238 remain and the
            // next strip starts at row 2.
            rowsLeft = imageRows + left - count;
            loadAddress = rowStart + rowBytes * (count - left);
        } else {
            loadAddress += count * rowBytes;
        }
    }
};

} // namespace

// Decodes the 36 bytes that both forms share. The last fields differ in meaning: the copy form
// uses the halfword at offset 30 as its strip height, the one-cycle form as its vertical scale.
BackgroundRecord readBackgroundRecord(const uint8_t* rdram, uint32_t address) {
    const auto half = [&](uint32_t offset) { return rdramReadHalfword(rdram, address + offset); };
    BackgroundRecord bg;
    bg.imageX = half(0);
    bg.imageW = half(2);
    // The frame's position is signed, since a background may start left of or above the screen.
    bg.frameX = static_cast<int16_t>(half(4));
    bg.frameW = half(6);
    bg.imageY = half(8);
    bg.imageH = half(10);
    bg.frameY = static_cast<int16_t>(half(12));
    bg.frameH = half(14);
    bg.imagePtr = rdramReadWord(rdram, address + 16);
    bg.imageLoad = half(20);
    bg.imageFmt = rdramReadByte(rdram, address + 22);
    bg.imageSiz = rdramReadByte(rdram, address + 23);
    bg.imagePal = half(24);
    bg.imageFlip = half(26);
    bg.scaleW = half(28);
    bg.scaleH = half(30);
    bg.imageYorig = static_cast<int32_t>(rdramReadWord(rdram, address + 32));
    return bg;
}

// Counts refusals of both forms, including those that were not logged.
uint64_t refusedBackgroundCount() {
    return refusedCount.load();
}

// Draws the image unscaled, in copy mode. All positions and sizes stay in quarter units, so the -4
// terms turn an exclusive edge into the last pixel or texel, as copy rectangles include their
// lower right corner.
void drawBackgroundCopy(State& state, uint32_t address) {
    const BackgroundRecord bg = readBackgroundRecord(state.rdram, address);
    // Strips hold tmemH rows, half as many for colour-indexed images (their palette takes the rest).
    const int32_t rows = bg.imageFmt == ColorIndexedFormat ? bg.scaleH / 2 : bg.scaleH;
    // Also keeps zero out of the division that counts the strips: a colour-indexed record with a
    // strip height of 1 halves to 0.
    if (!drawable(bg) || rows <= 0) {
        refuse("copy", bg, rows);
        return;
    }
    RSP& rsp = *state.rsp;
    RDP& rdp = *state.rdp;
    rsp.setTextureImage(bg.imageFmt, bg.imageSiz, static_cast<uint16_t>(bg.imageW >> 2), rsp.fromSegmented(bg.imagePtr));
    const int32_t lineShift = bg.imageSiz + 1 + (bg.imageSiz != Texel32Bit ? 1 : 0);
    const auto line = static_cast<uint16_t>(bg.imageW >> lineShift);
    const auto palette = static_cast<uint8_t>(bg.imagePal & 0xFF);
    rdp.setTile(BackgroundLoadTile, bg.imageFmt, bg.imageSiz, line, 0, palette, 0, 0, 0, 0, 0, 0);
    rdp.setTile(DrawTileIndex, bg.imageFmt, bg.imageSiz, line, 0, palette, 0, 0, 0, 0, 0, 0);

    const int32_t w = bg.imageW - 4;
    const int32_t left = bg.frameX;
    const int32_t right = bg.frameX + bg.frameW - 4;
    if (fastPathOn(state)) {
        const int32_t h = bg.imageH - 4;
        uint64_t handle = 0;
        const bool replaced = rdp.hashLoadSource(BackgroundLoadTile, 0, 0, u16(w), u16(h), bg.imageSiz, bg.imageFmt,
                                                 bg.imageLoad, bg.imagePal, handle);
        const bool framebuffer = !replaced && rdp.loadTileFramebufferRegion(BackgroundLoadTile, 0, 0, u16(w), u16(h));
        // The group is begun before it is known whether the single rectangle will do; if not, it
        // stays open around the strips.
        state.beginObjectGroup(groupKey(handle));
        if (replaced || framebuffer) {
            // Set for this one rectangle and cleared after it, so that later draws with the tile
            // do not pick up the replacement.
            rdp.setTileReplacementHash(DrawTileIndex, handle);
            rdp.setTileSize(DrawTileIndex, 0, 0, u16(w), u16(h));
            rdp.loadTile(BackgroundLoadTile, 0, 0, u16(w), u16(h));
            rdp.texRect(left, bg.frameY, right, bg.frameY + bg.frameH - 4, DrawTileIndex, 0, 0, CopyDsdx, CopyDtdy,
                        false);
            rdp.clearTileReplacementHash(DrawTileIndex);
            state.endObjectGroup();
            return;
        }
    }

    // Whole strips only: a last part shorter than a strip is not drawn.
    const int32_t strips = bg.imageH / rows;
    // One tile size serves all strips, because each is loaded to the same place in TMEM and drawn
    // from its own row 0.
    rdp.setTileSize(DrawTileIndex, 0, 0, u16(w), u16(rows - 4));
    for (int32_t i = 0; i < strips; ++i) {
        // With 24 units (6 rows) per strip and an image of 960, there are 40 strips; strip 1 loads
        // rows 24 to 44 in quarter texels and is drawn 24 units lower.
        const int32_t top = rows * i;
        rdp.loadTile(BackgroundLoadTile, 0, u16(top), u16(w), u16(rows + top - 4));
        rdp.texRect(left, bg.frameY + top, right, bg.frameY + top + (rows - 4), DrawTileIndex, 0, 0, CopyDsdx,
                    CopyDtdy, false);
    }
    state.endObjectGroup();
}

// Works in stages: find the part of the frame that is covered and inside the scissor, find the
// first texel, work out how many rows fit into TMEM, find where in its strip the drawing begins,
// then load and draw strip by strip. Screen values are in quarter pixels and texel positions have
// five fraction bits.
void drawBackground1Cycle(State& state, uint32_t address) {
    const BackgroundRecord bg = readBackgroundRecord(state.rdram, address);
    if (!drawable(bg)) {
        refuse("1 cycle", bg, 0);
        return;
    }
    RSP& rsp = *state.rsp;
    RDP& rdp = *state.rdp;
    // MENDED: 64-bit throughout: a hostile record cannot overflow what the scale multiplies.
    const int64_t imageW = bg.imageW;
    const int64_t imageH = bg.imageH;
    const int64_t frameW = bg.frameW;
    const int64_t frameH = bg.frameH;
    const int64_t frameY = bg.frameY;
    const int64_t imageTexelsX = imageW * 8; // the image's width in 10.5
    const int64_t imageTexelsY = imageH * 8;

    // A scale of 0 is taken as 1, since both scales are used as divisors.
    const int64_t sW = bg.scaleW == 0 ? 1 : bg.scaleW;
    const int64_t sH = bg.scaleH == 0 ? 1 : bg.scaleH;

    // The frame's part that the scaled image covers.
    const int64_t excessX = std::max<int64_t>(frameW - ((((imageW << 10) / sW) - 1) & ~int64_t{3}), 0);
    // The image's height in quarter pixels after scaling, less one unit and rounded down to a
    // whole row. At a scale of 1024 (1.0), an image of 960 covers 956, so a frame of 960 has an
    // excess of 4.
    const int64_t excessY = std::max<int64_t>(frameH - ((((imageH << 10) / sH) - 1) & ~int64_t{3}), 0);
    const int64_t coveredH = frameH - excessY;
    const bool flip = (bg.imageFlip & 1) != 0;
    // A flipped image keeps to the right side of the frame, so the uncovered part is on the left.
    const int64_t x0 = bg.frameX + (flip ? excessX : 0);

    const FixedRect& scissor = rdp.currentScissor();
    const int64_t clipL = std::max<int64_t>(int64_t{scissor.ulx} - x0, 0);
    const int64_t clipT = std::max<int64_t>(int64_t{scissor.uly} - frameY, 0);
    const int64_t clipR = std::max<int64_t>(x0 + (frameW - excessX) - scissor.lrx, 0);
    const int64_t clipB = std::max<int64_t>(frameY + coveredH - scissor.lry, 0);
    const int64_t drawW = frameW - excessX - clipL - clipR;
    const int64_t drawH = coveredH - clipT - clipB;
    // A background wholly outside the scissor is not an error and is not counted as refused.
    if (drawW <= 0 || drawH <= 0) {
        return;
    }

    int64_t extraRow = 0;
    if ((rsp.objRenderMode & ObjRenderModeBilerp) != 0) {
        const bool bilinear = (rdp.otherModeHigh() & BilinearFilterMask) == OtherModeBilinearFilter;
        // The render mode asks for the extra row even when the RDP is not filtering; the
        // configuration option drops it in that case.
        extraRow = bilinear ? 1 : 1 - (fixBilerpMismatch(state) ? 1 : 0);
    }

    // The first texel drawn, wrapped into the image (each wrap across the right edge
    // moves one row down).
    const int64_t clipX = flip ? clipR : clipL;
    // Two fraction bits times ten make twelve, and the shift leaves five: clipping 16 units (4
    // pixels) at a scale of 512 skips 64, or 2 texels.
    int64_t sx = bg.imageX + ((clipX * sW) >> 7);
    int64_t sy = bg.imageY + ((clipT * sH) >> 7);
    int64_t yOrig = bg.imageYorig;
    if (sx >= imageTexelsX) {
        const int64_t wraps = sx / imageTexelsX;
        sx -= wraps * imageTexelsX;
        sy += 32 * wraps;
        // yOrig moves along with sy here and in the wrap below, because the strip position depends
        // on their difference.
        yOrig += 32 * wraps;
    }
    if (sy >= imageTexelsY) {
        const int64_t wraps = sy / imageTexelsY;
        sy -= wraps * imageTexelsY;
        yOrig -= wraps * imageTexelsY;
    }

    const int64_t left = x0 + clipL;
    const int64_t top = frameY + clipT;
    const int64_t right = left + drawW;
    const int64_t drawnTexels = (((drawW * sW) << 9) >> 16) & 0xFFFF;
    // Tests whether the drawn span, plus one texel if the extra row is in use, reaches the right
    // edge.
    const int64_t wrapX = sx + drawnTexels + 32 * extraRow >= imageTexelsX ? 1 : 0;

    // TMEM lines and the image rows one strip holds.
    const int64_t texelsPerLine = int64_t{512} >> bg.imageSiz;
    int64_t width = 0x2800;
    int64_t lines = 480;
    if (bg.imageSiz != Texel32Bit) {
        // Only as many texels as the frame shows are loaded per row, and never more than the image
        // has.
        width = std::min(((frameW * sW) >> 7) + 32 * extraRow, imageTexelsX);
        lines = bg.imageFmt == ColorIndexedFormat ? 256 : 512;
    }
    // Rounds up to whole words and adds one, since the first texel may lie inside a word. For
    // 16-bit texels, 320 across need 80 + 1 = 81 words, so 512 words hold 6 rows, or 5 besides the
    // extra row.
    const int64_t lineWords = (width + texelsPerLine - 1) / texelsPerLine + 1;
    const int64_t rows = lines / lineWords - extraRow;
    if (rows <= 0) {
        refuse("1 cycle", bg, rows);
        return;
    }

    // Strip pacing in 10-bit fixed point: screen rows per strip, and where the first
    // drawn row lies within its strip.
    const int64_t stripStep = (rows << 20) / sH;
    // With 5 rows per strip at scale 1024, stripStep is 5120. A start 7 texels below yOrig gives a
    // phase of 7168, which is strip 1 with 2048 left over: two screen rows into that strip, so
    // rowOffset is 2.
    int64_t phase = floorDivide((sy - yOrig) * 32, sH) * 1024;
    const int64_t strip = floorDivide(phase, stripStep);
    phase -= (strip * stripStep) & ~int64_t{0x3FF};
    const int64_t t0 = (phase >> 10) * sH;
    const int64_t tileT = (t0 >> 5) & 0x1F;
    const int64_t rowOffset = t0 >> 10;

    const int64_t imageRowCount = imageH >> 2;
    int64_t firstRow = (yOrig >> 5) + strip * rows + rowOffset;
    // One correction in either direction covers a row less than one image height outside.
    if (firstRow < 0) {
        firstRow += imageRowCount;
    } else if (firstRow >= imageRowCount) {
        firstRow -= imageRowCount;
    }

    const int64_t base = rsp.fromSegmented(bg.imagePtr);
    const int64_t rowBytes = (imageTexelsX / texelsPerLine) << 3;
    // Addresses advance by whole 64-bit words, and the remainder goes into tileS: for 16-bit
    // texels an sx of 300 is 2 words (16 bytes) and a remainder of 44.
    const int64_t xBytes = (sx / texelsPerLine) << 3;
    const int64_t rowStart = base + xBytes;
    int64_t tileS = sx & (texelsPerLine - 1);
    if (flip) {
        // A flipped strip runs through negative coordinates, from the far end of the span up to
        // -tileS at its right side.
        tileS = -(((drawW * sW) >> 7) + tileS);
    }

    const uint8_t loadSize = bg.imageSiz == Texel32Bit ? Texel32Bit : Texel16Bit;
    rdp.setTile(BackgroundLoadTile, 0, loadSize, u16(lineWords), 0, 0, 0, 0, 0, 0, 0, 0);
    rdp.setTile(DrawTileIndex, bg.imageFmt, bg.imageSiz, u16(lineWords), 0, static_cast<uint8_t>(bg.imagePal & 0xFF), 1,
                1, 15, 15, 0, 0);

    StripLoader loader{.rdp = rdp,
                       .lineWords = lineWords,
                       .loadSize = loadSize,
                       .fullWidth = bg.imageSiz == Texel32Bit,
                       .extraRow = extraRow,
                       .wrapX = wrapX,
                       .rowBytes = rowBytes,
                       .xBytes = xBytes,
                       .base = base,
                       .rowStart = rowStart,
                       .imageRows = (imageH * 8) >> 5,
                       .loadAddress = rowStart + firstRow * rowBytes,
                       .rowsLeft = 0};

    if (fastPathOn(state)) {
        const uint16_t lrs = u16(imageW + tileS);
        const uint16_t lrt = u16(imageH + tileT);
        // The source has to be set before the lookups below, which work on the load tile's current
        // texture image.
        rdp.setTextureImage(0, loadSize, u16(rowBytes >> 1), u32(loader.loadAddress));
        rdp.setTileSize(DrawTileIndex, u16(tileS), u16(tileT), lrs, lrt);
        uint64_t handle = 0;
        const bool replaced = rdp.hashLoadSource(BackgroundLoadTile, u16(tileS), u16(tileT), lrs, lrt, bg.imageSiz,
                                                 bg.imageFmt, bg.imageLoad, bg.imagePal, handle);
        const bool framebuffer =
            !replaced && rdp.loadTileFramebufferRegion(BackgroundLoadTile, u16(tileS), u16(tileT), lrs, lrt);
        state.beginObjectGroup(groupKey(handle));
        if (replaced || framebuffer) {
            rdp.setTileReplacementHash(DrawTileIndex, handle);
            rdp.loadTile(BackgroundLoadTile, u16(tileS), u16(tileT), lrs, lrt);
            const int64_t alignedTop = top & ~int64_t{3};
            rdp.texRect(s32(left), s32(alignedTop), s32(right), s32(alignedTop + drawH), DrawTileIndex, s16(tileS),
                        s16(tileT), s16(sW), s16(sH), false);
            rdp.clearTileReplacementHash(DrawTileIndex);
            state.endObjectGroup();
            return;
        }
    }

    rdp.setTileSize(DrawTileIndex, 0, 0, 0, 0);
    loader.rowsLeft = loader.imageRows - firstRow;
    // Less than four quarter pixels is not one whole screen row, so there is nothing to draw.
    if (drawH > 3) {
        int64_t y = top >> 2;
        int64_t remaining = drawH >> 2; // screen rows still to draw
        const int64_t stripFraction = (strip * stripStep) & 0x3FF;
        // The screen rows left in the first strip, with ten fraction bits: a step of 5120 less a
        // phase of 2048 is 3072, or 3 rows.
        int64_t frac = stripFraction + stripStep - phase;
        int64_t first = frac >> 10;
        const int64_t skip = rows - rowOffset;
        bool more = true;

        // The first strip starts inside its rows.
        if (first < 1) {
            loader.rowsLeft -= skip;
            if (loader.rowsLeft < 1) {
                // rowsLeft is zero or negative here and says how far the skip went past the
                // bottom: at -2 the next strip starts at row 2.
                loader.loadAddress = rowStart - loader.rowsLeft * rowBytes;
                loader.rowsLeft += loader.imageRows;
            } else {
                loader.loadAddress += skip * rowBytes;
            }
            more = remaining != 0;
        } else {
            const int64_t rest = remaining - first;
            int64_t count = skip;
            // The strip reaches below the drawn area, so only the rows that will show are loaded:
            // with 2 screen rows remaining of 3 at scale 1024, -1 + 3 + 1 = 3 image rows are
            // loaded and 2 screen rows drawn.
            if (rest < 0) {
                count = std::min(((rest * sH) >> 10) + skip + 1, rows);
                first = remaining;
            }
            // Each strip overwrites the last one in TMEM, so its load must come directly before
            // its rectangle.
            loader.loadRows(count);
            rdp.texRect(s32(left), s32(y << 2), s32(right), s32((y + first) << 2), DrawTileIndex, s16(tileS),
                        s16(tileT), s16(sW), s16(sH), false);
            y += first;
            // From here on strips start at their first row, so the phase drops out and only the
            // fraction of a screen row is carried.
            frac = (stripFraction + stripStep) & 0x3FF;
            more = rest >= 1;
            remaining = rest;
        }

        // Every further strip; one that covers no whole screen row is skipped. The step
        // is at least 16, so the fraction reaches a row within 64 skips.
        while (more && remaining > 0) {
            // The fraction left by earlier strips decides when one gets an extra screen row. With
            // 5 rows at a scale of 1000 the step is 5242, that is 5 rows and 122/1024; starting
            // from 0, the ninth strip covers 6 rows.
            frac += stripStep;
            int64_t k = frac >> 10;
            if (k < 1) {
                loader.rowsLeft -= rows;
                if (loader.rowsLeft < 1) {
                    loader.loadAddress = rowStart - loader.rowsLeft * rowBytes;
                    loader.rowsLeft += loader.imageRows;
                } else {
                    loader.loadAddress += rows * rowBytes;
                }
                continue;
            }
            const int64_t rest = remaining - k;
            int64_t count = rows;
            if (rest < 0) {
                count = std::min(((rest * sH) >> 10) + rows + 1, rows);
                k = remaining;
            }
            loader.loadRows(count);
            // The t coordinate is 0 because only the first strip can begin part of the way into
            // its rows.
            rdp.texRect(s32(left), s32(y << 2), s32(right), s32((y + k) << 2), DrawTileIndex, s16(tileS), 0, s16(sW),
                        s16(sH), false);
            y += k;
            frac &= 0x3FF;
            // Goes negative after a shortened last strip, which ends the loop.
            remaining = rest;
        }
    }
    state.endObjectGroup();
}

} // namespace Vexo
