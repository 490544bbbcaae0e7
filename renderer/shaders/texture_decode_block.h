#pragma once
// Push-constant block of the TMEM texture decoder (textureDecode): one tile's format and
// placement in TMEM. Member order and offsets are those the shader declares.
#include <cstddef>
#include <cstdint>

namespace Vexo {

struct TextureDecodeCB {
    uint32_t Resolution[2] = {}; // width, height in texels
    uint32_t fmt = 0;            // RDP format code
    uint32_t siz = 0;            // RDP pixel size code
    uint32_t address = 0;        // TMEM byte address of the tile
    uint32_t stride = 0;         // TMEM bytes per texture row
    uint32_t tlut = 0;           // 0 none, 0x8000 RGBA16 palette, 0xC000 IA16 palette
    uint32_t palette = 0;        // palette number of 4-bit colour-indexed textures
};

static_assert(offsetof(TextureDecodeCB, fmt) == 8 && offsetof(TextureDecodeCB, siz) == 12 &&
              offsetof(TextureDecodeCB, address) == 16 && offsetof(TextureDecodeCB, stride) == 20 &&
              offsetof(TextureDecodeCB, tlut) == 24 && offsetof(TextureDecodeCB, palette) == 28 &&
              sizeof(TextureDecodeCB) == 32);

} // namespace Vexo
