// The F3D table and its three game-specific variants (GoldenEye, Perfect Dark, Wave
// Race), and the commands every family shares.
#include "renderer/interpreter/gbi_f3d.h"

#include "renderer/common/console_graphics.h"
#include "renderer/interpreter/display_list_flow.h"
#include "renderer/interpreter/extended_commands.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp_commands.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace gbi_common {

// Both paths use the same target, resolved through the segment table first, because the walker
// works on plain RAM offsets. The push flag decides only whether the position after this command
// is kept for a later end command.
void displayList(State* state, DisplayList** dl) {
    const uint32_t target = state->rsp->fromSegmentedMasked((*dl)->w1);
    // A set push flag makes it a branch: the end of the target returns to our caller.
    if ((rcp::DisplayListPush.of((*dl)->w0) & rcp::G_DL_NOPUSH) == 0) {
        callDisplayList(state, dl, target);
    } else {
        branchDisplayList(state, dl, target);
    }
}

void endDisplayList(State* state, DisplayList** dl) {
    Vexo::endDisplayList(state, dl);
}

void rdpHalf1(State* state, DisplayList** dl) {
    state->rdpHalf1 = (*dl)->w1;
}

void rdpHalf2(State* state, DisplayList** dl) {
    state->rdpHalf2 = (*dl)->w1;
}

// The data address is whatever the last first-half-word command left in `rdpHalf1`, so that
// command has to come before this one in the list. Without an interpreter attached the load is
// skipped and the current table stays in use.
void loadUCode(State* state, DisplayList** dl) {
    if (Interpreter* interpreter = state->core.interpreter) {
        interpreter->loadUCodeGBI((*dl)->w1, state->rdpHalf1, false);
    }
}

// The width field holds the width minus one, so a field of 319 means 320 texels. The address in w1
// goes on unresolved, because the RSP owns the segment table.
void setTextureImage(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setTextureImage(static_cast<uint8_t>(rcp::ImageFormat.of(c.w0)),
                                static_cast<uint8_t>(rcp::ImageSize.of(c.w0)),
                                static_cast<uint16_t>(rcp::ImageWidthMinus1.of(c.w0) + 1), c.w1);
}

void setDepthImage(State* state, DisplayList** dl) {
    state->rsp->setDepthImage((*dl)->w1);
}

void setColorImage(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setColorImage(static_cast<uint8_t>(rcp::ImageFormat.of(c.w0)),
                              static_cast<uint8_t>(rcp::ImageSize.of(c.w0)),
                              static_cast<uint16_t>(rcp::ImageWidthMinus1.of(c.w0) + 1), c.w1);
}

void ignore(State*, DisplayList**) {}

// Builds a whole RDP table once, on the first call, and keeps only the one handler. The temporary
// table can go away afterwards because the entry is a plain function pointer.
GBIFunction rdpTextureRectangle() {
    static const GBIFunction handler = [] {
        GBI rdpCommands;
        setupRDPCommands(rdpCommands, true);
        return rdpCommands.map[rcp::G_TEXRECT];
    }();
    return handler;
}

} // namespace gbi_common

namespace f3d {

namespace {

// Vertex slots of the older microcodes are byte offsets of 10-byte records.
constexpr uint32_t SlotStride = 10;
// Wave Race's microcode keeps 5-byte records.
constexpr uint32_t WaveSlotStride = 5;
// These two bounds are checked before an index is narrowed to 8 bits. Checked afterwards, a large
// index could wrap into the valid range.
constexpr uint32_t ClipRatioCount = 4;
constexpr uint32_t LightSlots = 8;

void triangle(RSP& rsp, uint32_t a, uint32_t b, uint32_t c) {
    rsp.drawIndexedTriangle(a, b, c, false);
}

// The parameter byte sits in bits 16 to 23 of w0 and goes to the RSP as it stands; the F3DEX2
// handler has to flip the push bit first.
void matrix(State* state, DisplayList** dl) {
    state->rsp->loadMatrix((*dl)->w1, static_cast<uint8_t>((*dl)->p0(16, 8)));
}

void moveMemory(State* state, DisplayList** dl) {
    RSP& rsp = *state->rsp;
    const uint32_t index = rcp::f3d::MoveMemoryIndex.of((*dl)->w0);
    const uint32_t address = (*dl)->w1;
    switch (index) {
    case rcp::f3d::G_MV_VIEWPORT:
        rsp.setViewport(address);
        break;
    case rcp::f3d::G_MV_LOOKATY:
        rsp.setLookAt(1, address);
        break;
    case rcp::f3d::G_MV_LOOKATX:
        rsp.setLookAt(0, address);
        break;
    // Adding three here, plus the one the walker adds, passes four commands in total. Without the
    // skip the three following parts would be dispatched as separate moves.
    case rcp::f3d::G_MV_MATRIX_1:
        // The matrix itself travels in the three commands that follow.
        rsp.forceMatrix(address);
        *dl += 3;
        break;
    // Light indices advance by two per light, so G_MV_L0 + 6 selects light 3. Odd distances from
    // G_MV_L0 match none of these cases.
    case rcp::f3d::G_MV_L0 + 0:
    case rcp::f3d::G_MV_L0 + 2:
    case rcp::f3d::G_MV_L0 + 4:
    case rcp::f3d::G_MV_L0 + 6:
    case rcp::f3d::G_MV_L0 + 8:
    case rcp::f3d::G_MV_L0 + 10:
    case rcp::f3d::G_MV_L0 + 12:
    case rcp::f3d::G_MV_L0 + 14:
        rsp.setLight(static_cast<uint8_t>((index - rcp::f3d::G_MV_L0) / 2), address);
        break;
    default:
        break;
    }
}

// Bits 20 to 23 hold the count minus one and bits 16 to 19 the first slot. A byte of 0x30 there
// loads 3 + 1 = 4 vertices from slot 0, and the count ranges from 1 to 16.
void vertex(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setVertex(c.w1, c.p0(20, 4) + 1, c.p0(16, 4));
}

// Splits the quadrangle along the diagonal from its first to its third vertex. The offset bytes 0,
// 10, 20 and 30 become slots 0 to 3 and draw (0, 1, 2) and (0, 2, 3), which keeps the same winding
// for both halves.
void quadrangle(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    const uint32_t a = c.p1(24, 8) / SlotStride;
    const uint32_t b = c.p1(16, 8) / SlotStride;
    const uint32_t third = c.p1(8, 8) / SlotStride;
    const uint32_t d = c.p1(0, 8) / SlotStride;
    triangle(*state->rsp, a, b, third);
    triangle(*state->rsp, a, third, d);
}

void clearGeometryMode(State* state, DisplayList** dl) {
    state->rsp->clearGeometryMode((*dl)->w1);
}

void setGeometryMode(State* state, DisplayList** dl) {
    state->rsp->setGeometryMode((*dl)->w1);
}

// The enable value takes the whole low byte here, while F3DEX2 starts it one bit higher; the two
// handlers are therefore not interchangeable. The two halves of w1 are passed as unsigned 16-bit
// scales.
void texture(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setTexture(static_cast<uint8_t>(c.p0(8, 3)), static_cast<uint8_t>(c.p0(11, 3)),
                           static_cast<uint8_t>(c.p0(0, 8)), static_cast<uint16_t>(c.p1(16, 16)),
                           static_cast<uint16_t>(c.p1(0, 16)));
}

void popMatrix(State* state, DisplayList** dl) {
    // Only the modelview stack pops here; a projection pop does nothing.
    if ((*dl)->w1 == 0) {
        // One matrix is popped per command, whereas the F3DEX2 command carries a size and can pop
        // several.
        state->rsp->popMatrix(1);
    }
}

void oneTriangle(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    triangle(*state->rsp, c.p1(16, 8) / SlotStride, c.p1(8, 8) / SlotStride, c.p1(0, 8) / SlotStride);
}

// GoldenEye and Perfect Dark: up to four triangles, one per byte of w1 up to its
// highest non-zero byte, the third vertex of each from the next nibble of w0.
void fourTriangles(State* state, DisplayList** dl) {
    // With w1 = 0x2110 and w0 ending in 0x32, the first pass draws (0, 1, 2). The shifts then
    // leave 0x21 and 3, so the second pass draws (1, 2, 3) and the loop ends.
    uint32_t a = (*dl)->w1;
    uint32_t b = (*dl)->w0;
    // The loop tests for its end only after drawing, so an empty w1 has to leave here or it would
    // still draw one triangle.
    if (a == 0) {
        return;
    }
    while (true) {
        triangle(*state->rsp, a & 0xF, (a >> 4) & 0xF, b & 0xF);
        // Below 256 no higher byte is left. A zero byte under a non-zero one does not stop the
        // loop, which keeps the nibbles of w0 in step with the bytes of w1. At most four passes
        // run, so the opcode in the top byte of w0 is not reached.
        if (a < 256) {
            break;
        }
        a >>= 8;
        b >>= 4;
    }
}

// Count and first slot are packed as in `vertex`; only the RSP's loader differs.
void vertexPD(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setVertexPD(c.w1, c.p0(20, 4) + 1, c.p0(16, 4));
}

void vertexColorBase(State* state, DisplayList** dl) {
    state->rsp->setVertexColorBase((*dl)->w1);
}

// The count is stored as it is, without the minus one of `vertex`, so it can be zero. The first
// slot is a byte offset: 15 / 5 gives slot 3.
void vertexWave(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setVertex(c.w1, c.p0(9, 7), c.p0(16, 8) / WaveSlotStride);
}

// Each word carries one triangle in its low 24 bits, which leaves the top byte of w0 to the
// opcode. Offsets 5, 10 and 15 select slots 1, 2 and 3.
void twoTrianglesWave(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    RSP& rsp = *state->rsp;
    triangle(rsp, c.p0(16, 8) / WaveSlotStride, c.p0(8, 8) / WaveSlotStride, c.p0(0, 8) / WaveSlotStride);
    triangle(rsp, c.p1(16, 8) / WaveSlotStride, c.p1(8, 8) / WaveSlotStride, c.p1(0, 8) / WaveSlotStride);
}

void quadrangleWave(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    const uint32_t a = c.p1(24, 8) / WaveSlotStride;
    const uint32_t b = c.p1(16, 8) / WaveSlotStride;
    const uint32_t third = c.p1(8, 8) / WaveSlotStride;
    const uint32_t d = c.p1(0, 8) / WaveSlotStride;
    triangle(*state->rsp, a, b, third);
    triangle(*state->rsp, a, third, d);
}

void oneTriangleWave(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    triangle(*state->rsp, c.p1(16, 8) / WaveSlotStride, c.p1(8, 8) / WaveSlotStride, c.p1(0, 8) / WaveSlotStride);
}

} // namespace

// The RSP takes the length first and the shift second. This layout stores both directly, whereas
// the F3DEX2 version has to work them out before making the same call.
void setOtherModeL(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setOtherModeL(c.p0(0, 8), c.p0(8, 8), c.w1);
}

void setOtherModeH(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setOtherModeH(c.p0(0, 8), c.p0(8, 8), c.w1);
}

void moveWord(State* state, DisplayList** dl) {
    RSP& rsp = *state->rsp;
    const DisplayList& c = **dl;
    const uint32_t offset = rcp::f3d::MoveWordOffset.of(c.w0);
    switch (rcp::f3d::MoveWordIndex.of(c.w0)) {
    // w1 counts steps of 32 bytes with one record more than the lights: 0x60 >> 5 is 3, which
    // leaves 2 lights.
    case rcp::G_MW_NUMLIGHT:
        // The count of 0 wraps to 255; the RSP bounds it to its light array.
        rsp.setLightCount((c.w1 >> 5) - 1);
        break;
    // Ratios are 8 bytes apart starting at offset 4, so offsets 4, 12, 20 and 28 give the indices
    // 0 to 3.
    case rcp::G_MW_CLIP:
        // An offset below 4 wraps to a large index, ignored like any above 3.
        if (const uint32_t index = (offset - 4) >> 3; index < ClipRatioCount) {
            rsp.setClipRatio(static_cast<uint8_t>(index), static_cast<int16_t>(c.w1 & 0xFFFF));
        }
        break;
    case rcp::G_MW_SEGMENT:
        rsp.setSegment(c.p0(10, 4), c.w1);
        break;
    // Both halves are signed, so the casts matter: 0xFF00 has to arrive as -256, not 65280.
    case rcp::G_MW_FOG:
        rsp.setFog(static_cast<int16_t>(c.p1(16, 16)), static_cast<int16_t>(c.p1(0, 16)));
        break;
    // Light colours are 32 bytes apart. Offsets 0x40 and 0x44 both give index 2, so writes to
    // either word of a light's colour reach the same light.
    case rcp::G_MW_LIGHTCOL:
        if (const uint32_t index = offset >> 5; index < LightSlots) {
            rsp.setLightColor(static_cast<uint8_t>(index), c.w1);
        }
        break;
    // Vertex records are 40 bytes in this command's addressing: offset 96 means vertex 2, field
    // offset 16.
    case rcp::f3d::G_MW_POINTS:
        rsp.modifyVertex(static_cast<uint16_t>(offset / 40), static_cast<uint16_t>(offset % 40), c.w1);
        break;
    default:
        break;
    }
}

// Puts back the look-at axes and fog, so values set by an earlier task do not carry over. F3DEX
// runs it after a microcode load as well.
void reset(State* state, DisplayList**) {
    state->rsp->setLookAtVectors(float3{0.0f, 1.0f, 0.0f}, float3{1.0f, 0.0f, 0.0f});
    state->rsp->setFog(256, 0);
}

} // namespace f3d

// The using directive makes the unqualified names on the right the family's values, while the
// qualified ones are the shared keys. A key left out here would raise no error, because
// `GBI::constant` returns 0 for it.
void addF3DConstants(GBI& gbi) {
    using namespace rcp::f3d;
    gbi.constants[GBIConstant::G_MTX_MODELVIEW] = G_MTX_MODELVIEW;
    gbi.constants[GBIConstant::G_MTX_PROJECTION] = G_MTX_PROJECTION;
    gbi.constants[GBIConstant::G_MTX_MUL] = G_MTX_MUL;
    gbi.constants[GBIConstant::G_MTX_LOAD] = G_MTX_LOAD;
    gbi.constants[GBIConstant::G_MTX_NOPUSH] = G_MTX_NOPUSH;
    gbi.constants[GBIConstant::G_MTX_PUSH] = G_MTX_PUSH;
    gbi.constants[GBIConstant::G_TEXTURE_ENABLE] = G_TEXTURE_ENABLE;
    gbi.constants[GBIConstant::G_SHADING_SMOOTH] = G_SHADING_SMOOTH;
    gbi.constants[GBIConstant::G_CULL_FRONT] = G_CULL_FRONT;
    gbi.constants[GBIConstant::G_CULL_BACK] = G_CULL_BACK;
    gbi.constants[GBIConstant::G_CULL_BOTH] = G_CULL_BOTH;
}

// Runs on a table that already holds the RDP commands and serves as the base of F3DEX and the
// three game variants. A changed entry therefore reaches each of them unless it is replaced there.
void setupF3D(GBI& gbi) {
    using namespace f3d;
    using namespace rcp::f3d;
    addF3DConstants(gbi);
    gbi.resetFromTask = f3d::reset;
    gbi.resetFromLoad = nullptr;
    gbi.map[G_SPNOOP] = extendedControl; // the port's extended commands
    gbi.map[G_MTX] = matrix;
    gbi.map[G_MOVEMEM] = moveMemory;
    gbi.map[G_VTX] = vertex;
    gbi.map[G_DL] = gbi_common::displayList;
    gbi.map[0x09] = gbi_common::ignore; // the sprite microcode's base command
    gbi.map[G_RDPHALF_2] = gbi_common::rdpHalf2;
    gbi.map[G_RDPHALF_1] = gbi_common::rdpHalf1;
    gbi.map[G_LINE3D] = quadrangle;
    gbi.map[G_CLEARGEOMETRYMODE] = clearGeometryMode;
    gbi.map[G_SETGEOMETRYMODE] = setGeometryMode;
    gbi.map[G_ENDDL] = gbi_common::endDisplayList;
    gbi.map[G_SETOTHERMODE_L] = setOtherModeL;
    gbi.map[G_SETOTHERMODE_H] = setOtherModeH;
    gbi.map[G_TEXTURE] = texture;
    gbi.map[G_MOVEWORD] = moveWord;
    gbi.map[G_POPMTX] = popMatrix;
    // Ignoring the cull command means the list is walked on to its end even when its volume is out
    // of view.
    gbi.map[G_CULLDL] = gbi_common::ignore;
    gbi.map[G_TRI1] = oneTriangle;
    gbi.map[G_NOOP] = gbi_common::ignore;
    // These three replace the RDP entries at the same opcodes, because addresses in a display list
    // are segmented and have to go through the RSP first.
    gbi.map[rcp::G_SETTIMG] = gbi_common::setTextureImage;
    gbi.map[rcp::G_SETZIMG] = gbi_common::setDepthImage;
    gbi.map[rcp::G_SETCIMG] = gbi_common::setColorImage;
}

// The base has to be set up first; run afterwards, it would put its own handlers back over these
// entries.
void setupF3DGE007(GBI& gbi) {
    setupF3D(gbi);
    gbi.map[0xB1] = f3d::fourTriangles;
    // The pop-matrix opcode carries a second move word here.
    gbi.map[0xBD] = f3d::moveWord;
}

// Unlike the GoldenEye table, this one leaves the pop-matrix entry of the base in place.
void setupF3DPD(GBI& gbi) {
    setupF3D(gbi);
    gbi.map[0x04] = f3d::vertexPD;
    gbi.map[0x07] = f3d::vertexColorBase;
    gbi.map[0xB1] = f3d::fourTriangles;
}

// Each command that names vertex slots needs its own handler here, since the base handlers divide
// by 10 instead of 5.
void setupF3DWAVE(GBI& gbi) {
    setupF3D(gbi);
    gbi.map[0x04] = f3d::vertexWave;
    gbi.map[0xB1] = f3d::twoTrianglesWave;
    gbi.map[0xB2] = gbi_common::rdpHalf2;
    gbi.map[0xB3] = gbi_common::rdpHalf1;
    // A null entry is ignored by the walker, so a handler the base may have set at this opcode no
    // longer runs.
    gbi.map[0xB4] = nullptr;
    gbi.map[0xB5] = f3d::quadrangleWave;
    gbi.map[0xBF] = f3d::oneTriangleWave;
}

} // namespace Vexo
