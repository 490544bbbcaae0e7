#pragma once
// Timestamp queries: a query heap, the read-back buffer the command list resolves into,
// and the results converted to nanoseconds.
#include <cstdint>
#include <memory>
#include <vector>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/render_interface.h"

namespace pravik {

struct D3D12Device;

struct D3D12QueryPool : RenderQueryPool {
    D3D12Device* device = nullptr;
    ID3D12QueryHeap* queryHeap = nullptr;
    std::vector<uint64_t> results;
    std::unique_ptr<RenderBuffer> readbackBuffer;

    D3D12QueryPool(D3D12Device* device, uint32_t queryCount);
    ~D3D12QueryPool() override;
    void queryResults() override;
    const uint64_t* getResults() const override;
    uint32_t getCount() const override;
};

/// GPU timestamp ticks at the given frequency, in nanoseconds.
uint64_t timestampToNanoseconds(uint64_t ticks, uint64_t frequency);

} // namespace pravik
