/*
 * Turns preset settings into changes on a recorded frame: point lights appended to the workload,
 * and material values overridden call by call. presetMaterialFor runs the path for one call, from
 * its key to the matching presets, their material values and their attached lights.
 * appendPresetLights stands apart and adds the lights that belong to no draw call. Both grow
 * workload.pointLights and neither clears it, so a second run over the same workload adds the same
 * lights again.
 */
#include "renderer/interpreter/preset_application.h"

#include <algorithm>

#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

// The diffuse mix has an override bit of its own, which no editor row offers.
constexpr uint32_t RSPLightDiffuseMixBit = 0x20000;
// Bits 55..32 of the combine mode; the first word also holds the command byte.
constexpr uint32_t CombineHighBits = 0x00FFFFFF;

float3 scaled(const float3& v, float s) {
    return float3{v.x * s, v.y * s, v.z * s};
}

// Channel by channel 1 + factor x (colour - 1): no tint at 0, the colour itself at 1.
float3 tinted(const float3& v, float factor, const float4& color) {
    // A factor of 0.5 with a colour channel of 0.2 multiplies that channel by 1 + 0.5 x (0.2 - 1)
    // = 0.6.
    return float3{v.x * (1.0f + factor * (color.x - 1.0f)), v.y * (1.0f + factor * (color.y - 1.0f)),
                  v.z * (1.0f + factor * (color.z - 1.0f))};
}

} // namespace

DrawCallKey drawCallPresetKey(const DrawCall& call, std::span<const DrawTile> tiles) {
    DrawCallKey key;
    key.combineL = call.combine.L & CombineHighBits;
    key.combineH = call.combine.H;
    key.otherModeL = call.otherMode.low;
    key.otherModeH = call.otherMode.high;
    key.geometryMode = call.geometryMode;
    // Bounding by both sizes keeps the loop inside the span and the key; with fewer tiles, the
    // remaining slots stay as the key was constructed.
    const size_t count = std::min(tiles.size(), key.tmemHashes.size());
    for (size_t i = 0; i < count; ++i) {
        const DrawTile& tile = tiles[i];
        // A skipped tile still uses up its slot, so later hashes do not move up: with tile 0 on a
        // framebuffer, the hash of tile 1 still lands in slot 1. A tile with a tile copy found is
        // skipped as well.
        if (tile.textureHash != 0 && !tile.fromFramebuffer && !tile.tileCopy.found) {
            key.tmemHashes[i] = tile.textureHash;
        }
    }
    return key;
}

// Values whose bit is clear stay as they came in. That lets several presets be applied to one
// material in turn, each adding to or replacing what the ones before it set.
void applyMaterialPreset(const MaterialAttributes& a, DrawCallMaterial& m) {
    using A = MaterialAttributes;
    const uint32_t bits = a.enabledAttributes;
    const auto selected = [bits](uint32_t bit) { return (bits & bit) != 0; };
    if (selected(RSPLightDiffuseMixBit)) {
        m.rspLightDiffuseMix = a.rspLightDiffuseMix;
    }
    if (selected(A::IgnoreNormalFactor)) {
        m.ignoreNormalFactor = a.ignoreNormalFactor;
    }
    if (selected(A::UVDetailScale)) {
        m.uvDetailScale = a.uvDetailScale;
    }
    if (selected(A::ReflectionFactor)) {
        m.reflectionFactor = a.reflectionFactor;
    }
    if (selected(A::ReflectionFresnelFactor)) {
        m.reflectionFresnelFactor = a.reflectionFresnelFactor;
    }
    if (selected(A::RoughnessFactor)) {
        m.roughnessFactor = a.roughnessFactor;
    }
    if (selected(A::RefractionFactor)) {
        m.refractionFactor = a.refractionFactor;
    }
    if (selected(A::ShadowCatcherFactor)) {
        m.shadowCatcherFactor = a.shadowCatcherFactor;
    }
    if (selected(A::SpecularColor)) {
        m.specularColor = a.specularColor;
    }
    if (selected(A::SpecularExponent)) {
        m.specularExponent = a.specularExponent;
    }
    if (selected(A::SolidAlphaMultiplier)) {
        m.solidAlphaMultiplier = a.solidAlphaMultiplier;
    }
    if (selected(A::ShadowAlphaMultiplier)) {
        m.shadowAlphaMultiplier = a.shadowAlphaMultiplier;
    }
    if (selected(A::DepthOrderBias)) {
        m.depthOrderBias = a.depthOrderBias;
    }
    if (selected(A::DepthDecalBias)) {
        m.depthDecalBias = a.depthDecalBias;
    }
    if (selected(A::ShadowRayBias)) {
        m.shadowRayBias = a.shadowRayBias;
    }
    if (selected(A::SelfLight)) {
        m.selfLight = a.selfLight;
    }
    if (selected(A::LightGroupMaskBits)) {
        m.lightGroupMaskBits = a.lightGroupMaskBits;
    }
    if (selected(A::DiffuseColorMix)) {
        m.diffuseColorMix = a.diffuseColorMix;
    }
}

// Copies the fields unchanged, without any scale, move or tint. attachedPointLight starts from
// this record and then replaces what depends on the preset and the call.
PointLight presetPointLight(const LightAttributes& light) {
    PointLight point;
    point.position = light.position;
    point.direction = light.direction;
    point.diffuseColor = light.diffuseColor;
    point.attenuationRadius = light.attenuationRadius;
    point.pointRadius = light.pointRadius;
    point.spotFalloffCosine = light.spotFalloffCosine;
    point.spotMaxCosine = light.spotMaxCosine;
    point.specularColor = light.specularColor;
    point.shadowOffset = light.shadowOffset;
    point.attenuationExponent = light.attenuationExponent;
    point.flickerIntensity = light.flickerIntensity;
    point.groupBits = light.groupBits;
    return point;
}

PointLight attachedPointLight(const LightAttributes& light, const PresetMaterial& material, const RDPParams& colors,
                              const float3& worldTranslation) {
    PointLight point = presetPointLight(light);
    // Scaling comes before the move, so it stretches only the light's offset from the object: an x
    // of 10 with scale 2 and a translation of 100 gives 120, not 220. The call's rotation plays no
    // part, and the direction stays as the preset has it.
    const float3 position = scaled(light.position, material.lightScale);
    point.position = float3{position.x + worldTranslation.x, position.y + worldTranslation.y,
                            position.z + worldTranslation.z};
    point.attenuationRadius = light.attenuationRadius * material.lightScale;
    // The two tints multiply into the same colours one after the other: at factor 1 each, a
    // primitive channel of 0.5 and an environment channel of 0.5 leave a quarter. A factor of zero
    // or below skips its tint.
    if (material.lightPrimColorTint > 0.0f) {
        point.diffuseColor = tinted(point.diffuseColor, material.lightPrimColorTint, colors.primColor);
        point.specularColor = tinted(point.specularColor, material.lightPrimColorTint, colors.primColor);
    }
    if (material.lightEnvColorTint > 0.0f) {
        point.diffuseColor = tinted(point.diffuseColor, material.lightEnvColorTint, colors.envColor);
        point.specularColor = tinted(point.specularColor, material.lightEnvColorTint, colors.envColor);
    }
    // Alpha changes the range by the same formula as the tints: factor 1 with alpha 0.25 leaves a
    // quarter of the radius, factor 0.5 with alpha 0 leaves half.
    if (material.lightPrimAlphaAttenuation > 0.0f) {
        point.attenuationRadius *= 1.0f + material.lightPrimAlphaAttenuation * (colors.primColor.w - 1.0f);
    }
    if (material.lightEnvAlphaAttenuation > 0.0f) {
        point.attenuationRadius *= 1.0f + material.lightEnvAlphaAttenuation * (colors.envColor.w - 1.0f);
    }
    return point;
}

void appendPresetLights(Workload& workload, const std::map<std::string, PresetLights>& lightPresets) {
    for (const auto& [name, preset] : lightPresets) {
        if (!preset.enabled) {
            continue;
        }
        for (const auto& [lightName, entry] : preset.lights) {
            if (entry.enabled) {
                workload.pointLights.push_back(presetPointLight(entry.description));
            }
        }
    }
}

DrawCallMaterial presetMaterialFor(Workload& workload, DrawCall& call, DrawCallMaterial material,
                                   PresetDrawCallLibrary& library,
                                   const std::map<std::string, PresetMaterial>& materialPresets,
                                   const std::map<std::string, PresetLights>& lightPresets) {
    if (library.presets.empty()) {
        return material; // no key to hash for a frame without draw-call presets
    }
    std::span<const DrawTile> tiles;
    // A tile index past the end of the list leaves the span empty, and the key then holds no
    // texture hashes.
    if (call.tileIndex < workload.drawTiles.size()) {
        // The count is cut to what the list still holds: index 8 and count 4 in a list of 10 give
        // a span of two tiles.
        tiles = std::span<const DrawTile>(workload.drawTiles)
                    .subspan(call.tileIndex, std::min<size_t>(call.tileCount, workload.drawTiles.size() - call.tileIndex));
    }
    const DrawCallKey key = drawCallPresetKey(call, tiles);
    const std::vector<float4x4>& world = workload.vertexLists.worldTransforms;
    float3 translation;
    if (call.maxWorldIndex < world.size()) {
        const float4x4& m = world[call.maxWorldIndex];
        translation = float3{m[3][0], m[3][1], m[3][2]}; // row vectors: the translation is the fourth row
    }
    for (uint32_t index : library.match(key, materialPresets)) {
        const PresetMaterial& preset = library.materials[index];
        // Where two matching presets select the same value, the later one wins.
        applyMaterialPreset(preset.description, material);
        // No attribute bit guards this switch: every match writes it, so the last one decides.
        call.interpolationEnabled = preset.interpolationEnabled ? 1 : 0;
        if (preset.lightPresetName.empty()) {
            continue;
        }
        auto lights = lightPresets.find(preset.lightPresetName);
        // An unknown light preset name costs only the lights; the overrides made above stay.
        if (lights == lightPresets.end()) {
            continue;
        }
        // The light preset's own switch is for the frame-wide lights only.
        for (const auto& [lightName, entry] : lights->second.lights) {
            if (entry.enabled) {
                // Each matching call adds its own copies at its own place: three calls matching
                // one preset with two enabled lights add six.
                workload.pointLights.push_back(
                    attachedPointLight(entry.description, preset, call.rdpParams, translation));
            }
        }
    }
    return material;
}

} // namespace Vexo
