#pragma once
// The few records of the render interface that the renderer state uses while the
// graphics API layer is not part of the build: the multisampling description and
// the device's capability query. The graphics API layer's own header replaces this
// one; the names and fields are the interface's.
#include <array>
#include <cstdint>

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

struct RenderDevice {
    virtual ~RenderDevice() = default;
    virtual const RenderDeviceCapabilities& getCapabilities() const = 0;
};

} // namespace pravik
