#pragma once
// Texture pairs that carry a framebuffer upload (decoded pixels and a mask of the
// pixels that changed) from the decoding pass to the draw into a render target. Their
// sizes repeat from frame to frame, so they are pooled by kind and by size rounded up
// to 32 pixels, and every change is freed in one sweep per frame.
#include <cstdint>
#include <map>
#include <memory>

#include "gfxapi/render_interface.h"

namespace Vexo {

struct FbChangesDrawDescriptorSet;
struct FbChangesOutputDescriptorSet;
struct RenderWorker;

struct FramebufferChange {
    static constexpr uint32_t TypeColor = 0;
    static constexpr uint32_t TypeDepth = 1;

    uint64_t id = 0;
    uint32_t type = TypeColor;
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<pravik::RenderTexture> pixelTexture;
    std::unique_ptr<pravik::RenderTexture> maskTexture;
    std::unique_ptr<FbChangesDrawDescriptorSet> drawDescriptorSet;
    std::unique_ptr<FbChangesOutputDescriptorSet> computeDescriptorSet;
    bool used = false;

    FramebufferChange();
    ~FramebufferChange();
    FramebufferChange(const FramebufferChange&) = delete;
    FramebufferChange& operator=(const FramebufferChange&) = delete;
};

struct FramebufferChangePool {
    uint64_t nextId = 1;
    // Ordered by id: the oldest free change of a kind and size is reused first.
    std::map<uint64_t, std::unique_ptr<FramebufferChange>> changes;

    FramebufferChangePool();
    ~FramebufferChangePool();
    FramebufferChangePool(const FramebufferChangePool&) = delete;
    FramebufferChangePool& operator=(const FramebufferChangePool&) = delete;
    // Moved with the workload record that owns one.
    FramebufferChangePool(FramebufferChangePool&&) noexcept = default;
    FramebufferChangePool& operator=(FramebufferChangePool&&) noexcept = default;

    // A change of that type, each side rounded up to a multiple of 32; marked used. Null
    // when a side would exceed the largest texture the device allows.
    FramebufferChange* use(RenderWorker* worker, uint32_t type, uint32_t width, uint32_t height, bool usesHDR);
    void reset();
    FramebufferChange* get(uint64_t id) const;
    void release(uint64_t id);
};

} // namespace Vexo
