/*
 * Calls two ID3D12Device methods that return structures, by table slot off Windows and as ordinary
 * member calls on Windows.
 */
#include "gfxapi/d3d12/d3d12_vkd3d.h"

namespace pravik {

D3D12_HEAP_PROPERTIES customHeapProperties(ID3D12Device* device, UINT nodeMask, D3D12_HEAP_TYPE heapType) {
#ifndef _WIN32
    // IUnknown (3), ID3D12Object (4), then ID3D12Device's methods up to
    // GetCustomHeapProperties, the twentieth.
    constexpr size_t GET_CUSTOM_HEAP_PROPERTIES_SLOT = 26;
    using Getter = D3D12_HEAP_PROPERTIES*(D3D12_NATIVE_CALL*)(ID3D12Device*, D3D12_HEAP_PROPERTIES*, UINT,
                                                               D3D12_HEAP_TYPE);
    // A COM object begins with the pointer to its method table, so the device read as Getter**
    // gives that table. The slot number and the signature must match the interface exactly, as the
    // cast removes every compiler check.
    Getter getter = (*reinterpret_cast<Getter**>(device))[GET_CUSTOM_HEAP_PROPERTIES_SLOT];
    D3D12_HEAP_PROPERTIES properties = {};
    getter(device, &properties, nodeMask, heapType);
    return properties;
#else
    return device->GetCustomHeapProperties(nodeMask, heapType);
#endif
}

D3D12_RESOURCE_ALLOCATION_INFO resourceAllocationInfo(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc) {
#ifndef _WIN32
    // The slot before GetCustomHeapProperties.
    constexpr size_t GET_RESOURCE_ALLOCATION_INFO_SLOT = 25;
    using Getter = D3D12_RESOURCE_ALLOCATION_INFO*(D3D12_NATIVE_CALL*)(
        ID3D12Device*, D3D12_RESOURCE_ALLOCATION_INFO*, UINT, UINT, const D3D12_RESOURCE_DESC*);
    // Slots count from 0: 3 + 4 inherited methods fill 0 to 6, so the nineteenth device method is
    // 7 + 18 = 25.
    Getter getter = (*reinterpret_cast<Getter**>(device))[GET_RESOURCE_ALLOCATION_INFO_SLOT];
    D3D12_RESOURCE_ALLOCATION_INFO info = {};
    getter(device, &info, 0, 1, &desc);
    return info;
#else
    return device->GetResourceAllocationInfo(0, 1, &desc);
#endif
}

} // namespace pravik
