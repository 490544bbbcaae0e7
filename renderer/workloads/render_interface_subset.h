#pragma once
// The few records of the render interface that the renderer state uses while the
// graphics API layer is not part of the build: the multisampling description, the
// device's capability query and the command queue, list and fence of the render workers. The graphics API layer's own header replaces this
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
    bool sampleLocations = false;
};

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
    virtual void begin() = 0;
    virtual void end() = 0;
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
    virtual std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) = 0;
    virtual std::unique_ptr<RenderCommandFence> createCommandFence() = 0;
    virtual const RenderDeviceCapabilities& getCapabilities() const = 0;
};

} // namespace pravik
