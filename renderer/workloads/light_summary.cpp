/*
 * Condenses many light records into one point light and one averaged ambient colour. Each added
 * light joins the group with its exact direction, weighted by its own brightness, and toPointLight
 * then picks the heaviest group and places a light along that direction. Ambient records go into a
 * separate sum and count. Everything accumulates until reset, so a new set of lights needs a reset
 * first.
 */
#include "renderer/workloads/light_summary.h"

#include <cmath>

namespace Vexo {

namespace {

// Byte offsets in a light record as the RSP keeps it (console byte order).
constexpr uint32_t ColorOffset = 0;              // r, g, b
constexpr uint32_t ConstantAttenuationOffset = 3; // non-zero for a point light
constexpr uint32_t DirectionOffset = 8;          // x, y, z, signed

float3 lightColor(const RSPLightRecord& light) {
    const auto& b = light.bytes;
    return {b[ColorOffset] / 255.0f, b[ColorOffset + 1] / 255.0f, b[ColorOffset + 2] / 255.0f};
}

// The bytes are signed: 129 reads as -127 and gives -1.0. The result is not normalised.
float3 lightDirection(const RSPLightRecord& light) {
    const auto& b = light.bytes;
    return {static_cast<int8_t>(b[DirectionOffset]) / 127.0f, static_cast<int8_t>(b[DirectionOffset + 1]) / 127.0f,
            static_cast<int8_t>(b[DirectionOffset + 2]) / 127.0f};
}

// Exact comparison is enough, since equal bytes always give equal floats. Parallel directions of
// different length, such as (127, 0, 0) and (64, 0, 0), stay in separate groups.
bool sameDirection(const float3& a, const float3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace

void LightSummary::addLight(const RSPLightRecord& light, bool skipPointLights) {
    if (skipPointLights && light.bytes[ConstantAttenuationOffset] != 0) {
        return;
    }
    const float3 c = lightColor(light);
    // The weight is the squared length of the colour, so bright lights dominate a group. Red bytes
    // 255 and 51 give 1.0 and 0.2 with weights 1 and 0.04, and the average becomes 1.008 / 1.04,
    // about 0.97 instead of the plain mean 0.6.
    const float w = c.x * c.x + c.y * c.y + c.z * c.z;
    const float3 d = lightDirection(light);
    for (Group& group : groups) {
        if (sameDirection(group.direction, d)) {
            group.colourSum = {group.colourSum.x + c.x * w, group.colourSum.y + c.y * w, group.colourSum.z + c.z * w};
            group.weightSum += w;
            return;
        }
    }
    groups.push_back(Group{d, {c.x * w, c.y * w, c.z * w}, w});
}

void LightSummary::addAmbient(const RSPLightRecord& light) {
    const float3 c = lightColor(light);
    ambientColorSum = {ambientColorSum.x + c.x, ambientColorSum.y + c.y, ambientColorSum.z + c.z};
    ++ambientCount;
}

float3 LightSummary::ambientColor(float scale) const {
    if (ambientCount == 0) {
        return {};
    }
    // Scaling and averaging in one factor; the early return above keeps the count from being zero
    // here.
    const float factor = scale / static_cast<float>(ambientCount);
    return {ambientColorSum.x * factor, ambientColorSum.y * factor, ambientColorSum.z * factor};
}

PointLight LightSummary::toPointLight(float colourScale, float distance) const {
    constexpr float3 DefaultDirection{0.5f, 1.0f, 0.0f};
    const Group* chosen = nullptr;
    for (const Group& group : groups) {
        // A group of only black lights has weight 0 and must not be chosen, as the weight is a
        // divisor below. The strict comparison lets the earliest group win a tie.
        if (group.weightSum > 0.0f && (chosen == nullptr || group.weightSum > chosen->weightSum)) {
            chosen = &group;
        }
    }
    float3 d = DefaultDirection;
    // These defaults remain when there is no group with any weight.
    float3 colour{0.8f, 0.7f, 0.6f};
    if (chosen != nullptr) {
        d = chosen->direction;
        colour = {chosen->colourSum.x / chosen->weightSum, chosen->colourSum.y / chosen->weightSum,
                  chosen->colourSum.z / chosen->weightSum};
    }

    // A light whose direction bytes are all zero has no direction to place it along;
    // it is placed along the default direction instead of at a division by zero.
    float3 along = d;
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(len > 0.0f)) {
        along = DefaultDirection;
        len = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
    }

    PointLight light;
    // The position is relative to the origin. With the default direction, whose length is about
    // 1.118, a distance of 100 gives roughly (44.7, 89.4, 0).
    light.position = {along.x / len * distance, along.y / len * distance, along.z / len * distance};
    // This keeps the group's own direction, neither normalised nor replaced when it is zero; only
    // the position uses the substitute.
    light.direction = d;
    light.diffuseColor = {colour.x * colourScale, colour.y * colourScale, colour.z * colourScale};
    light.attenuationRadius = 1e11f;
    light.pointRadius = distance * 0.01f;
    light.spotFalloffCosine = 1.0f;
    light.spotMaxCosine = 1.0f;
    // Derived from the diffuse colour set above, so colourScale is already included.
    light.specularColor = {light.diffuseColor.x * 0.5f, light.diffuseColor.y * 0.5f, light.diffuseColor.z * 0.5f};
    light.shadowOffset = 0.0f;
    light.attenuationExponent = 1.0f;
    light.flickerIntensity = 0.0f;
    light.groupBits = 1;
    return light;
}

void LightSummary::reset() {
    groups.clear();
    ambientColorSum = {};
    ambientCount = 0;
}

} // namespace Vexo
