#pragma once
// The records of the render interface that the renderer uses while the graphics API
// layer is not linked into it: multisampling, capabilities, buffers and their uploads,
// and the command queue, list and fence of the render workers. The names and fields are
// the interface's; the graphics API layer's own header replaces this one.
#include <array>
#include <cstdint>
#include <memory>

namespace pravik {

struct RenderSampleLocation {
    int8_t x = 0; // sixteenths of a pixel from -8 to 7, relative to the pixel centre
    int8_t y = 0;
};

struct RenderMultisampling {
    uint32_t sampleCount = 1;
    std::array<RenderSampleLocation, 16> sampleLocations{};
    bool sampleLocationsEnabled = false;
};

struct RenderDeviceCapabilities {
    bool geometryShader = false;
    bool raytracing = false;
    bool raytracingStateUpdate = false;
    bool sampleLocations = false;
};

enum class RenderFormat : uint32_t {
    UNKNOWN = 0,
    R32_FLOAT = 34,
    R32_UINT = 35,
    R16_UINT = 46,
    R8_UINT = 51,
    R8_SINT = 53,
};

enum class RenderHeapType : uint32_t {
    UNKNOWN = 0,
    DEFAULT = 1,
    UPLOAD = 2,
    READBACK = 3,
    GPU_UPLOAD = 4,
};

struct RenderRange {
    uint64_t begin = 0;
    uint64_t end = 0;
};

struct RenderBufferDesc {
    uint64_t size = 0;
    RenderHeapType heapType = RenderHeapType::UNKNOWN;
    uint32_t flags = 0;
    bool committed = false;
};

struct RenderBufferFormattedView {
    virtual ~RenderBufferFormattedView() = default;
};

struct RenderBuffer {
    virtual ~RenderBuffer() = default;
    // Null on failure.
    virtual void* map(uint32_t subresource, const RenderRange* readRange) = 0;
    virtual void unmap(uint32_t subresource, const RenderRange* writtenRange) = 0;
    virtual std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) = 0;
};

struct RenderBufferReference {
    const RenderBuffer* ref = nullptr;
    uint64_t offset = 0; // bytes into the buffer
};

struct RenderBufferBarrier {
    const RenderBuffer* buffer = nullptr;
    uint32_t accessBits = 0;
};

struct RenderTextureBarrier;

enum class RenderCommandListType : uint32_t {
    UNKNOWN = 0,
    DIRECT = 1, // graphics, compute and copy
    COMPUTE = 2,
    COPY = 3,
};

struct RenderCommandFence {
    virtual ~RenderCommandFence() = default;
};

struct RenderCommandSemaphore {
    virtual ~RenderCommandSemaphore() = default;
};

struct RenderCommandList {
    virtual ~RenderCommandList() = default;
    // Empty defaults: a test's list answers only the calls its subject makes.
    virtual void begin() {}
    virtual void end() {}
    virtual void barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount,
                          const RenderTextureBarrier* textureBarriers, uint32_t textureBarriersCount) {}
    virtual void copyBufferRegion(const RenderBufferReference& dstBuffer, const RenderBufferReference& srcBuffer,
                                  uint64_t size) {}
};

struct RenderCommandQueue {
    virtual ~RenderCommandQueue() = default;
    virtual std::unique_ptr<RenderCommandList> createCommandList() = 0;
    virtual void executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                                     RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount,
                                     RenderCommandSemaphore** signalSemaphores, uint32_t signalSemaphoreCount,
                                     RenderCommandFence* signalFence) = 0;
    // Blocks until the fence is signalled, then makes it reusable.
    virtual void waitForCommandFence(RenderCommandFence* fence) = 0;
};

struct RenderDevice {
    virtual ~RenderDevice() = default;
    virtual const RenderDeviceCapabilities& getCapabilities() const = 0;
    // Not abstract here so that a test's device answers only what its subject asks.
    virtual std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) { return nullptr; }
    virtual std::unique_ptr<RenderCommandFence> createCommandFence() { return nullptr; }
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc&) { return nullptr; }
};

} // namespace pravik
