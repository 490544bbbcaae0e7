#pragma once
// The DXGI format of each render-interface format, used by every Direct3D 12 object,
// and the format changes that some uses of a format need.
#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/render_enums.h"
#include "gfxapi/render_format.h"

namespace pravik {

// An invalid DXGI format: what a value past the last render format translates to.
constexpr DXGI_FORMAT DXGI_FORMAT_INVALID = static_cast<DXGI_FORMAT>(0xFFFFFFFFu);

// Direct3D 12's device-local heap that the CPU can write (newer than the DirectX
// headers this builds against).
constexpr D3D12_HEAP_TYPE D3D12_HEAP_TYPE_GPU_UPLOAD_VALUE = static_cast<D3D12_HEAP_TYPE>(5);

// Each format becomes the DXGI format of the same name, but D32_FLOAT_S8_UINT, which
// becomes R32G8X24_TYPELESS so that it can be viewed both as depth and as a texture.
DXGI_FORMAT toDXGI(RenderFormat format);

// For shader-resource views of textures: depth formats are read as their float channel.
DXGI_FORMAT toDXGIShaderResource(DXGI_FORMAT format);

// For depth-stencil views and a graphics pipeline's depth format.
DXGI_FORMAT toDXGIDepthStencil(DXGI_FORMAT format);

// BC1_TYPELESS to BC7_UNORM_SRGB: copies with footprints round their sizes to 4x4 blocks.
bool isBlockCompressed(RenderFormat format);

// GPU_UPLOAD becomes Direct3D 12's GPU upload heap; an unknown heap type is DEFAULT.
D3D12_HEAP_TYPE toD3D12(RenderHeapType heapType);

} // namespace pravik
