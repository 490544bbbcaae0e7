// The F3DEX2 table and its two variants: F3DZEX2 (depth branches on w) and L3DEX2
// (lines, which are not drawn).
#include "renderer/interpreter/gbi_f3dex2.h"

#include <algorithm>

#include "renderer/common/console_graphics.h"
#include "renderer/interpreter/extended_commands.h"
#include "renderer/interpreter/gbi_f3d.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace f3dex2 {

namespace {

// Both limits are compared with unsigned indices, so one check also catches a subtraction that
// wrapped below zero.
constexpr uint32_t ClipRatioCount = 4;
constexpr uint32_t LightSlots = 8;
// Light records are 24 bytes apart in this microcode's data.
constexpr uint32_t LightRecordBytes = 24;
// Move-memory offsets are in 8-byte units: the two look-at records, then the lights.
constexpr uint32_t LookAtSlots = 2;

// An end of 10 with a count of 4 loads slots 6 to 9. An end of 2 with the same count wraps to a
// huge first slot.
void vertex(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    const uint32_t count = rcp::f3dex2::VertexCount.of(c.w0);
    // The command names the slot after the last one; a count past it wraps and is refused by the RSP.
    state->rsp->setVertex(c.w1, count, rcp::f3dex2::VertexEnd.of(c.w0) - count);
}

void modifyVertex(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->modifyVertex(static_cast<uint16_t>(c.p0(1, 15)), static_cast<uint16_t>(c.p0(16, 8)), c.w1);
}

// The branch target comes from the half word stored by an earlier command, so that command has to
// precede this one. The vertex index is doubled, hence the start at bit 1.
void branchOnDepth(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->branchZ(state->rdpHalf1, static_cast<uint16_t>(c.p0(1, 11)), c.w1, dl);
}

// Differs from the depth branch in the RSP test it calls and in reading only 7 index bits, which
// limits the vertex to slots 0 to 127.
void branchOnW(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->branchW(state->rdpHalf1, static_cast<uint16_t>(c.p0(1, 7)), c.w1, dl);
}

// One decoder serves both words of a command, because the vertex fields sit at the same bits in w0
// and w1.
void drawTriangleWord(RSP& rsp, uint32_t word) {
    using namespace rcp::f3dex2;
    rsp.drawIndexedTriangle(TriangleVertexA.of(word), TriangleVertexB.of(word), TriangleVertexC.of(word), false);
}

void oneTriangle(State* state, DisplayList** dl) {
    drawTriangleWord(*state->rsp, (*dl)->w0);
}

// Also the quadrangle: its two triangles are encoded the same way.
void twoTriangles(State* state, DisplayList** dl) {
    drawTriangleWord(*state->rsp, (*dl)->w0);
    drawTriangleWord(*state->rsp, (*dl)->w1);
}

// The variant flag lives in the interpreter's active table, so both pointers are checked before it
// is read. With another parameter, or on a variant without the flag, the command does nothing.
void special1(State* state, DisplayList** dl) {
    const GBI* gbi = state->core.interpreter != nullptr ? state->core.interpreter->hleGBI : nullptr;
    if ((*dl)->p0(0, 8) == 1 && gbi != nullptr && gbi->flags.hVariant) {
        state->rsp->computeModelViewProj();
    }
}

// The enable value starts at bit 1, so a low byte of 2 arrives as 1. The other fields are placed
// as in the older layout.
void texture(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setTexture(static_cast<uint8_t>(c.p0(8, 3)), static_cast<uint8_t>(c.p0(11, 3)),
                           static_cast<uint8_t>(c.p0(1, 7)), static_cast<uint16_t>(c.p1(16, 16)),
                           static_cast<uint16_t>(c.p1(0, 16)));
}

// A size of 128 pops two matrices, and a size below 64 gives a count of zero.
void popMatrix(State* state, DisplayList** dl) {
    // w1 is the popped size in bytes of 64-byte matrices.
    state->rsp->popMatrix((*dl)->w1 >> 6);
}

// One command both clears and sets: w0 carries the bits to keep and w1 the bits to add, in place
// of the two separate commands of the older layout.
void geometryMode(State* state, DisplayList** dl) {
    state->rsp->modifyGeometryMode(rcp::f3dex2::GeometryModeKeep.of((*dl)->w0), (*dl)->w1);
}

// The XOR changes only the bits in `pushMask`; the load and projection choices pass through as
// encoded.
void matrix(State* state, DisplayList** dl) {
    RSP& rsp = *state->rsp;
    // The microcode inverts the push bit; the family's push value restores it.
    rsp.loadMatrix((*dl)->w1, static_cast<uint8_t>((*dl)->p0(0, 8) ^ rsp.pushMask));
}

void moveMemory(State* state, DisplayList** dl) {
    RSP& rsp = *state->rsp;
    const DisplayList& c = **dl;
    switch (rcp::f3dex2::MoveMemoryIndex.of(c.w0)) {
    case rcp::f3dex2::G_MV_VIEWPORT:
        rsp.setViewport(c.w1);
        break;
    // A 24-byte record is three 8-byte units. Offsets 0 and 3 are look-at records 0 and 1, offset
    // 6 is record 2 and so light 0, and offset 27 is record 9 and so light 7.
    case rcp::f3dex2::G_MV_LIGHT: {
        const uint32_t offset = rcp::f3dex2::MoveMemoryOffset.of(c.w0);
        const uint32_t record = (offset & 0x1F) / 3;
        // This holds for offsets 0 to 5 within the masked range. The other branch therefore starts
        // at record 2, and subtracting the look-at slots cannot wrap; record 10 gives light 8 and
        // is dropped.
        if (((offset >> 1) & 0xF) < 3) {
            rsp.setLookAt(static_cast<uint8_t>(record), c.w1);
        } else if (const uint32_t light = record - LookAtSlots; light < LightSlots) {
            rsp.setLight(static_cast<uint8_t>(light), c.w1);
        }
        break;
    }
    // A single command carries the whole matrix address here, so the pointer is not advanced as it
    // is in the older layout.
    case rcp::f3dex2::G_MV_MATRIX:
        rsp.forceMatrix(c.w1);
        break;
    default:
        break;
    }
}

} // namespace

// The command stores the length minus one and the distance of the field from the top of the word.
// With a = 1 and b = 10 the field is 2 bits long at shift 31 - 1 - 10 = 20. The arithmetic is
// signed so that a sum above 31 is clamped to shift 0 instead of wrapping.
void setOtherModeL(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    const auto a = static_cast<int32_t>(rcp::f3dex2::OtherModeLengthMinus1.of(c.w0));
    const auto b = static_cast<int32_t>(rcp::f3dex2::OtherModeTopDistance.of(c.w0));
    state->rsp->setOtherModeL(static_cast<uint32_t>(a + 1), static_cast<uint32_t>(std::max(31 - a - b, 0)), c.w1);
}

void setOtherModeH(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    const auto a = static_cast<int32_t>(rcp::f3dex2::OtherModeLengthMinus1.of(c.w0));
    const auto b = static_cast<int32_t>(rcp::f3dex2::OtherModeTopDistance.of(c.w0));
    state->rsp->setOtherModeH(static_cast<uint32_t>(a + 1), static_cast<uint32_t>(std::max(31 - a - b, 0)), c.w1);
}

// Hands over both mode words at once: the low 24 bits of w0, without the opcode, and all of w1.
// The two partial commands above change a single field.
void setOtherModes(State* state, DisplayList** dl) {
    state->rsp->setOtherMode((*dl)->p0(0, 24), (*dl)->w1);
}

void moveWord(State* state, DisplayList** dl) {
    RSP& rsp = *state->rsp;
    const DisplayList& c = **dl;
    const uint32_t offset = rcp::f3dex2::MoveWordOffset.of(c.w0);
    switch (rcp::f3dex2::MoveWordIndex.of(c.w0)) {
    case rcp::G_MW_MATRIX:
        rsp.insertMatrixWord(static_cast<uint16_t>(offset), c.w1);
        break;
    // The size counts the lights alone, so nothing is subtracted as in the older layout: 48 / 24
    // gives 2 lights, and 0 gives none.
    case rcp::G_MW_NUMLIGHT:
        rsp.setLightCount(c.w1 / LightRecordBytes);
        break;
    case rcp::G_MW_CLIP:
        // An offset below 4 wraps to a large index, ignored like any above 3.
        if (const uint32_t index = (offset - 4) >> 3; index < ClipRatioCount) {
            rsp.setClipRatio(static_cast<uint8_t>(index), static_cast<int16_t>(c.w1 & 0xFFFF));
        }
        break;
    // The segment number is bits 2 to 5 of w0, which keeps it between 0 and 15. The older layout
    // has it at bit 10.
    case rcp::G_MW_SEGMENT:
        rsp.setSegment(c.p0(2, 4), c.w1);
        break;
    case rcp::G_MW_FOG:
        rsp.setFog(static_cast<int16_t>(c.p1(16, 16)), static_cast<int16_t>(c.p1(0, 16)));
        break;
    // The division folds the words of one record together: offsets 24 and 28 both give light 1.
    case rcp::G_MW_LIGHTCOL:
        if (const uint32_t index = offset / LightRecordBytes; index < LightSlots) {
            rsp.setLightColor(static_cast<uint8_t>(index), c.w1);
        }
        break;
    // The flag is inverted: zero marks the combined matrix as changed, while any other value marks
    // it as unchanged, so a forced matrix stays in use.
    case rcp::f3dex2::G_MW_FORCEMTX:
        rsp.setModelViewProjChanged(c.w1 == 0);
        break;
    default:
        break;
    }
}

// Runs at the start of a task and after a microcode load. Unlike the F3D reset, it leaves the
// look-at vectors and fog alone.
void reset(State* state, DisplayList**) {
    state->rsp->setAllClipRatios(2);
}

} // namespace f3dex2

// Fills the same keys as `addF3DConstants` with this family's own encoding. Code that reads the
// bits through `GBI::constant` then works for either layout.
void addF3DEX2Constants(GBI& gbi) {
    using namespace rcp::f3dex2;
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

// Builds directly on the RDP commands instead of on the F3D table, since both the opcodes and the
// field layouts differ. Only the shared handlers of `gbi_common` are reused.
void setupF3DEX2(GBI& gbi) {
    using namespace f3dex2;
    using namespace rcp::f3dex2;
    addF3DEX2Constants(gbi);
    gbi.resetFromTask = f3dex2::reset;
    gbi.resetFromLoad = f3dex2::reset;
    gbi.map[G_NOOP] = gbi_common::ignore;
    gbi.map[G_VTX] = vertex;
    gbi.map[G_MODIFYVTX] = modifyVertex;
    gbi.map[G_CULLDL] = gbi_common::ignore;
    gbi.map[G_BRANCH_Z] = branchOnDepth;
    gbi.map[G_TRI1] = oneTriangle;
    gbi.map[G_TRI2] = twoTriangles;
    // The quadrangle already arrives as two encoded triangles, so it needs no splitting here.
    gbi.map[G_QUAD] = twoTriangles;
    gbi.map[G_LINE3D] = gbi_common::ignore;
    gbi.map[G_SPECIAL_1] = special1;
    gbi.map[G_DMA_IO] = gbi_common::ignore;
    gbi.map[G_TEXTURE] = texture;
    gbi.map[G_POPMTX] = popMatrix;
    gbi.map[G_GEOMETRYMODE] = geometryMode;
    gbi.map[G_MTX] = matrix;
    gbi.map[G_MOVEWORD] = moveWord;
    gbi.map[G_MOVEMEM] = moveMemory;
    gbi.map[G_LOAD_UCODE] = gbi_common::loadUCode;
    gbi.map[G_DL] = gbi_common::displayList;
    gbi.map[G_ENDDL] = gbi_common::endDisplayList;
    gbi.map[G_SPNOOP] = extendedControl; // the port's extended commands
    gbi.map[G_RDPHALF_1] = gbi_common::rdpHalf1;
    gbi.map[G_SETOTHERMODE_L] = f3dex2::setOtherModeL;
    gbi.map[G_SETOTHERMODE_H] = f3dex2::setOtherModeH;
    // The full mode write goes through the RSP like the two partial ones, so all three act on the
    // same mode state.
    gbi.map[rcp::G_RDPSETOTHERMODE] = setOtherModes;
    gbi.map[G_RDPHALF_2] = gbi_common::rdpHalf2;
    // As in the older tables, these replace the RDP's image commands so that segmented addresses
    // are resolved first.
    gbi.map[rcp::G_SETTIMG] = gbi_common::setTextureImage;
    gbi.map[rcp::G_SETZIMG] = gbi_common::setDepthImage;
    gbi.map[rcp::G_SETCIMG] = gbi_common::setColorImage;
}

// The base setup has to run first, since it writes the depth branch to the same opcode.
void setupF3DZEX2(GBI& gbi) {
    setupF3DEX2(gbi);
    gbi.map[rcp::f3dex2::G_BRANCH_Z] = f3dex2::branchOnW;
}

// Takes over everything else from F3DEX2, so state commands and triangles behave the same under
// the line microcode.
void setupL3DEX2(GBI& gbi) {
    setupF3DEX2(gbi);
    // Lines are not drawn.
    gbi.map[rcp::f3dex2::G_LINE3D] = [](State*, DisplayList**) {};
}

} // namespace Vexo
