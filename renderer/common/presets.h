#pragma once
// The preset classes of the renderer's game editor that the renderer state keeps by
// name: material presets, light presets and scene presets (draw-call presets, which
// match recorded draw calls, are in draw_call_presets.h).
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "renderer/common/preset_library_file.h"
#include "renderer/common/vector_types.h"

namespace Vexo {

/// What every preset kind shares: its on switch and its JSON reading and writing.
/// A derived kind reads and writes the base's members first.
struct PresetBase {
    bool enabled = true;

    virtual ~PresetBase() = default;
    /// Fills the preset from `source`; false when it describes no preset of this kind.
    /// Malformed members raise the JSON library's exceptions.
    virtual bool readJson(const nlohmann::json& source);
    /// Adds the preset's members to `target` (a null target becomes an object).
    virtual bool writeJson(nlohmann::json& target) const;
};

/// The material values a material preset sets; a set bit of `enabledAttributes` means the
/// preset sets that attribute. Bits 12 and 17 and those above 18 name no field and are
/// carried through unchanged.
struct MaterialAttributes {
    static constexpr uint32_t IgnoreNormalFactor = 0x00001;
    static constexpr uint32_t UVDetailScale = 0x00002;
    static constexpr uint32_t ReflectionFactor = 0x00004;
    static constexpr uint32_t ReflectionFresnelFactor = 0x00008;
    static constexpr uint32_t RoughnessFactor = 0x00010;
    static constexpr uint32_t RefractionFactor = 0x00020;
    static constexpr uint32_t ShadowCatcherFactor = 0x00040;
    static constexpr uint32_t SpecularColor = 0x00080;
    static constexpr uint32_t SpecularExponent = 0x00100;
    static constexpr uint32_t SolidAlphaMultiplier = 0x00200;
    static constexpr uint32_t ShadowAlphaMultiplier = 0x00400;
    static constexpr uint32_t DepthOrderBias = 0x00800;
    static constexpr uint32_t ShadowRayBias = 0x02000;
    static constexpr uint32_t SelfLight = 0x04000;
    static constexpr uint32_t LightGroupMaskBits = 0x08000;
    static constexpr uint32_t DiffuseColorMix = 0x10000;
    static constexpr uint32_t DepthDecalBias = 0x40000;

    float rspLightDiffuseMix = 0.0f;
    uint32_t reserved = 0; // kept in the record's layout; neither read, written nor edited
    float ignoreNormalFactor = 0.0f;
    float uvDetailScale = 0.0f;
    float reflectionFactor = 0.0f;
    float reflectionFresnelFactor = 0.0f;
    float roughnessFactor = 0.0f;
    float refractionFactor = 0.0f;
    float shadowCatcherFactor = 0.0f;
    float3 specularColor;
    float specularExponent = 0.0f;
    float solidAlphaMultiplier = 0.0f;
    float shadowAlphaMultiplier = 0.0f;
    float depthOrderBias = 0.0f;
    float depthDecalBias = 0.0f;
    float shadowRayBias = 0.0f;
    float3 selfLight;
    uint32_t lightGroupMaskBits = 0;
    float4 diffuseColorMix;
    uint32_t enabledAttributes = 0;

    friend bool operator==(const MaterialAttributes&, const MaterialAttributes&) = default;
};
static_assert(sizeof(MaterialAttributes) == 27 * 4);

/// A named set of material attributes that draw-call presets apply to the calls they
/// match; it may name a light preset and scale and tint its lights.
struct PresetMaterial : PresetBase {
    MaterialAttributes description;
    std::string lightPresetName; // empty: none
    float lightPrimColorTint = 0.0f;
    float lightPrimAlphaAttenuation = 0.0f;
    float lightEnvColorTint = 0.0f;
    float lightEnvAlphaAttenuation = 0.0f;
    float lightScale = 1.0f;
    bool interpolationEnabled = true;

    /// Refuses an object without "description".
    bool readJson(const nlohmann::json& source) override;
    bool writeJson(nlohmann::json& target) const override;
};

/// One light of a light preset, in the field order of the workload's light records.
/// Constructed with the values that reading gives a missing member.
struct LightAttributes {
    float3 position;
    float3 direction{0.0f, -10.0f, 0.0f};
    float3 diffuseColor{1.0f, 1.0f, 1.0f};
    float attenuationRadius = 500.0f;
    float pointRadius = 5.0f;
    float spotFalloffCosine = 1.0f;
    float spotMaxCosine = 1.0f;
    float3 specularColor{0.5f, 0.5f, 0.5f};
    float shadowOffset = 5.0f;
    float attenuationExponent = 1.0f;
    float flickerIntensity = 0.0f;
    uint32_t groupBits = 1;

    /// Drawn and edited as a spot light when either cosine narrows the cone.
    bool isSpot() const { return spotFalloffCosine < 1.0f || spotMaxCosine < 1.0f; }
    friend bool operator==(const LightAttributes&, const LightAttributes&) = default;
};
static_assert(sizeof(LightAttributes) == 20 * 4, "the layout of a workload light record");

struct LightEntry {
    LightAttributes description;
    bool enabled = true;
    friend bool operator==(const LightEntry&, const LightEntry&) = default;
};

/// A named group of lights. Every enabled light of an enabled preset joins every frame's
/// lights; a material preset may also attach a preset's lights to the calls it applies to.
struct PresetLights : PresetBase {
    std::map<std::string, LightEntry> lights; // names unique, in byte order

    /// Refuses an object without "lights". A light with an empty name is skipped, a later
    /// light replaces an earlier one of its name, lights already held stay. Malformed
    /// lights raise the JSON library's exceptions, the lights read before them stay.
    bool readJson(const nlohmann::json& source) override;
    /// Writes "lights" always, an empty array for a preset without lights, so that such a
    /// preset loads back.
    bool writeJson(nlohmann::json& target) const override;
};

/// A name no light of `lights` has: a trailing number of `base` counted up in its own
/// width ("point_00" gives "point_01", "point_99" gives "point_100"), else `base` with
/// "_000", "_001", ... appended. Never `base` itself.
std::string uniqueLightName(const std::map<std::string, LightEntry>& lights, const std::string& base);

/// Ambient, eye-light, global-illumination and tone-mapping values. Constructed with the
/// renderer's own values; members missing from JSON read as `estimateAmbientLight` and
/// `ambientLightIntensity` of a new preset and zero for the others.
struct PresetScene : PresetBase {
    bool estimateAmbientLight = true;
    float ambientLightIntensity = 0.03f;
    float3 ambientBaseColor{0.03f, 0.03f, 0.03f};
    float3 ambientNoGIColor{0.03f, 0.03f, 0.03f};
    float3 eyeLightDiffuseColor{0.008f, 0.008f, 0.008f};
    float3 eyeLightSpecularColor{0.004f, 0.004f, 0.004f};
    float giDiffuseStrength = 1.5f;
    float giBackgroundStrength = 0.5f;
    float tonemapExposure = 0.35f;
    float tonemapWhite = 1.05f;
    float tonemapBlack = 0.0f;
    float minLuminance = 0.3f;
    float luminanceRange = 0.0f;
    float lumaUpdateTime = 1.1f;

    bool readJson(const nlohmann::json& source) override;
    bool writeJson(nlohmann::json& target) const override;
};

/// The scene presets by name; edited and stored, not read by the renderer.
struct PresetSceneLibrary : PresetLibrary<PresetScene> {};

} // namespace Vexo
