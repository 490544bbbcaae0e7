#include "renderer/common/presets.h"

#include "renderer/common/preset_json.h"

namespace Vexo {

using nlohmann::json;

bool PresetBase::readJson(const json& source) {
    enabled = source.value("enabled", false);
    return true;
}

bool PresetBase::writeJson(json& target) const {
    target["enabled"] = enabled;
    return true;
}

namespace {

// The float members of "description" with their reading defaults; the vectors and
// the two words are read and written beside them.
struct FloatMember {
    const char* key;
    float MaterialAttributes::*field;
    float fallback;
};

const FloatMember FloatMembers[] = {
    {"rspLightDiffuseMix", &MaterialAttributes::rspLightDiffuseMix, 0.0f},
    {"ignoreNormalFactor", &MaterialAttributes::ignoreNormalFactor, 0.0f},
    {"uvDetailScale", &MaterialAttributes::uvDetailScale, 0.0f},
    {"reflectionFactor", &MaterialAttributes::reflectionFactor, 0.0f},
    {"reflectionFresnelFactor", &MaterialAttributes::reflectionFresnelFactor, 0.0f},
    {"roughnessFactor", &MaterialAttributes::roughnessFactor, 0.0f},
    {"refractionFactor", &MaterialAttributes::refractionFactor, 0.0f},
    {"shadowCatcherFactor", &MaterialAttributes::shadowCatcherFactor, 0.0f},
    {"specularExponent", &MaterialAttributes::specularExponent, 1.0f},
    {"solidAlphaMultiplier", &MaterialAttributes::solidAlphaMultiplier, 1.0f},
    {"shadowAlphaMultiplier", &MaterialAttributes::shadowAlphaMultiplier, 1.0f},
    {"depthOrderBias", &MaterialAttributes::depthOrderBias, 0.0f},
    {"depthDecalBias", &MaterialAttributes::depthDecalBias, 0.0f},
    {"shadowRayBias", &MaterialAttributes::shadowRayBias, 0.0f},
};

MaterialAttributes readAttributes(const json& d) {
    MaterialAttributes a;
    for (const FloatMember& member : FloatMembers) {
        a.*member.field = memberFloat(d, member.key, member.fallback);
    }
    a.specularColor = d.value("specularColor", float3{1.0f, 1.0f, 1.0f});
    a.selfLight = d.value("selfLight", float3{});
    a.lightGroupMaskBits = memberWord(d, "lightGroupMaskBits", 0);
    a.diffuseColorMix = d.value("diffuseColorMix", float4{});
    a.enabledAttributes = memberWord(d, "enabledAttributes", 0);
    return a;
}

json writeAttributes(const MaterialAttributes& a) {
    json d = json::object();
    for (const FloatMember& member : FloatMembers) {
        d[member.key] = double(a.*member.field);
    }
    d["specularColor"] = a.specularColor;
    d["selfLight"] = a.selfLight;
    d["lightGroupMaskBits"] = a.lightGroupMaskBits;
    d["diffuseColorMix"] = a.diffuseColorMix;
    d["enabledAttributes"] = a.enabledAttributes;
    return d;
}

} // namespace

bool PresetMaterial::readJson(const json& source) {
    if (!PresetBase::readJson(source)) {
        return false;
    }
    auto found = source.find("description");
    if (found == source.end()) {
        return false;
    }
    // Replaced whole only once every member was read.
    description = readAttributes(*found);
    lightPresetName = source.value("lightPresetName", std::string());
    lightPrimColorTint = memberFloat(source, "lightPrimColorTint", 0.0f);
    lightPrimAlphaAttenuation = memberFloat(source, "lightPrimAlphaAttenuation", 0.0f);
    lightEnvColorTint = memberFloat(source, "lightEnvColorTint", 0.0f);
    lightEnvAlphaAttenuation = memberFloat(source, "lightEnvAlphaAttenuation", 0.0f);
    lightScale = memberFloat(source, "lightScale", 1.0f);
    interpolationEnabled = source.value("interpolationEnabled", true);
    return true;
}

bool PresetMaterial::writeJson(json& target) const {
    if (!PresetBase::writeJson(target)) {
        return false;
    }
    target["description"] = writeAttributes(description);
    target["lightPresetName"] = lightPresetName;
    target["lightPrimColorTint"] = double(lightPrimColorTint);
    target["lightPrimAlphaAttenuation"] = double(lightPrimAlphaAttenuation);
    target["lightEnvColorTint"] = double(lightEnvColorTint);
    target["lightEnvAlphaAttenuation"] = double(lightEnvAlphaAttenuation);
    target["lightScale"] = double(lightScale);
    target["interpolationEnabled"] = interpolationEnabled;
    return true;
}

} // namespace Vexo
