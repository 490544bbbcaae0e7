/*
 * Creates a timestamp query heap with a matching read-back buffer and turns the ticks found there
 * into nanoseconds. queryResults maps the buffer, copies it into results and converts in place;
 * getResults then exposes that array. The GPU must have finished resolving the queries before
 * queryResults runs.
 */
#include "gfxapi/d3d12/d3d12_query_pool.h"

#include <cstring>

#include "gfxapi/d3d12/d3d12_com.h"
#include "gfxapi/d3d12/d3d12_device.h"
#include "gfxapi/d3d12/d3d12_result.h"

namespace pravik {

uint64_t timestampToNanoseconds(uint64_t ticks, uint64_t frequency) {
    // Dividing as doubles first avoids the 64-bit overflow that ticks times 1e9 could cause.
    // 5,000,000 ticks at 10,000,000 per second are 0.5 s, or 500,000,000 ns.
    return static_cast<uint64_t>(static_cast<double>(ticks) / static_cast<double>(frequency) * 1e9);
}

D3D12QueryPool::D3D12QueryPool(D3D12Device* device, uint32_t queryCount) : device(device) {
    D3D12_QUERY_HEAP_DESC heapDesc{};
    heapDesc.Type = D3D12_QUERY_HEAP_TYPE_TIMESTAMP;
    heapDesc.Count = queryCount;
    heapDesc.NodeMask = 0;
    const HRESULT result =
        device->d3d->CreateQueryHeap(&heapDesc, IID_ID3D12QueryHeap, reinterpret_cast<void**>(&queryHeap));
    if (FAILED(result)) {
        reportD3D12Failure("CreateQueryHeap", result);
        queryHeap = nullptr;
        // Leaves results empty and the buffer null, so getCount answers 0 and queryResults returns
        // at once.
        return;
    }
    RenderBufferDesc bufferDesc;
    // Each resolved timestamp is one 64-bit value: 64 queries take 512 bytes.
    bufferDesc.size = uint64_t(queryCount) * sizeof(uint64_t);
    bufferDesc.heapType = RenderHeapType::READBACK;
    readbackBuffer = device->createBuffer(bufferDesc);
    results.assign(queryCount, 0);
}

D3D12QueryPool::~D3D12QueryPool() {
    readbackBuffer.reset();
    releaseCom(queryHeap);
}

void D3D12QueryPool::queryResults() {
    if (readbackBuffer == nullptr || results.empty()) {
        return;
    }
    const RenderRange whole{0, results.size() * sizeof(uint64_t)};
    void* data = readbackBuffer->map(0, &whole);
    if (data == nullptr) {
        return;
    }
    std::memcpy(results.data(), data, results.size() * sizeof(uint64_t));
    // An empty range tells Direct3D that the CPU changed nothing.
    const RenderRange nothingWritten{0, 0};
    readbackBuffer->unmap(0, &nothingWritten);
    // Every call copies raw ticks over the earlier values first, so nothing is converted twice.
    for (uint64_t& value : results) {
        value = timestampToNanoseconds(value, device->timestampFrequency);
    }
}

const uint64_t* D3D12QueryPool::getResults() const {
    return results.data();
}

uint32_t D3D12QueryPool::getCount() const {
    return static_cast<uint32_t>(results.size());
}

} // namespace pravik
