// The TMEM replay of a framebuffer pair at the end of a frame. During interpretation
// the loads only recorded operations; here they are copied into TMEM draw call by draw
// call, so that each call's tiles are hashed over the TMEM contents that call saw, and
// every tile it samples gets the name of its texture: a pack replacement, a raw TMEM
// image, a texture decoded from TMEM, or a GPU tile copy of framebuffer data, possibly
// read in another pixel format.
#define XXH_STATIC_LINKING_ONLY // the hash state lives on the stack
#include <xxhash.h>

#include <bit>
#include <cstring>

#include "renderer/common/configuration.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"
#include "renderer/textures/hash_tmem.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

constexpr uint32_t PaletteStart = 2048;     // palettes live in TMEM's upper half
constexpr uint32_t PaletteBankBytes = 128;  // one 16-entry palette of a 4-bit tile
constexpr uint32_t FourBitPaletteBytes = 256;
constexpr uint32_t EightBitPaletteBytes = 2048;
constexpr uint32_t MaximumFramebufferDumpDimension = 4096;
constexpr uint16_t WholeTexelStep = 1u << 10; // rectangle texel steps are 5.10 fixed point

// The key of one reinterpretation of a tile copy. Two tiles reading the same copy the
// same way share the reinterpreted copy.
struct ReinterpretationKey {
    uint8_t sourceSiz = 0;
    uint8_t sourceFmt = 0;
    uint8_t flag = 1;
    uint8_t flag2 = 1;
    int32_t ulsOffset = 0;
    int32_t ulsScale = -1;
    uint8_t siz = 0; // the pixel size and format the copy is read as
    uint8_t fmt = 0;
    uint8_t padding[2] = {};
    uint64_t sourceId = 0;
    uint64_t paletteHash = 0;
};
static_assert(sizeof(ReinterpretationKey) == 32, "hashed as its 32-byte record");

uint64_t hashKey(const ReinterpretationKey& key) {
    uint8_t bytes[sizeof(ReinterpretationKey)];
    std::memcpy(bytes, &key, sizeof(bytes));
    return XXH3_64bits(bytes, sizeof(bytes));
}

// A raw TMEM range with the size it is sampled at (16 bits each, little-endian).
uint64_t hashRawTMEM(const uint8_t* tmem, uint32_t offset, uint32_t size, uint16_t width, uint16_t height) {
    XXH3_state_t hashState;
    XXH3_64bits_reset(&hashState);
    XXH3_64bits_update(&hashState, tmem + offset, size);
    const uint8_t sizes[4] = {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
    XXH3_64bits_update(&hashState, sizes, sizeof(sizes));
    return XXH3_64bits_digest(&hashState);
}

// The rectangle's texel step when it is a whole power of two of at least 2 texels per
// pixel; 0 otherwise.
uint32_t wholeTexelStep(uint16_t rectDsdx) {
    if ((rectDsdx & (WholeTexelStep - 1)) != 0 || rectDsdx < 2 * WholeTexelStep) {
        return 0;
    }
    const uint32_t step = rectDsdx >> 10;
    return std::has_single_bit(step) ? step : 0;
}

} // namespace

void State::replayFramebufferPairLoads(Workload& workload, uint32_t pairIndex, uint32_t& loadCursor,
                                       uint32_t& tileCursor) {
    if (pairIndex >= workload.fbPairs.size()) {
        return;
    }
    FramebufferPair& pair = workload.fbPairs[pairIndex];
    TextureCache* cache = core.textureCache;
    TextureHashTracker& tracker = textureHashTracker;
    const uint64_t frame = frameCounter;
    const bool fixULS = core.enhancementConfig != nullptr && core.enhancementConfig->reinterpretationFixULS;

    // Registers a raw TMEM range with the cache under its hash when the hash is new.
    const auto rawTMEM = [&](uint32_t offset, uint32_t size, uint16_t width, uint16_t height, uint32_t tlut,
                             const TileDescriptor& tile) {
        const uint64_t hash = hashRawTMEM(rdp->tmem.data(), offset, size, width, height);
        if (cache != nullptr && tracker.requestedHashes.insert(hash).second) {
            cache->queueTMEMUpload(hash, frame, rdp->tmem.data(), RDP::TMEMSize, width, height, tlut, tile, false);
        }
        if (!dumpPath.empty() && width >= 1 && width <= MaximumFramebufferDumpDimension && height >= 1 &&
            height <= MaximumFramebufferDumpDimension) {
            tracker.dumpTexture(hash, *this, tile, width, height, tlut);
        }
        return hash;
    };

    const auto resolve = [&](DrawTile& drawTile, const DrawCall& call) {
        const TileDescriptor& tile = drawTile.tile;
        if (!drawTile.tileCopy.found) {
            if (drawTile.textureHash != 0) {
                // A pack replacement: the pack supplies the texels.
                if (cache != nullptr) {
                    tracker.requestHashed(*this, *cache, frame, drawTile.sampleWidth, drawTile.sampleHeight,
                                          drawTile.textureHash);
                }
            } else if (drawTile.exceedsTMEM != 0) {
                drawTile.textureHash =
                    rawTMEM(0, RDP::TMEMSize, drawTile.sampleWidth, drawTile.sampleHeight, drawTile.tlut, tile);
            } else if (cache != nullptr) {
                drawTile.textureHash = tracker.requestTile(*this, tile, *cache, frame, drawTile.sampleWidth,
                                                           drawTile.sampleHeight, drawTile.tlut);
            } else {
                drawTile.textureHash = hashTMEM(rdp->tmem.data(), tile, drawTile.sampleWidth, drawTile.sampleHeight,
                                                drawTile.tlut, TextureHashVersion);
            }
            return;
        }
        const TileCopyLookup& copy = drawTile.tileCopy;
        if (!copy.reinterpret()) {
            drawTile.textureHash = copy.id;
            return;
        }

        ReinterpretationKey key;
        key.sourceSiz = copy.copySiz();
        key.sourceFmt = copy.copyFmt();
        key.siz = tile.siz;
        key.fmt = tile.fmt;
        key.sourceId = copy.id;
        const uint32_t step = wholeTexelStep(call.rectDsdx);
        if (tile.siz < copy.copySiz() && step != 0 && (tile.uls & 3) == 0) {
            const uint32_t column = tile.uls / 4;
            key.ulsScale = -static_cast<int32_t>(step);
            key.ulsOffset = static_cast<int32_t>(column % step);
            if (fixULS && (uint32_t{1} << (copy.copySiz() - tile.siz)) >= column) {
                key.flag = 0;
            }
        }
        if (drawTile.tlut != 0) {
            const uint32_t offset = tile.siz != 0 ? PaletteStart : PaletteStart + (tile.palette & 15u) * PaletteBankBytes;
            const uint32_t size = tile.siz != 0 ? EightBitPaletteBytes : FourBitPaletteBytes;
            key.paletteHash = rawTMEM(offset, size, 0, 0, 0, TileDescriptor{});
        }

        std::unordered_map<uint64_t, uint64_t>& known = framebufferManager.reinterpretationCache;
        const uint64_t keyHash = hashKey(key);
        const auto found = known.find(keyHash);
        if (found != known.end()) {
            drawTile.textureHash = found->second;
            return;
        }
        const auto id = static_cast<uint32_t>(framebufferManager.findTileCopyId(copy.width, copy.height));
        ReinterpretTileParams params;
        params.sourceId = copy.id;
        params.sourceSiz = key.sourceSiz;
        params.sourceFmt = key.sourceFmt;
        params.siz = tile.siz;
        params.fmt = tile.fmt;
        params.flag = key.flag;
        params.flag2 = key.flag2;
        params.ulsOffset = key.ulsOffset;
        params.ulsScale = key.ulsScale;
        params.paletteHash = key.paletteHash;
        params.tlut = drawTile.tlut;
        FramebufferManager::makeReinterpretTile(pair.startFbOperations.emplace_back(), id, params);
        known.emplace(keyHash, id);
        drawTile.textureHash = id;
    };

    const auto loadCount = static_cast<uint64_t>(workload.loadOperations.size());
    const auto tileCount = static_cast<uint64_t>(workload.drawTiles.size());
    for (Projection& projection : pair.projections) {
        for (const DrawCall& call : projection.drawCalls) {
            const uint64_t loadsEnd =
                std::min<uint64_t>(uint64_t{call.loadOperationStart} + call.loadOperationCount, loadCount);
            for (; loadCursor < loadsEnd; ++loadCursor) {
                const LoadOperation& load = workload.loadOperations[loadCursor];
                rdp->tmemLoadOps[load.tile.tmem % RDP::TMEMWords] = load;
                switch (load.type) {
                case LoadOperationType::Tile:
                    rdp->loadTileOperation(load.tile, load.texture, false);
                    break;
                case LoadOperationType::Block:
                    rdp->loadBlockOperation(load.tile, load.texture, false);
                    break;
                case LoadOperationType::TLUT:
                    rdp->loadTLUTOperation(load.tile, load.texture, false);
                    break;
                }
            }
            const uint64_t tilesEnd = std::min<uint64_t>(uint64_t{call.tileIndex} + call.tileCount, tileCount);
            for (; tileCursor < tilesEnd; ++tileCursor) {
                DrawTile& drawTile = workload.drawTiles[tileCursor];
                if (drawTile.valid != 0) {
                    resolve(drawTile, call);
                }
            }
        }
    }
}

} // namespace Vexo

#undef XXH_STATIC_LINKING_ONLY
