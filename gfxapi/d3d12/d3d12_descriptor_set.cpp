/*
 * Reserves a descriptor set's slots in the device's shared heaps and fills them with D3D12 views.
 * The constructor turns the description into a slot table and takes up to two contiguous ranges.
 * Each setter then resolves its descriptor index to an absolute heap slot, builds a view and has
 * the device write it at that slot's CPU handle. An index without a slot makes a setter return
 * with nothing written, which also covers a set whose allocation failed. The destructor hands the
 * ranges back through the device's allocators, so the device must outlive the set.
 */
#include "gfxapi/d3d12/d3d12_descriptor_set.h"

#include "gfxapi/d3d12/d3d12_com.h"
#include "gfxapi/d3d12/d3d12_descriptor_heap_allocator.h"
#include "gfxapi/d3d12/d3d12_device.h"
#include "gfxapi/d3d12/d3d12_format.h"
#include "gfxapi/d3d12/d3d12_resources.h"
#include "gfxapi/d3d12/d3d12_sampler.h"

namespace pravik {

namespace {

// The identity component mapping. A zero-initialised view description does not contain it, so the
// shader resource views built here set a mapping explicitly; unordered access views have no such
// field.
constexpr UINT DEFAULT_MAPPING = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;

// Adding 255 and clearing the low eight bits gives the next multiple of 256: 0 stays 0, 1 becomes
// 256, 256 stays and 257 becomes 512. D3D12 demands this granularity of constant buffer view
// sizes.
uint64_t roundUp256(uint64_t value) {
    return (value + 255) & ~uint64_t(255);
}

} // namespace

// The slot table is built in the initialiser list, so the counts are known before anything is
// allocated. When the view range cannot be had the sampler range is not tried; when only the
// sampler range fails, the view range is kept and released by the destructor.
D3D12DescriptorSet::D3D12DescriptorSet(D3D12Device* device, const RenderDescriptorSetDesc& desc)
    : device(device), slots(buildDescriptorSetSlots(desc)) {
    if (slots.cbvSrvUavCount != 0) {
        const uint32_t offset = device->viewHeapAllocator->allocate(slots.cbvSrvUavCount);
        if (offset == D3D12_NO_DESCRIPTOR_RANGE) {
            reportDescriptorHeapFull();
            return;
        }
        // Recorded only after success. The count stays 0 otherwise, and both the destructor and
        // resolveDescriptorSlot take 0 to mean that there is no range.
        cbvSrvUavAllocation = {offset, slots.cbvSrvUavCount};
    }
    if (slots.samplerCount != 0) {
        const uint32_t offset = device->samplerHeapAllocator->allocate(slots.samplerCount);
        if (offset == D3D12_NO_DESCRIPTOR_RANGE) {
            reportDescriptorHeapFull();
            return;
        }
        samplerAllocation = {offset, slots.samplerCount};
    }
}

// Freed slots can be handed to another set, which overwrites them, so the GPU must have finished
// with the command lists that read this set.
D3D12DescriptorSet::~D3D12DescriptorSet() {
    if (cbvSrvUavAllocation.count != 0) {
        device->viewHeapAllocator->free(cbvSrvUavAllocation.offset, cbvSrvUavAllocation.count);
    }
    if (samplerAllocation.count != 0) {
        device->samplerHeapAllocator->free(samplerAllocation.offset, samplerAllocation.count);
    }
}

// The kind of view comes from the type the set was declared with at this index, not from the
// arguments; the structured and formatted views only supply stride, first element and format where
// that type needs them. A null buffer leaves the slot's present descriptor in place.
void D3D12DescriptorSet::setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                                   const RenderBufferStructuredView* bufferStructuredView,
                                   const RenderBufferFormattedView* bufferFormattedView) {
    const D3D12DescriptorSlot slot = resolveDescriptorSlot(slots, cbvSrvUavAllocation, descriptorIndex);
    const auto* d3dBuffer = static_cast<const D3D12Buffer*>(buffer);
    if (slot.heapSlot == D3D12_NO_HEAP_SLOT || d3dBuffer == nullptr) {
        return;
    }
    ID3D12Resource* resource = d3dBuffer->d3d;
    // A bufferSize of 0 selects the whole buffer.
    const uint64_t size = bufferSize != 0 ? bufferSize : d3dBuffer->desc.size;
    const D3D12_CPU_DESCRIPTOR_HANDLE handle = device->viewHeapAllocator->getCPUHandleAt(slot.heapSlot);
    ID3D12Device* d3d = device->d3d;
    const auto* formatted = static_cast<const D3D12BufferFormattedView*>(bufferFormattedView);
    // Whole elements only: 1000 bytes of a 16-byte format give 62, and the last 8 bytes stay out
    // of the view. A missing view or a format of size 0 gives 0 elements instead of a division by
    // zero.
    const auto formattedElements = [&]() -> UINT {
        const uint32_t elementSize = formatted != nullptr ? RenderFormatSize(formatted->format) : 0;
        return elementSize != 0 ? static_cast<UINT>(size / elementSize) : 0;
    };
    // The same rounding with the stride as divisor: 1000 bytes at a stride of 24 give 41 elements.
    const auto structuredElements = [&]() -> UINT {
        const uint32_t stride = bufferStructuredView != nullptr ? bufferStructuredView->structureByteStride : 0;
        return stride != 0 ? static_cast<UINT>(size / stride) : 0;
    };

    switch (slot.type) {
    case RenderDescriptorRangeType::CONSTANT_BUFFER: {
        D3D12_CONSTANT_BUFFER_VIEW_DESC view{};
        // A constant buffer view is described by GPU address alone, with no resource argument, so
        // a missing resource has to become address 0 here.
        view.BufferLocation = resource != nullptr ? resource->GetGPUVirtualAddress() : 0;
        view.SizeInBytes = static_cast<UINT>(roundUp256(size));
        d3d->CreateConstantBufferView(&view, handle);
        break;
    }
    case RenderDescriptorRangeType::FORMATTED_BUFFER: {
        D3D12_SHADER_RESOURCE_VIEW_DESC view{};
        view.Format = formatted != nullptr ? toDXGI(formatted->format) : DXGI_FORMAT_UNKNOWN;
        view.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
        view.Shader4ComponentMapping = DEFAULT_MAPPING;
        view.Buffer.NumElements = formattedElements();
        d3d->CreateShaderResourceView(resource, &view, handle);
        break;
    }
    case RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER: {
        D3D12_UNORDERED_ACCESS_VIEW_DESC view{};
        view.Format = formatted != nullptr ? toDXGI(formatted->format) : DXGI_FORMAT_UNKNOWN;
        view.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
        view.Buffer.NumElements = formattedElements();
        // The null second argument is the counter resource: the view carries no append or consume
        // counter.
        d3d->CreateUnorderedAccessView(resource, nullptr, &view, handle);
        break;
    }
    case RenderDescriptorRangeType::STRUCTURED_BUFFER: {
        D3D12_SHADER_RESOURCE_VIEW_DESC view{};
        // Structured buffers have no format; the stride tells D3D12 the element size, so the
        // format must be DXGI_FORMAT_UNKNOWN.
        view.Format = DXGI_FORMAT_UNKNOWN;
        view.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
        view.Shader4ComponentMapping = DEFAULT_MAPPING;
        if (bufferStructuredView != nullptr) {
            view.Buffer.FirstElement = bufferStructuredView->firstElement;
            view.Buffer.StructureByteStride = bufferStructuredView->structureByteStride;
        }
        view.Buffer.NumElements = structuredElements();
        d3d->CreateShaderResourceView(resource, &view, handle);
        break;
    }
    case RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER: {
        D3D12_UNORDERED_ACCESS_VIEW_DESC view{};
        view.Format = DXGI_FORMAT_UNKNOWN;
        view.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
        if (bufferStructuredView != nullptr) {
            view.Buffer.FirstElement = bufferStructuredView->firstElement;
            view.Buffer.StructureByteStride = bufferStructuredView->structureByteStride;
        }
        view.Buffer.NumElements = structuredElements();
        d3d->CreateUnorderedAccessView(resource, nullptr, &view, handle);
        break;
    }
    case RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER: {
        D3D12_SHADER_RESOURCE_VIEW_DESC view{};
        // Raw views need the R32_TYPELESS format together with the RAW flag and count 4-byte
        // words, so 1024 bytes make 256 elements.
        view.Format = DXGI_FORMAT_R32_TYPELESS;
        view.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
        view.Shader4ComponentMapping = DEFAULT_MAPPING;
        view.Buffer.Flags = D3D12_BUFFER_SRV_FLAG_RAW;
        view.Buffer.NumElements = static_cast<UINT>(size / 4);
        d3d->CreateShaderResourceView(resource, &view, handle);
        break;
    }
    case RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER: {
        D3D12_UNORDERED_ACCESS_VIEW_DESC view{};
        view.Format = DXGI_FORMAT_R32_TYPELESS;
        view.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
        view.Buffer.Flags = D3D12_BUFFER_UAV_FLAG_RAW;
        view.Buffer.NumElements = static_cast<UINT>(size / 4);
        d3d->CreateUnorderedAccessView(resource, nullptr, &view, handle);
        break;
    }
    // An index declared with a type that is not handled above, such as a texture, is left
    // unwritten.
    default:
        break;
    }
}

// Handles the two texture types, READ_WRITE_TEXTURE and TEXTURE; an index of another type is left
// alone. The layout parameter is unused because a D3D12 descriptor does not record a resource
// state.
void D3D12DescriptorSet::setTexture(uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout,
                                    const RenderTextureView* textureView) {
    const D3D12DescriptorSlot slot = resolveDescriptorSlot(slots, cbvSrvUavAllocation, descriptorIndex);
    if (slot.heapSlot == D3D12_NO_HEAP_SLOT) {
        return;
    }
    const auto* d3dTexture = static_cast<const D3D12Texture*>(texture);
    const auto* view = static_cast<const D3D12TextureView*>(textureView);
    const D3D12_CPU_DESCRIPTOR_HANDLE handle = device->viewHeapAllocator->getCPUHandleAt(slot.heapSlot);
    ID3D12Device* d3d = device->d3d;

    if (slot.type == RenderDescriptorRangeType::READ_WRITE_TEXTURE) {
        // Without a texture a read-write slot keeps what it holds, while a TEXTURE slot gets a
        // null descriptor further down.
        if (d3dTexture == nullptr) {
            return;
        }
        // A null description makes D3D12 derive the view from the resource's own format and
        // dimension.
        if (view == nullptr) {
            d3d->CreateUnorderedAccessView(d3dTexture->d3d, nullptr, nullptr, handle);
            return;
        }
        D3D12_UNORDERED_ACCESS_VIEW_DESC uav{};
        uav.Format = view->format;
        // An arraySize of 0 or 1 selects the plain view and 2 or more the array view.
        const bool array = view->arraySize >= 2;
        switch (view->dimension) {
        case RenderTextureViewDimension::TEXTURE_1D:
            if (array) {
                uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE1DARRAY;
                uav.Texture1DArray = {view->mipSlice, view->arrayIndex, view->arraySize};
            } else {
                uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE1D;
                uav.Texture1D.MipSlice = view->mipSlice;
            }
            break;
        case RenderTextureViewDimension::TEXTURE_2D:
            if (array) {
                uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2DARRAY;
                uav.Texture2DArray = {view->mipSlice, view->arrayIndex, view->arraySize, 0};
            } else {
                uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2D;
                uav.Texture2D.MipSlice = view->mipSlice;
            }
            break;
        case RenderTextureViewDimension::TEXTURE_3D:
            // Every depth slice of the level.
            uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE3D;
            uav.Texture3D = {view->mipSlice, 0, static_cast<UINT>(-1)};
            break;
        default:
            break;
        }
        d3d->CreateUnorderedAccessView(d3dTexture->d3d, nullptr, &uav, handle);
        return;
    }

    if (slot.type != RenderDescriptorRangeType::TEXTURE) {
        return;
    }
    if (d3dTexture == nullptr) {
        // A null descriptor, so that shaders reading the slot see zeros.
        D3D12_SHADER_RESOURCE_VIEW_DESC empty{};
        // With a null resource D3D12 has nothing to infer a view from, so format and dimension
        // must be spelled out.
        empty.Format = DXGI_FORMAT_R32_FLOAT;
        empty.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
        empty.Shader4ComponentMapping = DEFAULT_MAPPING;
        d3d->CreateShaderResourceView(nullptr, &empty, handle);
        return;
    }
    if (view == nullptr) {
        d3d->CreateShaderResourceView(d3dTexture->d3d, nullptr, handle);
        return;
    }
    D3D12_SHADER_RESOURCE_VIEW_DESC srv{};
    srv.Format = view->format;
    srv.Shader4ComponentMapping = view->shader4ComponentMapping;
    const bool array = view->arraySize >= 2;
    switch (view->dimension) {
    case RenderTextureViewDimension::TEXTURE_1D:
        if (array) {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE1DARRAY;
            srv.Texture1DArray.MostDetailedMip = view->mipSlice;
            srv.Texture1DArray.MipLevels = view->mipLevels;
            srv.Texture1DArray.FirstArraySlice = view->arrayIndex;
            srv.Texture1DArray.ArraySize = view->arraySize;
        } else {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE1D;
            srv.Texture1D.MostDetailedMip = view->mipSlice;
            srv.Texture1D.MipLevels = view->mipLevels;
        }
        break;
    case RenderTextureViewDimension::TEXTURE_2D:
        // Multisampled textures have a single mip level, so their view structures carry no mip
        // fields. A sample count of 0 or 1 counts as not multisampled.
        if (d3dTexture->desc.multisampling.sampleCount < 2) {
            if (array) {
                srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DARRAY;
                srv.Texture2DArray.MostDetailedMip = view->mipSlice;
                srv.Texture2DArray.MipLevels = view->mipLevels;
                srv.Texture2DArray.FirstArraySlice = view->arrayIndex;
                srv.Texture2DArray.ArraySize = view->arraySize;
            } else {
                srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
                srv.Texture2D.MostDetailedMip = view->mipSlice;
                srv.Texture2D.MipLevels = view->mipLevels;
            }
        } else if (array) {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DMSARRAY;
            srv.Texture2DMSArray.FirstArraySlice = view->arrayIndex;
            srv.Texture2DMSArray.ArraySize = view->arraySize;
        } else {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DMS;
        }
        break;
    case RenderTextureViewDimension::TEXTURE_3D:
        srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE3D;
        srv.Texture3D.MostDetailedMip = view->mipSlice;
        srv.Texture3D.MipLevels = view->mipLevels;
        break;
    case RenderTextureViewDimension::TEXTURE_CUBE:
        // Up to six faces are viewed as one cube; from seven on the cube array view is used.
        if (view->arraySize < 7) {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURECUBE;
            srv.TextureCube.MostDetailedMip = view->mipSlice;
            srv.TextureCube.MipLevels = view->mipLevels;
        } else {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURECUBEARRAY;
            srv.TextureCubeArray.MostDetailedMip = view->mipSlice;
            srv.TextureCubeArray.MipLevels = view->mipLevels;
            // arrayIndex counts faces, whereas NumCubes below counts cubes: an arraySize of 12
            // gives 2.
            srv.TextureCubeArray.First2DArrayFace = view->arrayIndex;
            srv.TextureCubeArray.NumCubes = view->arraySize / 6;
        }
        break;
    default:
        break;
    }
    d3d->CreateShaderResourceView(d3dTexture->d3d, &srv, handle);
}

// Resolves against the sampler range, unlike the other setters. Samplers of an immutable range
// have no slot, so setting one does nothing.
void D3D12DescriptorSet::setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) {
    const D3D12DescriptorSlot slot = resolveDescriptorSlot(slots, samplerAllocation, descriptorIndex);
    if (slot.heapSlot == D3D12_NO_HEAP_SLOT || sampler == nullptr) {
        return;
    }
    const auto* d3dSampler = static_cast<const D3D12Sampler*>(sampler);
    device->d3d->CreateSampler(&d3dSampler->samplerDesc, device->samplerHeapAllocator->getCPUHandleAt(slot.heapSlot));
}

void D3D12DescriptorSet::setAccelerationStructure(uint32_t descriptorIndex,
                                                  const RenderAccelerationStructure* accelerationStructure) {
    const D3D12DescriptorSlot slot = resolveDescriptorSlot(slots, cbvSrvUavAllocation, descriptorIndex);
    if (slot.heapSlot == D3D12_NO_HEAP_SLOT || accelerationStructure == nullptr) {
        return;
    }
    // An acceleration-structure view needs a run time with ray tracing; without one no
    // structure can exist to be viewed, so the slot is left as it is.
    if (device->d3d5 == nullptr) {
        return;
    }
    const auto* structure = static_cast<const D3D12AccelerationStructure*>(accelerationStructure);
    D3D12_SHADER_RESOURCE_VIEW_DESC view{};
    view.Format = DXGI_FORMAT_UNKNOWN;
    view.ViewDimension = D3D12_SRV_DIMENSION_RAYTRACING_ACCELERATION_STRUCTURE;
    view.Shader4ComponentMapping = DEFAULT_MAPPING;
    // The view refers to the structure by GPU address, the start of its buffer plus its offset in
    // it. For this view dimension the resource argument of the call below must be null.
    view.RaytracingAccelerationStructure.Location = (structure->buffer != nullptr ? structure->buffer->getDeviceAddress() : 0) +
                               structure->offset;
    device->d3d->CreateShaderResourceView(nullptr, &view, device->viewHeapAllocator->getCPUHandleAt(slot.heapSlot));
}

} // namespace pravik
