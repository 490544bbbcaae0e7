/*
 * Creates the native resources behind buffers, textures and pools, and fills the plain records
 * kept for views, shaders and acceleration structures. Buffers and textures translate the caller's
 * description into a D3D12_RESOURCE_DESC and hand it to one shared helper, which asks the device's
 * allocator for the resource together with its memory. A failed creation leaves d3d null inside an
 * object that still exists, so the methods that call into d3d test it first. Objects point at
 * their device, pool, buffer or texture without owning it, so the target must stay alive for as
 * long as it is reached through them.
 */
#include "gfxapi/d3d12/d3d12_resources.h"

#include <algorithm>

#include "gfxapi/d3d12/d3d12_component_mapping.h"
#include "gfxapi/d3d12/d3d12_device.h"
#include "gfxapi/d3d12/d3d12_format.h"
#include "gfxapi/d3d12/d3d12_com.h"
#include "gfxapi/d3d12/d3d12_result.h"
#include "gfxapi/d3d12/d3d12_vkd3d.h"
#include "gfxapi/d3d12/memory/d3d12_memory_allocator.h"

namespace pravik {

namespace {

// Direct3D 12 accepts only UNKNOWN for the page property and memory pool when the heap type is not
// CUSTOM. The node masks stay zero, which means the single-adapter case.
D3D12_HEAP_PROPERTIES heapPropertiesOf(D3D12_HEAP_TYPE type) {
    D3D12_HEAP_PROPERTIES properties{};
    properties.Type = type;
    properties.CPUPageProperty = D3D12_CPU_PAGE_PROPERTY_UNKNOWN;
    properties.MemoryPoolPreference = D3D12_MEMORY_POOL_UNKNOWN;
    return properties;
}

// A heap type the device cannot give (GPU_UPLOAD here) is refused by the run time,
// which is reported.
ID3D12Resource* createResource(D3D12Device* device, D3D12Pool* pool, bool committed, D3D12_HEAP_TYPE heapType,
                               const D3D12_RESOURCE_DESC& resourceDesc, uint32_t initialState,
                               const D3D12_CLEAR_VALUE* clearValue, std::unique_ptr<D3D12Allocation>* allocation) {
    // Without an allocator the result is null and nothing is logged, since no native call was
    // made. The calling constructor stores that null in d3d.
    if (device == nullptr || device->allocator == nullptr) {
        return nullptr;
    }
    D3D12AllocationDesc allocationDesc;
    allocationDesc.flags = committed ? D3D12AllocationFlag::COMMITTED : D3D12AllocationFlag::NONE;
    allocationDesc.heapType = heapType;
    // A null custom pool is passed both when the caller gave no pool and when the pool object
    // exists but its memoryPool is null.
    allocationDesc.customPool = pool != nullptr ? pool->memoryPool.get() : nullptr;
    ID3D12Resource* resource = nullptr;
    const HRESULT result =
        device->allocator->createResource(allocationDesc, resourceDesc, static_cast<D3D12_RESOURCE_STATES>(initialState),
                                          clearValue, allocation, &resource);
    if (FAILED(result)) {
        reportD3D12Failure("CreateResource", result);
        return nullptr;
    }
    return resource;
}

} // namespace

// Each pass decodes one character: the lead byte gives the length and the top bits, then each
// continuation byte adds six more. For E2 82 AC the lead gives length 3 and value 0x2, the next
// byte makes 0x82, and the last makes 0x20AC. Malformed input never fails the call; it becomes
// U+FFFD.
std::vector<WCHAR> toWide(const std::string& text) {
    std::vector<WCHAR> wide;
    // One unit per byte plus the terminator is always enough: a four-byte sequence yields at most
    // two units, and a replacement character uses up at least one byte.
    wide.reserve(text.size() + 1);
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        // These defaults stand when no branch below matches, as for a stray continuation byte: one
        // byte is consumed and U+FFFD is written.
        uint32_t codePoint = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            codePoint = lead;
        } else if ((lead >> 5) == 0x6) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if ((lead >> 4) == 0xE) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
            codePoint = lead & 0x07u;
        }
        if (length > 1) {
            // A sequence cut off by the end of the text takes all remaining bytes as one
            // replacement character, which keeps the reads below within the string.
            if (i + length > text.size()) {
                codePoint = 0xFFFD;
                length = text.size() - i;
            } else {
                for (size_t k = 1; k < length; ++k) {
                    const auto next = static_cast<uint8_t>(text[i + k]);
                    if ((next >> 6) != 0x2) {
                        codePoint = 0xFFFD;
                        // Only the bytes before the offending one are skipped, so that byte is
                        // decoded afresh as a lead. C3 41 gives U+FFFD and then 'A'. As k starts
                        // at 1, the outer loop still moves forward.
                        length = k;
                        break;
                    }
                    codePoint = (codePoint << 6) | (next & 0x3Fu);
                }
            }
        }
        i += length;
        // Only a 16-bit WCHAR needs surrogate pairs. U+1F600 less 0x10000 is 0xF600; its upper
        // bits, 0x3D, give 0xD83D and its low ten bits, 0x200, give 0xDE00.
        if constexpr (sizeof(WCHAR) == 2) {
            if (codePoint >= 0x10000) {
                codePoint -= 0x10000;
                wide.push_back(static_cast<WCHAR>(0xD800 + (codePoint >> 10)));
                wide.push_back(static_cast<WCHAR>(0xDC00 + (codePoint & 0x3FF)));
                continue;
            }
        }
        wide.push_back(static_cast<WCHAR>(codePoint));
    }
    // SetName receives a pointer without a length, so the terminator is required. It also means
    // data() points at a valid element when the text is empty.
    wide.push_back(0);
    return wide;
}

uint32_t initialBufferState(const RenderBufferDesc& desc) {
    // Upload heaps must stay readable and read-back heaps writable by copies.
    uint32_t state = D3D12_RESOURCE_STATE_COMMON;
    // The flag and the heap type contribute independently and their bits are combined. A buffer
    // with neither the flag nor an upload or read-back heap stays in COMMON.
    if ((desc.flags & RenderBufferFlag::ACCELERATION_STRUCTURE) != 0) {
        state |= D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE;
    }
    if (desc.heapType == RenderHeapType::UPLOAD) {
        state |= D3D12_RESOURCE_STATE_GENERIC_READ;
    } else if (desc.heapType == RenderHeapType::READBACK) {
        state |= D3D12_RESOURCE_STATE_COPY_DEST;
    }
    return state;
}

// ---- Buffer ----

D3D12Buffer::D3D12Buffer(D3D12Device* device, D3D12Pool* pool, const RenderBufferDesc& desc)
    : device(device), pool(pool), desc(desc) {
    // Direct3D 12 accepts a buffer only in this shape: height, depth and mip count of 1, no
    // format, one sample and row-major layout. Width carries the size in bytes.
    D3D12_RESOURCE_DESC resourceDesc{};
    resourceDesc.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    resourceDesc.Width = desc.size;
    resourceDesc.Height = 1;
    resourceDesc.DepthOrArraySize = 1;
    resourceDesc.MipLevels = 1;
    resourceDesc.Format = DXGI_FORMAT_UNKNOWN;
    resourceDesc.SampleDesc = {1, 0};
    resourceDesc.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    // Acceleration structure builds write their result and scratch memory through unordered
    // access, so those buffers need the flag even when the caller did not ask for
    // UNORDERED_ACCESS.
    constexpr uint32_t unorderedFlags = RenderBufferFlag::ACCELERATION_STRUCTURE |
                                        RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH |
                                        RenderBufferFlag::UNORDERED_ACCESS;
    resourceDesc.Flags = (desc.flags & unorderedFlags) != 0 ? D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS
                                                             : D3D12_RESOURCE_FLAG_NONE;
    // The same value is recorded and passed to the creation call, so tracking starts from the
    // state the resource was created in.
    resourceStates = initialBufferState(desc);
    d3d = createResource(device, pool, desc.committed, toD3D12(desc.heapType), resourceDesc, resourceStates, nullptr,
                         &allocation);
}

D3D12Buffer::~D3D12Buffer() {
    // The resource goes before the memory it was placed in.
    releaseCom(d3d);
    allocation.reset();
}

// The range tells Direct3D 12 what the CPU may read. A null range means the whole subresource,
// while a range whose begin equals its end means nothing will be read; the two must not be merged.
// Null is returned when there is no resource or Map fails.
void* D3D12Buffer::map(uint32_t subresource, const RenderRange* readRange) {
    if (d3d == nullptr) {
        return nullptr;
    }
    D3D12_RANGE range{};
    if (readRange != nullptr) {
        range.Begin = readRange->begin;
        range.End = readRange->end;
    }
    void* data = nullptr;
    if (FAILED(d3d->Map(subresource, readRange != nullptr ? &range : nullptr, &data))) {
        return nullptr;
    }
    return data;
}

// Here the range is what the CPU wrote. Null means everything may have changed, and an empty range
// means nothing did.
void D3D12Buffer::unmap(uint32_t subresource, const RenderRange* writtenRange) {
    if (d3d == nullptr) {
        return;
    }
    D3D12_RANGE range{};
    if (writtenRange != nullptr) {
        range.Begin = writtenRange->begin;
        range.End = writtenRange->end;
    }
    d3d->Unmap(subresource, writtenRange != nullptr ? &range : nullptr);
}

// The view only records this buffer and the format, so the buffer must outlive any use of the
// view.
std::unique_ptr<RenderBufferFormattedView> D3D12Buffer::createBufferFormattedView(RenderFormat format) {
    return std::make_unique<D3D12BufferFormattedView>(this, format);
}

void D3D12Buffer::setName(const std::string& name) {
    if (d3d != nullptr) {
        // The temporary vector lives until the end of this statement, so its pointer remains valid
        // for the whole call.
        d3d->SetName(toWide(name).data());
    }
}

// Zero stands for a buffer that has no native resource.
uint64_t D3D12Buffer::getDeviceAddress() const {
    return d3d != nullptr ? d3d->GetGPUVirtualAddress() : 0;
}

D3D12BufferFormattedView::D3D12BufferFormattedView(D3D12Buffer* buffer, RenderFormat format)
    : format(format), buffer(buffer) {}

// ---- Texture ----

D3D12Texture::D3D12Texture(D3D12Device* device, D3D12Pool* pool, const RenderTextureDesc& desc)
    : device(device), pool(pool), desc(desc) {
    // The clear value is the caller's; the copy must not keep pointing at it.
    this->desc.optimizedClearValue = nullptr;
    D3D12_RESOURCE_DESC resourceDesc{};
    switch (desc.dimension) {
    case RenderTextureDimension::TEXTURE_1D:
        resourceDesc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE1D;
        break;
    case RenderTextureDimension::TEXTURE_2D:
        resourceDesc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
        break;
    case RenderTextureDimension::TEXTURE_3D:
        resourceDesc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE3D;
        break;
    default:
        resourceDesc.Dimension = D3D12_RESOURCE_DIMENSION_UNKNOWN;
        break;
    }
    resourceDesc.Alignment = 0;
    resourceDesc.Width = desc.width;
    resourceDesc.Height = desc.height;
    // Direct3D 12 keeps depth and layer count in one 16-bit field. A 3D texture therefore uses
    // depth and ignores arraySize, and the other dimensions do the reverse.
    resourceDesc.DepthOrArraySize = static_cast<UINT16>(
        desc.dimension == RenderTextureDimension::TEXTURE_3D ? desc.depth : desc.arraySize);
    resourceDesc.MipLevels = static_cast<UINT16>(desc.mipLevels);
    resourceDesc.Format = toDXGI(desc.format);
    resourceDesc.SampleDesc = {desc.multisampling.sampleCount, 0};
    // UNKNOWN leaves the texel arrangement to the driver; ROW_MAJOR is used only on request.
    resourceDesc.Layout = desc.textureArrangement == RenderTextureArrangement::ROW_MAJOR
                              ? D3D12_TEXTURE_LAYOUT_ROW_MAJOR
                              : D3D12_TEXTURE_LAYOUT_UNKNOWN;
    uint32_t flags = D3D12_RESOURCE_FLAG_NONE;
    if ((desc.flags & RenderTextureFlag::RENDER_TARGET) != 0) {
        flags |= D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    }
    if ((desc.flags & RenderTextureFlag::DEPTH_TARGET) != 0) {
        flags |= D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
    }
    if ((desc.flags & RenderTextureFlag::UNORDERED_ACCESS) != 0) {
        flags |= D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS;
    }
    resourceDesc.Flags = static_cast<D3D12_RESOURCE_FLAGS>(flags);

    D3D12_CLEAR_VALUE clearValue{};
    // The pointer stays null when the caller gave no clear value, so no optimized clear is
    // requested.
    const D3D12_CLEAR_VALUE* clearValuePointer = nullptr;
    if (desc.optimizedClearValue != nullptr) {
        const RenderClearValue& value = *desc.optimizedClearValue;
        clearValue.Format = toDXGI(value.format);
        // Color and DepthStencil share storage in D3D12_CLEAR_VALUE, so exactly one of them may be
        // filled. The texture's flags make the choice, not the clear value's format.
        if ((desc.flags & RenderTextureFlag::DEPTH_TARGET) != 0) {
            clearValue.DepthStencil.Depth = value.depth;
            clearValue.DepthStencil.Stencil = static_cast<UINT8>(value.stencil);
        } else {
            clearValue.Color[0] = value.color.r;
            clearValue.Color[1] = value.color.g;
            clearValue.Color[2] = value.color.b;
            clearValue.Color[3] = value.color.a;
        }
        clearValuePointer = &clearValue;
    }
    // Textures ask for the default heap and start in COMMON, which is also the initial value of
    // resourceStates, so the tracked state needs no assignment here.
    d3d = createResource(device, pool, desc.committed, D3D12_HEAP_TYPE_DEFAULT, resourceDesc,
                         D3D12_RESOURCE_STATE_COMMON, clearValuePointer, &allocation);
}

D3D12Texture::~D3D12Texture() {
    // The allocation marks ownership. Releasing d3d without one would drop a reference this object
    // does not hold. With one, the resource is released before its memory, as for buffers.
    if (allocation != nullptr) {
        releaseCom(d3d);
        allocation.reset();
    }
}

std::unique_ptr<RenderTextureView> D3D12Texture::createTextureView(const RenderTextureViewDesc& viewDesc) {
    return std::make_unique<D3D12TextureView>(this, viewDesc);
}

void D3D12Texture::setName(const std::string& name) {
    if (d3d != nullptr) {
        d3d->SetName(toWide(name).data());
    }
}

// The member desc keeps the request as it came, while mipLevels and arraySize hold the counts
// limited to what the texture has. With 5 mip levels, mipSlice 3 and a request for 4, mipLevels
// becomes min(2, 4) = 2. The texture must not be null, because its description is read here.
D3D12TextureView::D3D12TextureView(D3D12Texture* texture, const RenderTextureViewDesc& desc)
    : format(toDXGIShaderResource(toDXGI(desc.format))), texture(texture), desc(desc), dimension(desc.dimension),
      mipSlice(desc.mipSlice), arrayIndex(desc.arrayIndex),
      shader4ComponentMapping(encodeComponentMapping(desc.componentMapping)) {
    // Unsigned: a slice past the end wraps to a large count and the request wins.
    mipLevels = std::min(texture->desc.mipLevels - desc.mipSlice, desc.mipLevels);
    arraySize = std::min(texture->desc.arraySize - desc.arrayIndex, desc.arraySize);
}

// ---- Pool, shader, acceleration structure ----

D3D12Pool::D3D12Pool(D3D12Device* device, const RenderPoolDesc& desc, bool useCustomUploadHeap)
    : device(device), desc(desc) {
    // A GPU_UPLOAD pool can be built from custom properties derived from the UPLOAD type instead
    // of naming the GPU_UPLOAD heap type. The device is dereferenced here, so it must not be null.
    if (useCustomUploadHeap && desc.heapType == RenderHeapType::GPU_UPLOAD && device->d3d != nullptr) {
        heapProperties = customHeapProperties(device->d3d, 0, D3D12_HEAP_TYPE_UPLOAD);
    } else {
        heapProperties = heapPropertiesOf(toD3D12(desc.heapType));
    }
    // heapProperties is already set by now, but memoryPool stays null. Resources made from such a
    // pool meet the same allocator test in createResource and get a null d3d.
    if (device->allocator == nullptr) {
        return;
    }
    D3D12PoolDesc poolDesc;
    poolDesc.flags = desc.useLinearAlgorithm ? D3D12PoolFlag::ALGORITHM_LINEAR : D3D12PoolFlag::NONE;
    poolDesc.heapProperties = heapProperties;
    poolDesc.heapFlags = desc.allowOnlyBuffers ? D3D12_HEAP_FLAG_ALLOW_ONLY_BUFFERS : D3D12_HEAP_FLAG_NONE;
    poolDesc.blockSize = 0;
    poolDesc.minBlockCount = desc.minBlockCount;
    poolDesc.maxBlockCount = desc.maxBlockCount;
    const HRESULT result = device->allocator->createPool(poolDesc, &memoryPool);
    if (FAILED(result)) {
        reportD3D12Failure("CreatePool", result);
    }
}

D3D12Pool::~D3D12Pool() = default;

// The returned pointer is never null, even if the native creation failed; d3d inside the object
// tells the two apart.
std::unique_ptr<RenderBuffer> D3D12Pool::createBuffer(const RenderBufferDesc& bufferDesc) {
    return std::make_unique<D3D12Buffer>(device, this, bufferDesc);
}

std::unique_ptr<RenderTexture> D3D12Pool::createTexture(const RenderTextureDesc& textureDesc) {
    return std::make_unique<D3D12Texture>(device, this, textureDesc);
}

D3D12Shader::D3D12Shader(D3D12Device* device, const void* data, uint64_t size, const char* entryPointName,
                         RenderShaderFormat format)
    : device(device), format(format) {
    // The bytecode is copied, so the caller may free its data after construction. Null or
    // zero-sized data leaves the vector empty.
    if (data != nullptr && size > 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        bytecode.assign(bytes, bytes + size);
    }
    // Building a std::string from a null pointer is undefined, so a missing name leaves the member
    // empty. The parameter hides the member, hence this->.
    if (entryPointName != nullptr) {
        this->entryPointName = entryPointName;
    }
}

// A shader is held as bytes with no native object, so there is nothing to attach the name to.
void D3D12Shader::setName(const std::string&) {}

// The cast is unchecked: the buffer reference must come from this back end. Only the pointer is
// kept, so the buffer must outlive its use here.
D3D12AccelerationStructure::D3D12AccelerationStructure(D3D12Device* device, const RenderAccelerationStructureDesc& desc)
    : device(device), buffer(static_cast<const D3D12Buffer*>(desc.buffer.ref)), offset(desc.buffer.offset),
      size(desc.size), type(desc.type) {}

} // namespace pravik
