/*
 * Keeps two hash maps, one from framebuffer identity to the render target it stands for and one
 * from a pair of identities to the GPU framebuffers binding their targets. Both are looked up by a
 * hash of the key's raw bytes and filled on a miss. The framebuffer side borrows raw target
 * pointers from its callers, so its storages have to go before, or together with, the targets they
 * point at. Nothing here locks or records GPU commands.
 */
#include "renderer/workloads/render_target_manager.h"

#include <xxhash.h>

namespace Vexo {

// Hashing the object's memory works because the key is four uint32_t fields without padding;
// padding bytes would let equal keys hash differently.
uint64_t RenderTargetKey::hash() const {
    return XXH3_64bits(this, sizeof(*this));
}

uint64_t RenderFramebufferKey::hash() const {
    return XXH3_64bits(this, sizeof(*this));
}

RenderTargetManager::RenderTargetManager() = default;

// Override targets belong to someone else and are left alone.
RenderTargetManager::~RenderTargetManager() = default;

// An override wins without creating an owned target. Multisampling and HDR use are read only when
// a target is made, so targets already in the map keep their old settings until destroyAll drops
// them.
RenderTarget* RenderTargetManager::get(const RenderTargetKey& key, bool skipOverride) {
    const uint64_t h = key.hash();
    if (!skipOverride) {
        const auto found = overrides.find(h);
        if (found != overrides.end()) {
            return found->second;
        }
    }
    std::unique_ptr<RenderTarget>& target = targets[h];
    if (target == nullptr) {
        target = std::make_unique<RenderTarget>(key.address, key.usage, multisampling, usesHDR);
    }
    return target.get();
}

void RenderTargetManager::setOverride(const RenderTargetKey& key, RenderTarget* target) {
    overrides[key.hash()] = target;
}

void RenderTargetManager::removeOverride(const RenderTargetKey& key) {
    overrides.erase(key.hash());
}

// Pointers returned earlier by get dangle after this, including those held in framebuffer
// storages.
void RenderTargetManager::destroyAll() {
    targets.clear();
}

RenderFramebufferManager::RenderFramebufferManager(pravik::RenderDevice* device) : device(device) {}

RenderFramebufferManager::~RenderFramebufferManager() = default;

std::unique_ptr<RenderFramebufferStorage> makeRenderFramebufferStorage(pravik::RenderDevice* device,
                                                                       const RenderFramebufferKey& key,
                                                                       RenderTarget* colorTarget,
                                                                       RenderTarget* depthTarget) {
    auto storage = std::make_unique<RenderFramebufferStorage>();
    storage->key = key;
    storage->colorTarget = colorTarget;
    storage->depthTarget = depthTarget;
    storage->colorGeneration = colorTarget != nullptr ? colorTarget->generation : 0;
    storage->depthGeneration = depthTarget != nullptr ? depthTarget->generation : 0;
    // The description stores the address of this local pointer, so it must stay alive through both
    // createFramebuffer calls.
    const pravik::RenderTexture* colorAttachment = colorTarget != nullptr ? colorTarget->texture.get() : nullptr;
    pravik::RenderFramebufferDesc desc;
    desc.colorAttachments = colorTarget != nullptr ? &colorAttachment : nullptr;
    desc.colorAttachmentsCount = colorTarget != nullptr ? 1 : 0;
    desc.depthAttachment = depthTarget != nullptr ? depthTarget->texture.get() : nullptr;
    desc.depthAttachmentReadOnly = false;
    storage->framebuffer = device->createFramebuffer(desc);
    if (depthTarget != nullptr) {
        desc.depthAttachmentReadOnly = true;
        storage->framebufferDepthReadOnly = device->createFramebuffer(desc);
    }
    return storage;
}

RenderFramebufferStorage* RenderFramebufferManager::get(const RenderFramebufferKey& key, RenderTarget* colorTarget,
                                                        RenderTarget* depthTarget) {
    std::unique_ptr<RenderFramebufferStorage>& storage = storages[key.hash()];
    // On a hit the passed targets are ignored, except that a storage made with neither target is
    // replaced, which ends the life of the one returned before.
    if (storage == nullptr || (storage->colorTarget == nullptr && storage->depthTarget == nullptr)) {
        storage = makeRenderFramebufferStorage(device, key, colorTarget, depthTarget);
    }
    return storage.get();
}

void RenderFramebufferManager::destroyAll() {
    storages.clear();
}

void RenderFramebufferManager::destroyAllWithRenderTarget(const RenderTarget* target) {
    for (auto it = storages.begin(); it != storages.end();) {
        // Compares addresses only and never reads through target. A null argument would match each
        // storage lacking a colour or a depth target.
        if (it->second->colorTarget == target || it->second->depthTarget == target) {
            it = storages.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Vexo
