/*
 * Builds a root signature in three steps: describe it in per-thread scratch memory, serialise it
 * to a blob, and create the device object from the blob. Each step uses the previous one's result,
 * and a failure ends construction with rootSignature null.
 */
#include "gfxapi/d3d12/d3d12_pipeline_layout.h"

#include <platform/log.h>

#include "gfxapi/d3d12/d3d12_result.h"

namespace pravik {

D3D12PipelineLayout::D3D12PipelineLayout(D3D12Device* device, ID3D12Device* d3d, const RenderPipelineLayoutDesc& desc)
    : device(device) {
    // Per thread, so layouts can be made on several threads at once without allocating
    // once warm.
    thread_local D3D12RootSignatureScratch scratch;
    // Runs before the null check on d3d, so the parameter indices written into this object's
    // layout base are filled in even without a device.
    buildRootSignature(desc, *this, scratch);
    if (d3d == nullptr) {
        return;
    }

    ID3DBlob* signature = nullptr;
    ID3DBlob* error = nullptr;
    const HRESULT result = D3D12SerializeRootSignature(&scratch.desc, D3D_ROOT_SIGNATURE_VERSION_1, &signature, &error);
    if (FAILED(result)) {
        if (error != nullptr) {
            const auto* text = static_cast<const char*>(error->GetBufferPointer());
            // The blob's text is printed with an explicit length, so it need not end in a null
            // character.
            platform::log_line(platform::LogChannel::runtime, "%.*s", int(error->GetBufferSize()), text);
        } else {
            reportD3D12Failure("D3D12SerializeRootSignature", result);
        }
    }
    // Released outside the failure branch, so a blob returned along with a success is freed too.
    if (error != nullptr) {
        error->Release();
    }
    if (signature == nullptr) {
        return;
    }

    const HRESULT created =
        d3d->CreateRootSignature(0, signature->GetBufferPointer(), signature->GetBufferSize(),
                                 __uuidof(ID3D12RootSignature), reinterpret_cast<void**>(&rootSignature));
    // The root signature does not refer to the blob once created, so it is released before the
    // result is checked and both outcomes free it.
    signature->Release();
    if (FAILED(created)) {
        reportD3D12Failure("CreateRootSignature", created);
        rootSignature = nullptr;
    }
}

D3D12PipelineLayout::~D3D12PipelineLayout() {
    if (rootSignature != nullptr) {
        rootSignature->Release();
    }
}

} // namespace pravik
