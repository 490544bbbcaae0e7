// The RDP's tile descriptors and its three load commands. While a list is walked a
// load copies nothing: it records an operation in the workload, ends the current
// framebuffer pair when its source lies in what the pair drew, ties the TMEM range to
// a framebuffer the GPU holds, and marks the texture attribute. The copies run when
// the operations are replayed at the end of the frame.
#define XXH_STATIC_LINKING_ONLY // the hash state lives on the stack
#include <xxhash.h>

#include <algorithm>
#include <cstdio>

#include "renderer/common/configuration.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"
#include "renderer/interpreter/tmem_copy.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

// A split RGBA32 load puts one half of each texel into the lower 256 words of TMEM and the other
// half into the upper 256, so word indices wrap within a half. Other loads wrap at 512.
constexpr uint32_t SplitMask = 255;
constexpr uint32_t TMEMWordMask = 511;
constexpr uint32_t MaxTMEMWords = 512;
constexpr uint16_t LoadBlockLimit = 2048;

enum class LoadKind { Tile, Block, TLUT };

// The source of a load with these coordinates: 10.2 for load tile and TLUT (taken in
// whole texels), texels for load block. Computed wide: the values are the command's
// and may describe nothing (rows or entries below 1) or run past RDRAM.
struct Geometry {
    // start is a byte address. rowBytes is the distance between two rows of the image, not the
    // bytes loaded from each. words counts 64-bit words per row and entries counts texels per row;
    // the framebuffer checks of tile loads use entries as well.
    int64_t start = 0;
    int64_t rowBytes = 0;
    int64_t rows = 0;
    int64_t words = 0;   // load tile and block
    int64_t entries = 0; // load TLUT
};

// Example: a 16-bit image 320 wide, 16-bit tile, uls 40, ult 8, lrs 164, lrt 36. In texels that is
// column 10 to 41 and row 2 to 9, so rowBytes is 640, start is the address + 20 + 1280, rows is 8,
// words is (31 >> 2) + 1 = 8 and entries is 32.
Geometry loadGeometry(LoadKind kind, const TileDescriptor& tile, const TextureImage& image) {
    const bool fixedPoint = kind != LoadKind::Block;
    const int64_t uls = fixedPoint ? tile.uls / 4 : tile.uls;
    const int64_t ult = fixedPoint ? tile.ult / 4 : tile.ult;
    const int64_t lrs = fixedPoint ? tile.lrs / 4 : tile.lrs;
    const int64_t lrt = fixedPoint ? tile.lrt / 4 : tile.lrt;
    Geometry geometry;
    // A size code of 0 to 3 means 4, 8, 16 or 32 bits, so a count shifted left by it gives half
    // bytes, and the last shift turns them into bytes.
    geometry.rowBytes = (int64_t{image.width} << image.siz) >> 1;
    geometry.start = int64_t{image.address} + ((uls << image.siz) >> 1) + geometry.rowBytes * ult;
    // For a block lrt holds dxt, so rows is no row count there and the block checks must not use
    // it.
    geometry.rows = lrt - ult + 1;
    // The tile's pixel size, not the image's, sets how many texels fill a word: 16, 8, 4 or 2.
    // Both ends are inclusive and a partly filled last word counts whole.
    geometry.words = ((lrs - uls) >> (4 - (tile.siz & 3))) + 1;
    geometry.entries = lrs - uls + 1;
    return geometry;
}

// RDRAM addresses of a range, clamped into 32 bits; an inverted range becomes empty.
uint32_t clampAddress(int64_t value) {
    // Saturating keeps a range that runs past 32 bits from wrapping round to a low address, where
    // it would seem to overlap unrelated framebuffers.
    return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, UINT32_MAX));
}

uint32_t clampWords(int64_t words) {
    return static_cast<uint32_t>(std::clamp<int64_t>(words, 0, MaxTMEMWords));
}

// A load's width in pixels of the framebuffer it reads: the same bytes counted in the
// framebuffer's pixel size. 0 (no width) when the framebuffer's pixels have no byte size.
uint32_t loadWidthInPixels(int64_t texels, uint8_t imageSiz, uint8_t framebufferSiz) {
    if (texels <= 0 || framebufferSiz == 0) {
        return 0;
    }
    // 32 texels of 16 bits are 64 bytes, which is 16 pixels of a 32-bit framebuffer or 64 of an
    // 8-bit one.
    const int64_t bytes = (texels << (imageSiz & 3)) >> 1;
    return static_cast<uint32_t>(std::min<int64_t>((bytes << 1) >> (framebufferSiz & 3), UINT32_MAX));
}

// Whether a load of [start, end) overlaps rows of `framebuffer` drawn this frame.
bool drawnRows(const Framebuffer& framebuffer, uint32_t start, uint32_t end) {
    // Counts full rows down to maxHeight, in 64 bits so that the end cannot wrap. Both ranges
    // exclude their end, so ranges that merely touch do not overlap.
    const uint64_t drawnEnd = uint64_t{framebuffer.addressStart} +
                              uint64_t{framebuffer.imageRowBytes(framebuffer.width)} * framebuffer.maxHeight;
    return start < drawnEnd && framebuffer.addressStart < end;
}

// Only the start is clamped; rows and count go to the copy routines as computed, and may be below
// 1. The unit of count depends on the load: 64-bit words for tile and block, entries for TLUT.
LoadSource copySource(const Geometry& geometry, int64_t count) {
    return LoadSource{clampAddress(geometry.start), geometry.rowBytes, geometry.rows, count};
}

bool copyWithGPU(const State& state) {
    return state.core.emulatorConfig != nullptr && state.core.emulatorConfig->copyWithGPU;
}

bool developerMode(const State& state) {
    return state.core.userConfig != nullptr && state.core.userConfig->developerMode;
}

// The message is tied to the index the next recorded operation will get, so it must be added
// before that operation is appended. Text beyond 255 characters is cut off.
template <typename... Arguments>
void addLoadMessage(Workload& workload, const char* format, Arguments... arguments) {
    char text[256];
    std::snprintf(text, sizeof(text), format, arguments...);
    WorkloadMessage message;
    message.kind = WorkloadMessage::Kind::LoadOperation;
    message.text = text;
    message.indices[0] = static_cast<uint32_t>(workload.loadOperations.size());
    workload.messages.push_back(std::move(message));
}

void appendOperation(State& state, LoadOperationType type, const TileDescriptor& tile, const TextureImage& image,
                     uint8_t tileIndex, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    // The operation keeps the descriptor and image as they are now, because later commands may
    // change both registers before the replay. Without a workload the load is dropped.
    if (Workload* workload = state.currentWorkload()) {
        workload->loadOperations.push_back(LoadOperation{type, tile, image, tileIndex, uls, ult, lrs, lrt});
    }
}

// The developer-mode message of a tile or block load whose tile's pixel size is not
// the texture image's.
void reportPixelSizeMismatch(State& state, const char* loadName, uint8_t index, uint8_t tileSiz, uint8_t imageSiz) {
    Workload* workload = state.currentWorkload();
    if (workload == nullptr || !developerMode(state) || tileSiz == imageSiz) {
        return;
    }
    addLoadMessage(*workload,
                   "Load Operation #%u: RDP::%s called with texture image siz %u and tile descriptor #%u "
                   "with siz %u. Pixel size mismatch might not work correctly.",
                   static_cast<uint32_t>(workload->loadOperations.size()), loadName, uint32_t{imageSiz},
                   uint32_t{index}, uint32_t{tileSiz});
}

} // namespace

void RDP::setTile(uint8_t tile, uint8_t fmt, uint8_t siz, uint16_t line, uint16_t tmemWord, uint8_t palette,
                  uint8_t cmt, uint8_t cms, uint8_t maskt, uint8_t masks, uint8_t shiftt, uint8_t shifts) {
    // Indices wrap, so tile 9 means tile 1. The four size coordinates are left alone: they belong
    // to setTileSize and the loads.
    TileDescriptor& descriptor = tiles[tile & (TileCount - 1)];
    descriptor.fmt = fmt;
    descriptor.siz = siz;
    descriptor.line = line;
    descriptor.tmem = tmemWord;
    descriptor.palette = palette;
    descriptor.cmt = cmt;
    descriptor.cms = cms;
    descriptor.maskt = maskt;
    descriptor.masks = masks;
    descriptor.shiftt = shiftt;
    descriptor.shifts = shifts;
    markTexture();
}

void RDP::setTileSize(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    TileDescriptor& descriptor = tiles[tile & (TileCount - 1)];
    descriptor.uls = uls;
    descriptor.ult = ult;
    descriptor.lrs = lrs;
    descriptor.lrt = lrt;
    markTexture();
}

void RDP::loadTile(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    const uint8_t index = tile & (TileCount - 1);
    TileDescriptor& descriptor = tiles[index];
    // A load also sets the tile's size. This happens before the range check, so a refused load
    // still leaves its coordinates in the descriptor.
    descriptor.uls = uls;
    descriptor.ult = ult;
    descriptor.lrs = lrs;
    descriptor.lrt = lrt;
    if (lrs < uls) {
        return;
    }
    reportPixelSizeMismatch(*state, "loadTile", index, descriptor.siz, texture.siz);
    // Checking comes before recording: if the current pair drew the source, that pair is ended
    // before the operation enters the workload.
    loadTileOperation(descriptor, texture, true);
    appendOperation(*state, LoadOperationType::Tile, descriptor, texture, index, uls, ult, lrs, lrt);
    markTexture();
}

void RDP::loadBlock(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t dxt) {
    const uint8_t index = tile & (TileCount - 1);
    TileDescriptor& descriptor = tiles[index];
    descriptor.uls = uls;
    descriptor.ult = ult;
    descriptor.lrs = lrs;
    // The descriptor has no field for dxt, so it travels in lrt; loadBlockOperation hands it from
    // there to the copy.
    descriptor.lrt = dxt;
    // lrs is inclusive: 0 to 2047 is the longest block accepted, and an lrs of 2048 is refused.
    if (lrs < uls || lrs >= LoadBlockLimit) {
        return;
    }
    reportPixelSizeMismatch(*state, "loadBlock", index, descriptor.siz, texture.siz);
    loadBlockOperation(descriptor, texture, true);
    appendOperation(*state, LoadOperationType::Block, descriptor, texture, index, uls, ult, lrs, dxt);
    markTexture();
}

void RDP::loadTLUT(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    const uint8_t index = tile & (TileCount - 1);
    TileDescriptor& descriptor = tiles[index];
    descriptor.uls = uls;
    descriptor.ult = ult;
    descriptor.lrs = lrs;
    descriptor.lrt = lrt;
    Workload* workload = state->currentWorkload();
    // The messages only inform the developer; the load goes on whatever the sizes are. Both are
    // built before the operation is appended, so they carry its index.
    if (workload != nullptr && developerMode(*state)) {
        const auto operationIndex = static_cast<uint32_t>(workload->loadOperations.size());
        if (texture.siz != 2) {
            addLoadMessage(*workload,
                           "Load Operation #%u: RDP::loadTLUT called with incorrect texture image siz %u. Loading "
                           "TLUTs that don't use 16-bit formats might not work correctly.",
                           operationIndex, uint32_t{texture.siz});
        }
        if (descriptor.siz != 0) {
            addLoadMessage(*workload,
                           "Load Operation #%u: RDP::loadTLUT called with incorrect tile descriptor #%u with siz %u. "
                           "Loading TLUTs that don't use 4-bit formats as their tile size might not work correctly.",
                           operationIndex, uint32_t{index}, uint32_t{descriptor.siz});
        }
    }
    loadTLUTOperation(descriptor, texture, true);
    appendOperation(*state, LoadOperationType::TLUT, descriptor, texture, index, uls, ult, lrs, lrt);
    markTexture();
}

// Runs twice for a load: with checkOnly while the list is walked, and without it at the replay.
// The replay must work from the passed descriptor and image, since the registers may hold later
// values by then.
void RDP::loadTileOperation(const TileDescriptor& tile, const TextureImage& image, bool checkOnly) {
    const Geometry geometry = loadGeometry(LoadKind::Tile, tile, image);
    const bool split = tile.splitsRGBA32();
    if (!checkOnly) {
        copyTileToTMEM(tmem, state->rdram, copySource(geometry, geometry.words), tile.tmem, tile.line, split);
        return;
    }
    const uint32_t start = clampAddress(geometry.start);
    // The last row counts only the bytes it loads, not the full stride: with 8 rows of 640 bytes
    // and 8 words per row the range is 7 x 640 + 64 = 4544 bytes. The max makes an inverted range
    // empty.
    const uint32_t end = std::max(start, clampAddress(geometry.start + geometry.rowBytes * (geometry.rows - 1) +
                                                      geometry.words * 8));
    checkImageSampling(start, end);
    const uint32_t words =
        clampWords((int64_t{tile.line} * 8 * (geometry.rows - 1) + geometry.words * (split ? 4 : 8)) / 8);
    const uint32_t mask = split ? SplitMask : TMEMWordMask;
    // Old framebuffer marks go first, even when the new source is no framebuffer; otherwise words
    // overwritten with ordinary data would still count as framebuffer data.
    state->framebufferManager.clearTMEMRange(tile.tmem, words, mask);
    registerFramebufferTile(tile.tmem, words, mask, start, end, std::max<int64_t>(geometry.entries, 0), image.siz,
                            static_cast<uint32_t>(std::max<int64_t>(geometry.rows, 0)), split);
}

void RDP::loadBlockOperation(const TileDescriptor& tile, const TextureImage& image, bool checkOnly) {
    const Geometry geometry = loadGeometry(LoadKind::Block, tile, image);
    const bool split = tile.splitsRGBA32();
    if (!checkOnly) {
        copyBlockToTMEM(tmem, state->rdram, copySource(geometry, geometry.words), tile.tmem, tile.line, tile.lrt,
                        split);
        return;
    }
    const uint32_t start = clampAddress(geometry.start);
    // A block is one unbroken run, so neither rows nor stride enter the range: 256 words are 2048
    // bytes.
    const uint32_t end = std::max(start, clampAddress(geometry.start + (geometry.words - 1) * 8 + 8));
    checkImageSampling(start, end);
    // 256 source words cover 256 words of TMEM, or 128 in each half when split.
    const uint32_t words = clampWords((geometry.words << (split ? 2 : 3)) >> 3);
    const uint32_t mask = split ? SplitMask : TMEMWordMask;
    state->framebufferManager.clearTMEMRange(tile.tmem, words, mask);
    // A block gives no rectangle: its rows follow from the framebuffer's.
    registerFramebufferTile(tile.tmem, words, mask, start, end, 0, image.siz, 0, split);
}

void RDP::loadTLUTOperation(const TileDescriptor& tile, const TextureImage& image, bool checkOnly) {
    const Geometry geometry = loadGeometry(LoadKind::TLUT, tile, image);
    const bool split = tile.splitsRGBA32();
    if (!checkOnly) {
        copyTLUTToTMEM(tmem, state->rdram, copySource(geometry, geometry.entries), tile.tmem, tile.line, split);
        return;
    }
    const uint32_t start = clampAddress(geometry.start);
    const uint32_t end = std::max(start, clampAddress(geometry.start + geometry.rowBytes * (geometry.rows - 1) +
                                                      geometry.entries * 8));
    checkImageSampling(start, end);
    const uint32_t words = clampWords(
        (int64_t{tile.line} * 32 * (geometry.rows - 1) + (geometry.entries << (split ? 0 : 1))) / 8);
    const uint32_t mask = split ? SplitMask : TMEMWordMask;
    FramebufferManager& manager = state->framebufferManager;
    manager.clearTMEMRange(tile.tmem, words, mask);
    // This path does not go through registerFramebufferTile, so it makes the same two checks
    // itself.
    if (start == end || !copyWithGPU(*state)) {
        return;
    }
    // A palette is no rectangle of the framebuffer: its words are only marked as
    // framebuffer data.
    if (const Framebuffer* framebuffer = manager.findMostRecentOverlap(start, end)) {
        // The null list means the created regions are not handed back, as no tile copy will be
        // attached to them.
        manager.insertTMEMRegions(framebuffer->addressStart, tile.tmem, std::min(words, MaxTMEMWords), mask, split,
                                  drawnRows(*framebuffer, start, end), nullptr);
    }
}

// Compares the source with the area the current pair has drawn so far, colour first and then
// depth. An overlap ends the pair, so that its drawing is complete before the load that reads it.
void RDP::checkImageSampling(uint32_t start, uint32_t end) {
    Workload* workload = state->currentWorkload();
    if (workload == nullptr || workload->fbPairCount == 0) {
        return;
    }
    const FramebufferPair& pair = workload->fbPairs[workload->currentFramebufferPairIndex()];
    if (pair.drawColorRect.isEmpty()) {
        return;
    }
    // Both ranges exclude their end; the 64-bit parameters hold image addresses plus row offsets
    // without wrapping.
    const auto overlaps = [start, end](uint64_t rangeStart, uint64_t rangeEnd) {
        return start < rangeEnd && rangeStart < end;
    };
    bool sampled = false;
    // Whole rows are compared and the left and right edges ignored. For a 16-bit image 320 wide
    // with rows 10 to 20 drawn, the range is address + 6400 to address + 12800. Negative edges
    // become 0 before the unsigned cast, which would otherwise make them huge.
    const uint64_t colorRowBytes = (uint64_t{pair.colorImage.width} << pair.colorImage.siz) >> 1;
    const auto top = static_cast<uint64_t>(std::max(pair.drawColorRect.top(false), 0));
    const auto bottom = static_cast<uint64_t>(std::max(pair.drawColorRect.bottom(true), 0));
    if (overlaps(pair.colorImage.address + top * colorRowBytes, pair.colorImage.address + bottom * colorRowBytes)) {
        // The flag makes checkFramebufferPair open a new pair before the next draw, so later
        // primitives do not land in the pair ended below.
        colorImageChanged = true;
        sampled = true;
    } else if (pair.depthWrite && !pair.drawDepthRect.isEmpty()) {
        // Depth pixels are 16 bits and the depth image has no width of its own, so the colour
        // image's width is used.
        const uint64_t depthRowBytes = uint64_t{pair.colorImage.width} * 2;
        const auto depthTop = static_cast<uint64_t>(std::max(pair.drawDepthRect.top(false), 0));
        const auto depthBottom = static_cast<uint64_t>(std::max(pair.drawDepthRect.bottom(true), 0));
        if (overlaps(pair.depthImageAddress + depthTop * depthRowBytes,
                     pair.depthImageAddress + depthBottom * depthRowBytes)) {
            depthImageChanged = true;
            sampled = true;
        }
    }
    if (sampled) {
        // Flushing first puts the pending draw call into the pair it was made for; after the end
        // it would be too late.
        state->flush();
        state->endFramebufferPair(colorImageChanged ? FlushReason::SamplingColorImage
                                                    : FlushReason::SamplingDepthImage);
    }
}

void RDP::registerFramebufferTile(uint32_t tmemWord, uint32_t words, uint32_t mask, uint32_t start, uint32_t end,
                                  int64_t texels, uint8_t imageSiz, uint32_t rows, bool split) {
    if (start >= end || !copyWithGPU(*state)) {
        return;
    }
    FramebufferManager& manager = state->framebufferManager;
    Framebuffer* framebuffer = manager.findMostRecentOverlap(start, end);
    if (framebuffer == nullptr) {
        return;
    }
    FramebufferTile tile;
    // The load's width is converted to framebuffer pixels first, because image and framebuffer may
    // differ in pixel size.
    const bool valid =
        makeFramebufferTile(*framebuffer, start, end, loadWidthInPixels(texels, imageSiz, framebuffer->siz), rows, tile);
    // The words are marked as framebuffer data even when the source forms no valid tile. The
    // regions are collected only for a valid one, which is when the loop below needs them.
    manager.insertTMEMRegions(framebuffer->addressStart, tmemWord, std::min(words, MaxTMEMWords), mask, split,
                              drawnRows(*framebuffer, start, end), valid ? &createdRegions : nullptr);
    if (!valid) {
        return;
    }
    const uint64_t tileCopyId = manager.tileCopyIdForTile(*framebuffer, tile, state->pendingLoadOperations);
    // A load may be recorded as several regions; all of them share one tile and one copy, so the
    // copy is requested once, outside the loop.
    for (TMEMRegion* region : createdRegions) {
        region->tile = tile;
        region->tileCopyId = tileCopyId;
    }
}

// Hashes the bytes the load would read, followed by the four caller values. Nothing is loaded and
// no register changes. When lrs is below uls, hash is left unwritten; otherwise it is set even if
// the result is false.
bool RDP::hashLoadSource(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt, uint8_t value0,
                         uint8_t value1, uint16_t value2, uint16_t value3, uint64_t& hash) {
    if (lrs < uls) {
        return false;
    }
    // A copy of the descriptor takes the coordinates, so the real tile keeps its size.
    TileDescriptor coordinates = tiles[tile & (TileCount - 1)];
    coordinates.uls = uls;
    coordinates.ult = ult;
    coordinates.lrs = lrs;
    coordinates.lrt = lrt;
    const Geometry geometry = loadGeometry(LoadKind::Tile, coordinates, texture);
    const int64_t length = geometry.rowBytes * (geometry.rows - 1) + (geometry.words - 1) * 8 + 8;
    // The bytes as the host block holds them; only what lies inside the 8 MiB is hashed.
    const uint32_t start = clampAddress(geometry.start);
    // A negative length, from lrt above ult's row by several rows, clamps to 0; then only the
    // caller values enter the hash.
    const uint32_t inside = rdramClampLength(start, clampAddress(length));

    XXH3_state_t hashState;
    XXH3_64bits_reset(&hashState);
    if (inside > 0) {
        XXH3_64bits_update(&hashState, state->rdram + start, inside);
    }
    // The order and the byte widths of these values are part of the hash. Changing either gives
    // different hashes, and existing replacements would no longer be found.
    XXH3_64bits_update(&hashState, &value0, sizeof(value0));
    XXH3_64bits_update(&hashState, &value1, sizeof(value1));
    XXH3_64bits_update(&hashState, &value2, sizeof(value2));
    XXH3_64bits_update(&hashState, &value3, sizeof(value3));
    hash = XXH3_64bits_digest(&hashState);
    return state->core.textureCache != nullptr && state->core.textureCache->hasReplacement(hash);
}

// Gives false at once when GPU copies are off or the range is inverted, before anything is
// touched.
bool RDP::loadTileFramebufferRegion(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    if (lrs < uls || !copyWithGPU(*state)) {
        return false;
    }
    TileDescriptor coordinates = tiles[tile & (TileCount - 1)];
    coordinates.uls = uls;
    coordinates.ult = ult;
    coordinates.lrs = lrs;
    coordinates.lrt = lrt;
    const Geometry geometry = loadGeometry(LoadKind::Tile, coordinates, texture);
    const uint32_t start = clampAddress(geometry.start);
    const uint32_t end = std::max(
        start, clampAddress(geometry.start + geometry.rowBytes * (geometry.rows - 1) + geometry.words * 8));
    // This makes the query more than a read: it can flush the draw call and end the current pair,
    // just as the load itself would.
    checkImageSampling(start, end);
    const Framebuffer* framebuffer = state->framebufferManager.findMostRecentOverlap(start, end);
    if (framebuffer == nullptr) {
        return false;
    }
    // The tile is only a by-product here; the answer is whether one could be made.
    FramebufferTile region;
    return makeFramebufferTile(*framebuffer, start, end,
                               loadWidthInPixels(geometry.entries, texture.siz, framebuffer->siz),
                               static_cast<uint32_t>(std::max<int64_t>(geometry.rows, 0)), region);
}

} // namespace Vexo

#undef XXH_STATIC_LINKING_ONLY
