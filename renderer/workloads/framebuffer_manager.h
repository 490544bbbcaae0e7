#pragma once
// The RDRAM framebuffers a renderer state has seen, by address: their shape, when the
// GPU last drew them, and whether the game's CPU code changed their bytes behind the
// renderer's back (found by hashing, never by watching writes). The manager also keeps
// which TMEM words came from framebuffers and the tile copies that stand for them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "gfxapi/render_interface.h"
#include "renderer/common/fixed_rect.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/framebuffer_manager_snapshots.h"
#include "renderer/workloads/framebuffer_operation.h"
#include "renderer/workloads/framebuffer_tiles.h"
#include "renderer/workloads/framebuffer_transfer.h"
#include "renderer/workloads/render_target_manager.h"
#include "renderer/workloads/tile_copies.h"

namespace Vexo {

class TextureCache;
struct RenderWorker;
struct ShaderLibrary;

struct Framebuffer {
    uint32_t addressStart = 0;
    uint32_t addressEnd = 0; // one past the last byte: addressStart + imageRowBytes(width) x height
    uint8_t siz = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t maxHeight = 0;    // largest height asked for since the last tracking reset; 0: unused since
    uint32_t uploadedRows = 0; // rows drawn into the render target from RDRAM by the workload thread
    FramebufferTransfer transfer;   // moves its pixels between RDRAM and the GPU
    std::vector<uint8_t> hostBytes; // rows in console byte order, on their way to the GPU
    FixedRect gpuModifiedRect;      // drawn by the GPU since the last reset
    uint8_t fmt = 0;                // of the last drawing; 5 after depth drawing
    uint32_t lastTargetType = 0;    // 0 none, 1 colour, 2 depth
    uint64_t modifiedTimestamp = 0;
    uint32_t changedBytes = 0; // bytes the CPU changed, accumulated
    uint32_t hashedBytes = 0;  // length of the region hashed and snapshotted
    uint64_t ramHash = 0;
    std::array<int32_t, 4> ditherModeCounts = {}; // draw calls per RGB dither mode since the last reset
    std::unordered_map<uint64_t, uint64_t> tileCopyCache; // tile-key hash -> tile-copy id
    uint64_t tileCopyCacheFrame = 0;
    uint64_t tileCopyCacheTimestamp = 0;
    uint8_t widthChanged = 0;
    uint8_t sizChanged = 0;
    uint8_t overlapped = 0; // another framebuffer's drawing covered part of this one
    uint8_t displayed = 0;  // written by the present path
    uint8_t usedAsDepth = 0;

    // The interpreter's own bookkeeping.
    uint32_t gpuOwnedExtent = 0; // bytes from the address that the GPU drew, the largest seen
    uint32_t cpuExtent = 0;      // bytes the CPU still has to provide

    /// Bytes per row of `width` pixels; rows of 4-bit pixels and odd width round down.
    uint32_t imageRowBytes(uint32_t pixels) const {
        return static_cast<uint32_t>((uint64_t{pixels} << siz) / 2);
    }
    uint32_t rowBytes() const { return imageRowBytes(width); }
    bool overlaps(uint32_t start, uint32_t end) const { return start < addressEnd && addressStart < end; }
    void resetChangeFlags();
    void addDitherModeCounts(const std::array<int32_t, 4>& counts);
    /// The dither mode most draw calls used; the first of equals.
    uint32_t dominantDitherMode() const;
    void clearGpuState();
    bool writtenAsOtherType(uint32_t type) const { return lastTargetType != 0 && lastTargetType != type; }

    /// Of `rows` rows from `rowStart`, those that start inside RDRAM: what a transfer
    /// can move however tall a display list made the framebuffer.
    uint32_t rowsInRDRAM(uint32_t rowStart, uint32_t rows) const;

    // Transfers. `src` holds `srcBytes` readable bytes in RDRAM layout from a word
    // boundary, the first row starting `skip` (0 to 3) bytes into its first word; the
    // part of a last row past them uploads as zero.
    /// Decodes `rows` rows into `change`; returns the pixels that changed (all when not compared).
    uint32_t uploadRAMToTarget(RenderWorker* worker, FramebufferChange* change, const uint8_t* src, uint32_t skip,
                               uint32_t srcBytes, uint32_t rows, uint8_t uploadFmt, bool writeAll,
                               const ShaderLibrary* shaderLibrary);
    /// `type` 1 colour, 2 depth; null when no pixel was written.
    FramebufferChange* uploadRAMToChange(RenderWorker* worker, FramebufferChangePool& pool, uint32_t type,
                                         uint8_t uploadFmt, const uint8_t* src, uint32_t skip, uint32_t srcBytes,
                                         uint32_t rowStart, uint32_t rows, const ShaderLibrary* shaderLibrary);
    /// As above from the snapshot the pair `pairIndex` sees; null when there is none.
    FramebufferChange* uploadSnapshotToChange(RenderWorker* worker, const RAMSnapshotStore& store,
                                              FramebufferChangePool& pool, uint32_t type, uint8_t uploadFmt,
                                              uint32_t pairIndex, uint32_t rowStart, uint32_t rows,
                                              const ShaderLibrary* shaderLibrary);
    void copyTargetToRAM(RenderWorker* worker, RenderTarget* target, uint32_t readWidth, uint32_t rowStart,
                         uint32_t rowEnd, uint8_t readFmt, uint32_t ditherRandomSeed,
                         const ShaderLibrary* shaderLibrary);
    /// After the recorded readback ran: its rows into RDRAM, never past its end.
    void readbackToRAM(uint8_t* rdram, uint32_t readWidth, uint32_t rowStart, uint32_t rowEnd);
};

/// What a draw tile samples in place of TMEM: a GPU tile copy of framebuffer data.
struct TileCopyLookup {
    bool found = false;
    uint32_t id = 0;
    uint32_t width = 0; // texels of the sampling tile
    uint32_t height = 0;
    // Whether the tile reads the copy in another pixel format or through a palette, and
    // the copy's own pixel size and format.
    uint8_t values[3] = {};

    bool reinterpret() const { return values[0] != 0; }
    uint8_t copySiz() const { return values[1]; }
    uint8_t copyFmt() const { return values[2]; }
};

class FramebufferManager {
public:
    const Framebuffer* find(uint32_t address) const {
        const auto found = framebuffers.find(address);
        return found == framebuffers.end() ? nullptr : &found->second;
    }
    Framebuffer* find(uint32_t address) {
        const auto found = framebuffers.find(address);
        return found == framebuffers.end() ? nullptr : &found->second;
    }
    size_t size() const { return framebuffers.size(); }
    const std::map<uint32_t, Framebuffer>& all() const { return framebuffers; }

    /// The record for `address`, created when new. Within one frame a framebuffer only
    /// grows in height while its width and pixel size stay; `resetFrameTracking` lets it
    /// shrink again.
    Framebuffer& get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height);
    /// As above; `changed` tells whether a known record's width or siz differ.
    Framebuffer& get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height, bool& changed);
    /// What closing a pair that drew `drawnWidth` pixels of each row into `framebuffer`
    /// records: the bytes to hash from now on, the CPU's changes the drawing covered,
    /// the format and time of the drawing, and the framebuffers it drew over.
    void recordPairDrawing(Framebuffer& framebuffer, uint32_t drawnWidth, uint8_t fmt, uint64_t timestamp);

    /// Among the records overlapping [start, end), the one the GPU wrote last; of equal
    /// timestamps the later in iteration order. Null when none overlaps.
    Framebuffer* findMostRecentOverlap(uint32_t start, uint32_t end);
    void markOverlapped(const Framebuffer& except, uint32_t start, uint32_t end);
    uint64_t nextTimestamp() { return ++timestampCounter; }
    void endFrame();
    void resetFrameTracking();
    /// Hashes the bytes of every framebuffer used since the last tracking reset.
    void storeRAMHashes(const uint8_t* rdram);
    void snapshotRAM(RAMSnapshotStore& store, const uint8_t* rdram, uint32_t pairIndex) const;
    /// The records whose bytes no longer hash to `ramHash`; with `update` the new hash
    /// is kept, so that each change is reported once.
    void findChangedFramebuffers(const uint8_t* rdram, std::vector<Framebuffer*>& out, bool update);
    void discardFramebuffers(const std::vector<uint32_t>& addresses);

    // TMEM regions and tile copies.
    void insertTMEMRegions(uint32_t address, uint32_t tmemAddress, uint32_t words, uint32_t mask, bool split,
                           bool drawn, std::vector<TMEMRegion*>* created) {
        tmemRegions.insert(address, tmemAddress, words, mask, split, drawn, created);
    }
    void clearTMEMRange(uint32_t tmemAddress, uint32_t words, uint32_t mask) {
        tmemRegions.clearRange(tmemAddress, words, mask);
    }
    TMEMTileCopy findTileCopyForTMEM(uint32_t tmemAddress, uint32_t lineWidth, uint8_t siz, uint8_t fmt) const {
        return tmemRegions.findTileCopy(tmemAddress, lineWidth, siz, fmt);
    }
    uint64_t findTileCopyId(uint32_t width, uint32_t height) {
        return Vexo::findTileCopyId(tileCopies, frameCounter, width, height);
    }
    /// The id of `tile`'s copy from the framebuffer's cache of this frame and drawing;
    /// a new id, with its `CreateTileCopy` appended to `operations`, when not cached.
    uint64_t tileCopyIdForTile(Framebuffer& framebuffer, const FramebufferTile& tile,
                               std::vector<FramebufferOperation>& operations);
    void clearTileCopies() { tileCopies.clear(); }

    /// Uploads the CPU's changes of `changed`: a `WriteChanges` per framebuffer, or with
    /// `allowDiscard` its address in `discards` once a quarter of its bytes changed.
    void uploadRAMChanges(RenderWorker* worker, const std::vector<Framebuffer*>& changed, FramebufferChangePool& pool,
                          const uint8_t* rdram, bool allowDiscard, std::vector<FramebufferOperation>& operations,
                          std::vector<uint32_t>& discards, const ShaderLibrary* shaderLibrary);

    // Running operations on the GPU: preparation makes the textures and targets a list
    // needs, recording writes the list's work into the worker's command list.
    void prepareOperations(RenderWorker* worker, const std::vector<FramebufferOperation>& operations,
                           std::array<float, 2> resolutionScale, RenderTargetManager& renderTargetManager,
                           std::vector<RenderTarget*>& resizedTargets);
    /// Palettes of reinterpretations come from `textureCache` (may be null: none found).
    void recordOperations(RenderWorker* worker, FramebufferChangePool& workloadChangePool,
                          const RAMSnapshotStore& snapshotStore, const ShaderLibrary* shaderLibrary,
                          TextureCache* textureCache, const std::vector<FramebufferOperation>& operations,
                          RenderTargetManager& renderTargetManager, uint32_t pairIndex, uint64_t textureUseId);
    void processOperations(RenderWorker* worker, FramebufferChangePool& workloadChangePool,
                           const RAMSnapshotStore& snapshotStore, const ShaderLibrary* shaderLibrary,
                           TextureCache* textureCache, const std::vector<FramebufferOperation>& operations,
                           RenderTargetManager& renderTargetManager, uint32_t pairIndex, uint64_t textureUseId,
                           std::array<float, 2> resolutionScale, std::vector<RenderTarget*>& resizedTargets);
    void resetReinterpretDescriptors() { reinterpretDescriptorCount = 0; }

    TileCopyMap tileCopies; // never shrunk; emptied only by clearTileCopies
    std::unordered_map<uint64_t, uint64_t> reinterpretationCache; // for one frame
    std::unique_ptr<pravik::RenderTexture> dummyTLUT; // the palette of reinterpretations without one
    std::vector<std::unique_ptr<FbReinterpretDescriptorSet>> reinterpretDescriptorSets;
    uint32_t reinterpretDescriptorCount = 0;
    TMEMRegionList tmemRegions;
    FramebufferChangePool changePool;
    uint64_t frameCounter = 0;
    uint64_t timestampCounter = 0;

    // The interpreter's side.
    /// The GPU now owns [start, end) of `framebuffer`.
    void markGpuOwnedRange(Framebuffer& framebuffer, uint32_t start, uint32_t end);

    /// RDRAM ranges the GPU owns, by start: end and the frame they were registered in.
    struct OwnedRange {
        uint32_t end = 0;
        uint64_t frame = 0;
    };
    const std::map<uint32_t, OwnedRange>& gpuOwnedRanges() const { return ownedRanges; }

    /// What a draw tile sampling TMEM at `tmemWord` with `lineWidth` texels per line of
    /// (siz, fmt) samples instead; a palette (`tlut` not 0) always needs reinterpreting.
    TileCopyLookup findTileCopy(uint32_t tmemWord, uint32_t lineWidth, uint8_t siz, uint8_t fmt, uint32_t tlut,
                                bool& fromFramebuffer) const;
    /// A reinterpret-tile operation writing tile copy `id` from tile copy `reinterpret.sourceId`.
    static void makeReinterpretTile(FramebufferOperation& out, uint32_t id, const ReinterpretTileParams& reinterpret);


private:
    void prepareTileCopy(RenderWorker* worker, const FramebufferOperation& operation, std::array<float, 2> scale,
                         RenderTargetManager& renderTargetManager, std::vector<RenderTarget*>& resizedTargets);
    void prepareReinterpret(RenderWorker* worker, const FramebufferOperation& operation, bool usesHDR);
    void prepareTexture(RenderWorker* worker, TileCopy& copy, bool usesHDR);

    // The steps of recordOperations, each for one operation of its list.
    struct OperationRecording;
    void recordWriteChanges(const OperationRecording& recording, const FramebufferOperation& operation);
    void recordTileCopy(const OperationRecording& recording, const FramebufferOperation& operation);
    void fillFromSnapshot(const OperationRecording& recording, Framebuffer& framebuffer, RenderTarget* target,
                          uint32_t type);
    void recordReinterpret(const OperationRecording& recording, const FramebufferOperation& operation);

    // Ordered, so that ties between overlapping framebuffers resolve the same way each run.
    std::map<uint32_t, Framebuffer> framebuffers;
    std::map<uint32_t, OwnedRange> ownedRanges;
};

} // namespace Vexo
