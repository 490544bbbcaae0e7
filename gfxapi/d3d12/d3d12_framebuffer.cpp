/*
 * Turns the attachments of a framebuffer description into render-target and depth-stencil
 * descriptors, one heap slot for each attachment that is present. The constructor walks the colour
 * attachments first and the depth attachment last, taking slots from the device's two target heap
 * allocators and writing a view into each. The textures, CPU handles and slot indices it keeps are
 * what remains of the description afterwards. The destructor hands the slots back to the same
 * allocators, so the device has to outlive the framebuffer.
 */
#include "gfxapi/d3d12/d3d12_framebuffer.h"

#include "gfxapi/d3d12/d3d12_com.h"
#include "gfxapi/d3d12/d3d12_descriptor_heap_allocator.h"
#include "gfxapi/d3d12/d3d12_device.h"
#include "gfxapi/d3d12/d3d12_format.h"
#include "gfxapi/d3d12/d3d12_resources.h"

namespace pravik {

namespace {

// Mip slice, first layer and layer count of an attachment: the view's, or the whole
// texture's first level without a view.
struct AttachmentRange {
    RenderTextureViewDimension dimension;
    uint32_t mipSlice;
    uint32_t arrayIndex;
    uint32_t arraySize;
};

AttachmentRange attachmentRange(const D3D12Texture* texture, const D3D12TextureView* view) {
    // A view's range is used as it stands, even where it covers fewer layers than the texture has.
    if (view != nullptr) {
        return {view->dimension, view->desc.mipSlice, view->desc.arrayIndex, view->desc.arraySize};
    }
    RenderTextureViewDimension dimension = RenderTextureViewDimension::UNKNOWN;
    switch (texture->desc.dimension) {
    case RenderTextureDimension::TEXTURE_1D:
        dimension = RenderTextureViewDimension::TEXTURE_1D;
        break;
    case RenderTextureDimension::TEXTURE_2D:
        dimension = RenderTextureViewDimension::TEXTURE_2D;
        break;
    case RenderTextureDimension::TEXTURE_3D:
        dimension = RenderTextureViewDimension::TEXTURE_3D;
        break;
    default:
        break;
    }
    return {dimension, 0, 0, texture->desc.arraySize};
}

} // namespace

D3D12Framebuffer::D3D12Framebuffer(D3D12Device* device, const RenderFramebufferDesc& desc) : device(device) {
    for (uint32_t i = 0; i < desc.colorAttachmentsCount; ++i) {
        // The view array is optional, and so is each entry in it. With a view, the texture comes
        // from the view and colorAttachments[i] is not read.
        const auto* view = desc.colorAttachmentViews != nullptr
                               ? static_cast<const D3D12TextureView*>(desc.colorAttachmentViews[i])
                               : nullptr;
        const auto* texture =
            view != nullptr ? view->texture : static_cast<const D3D12Texture*>(desc.colorAttachments[i]);
        // Attachment 0 alone sets the size. This happens before a slot is requested, so the size
        // is kept even when the descriptor heap is full.
        if (i == 0 && texture != nullptr) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        // A skipped attachment leaves no gap: textures A, null, C give colorTargets A, C, so an
        // index there can be lower than the attachment's index in the description.
        if (texture == nullptr) {
            continue;
        }
        const uint32_t slot = device->colorTargetHeapAllocator->allocate(1);
        if (slot == D3D12_NO_DESCRIPTOR_RANGE) {
            reportDescriptorHeapFull();
            continue;
        }
        D3D12_RENDER_TARGET_VIEW_DESC rtv{};
        // The view's format takes precedence, which lets a texture created with a typeless format
        // be bound through a typed view.
        rtv.Format = toDXGI(view != nullptr ? view->desc.format : texture->desc.format);
        const AttachmentRange range = attachmentRange(texture, view);
        // The texture's layer count decides this, not the view's. A view of layer 3 alone in a
        // 6-layer texture still needs the array form, with arrayIndex 3 and arraySize 1, because
        // the plain form has no field for choosing a layer.
        const bool array = texture->desc.arraySize >= 2;
        const bool multisampled = texture->desc.multisampling.sampleCount >= 2;
        switch (range.dimension) {
        case RenderTextureViewDimension::TEXTURE_1D:
            if (array) {
                rtv.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE1DARRAY;
                rtv.Texture1DArray = {range.mipSlice, range.arrayIndex, range.arraySize};
            } else {
                rtv.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE1D;
                rtv.Texture1D.MipSlice = range.mipSlice;
            }
            break;
        case RenderTextureViewDimension::TEXTURE_2D:
            if (array) {
                if (multisampled) {
                    rtv.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DMSARRAY;
                    // Multisampled textures have a single mip level, so these forms take no mip
                    // slice.
                    rtv.Texture2DMSArray = {range.arrayIndex, range.arraySize};
                } else {
                    rtv.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DARRAY;
                    rtv.Texture2DArray = {range.mipSlice, range.arrayIndex, range.arraySize, 0};
                }
            } else if (multisampled) {
                rtv.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DMS;
            } else {
                rtv.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2D;
                rtv.Texture2D.MipSlice = range.mipSlice;
            }
            break;
        case RenderTextureViewDimension::TEXTURE_3D:
            rtv.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE3D;
            // The view covers one depth slice, the first of the chosen mip level.
            rtv.Texture3D = {range.mipSlice, 0, 1};
            break;
        default:
            break;
        }
        const D3D12_CPU_DESCRIPTOR_HANDLE handle = device->colorTargetHeapAllocator->getCPUHandleAt(slot);
        device->d3d->CreateRenderTargetView(texture->d3d, &rtv, handle);
        // These three lists grow together, so the same index refers to the same attachment in
        // each.
        colorTargets.push_back(texture);
        colorHandles.push_back(handle);
        colorHandleIndices.push_back(slot);
    }

    const auto* depthView = static_cast<const D3D12TextureView*>(desc.depthAttachmentView);
    const auto* depthTexture =
        depthView != nullptr ? depthView->texture : static_cast<const D3D12Texture*>(desc.depthAttachment);
    if (depthTexture == nullptr) {
        return;
    }
    // The depth texture gives the size only when the description lists no colour attachments at
    // all.
    if (desc.colorAttachmentsCount == 0) {
        width = depthTexture->desc.width;
        height = depthTexture->desc.height;
    }
    const uint32_t slot = device->depthTargetHeapAllocator->allocate(1);
    // On this path the colour targets already made stay usable, and the depth members are left
    // unwritten.
    if (slot == D3D12_NO_DESCRIPTOR_RANGE) {
        reportDescriptorHeapFull();
        return;
    }
    D3D12_DEPTH_STENCIL_VIEW_DESC dsv{};
    // Two steps are needed for depth with stencil: D32_FLOAT_S8_UINT first becomes
    // R32G8X24_TYPELESS, then D32_FLOAT_S8X24_UINT, since a depth-stencil view cannot have a
    // typeless format. D32_FLOAT passes through both unchanged.
    dsv.Format = toDXGIDepthStencil(toDXGI(depthView != nullptr ? depthView->desc.format : depthTexture->desc.format));
    // A read-only depth view can be bound while the texture is in the depth-read state, so shaders
    // may sample the same depth during the pass.
    dsv.Flags = desc.depthAttachmentReadOnly ? D3D12_DSV_FLAG_READ_ONLY_DEPTH : D3D12_DSV_FLAG_NONE;
    const AttachmentRange range = attachmentRange(depthTexture, depthView);
    const bool array = depthTexture->desc.arraySize >= 2;
    const bool multisampled = depthTexture->desc.multisampling.sampleCount >= 2;
    switch (range.dimension) {
    case RenderTextureViewDimension::TEXTURE_1D:
        if (array) {
            dsv.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE1DARRAY;
            dsv.Texture1DArray = {range.mipSlice, range.arrayIndex, range.arraySize};
        } else {
            dsv.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE1D;
            dsv.Texture1D.MipSlice = range.mipSlice;
        }
        break;
    case RenderTextureViewDimension::TEXTURE_2D:
        if (array) {
            if (multisampled) {
                dsv.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DMSARRAY;
                dsv.Texture2DMSArray = {range.arrayIndex, range.arraySize};
            } else {
                dsv.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DARRAY;
                dsv.Texture2DArray = {range.mipSlice, range.arrayIndex, range.arraySize};
            }
        } else if (multisampled) {
            dsv.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DMS;
        } else {
            dsv.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2D;
            dsv.Texture2D.MipSlice = range.mipSlice;
        }
        break;
    default:
        break;
    }
    depthHandle = device->depthTargetHeapAllocator->getCPUHandleAt(slot);
    device->d3d->CreateDepthStencilView(depthTexture->d3d, &dsv, depthHandle);
    depthTarget = depthTexture;
    depthHandleIndex = slot;
}

D3D12Framebuffer::~D3D12Framebuffer() {
    // Slots were allocated singly, so they are freed singly and need not be adjacent. The textures
    // are not released here.
    for (const uint32_t slot : colorHandleIndices) {
        device->colorTargetHeapAllocator->free(slot, 1);
    }
    // The value 0xFFFFFFFF means that no depth slot is held; freeing it would pass the allocator
    // an index it never gave out.
    if (depthHandleIndex != 0xFFFFFFFFu) {
        device->depthTargetHeapAllocator->free(depthHandleIndex, 1);
    }
}

uint32_t D3D12Framebuffer::getWidth() const {
    return width;
}

uint32_t D3D12Framebuffer::getHeight() const {
    return height;
}

} // namespace pravik
