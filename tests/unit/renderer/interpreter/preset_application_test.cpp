// The pieces of the presets at the end of a frame: the lights a material preset attaches
// to a draw call, placed and tinted by the call, and the key by which draw-call presets
// recognise a call. Their use through the whole frame end is in full_sync_test.cpp.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "renderer/interpreter/preset_application.h"

namespace preset_application_test {
namespace {

using Vexo::float3;
using Vexo::float4;
using Vexo::LightAttributes;
using Vexo::PointLight;
using Vexo::PresetMaterial;

TEST(AttachedLights, AreScaledMovedTintedAndAttenuatedByTheCall) {
    LightAttributes light;
    light.position = {1.0f, -2.0f, 4.0f};
    light.direction = {0.0f, -1.0f, 0.5f};
    light.diffuseColor = {1.0f, 0.5f, 0.25f};
    light.specularColor = {0.8f, 0.8f, 0.8f};
    light.attenuationRadius = 200.0f;
    light.pointRadius = 7.0f;
    light.spotFalloffCosine = 0.3f;
    light.spotMaxCosine = 0.6f;
    light.shadowOffset = 3.0f;
    light.attenuationExponent = 2.0f;
    light.flickerIntensity = 0.1f;
    light.groupBits = 0x11;
    Vexo::RDPParams colors;
    colors.primColor = float4{0.5f, 0.25f, 1.0f, 0.5f};
    colors.envColor = float4{0.0f, 1.0f, 0.5f, 0.75f};
    const float3 translation{10.0f, 20.0f, 30.0f};

    struct Case {
        const char* name;
        float scale, primTint, envTint, primAlpha, envAlpha;
    };
    const Case cases[] = {
        {"nothing asked but the unit scale", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"scaled", 3.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"full primitive tint", 1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
        {"half environment tint", 1.0f, 0.0f, 0.5f, 0.0f, 0.0f},
        {"both tints", 2.0f, 0.25f, 1.0f, 0.0f, 0.0f},
        {"primitive alpha attenuation", 2.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {"both attenuations", 0.5f, 0.0f, 0.0f, 0.5f, 1.0f},
        {"negative factors do nothing", 1.0f, -1.0f, -1.0f, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresetMaterial material;
        material.lightScale = c.scale;
        material.lightPrimColorTint = c.primTint;
        material.lightEnvColorTint = c.envTint;
        material.lightPrimAlphaAttenuation = c.primAlpha;
        material.lightEnvAlphaAttenuation = c.envAlpha;
        const PointLight out = Vexo::attachedPointLight(light, material, colors, translation);

        // Each channel's factor: 1 + t x (colour - 1) for each tint above 0.
        const auto tint = [&](float value, float prim, float env) {
            if (c.primTint > 0.0f) {
                value *= 1.0f + c.primTint * (prim - 1.0f);
            }
            if (c.envTint > 0.0f) {
                value *= 1.0f + c.envTint * (env - 1.0f);
            }
            return value;
        };
        EXPECT_EQ(out.position, (float3{1.0f * c.scale + 10.0f, -2.0f * c.scale + 20.0f, 4.0f * c.scale + 30.0f}));
        EXPECT_EQ(out.diffuseColor, (float3{tint(1.0f, 0.5f, 0.0f), tint(0.5f, 0.25f, 1.0f), tint(0.25f, 1.0f, 0.5f)}));
        EXPECT_EQ(out.specularColor, (float3{tint(0.8f, 0.5f, 0.0f), tint(0.8f, 0.25f, 1.0f), tint(0.8f, 1.0f, 0.5f)}));
        float radius = 200.0f * c.scale;
        if (c.primAlpha > 0.0f) {
            radius *= 1.0f + c.primAlpha * (0.5f - 1.0f);
        }
        if (c.envAlpha > 0.0f) {
            radius *= 1.0f + c.envAlpha * (0.75f - 1.0f);
        }
        EXPECT_EQ(out.attenuationRadius, radius);
        // The rest is copied.
        EXPECT_EQ(out.direction, light.direction);
        EXPECT_EQ(out.pointRadius, 7.0f);
        EXPECT_EQ(out.spotFalloffCosine, 0.3f);
        EXPECT_EQ(out.spotMaxCosine, 0.6f);
        EXPECT_EQ(out.shadowOffset, 3.0f);
        EXPECT_EQ(out.attenuationExponent, 2.0f);
        EXPECT_EQ(out.flickerIntensity, 0.1f);
        EXPECT_EQ(out.groupBits, 0x11u);
    }
}

TEST(DrawCallPresetKeys, TakeTheWordsAndTheHashesOfTilesThatSampleTMEM) {
    Vexo::DrawCall call;
    call.combine.L = 0xFC123456; // the command byte is not part of the mode
    call.combine.H = 0x89ABCDEF;
    call.otherMode = {0x00000030, 0x00100000};
    call.geometryMode = 0x00220405;
    std::vector<Vexo::DrawTile> tiles(10);
    for (size_t i = 0; i < tiles.size(); ++i) {
        tiles[i].textureHash = 0x1000 + i;
    }
    tiles[1].fromFramebuffer = true;  // framebuffer data in TMEM
    tiles[2].tileCopy.found = true;   // sampled from a tile copy
    tiles[3].textureHash = 0;         // nothing resolved
    const Vexo::DrawCallKey key = Vexo::drawCallPresetKey(call, tiles);
    EXPECT_EQ(key.combineL, 0x123456u);
    EXPECT_EQ(key.combineH, 0x89ABCDEFu);
    EXPECT_EQ(key.otherModeL, 0x30u);
    EXPECT_EQ(key.otherModeH, 0x100000u);
    EXPECT_EQ(key.geometryMode, 0x00220405u);
    const std::array<uint64_t, 8> hashes{0x1000, 0, 0, 0, 0x1004, 0x1005, 0x1006, 0x1007}; // tiles past 8 left out
    EXPECT_EQ(key.tmemHashes, hashes);
}

} // namespace
} // namespace preset_application_test
