#pragma once
// The directional lights of one projection's draw calls summed into groups of equal
// direction, and the strongest group turned into one far-away point light for the
// renderer's own lighting path.
#include <cstdint>
#include <vector>

#include "renderer/common/vector_types.h"
#include "renderer/common/rsp_records.h"

namespace Vexo {

/// A light of the renderer's lighting path; the names are those of the light presets' JSON.
struct PointLight {
    float3 position;
    float3 direction;
    float3 diffuseColor;
    float attenuationRadius = 0.0f;
    float pointRadius = 0.0f;
    float spotFalloffCosine = 0.0f;
    float spotMaxCosine = 0.0f;
    float3 specularColor;
    float shadowOffset = 0.0f;
    float attenuationExponent = 0.0f;
    float flickerIntensity = 0.0f;
    uint32_t groupBits = 0;
};

struct LightSummary {
    struct Group {
        float3 direction;
        float3 colourSum; // colour x weight, summed
        float weightSum = 0.0f;
    };

    std::vector<Group> groups;
    float3 ambientColorSum;
    uint32_t ambientCount = 0;

    /// Accumulates one directional light (the record as the RSP keeps it). A point light
    /// (non-zero constant attenuation) is skipped when point lighting is in effect.
    void addLight(const RSPLightRecord& light, bool skipPointLights);
    void addAmbient(const RSPLightRecord& light);
    float3 ambientColor(float scale) const;
    PointLight toPointLight(float colourScale, float distance) const;
    /// Empty again; the group list keeps its storage.
    void reset();
};

} // namespace Vexo
