// Vertex commands over the real emulated RAM: the three record formats, the per-vertex
// lists and the indices each vertex carries, light, fog and look-at records written
// once per change, overrides and the modify-vertex command, and input that names
// slots past the buffer or records past the 8 MiB.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/rsp_geometry_fixture.h"

namespace {

using test::ConsoleVertex;

class RSPVerticesTest : public test::RSPGeometryFixture {};

TEST_F(RSPVerticesTest, AStandardRecordIsCopiedRecordedAndProjected) {
    rsp().segments[6] = 0x3000;
    writeVertex(0x3010, {10, -20, 30, 64, -32, {1, 2, 3, 4}});
    writeVertex(0x3020, {-5, 6, 7, 0, 0, {5, 6, 7, 8}});
    rsp().viewportStack[0] = Vexo::RSPViewport{{160.0f, 120.0f, 0.5f}, {160.0f, 120.0f, 0.5f}};
    rsp().modelViewStack[0][3][3] = 2.0f; // w = 2 for every vertex
    rsp().textureScaleS = 0x8000;         // 0.5
    rsp().textureScaleT = 0xFFFF;

    rsp().setVertex(0x06000010, 2, 4);

    const Vexo::RSPVertex& slot = rsp().vertices[4];
    EXPECT_EQ(slot.x, 10);
    EXPECT_EQ(slot.y, -20);
    EXPECT_EQ(slot.z, 30);
    EXPECT_EQ(slot.s, 64);
    EXPECT_EQ(slot.t, -32);
    EXPECT_EQ(slot.color[0], 1);
    EXPECT_EQ(slot.color[3], 4);
    ASSERT_EQ(lists().vertexCount(), 2u);
    EXPECT_EQ(rsp().vertexIndices[4], 0u);
    EXPECT_EQ(rsp().vertexIndices[5], 1u);
    EXPECT_EQ(lists().positions[0], (Vexo::float3{10.0f, -20.0f, 30.0f}));
    EXPECT_EQ(lists().colors[1], (std::array<uint8_t, 4>{5, 6, 7, 8}));
    EXPECT_EQ(lists().velocities[0], Vexo::float3{});
    EXPECT_EQ(lists().textureCoordinateVelocities[1], Vexo::float2{});
    EXPECT_EQ(lists().transformedPositions[0], (Vexo::float4{10.0f, -20.0f, 30.0f, 2.0f}));
    EXPECT_EQ(lists().screenPositions[0], (Vexo::float4{5.0f * 160.0f + 160.0f, 10.0f * 120.0f + 120.0f,
                                                       15.0f * 0.5f + 0.5f, 0.0f}));
    // 64 in 10.5 is 2.0 texels, at scale 0.5.
    EXPECT_FLOAT_EQ(lists().textureCoordinates[0].x, 1.0f);
    EXPECT_FLOAT_EQ(lists().textureCoordinates[0].y, -32.0f * 65535.0f / 2097152.0f);
    // Every per-vertex list grew together.
    for (size_t size : {lists().velocities.size(), lists().textureCoordinates.size(),
                        lists().textureCoordinateVelocities.size(), lists().colors.size(),
                        lists().viewProjIndices.size(), lists().worldIndices.size(), lists().fogIndices.size(),
                        lists().lightIndices.size(), lists().lightCounts.size(), lists().lookAtIndices.size(),
                        lists().transformedPositions.size(), lists().screenPositions.size()}) {
        EXPECT_EQ(size, 2u);
    }
    // The first batch recorded the world transform and the modelview's bookkeeping.
    ASSERT_EQ(lists().worldTransforms.size(), 1u);
    EXPECT_EQ(lists().worldTransforms[0], rsp().modelViewStack[0]);
    EXPECT_EQ(lists().vertexStarts, std::vector<uint32_t>{0});
    EXPECT_EQ(workload().modelViewGroupIndices.size(), 1u);
    EXPECT_EQ(rsp().modelViewProjChanged, 0);
}

TEST_F(RSPVerticesTest, SlotRangesThatLeaveTheBufferAreIgnored) {
    const struct {
        uint32_t destIndex;
        uint32_t count;
        uint32_t recorded;
    } cases[] = {
        {250, 7, 0}, {250, 6, 6}, {256, 0, 0}, {0, 257, 0}, {1, 0xFFFFFFFF, 0}, {0xFFFFFFFF, 2, 0}, {255, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.destIndex << " + " << c.count);
        workload().clearRecording();
        rsp().setVertex(0x2000, c.count, c.destIndex);
        rsp().setVertexPD(0x2000, c.count, c.destIndex);
        rsp().setVertexEx(0x2000, c.count, c.destIndex);
        EXPECT_EQ(lists().vertexCount(), 3 * c.recorded);
        EXPECT_EQ(lists().velocities.size(), 3 * c.recorded);
    }
}

TEST_F(RSPVerticesTest, RecordsPastTheEndOfRDRAMReadAsZeros) {
    // The last record straddles the end of the 8 MiB; past it the RAM is closed, so a
    // stray read would fault.
    writeVertex(0x7FFFF0, {7, 8, 9});
    rsp().setVertex(0x7FFFF0, 3, 0);
    EXPECT_EQ(rsp().vertices[0].x, 7);
    EXPECT_EQ(rsp().vertices[1].x, 0);
    EXPECT_EQ(rsp().vertices[2].color[3], 0);

    // An extended 31-bit address beyond the image, unaligned, in all three formats.
    state.setExtendedRDRAM(true);
    rsp().setVertex(0x80FFFFF1, 32, 0);
    rsp().setVertexPD(0x807FFFFD, 32, 0);
    rsp().setVertexEx(0xFFFFFFFF, 32, 0);
    EXPECT_EQ(rsp().vertices[31].z, 0);
    EXPECT_EQ(lists().vertexCount(), 3u + 96u);

    // A colour table at the end of the image.
    rsp().setVertexColorBase(0x7FFFF8);
    writeByte(0x2007, 0xFF);
    rsp().setVertexPD(0x2000, 1, 0);
    EXPECT_EQ(rsp().vertices[0].color[0], 0);
}

TEST_F(RSPVerticesTest, AnEmptyBatchStillRefreshesTheWorldTransformAndProjection) {
    rsp().setVertex(0x2000, 0, 0);
    EXPECT_EQ(lists().vertexCount(), 0u);
    EXPECT_EQ(lists().worldTransforms.size(), 1u);
    EXPECT_EQ(rsp().projectionChanged, 0);
    EXPECT_EQ(rsp().viewportChanged, 0);
    EXPECT_EQ(workload().viewTransforms.size(), 1u);

    // Nothing changed since: the next batch records neither again.
    rsp().setVertex(0x2000, 1, 0);
    EXPECT_EQ(lists().worldTransforms.size(), 1u);
    EXPECT_EQ(workload().viewTransforms.size(), 1u);
    EXPECT_EQ(lists().worldIndices[0], 0);
}

TEST_F(RSPVerticesTest, ACombinedMatrixWrittenDirectlyYieldsTheModelviewThroughTheInverse) {
    Vexo::float4x4 viewProj = Vexo::float4x4::identity();
    viewProj[0][0] = 2.0f;
    viewProj[3][1] = 4.0f;
    rsp().viewProjStack[0] = viewProj;
    rsp().setVertex(0x2000, 0, 0);

    // A translation by (1, 2, 3) written into the combined matrix.
    Vexo::float4x4 translation = Vexo::float4x4::identity();
    translation[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    rsp().modelViewProj = Vexo::float4x4::identity();
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (size_t k = 0; k < 4; ++k) {
                sum += translation[r][k] * viewProj[k][c];
            }
            rsp().modelViewProj[r][c] = sum;
        }
    }
    rsp().modelViewProjInserted = 1;
    rsp().setVertex(0x2000, 1, 0);

    ASSERT_EQ(lists().worldTransforms.size(), 2u);
    EXPECT_EQ(lists().worldIndices[0], 1);
    EXPECT_EQ(rsp().invViewProjValid, 1);
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(lists().worldTransforms[1][r][c], translation[r][c], 1e-6f) << r << "," << c;
        }
    }
}

TEST_F(RSPVerticesTest, TheCompactFormatTakesItsColourFromTheTable) {
    rsp().setVertexColorBase(0x4003); // aligned down to 8 bytes
    for (uint8_t i = 0; i < 8; ++i) {
        writeByte(0x4000 + 8 + i, static_cast<uint8_t>(0xA0 + i));
    }
    // Records of 12 bytes at 0x2004 and 0x2010: x, y, z, the colour index at 7, s, t.
    writeHalf(0x2004, 11);
    writeByte(0x200B, 8); // byte offset 8 into the table
    writeHalf(0x200C, 32);
    writeHalf(0x2014, 22);
    writeByte(0x2017, 12);

    rsp().setVertexPD(0x2004, 2, 10); // compact records are 4-byte aligned

    EXPECT_EQ(rsp().vertices[10].x, 11);
    EXPECT_EQ(rsp().vertices[10].s, 32);
    EXPECT_EQ(rsp().vertices[11].z, 22);
    EXPECT_EQ(lists().colors[0], (std::array<uint8_t, 4>{0xA0, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(lists().colors[1], (std::array<uint8_t, 4>{0xA4, 0xA5, 0xA6, 0xA7}));
}

TEST_F(RSPVerticesTest, TheExtendedFormatRecordsTheChangeSinceThePreviousFrame) {
    writeVertex(0x2000, {100, 200, -300, 0, 0, {9, 9, 9, 9}});
    writeHalf(0x2010, 90);
    writeHalf(0x2012, 210);
    writeHalf(0x2014, -300);
    writeVertex(0x2018, {1, 2, 3});
    rsp().setVertexEx(0x2000, 2, 0);

    ASSERT_EQ(lists().vertexCount(), 2u);
    EXPECT_EQ(lists().velocities[0], (Vexo::float3{10.0f, -10.0f, 0.0f}));
    EXPECT_EQ(lists().velocities[1], (Vexo::float3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(lists().velocities.size(), lists().positions.size());
    EXPECT_EQ(lists().textureCoordinateVelocities.size(), 2u);
    EXPECT_EQ(rsp().vertices[1].x, 1);
    EXPECT_EQ(lists().colors[0][0], 9);
}

TEST_F(RSPVerticesTest, LightRecordsAreWrittenOncePerChange) {
    setGeometryMode(test::GeometryLighting);
    rsp().numLights = 2;
    rsp().lights[0].bytes = {255, 0, 0, 0, 0, 255, 0, 0, 127, 0, 0, 0, 0, 0, 0, 0};
    rsp().lights[1].bytes = {0, 51, 0, 0, 0, 0, 0, 0, 0, 0x81, 0, 0, 0, 0, 0, 0};
    rsp().lights[2].bytes = {10, 20, 30, 0, 10, 20, 30, 0};
    rsp().lightsChanged = 1;
    // A world rotation of 90 degrees about z: x goes to y.
    rsp().worldRotation = {Vexo::float4{0, 1, 0, 0}, Vexo::float4{-1, 0, 0, 0}, Vexo::float4{0, 0, 1, 0}};
    state.dirtyAttributes = 0;

    rsp().setVertex(0x2000, 2, 0);
    ASSERT_EQ(lists().lights.size(), 3u);
    EXPECT_EQ(lists().lights[0].col, (Vexo::float3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(lists().lights[0].colc, (Vexo::float3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(lists().lights[0].posDir, (Vexo::float3{0.0f, 127.0f, 0.0f}));
    EXPECT_EQ(lists().lights[1].posDir, (Vexo::float3{127.0f, 0.0f, 0.0f}));
    EXPECT_EQ(lists().lights[0].kc, 0.0f);
    EXPECT_FLOAT_EQ(lists().lights[2].col.z, 30.0f / 255.0f); // the ambient light last
    EXPECT_NE(state.dirtyAttributes & (1u << 18), 0u);
    EXPECT_EQ(lists().lightIndices[1], 0);
    EXPECT_EQ(lists().lightCounts[1], 3);

    // No change: no records, the same index.
    rsp().setVertex(0x2000, 1, 2);
    EXPECT_EQ(lists().lights.size(), 3u);
    EXPECT_EQ(lists().lightIndices[2], 0);
    EXPECT_EQ(lists().lightCounts[2], 3);

    // A change records a new set after the first.
    rsp().numLights = 1;
    rsp().lightsChanged = 1;
    rsp().setVertex(0x2000, 1, 3);
    EXPECT_EQ(lists().lights.size(), 5u);
    EXPECT_EQ(lists().lightIndices[3], 3);
    EXPECT_EQ(lists().lightCounts[3], 2);

    // Without lighting the vertices are unlit.
    setGeometryMode(0);
    rsp().setVertex(0x2000, 1, 4);
    EXPECT_EQ(lists().lightIndices[4], 0);
    EXPECT_EQ(lists().lightCounts[4], 0);
}

TEST_F(RSPVerticesTest, ALightCountBeyondTheArrayIsHeldAtSevenLightsAndTheAmbient) {
    setGeometryMode(test::GeometryLighting);
    rsp().numLights = 255; // the F3D count of 0, read as 255
    rsp().lightsChanged = 1;
    rsp().lights[7].bytes[0] = 255;
    rsp().setVertex(0x2000, 1, 0);
    ASSERT_EQ(lists().lights.size(), 8u);
    EXPECT_EQ(lists().lights[7].col.x, 1.0f);
    EXPECT_EQ(lists().lightCounts[0], 8);
}

TEST_F(RSPVerticesTest, PositionalLightsNeedTheMicrocodeFlagTheModeBitAndAnAttenuation) {
    setGeometryMode(test::GeometryLighting | test::GeometryPositionalLights);
    rsp().numLights = 2;
    // Light 0 positional: kc 2, kl 3, kq 4 at (-2, 300, 5); light 1 without kc stays directional.
    rsp().lights[0].bytes = {255, 255, 255, 2, 255, 255, 255, 3, 0xFF, 0xFE, 0x01, 0x2C, 0x00, 0x05, 4, 0};
    rsp().lights[1].bytes = {255, 255, 255, 0, 255, 255, 255, 0, 0, 127, 0, 0, 0, 0, 0, 0};
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        gbi.flags.pointLighting = flag;
        rsp().lightsChanged = 1;
        workload().clearRecording();
        rsp().setVertex(0x2000, 1, 0);
        ASSERT_EQ(lists().lights.size(), 3u);
        if (flag) {
            EXPECT_EQ(lists().lights[0].posDir, (Vexo::float3{-2.0f, 300.0f, 5.0f}));
            EXPECT_EQ(lists().lights[0].kc, 2.0f);
            EXPECT_EQ(lists().lights[0].kl, 3.0f);
            EXPECT_EQ(lists().lights[0].kq, 4.0f);
        } else {
            EXPECT_EQ(lists().lights[0].posDir, (Vexo::float3{-1.0f, -2.0f, 1.0f}));
            EXPECT_EQ(lists().lights[0].kc, 0.0f);
        }
        EXPECT_EQ(lists().lights[1].posDir, (Vexo::float3{0.0f, 127.0f, 0.0f}));
    }
}

TEST_F(RSPVerticesTest, FogAndLookAtRecordsAndTheirIndices) {
    rsp().fog = Vexo::RSPFogParams{256.0f, -10.0f};
    rsp().lookAt = Vexo::RSPLookAt{{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    rsp().textureScaleS = 0x1000;
    rsp().textureScaleT = 0x2000;
    writeVertex(0x2000, {0, 0, 0, 64, 64});

    // Texture generation without lighting: no look-at, scaled coordinates.
    setGeometryMode(test::GeometryFog | test::GeometryTextureGen);
    rsp().setVertex(0x2000, 1, 0);
    ASSERT_EQ(lists().fogs.size(), 1u);
    EXPECT_EQ(lists().fogs[0].mul, 256.0f);
    EXPECT_EQ(lists().fogs[0].offset, -10.0f);
    EXPECT_EQ(lists().fogIndices[0], 1);
    EXPECT_EQ(lists().lookAtIndices[0], 0);
    EXPECT_TRUE(lists().lookAts.empty());
    EXPECT_FLOAT_EQ(lists().textureCoordinates[0].x, 64.0f * 0x1000 / 2097152.0f);

    // With lighting: the first look-at record, linear generation, the scales themselves.
    setGeometryMode(test::GeometryFog | test::GeometryLighting | test::GeometryTextureGen |
                    test::GeometryTextureGenLinear);
    rsp().setVertex(0x2000, 1, 1);
    ASSERT_EQ(lists().lookAts.size(), 1u);
    EXPECT_EQ(lists().lookAts[0].x, (Vexo::float3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(lists().lookAtIndices[1], 3);
    EXPECT_EQ(lists().textureCoordinates[1], (Vexo::float2{4096.0f, 8192.0f}));
    EXPECT_EQ(lists().fogs.size(), 1u);
    EXPECT_EQ(lists().fogIndices[1], 1);

    // A changed look-at and fog: second records; non-linear generation.
    rsp().lookAtChanged = 1;
    rsp().fogChanged = 1;
    setGeometryMode(test::GeometryFog | test::GeometryLighting | test::GeometryTextureGen);
    rsp().setVertex(0x2000, 1, 2);
    EXPECT_EQ(lists().lookAtIndices[2], 1 << 2 | 1);
    EXPECT_EQ(lists().fogIndices[2], 2);

    // Without fog or generation both indices are 0.
    setGeometryMode(0);
    rsp().setVertex(0x2000, 1, 3);
    EXPECT_EQ(lists().fogIndices[3], 0);
    EXPECT_EQ(lists().lookAtIndices[3], 0);
}

TEST_F(RSPVerticesTest, OverridesReplacePositionsAndVelocitiesFromFloatArrays) {
    // The batch starts at the third record of its array, so the arrays are read from
    // their third float3.
    rsp().segments[5] = 0x6000;
    rsp().segments[6] = 0x6000;
    for (uint32_t i = 0; i < 4; ++i) {
        writeFloat(0x5000 + i * 12 + 0, 1.5f + static_cast<float>(i));
        writeFloat(0x5000 + i * 12 + 4, 2.5f);
        writeFloat(0x5000 + i * 12 + 8, 3.5f);
        writeFloat(0x5800 + i * 12 + 0, -1.0f * static_cast<float>(i));
    }
    rsp().setVertexOverride(0, true, 0x5000, 0x05000000);
    rsp().setVertexOverride(1, true, 0x5800, 0x05000000);
    rsp().setVertexOverride(2, true, 0x9000, 0x9000); // a third slot does not exist
    rsp().setVertex(0x06000020, 2, 0);

    ASSERT_EQ(lists().vertexCount(), 2u);
    EXPECT_EQ(lists().positions[0], (Vexo::float3{3.5f, 2.5f, 3.5f}));
    EXPECT_EQ(lists().positions[1], (Vexo::float3{4.5f, 2.5f, 3.5f}));
    EXPECT_EQ(lists().velocities[1], (Vexo::float3{-3.0f, 0.0f, 0.0f}));
    // The overridden position is the one projected.
    EXPECT_EQ(lists().transformedPositions[0], (Vexo::float4{3.5f, 2.5f, 3.5f, 1.0f}));

    // An array base after the batch, or one far past RDRAM: bounded reads, zeros.
    rsp().setVertexOverride(0, true, 0x7FFFFFF0, 0x00100000);
    rsp().setVertex(0x2000, 1, 0);
    EXPECT_EQ(lists().positions[2], Vexo::float3{});
    rsp().setVertexOverride(1, false, 0, 0);
    rsp().setVertexOverride(0, false, 0, 0);
    writeVertex(0x2000, {5, 6, 7});
    rsp().setVertex(0x2000, 1, 0);
    EXPECT_EQ(lists().positions[3], (Vexo::float3{5.0f, 6.0f, 7.0f}));
}

TEST_F(RSPVerticesTest, ModifyingAVertexUsedByATriangleChangesACopy) {
    loadScreenTriangle(0, 0, 0, 10, 10, 0);
    rsp().drawTriangle(0, 1, 2);
    ASSERT_EQ(lists().faceIndices, (std::vector<uint32_t>{0, 1, 2}));

    rsp().modifyVertex(1, 0x10, 0x11223344);
    ASSERT_EQ(lists().vertexCount(), 4u);
    EXPECT_EQ(rsp().vertexIndices[1], 3u);
    EXPECT_FALSE(rsp().usedVertexMask.test(1));
    EXPECT_EQ(lists().colors[1], (std::array<uint8_t, 4>{0, 0, 0, 0})); // the triangle keeps its colour
    EXPECT_EQ(lists().colors[3], (std::array<uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(lists().positions[3], lists().positions[1]);
    EXPECT_EQ(lists().screenPositions.size(), 4u);

    // The copy is not used yet: a second change edits it in place.
    rsp().modifyVertex(1, 0x14, 0xFFE00040);
    EXPECT_EQ(lists().vertexCount(), 4u);
    EXPECT_EQ(lists().textureCoordinates[3], (Vexo::float2{-1.0f, 2.0f}));
    EXPECT_EQ(lists().lookAtIndices[3], 0);
}

TEST_F(RSPVerticesTest, ModifyVertexAttributes) {
    setGeometryMode(test::GeometryFog | test::GeometryLighting);
    rsp().setVertex(0x2000, 1, 0);
    ASSERT_NE(lists().fogIndices[0], 0);

    rsp().modifyVertex(0, 0x10, 0xAABBCCDD);
    EXPECT_EQ(lists().fogIndices[0], 0);
    EXPECT_EQ(lists().lightIndices[0], 0);
    EXPECT_EQ(lists().lightCounts[0], 0);

    rsp().modifyVertex(0, 0x18, 0xFFFC0029); // x = -4 / 4, y = 41 / 4
    rsp().modifyVertex(0, 0x1C, 0x00018000);
    EXPECT_EQ(lists().screenPositions[0].x, -1.0f);
    EXPECT_EQ(lists().screenPositions[0].y, 10.25f);
    EXPECT_EQ(lists().screenPositions[0].z, 1.5f);
    ASSERT_EQ(lists().screenOverrides.size(), 2u);
    EXPECT_EQ(lists().screenOverrides[0].index, 0u);
    EXPECT_EQ(lists().screenOverrides[0].value, 0xFFFC0029u);
    EXPECT_EQ(lists().screenOverrides[1].index, 1u);

    // Other attributes, slots past the buffer and slots without a vertex this frame.
    const Vexo::VertexLists before = lists();
    rsp().modifyVertex(0, 0x20, 0x12345678);
    rsp().modifyVertex(256, 0x10, 0x12345678);
    rsp().modifyVertex(0xFFFF, 0x18, 0x12345678);
    rsp().vertexIndices[9] = 1000;
    rsp().modifyVertex(9, 0x10, 0x12345678);
    EXPECT_EQ(lists().colors, before.colors);
    EXPECT_EQ(lists().screenOverrides.size(), before.screenOverrides.size());
    EXPECT_EQ(lists().vertexCount(), 1u);
}

TEST_F(RSPVerticesTest, TheModelviewGroupIsRecordedWhenItChanged) {
    rsp().modelViewGroupStack[0].id = 77;
    rsp().modelViewGroupChanged = 1;
    rsp().modelViewPhysicalAddress[0] = 0x1230;
    rsp().modelViewSegmentedAddress[0] = 0x06000030;
    rsp().setVertex(0x2000, 2, 0);
    ASSERT_EQ(workload().matrixGroups.size(), 1u);
    EXPECT_EQ(workload().matrixGroups[0].id, 77u);
    EXPECT_EQ(rsp().modelViewGroupChanged, 0);
    EXPECT_EQ(workload().modelViewGroupIndices, std::vector<uint32_t>{0});
    EXPECT_EQ(workload().transformAddressMap.count(0x1230), 1u);
    EXPECT_EQ(lists().modelViewPhysicalAddresses, std::vector<uint32_t>{0x1230});
    EXPECT_EQ(lists().modelViewSegmentedAddresses, std::vector<uint32_t>{0x06000030});

    // A second modelview starts where the first batch's vertices end.
    rsp().modelViewProjChanged = 1;
    rsp().setVertex(0x2000, 1, 0);
    EXPECT_EQ(lists().vertexStarts, (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(lists().worldIndices[2], 1);
}

} // namespace
