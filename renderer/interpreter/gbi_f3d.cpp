// The F3D table and its three game-specific variants (GoldenEye, Perfect Dark, Wave
// Race), and the commands every family shares.
#include "renderer/interpreter/gbi_f3d.h"

#include "renderer/interpreter/display_list_flow.h"
#include "renderer/interpreter/extended_commands.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp_commands.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace gbi_common {

void displayList(State* state, DisplayList** dl) {
    const uint32_t target = state->rsp->fromSegmentedMasked((*dl)->w1);
    // A set push flag makes it a branch: the end of the target returns to our caller.
    if ((*dl)->p0(16, 1) == 0) {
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

void loadUCode(State* state, DisplayList** dl) {
    if (Interpreter* interpreter = state->core.interpreter) {
        interpreter->loadUCodeGBI((*dl)->w1, state->rdpHalf1, false);
    }
}

void setTextureImage(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setTextureImage(static_cast<uint8_t>(c.p0(21, 3)), static_cast<uint8_t>(c.p0(19, 2)),
                                static_cast<uint16_t>(c.p0(0, 12) + 1), c.w1);
}

void setDepthImage(State* state, DisplayList** dl) {
    state->rsp->setDepthImage((*dl)->w1);
}

void setColorImage(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setColorImage(static_cast<uint8_t>(c.p0(21, 3)), static_cast<uint8_t>(c.p0(19, 2)),
                              static_cast<uint16_t>(c.p0(0, 12) + 1), c.w1);
}

void ignore(State*, DisplayList**) {}

GBIFunction rdpTextureRectangle() {
    static const GBIFunction handler = [] {
        GBI rdpCommands;
        setupRDPCommands(rdpCommands, true);
        return rdpCommands.map[0xE4];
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
constexpr uint32_t ClipRatioCount = 4;
constexpr uint32_t LightSlots = 8;

void triangle(RSP& rsp, uint32_t a, uint32_t b, uint32_t c) {
    rsp.drawIndexedTriangle(a, b, c, false);
}

void matrix(State* state, DisplayList** dl) {
    state->rsp->loadMatrix((*dl)->w1, static_cast<uint8_t>((*dl)->p0(16, 8)));
}

void moveMemory(State* state, DisplayList** dl) {
    RSP& rsp = *state->rsp;
    const uint32_t index = (*dl)->p0(16, 8);
    const uint32_t address = (*dl)->w1;
    switch (index) {
    case 0x80:
        rsp.setViewport(address);
        break;
    case 0x82:
        rsp.setLookAt(1, address);
        break;
    case 0x84:
        rsp.setLookAt(0, address);
        break;
    case 0x86:
    case 0x88:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x90:
    case 0x92:
    case 0x94:
        rsp.setLight(static_cast<uint8_t>((index - 0x86) / 2), address);
        break;
    case 0x9E:
        // The matrix itself travels in the three commands that follow.
        rsp.forceMatrix(address);
        *dl += 3;
        break;
    default:
        break;
    }
}

void vertex(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setVertex(c.w1, c.p0(20, 4) + 1, c.p0(16, 4));
}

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

void texture(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setTexture(static_cast<uint8_t>(c.p0(8, 3)), static_cast<uint8_t>(c.p0(11, 3)),
                           static_cast<uint8_t>(c.p0(0, 8)), static_cast<uint16_t>(c.p1(16, 16)),
                           static_cast<uint16_t>(c.p1(0, 16)));
}

void popMatrix(State* state, DisplayList** dl) {
    // Only the modelview stack pops here; a projection pop does nothing.
    if ((*dl)->w1 == 0) {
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
    uint32_t a = (*dl)->w1;
    uint32_t b = (*dl)->w0;
    if (a == 0) {
        return;
    }
    while (true) {
        triangle(*state->rsp, a & 0xF, (a >> 4) & 0xF, b & 0xF);
        if (a < 256) {
            break;
        }
        a >>= 8;
        b >>= 4;
    }
}

void vertexPD(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setVertexPD(c.w1, c.p0(20, 4) + 1, c.p0(16, 4));
}

void vertexColorBase(State* state, DisplayList** dl) {
    state->rsp->setVertexColorBase((*dl)->w1);
}

void vertexWave(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setVertex(c.w1, c.p0(9, 7), c.p0(16, 8) / WaveSlotStride);
}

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
    const uint32_t offset = c.p0(8, 16);
    switch (c.p0(0, 8)) {
    case 2:
        // The count of 0 wraps to 255; the RSP bounds it to its light array.
        rsp.setLightCount((c.w1 >> 5) - 1);
        break;
    case 4:
        // An offset below 4 wraps to a large index, ignored like any above 3.
        if (const uint32_t index = (offset - 4) >> 3; index < ClipRatioCount) {
            rsp.setClipRatio(static_cast<uint8_t>(index), static_cast<int16_t>(c.w1 & 0xFFFF));
        }
        break;
    case 6:
        rsp.setSegment(c.p0(10, 4), c.w1);
        break;
    case 8:
        rsp.setFog(static_cast<int16_t>(c.p1(16, 16)), static_cast<int16_t>(c.p1(0, 16)));
        break;
    case 10:
        if (const uint32_t index = offset >> 5; index < LightSlots) {
            rsp.setLightColor(static_cast<uint8_t>(index), c.w1);
        }
        break;
    case 12:
        rsp.modifyVertex(static_cast<uint16_t>(offset / 40), static_cast<uint16_t>(offset % 40), c.w1);
        break;
    default:
        break;
    }
}

void reset(State* state, DisplayList**) {
    state->rsp->setLookAtVectors(float3{0.0f, 1.0f, 0.0f}, float3{1.0f, 0.0f, 0.0f});
    state->rsp->setFog(256, 0);
}

} // namespace f3d

void addF3DConstants(GBI& gbi) {
    gbi.constants[GBIConstant::G_MTX_MODELVIEW] = 0;
    gbi.constants[GBIConstant::G_MTX_PROJECTION] = 0x1;
    gbi.constants[GBIConstant::G_MTX_MUL] = 0;
    gbi.constants[GBIConstant::G_MTX_LOAD] = 0x2;
    gbi.constants[GBIConstant::G_MTX_NOPUSH] = 0;
    gbi.constants[GBIConstant::G_MTX_PUSH] = 0x4;
    gbi.constants[GBIConstant::G_TEXTURE_ENABLE] = 0x2;
    gbi.constants[GBIConstant::G_SHADING_SMOOTH] = 0x200;
    gbi.constants[GBIConstant::G_CULL_FRONT] = 0x1000;
    gbi.constants[GBIConstant::G_CULL_BACK] = 0x2000;
    gbi.constants[GBIConstant::G_CULL_BOTH] = 0x3000;
}

void setupF3D(GBI& gbi) {
    using namespace f3d;
    addF3DConstants(gbi);
    gbi.resetFromTask = f3d::reset;
    gbi.resetFromLoad = nullptr;
    gbi.map[0x00] = extendedControl;
    gbi.map[0x01] = matrix;
    gbi.map[0x03] = moveMemory;
    gbi.map[0x04] = vertex;
    gbi.map[0x06] = gbi_common::displayList;
    gbi.map[0x09] = gbi_common::ignore;
    gbi.map[0xB3] = gbi_common::rdpHalf2;
    gbi.map[0xB4] = gbi_common::rdpHalf1;
    gbi.map[0xB5] = quadrangle;
    gbi.map[0xB6] = clearGeometryMode;
    gbi.map[0xB7] = setGeometryMode;
    gbi.map[0xB8] = gbi_common::endDisplayList;
    gbi.map[0xB9] = setOtherModeL;
    gbi.map[0xBA] = setOtherModeH;
    gbi.map[0xBB] = texture;
    gbi.map[0xBC] = moveWord;
    gbi.map[0xBD] = popMatrix;
    gbi.map[0xBE] = gbi_common::ignore; // cull display list
    gbi.map[0xBF] = oneTriangle;
    gbi.map[0xC0] = gbi_common::ignore;
    gbi.map[0xFD] = gbi_common::setTextureImage;
    gbi.map[0xFE] = gbi_common::setDepthImage;
    gbi.map[0xFF] = gbi_common::setColorImage;
}

void setupF3DGE007(GBI& gbi) {
    setupF3D(gbi);
    gbi.map[0xB1] = f3d::fourTriangles;
    // The pop-matrix opcode carries a second move word here.
    gbi.map[0xBD] = f3d::moveWord;
}

void setupF3DPD(GBI& gbi) {
    setupF3D(gbi);
    gbi.map[0x04] = f3d::vertexPD;
    gbi.map[0x07] = f3d::vertexColorBase;
    gbi.map[0xB1] = f3d::fourTriangles;
}

void setupF3DWAVE(GBI& gbi) {
    setupF3D(gbi);
    gbi.map[0x04] = f3d::vertexWave;
    gbi.map[0xB1] = f3d::twoTrianglesWave;
    gbi.map[0xB2] = gbi_common::rdpHalf2;
    gbi.map[0xB3] = gbi_common::rdpHalf1;
    gbi.map[0xB4] = nullptr;
    gbi.map[0xB5] = f3d::quadrangleWave;
    gbi.map[0xBF] = f3d::oneTriangleWave;
}

} // namespace Vexo
