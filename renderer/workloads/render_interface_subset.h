#pragma once
// The few records of the render interface that the renderer state uses while the
// graphics API layer is not part of the build: the multisampling description and
// the device's capability query. The graphics API layer's own header replaces this
// one; the names and fields are the interface's.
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

struct RenderCommandList {
    virtual ~RenderCommandList() = default;
    virtual void barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount,
                          const RenderTextureBarrier* textureBarriers, uint32_t textureBarriersCount) = 0;
    virtual void copyBufferRegion(const RenderBufferReference& dstBuffer, const RenderBufferReference& srcBuffer,
                                  uint64_t size) = 0;
};

struct RenderDevice {
    virtual ~RenderDevice() = default;
    virtual const RenderDeviceCapabilities& getCapabilities() const = 0;
    // Not abstract here so that devices which only answer capability queries stay small.
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc&) { return nullptr; }
};

} // namespace pravik
