#pragma once
// The RDRAM framebuffers a renderer state has seen, by address, and the services the
// display-list interpreter asks of the framebuffer side: tile copies of framebuffer
// data, TMEM ranges tied to framebuffers, and the comparison and upload of
// framebuffers that the CPU changed in RDRAM. The records and lookups by address are
// the manager's own; the GPU-side services come from the `FramebufferServices` that
// the application attaches (without them no tile copy or change is ever found).
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "workloads/framebuffer_operation.h"

namespace Vexo {

struct RenderWorker;

struct Framebuffer {
    uint32_t address = 0;
    uint32_t width = 0;
    uint8_t siz = 0;
    uint32_t height = 0;
    uint64_t changeCounter = 0;  // grows whenever its size or contents change
    uint32_t gpuOwnedExtent = 0; // bytes from the address that the GPU drew, the largest seen
    uint32_t cpuExtent = 0;      // bytes the CPU still has to provide
    // Tile copies of regions of this framebuffer, by region hash; valid for one change
    // counter and one frame marker of the manager.
    std::unordered_map<uint64_t, uint32_t> tileCopies;
    uint64_t tileCopiesChangeCounter = 0;
    uint64_t tileCopiesFrameMarker = 0;

    uint32_t rowBytes() const { return (width << siz) >> 1; }
};

/// A TMEM range tied to a framebuffer; loads that created a tile copy store it here.
struct TmemAssociation {
    uint32_t framebufferAddress = 0;
    uint32_t tmemWord = 0;
    uint32_t words = 0;
    uint32_t mask = 0;
    bool split = false;
    bool withinRows = false;
    FramebufferTileRegion region;
    uint32_t tileCopyId = 0;
};

/// What a draw tile finds for its TMEM address: a GPU tile copy of framebuffer data.
struct TileCopyLookup {
    bool found = false;
    const void* texture = nullptr;
    uint32_t id = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // Reinterpretation values of the lookup: whether the tile reads the copy in another
    // pixel format, and the copy's own pixel size and format.
    uint8_t values[3] = {};

    bool reinterpret() const { return values[0] != 0; }
    uint8_t copySiz() const { return values[1]; }
    uint8_t copyFmt() const { return values[2]; }
};

/// The GPU side of the framebuffer manager.
class FramebufferServices {
public:
    virtual ~FramebufferServices() = default;

    virtual TileCopyLookup findTileCopy(uint32_t tmemWord, uint32_t lineWidth, uint8_t siz, uint8_t fmt) = 0;
    /// Appends the framebuffers among `candidates` whose RDRAM contents changed.
    virtual void checkChanges(const uint8_t* rdram, const std::vector<Framebuffer*>& candidates,
                              std::vector<Framebuffer*>& changed) = 0;
    virtual void uploadChanges(RenderWorker* worker, const uint8_t* rdram, const std::vector<Framebuffer*>& changed,
                               std::vector<FramebufferOperation>& operations, std::vector<uint32_t>& uploadIndices) = 0;
    virtual void takeUploadIndices(std::vector<uint32_t>& uploadIndices) = 0;
    virtual bool tileRegionInFramebuffer(const Framebuffer& framebuffer, uint32_t start, uint32_t end,
                                         uint32_t lineTexels, uint32_t rows, FramebufferTileRegion& region) = 0;
    virtual void clearTmemRange(uint32_t tmemWord, uint32_t words, uint32_t mask) = 0;
    virtual void registerTmemRange(uint32_t framebufferAddress, uint32_t tmemWord, uint32_t words, uint32_t mask,
                                   bool split, bool withinRows, std::vector<TmemAssociation*>* tileCopyTargets) = 0;
    virtual uint32_t findTileCopyId(uint32_t width, uint32_t height) = 0;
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

    void setServices(FramebufferServices* value) { services = value; }
    FramebufferServices* getServices() const { return services; }

    /// The record for `address`, created when new; `changed` tells whether its width or
    /// siz differ from what it held.
    Framebuffer& get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height, bool& changed);

    /// The GPU now owns [start, end) of `framebuffer`.
    void markGpuOwnedRange(Framebuffer& framebuffer, uint32_t start, uint32_t end);

    /// The known framebuffer overlapping [start, end), the most recently changed of
    /// several; null when none.
    Framebuffer* findFramebufferInRange(uint32_t start, uint32_t end);

    /// The frame marker under which tile-copy maps were filled.
    uint64_t frameMarker() const { return currentFrameMarker; }
    void advanceFrameMarker() { ++currentFrameMarker; }

    /// RDRAM ranges the GPU owns, by start: end and the frame marker they were registered under.
    struct OwnedRange {
        uint32_t end = 0;
        uint64_t frameMarker = 0;
    };
    const std::map<uint32_t, OwnedRange>& gpuOwnedRanges() const { return ownedRanges; }

    // The GPU services; the answers without attached services are "nothing found".
    TileCopyLookup findTileCopy(uint32_t tmemWord, uint32_t lineWidth, uint8_t siz, uint8_t fmt) const;
    void checkChanges(const uint8_t* rdram, const std::vector<Framebuffer*>& candidates,
                      std::vector<Framebuffer*>& changed) const;
    void uploadChanges(RenderWorker* worker, const uint8_t* rdram, const std::vector<Framebuffer*>& changed,
                       std::vector<FramebufferOperation>& operations, std::vector<uint32_t>& uploadIndices) const;
    void takeUploadIndices(std::vector<uint32_t>& uploadIndices) const;
    bool tileRegionInFramebuffer(const Framebuffer& framebuffer, uint32_t start, uint32_t end, uint32_t lineTexels,
                                 uint32_t rows, FramebufferTileRegion& region) const;
    void clearTmemRange(uint32_t tmemWord, uint32_t words, uint32_t mask) const;
    void registerTmemRange(uint32_t framebufferAddress, uint32_t tmemWord, uint32_t words, uint32_t mask, bool split,
                           bool withinRows, std::vector<TmemAssociation*>* tileCopyTargets) const;
    uint32_t findTileCopyId(uint32_t width, uint32_t height) const;
    /// A create-tile-copy operation of `region` under `id`.
    static void makeCreateTileCopy(FramebufferOperation& out, uint32_t id, const FramebufferTileRegion& region);
    /// A reinterpret-tile operation writing tile copy `id` from tile copy `reinterpret.sourceId`.
    static void makeReinterpretTile(FramebufferOperation& out, uint32_t id, const ReinterpretTileParams& reinterpret);

    /// Tile copies made this frame by reinterpreting another, by reinterpretation key.
    std::unordered_map<uint64_t, uint32_t>& reinterpretations() { return reinterpretedTileCopies; }
    /// Ends the manager's frame: reinterpretations are not reused across frames.
    void endFrame() { reinterpretedTileCopies.clear(); }

private:
    std::map<uint32_t, Framebuffer> framebuffers;
    std::map<uint32_t, OwnedRange> ownedRanges;
    uint64_t currentFrameMarker = 0;
    FramebufferServices* services = nullptr;
    std::unordered_map<uint64_t, uint32_t> reinterpretedTileCopies;
};

} // namespace Vexo
