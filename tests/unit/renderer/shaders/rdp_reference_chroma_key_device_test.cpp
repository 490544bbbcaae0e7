// The chroma key drawn by the renderer on lavapipe, written back into RDRAM and checked
// pixel by pixel against the RDP as its documentation describes it: with key enable on,
// the last combiner cycle set to (A - key centre) x key scale gives its A input as the
// colour and the key alpha as the alpha, the least over r, g, b of
// width - |(A - centre) x scale| with the 4.8 width's 1.0 the full alpha, clamped.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/rdp_reference_frame.h"

namespace rdp_reference_chroma_key_device_test {
namespace {

using namespace rdp_reference_frame;

constexpr uint32_t KeyEnable = 1u << 8; // other mode high
constexpr uint32_t KeyCenter = 6, KeyScale = 6; // colour B and C selectors
// The blender in both cycles: the pixel over the blend colour by the pixel's alpha, forced.
constexpr uint32_t PixelOverBlendColor = (2u << 22) | (2u << 20) | (1u << 14);
constexpr uint32_t BlendColor = 0x30507000;

struct KeyCase {
    const char* name;
    bool enabled;
    std::array<uint32_t, 3> center, scale, width; // r, g, b; widths 4.8
};

// A texel channel of the test texture as the texture unit widens it.
uint32_t texelChannel(uint16_t word, uint32_t i) {
    const uint32_t c = (uint32_t(word) >> (11 - 5 * i)) & 31;
    return (c << 3) | (c >> 2);
}

// The pixel the RDP writes for the texel `word`: the keyed (or, with the key off,
// combined) colour blended over the blend colour by its alpha in the blender's five bits.
uint16_t expectedPixel(const KeyCase& c, uint16_t word) {
    std::array<uint32_t, 3> color{};
    int32_t alpha = 255;
    for (uint32_t i = 0; i < 3; i++) {
        const int32_t a = int32_t(texelChannel(word, i));
        const int32_t difference = (a - int32_t(c.center[i])) * int32_t(c.scale[i]);
        if (c.enabled) {
            color[i] = uint32_t(a);
            alpha = std::min(alpha, std::clamp((int32_t(c.width[i]) * 256 - std::abs(difference)) >> 8, 0, 255));
        } else {
            color[i] = uint32_t(nineBitClamp(combineStep(a, int32_t(c.center[i]), int32_t(c.scale[i]), 0)));
        }
    }
    // The combiner's own alpha is zero here: only the key gives the pixel any.
    alpha = c.enabled ? alpha : 0;
    uint32_t out[3];
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t under = (BlendColor >> (24 - 8 * i)) & 0xFF;
        const uint32_t a5 = uint32_t(alpha) >> 3, b5 = ((~uint32_t(alpha) & 0xFF) >> 3) + 1;
        out[i] = std::min((color[i] * a5 + under * b5) >> 5, 255u) >> 3;
    }
    return rgba5551(out[0], out[1], out[2]);
}

class ChromaKeyReference : public RDPReferenceFrame {};

// The test texture 1:1 on a 16 x 16 rectangle, keyed about the colour of its middle
// texel, blended over the blend colour by the pixel's alpha (memory is left out: the blend
// unit's rounding of a blend over memory is a bound of its own, see ubershader.md).
TEST_F(ChromaKeyReference, AKeyedDrawShowsItsTexelWithTheKeyAlphaOfItsDistanceFromTheCentre) {
    constexpr int32_t x0 = 24, y0 = 16;
    const uint16_t middle = texel(8, 8);
    const std::array<uint32_t, 3> middleColor = {texelChannel(middle, 0), texelChannel(middle, 1),
                                                 texelChannel(middle, 2)};
    for (const KeyCase c : {
             KeyCase{"a narrow key at full scale", true, middleColor, {255, 255, 255}, {0x40, 0x40, 0x40}},
             KeyCase{"soft keys of their own per channel", true, middleColor, {0x80, 0x40, 0xC0}, {0x80, 0x1A0, 0xF0}},
             KeyCase{"a key wider than one", true, {0, 0, 0}, {255, 255, 255}, {0xFFF, 0xFFF, 0xFFF}},
             KeyCase{"the key off: the combiner's own result", false, middleColor, {0x80, 0x40, 0xC0}, {0x80, 0x1A0, 0xF0}},
         }) {
        startFrame();
        loadTexture(OneCycle | NoDither | BiLerpBits);
        const CombineCycle keyed = {Texel0, KeyCenter, KeyScale, ZeroD, AlphaZero, AlphaZero, AlphaZero, AlphaZero};
        rdp().setCombine(combine(keyed, keyed));
        rdp().setKeyR(c.center[0], c.scale[0], c.width[0]);
        rdp().setKeyGB(c.center[1], c.scale[1], c.width[1], c.center[2], c.scale[2], c.width[2]);
        rdp().setBlendColor(BlendColor);
        rdp().setOtherMode(OneCycle | NoDither | BiLerpBits | (c.enabled ? KeyEnable : 0u), PixelOverBlendColor);
        rdp().texRect(x0 * 4, y0 * 4, (x0 + 16) * 4, (y0 + 16) * 4, 0, 0, 0, 1 << 10, 1 << 10, false);
        fullSync();
        uint32_t exact = 0, total = 0;
        // One pixel inside each edge: the edges are half covered with four samples.
        for (uint32_t t = 1; t + 1 < TextureSize; t++) {
            for (uint32_t s = 1; s + 1 < TextureSize; s++) {
                const uint16_t expected = expectedPixel(c, texel(s, t));
                const uint16_t drawn = pixel(uint32_t(x0) + s, uint32_t(y0) + t);
                if (drawn != expected && total - exact < 4) {
                    ADD_FAILURE() << c.name << ", texel " << s << "," << t << ": " << std::hex << drawn
                                  << " where the RDP writes " << expected;
                }
                exact += drawn == expected ? 1 : 0;
                total++;
            }
        }
        EXPECT_EQ(exact, total) << c.name << ": " << exact << " of " << total << " pixels exact ("
                                << std::to_string(100.0 * exact / total) << "%)";
    }
}

} // namespace
} // namespace rdp_reference_chroma_key_device_test
