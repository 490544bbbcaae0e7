// Copies between buffers and textures, and multisample resolves.
#include "gfxapi/d3d12/d3d12_command_list.h"

#include "gfxapi/d3d12/d3d12_command_list_recording.h"
#include "gfxapi/d3d12/d3d12_format.h"
#include "gfxapi/d3d12/d3d12_resources.h"

namespace pravik {

// Fills one of two native forms, chosen by the location's type. Any other type gives a zeroed
// location.
D3D12_TEXTURE_COPY_LOCATION toD3D12CopyLocation(const RenderTextureCopyLocation& location) {
    D3D12_TEXTURE_COPY_LOCATION native{};
    if (location.type == RenderTextureCopyType::SUBRESOURCE) {
        const auto* texture = static_cast<const D3D12Texture*>(location.texture);
        native.pResource = texture != nullptr ? texture->d3d : nullptr;
        native.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        const uint32_t mipLevels = texture != nullptr ? texture->desc.mipLevels : 0;
        // Subresources are numbered mip by mip within each array slice. With 10 mip levels, slice
        // 2 and mip 3 give 10 * 2 + 3 = 23. No plane term is added, so this addresses plane 0.
        native.SubresourceIndex = mipLevels * location.subresource.arrayIndex + location.subresource.index;
    } else if (location.type == RenderTextureCopyType::PLACED_FOOTPRINT) {
        native.pResource = resourceOf(location.buffer);
        native.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
        const auto& footprint = location.placedFootprint;
        const bool blocks = isBlockCompressed(footprint.format);
        native.PlacedFootprint.Offset = footprint.offset;
        native.PlacedFootprint.Footprint.Format = toDXGI(footprint.format);
        // Block-compressed footprints must cover whole blocks. A width of 10 becomes (10 + 3) & ~3
        // = 12, while 12 stays 12. Other formats keep their size.
        native.PlacedFootprint.Footprint.Width = blocks ? (footprint.width + 3) & ~3u : footprint.width;
        native.PlacedFootprint.Footprint.Height = blocks ? (footprint.height + 3) & ~3u : footprint.height;
        native.PlacedFootprint.Footprint.Depth = footprint.depth;
        // The row is counted in blocks for compressed formats and in texels otherwise: a rowWidth
        // of 10 is 3 blocks or 10 texels, times the format size. The result is not aligned here,
        // so rowWidth must already give the multiple of 256 bytes that Direct3D 12 demands; 64
        // texels of 4 bytes do.
        native.PlacedFootprint.Footprint.RowPitch =
            RenderFormatSize(footprint.format) * (blocks ? (footprint.rowWidth + 3) / 4 : footprint.rowWidth);
    }
    return native;
}

// Offsets and size are in bytes. The buffers must already be in copy states, as no barrier is
// added here.
void D3D12CommandList::copyBufferRegion(const RenderBufferReference& dstBuffer, const RenderBufferReference& srcBuffer,
                                        uint64_t size) {
    if (d3d == nullptr) {
        return;
    }
    d3d->CopyBufferRegion(resourceOf(dstBuffer.ref), dstBuffer.offset, resourceOf(srcBuffer.ref), srcBuffer.offset,
                          size);
}

void D3D12CommandList::copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                         const RenderTextureCopyLocation& srcLocation, uint32_t dstX, uint32_t dstY,
                                         uint32_t dstZ, const RenderBox* srcBox) {
    if (d3d == nullptr) {
        return;
    }
    const D3D12_TEXTURE_COPY_LOCATION destination = toD3D12CopyLocation(dstLocation);
    const D3D12_TEXTURE_COPY_LOCATION source = toD3D12CopyLocation(srcLocation);
    if (dstLocation.type == RenderTextureCopyType::SUBRESOURCE) {
        // Writing a multisampled depth texture depends on its sample positions, so they must be in
        // effect for the copy. A buffer destination has none.
        applySamplePositions(static_cast<const D3D12Texture*>(dstLocation.texture));
    }
    D3D12_BOX box{};
    if (srcBox != nullptr) {
        box = {static_cast<UINT>(srcBox->left),  static_cast<UINT>(srcBox->top),
               static_cast<UINT>(srcBox->front), static_cast<UINT>(srcBox->right),
               static_cast<UINT>(srcBox->bottom), static_cast<UINT>(srcBox->back)};
    }
    // A null box copies the whole source. The box is in source texels, with right, bottom and back
    // exclusive.
    d3d->CopyTextureRegion(&destination, dstX, dstY, dstZ, &source, srcBox != nullptr ? &box : nullptr);
    // Also marks the framebuffer's pattern as due again if a custom one was active, so that a
    // following draw does not run with the wrong positions.
    resetSamplePositions();
}

void D3D12CommandList::copyBuffer(const RenderBuffer* dst, const RenderBuffer* src) {
    if (d3d == nullptr) {
        return;
    }
    // CopyResource copies everything, so both buffers must have the same size.
    d3d->CopyResource(resourceOf(dst), resourceOf(src));
}

// Copies all subresources, so the two textures must match in size, mip levels and array layers and
// have compatible formats.
void D3D12CommandList::copyTexture(const RenderTexture* dst, const RenderTexture* src) {
    if (d3d == nullptr) {
        return;
    }
    applySamplePositions(static_cast<const D3D12Texture*>(dst));
    d3d->CopyResource(resourceOf(dst), resourceOf(src));
    resetSamplePositions();
}

// Resolves subresource 0 of the source into subresource 0 of the destination. The format comes
// from the destination, because the native call needs a typed one even when a resource is
// typeless.
void D3D12CommandList::resolveTexture(const RenderTexture* dst, const RenderTexture* src) {
    if (d3d == nullptr) {
        return;
    }
    const auto* destination = static_cast<const D3D12Texture*>(dst);
    applySamplePositions(destination);
    d3d->ResolveSubresource(resourceOf(dst), 0, resourceOf(src), 0,
                            destination != nullptr ? toDXGI(destination->desc.format) : DXGI_FORMAT_UNKNOWN);
    resetSamplePositions();
}

void D3D12CommandList::resolveTextureRegion(const RenderTexture* dst, uint32_t dstX, uint32_t dstY,
                                            const RenderTexture* src, const RenderRect* srcRect,
                                            RenderResolveMode resolveMode) {
    if (d3d == nullptr) {
        return;
    }
    // Region resolves exist from ID3D12GraphicsCommandList1 on. Without it nothing is recorded,
    // and the destination keeps its content.
    if (d3d1 == nullptr) {
        return;
    }
    const auto* destination = static_cast<const D3D12Texture*>(dst);
    applySamplePositions(destination);
    // Averaging is the default, so a mode other than MIN or MAX ends up here too.
    D3D12_RESOLVE_MODE mode = D3D12_RESOLVE_MODE_AVERAGE;
    if (resolveMode == RenderResolveMode::MIN) {
        mode = D3D12_RESOLVE_MODE_MIN;
    } else if (resolveMode == RenderResolveMode::MAX) {
        mode = D3D12_RESOLVE_MODE_MAX;
    }
    D3D12_RECT rect{};
    if (srcRect != nullptr) {
        rect = {srcRect->left, srcRect->top, srcRect->right, srcRect->bottom};
    }
    // The destination takes a corner and no size, because the extent comes from the source
    // rectangle. A null rectangle resolves the whole source subresource.
    d3d1->ResolveSubresourceRegion(resourceOf(dst), 0, dstX, dstY, resourceOf(src), 0,
                                   srcRect != nullptr ? &rect : nullptr,
                                   destination != nullptr ? toDXGI(destination->desc.format) : DXGI_FORMAT_UNKNOWN,
                                   mode);
    resetSamplePositions();
}

} // namespace pravik
