// The game's command layout end to end, over real emulated RAM closed past 8 MiB: a
// textured, lit quad as the game draws one, how each F3DEX2 command decodes its
// fields, and lists that point past the image or ask for more lights than there are.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/family_fixture.h"
#include "renderer/workloads/vertex_lists.h"

namespace f3dex2_scenario_test {
namespace {

using test::put;
namespace f3dex2 = test::f3dex2;

// The blocks must not overlap. The projection takes 64 bytes, so the modelview follows at 0x5040.
// A 320 x 240 image of 16-bit pixels takes 0x25800 bytes and ends at 0x325800, below the depth
// image.
constexpr uint32_t ListAddress = 0x1000;
constexpr uint32_t VertexAddress = 0x4000;
constexpr uint32_t ProjectionAddress = 0x5000;
constexpr uint32_t ModelViewAddress = 0x5040;
constexpr uint32_t ViewportAddress = 0x5100;
constexpr uint32_t LightAddress = 0x6000;
constexpr uint32_t TextureAddress = 0x100000;
constexpr uint32_t ColorImageAddress = 0x300000;
constexpr uint32_t DepthImageAddress = 0x340000;

constexpr uint32_t G_ZBUFFER = 0x1;
constexpr uint32_t G_SHADE = 0x4;
constexpr uint32_t G_LIGHTING = 0x00020000;
constexpr uint32_t G_SHADING_SMOOTH = 0x00200000;

// The constructor puts the records in emulated RAM once, and tests then encode lists that point at
// them. RSP state lasts from one run to the next within a test, and several tests depend on that.
class F3DEX2ScenarioTest : public test::FamilyFixture {
protected:
    F3DEX2ScenarioTest() {
        useFamily(Vexo::GBIUCode::F3DEX2);
        records.identity(ProjectionAddress);
        records.identity(ModelViewAddress);
        records.viewport(ViewportAddress, 320, 240);
        // A 100 x 100 square facing the viewer, its normals towards the viewer (+z).
        const int16_t corners[4][2] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
        // Texture coordinates have five fraction bits, so 31 << 5 is texel 31, the last of a
        // 32-texel row. Corner (50, -50) gets s = 992 and t = 0. The last word holds the normal
        // bytes 0, 0, 0x7F and an alpha of 0xFF.
        for (uint32_t i = 0; i < 4; ++i) {
            records.vertex(VertexAddress + i * 16, corners[i][0], corners[i][1], 0,
                           static_cast<int16_t>(corners[i][0] > 0 ? 31 << 5 : 0),
                           static_cast<int16_t>(corners[i][1] > 0 ? 31 << 5 : 0), 0x00007FFF);
        }
        records.light(LightAddress, 0xC0, 0xC0, 0xC0, 0, 0, 0x7F);   // light 0, towards the viewer
        records.light(LightAddress + 16, 0x40, 0x40, 0x40, 0, 0, 0); // ambient
    }

    /// Images, viewport and both matrices: what every frame of the game starts with.
    test::DisplayListEncoder frameStart() {
        // The caller appends its own commands to the returned encoder and must end the list.
        auto list = at(ListAddress);
        put(list, f3dex2::image(0xFF, 0, 2, 320, ColorImageAddress));
        put(list, {0xFE000000, DepthImageAddress});
        put(list, f3dex2::viewport(ViewportAddress));
        // Both loads use MtxNoPush, so the modelview stack keeps its depth however often a frame
        // starts.
        put(list, f3dex2::matrix(f3dex2::MtxProjection | f3dex2::MtxLoad | f3dex2::MtxNoPush, ProjectionAddress));
        put(list, f3dex2::matrix(f3dex2::MtxLoad | f3dex2::MtxNoPush, ModelViewAddress));
        return list;
    }

    const Vexo::VertexLists& vertexLists() { return workload().vertexLists; }
};

TEST_F(F3DEX2ScenarioTest, ATexturedLitQuadIsOneDrawCallOfTwoTrianglesWithItsLightsRecordedOnce) {
    auto list = frameStart();
    put(list, f3dex2::geometryMode(0, G_ZBUFFER | G_SHADE | G_LIGHTING | G_SHADING_SMOOTH));
    // The count leaves out the ambient light: a count of 1 means two records, which is why two
    // lights are sent and each vertex is expected to report 2.
    put(list, f3dex2::numLights(1));
    put(list, f3dex2::light(0, LightAddress));
    put(list, f3dex2::light(1, LightAddress + 16)); // the ambient light follows the last one
    put(list, f3dex2::texture(0, 0, 1, 0x8000, 0x8000));
    // A 32 x 32 16-bit texture loaded as one block into tile 7, drawn with tile 0.
    list.setImage(test::rdp::SetTextureImage, 0, 2, 1, TextureAddress);
    list.setTile(7, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // 1023 is the last texel index of 32 x 32 texels. A row is 64 bytes, or eight 64-bit words,
    // and 2048 / 8 gives the 256 that advances the line counter once per row.
    list.tileCommand(test::rdp::LoadBlock, 7, 0, 0, 1023, 256);
    // The drawing tile has to describe the loaded rows: 8 words per line, and masks of 5 because
    // 2^5 = 32 texels. The tile size below is in quarter texels, so 31 << 2 is texel 31.
    list.setTile(0, 0, 2, 8, 0, 0, 0, 5, 0, 0, 5, 0);
    list.tileCommand(test::rdp::SetTileSize, 0, 0, 0, 31 << 2, 31 << 2);
    list.setCombine(0x00127E24, 0xFFFFF3F8);
    // Four vertices ending before slot 4 fill slots 0 to 3, which the quadrangle names.
    put(list, f3dex2::vertex(4, 4, VertexAddress));
    put(list, f3dex2::quadrangle(0, 1, 2, 3));
    list.end();
    run(ListAddress);
    // The batch has to be flushed before the draw call count is read, as no later state change
    // closes it.
    state.flush();

    EXPECT_EQ(workload().drawCallCount, 1u);
    EXPECT_EQ(vertexLists().faceIndices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(vertexLists().vertexCount(), 4u);
    // Light 0 and the ambient light, once for the batch.
    ASSERT_EQ(vertexLists().lights.size(), 2u);
    // Four vertices share the same two light records, so the light list holds 2 entries and not 8.
    EXPECT_EQ(vertexLists().lightCounts, (std::vector<uint8_t>(4, 2)));
    EXPECT_EQ(workload().loadOperations.size(), 1u);
    EXPECT_EQ(rsp().textureOn, 1);
    EXPECT_EQ(rsp().textureScaleS, 0x8000);
}

// The command gives a count and an end slot, so the first slot is end minus count: 10 - 4 = 6.
// With 2 - 4 = -2 the load is dropped whole and not shortened, which is why just four vertices are
// recorded and slot 5 keeps x 0.
TEST_F(F3DEX2ScenarioTest, VerticesFillTheSlotsBeforeTheCommandsEndSlot) {
    auto list = frameStart();
    put(list, f3dex2::vertex(4, 10, VertexAddress)); // slots 6 to 9
    put(list, f3dex2::vertex(4, 2, VertexAddress));  // would start before slot 0: nothing
    list.end();
    run(ListAddress);
    EXPECT_EQ(rsp().vertices[6].x, -50);
    EXPECT_EQ(rsp().vertices[9].x, -50);
    EXPECT_EQ(rsp().vertices[9].y, 50);
    EXPECT_EQ(rsp().vertices[5].x, 0);
    EXPECT_EQ(vertexLists().vertexCount(), 4u);
}

// Two pushing loads take the depth from 1 to 3, and the third replaces the top. The pop argument
// is in bytes at 64 per matrix, so 128 removes two and leaves 1.
TEST_F(F3DEX2ScenarioTest, TheMatrixPushBitIsInvertedAndPopsCountWholeMatrices) {
    auto list = at(ListAddress);
    put(list, f3dex2::matrix(f3dex2::MtxLoad | f3dex2::MtxPush, ModelViewAddress));
    put(list, f3dex2::matrix(f3dex2::MtxLoad | f3dex2::MtxPush, ModelViewAddress));
    put(list, f3dex2::matrix(f3dex2::MtxLoad | f3dex2::MtxNoPush, ModelViewAddress));
    list.end();
    run(ListAddress);
    EXPECT_EQ(rsp().modelViewStackSize, 3);
    list = at(ListAddress);
    put(list, f3dex2::popMatrix(128));
    list.end();
    run(ListAddress);
    EXPECT_EQ(rsp().modelViewStackSize, 1);
}

TEST_F(F3DEX2ScenarioTest, ModesTextureAndOtherModeFieldsDecode) {
    auto list = at(ListAddress);
    // The first argument is a mask of bits to keep. The list sets just 0x404, so the 0x00800000 in
    // the expected mode was there before it ran.
    put(list, f3dex2::geometryMode(0xFFFFFF, 0x00000404)); // keep the low 24 bits, set two
    list.setOtherModes(0x00FFFFFF, 0xFFFFFFFF);
    // The command stores length less one, and 32 - shift - length in place of the shift. For shift
    // 0 and length 2 that is 1 and 30, and clearing bits 0 and 1 leaves 0xFFFFFFFC.
    put(list, f3dex2::otherModeL(1, 30, 0)); // length 2 at shift 0
    list.end();
    run(ListAddress);
    EXPECT_EQ(rsp().geometryMode(), 0x00800404u);
    EXPECT_EQ(rsp().otherMode().low, 0xFFFFFFFCu);
    // The RSP and RDP each hold a copy of the other modes, and a change through the RSP command
    // must reach both.
    EXPECT_EQ(rdp().otherModeLow(), 0xFFFFFFFCu);

    list = at(ListAddress);
    // 32 - 28 - 2 = 2, so bits 2 and 3 are cleared and the word becomes 0xFFFFFFF0.
    put(list, f3dex2::otherModeL(1, 28, 0));  // length 2 at shift 2
    // 32 - 31 - 2 = -1, which would be an invalid shift. Held at 0, the command writes 1 into the
    // lowest two bits, giving 0xFFFFFFF1.
    put(list, f3dex2::otherModeL(1, 31, 1));  // shift below 0 held at 0
    put(list, f3dex2::geometryMode(0, 0x4));  // clears everything, bits 24-31 too
    // The level field holds one less than the number of levels, so 2 reads back as 3.
    put(list, f3dex2::texture(3, 2, 1, 0x1234, 0x5678));
    list.end();
    run(ListAddress);
    EXPECT_EQ(rsp().otherMode().low, 0xFFFFFFF1u);
    EXPECT_EQ(rsp().geometryMode(), 0x4u);
    EXPECT_EQ(rsp().textureTile, 3);
    EXPECT_EQ(rsp().textureLevels, 3);
    EXPECT_EQ(rsp().textureOn, 1);
    EXPECT_EQ(rsp().textureScaleT, 0x5678);
}

// Checks the encoder helpers themselves, without running a list. The length field is (bytes - 1) /
// 8, stored from bit 19: 1 for 16 bytes and 7 for the 64 of a matrix, hence 0x08 and 0x38. Offsets
// count eight-byte units, so light 7 is at 6 + 7 x 3 = 27, or 0x1B.
TEST_F(F3DEX2ScenarioTest, MoveMemoryCommandsAreTheWordsTheStandardMacrosMake) {
    // gSPViewport, gSPLight(l, 1) and gSPLight(l, 8): 16-byte records, length field 1.
    EXPECT_EQ(f3dex2::viewport(ViewportAddress).w0, 0xDC080008u);
    EXPECT_EQ(f3dex2::light(0, LightAddress).w0, 0xDC08060Au);
    EXPECT_EQ(f3dex2::light(7, LightAddress).w0, 0xDC081B0Au);
    EXPECT_EQ(f3dex2::moveMemory(14, 0, f3dex2::ForcedMatrixBytes, 0).w0, 0xDC38000Eu);
}

TEST_F(F3DEX2ScenarioTest, MoveMemoryReachesLookAtsAndEightLightsOnly) {
    records.light(LightAddress + 32, 0x10, 0x20, 0x30, 0x7F, 0, 0);
    auto list = at(ListAddress);
    // The two look-at vectors take offsets 0 and 3, ahead of light 0 at offset 6. Their direction
    // bytes are normalised, so (0x7F, 0, 0) becomes (1, 0, 0).
    put(list, f3dex2::moveMemory(10, 0, f3dex2::LightBytes, LightAddress + 32)); // look-at x
    put(list, f3dex2::moveMemory(10, 3, f3dex2::LightBytes, LightAddress));      // look-at y
    put(list, f3dex2::light(7, LightAddress + 32));                               // offset 27
    list.end();
    run(ListAddress);
    EXPECT_EQ(rsp().lookAt.x, (Vexo::float3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(rsp().lookAt.y, (Vexo::float3{0.0f, 0.0f, 1.0f}));
    const auto light7 = rsp().lights[7];
    EXPECT_NE(light7.bytes, decltype(light7.bytes){});

    // Offsets 30 and 31 name a ninth light: nothing changes.
    const auto lights = rsp().lights;
    list = at(ListAddress);
    put(list, f3dex2::moveMemory(10, 30, f3dex2::LightBytes, LightAddress));
    put(list, f3dex2::moveMemory(10, 31, f3dex2::LightBytes, LightAddress));
    list.end();
    run(ListAddress);
    for (size_t i = 0; i < lights.size(); ++i) {
        EXPECT_EQ(rsp().lights[i].bytes, lights[i].bytes) << i;
    }
}

TEST_F(F3DEX2ScenarioTest, SpecialOneComputesTheCombinedMatrixOnlyForTheHVariants) {
    // The projection scales by 2 and the modelview is the identity, so a computed product has 2 in
    // its first element. The list loads no vertices, so a 0 there shows that nothing else computed
    // it.
    records.matrix(ProjectionAddress, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    for (const bool hVariant : {false, true}) {
        SCOPED_TRACE(hVariant);
        useFamily(Vexo::GBIUCode::F3DEX2, Vexo::GBIFlags{.hVariant = hVariant});
        // Without the reset, the matrices of the previous pass could carry over and hide a
        // difference between the variants.
        state.rsp->reset();
        auto list = frameStart();
        put(list, f3dex2::special1(1));
        list.end();
        run(ListAddress);
        EXPECT_EQ(rsp().modelViewProj[0][0], hVariant ? 2.0f : 0.0f);
    }
}

TEST_F(F3DEX2ScenarioTest, MoveWordDecodesTheNewerLayout) {
    auto list = at(ListAddress);
    put(list, f3dex2::segment(6, 0x00123450));
    // Ratio 1 is at offset 12, and 0xFFFD read as signed is -3. The other three ratios must keep
    // their reset values.
    put(list, f3dex2::moveWord(4, (1 << 3) + 4, 0x0000FFFD)); // clip ratio 1 = -3
    // The value sits four bytes into each entry, so an offset below 4 has no entry to name;
    // subtracting 4 unchecked would wrap.
    put(list, f3dex2::moveWord(4, 0, 0x00000009));            // offset below 4: ignored
    // 0x0C80 is 3200, and 0xF800 read as signed is -2048.
    put(list, f3dex2::moveWord(8, 0, 0x0C80F800));            // fog 3200, -2048
    // Lights are 24 bytes apart in this layout, not 32 as in the older one: light 2 is at offset
    // 48, and offset 192 would be a ninth light. The colour is stored twice in the record, so 0x22
    // is counted twice.
    put(list, f3dex2::moveWord(10, 2 * 24, 0x11223344));      // light 2's colour
    put(list, f3dex2::moveWord(10, 8 * 24, 0x55667788));      // light 8: ignored
    put(list, f3dex2::numLights(3));
    list.end();
    run(ListAddress);
    EXPECT_EQ(rsp().segments[6], 0x00123450u);
    EXPECT_EQ(rsp().clipRatio, (std::array<int16_t, 4>{2, -3, -2, -2}));
    EXPECT_EQ(rsp().fog.mul, 3200.0f);
    EXPECT_EQ(rsp().fog.offset, -2048.0f);
    const auto& light2 = rsp().lights[2].bytes;
    EXPECT_EQ(std::count(light2.begin(), light2.end(), 0x22), 2);
    EXPECT_EQ(rsp().numLights, 3u);
}

// A count of 20 is held to 7 at most, and the ambient light makes eight records. Without the
// limit, lighting a vertex would read past the light array.
TEST_F(F3DEX2ScenarioTest, LightCountsAboveTheArrayAreHeldAndRecordEightLights) {
    for (uint32_t i = 0; i < 8; ++i) {
        records.light(LightAddress + i * 16, 0x20, 0x20, 0x20, 0, 0, 0x7F);
    }
    auto list = frameStart();
    put(list, f3dex2::geometryMode(0, G_SHADE | G_LIGHTING));
    put(list, f3dex2::numLights(20));
    for (uint32_t i = 0; i < 8; ++i) {
        put(list, f3dex2::light(i, LightAddress + i * 16));
    }
    put(list, f3dex2::vertex(4, 4, VertexAddress));
    put(list, f3dex2::triangle(0, 1, 2));
    list.end();
    run(ListAddress);
    EXPECT_LE(rsp().numLights, 7u);
    EXPECT_EQ(vertexLists().lights.size(), 8u);
    EXPECT_EQ(vertexLists().faceIndices.size(), 3u);
}

TEST_F(F3DEX2ScenarioTest, RecordsAndListsPastEightMiBAreBounded) {
    // Everything past 8 MiB is closed: a read there would fault the test.
    const uint32_t lastCommand = Vexo::RDRAMSize - 8;
    auto list = frameStart();
    // Just eight bytes are left at this address, so a 16-byte vertex, viewport or light starts
    // inside RAM but ends outside. The matrices are placed to cross the end in the same way, with
    // 32 and 16 of their 64 bytes inside.
    put(list, f3dex2::vertex(4, 4, lastCommand));
    put(list, f3dex2::matrix(f3dex2::MtxLoad | f3dex2::MtxNoPush, Vexo::RDRAMSize - 32));
    put(list, f3dex2::viewport(lastCommand));
    put(list, f3dex2::light(0, lastCommand));
    put(list, f3dex2::moveMemory(10, 0, f3dex2::LightBytes, lastCommand));
    put(list, f3dex2::moveMemory(14, 0, f3dex2::ForcedMatrixBytes, Vexo::RDRAMSize - 16)); // forced matrix
    // Segment 2 points at 0x00FFFFF0, far above the end at 0x00800000. This covers addresses that
    // leave RAM only after the segment is added.
    put(list, f3dex2::segment(2, 0x00FFFFF0));
    put(list, f3dex2::vertex(2, 2, 0x02000000)); // through the segment, past the end
    put(list, f3dex2::triangle(0, 1, 0));
    // The call target resolves to 0x00FFFFF8. The walk has to stop and report it, not fetch a
    // command from closed memory.
    put(list, {0xDE000000, 0x02000008}); // call past the end
    list.end();
    const std::string reported = runCapturing(ListAddress);
    EXPECT_NE(reported.find("walked out of RDRAM"), std::string::npos);
}

TEST_F(F3DEX2ScenarioTest, TheVariantsSwapTheirOwnOpcodes) {
    // F3DZEX2's 0x04 branches on w, L3DEX2's lines (0x08) draw nothing.
    useFamily(Vexo::GBIUCode::F3DZEX2);
    EXPECT_NE(table.map[0x04], nullptr);
    // A second table set up for plain F3DEX2 gives the handler to compare with. A non-null entry
    // alone would not show that the variant replaced it.
    Vexo::GBI plain;
    Vexo::familySetup(Vexo::GBIUCode::F3DEX2)(plain);
    EXPECT_NE(table.map[0x04], plain.map[0x04]);

    useFamily(Vexo::GBIUCode::L3DEX2);
    auto list = frameStart();
    put(list, f3dex2::vertex(4, 4, VertexAddress));
    // The two slots are doubled as in triangle commands, so this is a line from slot 0 to slot 1,
    // both loaded just before. Empty faces therefore come from the opcode, not from missing
    // vertices.
    put(list, {0x08000000 | (0 << 17) | (1 << 9), 0});
    list.end();
    run(ListAddress);
    EXPECT_TRUE(vertexLists().faceIndices.empty());
}

TEST_F(F3DEX2ScenarioTest, SettingTheCycleTypeChangesOnlyItsTwoBits) {
    auto list = at(ListAddress);
    list.setOtherModes(0x00FFFFFF, 0);
    // The field is two bits wide at bit 20. Writing 0 turns the F in bits 20 to 23 into C, so
    // 0x00FFFFFF becomes 0x00CFFFFF in both copies.
    put(list, {rcp::f3dex2::otherModeWord0(rcp::f3dex2::G_SETOTHERMODE_H, rcp::G_MDSFT_CYCLETYPE, 2), 0});
    list.end();
    run(ListAddress);
    EXPECT_EQ(rsp().otherMode().high, 0x00CFFFFFu);
    EXPECT_EQ(rdp().otherModeHigh(), 0x00CFFFFFu);
}

TEST_F(F3DEX2ScenarioTest, PoppingOneMatrixOfBytesLeavesTheDepthBelow) {
    auto list = at(ListAddress);
    put(list, f3dex2::matrix(f3dex2::MtxLoad | f3dex2::MtxPush, ModelViewAddress));
    put(list, f3dex2::matrix(f3dex2::MtxLoad | f3dex2::MtxPush, ModelViewAddress));
    // 64 bytes are one matrix, so the depth goes from 3 to 2. Taking the argument as a count would
    // empty the stack down to its base.
    put(list, f3dex2::popMatrix(64));
    list.end();
    run(ListAddress);
    EXPECT_EQ(rsp().modelViewStackSize, 2);
}

// The image command stores the width less one, so the decoder must add it back to get 64 and not
// 63.
TEST_F(F3DEX2ScenarioTest, TheTablesTextureImageCarriesItsWidth) {
    auto list = at(ListAddress);
    list.setImage(test::rdp::SetTextureImage, 0, 2, 64, TextureAddress);
    list.end();
    run(ListAddress);
    EXPECT_EQ(rdp().texture.width, 64);
    EXPECT_EQ(rdp().texture.address, TextureAddress);
}

// Segment 14 cut to three bits would be segment 6, which is why that one gets a different base: a
// misread would resolve to 0x00200040.
TEST_F(F3DEX2ScenarioTest, SegmentNumbersUseAllFourBits) {
    auto list = at(ListAddress);
    put(list, f3dex2::segment(6, 0x00200000));
    put(list, f3dex2::segment(14, TextureAddress));
    list.setImage(test::rdp::SetTextureImage, 0, 2, 64, 0x0E000040);
    list.end();
    run(ListAddress);
    EXPECT_EQ(rdp().texture.address, TextureAddress + 0x40);
}

TEST_F(F3DEX2ScenarioTest, TheDepthBranchComparesTheVertexItsLowBitsName) {
    // Eight vertices, vertex 3 nearer than vertex 6: the command's upper field (index x 5) and
    // a misread of its low field (index x 2) both name other vertices.
    constexpr uint32_t DepthVertexAddress = 0x7000;
    // Vertex 3 alone has z -20. If the handler took the low field, 6, as the index itself, it
    // would test vertex 6, which is farther, and the branch would not happen.
    for (int16_t i = 0; i < 8; ++i) {
        records.vertex(DepthVertexAddress + static_cast<uint32_t>(i) * 16, 0, 0, i == 3 ? -20 : 20, 0, 0, 0xFFFFFFFF);
    }
    // The first run is there to load the vertices and learn their screen depths. The second list
    // loads none and depends on the slots still holding them.
    auto list = frameStart();
    put(list, f3dex2::vertex(8, 8, DepthVertexAddress));
    list.end();
    run(ListAddress);
    const float nearZ = vertexLists().screenPositions[rsp().vertexIndices[3]].z;
    const float farZ = vertexLists().screenPositions[rsp().vertexIndices[6]].z;
    ASSERT_LT(nearZ, farZ);
    // Branches when value / 65536 > z x 1024: a value between the two depths.
    const auto zValue = static_cast<uint32_t>((nearZ + farZ) / 2 * 1024 * 65536);

    constexpr uint32_t BranchTarget = 0x2000;
    constexpr uint32_t VertexThree = 3;
    list = at(ListAddress);
    // The target address travels in its own command, which must come before the branch that uses
    // it.
    list.rdpHalf1(BranchTarget);
    put(list, {rcp::commandWord0(rcp::f3dex2::G_BRANCH_Z) | test::encodeField(VertexThree * 5, 12, 12) |
                   test::encodeField(VertexThree * 2, 0, 12),
               zValue});
    put(list, f3dex2::geometryMode(0xFFFFFF, 0x10)); // not branched
    list.end();
    list = at(BranchTarget);
    put(list, f3dex2::geometryMode(0xFFFFFF, 0x20)); // branched
    list.end();
    run(ListAddress);
    // 0x20 alone means the list continued at the target; 0x10 would mean it fell through to the
    // next command.
    EXPECT_EQ(rsp().geometryMode() & 0x30, 0x20u);
}

} // namespace
} // namespace f3dex2_scenario_test
