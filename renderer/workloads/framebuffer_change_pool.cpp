/*
 * Hands out pairs of GPU textures, pixels plus mask, with ready descriptor sets, and takes them
 * back by clearing a flag instead of destroying them. A request first searches the map for a free
 * entry of the same kind and rounded size, and creates one only when none fits. Callers get raw
 * pointers while the map keeps ownership, and no method here erases an entry. After a release or
 * reset the same entry can go to another request, so its contents must not be relied on from then
 * on.
 */
#include "renderer/workloads/framebuffer_change_pool.h"

#include "renderer/common/render_worker.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/workloads/render_target.h"
#include "renderer/common/texture_description.h"

namespace Vexo {

namespace {

// Adding 31 and clearing the low five bits rounds up: 320 stays 320, 321 becomes 352 and 0 stays
// 0.
uint32_t roundUpTo32(uint32_t value) {
    return (value + 31u) & ~31u;
}

std::unique_ptr<pravik::RenderTexture> makeStorageTexture(pravik::RenderDevice* device, pravik::RenderFormat format,
                                                          uint32_t width, uint32_t height) {
    return device->createTexture(texture2DDescription(
        width, height, format, pravik::RenderTextureFlag::STORAGE | pravik::RenderTextureFlag::UNORDERED_ACCESS));
}

} // namespace

FramebufferChange::FramebufferChange() = default;

// Descriptor sets go before the textures they bind.
FramebufferChange::~FramebufferChange() {
    computeDescriptorSet.reset();
    drawDescriptorSet.reset();
    maskTexture.reset();
    pixelTexture.reset();
}

FramebufferChangePool::FramebufferChangePool() = default;
FramebufferChangePool::~FramebufferChangePool() = default;

FramebufferChange* FramebufferChangePool::use(RenderWorker* worker, uint32_t type, uint32_t width, uint32_t height,
                                              bool usesHDR) {
    const uint32_t w = roundUpTo32(width);
    const uint32_t h = roundUpTo32(height);
    // A change larger than the device's textures allow is refused: the caller uploads
    // nothing for it rather than make a texture the device cannot hold.
    const uint64_t maxSize = worker->device->getCapabilities().maxTextureSize;
    // A reported limit of 0 switches the check off. The rounded sides are compared, since those
    // are the sizes the textures get.
    if (maxSize != 0 && (w > maxSize || h > maxSize)) {
        return nullptr;
    }
    for (auto& [id, change] : changes) {
        // The stored sides are already rounded, so requests for 310 x 230 and 320 x 240 can share
        // an entry of 320 x 256.
        if (!change->used && change->type == type && change->width == w && change->height == h) {
            change->used = true;
            return change.get();
        }
    }

    auto change = std::make_unique<FramebufferChange>();
    change->id = nextId++;
    change->type = type;
    change->width = w;
    change->height = h;
    change->used = true;
    pravik::RenderDevice* device = worker->device;
    const pravik::RenderFormat pixelFormat = type == FramebufferChange::TypeDepth
                                                 ? pravik::RenderFormat::R32_FLOAT
                                                 : RenderTarget::colorBufferFormat(usesHDR);
    change->pixelTexture = makeStorageTexture(device, pixelFormat, w, h);
    change->maskTexture = makeStorageTexture(device, pravik::RenderFormat::R8_UINT, w, h);

    // The colour and the depth bindings both take the pixel texture: the shaders read
    // only the one of their kind.
    change->drawDescriptorSet = std::make_unique<FbChangesDrawDescriptorSet>(device);
    pravik::RenderDescriptorSet* draw = change->drawDescriptorSet->descriptorSet.get();
    draw->setTexture(change->drawDescriptorSet->gColor, change->pixelTexture.get(),
                     pravik::RenderTextureLayout::SHADER_READ, nullptr);
    draw->setTexture(change->drawDescriptorSet->gDepth, change->pixelTexture.get(),
                     pravik::RenderTextureLayout::SHADER_READ, nullptr);
    draw->setTexture(change->drawDescriptorSet->gBoolean, change->maskTexture.get(),
                     pravik::RenderTextureLayout::SHADER_READ, nullptr);

    change->computeDescriptorSet = std::make_unique<FbChangesOutputDescriptorSet>(device);
    pravik::RenderDescriptorSet* compute = change->computeDescriptorSet->descriptorSet.get();
    // The same textures are bound in the general layout here, for writing, and in the shader-read
    // layout above. They must be in the layout of the set in use, so a transition is needed
    // between decoding and drawing.
    compute->setTexture(change->computeDescriptorSet->gOutputChangeColor, change->pixelTexture.get(),
                        pravik::RenderTextureLayout::GENERAL, nullptr);
    compute->setTexture(change->computeDescriptorSet->gOutputChangeDepth, change->pixelTexture.get(),
                        pravik::RenderTextureLayout::GENERAL, nullptr);
    compute->setTexture(change->computeDescriptorSet->gOutputChangeBoolean, change->maskTexture.get(),
                        pravik::RenderTextureLayout::GENERAL, nullptr);

    // The pointer is taken before the move empties the local owner; the heap object stays put when
    // the map grows.
    FramebufferChange* made = change.get();
    changes.emplace(made->id, std::move(change));
    return made;
}

void FramebufferChangePool::reset() {
    for (auto& [id, change] : changes) {
        change->used = false;
    }
}

FramebufferChange* FramebufferChangePool::get(uint64_t id) const {
    const auto found = changes.find(id);
    return found == changes.end() ? nullptr : found->second.get();
}

// Frees one change ahead of the sweep; an unknown id is ignored, and the textures stay allocated
// for reuse.
void FramebufferChangePool::release(uint64_t id) {
    const auto found = changes.find(id);
    if (found != changes.end()) {
        found->second->used = false;
    }
}

} // namespace Vexo
