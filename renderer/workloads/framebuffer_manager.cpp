#include "workloads/framebuffer_manager.h"

#include <algorithm>

namespace Vexo {

Framebuffer& FramebufferManager::get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height, bool& changed) {
    const auto [found, created] = framebuffers.try_emplace(address);
    Framebuffer& framebuffer = found->second;
    changed = !created && (framebuffer.width != width || framebuffer.siz != siz);
    if (created || changed) {
        framebuffer.address = address;
        framebuffer.width = width;
        framebuffer.siz = siz;
        ++framebuffer.changeCounter;
    }
    framebuffer.height = std::max(framebuffer.height, height);
    return framebuffer;
}

void FramebufferManager::markGpuOwnedRange(Framebuffer& framebuffer, uint32_t start, uint32_t end) {
    if (end <= start) {
        return;
    }
    const uint32_t extent = end - start;
    framebuffer.gpuOwnedExtent = std::max(framebuffer.gpuOwnedExtent, extent);
    framebuffer.cpuExtent = framebuffer.cpuExtent > extent ? framebuffer.cpuExtent - extent : 0;
    OwnedRange& range = ownedRanges[start];
    range.end = std::max(range.end, end);
    range.frameMarker = currentFrameMarker;
}

Framebuffer* FramebufferManager::findFramebufferInRange(uint32_t start, uint32_t end) {
    Framebuffer* best = nullptr;
    for (auto& [address, framebuffer] : framebuffers) {
        const uint64_t framebufferEnd = uint64_t{address} + uint64_t{framebuffer.rowBytes()} * framebuffer.height;
        const bool overlaps = start < framebufferEnd && address < end;
        if (overlaps && (best == nullptr || framebuffer.changeCounter > best->changeCounter)) {
            best = &framebuffer;
        }
    }
    return best;
}

TileCopyLookup FramebufferManager::findTileCopy(uint32_t tmemWord, uint32_t lineWidth, uint8_t siz,
                                                uint8_t fmt) const {
    return services != nullptr ? services->findTileCopy(tmemWord, lineWidth, siz, fmt) : TileCopyLookup{};
}

void FramebufferManager::checkChanges(const uint8_t* rdram, const std::vector<Framebuffer*>& candidates,
                                      std::vector<Framebuffer*>& changed) const {
    if (services != nullptr) {
        services->checkChanges(rdram, candidates, changed);
    }
}

void FramebufferManager::uploadChanges(RenderWorker* worker, const uint8_t* rdram,
                                       const std::vector<Framebuffer*>& changed,
                                       std::vector<FramebufferOperation>& operations,
                                       std::vector<uint32_t>& uploadIndices) const {
    if (services != nullptr) {
        services->uploadChanges(worker, rdram, changed, operations, uploadIndices);
    }
}

void FramebufferManager::takeUploadIndices(std::vector<uint32_t>& uploadIndices) const {
    if (services != nullptr) {
        services->takeUploadIndices(uploadIndices);
    }
}

bool FramebufferManager::tileRegionInFramebuffer(const Framebuffer& framebuffer, uint32_t start, uint32_t end,
                                                 uint32_t lineTexels, uint32_t rows,
                                                 FramebufferTileRegion& region) const {
    return services != nullptr && services->tileRegionInFramebuffer(framebuffer, start, end, lineTexels, rows, region);
}

void FramebufferManager::clearTmemRange(uint32_t tmemWord, uint32_t words, uint32_t mask) const {
    if (services != nullptr) {
        services->clearTmemRange(tmemWord, words, mask);
    }
}

void FramebufferManager::registerTmemRange(uint32_t framebufferAddress, uint32_t tmemWord, uint32_t words,
                                           uint32_t mask, bool split, bool withinRows,
                                           std::vector<TmemAssociation*>* tileCopyTargets) const {
    if (services != nullptr) {
        services->registerTmemRange(framebufferAddress, tmemWord, words, mask, split, withinRows, tileCopyTargets);
    }
}

uint32_t FramebufferManager::findTileCopyId(uint32_t width, uint32_t height) const {
    return services != nullptr ? services->findTileCopyId(width, height) : 0;
}

void FramebufferManager::makeReinterpretTile(FramebufferOperation& out, uint32_t id,
                                             const ReinterpretTileParams& reinterpret) {
    out = FramebufferOperation();
    out.type = FramebufferOperationType::ReinterpretTile;
    out.id = id;
    out.reinterpret = reinterpret;
}

void FramebufferManager::makeCreateTileCopy(FramebufferOperation& out, uint32_t id,
                                            const FramebufferTileRegion& region) {
    out = FramebufferOperation();
    out.type = FramebufferOperationType::CreateTileCopy;
    out.id = id;
    out.region = region;
}

} // namespace Vexo
