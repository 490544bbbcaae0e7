#pragma once
// A CPU decoder of TMEM tiles into RGBA float texels, written from the decoding rules
// of the console's texture memory (odd-row word swap, palettes, every format and size),
// as the reference the GPU decoder is compared with. What depends only on the tile is
// worked out once per tile and what depends only on the row once per row, so that the
// reference is quick enough to stand beside the GPU in a benchmark.
#include <array>
#include <cstdint>
#include <vector>

#include "renderer/shaders/texture_decode_block.h"

namespace Vexo::tmem_reference {

using Texel = std::array<float, 4>;
using Tmem = std::array<uint8_t, 4096>;

// n / 255 for every byte, the same floats a division gives.
constexpr std::array<float, 256> byteFloatTable = [] {
    std::array<float, 256> t{};
    for (uint32_t i = 0; i < 256; i++) {
        t[i] = float(i) / 255.0f;
    }
    return t;
}();

inline const std::array<float, 256>& byteFloats() {
    return byteFloatTable;
}

inline Texel bytes(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const std::array<float, 256>& f = byteFloats();
    return {f[r & 255], f[g & 255], f[b & 255], f[a & 255]};
}

// 5-5-5-1: each 5-bit channel widened to 8 bits by repeating its top bits.
inline Texel rgba16(uint32_t v) {
    auto channel = [](uint32_t x) { return (x << 3) | (x >> 2); };
    const std::array<float, 256>& f = byteFloats();
    return {f[channel((v >> 11) & 31)], f[channel((v >> 6) & 31)], f[channel((v >> 1) & 31)], (v & 1) ? 1.0f : 0.0f};
}

/// How a tile's texels are decoded, decided by its format, size and TLUT mode.
enum class Kind {
    Palette,    // colour from a TLUT entry
    RGBA32,     // red, green from the low half of TMEM, blue, alpha from the high half
    Words32,    // 32-bit IA / I / CI: two bytes of the pair by column
    RGBA16,
    IA16,
    Words16,    // 16-bit I / CI: (b0, b1, b0, b1)
    IA8,
    I8,
    I4,
    IA4,
    CI4,        // 4-bit colour index shown as intensity with the palette as high bits
    YUV16,      // (U, V, Y, Y) of the texel pair's word U Y0 V Y1
    Black,      // unknown formats
};

/// The TLUT field's top bit turns the palette on; its lower bit alone only names a type.
inline bool palettized(const TextureDecodeCB& cb) {
    return (cb.tlut & 0x8000) != 0;
}

inline Kind kindOf(const TextureDecodeCB& cb) {
    if (palettized(cb)) {
        return Kind::Palette;
    }
    const uint32_t fmt = cb.fmt;
    switch (cb.siz) {
    case 3:
        return fmt == 0 ? Kind::RGBA32 : (fmt >= 2 && fmt <= 4) ? Kind::Words32 : Kind::Black;
    case 2:
        return fmt == 0   ? Kind::RGBA16
               : fmt == 1 ? Kind::YUV16
               : fmt == 3 ? Kind::IA16
               : (fmt == 2 || fmt == 4) ? Kind::Words16
                                        : Kind::Black;
    case 1:
        return fmt == 3 ? Kind::IA8 : (fmt == 0 || fmt == 2 || fmt == 4) ? Kind::I8 : Kind::Black;
    case 0:
        return (fmt == 0 || fmt == 4) ? Kind::I4 : fmt == 3 ? Kind::IA4 : fmt == 2 ? Kind::CI4 : Kind::Black;
    default:
        return Kind::Black;
    }
}

/// Reads the bytes of one row of a tile.
class RowReader {
public:
    RowReader(const Tmem& tmem, const TextureDecodeCB& cb, uint32_t y)
        : tmem(tmem), address(cb.address), stride(cb.stride), rowStart(y * cb.stride), oddRow((y & 1) != 0),
          mask((palettized(cb) || (cb.fmt == 0 && cb.siz == 3)) ? 2047 : 4095) {}

    /// The byte at tile offset n, h selecting the high half of TMEM. Odd rows swap the
    /// two 32-bit words of every 64-bit TMEM word.
    uint32_t at(uint32_t n, uint32_t h) const {
        uint32_t a = address + n;
        if (oddRow) {
            // The row of the offset: this one unless the offset runs past the stride.
            const uint32_t r = (n - rowStart < stride) ? rowStart : stride == 0 ? 0 : n / stride * stride;
            a = address + r + (((n - r) / 4) ^ 1) * 4 + (n & 3);
        }
        return tmem[((a & mask) | h) & 4095];
    }

private:
    const Tmem& tmem;
    uint32_t address;
    uint32_t stride;
    uint32_t rowStart;
    bool oddRow;
    uint32_t mask;
};

template <Kind kind>
inline Texel decodeTexel(const Tmem& tmem, const TextureDecodeCB& cb, const RowReader& row, uint32_t x, uint32_t y) {
    const bool oddColumn = (x & 1) != 0;
    const uint32_t s = kind == Kind::RGBA32 ? 2 : cb.siz;
    const uint32_t k = y * cb.stride + ((x << s) >> 1);
    const uint32_t b0 = row.at(k, 0);
    const uint32_t nibble = oddColumn ? (b0 & 15) : (b0 >> 4);

    switch (kind) { // known at compile time: one loop per kind
    case Kind::Palette: {
        const uint32_t e = cb.siz == 0 ? 2048 + (cb.palette << 7) + (nibble << 3) : 2048 + (b0 << 3);
        const uint32_t entry = (uint32_t(tmem[e & 4095]) << 8) | tmem[(e + 1) & 4095];
        if (cb.tlut == 0x8000) {
            return rgba16(entry);
        }
        if (cb.tlut == 0xC000) {
            return bytes(entry >> 8, entry >> 8, entry >> 8, entry);
        }
        return {0, 0, 0, 1};
    }
    case Kind::RGBA32:
        return bytes(b0, row.at(k + 1, 0), row.at(k, 2048), row.at(k + 1, 2048));
    case Kind::Words32:
        if (oddColumn) {
            const uint32_t b1 = row.at(k + 1, 0);
            return bytes(b0, b1, b0, b1);
        } else {
            const uint32_t b2 = row.at(k + 2, 0);
            const uint32_t b3 = row.at(k + 3, 0);
            return bytes(b2, b3, b2, b3);
        }
    case Kind::RGBA16:
        return rgba16((b0 << 8) | row.at(k + 1, 0));
    case Kind::IA16:
        return bytes(b0, b0, b0, row.at(k + 1, 0));
    case Kind::Words16: {
        const uint32_t b1 = row.at(k + 1, 0);
        return bytes(b0, b1, b0, b1);
    }
    case Kind::IA8: {
        const uint32_t i = ((b0 >> 4) << 4) | (b0 >> 4);
        const uint32_t a = ((b0 & 15) << 4) | (b0 & 15);
        return bytes(i, i, i, a);
    }
    case Kind::I8:
        return bytes(b0, b0, b0, b0);
    case Kind::I4: {
        const uint32_t v = (nibble << 4) | nibble;
        return bytes(v, v, v, v);
    }
    case Kind::IA4: {
        const uint32_t j = nibble & 14;
        const uint32_t i = (j << 4) | (j << 1) | (j >> 2);
        const float f = byteFloats()[i];
        return {f, f, f, (nibble & 1) ? 1.0f : 0.0f};
    }
    case Kind::CI4: {
        // The palette number may carry the value past one byte.
        const float v = float((cb.palette << 4) | nibble) / 255.0f;
        return {v, v, v, v};
    }
    case Kind::YUV16: {
        // The pair's word starts at the even texel: U, Y0, V, Y1.
        const uint32_t pair = oddColumn ? k - 2 : k;
        const uint32_t y = row.at(k + 1, 0);
        return bytes(row.at(pair, 0), row.at(pair + 2, 0), y, y);
    }
    case Kind::Black:
        break;
    }
    return {0, 0, 0, 1};
}

template <Kind kind>
void decodeTile(const Tmem& tmem, const TextureDecodeCB& cb, Texel* texel) {
    for (uint32_t y = 0; y < cb.Resolution[1]; y++) {
        const RowReader row(tmem, cb, y);
        for (uint32_t x = 0; x < cb.Resolution[0]; x++) {
            *texel++ = decodeTexel<kind>(tmem, cb, row, x, y);
        }
    }
}

/// The whole tile, row by row.
inline void decode(const Tmem& tmem, const TextureDecodeCB& cb, std::vector<Texel>& out) {
    out.resize(size_t(cb.Resolution[0]) * cb.Resolution[1]);
    Texel* texels = out.data();
    switch (kindOf(cb)) {
    case Kind::Palette:
        return decodeTile<Kind::Palette>(tmem, cb, texels);
    case Kind::RGBA32:
        return decodeTile<Kind::RGBA32>(tmem, cb, texels);
    case Kind::Words32:
        return decodeTile<Kind::Words32>(tmem, cb, texels);
    case Kind::RGBA16:
        return decodeTile<Kind::RGBA16>(tmem, cb, texels);
    case Kind::IA16:
        return decodeTile<Kind::IA16>(tmem, cb, texels);
    case Kind::Words16:
        return decodeTile<Kind::Words16>(tmem, cb, texels);
    case Kind::IA8:
        return decodeTile<Kind::IA8>(tmem, cb, texels);
    case Kind::I8:
        return decodeTile<Kind::I8>(tmem, cb, texels);
    case Kind::I4:
        return decodeTile<Kind::I4>(tmem, cb, texels);
    case Kind::IA4:
        return decodeTile<Kind::IA4>(tmem, cb, texels);
    case Kind::CI4:
        return decodeTile<Kind::CI4>(tmem, cb, texels);
    case Kind::YUV16:
        return decodeTile<Kind::YUV16>(tmem, cb, texels);
    case Kind::Black:
        return decodeTile<Kind::Black>(tmem, cb, texels);
    }
}

} // namespace Vexo::tmem_reference
