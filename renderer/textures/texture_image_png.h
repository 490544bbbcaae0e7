#pragma once
// PNG replacement images: decoded to 8-bit RGBA with stb_image and uploaded as one
// R8G8B8A8_UNORM level. The size is read before decoding, so a small file that
// claims a huge image is refused without allocating for it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "gfxapi/render_interface.h"
#include "renderer/textures/texture.h"

namespace Vexo {

constexpr uint32_t PNGMagic = 0x474E5089; // 0x89 'P' 'N' 'G'

/// Creates `dst`'s texture from PNG bytes. False, touching nothing, when the image
/// does not decode or is larger than the image limits; `failure` says which.
bool uploadTexturePNG(Texture* dst, pravik::RenderDevice* device, pravik::RenderCommandList* commandList,
                      std::span<const uint8_t> bytes, std::unique_ptr<pravik::RenderBuffer>& uploadResource,
                      std::string* failure = nullptr);

} // namespace Vexo
