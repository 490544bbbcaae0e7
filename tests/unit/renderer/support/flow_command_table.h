#pragma once
// A family table with only the F3DEX2 commands that move the walk, written from
// their layouts: display-list call and branch (0xDE, push flag in bit 16), end
// (0xDF), the two half-word commands (0xE1, 0xF1) and the microcode load (0xDD).
// Addresses are taken as physical with all segments at 0, masked to 24 bits and
// 8-byte alignment as the RSP's translation masks them. No-ops (0x00) record their
// second word, so a test sees which commands ran and in which order.
#include <cstdint>
#include <vector>

#include "renderer/interpreter/display_list_flow.h"
#include "renderer/interpreter/gbi.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/state.h"

namespace test {

/// Second words of the no-ops run since the last clear.
inline std::vector<uint32_t>& ranNoOps() {
    static std::vector<uint32_t> tags;
    return tags;
}

namespace flow_commands {

constexpr uint32_t physicalMask = 0xFFFFF8;

inline void noOp(Vexo::State*, Vexo::DisplayList** dl) {
    ranNoOps().push_back((*dl)->w1);
}

inline void displayList(Vexo::State* state, Vexo::DisplayList** dl) {
    const uint32_t target = (*dl)->w1 & physicalMask;
    if ((*dl)->p0(16, 1) == 0) {
        Vexo::callDisplayList(state, dl, target);
    } else {
        Vexo::branchDisplayList(state, dl, target);
    }
}

inline void endDisplayList(Vexo::State* state, Vexo::DisplayList** dl) {
    Vexo::endDisplayList(state, dl);
}

inline void rdpHalf1(Vexo::State* state, Vexo::DisplayList** dl) {
    state->rdpHalf1 = (*dl)->w1;
}

inline void rdpHalf2(Vexo::State* state, Vexo::DisplayList** dl) {
    state->rdpHalf2 = (*dl)->w1;
}

inline void loadUCode(Vexo::State* state, Vexo::DisplayList** dl) {
    state->core.interpreter->loadUCodeGBI((*dl)->w1, state->rdpHalf1, false);
}

} // namespace flow_commands

inline Vexo::GBI flowCommandTable() {
    Vexo::GBI gbi;
    gbi.ucode = Vexo::GBIUCode::F3DEX2;
    gbi.map[0x00] = flow_commands::noOp;
    gbi.map[0xDD] = flow_commands::loadUCode;
    gbi.map[0xDE] = flow_commands::displayList;
    gbi.map[0xDF] = flow_commands::endDisplayList;
    gbi.map[0xE1] = flow_commands::rdpHalf1;
    gbi.map[0xF1] = flow_commands::rdpHalf2;
    return gbi;
}

} // namespace test
