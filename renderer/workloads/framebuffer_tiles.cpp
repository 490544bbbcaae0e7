/*
 * Maps RDRAM loads to framebuffer rectangles and tracks the TMEM spans that received them.
 * makeFramebufferTile computes the rectangle, insert records the span, and findTileCopy later
 * matches a sampling tile against the recorded spans. Since insert does not remove what it
 * overlaps and lookups take the first match in insertion order, clearRange has to run before
 * insert, or an older region would win. The regions live in a linked list, so the pointers given
 * out by insert stay valid until their own region is erased.
 */
#include "renderer/workloads/framebuffer_tiles.h"

#include <algorithm>

#include "renderer/workloads/framebuffer_manager.h"

namespace Vexo {

// Works on byte offsets from the framebuffer's start, splits them into row and column, and clamps
// the result to the image. `out` is written only on success.
bool makeFramebufferTile(const Framebuffer& framebuffer, uint32_t start, uint32_t end, uint32_t width,
                         uint32_t height, FramebufferTile& out) {
    const uint64_t rowBytes = framebuffer.imageRowBytes(framebuffer.width);
    // 4-bit framebuffers have no whole byte per pixel to align to; the RDP never draws them.
    const uint64_t bytesPerPixel = (1u << framebuffer.siz) >> 1;
    // Both values are divisors below; a siz of 0 gives (1 << 0) >> 1 = 0 bytes per pixel.
    if (rowBytes == 0 || bytesPerPixel == 0) {
        return false;
    }
    uint64_t first = start;
    if (first < framebuffer.addressStart) {
        // Whole rows are skipped so that the load keeps its column. With 640-byte rows, a start
        // 1000 bytes below the framebuffer skips 2 rows, or 1280 bytes, and lands at offset 280,
        // which is pixel 140 of a 16-bit row.
        const uint64_t rowsBelow = (framebuffer.addressStart - first + rowBytes - 1) / rowBytes;
        first += rowsBelow * rowBytes;
    }
    if (first >= framebuffer.addressEnd || first >= end) {
        return false;
    }
    const uint64_t offset = first - framebuffer.addressStart;
    const uint64_t endOffset = std::min<uint64_t>(end, framebuffer.addressEnd) - framebuffer.addressStart;
    const uint64_t rows = endOffset / rowBytes + (endOffset % rowBytes != 0 ? 1 : 0);
    // A load that starts inside a pixel cannot be expressed as a rectangle of whole pixels.
    if (offset % bytesPerPixel != 0) {
        return false;
    }
    const uint64_t top = offset / rowBytes;
    const uint64_t inRow = offset % rowBytes;
    const uint64_t left = inRow / bytesPerPixel;
    uint64_t right = width != 0 ? left + width : (rowBytes - inRow) / bytesPerPixel + inRow / bytesPerPixel;
    uint64_t bottom = 0;
    if (height != 0) {
        bottom = top + height;
    } else {
        const uint64_t length = end - first;
        // Without a height, only whole rows count: 1500 bytes over 640-byte rows give 2 rows,
        // while a load shorter than one row still counts as 1.
        const uint64_t n = length >= rowBytes ? length / rowBytes : 1;
        if (inRow != 0 && n > 1) {
            return false; // a block of several rows must start at a row boundary
        }
        bottom = top + n;
    }
    right = std::min<uint64_t>(right, framebuffer.width);
    bottom = std::min<uint64_t>({bottom, framebuffer.height, rows});
    if (bottom <= top || right <= left) {
        return false;
    }
    out = FramebufferTile();
    out.address = framebuffer.addressStart;
    out.siz = framebuffer.siz;
    out.fmt = framebuffer.fmt;
    out.left = static_cast<uint32_t>(left);
    out.top = static_cast<uint32_t>(top);
    out.right = static_cast<uint32_t>(right);
    out.bottom = static_cast<uint32_t>(bottom);
    // Keeps the load's own width even where `right` was clamped, because findTileCopy compares it
    // with the line width of the sampling tile.
    out.lineWidth = width != 0 ? width : static_cast<uint32_t>(right - left);
    out.ditherPattern = framebuffer.dominantDitherMode();
    return true;
}

// For 16-bit on 16-bit, only differing formats other than the RGBA and depth pair need the pass.
// An 8-bit framebuffer needs it even when the formats match. Otherwise the format alone decides;
// findTileCopy adds the cases where the pixel sizes differ.
bool needsReinterpretation(uint8_t siz, uint8_t fmt, uint8_t fbSiz, uint8_t fbFmt) {
    constexpr uint8_t Siz16 = 2;
    constexpr uint8_t Siz8 = 1;
    constexpr uint8_t FmtRGBA = 0;
    constexpr uint8_t FmtDepth = 5;
    if (siz == Siz16 && fbSiz == Siz16) {
        // A 16-bit depth image holds the same bits as 16-bit RGBA.
        const bool rgbaAndDepth = (fmt == FmtRGBA && fbFmt == FmtDepth) || (fmt == FmtDepth && fbFmt == FmtRGBA);
        return fmt != fbFmt && !rgbaAndDepth;
    }
    if (fbSiz == Siz8) {
        return true;
    }
    return fmt != fbFmt;
}

// Only the address and the drawn flag are filled in here; the rectangle and the copy id stay at
// their defaults and can be set through `created`.
void TMEMRegionList::insert(uint32_t address, uint32_t tmemAddress, uint32_t words, uint32_t mask, bool split,
                            bool drawn, std::vector<TMEMRegion*>* created) {
    if (created != nullptr) {
        created->clear();
    }
    if (words == 0) {
        return;
    }
    for (const uint32_t base : {0u, TMEMUpperHalf}) {
        if (base != 0 && !split) {
            break;
        }
        TMEMRegion& region = list.emplace_back();
        // With `split`, 32 words at address 16 become the regions [16, 48) and [272, 304), a pair
        // that findTileCopy looks for again.
        region.start = base + (tmemAddress & mask);
        region.end = region.start + words;
        region.tile.address = address;
        region.drawn = drawn ? 1 : 0;
        if (created != nullptr) {
            created->push_back(&region);
        }
    }
}

void TMEMRegionList::clearRange(uint32_t tmemAddress, uint32_t words, uint32_t mask) {
    const uint64_t size = uint64_t{mask} + 1;
    const uint32_t start = tmemAddress & mask;
    const uint64_t end = uint64_t{start} + words;
    if (end > size) {
        // The load wraps around the end of its TMEM space.
        clearSpan(start, static_cast<uint32_t>(size));
        // With a mask of 511, 20 words at 500 clear [500, 512) and then [0, 8). The second span
        // stops at `start`, since the first has covered the rest when a load is longer than the
        // space.
        clearSpan(0, static_cast<uint32_t>(std::min<uint64_t>(end - size, start)));
        return;
    }
    clearSpan(start, static_cast<uint32_t>(end));
}

// Removes [a, e) from every region: covered regions are erased, partly covered ones are trimmed,
// and one that encloses the span is split. Clearing [40, 60) from [0, 100) leaves [0, 40) and [60,
// 100).
void TMEMRegionList::clearSpan(uint32_t a, uint32_t e) {
    for (auto it = list.begin(); it != list.end();) {
        TMEMRegion& region = *it;
        if (!(region.start < e && region.end > a)) {
            ++it;
            continue;
        }
        if (region.start >= a && region.end <= e) {
            it = list.erase(it);
            continue;
        }
        // Trimmed regions keep their copy id and drawn flag, but a zero tile no longer matches lookups.
        region.tile = FramebufferTile();
        if (region.start > a) {
            region.start = e;
        } else if (region.end < e) {
            region.end = a;
        } else {
            if (region.end != e) {
                TMEMRegion upper;
                upper.start = e;
                upper.end = region.end;
                upper.tileCopyId = region.tileCopyId;
                upper.drawn = region.drawn;
                // Appending during the walk is harmless: the new piece starts at `e`, so the
                // overlap test skips it when the loop arrives there.
                list.push_back(upper);
            }
            region.end = a;
        }
        // A region that began exactly at `a` and reached past `e` has only its upper piece left,
        // so the empty lower one is dropped.
        if (region.start == region.end) {
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

// Finds the first region with a valid tile at the address and checks that the sampler's line width
// fits the copy. A mismatch returns a result without a copy id, though `drawn` may already be set.
TMEMTileCopy TMEMRegionList::findTileCopy(uint32_t tmemAddress, uint32_t lineWidth, uint8_t siz, uint8_t fmt) const {
    TMEMTileCopy result;
    const bool split = siz == 3 && fmt == 0;
    // RGBA32 texels are looked up by their lower half, so address 272 is probed as 16.
    const uint32_t probe = split ? (tmemAddress & (TMEMUpperHalf - 1)) : tmemAddress;
    const TMEMRegion* found = nullptr;
    for (const TMEMRegion& region : list) {
        if (probe < region.start || probe >= region.end) {
            continue;
        }
        // Trimmed regions still count here, so the caller learns of drawn contents even when no
        // copy can be used.
        if (region.drawn != 0) {
            result.drawn = 1;
        }
        if (region.tile.valid()) {
            found = &region;
            break;
        }
    }
    if (found == nullptr) {
        return result;
    }
    const FramebufferTile& tile = found->tile;
    bool reinterpret = needsReinterpretation(siz, fmt, tile.siz, tile.fmt);
    uint32_t width = tile.right - tile.left;
    if (tile.lineWidth != lineWidth || tile.siz != siz) {
        if (tile.lineWidth < lineWidth && tile.siz > siz) {
            // Bigger framebuffer pixels read as smaller texels: the line holds more of them.
            const uint32_t shift = tile.siz - siz;
            // A 16-bit line of 320 pixels read as 8-bit texels must be 640 texels long; the
            // rectangle's width then doubles as well.
            if ((uint64_t{tile.lineWidth} << shift) != lineWidth) {
                return result;
            }
            width <<= shift;
        } else if (tile.lineWidth > lineWidth && tile.siz < siz) {
            const uint32_t shift = siz - tile.siz;
            // The reverse case: an 8-bit line of 640 pixels read as 16-bit texels must be 320
            // long, and the width is halved.
            if ((uint64_t{lineWidth} << shift) != tile.lineWidth) {
                return result;
            }
            width >>= shift;
            lineWidth = tile.lineWidth >> shift;
        } else {
            return result;
        }
        reinterpret = true;
    }
    if (split) {
        // Both halves must still come from the same load. If either one was trimmed or
        // overwritten, the bounds or the copy id no longer pair up and no copy is reported.
        const auto upper = std::find_if(list.begin(), list.end(), [found](const TMEMRegion& region) {
            return region.tileCopyId == found->tileCopyId && region.start == found->start + TMEMUpperHalf &&
                   region.end == found->end + TMEMUpperHalf;
        });
        if (upper == list.end()) {
            return result;
        }
    }
    result.tileCopyId = found->tileCopyId;
    result.width = width;
    result.height = tile.bottom - tile.top;
    result.lineWidth = lineWidth;
    result.siz = tile.siz;
    result.fmt = tile.fmt;
    result.needsReinterpretation = reinterpret ? 1 : 0;
    return result;
}

} // namespace Vexo
