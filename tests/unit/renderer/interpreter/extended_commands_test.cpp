// The extended command set through the walker over the real emulated RAM: the marked
// no-op that probes, enables, disables, calls and branches; how many commands each
// extended command consumes; the decoding of every command into the state it sets;
// and commands whose fields would lie past the end of RDRAM.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "../support/rdp_fixture.h"
#include "renderer/common/picture_content.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/extended_commands.h"
#include "renderer/interpreter/rsp.h"

namespace extended_commands_test {
namespace {

using test::encodeField;

// Runs encoded display lists through the interpreter and checks the state that the extended
// commands leave behind. A no-op whose first word is the marker carries an action, and the
// enabling action redirects one opcode to the extended set; from then on the low bits of that
// opcode's first word select the command. Most tests write a list into emulated RAM, run it, and
// read the RSP, the RDP, the state or the workload. Two others call the extended dispatcher
// directly, to see how far it moves the list pointer. Enabling must come before the first extended
// command, since the opcode otherwise keeps its usual meaning.
constexpr uint32_t Marker = Vexo::ExtendedCommandMarker;
constexpr uint8_t ExtendedOpcode = 0xE4; // normally the texture rectangle

// The second word of a marked no-op: the action in the top 4 bits and its operand in the low 28.
// control(1, 0x1E4) is 0x100001E4.
uint32_t control(uint32_t action, uint32_t value) {
    return encodeField(action, 28, 4) | encodeField(value, 0, 28);
}

// The first word of an extended command, with the opcode in the top byte and the command's index
// below it.
uint32_t extended(Vexo::ExtendedCommand command) {
    return uint32_t{ExtendedOpcode} << 24 | static_cast<uint32_t>(command);
}

class ExtendedCommandsTest : public test::RDPFixture {
protected:
    // Puts the control handler in the slot of opcode 0, so no-ops reach it; it is the handler that
    // tells marked from unmarked ones.
    ExtendedCommandsTest() { highLevelTable.map[0x00] = Vexo::extendedControl; }

    /// Enables the set and runs the commands written by `write` at 0x1008, then ends.
    template <typename Write>
    void runExtended(Write write) {
        test::DisplayListEncoder list = at(0x1000);
        // The low byte of the operand is the opcode to take over. Enabling at the start of every
        // list makes each run independent of what an earlier one left.
        list.command(Marker, control(1, 0x100 | ExtendedOpcode));
        write(list);
        list.end();
        runDisplayList(0x1000);
    }

    /// How many commands the extended command at 0x4000 took, itself included.
    uint32_t consumed() {
        Vexo::DisplayList* dl = pointer(0x4000);
        interpreter.extendedFunction(&state, &dl);
        // The dispatcher leaves the pointer on the last command it used, and the walker's own step
        // moves past it. The difference is therefore one short of the number consumed, and a null
        // pointer is reported as 0.
        return dl == nullptr ? 0 : static_cast<uint32_t>(dl - pointer(0x4000)) + 1;
    }

    Vexo::RSP& rsp() { return *state.rsp; }
};

TEST_F(ExtendedCommandsTest, ANoOpWithoutTheMarkerDoesNothing) {
    // The first two would enable the set and the third would probe 0x2000, so an effect of any of
    // them shows up in one of the two checks.
    at(0x1000)
        .command(0x00000000, control(1, 0x1E4))
        .command(Marker + 1, control(1, 0x1E4))
        .command(0x00ABCDEF, control(0, 0x2000))
        .end();
    // The value to be preserved; a probe that ran would replace it with 1.
    Vexo::rdramWriteWord(ram.rdram(), 0x2000, 0xDEAD);
    runDisplayList(0x1000);
    EXPECT_EQ(interpreter.extendedOpcode, 0);
    EXPECT_EQ(Vexo::rdramReadWord(ram.rdram(), 0x2000), 0xDEADu);
}

TEST_F(ExtendedCommandsTest, EnablingRoutesTheOpcodeToTheExtendedSetUntilDisabled) {
    at(0x1000)
        .command(Marker, control(1, 0x1E4))
        .command(extended(Vexo::ExtendedCommand::SetRefreshRate), 60)
        .command(Marker, control(2, 0))
        .end();
    runDisplayList(0x1000);
    EXPECT_EQ(state.refreshRate, 60);
    // Disabling clears the opcode itself, so 0 stands for no extended set.
    EXPECT_EQ(interpreter.extendedOpcode, 0);
    EXPECT_TRUE(workload().rawTriangleTexcoords.empty()); // no texture rectangle ran

    // Actions 5 to 15 change nothing.
    at(0x1000).command(Marker, control(1, 0x1E4)).command(Marker, control(15, 0)).command(Marker, control(5, 0)).end();
    runDisplayList(0x1000);
    EXPECT_EQ(interpreter.extendedOpcode, 0xE4);
}

TEST_F(ExtendedCommandsTest, AProbeWritesOneAtTheTranslatedAddress) {
    // The probe address names segment 6 with offset 0xF: 0x123450 + 0xF = 0x12345F. It is then
    // aligned down to 8 bytes, which is why the word is expected at 0x123458.
    state.rsp->segments[6] = 0x123450;
    at(0x1000).command(Marker, control(0, 0x0600000F)).end();
    runDisplayList(0x1000);
    EXPECT_EQ(Vexo::rdramReadWord(ram.rdram(), 0x123458), 1u);

    // Past the 8 MiB nothing is written (the RAM there is closed).
    state.setExtendedRDRAM(true);
    at(0x1000).command(Marker, control(0, 0x8FFFFFF8)).end();
    // Nothing needs to be compared afterwards: a write out there would fault, so returning is the
    // result being tested.
    runDisplayList(0x1000);
}

// Action 3 remembers where to continue and action 4 does not. Both go to the same list at 0x3000,
// and the refresh-rate command after the jump shows whether control came back.
TEST_F(ExtendedCommandsTest, CallReturnsAndBranchDoesNot) {
    at(0x1000)
        .command(Marker, control(1, 0x1E4))
        .command(Marker, control(3, 0x3000))
        .command(extended(Vexo::ExtendedCommand::SetRefreshRate), 30)
        .end();
    at(0x3000).command(extended(Vexo::ExtendedCommand::SetDitherNoiseStrength), 512).end();
    runDisplayList(0x1000);
    // The strength is a fixed-point number with 1024 as one, so 512 gives 0.5.
    EXPECT_EQ(state.ditherNoiseStrength, 0.5f);
    EXPECT_EQ(state.refreshRate, 30);

    // Replaces the 30 left by the first run, so that a branch that wrongly returned would be
    // visible.
    state.setRefreshRate(0xFFFF);
    at(0x1000)
        .command(Marker, control(4, 0x3000))
        .command(extended(Vexo::ExtendedCommand::SetRefreshRate), 30)
        .end();
    runDisplayList(0x1000);
    EXPECT_EQ(state.refreshRate, 0xFFFF);
}

// A wrong count would make the walker run a command's operands as commands or skip real ones. The
// numbers include the command itself.
TEST_F(ExtendedCommandsTest, EachCommandConsumesItsFollowingCommands) {
    const struct {
        Vexo::ExtendedCommand command;
        uint32_t commands;
    } cases[] = {
        {Vexo::ExtendedCommand::TexRect, 3},
        {Vexo::ExtendedCommand::SetScissorAlign, 3},
        {Vexo::ExtendedCommand::FillRect, 2},
        {Vexo::ExtendedCommand::SetViewport, 2},
        {Vexo::ExtendedCommand::SetScissor, 2},
        {Vexo::ExtendedCommand::SetRectAlign, 2},
        {Vexo::ExtendedCommand::SetViewportAlign, 2},
        {Vexo::ExtendedCommand::MatrixGroup, 2},
        {Vexo::ExtendedCommand::EditGroupByAddress, 2},
        {Vexo::ExtendedCommand::Vertex, 2},
        {Vexo::ExtendedCommand::LoadMatrixFloat, 2},
        {Vexo::ExtendedCommand::SetVertexOverride, 2},
        {Vexo::ExtendedCommand::SetRefreshRate, 1},
        {Vexo::ExtendedCommand::PopMatrixGroup, 1},
        {Vexo::ExtendedCommand::PushGeometryMode, 1},
        {Vexo::ExtendedCommand::SetWorldPreMatrix, 1},
        {Vexo::ExtendedCommand::SetExtendedRectMode, 1},
    };
    for (const auto& c : cases) {
        // Always followed by three more commands, so even the longest form finds its operands
        // within written memory.
        at(0x4000).command(extended(c.command), 0).command(0, 0).command(0, 0).command(0, 0);
        EXPECT_EQ(consumed(), c.commands) << static_cast<uint32_t>(c.command);
    }
    // Indices 0, 1 and 52 up are ignored and consume only themselves.
    for (const uint32_t index : {0u, 1u, 52u, 0xFFFFFFu}) {
        at(0x4000).command(uint32_t{ExtendedOpcode} << 24 | index, 0);
        EXPECT_EQ(consumed(), 1u) << index;
    }
}

// The length has to be checked before the operands are read. A list cut off by the end of memory
// stops the walk by setting the pointer to null, and the command has no partial effect.
TEST_F(ExtendedCommandsTest, FieldsPastTheEndOfRDRAMEndTheWalk) {
    // A texture rectangle whose second and third commands would lie past the 8 MiB
    // (closed RAM: a read there faults).
    at(0x7FFFF0).command(extended(Vexo::ExtendedCommand::TexRect), 0).command(0, 0);
    Vexo::DisplayList* dl = pointer(0x7FFFF0);
    interpreter.extendedFunction(&state, &dl);
    EXPECT_EQ(dl, nullptr);
    // The last 8 bytes of RDRAM: the command itself fits, its operands do not.
    at(0x7FFFF8).command(extended(Vexo::ExtendedCommand::SetScissorAlign), 0);
    dl = pointer(0x7FFFF8);
    interpreter.extendedFunction(&state, &dl);
    EXPECT_EQ(dl, nullptr);
    // No rectangle was drawn from incomplete fields, so no framebuffer pair was opened.
    EXPECT_EQ(workload().fbPairCount, 0u);
}

TEST_F(ExtendedCommandsTest, RectanglesAndScissorsCarryTheirAlignment) {
    // The image's width of 320 enters the origin arithmetic below, so it must be set before the
    // rectangles.
    state.rdp->setColorImage(0, 2, 320, 0x100000);
    // Far larger than the rectangles, so that the scissor has no part in the results.
    state.rdp->scissorStack[0] = Vexo::FixedRect(0, 0, 1 << 20, 1 << 20);
    // Texture rectangle: tile 5, left origin 0x410 (the flip bit, bit 7, lies inside
    // it), right origin 0x7FF; corners (-4, 8)-(400, 32); s -1.0, t 2.0, dsdx 1.0, dtdy -1.0.
    runExtended([](test::DisplayListEncoder& list) {
        list.command(extended(Vexo::ExtendedCommand::TexRect),
                     encodeField(5, 0, 3) | encodeField(0x410, 3, 12) | encodeField(0x7FF, 15, 12))
            .command(encodeField(0xFFFC, 16, 16) | encodeField(8, 0, 16),
                     encodeField(400, 16, 16) | encodeField(32, 0, 16))
            .command(encodeField(0xFFE0, 16, 16) | encodeField(64, 0, 16),
                     encodeField(1024, 16, 16) | encodeField(0xFC00, 0, 16));
    });
    // A reference to the state's open call, so the checks after the second list see the fill
    // rectangle's values through the same name.
    const Vexo::DrawCall& call = state.drawCall;
    EXPECT_EQ(call.textureTile, 5);
    // Origins move the edges by width x origin / 256 quarter pixels.
    EXPECT_EQ(call.rect, Vexo::FixedRect(-4 + 320 * 0x410 / 256, 8, 400 + 320 * 0x7FF / 256, 32));
    EXPECT_EQ(call.rectLeftOrigin, 0x410);
    EXPECT_EQ(call.rectRightOrigin, 0x7FF);
    EXPECT_EQ(call.rectDsdx, 1024);
    // Kept as the raw 16 bits: 0xFC00 is -1024 when read as signed, which is -1.0 with 10
    // fractional bits.
    EXPECT_EQ(call.rectDtdy, 0xFC00);
    // Flipped: the quad's upper-right corner takes the first s.
    ASSERT_EQ(workload().rawTriangleTexcoords.size(), 6u);
    // Texture coordinates have 5 fractional bits: 0xFFE0 is -32, giving -1.0, and 64 gives 2.0.
    EXPECT_EQ(workload().rawTriangleTexcoords[0], (Vexo::float2{-1.0f, 2.0f}));
    EXPECT_EQ(workload().rawTriangleTexcoords[1].x, -1.0f);

    runExtended([](test::DisplayListEncoder& list) {
        list.command(extended(Vexo::ExtendedCommand::FillRect), encodeField(0x200, 0, 12) | encodeField(0x800, 12, 12))
            .command(encodeField(4, 16, 16) | encodeField(8, 0, 16),
                     encodeField(1000, 16, 16) | encodeField(16, 0, 16));
    });
    EXPECT_EQ(call.rectLeftOrigin, 0x200);
    EXPECT_EQ(call.rectRightOrigin, 0x800);
    // An origin of 0x200 adds 320 x 512 / 256 = 640 quarter pixels to the left edge.
    EXPECT_EQ(call.rect.ulx, 4 + 320 * 2);
    // An origin of 0x800 leaves the edge where it was. The mask drops the quarter-pixel fraction,
    // so just the whole pixel is compared: 1000 is pixel 250.
    EXPECT_EQ(call.rect.lrx & ~3, 1000);

    runExtended([](test::DisplayListEncoder& list) {
        list.command(extended(Vexo::ExtendedCommand::SetScissor),
                     encodeField(2, 0, 2) | encodeField(0x100, 2, 12) | encodeField(0x300, 14, 12))
            .command(encodeField(0, 16, 16) | encodeField(0xFFFF, 0, 16),
                     encodeField(1280, 16, 16) | encodeField(960, 0, 16));
    });
    // The left edge moves by 320 x 0x100 / 256 = 320 and the right one by 960. The top edge of
    // 0xFFFF is read as signed and becomes -1.
    EXPECT_EQ(state.rdp->currentScissor(), Vexo::FixedRect(320, -1, 1280 + 960, 960));
    EXPECT_EQ(state.rdp->currentScissorMode(), 2);
    EXPECT_EQ(state.rdp->currentScissorOriginLeft(), 0x100);
    EXPECT_EQ(state.rdp->currentScissorOriginRight(), 0x300);
}

// Records the scissors reported to the picture's content while installed.
struct ReportedScissors final : Vexo::PictureContent {
    std::vector<Vexo::ContentRect> scissors;
    // Installation is global, so the destructor has to undo it; otherwise scissors set by later
    // tests would be reported to a destroyed object.
    ReportedScissors() { Vexo::installPictureContent(this); }
    ~ReportedScissors() { Vexo::installPictureContent(nullptr); }
    void noteScissor(float left, float top, float right, float bottom) override {
        scissors.push_back({left, top, right, bottom});
    }
    Vexo::ContentRect normalizedContent() override { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    int32_t presentFillOverride() override { return -1; }
};

TEST_F(ExtendedCommandsTest, PlainAndAlignedScissorsAreReportedToThePictureContentAsTheGameGaveThem) {
    state.rdp->setColorImage(0, 2, 320, 0x100000);
    ReportedScissors reported;
    // Quarter pixels are reported as pixels: 16, 32, 1280 and 900 become 4, 8, 320 and 225.
    state.rdp->setScissor(0, 16, 32, 1280, 900);
    runExtended([](test::DisplayListEncoder& list) {
        list.command(extended(Vexo::ExtendedCommand::SetScissor),
                     encodeField(2, 0, 2) | encodeField(0x100, 2, 12) | encodeField(0x300, 14, 12))
            .command(encodeField(0, 16, 16) | encodeField(40, 0, 16),
                     encodeField(1200, 16, 16) | encodeField(960, 0, 16));
    });
    // The aligned one in its raw pixels, before the origins moved its edges.
    EXPECT_EQ(reported.scissors, (std::vector<Vexo::ContentRect>{{4.0f, 8.0f, 320.0f, 225.0f},
                                                                  {0.0f, 10.0f, 300.0f, 240.0f}}));
}

// Each operand is given a different value or sign, so a swapped field or a missing sign extension
// fails. 0xFFF8 has to become -8, and 0xFFFF as an offset has to become -1.
TEST_F(ExtendedCommandsTest, AlignmentRecordsAndViewportAlignment) {
    runExtended([](test::DisplayListEncoder& list) {
        list.command(extended(Vexo::ExtendedCommand::SetRectAlign),
                     encodeField(0x200, 0, 12) | encodeField(0x400, 12, 12))
            .command(encodeField(0xFFF8, 16, 16) | encodeField(4, 0, 16),
                     encodeField(8, 16, 16) | encodeField(0xFFFF, 0, 16));
        // The one alignment record with three commands: origins first, then the four offsets, then
        // the bounds.
        list.command(extended(Vexo::ExtendedCommand::SetScissorAlign),
                     encodeField(0x000, 0, 12) | encodeField(0x400, 12, 12))
            .command(encodeField(1, 16, 16) | encodeField(2, 0, 16), encodeField(3, 16, 16) | encodeField(4, 0, 16))
            .command(encodeField(0xFFFF, 16, 16) | encodeField(10, 0, 16),
                     encodeField(0x8000, 16, 16) | encodeField(20, 0, 16));
        list.command(extended(Vexo::ExtendedCommand::SetViewportAlign), encodeField(0x300, 0, 12))
            .command(encodeField(0xFFF0, 16, 16) | encodeField(12, 0, 16), 0);
    });

    Vexo::AlignRecord rect;
    rect.originLeft = 0x200;
    rect.originRight = 0x400;
    rect.ulxOffset = -8;
    rect.ulyOffset = 4;
    rect.lrxOffset = 8;
    rect.lryOffset = -1;
    EXPECT_EQ(state.rdp->rectAlign, rect);

    const Vexo::AlignRecord& scissor = state.rdp->scissorAlign;
    EXPECT_EQ(scissor.originLeft, 0);
    EXPECT_EQ(scissor.originRight, 0x400);
    EXPECT_EQ(scissor.lryOffset, 4);
    // The bounds are unsigned.
    EXPECT_EQ(scissor.minX, 0xFFFF);
    EXPECT_EQ(scissor.minY, 10);
    EXPECT_EQ(scissor.maxX, 0x8000);
    EXPECT_EQ(scissor.maxY, 20);

    // The viewport has a single origin and an x and y offset, so the second word of its operand
    // command is unused.
    EXPECT_EQ(state.rsp->viewportOrigin, 0x300);
    EXPECT_EQ(state.rsp->viewportOffsetX, -16);
    EXPECT_EQ(state.rsp->viewportOffsetY, 12);
}

TEST_F(ExtendedCommandsTest, MatrixGroupFieldsInTheirOrder) {
    // push, modelview, flags 1; position 1, rotation 2, scale 3, skew 0, perspective 1,
    // vertices 2, texcoords 3 (bits 22-23), tiles 1, lookAt 2 (bits 24-25), ordering 3,
    // aspect 1 (bits 20-21), editable 1 (bit 19).
    const uint32_t settings = encodeField(1, 0, 1) | encodeField(0, 1, 1) | encodeField(1, 2, 1) |
                              encodeField(1, 3, 2) | encodeField(2, 5, 2) | encodeField(3, 7, 2) |
                              encodeField(0, 9, 2) | encodeField(1, 11, 2) | encodeField(2, 13, 2) |
                              encodeField(3, 22, 2) | encodeField(1, 15, 2) | encodeField(2, 24, 2) |
                              encodeField(3, 17, 2) | encodeField(1, 20, 2) | encodeField(1, 19, 1);
    runExtended([&](test::DisplayListEncoder& list) {
        list.command(extended(Vexo::ExtendedCommand::MatrixGroup), 0xCAFE).command(settings, 0);
    });
    // The stack starts with one base entry, so a push gives a size of 2 and puts the new group at
    // index 1.
    ASSERT_EQ(rsp().modelViewGroupStackSize, 2);
    const Vexo::MatrixGroup& group = rsp().modelViewGroupStack[1];
    EXPECT_EQ(group.id, 0xCAFEu);
    const uint8_t fields[] = {group.flags,    group.position, group.rotation, group.scale,  group.skew,
                              group.perspective, group.vertices, group.texcoords, group.tiles, group.lookAt,
                              group.ordering, group.aspect,   group.editable};
    // Same order as the list above. Neighbouring values mostly differ, so reading a field from the
    // wrong bits is likely to show.
    const uint8_t expected[] = {1, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 1};
    EXPECT_TRUE(std::equal(std::begin(fields), std::end(fields), std::begin(expected)));

    runExtended([](test::DisplayListEncoder& list) {
        list.command(extended(Vexo::ExtendedCommand::PopMatrixGroup), encodeField(5, 0, 8));
    });
    // Five pops are asked for with one pushed entry present; the count stops at the base entry,
    // which is never removed.
    EXPECT_EQ(rsp().modelViewGroupStackSize, 1);
}

TEST_F(ExtendedCommandsTest, SettingsFlagsAndStacks) {
    // The matrix parameter bits are looked up through these masks, so they are fixed here to give
    // the 0x02 used below a definite meaning: load, with the push bit clear.
    rsp().pushMask = 0x01;
    rsp().loadMask = 0x02;
    // Sixteen words make up a 4 x 4 float matrix. As every element is 1.0, the check on a single
    // element also proves that the words were read as floats.
    for (uint32_t i = 0; i < 16; ++i) {
        Vexo::rdramWriteWord(ram.rdram(), 0x5000 + i * 4, 0x3F800000); // 1.0f
    }
    runExtended([](test::DisplayListEncoder& list) {
        using C = Vexo::ExtendedCommand;
        list.command(extended(C::ForceUpscale2D), 1)
            .command(extended(C::ForceTrueBilerp), 3)
            .command(extended(C::ForceScaleLOD), 1)
            .command(extended(C::ForceBranch), 1)
            .command(extended(C::SetRenderToRAM), 1)
            .command(extended(C::SetDitherNoiseStrength), 2048)
            .command(extended(C::SetClipping), 0)
            .command(extended(C::SetExtendedOffset), encodeField(0xFFFC, 16, 16) | encodeField(6, 0, 16))
            .command(extended(C::SetExtendedRectMode), 2)
            .command(extended(C::PushGeometryMode), 0)
            .command(extended(C::PushEnvColor), 0)
            .command(extended(C::PushScissor), 0)
            .command(extended(C::PopScissor), 0)
            // Params 0 with the push bit flipped: a pushed modelview load of the float matrix.
            .command(extended(C::LoadMatrixFloat), 0x02)
            .command(0, 0x5000)
            .command(extended(C::SetVertexOverride), encodeField(1, 0, 1) | encodeField(1, 1, 4))
            .command(0x6000, 0x06000000)
            .command(extended(C::SetVertexOverride), encodeField(1, 0, 1) | encodeField(2, 1, 4))
            .command(0x7000, 0x07000000)
            .command(extended(C::SetRDRAMExtended), 1);
    });
    // The three force commands share one flag word: one bit for upscaling, two for the bilinear
    // mode of 3 and one for LOD scaling, four set bits in all.
    EXPECT_EQ(state.rdp->extendedFlags, 0xFu);
    EXPECT_EQ(rsp().forceBranch, 1);
    EXPECT_EQ(state.renderToRAM, 1);
    EXPECT_EQ(state.ditherNoiseStrength, 2.0f);
    // The sense is inverted: a clipping value of 0 turns noN on.
    EXPECT_EQ(rsp().noN, 1);
    // The two halves are signed quarter pixels: 0xFFFC is -4, or -1.0, and 6 is 1.5.
    EXPECT_EQ(state.extendedOffset, (Vexo::float4{-1.0f, 1.5f, 0.0f, 0.0f}));
    EXPECT_EQ(state.rdp->extendedRectMode, 2);
    // Stack sizes start at 1, so one push gives 2. The scissor was pushed and popped again, which
    // is why its depth is back at 1.
    EXPECT_EQ(rsp().geometryModeStackSize, 2);
    EXPECT_EQ(state.rdp->envDepth, 2);
    EXPECT_EQ(state.rdp->scissorDepth, 1);
    EXPECT_EQ(rsp().modelViewStackSize, 2);
    EXPECT_EQ(rsp().modelView()[3][3], 1.0f);
    // The second word holds the enable bit at bit 0 and the slot above it, so this came from the
    // command with slot 1.
    EXPECT_EQ(rsp().overrideEnabled[1], 1);
    EXPECT_EQ(rsp().overrideAddress[1], 0x6000u);
    EXPECT_EQ(rsp().overrideBase[1], 0x06000000u);
    EXPECT_EQ(rsp().overrideEnabled[0], 0); // slot 2 does not exist
    EXPECT_TRUE(state.extendRDRAM);
}

TEST_F(ExtendedCommandsTest, TheExtendedVertexCommandLoadsTheExtendedFormat) {
    // A record is 24 bytes: its position begins at offset 0 and its previous position at 0x10, and
    // the next record follows at 0x18.
    Vexo::rdramWriteHalfword(ram.rdram(), 0x6000, 40);  // x
    Vexo::rdramWriteHalfword(ram.rdram(), 0x6010, 30);  // previous x
    Vexo::rdramWriteHalfword(ram.rdram(), 0x6018, 7);   // the second record's x
    runExtended([](test::DisplayListEncoder& list) {
        // The count of 2 is in bits 8 to 15 and the first destination slot, 9, in the low byte, so
        // the records fill vertices 9 and 10.
        list.command(extended(Vexo::ExtendedCommand::Vertex), encodeField(2, 8, 8) | encodeField(9, 0, 8))
            .command(0, 0x6000);
    });
    EXPECT_EQ(rsp().vertices[9].x, 40);
    EXPECT_EQ(rsp().vertices[10].x, 7);
    ASSERT_EQ(workload().vertexLists.vertexCount(), 2u);
    // The velocity is the current position minus the previous one, 40 - 30 = 10.
    EXPECT_EQ(workload().vertexLists.velocities[0].x, 10.0f);
}

} // namespace
} // namespace extended_commands_test
