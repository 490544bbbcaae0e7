// The RSP's small state setters: segment translation, the geometry-mode and
// other-mode words with their stacks, texture state, lights, look-at and fog, the
// object render mode, the near-clipping switch and the forwarded image commands.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/rsp_fixture.h"
#include "renderer/common/draw_call.h"
#include "renderer/interpreter/rdp.h"

namespace rsp_modes_test {
namespace {

using Vexo::DrawAttribute;

class RSPModesTest : public test::RSPFixture {
protected:
    RSPModesTest() { state.dirtyAttributes = 0; }

    bool marked(DrawAttribute attribute) const {
        return (state.dirtyAttributes & (1u << static_cast<uint32_t>(attribute))) != 0;
    }

    /// Writes a 16-byte light record from its console bytes.
    void writeLight(uint32_t address, const std::array<uint8_t, 16>& bytes) {
        for (uint32_t i = 0; i < 16; ++i) {
            Vexo::rdramWriteByte(rdram(), address + i, bytes[i]);
        }
    }
};

TEST_F(RSPModesTest, TranslatesSegmentedAddresses) {
    rsp().setSegment(6, 0x00123450);
    EXPECT_EQ(rsp().fromSegmented(0x06000010), 0x00123460u);
    EXPECT_EQ(rsp().fromSegmentedMasked(0x00123457), 0x00123450u);
    EXPECT_EQ(rsp().fromSegmentedMasked4(0x00123457), 0x00123454u);
    // The segment number is the low four bits of the top byte.
    EXPECT_EQ(rsp().fromSegmented(0x16000010), 0x00123460u);
    // Without extended addressing bit 31 is part of the segment number.
    EXPECT_EQ(rsp().fromSegmented(0x86000010), 0x00123460u);
    // Results are masked to 24 bits, so a base near the top wraps inside 16 MiB.
    rsp().setSegment(2, 0x00FFFFF0);
    EXPECT_EQ(rsp().fromSegmentedMasked(0x02000020), 0x00000010u);

    state.setExtendedRDRAM(true);
    EXPECT_EQ(rsp().fromSegmented(0x80123456), 0x80123456u);
    EXPECT_EQ(rsp().fromSegmentedMasked(0x80123456), 0x00123456u);
    EXPECT_EQ(rsp().fromSegmentedMasked4(0x80123457), 0x00123457u);
    EXPECT_EQ(rsp().fromSegmented(0x06000010), 0x00123460u);
    // A segment whose base has bit 31 set resolves to an extended address.
    rsp().setSegment(3, 0x80400000);
    EXPECT_EQ(rsp().fromSegmentedMasked(0x03000004), 0x00400004u);
}

TEST_F(RSPModesTest, GeometryModeWordsAndTheirStack) {
    EXPECT_EQ(rsp().geometryMode(), 0x00800000u);
    rsp().setGeometryMode(0x00020001);
    EXPECT_TRUE(marked(DrawAttribute::GeometryMode));
    EXPECT_EQ(rsp().geometryMode(), 0x00820001u);
    rsp().clearGeometryMode(0x00800000);
    EXPECT_EQ(rsp().geometryMode(), 0x00020001u);
    // The F3DEX2 form: a 24-bit clear mask clears bits 24 to 31 as well.
    rsp().setGeometryMode(0xFF000000);
    rsp().modifyGeometryMode(0x00FFFFFE, 0x00040000);
    EXPECT_EQ(rsp().geometryMode(), 0x00060000u);

    state.dirtyAttributes = 0;
    rsp().pushGeometryMode();
    EXPECT_FALSE(marked(DrawAttribute::GeometryMode));
    rsp().setGeometryMode(0x1);
    rsp().popGeometryMode();
    EXPECT_EQ(rsp().geometryMode(), 0x00060000u);
    EXPECT_TRUE(marked(DrawAttribute::GeometryMode));

    // A pop at one entry changes nothing and marks nothing.
    state.dirtyAttributes = 0;
    rsp().popGeometryMode();
    EXPECT_EQ(rsp().geometryModeStackSize, 1);
    EXPECT_EQ(state.dirtyAttributes, 0u);

    // Sixteen entries at most; further pushes are ignored.
    for (int i = 0; i < 20; ++i) {
        rsp().pushGeometryMode();
    }
    EXPECT_EQ(rsp().geometryModeStackSize, 16);
}

TEST_F(RSPModesTest, OtherModeWordsReachTheRDPAndKeepAStack) {
    EXPECT_EQ(rsp().otherMode().high, 0x00080CFFu);
    EXPECT_EQ(rsp().otherMode().low, 0u);

    rsp().setOtherMode(0x00100000, 0xFFFFFFFF);
    EXPECT_EQ(state.rdp->otherModeHigh(), 0x00100000u);
    EXPECT_TRUE(marked(DrawAttribute::OtherMode));

    struct Case {
        uint32_t length;
        uint32_t shift;
        uint32_t data;
        uint32_t expected;
    };
    const Case lowCases[] = {
        {2, 4, 0x30, 0xFFFFFFFF},
        {2, 4, 0, 0xFFFFFFCF},
        {32, 0, 0x12345678, 0x12345678},
        // Lengths and shifts beyond the word (the F3D family passes eight bits of each)
        // stay inside it.
        {255, 0, 0x5, 0x5},
        {4, 200, 0x0, 0xFFFFFFFF},
        // The field is cleared, the data goes in whole.
        {1, 0, 0x80000000, 0xFFFFFFFE},
    };
    for (const Case& c : lowCases) {
        rsp().setOtherMode(0x00100000, 0xFFFFFFFF);
        rsp().setOtherModeL(c.length, c.shift, c.data);
        EXPECT_EQ(rsp().otherMode().low, c.expected) << c.length << " " << c.shift;
        EXPECT_EQ(state.rdp->otherModeLow(), c.expected);
        EXPECT_EQ(state.rdp->otherModeHigh(), 0x00100000u);
    }

    rsp().setOtherMode(0x00100000, 0);
    rsp().setOtherModeL(2, 4, 0x80000030);
    EXPECT_EQ(rsp().otherMode().low, 0x80000030u);

    rsp().setOtherModeH(2, 20, 0x00300000);
    EXPECT_EQ(rsp().otherMode().high, 0x00300000u);
    EXPECT_EQ(state.rdp->otherModeHigh(), 0x00300000u);

    rsp().pushOtherMode();
    rsp().setOtherMode(0x1, 0x2);
    rsp().popOtherMode();
    EXPECT_EQ(state.rdp->otherModeHigh(), 0x00300000u);
    EXPECT_EQ(rsp().otherMode().high, 0x00300000u);
    rsp().popOtherMode();
    EXPECT_EQ(rsp().otherModeStackSize, 1);
    for (int i = 0; i < 20; ++i) {
        rsp().pushOtherMode();
    }
    EXPECT_EQ(rsp().otherModeStackSize, 16);
}

TEST_F(RSPModesTest, TextureStateObjectModeAndNearClipping) {
    rsp().setTexture(5, 2, 0x7F, 0x8000, 0x4000);
    EXPECT_EQ(rsp().textureTile, 5);
    EXPECT_EQ(rsp().textureLevels, 3);
    EXPECT_EQ(rsp().textureOn, 0x7F);
    EXPECT_EQ(rsp().textureScaleS, 0x8000);
    EXPECT_EQ(rsp().textureScaleT, 0x4000);
    EXPECT_EQ(state.dirtyAttributes, 0u);

    rsp().setObjRenderMode(0x28);
    EXPECT_EQ(rsp().objRenderMode, 0x28u);
    EXPECT_TRUE(marked(DrawAttribute::ObjRenderMode));

    // A change of the near clipping closes the open draw call under the old value.
    openFramebufferPair();
    state.drawCall.triangleCount = 2;
    rsp().setNoN(false);
    EXPECT_EQ(state.drawCall.triangleCount, 2u);
    rsp().setNoN(true);
    EXPECT_EQ(rsp().noN, 1);
    EXPECT_EQ(state.drawCall.triangleCount, 0u);
    ASSERT_EQ(workload().fbPairs[0].drawCallCount, 1u);
    EXPECT_EQ(workload().fbPairs[0].projections.back().drawCalls[0].noN, 0);
}

TEST_F(RSPModesTest, LightsAreReadInConsoleOrderAndBounded) {
    const std::array<uint8_t, 16> record = {10, 20, 30, 0, 11, 21, 31, 0, 0x81, 0x7F, 0x00, 0, 0, 0, 0, 0};
    writeLight(0x3000, record);
    rsp().setSegment(4, 0x3000);
    rsp().setLight(2, 0x04000004); // masked down to the record's start
    EXPECT_EQ(rsp().lights[2].bytes, record);
    EXPECT_EQ(rsp().lightsChanged, 1);

    // Indices past the array are ignored.
    rsp().lightsChanged = 0;
    rsp().setLight(8, 0x3000);
    rsp().setLightColor(200, 0x11223344);
    EXPECT_EQ(rsp().lightsChanged, 0);

    rsp().setLightColor(7, 0x11223344);
    const std::array<uint8_t, 8> colour = {0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44};
    EXPECT_TRUE(std::equal(colour.begin(), colour.end(), rsp().lights[7].bytes.begin()));
    EXPECT_EQ(rsp().lightsChanged, 1);

    // A light record past 8 MiB reads as zeros.
    rsp().setSegment(5, 0x7FFFF8);
    rsp().setLight(1, 0x05000000);
    EXPECT_EQ(rsp().lights[1].bytes, (std::array<uint8_t, 16>{}));
}

TEST_F(RSPModesTest, LightCountsAreHeldInsideTheArray) {
    struct Case {
        uint32_t count;
        uint32_t expected;
    };
    // F3D sends (value >> 5) - 1: a value of 0 arrives as 0xFFFFFFFF, read as 255.
    const Case cases[] = {{0, 0}, {2, 2}, {7, 7}, {8, 7}, {255, 7}, {0xFFFFFFFF, 7}, {0x102, 2}};
    for (const Case& c : cases) {
        rsp().lightsChanged = 0;
        rsp().setLightCount(c.count);
        EXPECT_EQ(rsp().numLights, c.expected) << c.count;
        EXPECT_EQ(rsp().lightsChanged, 1);
    }
}

TEST_F(RSPModesTest, LookAtAndFog) {
    EXPECT_EQ(rsp().lookAtChanged, 1);
    EXPECT_EQ(rsp().fogChanged, 1);
    rsp().lookAtChanged = 0;

    writeLight(0x3100, {0, 0, 0, 0, 0, 0, 0, 0, 3, 0xFC, 0, 0, 0, 0, 0, 0}); // direction (3, -4, 0)
    rsp().setLookAt(1, 0x3100);
    EXPECT_EQ(rsp().lookAt.y, (Vexo::float3{0.6f, -0.8f, 0.0f}));
    EXPECT_EQ(rsp().lookAtChanged, 1);

    // A zero direction stays zero instead of dividing by its length.
    rsp().lookAt.x = Vexo::float3{1.0f, 1.0f, 1.0f};
    writeLight(0x3200, {});
    rsp().setLookAt(0, 0x3200);
    EXPECT_EQ(rsp().lookAt.x, Vexo::float3{});
    EXPECT_FALSE(std::isnan(rsp().lookAt.x.x));

    rsp().lookAtChanged = 0;
    rsp().setLookAtVectors({0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(rsp().lookAt.x, (Vexo::float3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(rsp().lookAt.y, (Vexo::float3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(rsp().lookAtChanged, 1);

    rsp().fogChanged = 0;
    rsp().setFog(256, -128);
    EXPECT_EQ(rsp().fog.mul, 256.0f);
    EXPECT_EQ(rsp().fog.offset, -128.0f);
    EXPECT_EQ(rsp().fogChanged, 1);
}

TEST_F(RSPModesTest, ImageCommandsResolveTheirSegmentBeforeTheRDP) {
    rsp().setSegment(1, 0x00200000);
    rsp().setColorImage(0, 2, 320, 0x01000100);
    EXPECT_EQ(state.rdp->colorImage.address, 0x00200100u);
    EXPECT_EQ(state.rdp->colorImage.width, 320);
    rsp().setDepthImage(0x01010000);
    EXPECT_EQ(state.rdp->depthAddress, 0x00210000u);
    rsp().setTextureImage(2, 1, 64, 0x01000043);
    EXPECT_EQ(state.rdp->texture.address, 0x00200043u);
    EXPECT_EQ(state.rdp->texture.fmt, 2);
}

} // namespace
} // namespace rsp_modes_test
