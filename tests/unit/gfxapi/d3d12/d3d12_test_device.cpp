#include "d3d12_test_device.h"

namespace d3d12_test {

ID3D12Device* testDevice() {
    static ID3D12Device* device = [] {
        ID3D12Device* created = nullptr;
        const HRESULT result = D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, __uuidof(ID3D12Device),
                                                 reinterpret_cast<void**>(&created));
        return SUCCEEDED(result) ? created : nullptr;
    }();
    return device;
}

} // namespace d3d12_test
