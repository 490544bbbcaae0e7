#pragma once
// What the RDP reference tests share: a 64 x 48 framebuffer in RDRAM that each frame
// starts by filling, the 16 x 16 test texture, the other-mode and combiner encodings,
// and the combiner's arithmetic as the RDP computes it.
#include <algorithm>
#include <cstdint>

#include "rdram_frame_device.h"

namespace rdp_reference_frame {

constexpr uint32_t ColorAddress = 0x100000;
constexpr uint32_t DepthAddress = 0x180000;
constexpr uint32_t TextureAddress = 0x200000;
constexpr uint32_t Width = 64, Height = 48;
constexpr uint32_t TextureSize = 16;
constexpr uint8_t FmtRGBA = 0, Siz16 = 2, Siz32 = 3;
constexpr uint16_t Background = 0x4211; // 8, 8, 8 with coverage
constexpr uint32_t Background32 = 0x080808FF;
constexpr uint16_t ClearedDepthWord = 0xFFFC; // the farthest depth

// Other mode high: cycle types, the dither fields, the bi-lerp bits set as games set
// them (their absence selects the YUV conversion), texture LOD and perspective.
constexpr uint32_t OneCycle = 0u << 20, TwoCycle = 1u << 20, CopyCycle = 2u << 20, FillCycle = 3u << 20;
constexpr uint32_t ColorDitherMagicSquare = 0u << 6, ColorDitherBayer = 1u << 6, ColorDitherNone = 3u << 6;
constexpr uint32_t AlphaDitherPattern = 0u << 4, AlphaDitherNotPattern = 1u << 4, AlphaDitherNoise = 2u << 4,
                   AlphaDitherNone = 3u << 4;
constexpr uint32_t NoDither = ColorDitherNone | AlphaDitherNone;
constexpr uint32_t BiLerpBits = 6u << 9;
constexpr uint32_t TextureLOD = 1u << 16, Perspective = 1u << 19;

// Other mode low: the depth source, compare and update, the depth modes.
constexpr uint32_t ZSourcePrim = 1u << 2, ZCompare = 1u << 4, ZUpdate = 1u << 5;
constexpr uint32_t ZModeOpaque = 0u << 10, ZModeInterpenetrating = 1u << 10, ZModeTransparent = 2u << 10,
                   ZModeDecal = 3u << 10;
// One cycle blend: P = pixel, A = pixel alpha, M = memory, B = 1 - A; image read, forced blending.
constexpr uint32_t BlendPixelOverMemory = (1u << 22) | (1u << 14) | (1u << 6);

constexpr uint16_t rgba5551(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 1) {
    return uint16_t((r << 11) | (g << 6) | (b << 1) | a);
}

// A 16-bit value in both halves of the fill register.
constexpr uint32_t bothHalves(uint16_t value) {
    return (uint32_t(value) << 16) | value;
}

// Every texel of the test texture is different: red and green count s and t.
constexpr uint16_t texel(uint32_t s, uint32_t t) {
    return rgba5551(s * 2 + 1, t * 3 + 2, (s + t) & 31);
}

// One cycle of the combiner by the RDP's slot numbers; the set-combine words as one
// value: the first word (A and C of both cycles, alpha A and C of the first) in the low
// half, the second in the high half.
struct CombineCycle {
    uint32_t a, b, c, d, aa, ab, ac, ad;
};
constexpr uint64_t combine(const CombineCycle& first, const CombineCycle& second) {
    const uint32_t low =
        (first.a << 20) | (first.c << 15) | (first.aa << 12) | (first.ac << 9) | (second.a << 5) | second.c;
    const uint32_t high = (first.b << 28) | (second.b << 24) | (second.aa << 21) | (second.ac << 18) | (first.d << 15) |
                          (first.ab << 12) | (first.ad << 9) | (second.d << 6) | (second.ab << 3) | second.ad;
    return (uint64_t(high) << 32) | low;
}
// Selector values: colour ones as the RDP numbers them per slot, alpha likewise.
constexpr uint32_t Combined = 0, Texel0 = 1, Texel1 = 2, Prim = 3, Shade = 4, Env = 5, OneA = 6, PrimAlphaC = 10,
                   LODFractionC = 13, ZeroA = 15, ZeroB = 15, ZeroC = 31, ZeroD = 7;
constexpr uint32_t AlphaTexel0 = 1, AlphaPrim = 3, AlphaShade = 4, AlphaOne = 6, AlphaZero = 7;
constexpr CombineCycle PassTexel0 = {ZeroA, ZeroB, ZeroC, Texel0, AlphaZero, AlphaZero, AlphaZero, AlphaTexel0};
constexpr CombineCycle PassPrim = {ZeroA, ZeroB, ZeroC, Prim, AlphaZero, AlphaZero, AlphaZero, AlphaPrim};
constexpr CombineCycle PassCombined = {ZeroA, ZeroB, ZeroC, Combined, AlphaZero, AlphaZero, AlphaZero, AlphaOne};

// The RDP's cycle, ((A - B) x C + D x 256 + 128) >> 8, and its last cycle's clamp of
// the 9-bit result: 0x180-0x1FF are negative (0), 0x100-0x17F past the top (255).
constexpr int32_t combineStep(int32_t a, int32_t b, int32_t c, int32_t d) {
    return ((a - b) * c + d * 256 + 128) >> 8;
}
constexpr int32_t nineBitClamp(int32_t value) {
    const int32_t bits = value & 0x1FF;
    return bits >= 0x180 ? 0 : std::min(bits, 255);
}

// A 16.16 coefficient split as the RDP's blocks hold it: integer halves in one word,
// fraction halves in the word four later.
inline void putPair(uint32_t* words, uint32_t index, int32_t high, int32_t low) {
    words[index] = (uint32_t(high) & 0xFFFF0000u) | (uint32_t(low) >> 16);
    words[index + 4] = (uint32_t(high) << 16) | (uint32_t(low) & 0xFFFFu);
}

// Where a rectangle's pixel lies: the RDP covers the pixels whose upper-left corner lies
// inside it whole, its first and last row and column as much as the rest (with the four
// samples the renderer draws with here, every sample of them).
enum class Expect { Texel, Background };
inline Expect classify(int32_t pixel, int32_t first, int32_t pastLast) {
    return pixel >= first && pixel < pastLast ? Expect::Texel : Expect::Background;
}

constexpr int32_t ceilQuarters(int32_t quarters) {
    return (quarters + 3) >> 2;
}

// A plane receding towards the top: at y = Top it is `farW` times as far as at y =
// Bottom, where t runs from `topT` to 0 (s stays 0), so t's step per row shrinks from
// row to row.
constexpr int32_t Left = 8, Right = 56, Top = 4, Bottom = 44;
inline double planeT(double y, double topT, double farW) {
    const double a = (y - Top) / double(Bottom - Top);
    return ((1.0 - a) * topT / farW) / ((1.0 - a) / farW + a);
}

class RDPReferenceFrame : public Vexo::test::RDRAMFrameDevice {
protected:
    uint16_t pixel(uint32_t x, uint32_t y) const { return word16(ColorAddress + (y * Width + x) * 2); }

    // A fill of the whole colour image the RDP has now.
    void fill(uint32_t fillColor) {
        rdp().setOtherMode(FillCycle | NoDither, 0);
        rdp().setFillColor(fillColor);
        rdp().fillRect(0, 0, (Width - 1) * 4, (Height - 1) * 4);
    }
    void fillImage(uint32_t address, uint32_t fillColor, uint8_t siz = Siz16) {
        rdp().setColorImage(FmtRGBA, siz, Width, address);
        rdp().setScissor(0, 0, 0, Width * 4, Height * 4);
        fill(fillColor);
    }

    // The frame starts from a filled framebuffer, not from what an earlier frame left on the GPU.
    void startFrame(uint8_t siz = Siz16) {
        fillImage(ColorAddress, siz == Siz32 ? Background32 : bothHalves(Background), siz);
    }
    // The depth image at its farthest value, filled as a framebuffer; a frame starts after it.
    void clearDepth() {
        rdp().setDepthImage(DepthAddress);
        fillImage(DepthAddress, bothHalves(ClearedDepthWord));
    }

    // The test texture into TMEM as tile 0: 16 x 16 texels of 16 bits, clamped at its edges.
    void loadTexture(uint32_t otherModeHigh) {
        for (uint32_t t = 0; t < TextureSize; t++) {
            for (uint32_t s = 0; s < TextureSize; s++) {
                setWord16(TextureAddress + (t * TextureSize + s) * 2, texel(s, t));
            }
        }
        rdp().setOtherMode(otherModeHigh, 0);
        rdp().setTextureImage(FmtRGBA, Siz16, TextureSize, TextureAddress);
        rdp().setTile(0, FmtRGBA, Siz16, TextureSize * 2 / 8, 0, 0, 0, 0, 0, 0, 0, 0);
        rdp().loadTile(0, 0, 0, (TextureSize - 1) << 2, (TextureSize - 1) << 2);
        rdp().setTileSize(0, 0, 0, (TextureSize - 1) << 2, (TextureSize - 1) << 2);
    }

    // The receding plane (see planeT) as two raw triangles with perspective over the
    // textures' first `maxLevel` + 1 levels, shaded white.
    void drawRecedingPlane(double topT, double farW, uint32_t maxLevel) {
        using Vexo::float2;
        using Vexo::float4;
        const auto w = float(farW), t = float(topT);
        const float4 positions[6] = {{Left, Top, 0, w},  {Right, Top, 0, w},    {Left, Bottom, 0, 1},
                                     {Right, Top, 0, w}, {Right, Bottom, 0, 1}, {Left, Bottom, 0, 1}};
        const float2 texcoords[6] = {{0, t}, {0, t}, {0, 0}, {0, t}, {0, 0}, {0, 0}};
        const float4 colors[6] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
        rdp().drawRawTriangles(2, positions, texcoords, colors, 0, uint8_t(maxLevel));
    }
};

} // namespace rdp_reference_frame
