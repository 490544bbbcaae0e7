#pragma once
// The description of a one-sample 2-D texture with one mip level, the kind most of the
// renderer's own textures are; callers change what differs (samples, clear value).
#include <cstdint>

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

} // namespace Vexo
