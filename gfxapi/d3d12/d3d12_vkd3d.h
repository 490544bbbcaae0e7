#pragma once
// What the back end uses of vkd3d, the Direct3D 12 implementation of this platform,
// besides the D3D12 API itself: its Win32-style events (fence completion is signalled
// through them) and the Vulkan device behind an ID3D12Device. vkd3d's own headers
// declare the D3D12 types again, so these few plain C functions are declared here.
#include <vulkan/vulkan.h>

#include "gfxapi/d3d12/d3d12_native.h"

extern "C" {
HANDLE vkd3d_create_event(void);
unsigned int vkd3d_wait_event(HANDLE event, unsigned int milliseconds);
void vkd3d_destroy_event(HANDLE event);
VkPhysicalDevice vkd3d_get_vk_physical_device(ID3D12Device* device);
}

namespace pravik {

// The timeout that waits for ever.
constexpr unsigned int VKD3D_WAIT_FOREVER = 0xFFFFFFFFu;

// GetCustomHeapProperties returns a structure, which vkd3d passes back through an
// address given after `this` (the Windows member-function form); it is called through
// its table slot in that form.
D3D12_HEAP_PROPERTIES customHeapProperties(ID3D12Device* device, UINT nodeMask, D3D12_HEAP_TYPE heapType);

// GetResourceAllocationInfo returns a structure too and is called the same way: the
// size and alignment one resource needs in a heap (visible mask 0, one description).
D3D12_RESOURCE_ALLOCATION_INFO resourceAllocationInfo(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc);

} // namespace pravik
