#pragma once
// The preset classes of the renderer's game editor that the renderer state keeps by
// name: draw-call presets (matched against recorded draw calls), material presets,
// light presets and scene presets.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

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

struct PresetLight {
    bool enabled = false;
};

struct PresetLights : PresetBase {
    std::map<std::string, PresetLight> lightMap;
};

struct PresetDrawCall : PresetBase {
    uint64_t combine = 0;
    uint64_t otherMode = 0;
    uint32_t geometryMode = 0;
    std::vector<uint64_t> tileHashes;
    std::string materialPresetName;
    std::string lightPresetName;
};

struct PresetScene : PresetBase {
    bool ambientEstimation = false;
};

/// The draw-call preset library: the presets by name, every preset as entered, and
/// the indexes by which a draw call finds the presets that match it.
struct PresetDrawCallLibrary {
    std::map<std::string, PresetDrawCall> presetMap;
    std::vector<std::unique_ptr<PresetBase>> entries;
    std::unordered_multimap<uint64_t, std::string> combineIndex;
    std::unordered_multimap<uint64_t, std::string> otherModeIndex;
    std::unordered_multimap<uint64_t, std::string> tileHashIndex;
};

} // namespace Vexo
