// The F3DEX2 table and its two variants: F3DZEX2 (depth branches on w) and L3DEX2
// (lines, which are not drawn).
#include "renderer/interpreter/gbi_f3dex2.h"

#include <algorithm>

#include "renderer/interpreter/extended_commands.h"
#include "renderer/interpreter/gbi_f3d.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace f3dex2 {

namespace {

constexpr uint32_t ClipRatioCount = 4;
constexpr uint32_t LightSlots = 8;
// Light records are 24 bytes apart in this microcode's data.
constexpr uint32_t LightRecordBytes = 24;
// Move-memory offsets are in 8-byte units: the two look-at records, then the lights.
constexpr uint32_t LookAtSlots = 2;

void vertex(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    const uint32_t count = c.p0(12, 8);
    // The command names the slot after the last one; a count past it wraps and is refused by the RSP.
    state->rsp->setVertex(c.w1, count, c.p0(1, 7) - count);
}

void modifyVertex(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->modifyVertex(static_cast<uint16_t>(c.p0(1, 15)), static_cast<uint16_t>(c.p0(16, 8)), c.w1);
}

void branchOnDepth(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->branchZ(state->rdpHalf1, static_cast<uint16_t>(c.p0(1, 11)), c.w1, dl);
}

void branchOnW(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->branchW(state->rdpHalf1, static_cast<uint16_t>(c.p0(1, 7)), c.w1, dl);
}

void oneTriangle(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->drawIndexedTriangle(c.p0(17, 7), c.p0(9, 7), c.p0(1, 7), false);
}

// Also the quadrangle: its two triangles are encoded the same way.
void twoTriangles(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    RSP& rsp = *state->rsp;
    rsp.drawIndexedTriangle(c.p0(17, 7), c.p0(9, 7), c.p0(1, 7), false);
    rsp.drawIndexedTriangle(c.p1(17, 7), c.p1(9, 7), c.p1(1, 7), false);
}

void special1(State* state, DisplayList** dl) {
    const GBI* gbi = state->core.interpreter != nullptr ? state->core.interpreter->hleGBI : nullptr;
    if ((*dl)->p0(0, 8) == 1 && gbi != nullptr && gbi->flags.hVariant) {
        state->rsp->computeModelViewProj();
    }
}

void texture(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setTexture(static_cast<uint8_t>(c.p0(8, 3)), static_cast<uint8_t>(c.p0(11, 3)),
                           static_cast<uint8_t>(c.p0(1, 7)), static_cast<uint16_t>(c.p1(16, 16)),
                           static_cast<uint16_t>(c.p1(0, 16)));
}

void popMatrix(State* state, DisplayList** dl) {
    // w1 is the popped size in bytes of 64-byte matrices.
    state->rsp->popMatrix((*dl)->w1 >> 6);
}

void geometryMode(State* state, DisplayList** dl) {
    state->rsp->modifyGeometryMode((*dl)->p0(0, 24), (*dl)->w1);
}

void matrix(State* state, DisplayList** dl) {
    RSP& rsp = *state->rsp;
    // The microcode inverts the push bit; the family's push value restores it.
    rsp.loadMatrix((*dl)->w1, static_cast<uint8_t>((*dl)->p0(0, 8) ^ rsp.pushMask));
}

void moveMemory(State* state, DisplayList** dl) {
    RSP& rsp = *state->rsp;
    const DisplayList& c = **dl;
    switch (c.p0(0, 8)) {
    case 8:
        rsp.setViewport(c.w1);
        break;
    case 10: {
        const uint32_t offset = c.p0(8, 8);
        const uint32_t record = (offset & 0x1F) / 3;
        if (((offset >> 1) & 0xF) < 3) {
            rsp.setLookAt(static_cast<uint8_t>(record), c.w1);
        } else if (const uint32_t light = record - LookAtSlots; light < LightSlots) {
            rsp.setLight(static_cast<uint8_t>(light), c.w1);
        }
        break;
    }
    case 14:
        rsp.forceMatrix(c.w1);
        break;
    default:
        break;
    }
}

} // namespace

void setOtherModeL(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    const int32_t a = static_cast<int32_t>(c.p0(0, 8));
    const int32_t b = static_cast<int32_t>(c.p0(8, 8));
    state->rsp->setOtherModeL(static_cast<uint32_t>(a + 1), static_cast<uint32_t>(std::max(31 - a - b, 0)), c.w1);
}

void setOtherModeH(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    const int32_t a = static_cast<int32_t>(c.p0(0, 8));
    const int32_t b = static_cast<int32_t>(c.p0(8, 8));
    state->rsp->setOtherModeH(static_cast<uint32_t>(a + 1), static_cast<uint32_t>(std::max(31 - a - b, 0)), c.w1);
}

void setOtherModes(State* state, DisplayList** dl) {
    state->rsp->setOtherMode((*dl)->p0(0, 24), (*dl)->w1);
}

void moveWord(State* state, DisplayList** dl) {
    RSP& rsp = *state->rsp;
    const DisplayList& c = **dl;
    const uint32_t offset = c.p0(0, 16);
    switch (c.p0(16, 8)) {
    case 0:
        rsp.insertMatrixWord(static_cast<uint16_t>(offset), c.w1);
        break;
    case 2:
        rsp.setLightCount(c.w1 / LightRecordBytes);
        break;
    case 4:
        // An offset below 4 wraps to a large index, ignored like any above 3.
        if (const uint32_t index = (offset - 4) >> 3; index < ClipRatioCount) {
            rsp.setClipRatio(static_cast<uint8_t>(index), static_cast<int16_t>(c.w1 & 0xFFFF));
        }
        break;
    case 6:
        rsp.setSegment(c.p0(2, 4), c.w1);
        break;
    case 8:
        rsp.setFog(static_cast<int16_t>(c.p1(16, 16)), static_cast<int16_t>(c.p1(0, 16)));
        break;
    case 10:
        if (const uint32_t index = offset / LightRecordBytes; index < LightSlots) {
            rsp.setLightColor(static_cast<uint8_t>(index), c.w1);
        }
        break;
    case 12:
        rsp.setModelViewProjChanged(c.w1 == 0);
        break;
    default:
        break;
    }
}

void reset(State* state, DisplayList**) {
    state->rsp->setAllClipRatios(2);
}

} // namespace f3dex2

void addF3DEX2Constants(GBI& gbi) {
    gbi.constants[GBIConstant::G_MTX_MODELVIEW] = 0;
    gbi.constants[GBIConstant::G_MTX_PROJECTION] = 0x4;
    gbi.constants[GBIConstant::G_MTX_MUL] = 0;
    gbi.constants[GBIConstant::G_MTX_LOAD] = 0x2;
    gbi.constants[GBIConstant::G_MTX_NOPUSH] = 0;
    gbi.constants[GBIConstant::G_MTX_PUSH] = 0x1;
    gbi.constants[GBIConstant::G_TEXTURE_ENABLE] = 0;
    gbi.constants[GBIConstant::G_SHADING_SMOOTH] = 0x200000;
    gbi.constants[GBIConstant::G_CULL_FRONT] = 0x200;
    gbi.constants[GBIConstant::G_CULL_BACK] = 0x400;
    gbi.constants[GBIConstant::G_CULL_BOTH] = 0x600;
}

void setupF3DEX2(GBI& gbi) {
    using namespace f3dex2;
    addF3DEX2Constants(gbi);
    gbi.resetFromTask = f3dex2::reset;
    gbi.resetFromLoad = f3dex2::reset;
    gbi.map[0x00] = gbi_common::ignore;
    gbi.map[0x01] = vertex;
    gbi.map[0x02] = modifyVertex;
    gbi.map[0x03] = gbi_common::ignore; // cull display list
    gbi.map[0x04] = branchOnDepth;
    gbi.map[0x05] = oneTriangle;
    gbi.map[0x06] = twoTriangles;
    gbi.map[0x07] = twoTriangles; // quadrangle
    gbi.map[0x08] = gbi_common::ignore;
    gbi.map[0xD5] = special1;
    gbi.map[0xD6] = gbi_common::ignore;
    gbi.map[0xD7] = texture;
    gbi.map[0xD8] = popMatrix;
    gbi.map[0xD9] = geometryMode;
    gbi.map[0xDA] = matrix;
    gbi.map[0xDB] = moveWord;
    gbi.map[0xDC] = moveMemory;
    gbi.map[0xDD] = gbi_common::loadUCode;
    gbi.map[0xDE] = gbi_common::displayList;
    gbi.map[0xDF] = gbi_common::endDisplayList;
    gbi.map[0xE0] = extendedControl;
    gbi.map[0xE1] = gbi_common::rdpHalf1;
    gbi.map[0xE2] = f3dex2::setOtherModeL;
    gbi.map[0xE3] = f3dex2::setOtherModeH;
    gbi.map[0xEF] = setOtherModes;
    gbi.map[0xF1] = gbi_common::rdpHalf2;
    gbi.map[0xFD] = gbi_common::setTextureImage;
    gbi.map[0xFE] = gbi_common::setDepthImage;
    gbi.map[0xFF] = gbi_common::setColorImage;
}

void setupF3DZEX2(GBI& gbi) {
    setupF3DEX2(gbi);
    gbi.map[0x04] = f3dex2::branchOnW;
}

void setupL3DEX2(GBI& gbi) {
    setupF3DEX2(gbi);
    // Lines are not drawn.
    gbi.map[0x08] = [](State*, DisplayList**) {};
}

} // namespace Vexo
