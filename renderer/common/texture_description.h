#pragma once
// The description of a one-sample 2-D texture with one mip level, the kind most of the
// renderer's own textures are, and a 2-D view of one; callers change what differs
// (samples, clear value).
#include <cstdint>
#include <memory>

#include "gfxapi/render_interface.h"
#include "gfxapi/render_records.h"

namespace Vexo {

inline pravik::RenderTextureDesc texture2DDescription(uint32_t width, uint32_t height, pravik::RenderFormat format,
                                                      uint32_t flags) {
    pravik::RenderTextureDesc desc;
    desc.dimension = pravik::RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = format;
    desc.flags = flags;
    return desc;
}

inline std::unique_ptr<pravik::RenderTextureView> createTextureView2D(pravik::RenderTexture* texture,
                                                                     pravik::RenderFormat format) {
    pravik::RenderTextureViewDesc desc;
    desc.format = format;
    desc.dimension = pravik::RenderTextureViewDimension::TEXTURE_2D;
    return texture->createTextureView(desc);
}

} // namespace Vexo
