#pragma once
// The pieces of the debugger panel (the game editor's "Debugger" tab), shared by the
// files that draw its sections: frame control and statistics, the frame-wide lists and
// framebuffer pairs, and the draw-call detail.
#include <cstdint>
#include <string>

#include "renderer/common/draw_call_presets.h"
#include "renderer/inspector/texture_replacement_panel.h"
#include "renderer/interpreter/debugger_state.h"

namespace Vexo {

struct DrawCall;
struct FramebufferPair;
struct MatrixGroup;
struct Projection;
struct TileDescriptor;

/// The combine mode's bits 55..32 in a draw call's first combine word, without the command byte.
constexpr uint32_t CombineModeBits = 0x00FFFFFF;

/// What one drawing of the panel works on.
struct DebuggerPanelContext {
    DebuggerState& debugger;
    Workload& workload;
    FramebufferManager& framebufferManager;
    TextureCache* textureCache;
    TextureReplacementPanel replacementPanel;
    DrawCallKey& key;
    bool& createPreset;
};

/// The RDP format and pixel-size names.
std::string imageFormatName(uint32_t fmt);
std::string pixelSizeName(uint32_t siz);
/// A label line with a name after it on the same line.
void labelledName(const char* label, const std::string& name);
/// The transform group's id and twelve settings on one line.
void transformGroupLine(const MatrixGroup& group);
/// The four rows of a matrix, one line each.
void matrixRows(const float4x4& m);
/// Every draw call of the projection gets the hover highlight.
void highlightProjection(Projection& projection);

/// The frame-wide lists and the framebuffer pairs down to their draw calls.
void drawFrameLists(DebuggerPanelContext& context);
void drawFramebufferPairs(DebuggerPanelContext& context);
/// The draw calls of an open projection.
void drawProjectionDrawCalls(DebuggerPanelContext& context, uint32_t pairIndex, uint32_t projectionIndex,
                             bool callsHovered, bool projectionMatch);
/// The second half of an open draw call: combiner, other modes, blender, geometry mode,
/// colours and the shader dumps.
void drawDrawCallRenderState(const FramebufferPair& pair, const DrawCall& call);

} // namespace Vexo
