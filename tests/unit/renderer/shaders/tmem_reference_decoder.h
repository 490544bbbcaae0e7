#pragma once
// A CPU decoder of TMEM tiles into RGBA float texels, written step by step from the
// decoding rules of the console's texture memory (odd-row word swap, palettes, every
// format and size), as the reference the GPU decoder is compared with.
#include <array>
#include <cstdint>
#include <vector>

#include "shaders/texture_decode_block.h"

namespace Vexo::tmem_reference {

using Texel = std::array<float, 4>;
using Tmem = std::array<uint8_t, 4096>;

inline Texel bytes(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

inline Texel rgba16(uint32_t v) {
    auto channel = [](uint32_t x) { return ((x << 3) | (x >> 2)) / 255.0f; };
    return {channel((v >> 11) & 31), channel((v >> 6) & 31), channel((v >> 1) & 31), (v & 1) ? 1.0f : 0.0f};
}

inline Texel decodeTexel(const Tmem& tmem, const TextureDecodeCB& cb, uint32_t x, uint32_t y) {
    const bool oddRow = (y & 1) != 0;
    const bool oddColumn = (x & 1) != 0;
    const bool rgba32 = cb.fmt == 0 && cb.siz == 3;
    const bool palettized = cb.tlut > 0;
    const uint32_t s = rgba32 ? 2 : cb.siz;
    const uint32_t mask = (rgba32 || palettized) ? 2047 : 4095;
    const uint32_t k = y * cb.stride + ((x << s) >> 1);

    auto byteAt = [&](uint32_t n, uint32_t h) -> uint32_t {
        uint32_t a = cb.address + n;
        if (oddRow) {
            const uint32_t r = cb.stride == 0 ? 0 : n / cb.stride * cb.stride;
            a = cb.address + r + (((n - r) / 4) ^ 1) * 4 + (n & 3);
        }
        return tmem[((a & mask) | h) & 4095];
    };

    const uint32_t b0 = byteAt(k, 0);
    const uint32_t b1 = byteAt(k + 1, 0);
    const uint32_t nibble = oddColumn ? (b0 & 15) : ((b0 >> 4) & 15);

    if (palettized) {
        const uint32_t e = cb.siz == 0 ? 2048 + (cb.palette << 7) + (nibble << 3) : 2048 + (b0 << 3);
        const uint32_t entry = (uint32_t(tmem[e & 4095]) << 8) | tmem[(e + 1) & 4095];
        if (cb.tlut == 0x8000) {
            return rgba16(entry);
        }
        if (cb.tlut == 0xC000) {
            return bytes(entry >> 8, entry >> 8, entry >> 8, entry & 255);
        }
        return {0, 0, 0, 1};
    }

    const uint32_t q = rgba32 ? k : k + 2;
    const uint32_t h = rgba32 ? 2048 : 0;
    const uint32_t b2 = byteAt(q, h);
    const uint32_t b3 = byteAt(q + 1, h);

    switch (cb.siz) {
    case 3:
        if (cb.fmt == 0) {
            return bytes(b0, b1, b2, b3);
        }
        if (cb.fmt >= 2 && cb.fmt <= 4) {
            return oddColumn ? bytes(b0, b1, b0, b1) : bytes(b2, b3, b2, b3);
        }
        break;
    case 2:
        if (cb.fmt == 0) {
            return rgba16((b0 << 8) | b1);
        }
        if (cb.fmt == 3) {
            return bytes(b0, b0, b0, b1);
        }
        if (cb.fmt == 2 || cb.fmt == 4) {
            return bytes(b0, b1, b0, b1);
        }
        break;
    case 1:
        if (cb.fmt == 3) {
            const uint32_t i = ((b0 >> 4) << 4) | (b0 >> 4);
            const uint32_t a = ((b0 & 15) << 4) | (b0 & 15);
            return bytes(i, i, i, a);
        }
        if (cb.fmt == 0 || cb.fmt == 2 || cb.fmt == 4) {
            return bytes(b0, b0, b0, b0);
        }
        break;
    case 0:
        if (cb.fmt == 0 || cb.fmt == 4) {
            const uint32_t v = (nibble << 4) | nibble;
            return bytes(v, v, v, v);
        }
        if (cb.fmt == 3) {
            const uint32_t j = nibble & 14;
            const uint32_t i = (j << 4) | (j << 1) | (j >> 2);
            return {i / 255.0f, i / 255.0f, i / 255.0f, (nibble & 1) ? 1.0f : 0.0f};
        }
        if (cb.fmt == 2) {
            const uint32_t v = (cb.palette << 4) | nibble;
            return bytes(v, v, v, v);
        }
        break;
    default:
        break;
    }
    return {0, 0, 0, 1};
}

/// The whole tile, row by row.
inline void decode(const Tmem& tmem, const TextureDecodeCB& cb, std::vector<Texel>& out) {
    out.resize(size_t(cb.Resolution[0]) * cb.Resolution[1]);
    Texel* texel = out.data();
    for (uint32_t y = 0; y < cb.Resolution[1]; y++) {
        for (uint32_t x = 0; x < cb.Resolution[0]; x++) {
            *texel++ = decodeTexel(tmem, cb, x, y);
        }
    }
}

} // namespace Vexo::tmem_reference
