// The tables of the older command layout over real emulated RAM: how each family
// decodes its commands (vertex slots, triangles, move memory and move word, matrix
// pops, calls and branches), and the light count of 0 that reads as 255.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/family_fixture.h"
#include "renderer/workloads/vertex_lists.h"

namespace f3d_tables_test {
namespace {

using test::put;
namespace f3d = test::f3d;

// Each block has room for what the tests store in it: sixteen 16-byte vertices end at 0x4100, well
// before the matrix at 0x5000, and eight 16-byte lights end at 0x6080.
constexpr uint32_t ListAddress = 0x1000;
constexpr uint32_t VertexAddress = 0x4000;
constexpr uint32_t MatrixAddress = 0x5000;
constexpr uint32_t LightAddress = 0x6000;

// Starts every test in the F3D family; tests of another family call useFamily again before they
// write their list. A test encodes commands into emulated RAM, runs them, then compares the RSP
// state or the recorded faces.
class F3DTablesTest : public test::FamilyFixture {
protected:
    F3DTablesTest() { useFamily(Vexo::GBIUCode::F3D); }

    /// Sixteen unlit vertices along a diagonal, and a colour image to draw into.
    void prepareVertices() {
        // x is ten times the record number, so a slot's x tells which record was loaded there: x
        // 30 is record 3.
        for (int16_t i = 0; i < 16; ++i) {
            records.vertex(VertexAddress + i * 16, static_cast<int16_t>(i * 10), static_cast<int16_t>(i * 3), 0, 0, 0,
                           0xFFFFFFFF);
        }
        // One identity matrix is enough, because startList loads it as both projection and
        // modelview.
        records.identity(MatrixAddress);
    }

    const std::vector<uint32_t>& faces() { return workload().vertexLists.faceIndices; }

    /// The recorded vertex index of each slot, as triangles name them.
    std::vector<uint32_t> slots(std::initializer_list<uint32_t> list) {
        // Read this after run: the slot-to-index mapping is filled by the vertex commands of the
        // list, and a later load into the same slot would change the answer.
        std::vector<uint32_t> indices;
        for (const uint32_t slot : list) {
            indices.push_back(rsp().vertexIndices[slot]);
        }
        return indices;
    }

    // Returns the encoder placed after the setup commands, so the caller appends its own and must
    // close the list with an end command.
    test::DisplayListEncoder startList() {
        auto list = at(ListAddress);
        put(list, test::f3dex2::image(0xFF, 0, 2, 320, 0x300000));
        put(list, f3d::matrix(0x1 | 0x2, MatrixAddress)); // projection, load
        put(list, f3d::matrix(0x2, MatrixAddress));       // modelview, load
        return list;
    }
};

// Modes 0x1, 0x2 and 0x4 sit in the three consumed commands and must not take effect. Modes 0x8
// and 0x10 must, giving 0x18. With nothing consumed the result would be 0x1F, and if record 0x96
// consumed commands too, 0x10 would be lost.
TEST_F(F3DTablesTest, MoveMemoryOfAForcedMatrixConsumesTheThreeCommandsThatCarryIt) {
    records.identity(MatrixAddress);
    auto list = at(ListAddress);
    put(list, f3d::moveMemory(0x9E, MatrixAddress));
    put(list, f3d::setGeometryMode(0x1));
    put(list, f3d::setGeometryMode(0x2));
    put(list, f3d::setGeometryMode(0x4));
    put(list, f3d::setGeometryMode(0x8));
    put(list, f3d::moveMemory(0x96, MatrixAddress)); // no such record: nothing, consumes nothing
    put(list, f3d::setGeometryMode(0x10));
    put(list, f3d::end());
    run(ListAddress);
    EXPECT_EQ(rsp().geometryMode() & 0xFF, 0x18u);
}

TEST_F(F3DTablesTest, PopMatrixPopsTheModelviewOnlyAndEndsReturnToTheLastCaller) {
    records.identity(MatrixAddress);
    auto list = at(ListAddress);
    // The stack starts one deep, so this push makes it two.
    put(list, f3d::matrix(0x4 | 0x2, MatrixAddress)); // modelview, load, push
    put(list, f3d::popMatrix(1));                     // the projection: nothing
    put(list, f3d::end());
    run(ListAddress);
    EXPECT_EQ(rsp().modelViewStackSize, 2);
    // The second list overwrites the first at the same address, but the RSP state carries over, so
    // the pop takes the depth from 2 to 1.
    list = at(ListAddress);
    put(list, f3d::popMatrix(0));
    put(list, f3d::end());
    run(ListAddress);
    EXPECT_EQ(rsp().modelViewStackSize, 1);

    // A calls B, B branches to C, C's end returns to A.
    list = at(0x1000);
    put(list, f3d::displayList(0x2000));
    put(list, f3d::setGeometryMode(0x10));
    put(list, f3d::end());
    list = at(0x2000);
    // The true flag makes this a branch, which stores no return address. Mode 0x20 after it is
    // therefore never reached, and that list needs no end command. The result is 0x10 | 0x40 =
    // 0x50; a call here would have given 0x70.
    put(list, f3d::displayList(0x3000, true));
    put(list, f3d::setGeometryMode(0x20));
    list = at(0x3000);
    put(list, f3d::setGeometryMode(0x40));
    put(list, f3d::end());
    run(0x1000);
    EXPECT_EQ(rsp().geometryMode() & 0x70, 0x50u);
}

TEST_F(F3DTablesTest, MoveWordDecodesTheOlderLayout) {
    auto list = at(ListAddress);
    // The offset of a segment is its number times four.
    put(list, f3d::moveWord(6, 3 << 2, 0x00123450));           // segment 3
    // Clip ratios are eight bytes apart with the value in the second word, so ratio 2 is at offset
    // 20. The low half 0xFFFE is read as signed. Ratio 4, at offset 36, would fall after the
    // four-entry array.
    put(list, f3d::moveWord(4, (2 << 3) + 4, 0x0000FFFE));     // clip ratio 2 = -2
    put(list, f3d::moveWord(4, (4 << 3) + 4, 0x00000007));     // ratio 4: ignored
    // The upper half is the multiplier, 0x12C0 = 4800, and the lower half the signed offset,
    // 0xFE00 = -512.
    put(list, f3d::moveWord(8, 0, 0x12C0FE00));                // fog 4800, -512
    // Lights are 32 bytes apart in this layout, so light 3 is at offset 96.
    put(list, f3d::moveWord(10, 3 << 5, 0x11223344));          // light 3's colour
    put(list, f3d::moveWord(10, 8 << 5, 0x55667788));          // light 8: ignored
    // The count is the word shifted right by five, less one, cut to eight bits: 96 >> 5 is 3,
    // which leaves 2. The top bit of the word must drop out.
    put(list, f3d::moveWord(2, 0, 0x80000000 + (2 + 1) * 32)); // two lights
    put(list, f3d::end());
    run(ListAddress);
    EXPECT_EQ(rsp().segments[3], 0x00123450u);
    EXPECT_EQ(rsp().clipRatio[2], -2);
    EXPECT_EQ(rsp().fog.mul, 4800.0f);
    EXPECT_EQ(rsp().fog.offset, -512.0f);
    // The colour word and its copy.
    const auto& light3 = rsp().lights[3].bytes;
    EXPECT_EQ(std::count(light3.begin(), light3.end(), 0x11), 2);
    EXPECT_EQ(std::count(light3.begin(), light3.end(), 0x44), 2);
    EXPECT_EQ(rsp().numLights, 2u);
}

TEST_F(F3DTablesTest, ALightCountOfZeroReadsAs255AndIsHeldToTheLightArray) {
    prepareVertices();
    for (uint32_t i = 0; i < 8; ++i) {
        records.light(LightAddress + i * 16, 0x40, 0x40, 0x40, 0, 0x7F, 0);
    }
    auto list = startList();
    // Subtracting one from zero wraps, and eight bits of that are 255, far above what the light
    // array holds.
    put(list, f3d::moveWord(2, 0, 0)); // (0 >> 5) - 1
    // Light records are named by even indices, from 0x86 for light 0 to 0x94 for light 7.
    for (uint32_t i = 0; i < 8; ++i) {
        put(list, f3d::moveMemory(0x86 + i * 2, LightAddress + i * 16));
    }
    // Lighting has to be on before the vertex command, since vertices are lit as they are loaded.
    put(list, f3d::setGeometryMode(0x00020000)); // lighting
    put(list, f3d::vertex(0, 3, VertexAddress));
    put(list, f3d::triangle(0, 1, 2));
    put(list, f3d::end());
    run(ListAddress);
    EXPECT_LE(rsp().numLights, 7u);
    // Seven lights and the ambient one: the records never run past the array.
    EXPECT_EQ(workload().vertexLists.lights.size(), 8u);
    EXPECT_EQ(faces().size(), 3u);
}

TEST_F(F3DTablesTest, TrianglesAndQuadranglesNameSlotsByTenByteOffsets) {
    prepareVertices();
    auto list = startList();
    put(list, f3d::vertex(0, 16, VertexAddress));
    put(list, f3d::triangle(1, 2, 3));
    // The four bytes 40, 50, 60 and 70 name slots 4 to 7, and the quadrangle splits into (4, 5, 6)
    // and (4, 6, 7).
    put(list, {0xB5000000, (4u * 10 << 24) | (5u * 10 << 16) | (6u * 10 << 8) | 7u * 10});
    put(list, f3d::end());
    run(ListAddress);
    EXPECT_EQ(faces(), slots({1, 2, 3, 4, 5, 6, 4, 6, 7}));
}

// Each byte of the second word holds two slots, low nibble first, and the matching nibble of the
// first word holds the third. For 0x54 and 0x0321, byte 0x21 with nibble 4 gives (1, 2, 4), and
// byte 0x03 with nibble 5 gives (3, 0, 5). Zero bytes below the highest non-zero one still draw.
TEST_F(F3DTablesTest, FourTrianglesDrawOnePerByteUpToTheHighestNonZeroOne) {
    useFamily(Vexo::GBIUCode::F3DGE007);
    prepareVertices();
    auto list = startList();
    put(list, f3d::vertex(0, 16, VertexAddress));
    put(list, {0xB1000000 | 0x4, 0x00000021});  // one: (1, 2, 4)
    put(list, {0xB1000000 | 0x54, 0x00000321}); // two bytes, two: (1, 2, 4), (3, 0, 5)
    put(list, {0xB1000000 | 0x98, 0x01000000}); // four: three of slot 0, then (1, 0, w0 >> 12)
    put(list, {0xB1000000, 0});                 // none
    put(list, f3d::end());
    run(ListAddress);
    EXPECT_EQ(faces(), slots({1, 2, 4, 1, 2, 4, 3, 0, 5, 0, 0, 8, 0, 0, 9, 0, 0, 0, 1, 0, 0}));
}

TEST_F(F3DTablesTest, GoldenEyeReadsAMoveWordWherePopMatrixWouldBe) {
    useFamily(Vexo::GBIUCode::F3DGE007);
    auto list = at(ListAddress);
    // The offset field starts at bit 8, so 4 << 10 stores 16, which is segment 4 times four. The
    // low byte 6 selects the segment table.
    put(list, {0xBD000000 | (4 << 10) | 6, 0x00222220}); // segment 4
    put(list, f3d::end());
    run(ListAddress);
    EXPECT_EQ(rsp().segments[4], 0x00222220u);
}

TEST_F(F3DTablesTest, WaveRaceSlotsAreFiveByteOffsets) {
    useFamily(Vexo::GBIUCode::F3DWAVE);
    prepareVertices();
    auto list = startList();
    // The start slot is stored times five and the count begins at bit 9. Records 0 to 3 land in
    // slots 2 to 5, hence x 0 and x 30 below.
    put(list, {0x04000000 | (2u * 5 << 16) | (4u << 9), VertexAddress}); // slots 2 to 5
    // One command carries two triangles, one in the low three bytes of each word: (2, 3, 4), then
    // (3, 4, 5).
    put(list, {0xB1000000 | (2u * 5 << 16) | (3u * 5 << 8) | 4u * 5, (3u * 5 << 16) | (4u * 5 << 8) | 5u * 5});
    put(list, {0xBF000000, (5u * 5 << 16) | (4u * 5 << 8) | 2u * 5});
    put(list, f3d::end());
    run(ListAddress);
    EXPECT_EQ(rsp().vertices[2].x, 0);
    EXPECT_EQ(rsp().vertices[5].x, 30);
    EXPECT_EQ(faces(), slots({2, 3, 4, 3, 4, 5, 5, 4, 2}));
}

TEST_F(F3DTablesTest, F3DEXTakesDoubledSlotsAndSixBitCounts) {
    useFamily(Vexo::GBIUCode::F3DEX);
    prepareVertices();
    auto list = startList();
    // The count sits at bit 10 here, one higher than in the Wave Race layout, and slots are
    // doubled. Record 3 lands in slot 13.
    put(list, {0x04000000 | (10u * 2 << 16) | (4u << 10), VertexAddress}); // slots 10 to 13
    put(list, {0xB1000000 | (10u * 2 << 16) | (11u * 2 << 8) | 12u * 2, (13u * 2 << 16) | (12u * 2 << 8) | 11u * 2});
    // The quadrangle's bytes 20, 22, 24 and 26 name slots 10 to 13, which gives (10, 11, 12) and
    // (10, 12, 13).
    put(list, {0xB5000000, (10u * 2 << 24) | (11u * 2 << 16) | (12u * 2 << 8) | 13u * 2});
    put(list, {0xBF000000, (12u * 2 << 16) | (10u * 2 << 8) | 13u * 2});
    put(list, f3d::end());
    run(ListAddress);
    EXPECT_EQ(rsp().vertices[13].x, 30);
    EXPECT_EQ(faces(), slots({10, 11, 12, 13, 12, 11, 10, 11, 12, 10, 12, 13, 12, 10, 13}));
}

// No list runs here: choosing a family must by itself set these values. The two layouts put the
// push and cull bits in different places, so masks left from the previous family would misread
// matrix and geometry mode commands.
TEST_F(F3DTablesTest, TheOlderResetSetsTheLookAtAndFogAndTheNewerOneTheClipRatios) {
    EXPECT_EQ(rsp().lookAt.x, (Vexo::float3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(rsp().lookAt.y, (Vexo::float3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(rsp().fog.mul, 256.0f);
    EXPECT_EQ(table.constant(Vexo::GBIConstant::G_MTX_PUSH), 0x4u);
    EXPECT_EQ(rsp().cullBothMask, 0x3000u);

    useFamily(Vexo::GBIUCode::F3DEX2);
    EXPECT_EQ(rsp().clipRatio, (std::array<int16_t, 4>{2, 2, -2, -2}));
    EXPECT_EQ(rsp().pushMask, 0x1u);
    EXPECT_EQ(rsp().cullBothMask, 0x600u);
}

} // namespace
} // namespace f3d_tables_test
