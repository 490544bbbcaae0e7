// The presets at the end of a frame: lights of the enabled light presets join the frame,
// draw calls that a draw-call preset matches take its material preset's selected values,
// interpolation switch and attached lights, placed and tinted by the call.
#include <gtest/gtest.h>

#include <string>

#include "../support/rdp_fixture.h"
#include "renderer/common/configuration.h"
#include "renderer/interpreter/full_sync.h"
#include "renderer/interpreter/preset_application.h"
#include "renderer/workloads/workload.h"

namespace preset_application_test {
namespace {

using Vexo::DrawCallAttribute;
using Vexo::DrawCallMaterial;
using Vexo::float3;
using Vexo::float4;
using Vexo::LightAttributes;
using Vexo::LightEntry;
using Vexo::MaterialAttributes;
using Vexo::PointLight;
using Vexo::PresetDrawCall;
using Vexo::PresetMaterial;
using Vexo::Workload;

constexpr uint32_t DepthCompare = 1u << 4;
constexpr uint32_t DepthUpdate = 1u << 5;

LightEntry light(float3 position, float attenuationRadius, bool enabled = true) {
    LightEntry entry;
    entry.description.position = position;
    entry.description.attenuationRadius = attenuationRadius;
    entry.description.diffuseColor = {0.5f, 1.0f, 2.0f};
    entry.description.specularColor = {1.0f, 1.0f, 1.0f};
    entry.description.groupBits = 6;
    entry.enabled = enabled;
    return entry;
}

class PresetFrameTest : public test::RDPFixture {
protected:
    PresetFrameTest() {
        state.rdp->frameStages = nullptr; // the real frame end
        state.core.userConfig = &user;
        state.core.emulatorConfig = &emulator;
        state.core.enhancementConfig = &enhancement;
        rdp().setColorImage(0, 2, 320, 0x100000);
        rdp().setDepthImage(0x200000);
    }

    void draw(uint32_t otherModeLow) {
        rdp().setOtherMode(0, otherModeLow);
        test::RecordingFrameStages::draw(rdp(), 1);
    }

    Vexo::UserConfiguration user;
    Vexo::EmulatorConfiguration emulator;
    Vexo::EnhancementConfiguration enhancement;
};

TEST_F(PresetFrameTest, AMatchingCallTakesItsMaterialPresetAndLightsAndOthersKeepTheDefaults) {
    // Two depth-tested calls; only the first has depth update, which the preset asks for.
    rdp().setPrimColor(0, 0, 0xFF808040); // (1, 0.5, 0.5, 0.25)
    draw(DepthCompare | DepthUpdate);
    draw(DepthCompare);
    Vexo::float4x4& world = workload().vertexLists.worldTransforms.at(0);
    world[3][0] = 100.0f;
    world[3][1] = -20.0f;
    world[3][2] = 5.0f;

    PresetDrawCall& updates = state.presetDrawCalls.presets["updates depth"];
    updates.key.otherModeL = DepthUpdate;
    updates.mask.otherModeL = DepthUpdate;
    updates.mask.attribute = DrawCallAttribute::OtherMode;
    updates.materialPresetName = "chrome";
    PresetMaterial& chrome = state.presetMaterials["chrome"];
    chrome.description.roughnessFactor = 0.7f;
    chrome.description.specularExponent = 40.0f;
    chrome.description.reflectionFactor = 0.9f; // its bit is clear: not applied
    chrome.description.enabledAttributes = MaterialAttributes::RoughnessFactor | MaterialAttributes::SpecularExponent;
    chrome.interpolationEnabled = false;
    chrome.lightPresetName = "attached";
    chrome.lightScale = 2.0f;
    chrome.lightPrimAlphaAttenuation = 1.0f;
    // Attached lights come whatever the preset's own switch says; frame lights only from
    // enabled presets, and from both only enabled lights.
    Vexo::PresetLights& attached = state.presetLights["attached"];
    attached.enabled = false;
    attached.lights["a"] = light({1.0f, 2.0f, 3.0f}, 100.0f);
    attached.lights["b"] = light({9.0f, 9.0f, 9.0f}, 100.0f, false);
    Vexo::PresetLights& frameWide = state.presetLights["frame"];
    frameWide.lights["sun"] = light({0.0f, 500.0f, 0.0f}, 1000.0f);
    frameWide.lights["off"] = light({0.0f, 0.0f, 0.0f}, 1.0f, false);

    state.fullSync();

    const Workload& frame = queue.workloads[0];
    ASSERT_EQ(frame.materials.size(), 2u);
    DrawCallMaterial expected; // the plain defaults: depth compare, no decal
    EXPECT_EQ(frame.materials[1], expected);
    expected.roughnessFactor = 0.7f;
    expected.specularExponent = 40.0f;
    EXPECT_EQ(frame.materials[0], expected);
    const auto& calls = frame.fbPairs[0].projections[0].drawCalls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].interpolationEnabled, 0);
    EXPECT_EQ(calls[1].interpolationEnabled, 1);

    ASSERT_EQ(frame.pointLights.size(), 2u);
    EXPECT_EQ(frame.pointLights[0].position, (float3{0.0f, 500.0f, 0.0f})); // the frame's light, unchanged
    EXPECT_EQ(frame.pointLights[0].attenuationRadius, 1000.0f);
    const PointLight& a = frame.pointLights[1];
    EXPECT_EQ(a.position, (float3{102.0f, -16.0f, 11.0f})); // x 2, then the world translation
    EXPECT_FLOAT_EQ(a.attenuationRadius, 100.0f * 2.0f * 64.0f / 255.0f); // scaled, then the primitive alpha
    EXPECT_EQ(a.diffuseColor, (float3{0.5f, 1.0f, 2.0f}));   // no tint asked
    EXPECT_EQ(a.groupBits, 6u);
}

TEST_F(PresetFrameTest, PresetsApplyInNameOrderAndOnlyTheSelectedBitsCount) {
    draw(DepthCompare);
    // Every preset matches every call; the later name wins where two set a value. The
    // last selects only bit 12, which names no value, yet its switch applies.
    PresetMaterial& first = state.presetMaterials["first"];
    first.description.uvDetailScale = 3.0f;
    first.description.shadowRayBias = 7.0f;
    first.description.enabledAttributes = MaterialAttributes::UVDetailScale | MaterialAttributes::ShadowRayBias;
    PresetMaterial& second = state.presetMaterials["second"];
    second.description.uvDetailScale = 9.0f;
    second.description.enabledAttributes = 0x1000;
    second.interpolationEnabled = false;
    PresetMaterial& third = state.presetMaterials["third"];
    third.description.uvDetailScale = 4.0f;
    third.description.depthDecalBias = 0.5f;
    third.description.rspLightDiffuseMix = 0.25f;
    third.description.enabledAttributes = MaterialAttributes::UVDetailScale | MaterialAttributes::DepthDecalBias | 0x20000;
    state.presetDrawCalls.presets["a"].materialPresetName = "first";
    state.presetDrawCalls.presets["b"].materialPresetName = "third";
    state.presetDrawCalls.presets["c"].materialPresetName = "second";
    state.presetDrawCalls.presets["d"].materialPresetName = "missing"; // contributes nothing
    PresetDrawCall& off = state.presetDrawCalls.presets["e"];
    off.materialPresetName = "first";
    off.enabled = false;

    state.fullSync();

    const Workload& frame = queue.workloads[0];
    ASSERT_EQ(frame.materials.size(), 1u);
    DrawCallMaterial expected;
    expected.uvDetailScale = 4.0f;
    expected.shadowRayBias = 7.0f;
    expected.depthDecalBias = 0.5f;
    expected.rspLightDiffuseMix = 0.25f;
    EXPECT_EQ(frame.materials[0], expected);
    EXPECT_EQ(frame.fbPairs[0].projections[0].drawCalls[0].interpolationEnabled, 0);
}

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
