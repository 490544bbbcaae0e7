#pragma once
// The one Direct3D 12 device of the test process, made through vkd3d on lavapipe with
// the Khronos validation layer writing into a log file that every test checks.
#include <string>

#include "gfxapi/d3d12/d3d12_device.h"
#include "gfxapi/d3d12/d3d12_native.h"

namespace pravik::test {

struct D3D12TestDevice {
    std::unique_ptr<RenderInterface> renderInterface;
    std::unique_ptr<RenderDevice> device;
    // What the interface and the device printed while they were made.
    std::string creationOutput;

    D3D12Device& d3d12() { return static_cast<D3D12Device&>(*device); }
};

/// The process's device, made on first use; null device when it could not be made.
D3D12TestDevice& d3d12TestDevice();

/// The validation layer's messages since the last call (empty when there were none).
std::string takeValidationMessages();

} // namespace pravik::test

namespace d3d12_test {

/// The ID3D12Device of the process's device; null when it could not be made.
ID3D12Device* testDevice();

} // namespace d3d12_test
