#pragma once
// The records of the RDP's texture path: the image a load reads from, the eight
// tile descriptors, and the load operation a load command records for the replay
// at the end of the frame.
#include <cstdint>

namespace Vexo {

/// The texture or colour image (width in pixels).
struct TextureImage {
    uint32_t address = 0;
    uint8_t fmt = 0;
    uint8_t siz = 0;
    uint16_t width = 0;

    friend constexpr bool operator==(const TextureImage&, const TextureImage&) = default;
};

struct TileDescriptor {
    uint8_t fmt = 0;    // 0 RGBA, 1 YUV, 2 CI, 3 IA, 4 I
    uint8_t siz = 0;    // 0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit
    uint16_t line = 0;  // row stride in 64-bit TMEM words
    uint16_t tmem = 0;  // start address in 64-bit TMEM words
    uint8_t palette = 0;
    uint8_t cms = 0;    // bit 0 mirror, bit 1 clamp
    uint8_t cmt = 0;
    uint8_t masks = 0;
    uint8_t maskt = 0;
    uint8_t shifts = 0;
    uint8_t shiftt = 0;
    uint16_t uls = 0;   // 10.2, except after a load block: texels
    uint16_t ult = 0;
    uint16_t lrs = 0;
    uint16_t lrt = 0;   // a load block keeps its dxt here

    /// 32-bit RGBA texels are split across the two halves of TMEM.
    constexpr bool splitsRGBA32() const { return fmt == 0 && siz == 3; }

    friend constexpr bool operator==(const TileDescriptor&, const TileDescriptor&) = default;
};

enum class LoadOperationType : uint32_t {
    Tile = 0,
    Block = 1,
    TLUT = 2,
};

struct LoadOperation {
    LoadOperationType type = LoadOperationType::Tile;
    TileDescriptor tile;   // after the load stored its coordinates
    TextureImage texture;
    uint8_t tileIndex = 0;
    uint16_t uls = 0;      // the command's values
    uint16_t ult = 0;
    uint16_t lrs = 0;
    uint16_t lrt = 0;      // dxt for a load block

    friend constexpr bool operator==(const LoadOperation&, const LoadOperation&) = default;
};

} // namespace Vexo
