/*
 * Keeps one record per RDRAM address and updates it as framebuffers are requested, drawn, hashed
 * and sampled. A request settles the shape and end address; recording a drawing then uses that
 * shape to set how many bytes are hashed and which other records were covered. Stored hashes are
 * the baseline against which a later search finds changed bytes. A step of the frame counter or a
 * new drawing timestamp makes a framebuffer's cached tile copies stale.
 */
#include "renderer/workloads/framebuffer_manager.h"

#include <algorithm>
#include <limits>

#include <xxhash.h>

#include "renderer/workloads/framebuffer_manager_byte_order.h"

namespace Vexo {

void Framebuffer::resetChangeFlags() {
    widthChanged = 0;
    sizChanged = 0;
    overlapped = 0;
}

void Framebuffer::addDitherModeCounts(const std::array<int32_t, 4>& counts) {
    for (size_t mode = 0; mode < counts.size(); ++mode) {
        ditherModeCounts[mode] += counts[mode];
    }
}

uint32_t Framebuffer::dominantDitherMode() const {
    uint32_t dominant = 0;
    for (uint32_t mode = 1; mode < ditherModeCounts.size(); ++mode) {
        if (ditherModeCounts[mode] > ditherModeCounts[dominant]) {
            dominant = mode;
        }
    }
    return dominant;
}

void Framebuffer::clearGpuState() {
    lastTargetType = 0;
    gpuModifiedRect.reset();
}

Framebuffer& FramebufferManager::get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height) {
    // A new address gets a default record with width 0 and siz 0, so its first request normally
    // counts as a change of shape.
    Framebuffer& framebuffer = framebuffers[address];
    framebuffer.widthChanged = width != framebuffer.width ? 1 : 0;
    framebuffer.sizChanged = siz != framebuffer.siz ? 1 : 0;
    if (framebuffer.widthChanged != 0 || framebuffer.sizChanged != 0) {
        framebuffer.maxHeight = height;
        framebuffer.uploadedRows = 0;
    } else {
        // Asking for 240 rows and then 200 at the same width and siz keeps 240; a different width
        // would restart at 200 and forget the uploaded rows.
        framebuffer.maxHeight = std::max(framebuffer.maxHeight, height);
    }
    framebuffer.height = framebuffer.maxHeight;
    framebuffer.siz = siz;
    framebuffer.width = width;
    framebuffer.addressStart = address;
    // MENDED: display lists may ask for any extent; the end saturates instead of wrapping.
    const uint64_t end = uint64_t{address} + uint64_t{framebuffer.imageRowBytes(width)} * framebuffer.height;
    framebuffer.addressEnd = static_cast<uint32_t>(std::min<uint64_t>(end, std::numeric_limits<uint32_t>::max()));
    return framebuffer;
}

Framebuffer& FramebufferManager::get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height, bool& changed) {
    // This has to be read before the call below, which creates the record; otherwise a new
    // framebuffer would look known and be reported as changed.
    const bool known = framebuffers.contains(address);
    Framebuffer& framebuffer = get(address, siz, width, height);
    changed = known && (framebuffer.widthChanged != 0 || framebuffer.sizChanged != 0);
    return framebuffer;
}

void FramebufferManager::recordPairDrawing(Framebuffer& framebuffer, uint32_t drawnWidth, uint8_t fmt,
                                           uint64_t timestamp) {
    const uint64_t bytes64 = uint64_t{framebuffer.imageRowBytes(drawnWidth)} * framebuffer.height;
    const auto bytes = static_cast<uint32_t>(std::min<uint64_t>(bytes64, std::numeric_limits<uint32_t>::max()));
    // A drawing of 320 pixels at siz 2 over 240 rows covers 640 x 240 = 153600 bytes. The hashed
    // length only grows here, so a narrower drawing later does not shrink the compared region,
    // while the count of CPU changes drops by the covered bytes and stops at 0.
    framebuffer.hashedBytes = std::max(framebuffer.hashedBytes, bytes);
    framebuffer.changedBytes = framebuffer.changedBytes > bytes ? framebuffer.changedBytes - bytes : 0;
    framebuffer.fmt = fmt;
    framebuffer.modifiedTimestamp = timestamp;
    const uint64_t end = uint64_t{framebuffer.addressStart} + bytes;
    markOverlapped(framebuffer, framebuffer.addressStart,
                   static_cast<uint32_t>(std::min<uint64_t>(end, std::numeric_limits<uint32_t>::max())));
}

Framebuffer* FramebufferManager::findMostRecentOverlap(uint32_t start, uint32_t end) {
    Framebuffer* best = nullptr;
    for (auto& [address, framebuffer] : framebuffers) {
        // The map runs by address, so at equal timestamps the record with the highest address
        // wins.
        if (framebuffer.overlaps(start, end) &&
            (best == nullptr || framebuffer.modifiedTimestamp >= best->modifiedTimestamp)) {
            best = &framebuffer;
        }
    }
    return best;
}

void FramebufferManager::markOverlapped(const Framebuffer& except, uint32_t start, uint32_t end) {
    for (auto& [address, framebuffer] : framebuffers) {
        if (&framebuffer != &except && framebuffer.overlaps(start, end)) {
            framebuffer.overlapped = 1;
        }
    }
}

// Advancing the counter makes tile copy caches filled in this frame stale; each is emptied when
// its framebuffer is next asked for a copy.
void FramebufferManager::endFrame() {
    changePool.reset();
    reinterpretationCache.clear();
    ++frameCounter;
}

void FramebufferManager::resetFrameTracking() {
    for (auto& [address, framebuffer] : framebuffers) {
        // A height of 0 also marks the record as unused, so no hash is stored for it until it is
        // requested again.
        framebuffer.maxHeight = 0;
        framebuffer.ditherModeCounts = {};
    }
}

void FramebufferManager::storeRAMHashes(const uint8_t* rdram) {
    for (auto& [address, framebuffer] : framebuffers) {
        if (framebuffer.maxHeight != 0 && framebuffer.hashedBytes != 0) {
            framebuffer.ramHash =
                XXH3_64bits(rdram + address, rdramBytesFrom(address, framebuffer.hashedBytes));
        }
    }
}

void FramebufferManager::snapshotRAM(RAMSnapshotStore& store, const uint8_t* rdram, uint32_t pairIndex) const {
    for (const auto& [address, framebuffer] : framebuffers) {
        store.storeFromWord(pairIndex, address, rdram, framebuffer.hashedBytes);
    }
}

// The collected pointers lead into the map: they survive the adding of other records, but not the
// discarding of their own. Without updating, the same change is found again on the next call.
void FramebufferManager::findChangedFramebuffers(const uint8_t* rdram, std::vector<Framebuffer*>& out, bool update) {
    out.clear();
    for (auto& [address, framebuffer] : framebuffers) {
        // A framebuffer no pair has drawn yet has no bytes to compare.
        if (framebuffer.hashedBytes == 0) {
            continue;
        }
        const uint64_t hash = XXH3_64bits(rdram + std::min(address, FramebufferRDRAMSize),
                                          rdramBytesFrom(address, framebuffer.hashedBytes));
        if (hash != framebuffer.ramHash) {
            out.push_back(&framebuffer);
            if (update) {
                framebuffer.ramHash = hash;
            }
        }
    }
}

void FramebufferManager::discardFramebuffers(const std::vector<uint32_t>& addresses) {
    for (const uint32_t address : addresses) {
        framebuffers.erase(address);
    }
}

uint64_t FramebufferManager::tileCopyIdForTile(Framebuffer& framebuffer, const FramebufferTile& tile,
                                               std::vector<FramebufferOperation>& operations) {
    // The cache holds for one frame and one drawing of the framebuffer.
    if (framebuffer.tileCopyCacheFrame != frameCounter ||
        framebuffer.tileCopyCacheTimestamp != framebuffer.modifiedTimestamp) {
        framebuffer.tileCopyCache.clear();
        framebuffer.tileCopyCacheFrame = frameCounter;
        framebuffer.tileCopyCacheTimestamp = framebuffer.modifiedTimestamp;
    }
    // The key covers the whole tile record, so the same area with another field different gets its
    // own copy. A hit adds no operation, because the one that creates the copy was appended when
    // its id was cached.
    const uint64_t hash = XXH3_64bits(&tile, sizeof(tile));
    if (const auto cached = framebuffer.tileCopyCache.find(hash); cached != framebuffer.tileCopyCache.end()) {
        return cached->second;
    }
    const uint64_t id = findTileCopyId(tile.right - tile.left, tile.bottom - tile.top);
    Vexo::makeCreateTileCopy(operations.emplace_back(), id, tile);
    framebuffer.tileCopyCache.emplace(hash, id);
    return id;
}

// An empty or reversed range is ignored, which also keeps the subtraction from wrapping. For
// 0x1000 to 0x3000 the extent is 0x2000, so a CPU extent of 0x2800 falls to 0x800.
void FramebufferManager::markGpuOwnedRange(Framebuffer& framebuffer, uint32_t start, uint32_t end) {
    if (end <= start) {
        return;
    }
    const uint32_t extent = end - start;
    framebuffer.gpuOwnedExtent = std::max(framebuffer.gpuOwnedExtent, extent);
    framebuffer.cpuExtent = framebuffer.cpuExtent > extent ? framebuffer.cpuExtent - extent : 0;
    // Ranges merge only when they share a start; overlapping ranges with other starts remain
    // separate entries.
    OwnedRange& range = ownedRanges[start];
    range.end = std::max(range.end, end);
    range.frame = frameCounter;
}

TileCopyLookup FramebufferManager::findTileCopy(uint32_t tmemWord, uint32_t lineWidth, uint8_t siz, uint8_t fmt,
                                                uint32_t tlut, bool& fromFramebuffer) const {
    const TMEMTileCopy copy = findTileCopyForTMEM(tmemWord, lineWidth, siz, fmt);
    // This can be true while the lookup reports nothing found: the region is marked as drawn but
    // has no tile copy id.
    fromFramebuffer = copy.drawn != 0 || copy.tileCopyId != 0;
    TileCopyLookup lookup;
    if (copy.tileCopyId == 0) {
        return lookup;
    }
    lookup.found = true;
    lookup.id = static_cast<uint32_t>(copy.tileCopyId);
    lookup.width = copy.width;
    lookup.height = copy.height;
    lookup.values[0] = copy.needsReinterpretation != 0 || tlut != 0 ? 1 : 0;
    lookup.values[1] = copy.siz;
    lookup.values[2] = copy.fmt;
    return lookup;
}

void FramebufferManager::makeReinterpretTile(FramebufferOperation& out, uint32_t id,
                                             const ReinterpretTileParams& reinterpret) {
    // Assigning a default operation first clears whatever the caller's slot held. The parameters
    // are then stored whole and again as single fields, so the two forms have to be kept in step.
    out = FramebufferOperation();
    out.type = FramebufferOperationType::ReinterpretTile;
    out.id = id;
    out.reinterpret = reinterpret;
    // What the GPU side reads.
    out.srcId = reinterpret.sourceId;
    out.srcSiz = reinterpret.sourceSiz;
    out.srcFmt = reinterpret.sourceFmt;
    out.dstSiz = reinterpret.siz;
    out.dstFmt = reinterpret.fmt;
    out.tlutHash = reinterpret.paletteHash;
    out.tlutType = reinterpret.tlut;
}

} // namespace Vexo
