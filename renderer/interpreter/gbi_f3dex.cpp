// The F3DEX table: the F3D layout with a vertex buffer of up to 128 slots addressed
// by doubled indices, two-triangle commands, depth branches and microcode loads.
#include "renderer/interpreter/gbi_f3d.h"

#include "renderer/common/console_graphics.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace f3dex {
namespace {

// The first slot is doubled in bits 16 to 23, so reading from bit 17 halves it: a byte of 8 means
// slot 4. The count has 6 bits and is stored without an offset.
void vertex(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->setVertex(c.w1, c.p0(10, 6), c.p0(17, 7));
}

// `dl` is handed on because the RSP moves the walk itself when the branch is taken.
void branchOnDepth(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    // The target travels in the first half word.
    state->rsp->branchZ(state->rdpHalf1, static_cast<uint16_t>(c.p0(1, 11)), c.w1, dl);
}

// Starting each field at bit 1 drops the doubling, so a byte of 0x0A selects slot 5.
void oneTriangle(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->drawIndexedTriangle(c.p1(17, 7), c.p1(9, 7), c.p1(1, 7), false);
}

void twoTriangles(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    RSP& rsp = *state->rsp;
    rsp.drawIndexedTriangle(c.p0(17, 7), c.p0(9, 7), c.p0(1, 7), false);
    rsp.drawIndexedTriangle(c.p1(17, 7), c.p1(9, 7), c.p1(1, 7), false);
}

void quadrangle(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    RSP& rsp = *state->rsp;
    const uint32_t a = c.p1(25, 7);
    const uint32_t b = c.p1(17, 7);
    const uint32_t third = c.p1(9, 7);
    const uint32_t d = c.p1(1, 7);
    rsp.drawIndexedTriangle(a, b, third, false);
    rsp.drawIndexedTriangle(a, third, d, false);
}

// The doubled vertex index fills the low half of w0, the byte above it selects the field, and w1
// is the new value.
void modifyVertex(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rsp->modifyVertex(static_cast<uint16_t>(c.p0(1, 15)), static_cast<uint16_t>(c.p0(16, 8)), c.w1);
}

} // namespace
} // namespace f3dex

// The F3D setup comes first because several entries below replace its handlers, which decode slots
// as multiples of 10.
void setupF3DEX(GBI& gbi) {
    setupF3D(gbi);
    gbi.resetFromLoad = f3d::reset;
    using namespace rcp::f3d;
    gbi.map[G_VTX] = f3dex::vertex;
    gbi.map[G_LOAD_UCODE] = gbi_common::loadUCode;
    gbi.map[G_BRANCH_Z] = f3dex::branchOnDepth;
    gbi.map[G_TRI2] = f3dex::twoTriangles;
    gbi.map[G_MODIFYVTX] = f3dex::modifyVertex;
    gbi.map[G_LINE3D] = f3dex::quadrangle;
    gbi.map[G_CULLDL] = gbi_common::ignore;
    gbi.map[G_TRI1] = f3dex::oneTriangle;
}

} // namespace Vexo
