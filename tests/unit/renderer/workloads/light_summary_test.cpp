// The projection light summary: grouping by direction weighted by brightness, the
// choice of the strongest group and the point light made from it.
#include <gtest/gtest.h>

#include <cmath>

#include "renderer/workloads/light_summary.h"

namespace light_summary_test {
namespace {

using Vexo::LightSummary;
using Vexo::RSPLightRecord;

// A light record as the RSP keeps it: colour r, g, b, constant attenuation, then the
// direction x, y, z at byte 8.
RSPLightRecord light(uint8_t r, uint8_t g, uint8_t b, int8_t x, int8_t y, int8_t z, uint8_t attenuation = 0) {
    RSPLightRecord record;
    record.bytes[0] = r;
    record.bytes[1] = g;
    record.bytes[2] = b;
    record.bytes[3] = attenuation;
    // The colour goes into the record a second time, in bytes 4 to 6, so both copies agree
    // whichever one is read.
    record.bytes[4] = r;
    record.bytes[5] = g;
    record.bytes[6] = b;
    // The casts keep the two's complement bits: -127 is stored as 0x81 and reads back as -127
    // through a signed byte.
    record.bytes[8] = static_cast<uint8_t>(x);
    record.bytes[9] = static_cast<uint8_t>(y);
    record.bytes[10] = static_cast<uint8_t>(z);
    return record;
}

// Pure red and pure green each weigh 1, so the shared group reaches a weight of 2 and its mean
// colour is (1, 1, 0) / 2.
TEST(LightSummary, EqualDirectionsFormOneGroupWeightedByBrightness) {
    LightSummary summary;
    summary.addLight(light(255, 0, 0, 0, 127, 0), false);
    summary.addLight(light(0, 255, 0, 0, 127, 0), false);
    ASSERT_EQ(summary.groups.size(), 1u);
    EXPECT_FLOAT_EQ(summary.groups[0].weightSum, 2.0f);

    // The first argument scales the diffuse colour and the second is the distance along the
    // direction: a y of 127 becomes 1, which puts the light at y = 1000. The specular colour keeps
    // the unscaled 0.5.
    const Vexo::PointLight result = summary.toPointLight(2.0f, 1000.0f);
    EXPECT_FLOAT_EQ(result.diffuseColor.x, 1.0f); // (0.5, 0.5, 0) x 2
    EXPECT_FLOAT_EQ(result.diffuseColor.y, 1.0f);
    EXPECT_FLOAT_EQ(result.diffuseColor.z, 0.0f);
    EXPECT_FLOAT_EQ(result.specularColor.x, 0.5f);
    EXPECT_FLOAT_EQ(result.position.y, 1000.0f);
    EXPECT_FLOAT_EQ(result.direction.y, 1.0f);
    EXPECT_FLOAT_EQ(result.attenuationRadius, 1e11f);
    EXPECT_FLOAT_EQ(result.pointRadius, 10.0f);
    EXPECT_FLOAT_EQ(result.spotFalloffCosine, 1.0f);
    EXPECT_FLOAT_EQ(result.spotMaxCosine, 1.0f);
    EXPECT_FLOAT_EQ(result.shadowOffset, 0.0f);
    EXPECT_FLOAT_EQ(result.attenuationExponent, 1.0f);
    EXPECT_FLOAT_EQ(result.flickerIntensity, 0.0f);
    EXPECT_EQ(result.groupBits, 1u);
}

// The first round adds no light at all, the second a single black one. That black light points
// along x, so choosing it by mistake would give a position with y = 0 and fail the y check below.
TEST(LightSummary, WithoutLightsTheDefaultLightIsPlacedAlongItsDirection) {
    for (int blackLights = 0; blackLights < 2; ++blackLights) {
        LightSummary summary;
        if (blackLights == 1) {
            summary.addLight(light(0, 0, 0, 127, 0, 0), false); // weight 0 is never chosen
        }
        const Vexo::PointLight result = summary.toPointLight(0.5f, 100.0f);
        // Half of the default colour (0.8, 0.7, 0.6).
        EXPECT_FLOAT_EQ(result.diffuseColor.x, 0.4f);
        EXPECT_FLOAT_EQ(result.diffuseColor.y, 0.35f);
        EXPECT_FLOAT_EQ(result.diffuseColor.z, 0.3f);
        // The default direction is (0.5, 1, 0), of length sqrt(0.25 + 1), about 1.118. At distance
        // 100 that gives roughly (44.7, 89.4, 0).
        const float len = std::sqrt(1.25f);
        EXPECT_FLOAT_EQ(result.position.x, 0.5f / len * 100.0f);
        EXPECT_FLOAT_EQ(result.position.y, 1.0f / len * 100.0f);
        EXPECT_FLOAT_EQ(result.position.z, 0.0f);
    }
}

// Normalising (0, 0, 0) would divide by zero and send NaN into the position, so only the placement
// falls back to the default direction.
TEST(LightSummary, ZeroLengthDirectionIsPlacedAlongTheDefaultDirection) {
    LightSummary summary;
    summary.addLight(light(255, 255, 255, 0, 0, 0), false);
    const Vexo::PointLight result = summary.toPointLight(1.0f, 100.0f);
    EXPECT_TRUE(std::isfinite(result.position.x) && std::isfinite(result.position.y) &&
                std::isfinite(result.position.z));
    const float len = std::sqrt(1.25f);
    EXPECT_FLOAT_EQ(result.position.x, 0.5f / len * 100.0f);
    EXPECT_FLOAT_EQ(result.position.y, 1.0f / len * 100.0f);
    // The light's own direction and colour are kept.
    EXPECT_FLOAT_EQ(result.direction.x, 0.0f);
    EXPECT_FLOAT_EQ(result.direction.y, 0.0f);
    EXPECT_FLOAT_EQ(result.diffuseColor.x, 1.0f);
}

// The attenuation of 8 in byte 3 is what makes this a point light. The same record is added twice,
// so the final count of one also shows that the skipped call left no group behind.
TEST(LightSummary, PointLightsAreSkippedOnlyWhenAsked) {
    LightSummary summary;
    summary.addLight(light(255, 255, 255, 0, 127, 0, 8), true);
    EXPECT_TRUE(summary.groups.empty());
    summary.addLight(light(255, 255, 255, 0, 127, 0, 8), false);
    EXPECT_EQ(summary.groups.size(), 1u);
}

// Red along x and blue along z both weigh 1, and the tie goes to the group added first. Green then
// joins blue and lifts the z group to 2, which beats 1. The summary can be read between additions,
// as each call to toPointLight sees the groups as they stand.
TEST(LightSummary, FirstOfEquallyStrongGroupsWinsAndAStrongerLaterOneTakesOver) {
    LightSummary summary;
    summary.addLight(light(255, 0, 0, 127, 0, 0), false);
    summary.addLight(light(0, 0, 255, 0, 0, 127), false);
    EXPECT_FLOAT_EQ(summary.toPointLight(1.0f, 1.0f).direction.x, 1.0f);
    summary.addLight(light(0, 255, 0, 0, 0, 127), false);
    EXPECT_FLOAT_EQ(summary.toPointLight(1.0f, 1.0f).direction.z, 1.0f);
}

TEST(LightSummary, AmbientColorIsTheMeanScaled) {
    LightSummary summary;
    EXPECT_FLOAT_EQ(summary.ambientColor(1.0f).x, 0.0f); // nothing counted: no division by zero
    summary.addAmbient(light(255, 0, 0, 0, 0, 0));
    summary.addAmbient(light(0, 0, 255, 0, 0, 0));
    // Red and blue average to (0.5, 0, 0.5), and the factor of 4 makes that (2, 0, 2).
    const Vexo::float3 ambient = summary.ambientColor(4.0f);
    EXPECT_FLOAT_EQ(ambient.x, 2.0f);
    EXPECT_FLOAT_EQ(ambient.y, 0.0f);
    EXPECT_FLOAT_EQ(ambient.z, 2.0f);
    summary.reset();
    EXPECT_EQ(summary.ambientCount, 0u);
    EXPECT_TRUE(summary.groups.empty());
}

} // namespace
} // namespace light_summary_test
