#pragma once
// The one Direct3D 12 device (vkd3d on the Vulkan driver) of the test process, made on
// first use; null when none can be made.
#include "d3d12/d3d12_native.h"

namespace d3d12_test {

ID3D12Device* testDevice();

} // namespace d3d12_test
