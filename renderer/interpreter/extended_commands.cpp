// The renderer's extended command set: the control command behind every family's
// no-operation opcode, and the 52 commands dispatched by index once a display list
// has named the opcode that carries them. Commands that need more than one command's
// worth of fields read the commands after their own and step the walk over them.
// MENDED: a command whose fields would lie past the end of RDRAM ends the walk instead.
#include "renderer/interpreter/extended_commands.h"

#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/command_access.h"
#include "renderer/interpreter/display_list_flow.h"
#include "renderer/interpreter/gbi_families.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace {

// Only the low 16 bits count, and their top bit becomes the sign: 0xFFFC gives -4 and 0x0010 gives
// 16. Anything above bit 15 is dropped.
int16_t signed16(uint32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

/// Consumes the command after the current one: the walk moves onto it. Null, and the
/// walk ended, when it lies past the end of RDRAM.
const DisplayList* next(State* state, DisplayList** dl) {
    *dl = rdramFollowingCommand(state->rdram, *dl, 1);
    // On failure the null is stored in *dl as well as returned, so a handler must return at once
    // and not touch *dl again. On success *dl already names the new command, so fields of the
    // handler's own command have to be read or copied before calling this.
    return *dl;
}

// The fields are wider than the 16 bits they are read from, so negative coordinates keep their
// sign. readAlignment borrows the same layout for four edge offsets.
struct Rectangle {
    int32_t ulx;
    int32_t uly;
    int32_t lrx;
    int32_t lry;
};

/// Four signed 16-bit coordinates, as the rectangle commands lay them out.
Rectangle rectangleOf(const DisplayList& command) {
    // In each word the upper half comes first. A first word of 0x0028FFF0 gives ulx 40 and uly
    // -16; the second word gives lrx and lry the same way.
    return Rectangle{signed16(command.p0(16, 16)), signed16(command.p0(0, 16)), signed16(command.p1(16, 16)),
                     signed16(command.p1(0, 16))};
}

// Sets just the two horizontal origins; every other field keeps the default that AlignRecord gives
// it, until readAlignment or setScissorAlign fills it in.
AlignRecord alignment(uint32_t originLeft, uint32_t originRight) {
    AlignRecord align;
    align.originLeft = static_cast<uint16_t>(originLeft);
    align.originRight = static_cast<uint16_t>(originRight);
    return align;
}

// Takes three commands: its own with tile and origins, one with the corners, one with the four
// signed texture values. Nothing is drawn unless all three could be read.
void texRect(State* state, DisplayList** dl) {
    // Copied by value because next() moves *dl, while these fields are still needed for the call
    // at the end.
    const DisplayList command = **dl;
    const DisplayList* corners = next(state, dl);
    if (corners == nullptr) {
        return;
    }
    const Rectangle rect = rectangleOf(*corners);
    const DisplayList* texture = next(state, dl);
    if (texture == nullptr) {
        return;
    }
    // The flip bit sits inside the first origin's field.
    state->rdp->texRectAligned(rect.ulx, rect.uly, rect.lrx, rect.lry, static_cast<uint8_t>(command.p1(0, 3)),
                               signed16(texture->p0(16, 16)), signed16(texture->p0(0, 16)),
                               signed16(texture->p1(16, 16)), signed16(texture->p1(0, 16)), command.p1(7, 1) != 0,
                               alignment(command.p1(3, 12), command.p1(15, 12)));
}

// Takes two commands. The origins start at bit 0 here, since no tile or mode field sits below them
// as in texRect and setExtendedScissor.
void fillRect(State* state, DisplayList** dl) {
    const DisplayList command = **dl;
    const DisplayList* corners = next(state, dl);
    if (corners == nullptr) {
        return;
    }
    const Rectangle rect = rectangleOf(*corners);
    state->rdp->fillRectAligned(rect.ulx, rect.uly, rect.lrx, rect.lry,
                                alignment(command.p1(0, 12), command.p1(12, 12)));
}

void setViewport(State* state, DisplayList** dl) {
    // Read before next(), because afterwards *dl refers to the command that holds the address.
    const auto origin = static_cast<uint16_t>((*dl)->p1(0, 12));
    const DisplayList* address = next(state, dl);
    if (address == nullptr) {
        return;
    }
    state->rsp->setViewportAligned(address->w1, origin, 0, 0);
}

// The two lowest bits carry the scissor mode, which pushes the origins up to bits 2 and 14. The
// corners come from the following command.
void setExtendedScissor(State* state, DisplayList** dl) {
    const DisplayList command = **dl;
    const DisplayList* corners = next(state, dl);
    if (corners == nullptr) {
        return;
    }
    const Rectangle rect = rectangleOf(*corners);
    state->rdp->setScissorAligned(static_cast<uint8_t>(command.p1(0, 2)), rect.ulx, rect.uly, rect.lrx, rect.lry,
                                  alignment(command.p1(2, 12), command.p1(14, 12)));
}

/// The origins of the command and the offsets of the one after it; false when the walk ended.
bool readAlignment(State* state, DisplayList** dl, AlignRecord& align) {
    const DisplayList command = **dl;
    const DisplayList* offsets = next(state, dl);
    if (offsets == nullptr) {
        return false;
    }
    // The record is assigned only after the second command has been found, so on false the
    // caller's align is untouched.
    align = alignment(command.p1(0, 12), command.p1(12, 12));
    const Rectangle rect = rectangleOf(*offsets);
    align.ulxOffset = rect.ulx;
    align.ulyOffset = rect.uly;
    align.lrxOffset = rect.lrx;
    align.lryOffset = rect.lry;
    return true;
}

// Sends the record with its bounds still at their defaults; setScissorAlign is the one that reads
// bounds from a further command.
void setRectAlign(State* state, DisplayList** dl) {
    AlignRecord align;
    if (readAlignment(state, dl, align)) {
        state->rdp->setRectAlign(align);
    }
}

// Viewport alignment has one origin and two signed offsets, taken from the first word of the next
// command. That command's second word is not used.
void setViewportAlign(State* state, DisplayList** dl) {
    const auto origin = static_cast<uint16_t>((*dl)->p1(0, 12));
    const DisplayList* offsets = next(state, dl);
    if (offsets == nullptr) {
        return;
    }
    state->rsp->setViewportAlign(origin, signed16(offsets->p0(16, 16)), signed16(offsets->p0(0, 16)));
}

void setScissorAlign(State* state, DisplayList** dl) {
    AlignRecord align;
    if (!readAlignment(state, dl, align)) {
        return;
    }
    // The third command is needed before anything reaches the RDP: if it is missing, the origins
    // and offsets already read are discarded and the previous alignment stays in force.
    const DisplayList* bounds = next(state, dl);
    if (bounds == nullptr) {
        return;
    }
    // The bounds are unsigned.
    align.minX = static_cast<int32_t>(bounds->p0(16, 16));
    align.minY = static_cast<int32_t>(bounds->p0(0, 16));
    // No signed16 here: 0xFFFF means a bound of 65535, where rectangleOf would have made it -1.
    align.maxX = static_cast<int32_t>(bounds->p1(16, 16));
    align.maxY = static_cast<int32_t>(bounds->p1(0, 16));
    state->rdp->setScissorAlign(align);
}

void setRefreshRate(State* state, DisplayList** dl) {
    state->setRefreshRate(static_cast<uint16_t>((*dl)->p1(0, 16)));
}

void vertexZTest(State* state, DisplayList** dl) {
    state->rsp->setVertexTestZ(static_cast<uint8_t>((*dl)->p1(0, 8)));
}

// This command has no fields, so the walk pointer goes unnamed; the parameter is there to fit the
// handler signature shared by the table.
void endVertexZTest(State* state, DisplayList**) {
    state->rsp->endVertexTestZ();
}

/// The settings word of both matrix-group commands, in the next command's first word.
void matrixGroupCommand(State* state, DisplayList** dl, bool byAddress) {
    // The id is the whole second word, so all the settings have to travel in the next command. It
    // must be read before the walk moves.
    const uint32_t id = (*dl)->w1;
    const DisplayList* settings = next(state, dl);
    if (settings == nullptr) {
        return;
    }
    const uint32_t w = settings->w0;
    // Reads a two-bit setting at the given position, so each value lies in 0 to 3. The positions
    // passed below are not in ascending order (13, 22, 15, 24, 17, 20, then the single bit 19):
    // they follow the parameter order of RSP::matrixGroup, and sorting them would swap settings.
    const auto field = [w](uint32_t pos) { return static_cast<uint8_t>(extractBits(w, pos, 2)); };
    state->rsp->matrixGroup(id, extractBits(w, 0, 1) != 0, extractBits(w, 1, 1) != 0,
                            static_cast<uint8_t>(extractBits(w, 2, 1)), field(3), field(5), field(7), field(9),
                            field(11), field(13), field(22), field(15), field(24), field(17), field(20),
                            static_cast<uint8_t>(extractBits(w, 19, 1)), byAddress, byAddress);
}

void matrixGroup(State* state, DisplayList** dl) {
    matrixGroupCommand(state, dl, false);
}

// Shares the layout of matrixGroup; the difference is that byAddress is true, which the helper
// passes for both of the last two arguments.
void editGroupByAddress(State* state, DisplayList** dl) {
    matrixGroupCommand(state, dl, true);
}

void popMatrixGroup(State* state, DisplayList** dl) {
    state->rsp->popMatrixGroup(static_cast<uint8_t>((*dl)->p1(0, 8)), (*dl)->p1(8, 1) != 0);
}

void forceUpscale2D(State* state, DisplayList** dl) {
    state->rdp->setExtendedFlag0(static_cast<uint8_t>((*dl)->p1(0, 1)));
}

// Two bits wide, so values 0 to 3 get through, unlike the one-bit switches on either side.
void forceTrueBilerp(State* state, DisplayList** dl) {
    state->rdp->setExtendedFlags1(static_cast<uint8_t>((*dl)->p1(0, 2)));
}

void forceScaleLOD(State* state, DisplayList** dl) {
    state->rdp->setExtendedFlag3(static_cast<uint8_t>((*dl)->p1(0, 1)));
}

void forceBranch(State* state, DisplayList** dl) {
    state->rsp->setForceBranch((*dl)->p1(0, 1) != 0);
}

void setRenderToRAM(State* state, DisplayList** dl) {
    state->setRenderToRAM(static_cast<uint8_t>((*dl)->p1(0, 1)));
}

void extendedVertex(State* state, DisplayList** dl) {
    // Count and index are packed into one word: 0x2010 means 32 vertices starting at index 16.
    // Both are passed on unchecked, a count of zero included.
    const uint32_t count = (*dl)->p1(8, 8);
    const uint32_t index = (*dl)->p1(0, 8);
    const DisplayList* address = next(state, dl);
    if (address == nullptr) {
        return;
    }
    state->rsp->setVertexEx(address->w1, count, index);
}

// Taking the member function as a template argument yields a separate plain function for each
// operation, which can be stored in the table like any other handler. Pushes and pops are not
// matched up here.
template <void (RSP::*Operation)()>
void rspStack(State* state, DisplayList**) {
    (state->rsp.get()->*Operation)();
}

// The same adapter for the RDP. get() is needed because the standard smart pointers do not
// overload the ->* operator.
template <void (RDP::*Operation)()>
void rdpStack(State* state, DisplayList**) {
    (state->rdp.get()->*Operation)();
}

void setDitherNoiseStrength(State* state, DisplayList** dl) {
    // Fixed point with ten fractional bits: 512 becomes 0.5 and 1024 becomes 1.0. The 16-bit field
    // reaches just under 64, and nothing is clamped here.
    state->setDitherNoiseStrength(static_cast<float>((*dl)->p1(0, 16)) / 1024.0f);
}

void setRDRAMExtended(State* state, DisplayList** dl) {
    state->setExtendedRDRAM((*dl)->p1(0, 1) != 0);
}

// The full second word is handed to the RSP as it stands, so no following command is consumed.
void setWorldPostMatrix(State* state, DisplayList** dl) {
    state->rsp->setWorldPostMatrix((*dl)->w1);
}

void setWorldPreMatrix(State* state, DisplayList** dl) {
    state->rsp->setWorldPreMatrix((*dl)->w1);
}

void setClipping(State* state, DisplayList** dl) {
    // The bit asks for near clipping; the RSP keeps its absence.
    state->rsp->setNoN((*dl)->p1(0, 1) == 0);
}

void loadMatrixFloat(State* state, DisplayList** dl) {
    const uint32_t params = (*dl)->p1(0, 8);
    const DisplayList* address = next(state, dl);
    if (address == nullptr) {
        return;
    }
    // The XOR toggles the parameter bits that are set in the RSP's pushMask: with a mask of 1,
    // params 3 becomes 2, and with a mask of 0 they pass unchanged. This lets one extended command
    // serve microcodes that encode the push bit with opposite meanings.
    state->rsp->loadMatrixFloat(address->w1, static_cast<uint8_t>(params ^ state->rsp->pushMask));
}

void setVertexOverride(State* state, DisplayList** dl) {
    const bool enabled = (*dl)->p1(0, 1) != 0;
    // The slot sits above the enable bit and ranges from 0 to 15: a word of 0x07 enables slot 3.
    const auto slot = static_cast<uint8_t>((*dl)->p1(1, 4));
    // The second command is consumed even when the override is being disabled, so a display list
    // must supply it in both cases.
    const DisplayList* addresses = next(state, dl);
    if (addresses == nullptr) {
        return;
    }
    state->rsp->setVertexOverride(slot, enabled, addresses->w0, addresses->w1);
}

void setExtendedOffset(State* state, DisplayList** dl) {
    state->setExtendedOffset(signed16((*dl)->p1(16, 16)), signed16((*dl)->p1(0, 16)));
}

void setExtendedRectMode(State* state, DisplayList** dl) {
    state->rdp->setExtendedRectMode(static_cast<uint8_t>((*dl)->p1(0, 2)));
}

} // namespace

void extendedControl(State* state, DisplayList** dl) {
    // The marker fills the 24 bits below the opcode, so an ordinary no-operation with other
    // contents there has no effect.
    if ((*dl)->p0(0, 24) != ExtendedCommandMarker) {
        return;
    }
    // The top four bits select the action and the other 28 are its argument: 0x10000064 is Enable
    // with opcode 0x64. A segmented address still fits, as its segment number lies in bits 24 to
    // 27.
    const uint32_t value = (*dl)->p1(0, 28);
    switch (static_cast<ExtendedControlAction>((*dl)->p1(28, 4))) {
    case ExtendedControlAction::Probe:
        rdramWriteWord(state->rdram, state->rsp->fromSegmentedMasked(value), 1);
        break;
    case ExtendedControlAction::Enable:
        state->setExtendedOpcode(static_cast<uint8_t>(value & 0xFF));
        break;
    case ExtendedControlAction::Disable:
        state->disableExtendedOpcode();
        break;
    case ExtendedControlAction::Call:
        // Call and Branch receive dl itself because they redirect the walk, whereas the other
        // actions leave it on this command.
        callDisplayList(state, dl, state->rsp->fromSegmentedMasked(value));
        break;
    case ExtendedControlAction::Branch:
        branchDisplayList(state, dl, state->rsp->fromSegmentedMasked(value));
        break;
    // Actions 5 to 15 have no meaning and are ignored.
    default:
        break;
    }
}

void fillExtendedCommandTable(ExtendedCommandTable& table) {
    // Indices without a handler, such as 0 and 1, stay null after the assignments below.
    table.fill(nullptr);
    const auto set = [&table](ExtendedCommand command, GBIFunction function) {
        // The enum value is the table index, so the order of the set calls does not matter. The
        // table has to reach the highest index, 51, as nothing here checks the range.
        table[static_cast<size_t>(command)] = function;
    };
    set(ExtendedCommand::TexRect, texRect);
    set(ExtendedCommand::FillRect, fillRect);
    set(ExtendedCommand::SetViewport, setViewport);
    set(ExtendedCommand::SetScissor, setExtendedScissor);
    set(ExtendedCommand::SetRectAlign, setRectAlign);
    set(ExtendedCommand::SetViewportAlign, setViewportAlign);
    set(ExtendedCommand::SetScissorAlign, setScissorAlign);
    set(ExtendedCommand::SetRefreshRate, setRefreshRate);
    set(ExtendedCommand::VertexZTest, vertexZTest);
    set(ExtendedCommand::EndVertexZTest, endVertexZTest);
    set(ExtendedCommand::MatrixGroup, matrixGroup);
    set(ExtendedCommand::PopMatrixGroup, popMatrixGroup);
    set(ExtendedCommand::ForceUpscale2D, forceUpscale2D);
    set(ExtendedCommand::ForceTrueBilerp, forceTrueBilerp);
    set(ExtendedCommand::ForceScaleLOD, forceScaleLOD);
    set(ExtendedCommand::ForceBranch, forceBranch);
    set(ExtendedCommand::SetRenderToRAM, setRenderToRAM);
    set(ExtendedCommand::EditGroupByAddress, editGroupByAddress);
    set(ExtendedCommand::Vertex, extendedVertex);
    set(ExtendedCommand::PushViewport, rspStack<&RSP::pushViewport>);
    set(ExtendedCommand::PopViewport, rspStack<&RSP::popViewport>);
    set(ExtendedCommand::PushScissor, rdpStack<&RDP::pushScissor>);
    set(ExtendedCommand::PopScissor, rdpStack<&RDP::popScissor>);
    set(ExtendedCommand::PushOtherMode, rspStack<&RSP::pushOtherMode>);
    set(ExtendedCommand::PopOtherMode, rspStack<&RSP::popOtherMode>);
    set(ExtendedCommand::PushCombine, rdpStack<&RDP::pushCombine>);
    set(ExtendedCommand::PopCombine, rdpStack<&RDP::popCombine>);
    set(ExtendedCommand::PushProjection, rspStack<&RSP::pushProjection>);
    set(ExtendedCommand::PopProjection, rspStack<&RSP::popProjection>);
    set(ExtendedCommand::PushEnvColor, rdpStack<&RDP::pushEnvColor>);
    set(ExtendedCommand::PopEnvColor, rdpStack<&RDP::popEnvColor>);
    set(ExtendedCommand::PushBlendColor, rdpStack<&RDP::pushBlendColor>);
    set(ExtendedCommand::PopBlendColor, rdpStack<&RDP::popBlendColor>);
    set(ExtendedCommand::PushFogColor, rdpStack<&RDP::pushFogColor>);
    set(ExtendedCommand::PopFogColor, rdpStack<&RDP::popFogColor>);
    set(ExtendedCommand::PushFillColor, rdpStack<&RDP::pushFillColor>);
    set(ExtendedCommand::PopFillColor, rdpStack<&RDP::popFillColor>);
    set(ExtendedCommand::PushPrimColor, rdpStack<&RDP::pushPrimColor>);
    set(ExtendedCommand::PopPrimColor, rdpStack<&RDP::popPrimColor>);
    set(ExtendedCommand::PushGeometryMode, rspStack<&RSP::pushGeometryMode>);
    set(ExtendedCommand::PopGeometryMode, rspStack<&RSP::popGeometryMode>);
    set(ExtendedCommand::SetDitherNoiseStrength, setDitherNoiseStrength);
    set(ExtendedCommand::SetRDRAMExtended, setRDRAMExtended);
    set(ExtendedCommand::SetWorldPostMatrix, setWorldPostMatrix);
    set(ExtendedCommand::SetWorldPreMatrix, setWorldPreMatrix);
    set(ExtendedCommand::SetClipping, setClipping);
    set(ExtendedCommand::LoadMatrixFloat, loadMatrixFloat);
    set(ExtendedCommand::SetVertexOverride, setVertexOverride);
    set(ExtendedCommand::SetExtendedOffset, setExtendedOffset);
    set(ExtendedCommand::SetExtendedRectMode, setExtendedRectMode);
}

} // namespace Vexo
