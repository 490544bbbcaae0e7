#pragma once
// A pool of device memory blocks that buffers and textures are placed in, one after
// another when the linear algorithm is asked for.
#include "gfxapi/render_interface.h"
#include "gfxapi/vulkan/memory/memory_pool.h"

#include <volk.h>

namespace pravik {

struct VulkanDevice;

struct VulkanPool : RenderPool {
    MemoryPool* vk = nullptr; // the allocator pool
    VulkanDevice* device = nullptr;

    VulkanPool(VulkanDevice* device, const RenderPoolDesc& desc);
    ~VulkanPool() override;

    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
};

} // namespace pravik
