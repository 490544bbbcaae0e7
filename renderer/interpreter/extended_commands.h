#pragma once
// The renderer's own command set. A display list that knows the renderer switches it
// on with a marked no-operation command, naming the opcode that will carry it; every
// command under that opcode is then dispatched by the index in its first word's low
// 24 bits. The commands ask for things the console never had: edge-aligned
// rectangles, viewports and scissors, matrix groups, state push and pop, 31-bit
// addressing and per-frame overrides. The rectangle, scissor and viewport commands
// carry 12-bit horizontal origins that the RDP and RSP apply: below 2048 an edge moves
// right by colour-image width x origin / 256 quarter pixels (1024 is the image's right
// edge, 512 its centre); 2048 and above leave it where it is.
#include <cstdint>

#include "renderer/interpreter/gbi.h"

namespace Vexo {

struct State;

/// The 24-bit marker of a no-operation command that controls the extended set.
constexpr uint32_t ExtendedCommandMarker = 0x56584F;

/// Actions of the control command (the top four bits of its second word).
enum class ExtendedControlAction : uint32_t {
    Probe = 0,   // writes 1 at an address, so a display list can see the renderer
    Enable = 1,  // the low byte of the value becomes the extended opcode
    Disable = 2,
    Call = 3,
    Branch = 4,
};

/// Command indices.
enum class ExtendedCommand : uint32_t {
    TexRect = 2,
    FillRect = 3,
    SetViewport = 4,
    SetScissor = 5,
    SetRectAlign = 6,
    SetViewportAlign = 7,
    SetScissorAlign = 8,
    SetRefreshRate = 9,
    VertexZTest = 10,
    EndVertexZTest = 11,
    MatrixGroup = 12,
    PopMatrixGroup = 13,
    ForceUpscale2D = 14,
    ForceTrueBilerp = 15,
    ForceScaleLOD = 16,
    ForceBranch = 17,
    SetRenderToRAM = 18,
    EditGroupByAddress = 19,
    Vertex = 20,
    PushViewport = 21,
    PopViewport = 22,
    PushScissor = 23,
    PopScissor = 24,
    PushOtherMode = 25,
    PopOtherMode = 26,
    PushCombine = 27,
    PopCombine = 28,
    PushProjection = 29,
    PopProjection = 30,
    PushEnvColor = 31,
    PopEnvColor = 32,
    PushBlendColor = 33,
    PopBlendColor = 34,
    PushFogColor = 35,
    PopFogColor = 36,
    PushFillColor = 37,
    PopFillColor = 38,
    PushPrimColor = 39,
    PopPrimColor = 40,
    PushGeometryMode = 41,
    PopGeometryMode = 42,
    SetDitherNoiseStrength = 43,
    SetRDRAMExtended = 44,
    SetWorldPostMatrix = 45,
    SetWorldPreMatrix = 46,
    SetClipping = 47,
    LoadMatrixFloat = 48,
    SetVertexOverride = 49,
    SetExtendedOffset = 50,
    SetExtendedRectMode = 51,
};

/// The no-operation handler of every family: without the marker it does nothing;
/// with it, it probes, enables, disables, calls or branches.
void extendedControl(State* state, DisplayList** dl);

} // namespace Vexo
