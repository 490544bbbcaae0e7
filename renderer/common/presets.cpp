/*
 * Reads and writes the material, light and scene presets as JSON. Each derived reader and writer
 * runs the base step for the on switch first, then handles its own members, largely through tables
 * that pair a JSON key with a member pointer, so that reading and writing share one list of keys.
 * Scalar floats and words are read through the helpers of preset_json.h, and vectors through its
 * ADL conversions. Material and light readers return false when their required member is missing,
 * while a member that cannot be converted raises an exception. Separately, a naming helper finds
 * an unused name for a light.
 */
#include "renderer/common/presets.h"

#include "renderer/common/preset_json.h"

namespace Vexo {

using nlohmann::json;

bool PresetBase::readJson(const json& source) {
    // A missing switch reads as off, although a preset constructed in code starts enabled.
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

// The exponent and the two alpha multipliers fall back to 1.0, unlike a constructed
// MaterialAttributes, where they are zero. A row added here is both read and written, with no
// other change in the two functions below.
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

// Builds a fresh record, so a key absent from the document takes its fallback rather than a value
// the preset held before. If `d` is not an object, the first memberFloat call raises the error.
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
        // Widening a float to double is exact, so a finite value narrows back to the same float
        // when it is read.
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

// `enabled` is assigned before the search for "description", so a refusal can still change it;
// readPresetLibrary reads into a local preset and drops it when refused.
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

namespace {

// The float members of a light's "description", beside its vectors and its word.
struct LightFloatMember {
    const char* key;
    float LightAttributes::*field;
};

// No fallback column is needed: the reader takes each fallback from a constructed LightAttributes,
// so changing a default there also changes what files without that key load as.
const LightFloatMember LightFloatMembers[] = {
    {"attenuationRadius", &LightAttributes::attenuationRadius},
    {"pointRadius", &LightAttributes::pointRadius},
    {"spotFalloffCosine", &LightAttributes::spotFalloffCosine},
    {"spotMaxCosine", &LightAttributes::spotMaxCosine},
    {"shadowOffset", &LightAttributes::shadowOffset},
    {"attenuationExponent", &LightAttributes::attenuationExponent},
    {"flickerIntensity", &LightAttributes::flickerIntensity},
};

struct LightVectorMember {
    const char* key;
    float3 LightAttributes::*field;
};

const LightVectorMember LightVectorMembers[] = {
    {"position", &LightAttributes::position},
    {"direction", &LightAttributes::direction},
    {"diffuseColor", &LightAttributes::diffuseColor},
    {"specularColor", &LightAttributes::specularColor},
};

// Missing members take the constructed values, which are the reading defaults.
LightAttributes readLightAttributes(const json& d) {
    LightAttributes a;
    for (const LightVectorMember& member : LightVectorMembers) {
        a.*member.field = d.value(member.key, a.*member.field);
    }
    for (const LightFloatMember& member : LightFloatMembers) {
        a.*member.field = memberFloat(d, member.key, a.*member.field);
    }
    a.groupBits = memberWord(d, "groupBits", a.groupBits);
    return a;
}

json writeLightAttributes(const LightAttributes& a) {
    json d = json::object();
    for (const LightVectorMember& member : LightVectorMembers) {
        d[member.key] = a.*member.field;
    }
    for (const LightFloatMember& member : LightFloatMembers) {
        d[member.key] = double(a.*member.field);
    }
    d["groupBits"] = a.groupBits;
    return d;
}

// Counts the trailing decimal number of `name` up by one in place: nines carry, and a
// run of nines grows by a leading 1.
void incrementTrailingNumber(std::string& name) {
    // After the loop, `i` is the index of the first trailing nine, or the size when there is none.
    // "a199" turns into "a100", then its 1 becomes 2, giving "a200"; "p_99" turns into "p_00" and,
    // with no digit before `i` = 2, gets a 1 inserted there, giving "p_100".
    size_t i = name.size();
    while (i > 0 && name[i - 1] == '9') {
        name[--i] = '0';
    }
    if (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '8') {
        ++name[i - 1];
    } else {
        name.insert(i, 1, '1');
    }
}

bool endsWithDigit(const std::string& name) {
    return !name.empty() && name.back() >= '0' && name.back() <= '9';
}

} // namespace

bool PresetLights::readJson(const json& source) {
    if (!PresetBase::readJson(source)) {
        return false;
    }
    auto found = source.find("lights");
    if (found == source.end()) {
        return false;
    }
    for (const json& element : *found) {
        std::string name = element.at("name").get<std::string>();
        if (name.empty()) {
            continue;
        }
        // The entry is filled completely before it enters the map, so an element that raises an
        // error adds nothing itself. Unlike the attributes inside "description", the keys "name",
        // "description" and "enabled" are required.
        LightEntry entry;
        entry.description = readLightAttributes(element.at("description"));
        entry.enabled = element.at("enabled").get<bool>();
        lights[std::move(name)] = entry;
    }
    return true;
}

bool PresetLights::writeJson(json& target) const {
    if (!PresetBase::writeJson(target)) {
        return false;
    }
    // operator[] creates the key when it is absent; assigning the array also discards a list
    // `target` already held, so writing twice does not duplicate the lights.
    json& list = target["lights"];
    list = json::array();
    for (const auto& [name, entry] : lights) {
        list.push_back(json{{"name", name}, {"description", writeLightAttributes(entry.description)},
                            {"enabled", entry.enabled}});
    }
    return true;
}

std::string uniqueLightName(const std::map<std::string, LightEntry>& lights, const std::string& base) {
    if (endsWithDigit(base)) {
        std::string name = base;
        // Counting up before the first lookup keeps `base` from being returned even when it is
        // free. With "a_1" and "a_2" taken, base "a_1" tries "a_2", then returns "a_3".
        do {
            incrementTrailingNumber(name);
        } while (lights.count(name) != 0);
        return name;
    }
    for (uint64_t n = 0;; ++n) {
        std::string number = std::to_string(n);
        if (number.size() < 3) {
            // Pads to three digits: 7 becomes "007", while numbers from 100 up keep their own
            // width.
            number.insert(0, 3 - number.size(), '0');
        }
        std::string name = base + "_" + number;
        if (lights.count(name) == 0) {
            return name;
        }
    }
}

namespace {

// The scene preset's members beside "estimateAmbientLight", with the values that reading
// gives a missing member.
struct SceneFloatMember {
    const char* key;
    float PresetScene::*field;
    float fallback;
};

// Apart from ambientLightIntensity, a missing key reads as zero even where a constructed scene
// differs: giDiffuseStrength starts at 1.5 but reads as 0.0 when absent.
const SceneFloatMember SceneFloatMembers[] = {
    {"ambientLightIntensity", &PresetScene::ambientLightIntensity, 0.03f},
    {"giDiffuseStrength", &PresetScene::giDiffuseStrength, 0.0f},
    {"giBackgroundStrength", &PresetScene::giBackgroundStrength, 0.0f},
    {"tonemapExposure", &PresetScene::tonemapExposure, 0.0f},
    {"tonemapWhite", &PresetScene::tonemapWhite, 0.0f},
    {"tonemapBlack", &PresetScene::tonemapBlack, 0.0f},
    {"minLuminance", &PresetScene::minLuminance, 0.0f},
    {"luminanceRange", &PresetScene::luminanceRange, 0.0f},
    {"lumaUpdateTime", &PresetScene::lumaUpdateTime, 0.0f},
};

struct SceneColorMember {
    const char* key;
    float3 PresetScene::*field;
};

const SceneColorMember SceneColorMembers[] = {
    {"ambientBaseColor", &PresetScene::ambientBaseColor},
    {"ambientNoGIColor", &PresetScene::ambientNoGIColor},
    {"eyeLightDiffuseColor", &PresetScene::eyeLightDiffuseColor},
    {"eyeLightSpecularColor", &PresetScene::eyeLightSpecularColor},
};

} // namespace

// The base step runs before the working copy is taken, so the copy holds the new `enabled` and
// assigning it back keeps that value. No key is required: an object with none of these members is
// still accepted.
bool PresetScene::readJson(const json& source) {
    if (!PresetBase::readJson(source)) {
        return false;
    }
    // Read aside: a member of the wrong type leaves the preset as it was.
    PresetScene read = *this;
    read.estimateAmbientLight = source.value("estimateAmbientLight", true);
    for (const SceneFloatMember& member : SceneFloatMembers) {
        read.*member.field = memberFloat(source, member.key, member.fallback);
    }
    for (const SceneColorMember& member : SceneColorMembers) {
        // An absent colour does not keep the constructed one: without "ambientBaseColor" the scene
        // loses its 0.03 per channel.
        read.*member.field = source.value(member.key, float3{});
    }
    *this = read;
    return true;
}

bool PresetScene::writeJson(json& target) const {
    if (!PresetBase::writeJson(target)) {
        return false;
    }
    target["estimateAmbientLight"] = estimateAmbientLight;
    for (const SceneFloatMember& member : SceneFloatMembers) {
        target[member.key] = double(this->*member.field);
    }
    for (const SceneColorMember& member : SceneColorMembers) {
        target[member.key] = this->*member.field;
    }
    return true;
}

} // namespace Vexo
