// The texture cache's upload thread: each pass turns every queued request into GPU
// textures (TMEM copies on the copy queue, RGBA decodes on the direct queue), applies
// the replacements found for them, waits for the GPU and only then publishes the
// textures in the map, so no other thread gets an index whose texture is still being
// written.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "renderer/common/render_worker.h"
#include "renderer/common/thread_helpers.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/pack_file_system.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/textures/texture_stream_thread.h"

namespace Vexo {

namespace {

constexpr uint32_t TMEMUploadBufferSize = 4096;
constexpr uint32_t DecodeGroupSize = 8;

// Process-wide: every GPU texture gets a distinct name, also with several caches.
std::atomic<uint32_t> tmemTextureCounter{0};
std::atomic<uint32_t> rgbaTextureCounter{0};

struct DecodePushConstants {
    uint32_t width;
    uint32_t height;
    uint32_t fmt;
    uint32_t siz;
    uint32_t address;    // TMEM bytes
    uint32_t lineStride; // bytes
    uint32_t tlut;
    uint32_t palette;
};

/// Whether the pack a file was read from is still the registry's pack at that index;
/// a result without its file system only needs the index to be loaded.
/// MENDED: results of a pack closed during the pass are dropped, never left on a texture awaiting deletion.
bool packStillOpen(const ReplacementRegistry& registry, uint32_t packIndex, const FileSystem* fileSystem) {
    if (packIndex >= registry.packCount()) {
        return false;
    }
    if (fileSystem == nullptr) {
        return true;
    }
    return packIndex < registry.fileSystems.size() && registry.fileSystems[packIndex].get() == fileSystem;
}

std::shared_ptr<FileSystem> packFileSystem(const ReplacementRegistry& registry, uint32_t packIndex) {
    return packIndex < registry.fileSystems.size() ? registry.fileSystems[packIndex] : nullptr;
}

void placeBarrier(std::vector<pravik::RenderTextureBarrier>& list, const pravik::RenderTexture* texture,
                  pravik::RenderTextureLayout layout) {
    list.push_back({texture, layout});
}

} // namespace

void TextureCache::uploadThreadLoop() {
    setCurrentThreadName("Vexo Texture");
    while (uploadThreadRunning.load()) {
        uploadPass();
    }
}

// What one pass took from the queues, and the lists its steps fill for later ones.
struct TextureCache::UploadPass {
    struct ReplacementResult {
        uint64_t textureHash = 0;
        Texture* replacement = nullptr;
        bool shiftHalf = false;
        bool referenced = false;
        // The pack it belongs to, held so that a clear during the pass is recognised.
        uint32_t packIndex = 0;
        std::shared_ptr<FileSystem> fileSystem;
    };

    std::vector<TextureUpload> requests;
    std::vector<ReplacementCheck> checks;
    std::vector<StreamResult> streamResults;
    std::vector<pravik::RenderTextureBarrier> copyBarriers;
    std::vector<pravik::RenderTextureBarrier> decodeBarriers;
    std::vector<pravik::RenderTextureBarrier> finalBarriers;
    std::vector<ReplacementResult> replacementResults;
    std::vector<std::pair<uint64_t, std::unique_ptr<Texture>>> newTextures;
    std::vector<std::unique_ptr<Texture>> discardedTextures; // freed once the pass's GPU work is done
};

bool TextureCache::uploadPass() {
    UploadPass pass;
    takeQueuedWork(pass);
    registerStreamResults(pass);
    if (pass.requests.empty() && pass.checks.empty() && pass.finalBarriers.empty()) {
        return false;
    }

    const size_t count = pass.requests.size();
    ensureUploadResources(count);
    copyWorker->commandList->begin();
    createTMEMTextures(pass);
    recordTMEMCopies(pass);
    resolveReplacementChecks(pass);
    submitCopies();
    decodeTextures(pass);
    replacementUploadResources.clear();
    publishTextures(pass);
    retireRequests(count);
    return true;
}

void TextureCache::takeQueuedWork(UploadPass& pass) {
    std::unique_lock<std::mutex> lock(uploadQueueMutex);
    uploadQueueChanged.wait(lock, [this] {
        return !uploadThreadRunning.load() || !uploadQueue.empty() || !replacementCheckQueue.empty() ||
               !streamResultQueue.empty();
    });
    // The requests stay queued until they are published, which is what
    // waitForUploads waits for.
    pass.requests = uploadQueue;
    pass.checks = std::move(replacementCheckQueue);
    replacementCheckQueue.clear();
    pass.streamResults = std::move(streamResultQueue);
    streamResultQueue.clear();
}

void TextureCache::registerStreamResults(UploadPass& pass) {
    if (pass.streamResults.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(textureMapMutex);
    ReplacementRegistry& registry = textureMap.replacementRegistry;
    std::vector<std::pair<const pravik::RenderTexture*, std::pair<uint32_t, std::string>>> arrived;
    for (StreamResult& result : pass.streamResults) {
        if (!packStillOpen(registry, result.packIndex, result.fileSystem.get())) {
            continue; // read from a pack closed meanwhile; its copy is complete, so it may go now
        }
        arrived.push_back({result.texture->texture.get(), {result.packIndex, result.relativePath}});
        const uint64_t memorySize = result.texture->memorySize;
        registry.addLoaded(std::move(result.texture), result.packIndex, result.relativePath, !result.preload);
        if (result.preload) {
            registry.pinnedBytes += memorySize;
            registry.cachedBytes += memorySize;
        }
    }
    for (const auto& [texture, where] : arrived) {
        placeBarrier(pass.finalBarriers, texture, pravik::RenderTextureLayout::SHADER_READ);
        const auto& [packIndex, path] = where;
        if (packIndex < registry.pendingByPath.size()) {
            auto& pending = registry.pendingByPath[packIndex];
            const auto range = pending.equal_range(path);
            for (auto waiting = range.first; waiting != range.second; ++waiting) {
                pass.checks.push_back(waiting->second);
            }
            pending.erase(range.first, range.second);
        }
    }
}

void TextureCache::ensureUploadResources(size_t count) {
    std::lock_guard<std::mutex> lock(tmemUploadBuffersMutex);
    while (tmemUploadBuffers.size() < count) {
        pravik::RenderBufferDesc desc;
        desc.size = TMEMUploadBufferSize;
        desc.heapType = pravik::RenderHeapType::UPLOAD;
        desc.flags = pravik::RenderBufferFlag::NONE;
        tmemUploadBuffers.push_back(uploadPool->createBuffer(desc));
    }
    while (decodeDescriptorSets.size() < count) {
        decodeDescriptorSets.push_back(std::make_unique<TextureDecodeDescriptorSet>(directWorker->device));
    }
}

// A texture record and its TMEM texture per request, the bytes in its upload buffer.
void TextureCache::createTMEMTextures(UploadPass& pass) {
    pravik::RenderDevice* copyDevice = copyWorker->device;
    const size_t count = pass.requests.size();
    pass.newTextures.reserve(count);
    for (size_t k = 0; k < count; k++) {
        const TextureUpload& request = pass.requests[k];
        auto record = std::make_unique<Texture>();
        record->creationFrame = request.creationFrame;
        record->format = pravik::RenderFormat::R8_UINT;
        record->width = request.width;
        record->height = request.height;

        pravik::RenderTextureDesc tmemDesc;
        tmemDesc.dimension = pravik::RenderTextureDimension::TEXTURE_1D;
        tmemDesc.width = std::max<uint32_t>(1, static_cast<uint32_t>(request.bytesTMEM.size()));
        tmemDesc.height = 1;
        tmemDesc.depth = 1;
        tmemDesc.mipLevels = 1;
        tmemDesc.arraySize = 1;
        tmemDesc.format = pravik::RenderFormat::R8_UINT;
        tmemDesc.flags = pravik::RenderTextureFlag::NONE;
        record->tmemTexture = copyDevice->createTexture(tmemDesc);
        record->tmemTexture->setName("Texture Cache TMEM #" + std::to_string(tmemTextureCounter++));

        record->tlut = request.tlut;
        record->tile = request.tile;
        record->bytesTMEM = request.bytesTMEM;
        record->decodeTMEM = request.decodeTMEM;

        if (!request.bytesTMEM.empty()) {
            pravik::RenderBuffer* buffer = tmemUploadBuffers[k].get();
            void* mapped = buffer->map(0, nullptr);
            if (mapped != nullptr) {
                std::memcpy(mapped, request.bytesTMEM.data(),
                            std::min<size_t>(request.bytesTMEM.size(), TMEMUploadBufferSize));
                buffer->unmap(0, nullptr);
            }
        }
        placeBarrier(pass.copyBarriers, record->tmemTexture.get(), pravik::RenderTextureLayout::COPY_DEST);
        pass.newTextures.emplace_back(request.hash, std::move(record));
    }

    copyWorker->commandList->barriers(pravik::RenderBarrierStage::COPY, nullptr, 0, pass.copyBarriers.data(),
                                      static_cast<uint32_t>(pass.copyBarriers.size()));
}

// The copies into the TMEM textures, the RGBA textures that decodes write, and each
// request's replacement lookup.
void TextureCache::recordTMEMCopies(UploadPass& pass) {
    pravik::RenderCommandList* copyList = copyWorker->commandList.get();
    pravik::RenderDevice* directDevice = directWorker->device;
    for (size_t k = 0; k < pass.requests.size(); k++) {
        const TextureUpload& request = pass.requests[k];
        Texture& record = *pass.newTextures[k].second;
        if (!request.bytesTMEM.empty()) {
            // MENDED: a request holds at most the 4 KiB of TMEM, the size of its upload buffer.
            const uint32_t byteCount =
                static_cast<uint32_t>(std::min<size_t>(request.bytesTMEM.size(), TMEMUploadBufferSize));
            const auto destination = pravik::RenderTextureCopyLocation::Subresource(record.tmemTexture.get());
            const auto source = pravik::RenderTextureCopyLocation::PlacedFootprint(
                tmemUploadBuffers[k].get(), pravik::RenderFormat::R8_UINT, byteCount, 1, 1, byteCount);
            copyList->copyTextureRegion(destination, source, 0, 0, 0, nullptr);
        }
        placeBarrier(pass.decodeBarriers, record.tmemTexture.get(), pravik::RenderTextureLayout::SHADER_READ);

        if (request.decodeTMEM) {
            record.format = pravik::RenderFormat::R8G8B8A8_UNORM;
            pravik::RenderTextureDesc rgbaDesc;
            rgbaDesc.dimension = pravik::RenderTextureDimension::TEXTURE_2D;
            // MENDED: a zero-sized image cannot be created: at least 1x1, decoding no texel.
            rgbaDesc.width = std::max<uint32_t>(1, request.width);
            rgbaDesc.height = std::max<uint32_t>(1, request.height);
            rgbaDesc.depth = 1;
            rgbaDesc.mipLevels = 1;
            rgbaDesc.arraySize = 1;
            rgbaDesc.format = pravik::RenderFormat::R8G8B8A8_UNORM;
            rgbaDesc.flags = pravik::RenderTextureFlag::STORAGE | pravik::RenderTextureFlag::UNORDERED_ACCESS;
            record.texture = directDevice->createTexture(rgbaDesc);
            record.texture->setName("Texture Cache RGBA32 #" + std::to_string(rgbaTextureCounter++));

            TextureDecodeDescriptorSet& set = *decodeDescriptorSets[k];
            set.descriptorSet->setTexture(set.TMEM, record.tmemTexture.get(), pravik::RenderTextureLayout::SHADER_READ,
                                          nullptr);
            set.descriptorSet->setTexture(set.RGBA32, record.texture.get(), pravik::RenderTextureLayout::GENERAL,
                                          nullptr);
            placeBarrier(pass.decodeBarriers, record.texture.get(), pravik::RenderTextureLayout::GENERAL);
        }

        std::lock_guard<std::mutex> lock(textureMapMutex);
        lookupReplacement(request.hash, request.width, request.height, request.tlut, request.tile, request.bytesTMEM,
                          request.decodeTMEM, pass.checks, 0);
    }
}

void TextureCache::resolveReplacementChecks(UploadPass& pass) {
    for (const ReplacementCheck& check : pass.checks) {
        const PackIndexEntry& entry = check.entry;
        const bool shiftHalf = entry.shift == ReplacementShift::Half;
        {
            std::lock_guard<std::mutex> lock(textureMapMutex);
            ReplacementRegistry& registry = textureMap.replacementRegistry;
            if (entry.packIndex >= registry.packCount()) {
                continue; // its pack was closed since the check was made
            }
            if (Texture* loaded = registry.findLoaded(entry.packIndex, entry.relativePath)) {
                pass.replacementResults.push_back({check.textureHash, loaded, shiftHalf,
                                                   entry.operation != ReplacementOperation::Preload, entry.packIndex,
                                                   packFileSystem(registry, entry.packIndex)});
                continue;
            }
            if (entry.operation == ReplacementOperation::Stream) {
                streamReplacement(pass, check);
                continue;
            }
        }
        loadReplacementNow(pass, check);
    }
}

// The low-mip texture stands in, if the pack has one, while a stream thread loads the
// file; the check waits in the pack's pending list for the stream result. The caller
// holds the texture lock.
void TextureCache::streamReplacement(UploadPass& pass, const ReplacementCheck& check) {
    ReplacementRegistry& registry = textureMap.replacementRegistry;
    const PackIndexEntry& entry = check.entry;
    Texture* standIn = nullptr;
    const auto lowMip = registry.lowMipTextures.find(entry.relativePath);
    if (lowMip != registry.lowMipTextures.end() && lowMip->second.texture != nullptr) {
        standIn = lowMip->second.texture.get();
        if (!lowMip->second.shaderReady) {
            placeBarrier(pass.finalBarriers, standIn->texture.get(), pravik::RenderTextureLayout::SHADER_READ);
            lowMip->second.shaderReady = true;
        }
    }
    if (registry.requestedPaths.size() < registry.packCount()) {
        registry.requestedPaths.resize(registry.packCount());
    }
    if (registry.pendingByPath.size() < registry.packCount()) {
        registry.pendingByPath.resize(registry.packCount());
    }
    if (registry.requestedPaths[entry.packIndex].insert(entry.relativePath).second) {
        StreamRequest request = streamRequestFor(entry.packIndex, entry.relativePath, false);
        {
            std::lock_guard<std::mutex> lock(streamQueueMutex);
            streamQueue.push_back(std::move(request));
        }
        streamQueueChanged.notify_all();
    }
    registry.pendingByPath[entry.packIndex].emplace(entry.relativePath, check);
    if (standIn != nullptr) {
        pass.replacementResults.push_back({check.textureHash, standIn, entry.shift == ReplacementShift::Half, false,
                                           entry.packIndex, packFileSystem(registry, entry.packIndex)});
    }
}

// "stall" and the other non-stream files are read inside the pass, their copies recorded
// into the pass's copy list. The read runs without the texture lock, holding the pack
// open; a pack closed meanwhile gets nothing registered.
void TextureCache::loadReplacementNow(UploadPass& pass, const ReplacementCheck& check) {
    const PackIndexEntry& entry = check.entry;
    std::shared_ptr<FileSystem> fileSystem;
    std::string packName;
    {
        std::lock_guard<std::mutex> lock(textureMapMutex);
        const ReplacementRegistry& registry = textureMap.replacementRegistry;
        if (entry.packIndex < registry.fileSystems.size()) {
            fileSystem = registry.fileSystems[entry.packIndex];
        }
        packName = packDisplayName(registry, entry.packIndex);
    }
    if (fileSystem == nullptr) {
        return;
    }
    const uint64_t size = fileSystem->getSize(entry.relativePath);
    if (size == 0) {
        return;
    }
    std::vector<uint8_t> bytes(size, 0);
    if (!fileSystem->load(entry.relativePath, bytes.data(), size)) {
        return;
    }
    replacementUploadResources.emplace_back();
    std::string failure;
    std::unique_ptr<Texture> texture =
        loadTextureFromBytes(copyWorker->device, copyWorker->commandList.get(), bytes,
                             replacementUploadResources.back(), &failure);
    if (texture == nullptr) {
        reportRefusedPackFile(packName, entry.relativePath, failure);
        return;
    }
    const bool evictable = entry.operation != ReplacementOperation::Preload;
    Texture* replacement = texture.get();
    std::lock_guard<std::mutex> lock(textureMapMutex);
    ReplacementRegistry& registry = textureMap.replacementRegistry;
    if (!packStillOpen(registry, entry.packIndex, fileSystem.get())) {
        // Its copy is recorded in this pass: it may go only after the pass's fence.
        pass.discardedTextures.push_back(std::move(texture));
        return;
    }
    placeBarrier(pass.finalBarriers, replacement->texture.get(), pravik::RenderTextureLayout::SHADER_READ);
    const uint64_t memorySize = replacement->memorySize;
    registry.addLoaded(std::move(texture), entry.packIndex, entry.relativePath, evictable);
    if (!evictable) {
        registry.pinnedBytes += memorySize;
        registry.cachedBytes += memorySize;
    }
    pass.replacementResults.push_back({check.textureHash, replacement, entry.shift == ReplacementShift::Half, evictable,
                                       entry.packIndex, std::move(fileSystem)});
}

void TextureCache::submitCopies() {
    pravik::RenderCommandList* copyList = copyWorker->commandList.get();
    copyList->end();
    const pravik::RenderCommandList* lists[] = {copyList};
    pravik::RenderCommandSemaphore* signal[] = {copySemaphore.get()};
    copyWorker->commandQueue->executeCommandLists(lists, 1, nullptr, 0, signal, 1, nullptr);
}

// The RGBA decodes on the direct queue once the copies are done; the pass's work is
// complete on the GPU when this returns.
void TextureCache::decodeTextures(UploadPass& pass) {
    pravik::RenderCommandList* directList = directWorker->commandList.get();
    directList->begin();
    directList->barriers(pravik::RenderBarrierStage::GRAPHICS | pravik::RenderBarrierStage::COMPUTE, nullptr, 0,
                         pass.decodeBarriers.data(), static_cast<uint32_t>(pass.decodeBarriers.size()));
    for (size_t k = 0; k < pass.requests.size(); k++) {
        const TextureUpload& request = pass.requests[k];
        if (!request.decodeTMEM) {
            continue;
        }
        const Texture& record = *pass.newTextures[k].second;
        const DecodePushConstants constants{request.width,
                                            request.height,
                                            request.tile.fmt,
                                            request.tile.siz,
                                            uint32_t(request.tile.tmem) * 8,
                                            uint32_t(request.tile.line) * 8,
                                            request.tlut,
                                            request.tile.palette};
        directList->setPipeline(shaderLibrary->textureDecode.pipeline.get());
        directList->setComputePipelineLayout(shaderLibrary->textureDecode.pipelineLayout.get());
        directList->setComputePushConstants(0, &constants, 0, sizeof(constants));
        directList->setComputeDescriptorSet(decodeDescriptorSets[k]->descriptorSet.get(), 0);
        directList->dispatch((request.width + DecodeGroupSize - 1) / DecodeGroupSize,
                             (request.height + DecodeGroupSize - 1) / DecodeGroupSize, 1);
        placeBarrier(pass.finalBarriers, record.texture.get(), pravik::RenderTextureLayout::SHADER_READ);
    }
    if (!pass.finalBarriers.empty()) {
        directList->barriers(pravik::RenderBarrierStage::GRAPHICS | pravik::RenderBarrierStage::COMPUTE, nullptr, 0,
                             pass.finalBarriers.data(), static_cast<uint32_t>(pass.finalBarriers.size()));
    }
    directList->end();
    const pravik::RenderCommandList* lists[] = {directList};
    pravik::RenderCommandSemaphore* wait[] = {copySemaphore.get()};
    directWorker->commandQueue->executeCommandLists(lists, 1, wait, 1, nullptr, 0, directWorker->commandFence.get());
    directWorker->wait();
}

void TextureCache::publishTextures(UploadPass& pass) {
    std::lock_guard<std::mutex> lock(textureMapMutex);
    for (auto& [hash, record] : pass.newTextures) {
        const uint64_t creationFrame = record->creationFrame;
        textureMap.add(hash, creationFrame, std::move(record));
    }
    for (const UploadPass::ReplacementResult& result : pass.replacementResults) {
        if (!packStillOpen(textureMap.replacementRegistry, result.packIndex, result.fileSystem.get())) {
            continue; // cleared during the pass: the registry no longer owns the texture
        }
        textureMap.replace(result.textureHash, result.replacement, result.shiftHalf, result.referenced);
    }
    textureMap.replacementRegistry.evict(textureMap.evictedTextures);
}

// The requests this pass took leave the queue; those queued meanwhile stay.
void TextureCache::retireRequests(size_t count) {
    {
        std::lock_guard<std::mutex> lock(uploadQueueMutex);
        uploadQueue.erase(uploadQueue.begin(), uploadQueue.begin() + static_cast<ptrdiff_t>(count));
    }
    uploadQueueFinished.notify_all();
}

} // namespace Vexo
