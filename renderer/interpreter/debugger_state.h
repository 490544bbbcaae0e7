#pragma once
// The renderer debugger's state, one per renderer State: the draw call the call popup or
// the debugger panel asks to reveal, the popup's entries, the pause, the view settings
// the workloads carry and the free camera. Only the game editor and its debugger panel
// write it, on the thread that processes display lists.
#include <cstdint>
#include <string>
#include <vector>

#include "renderer/interpreter/free_camera.h"

namespace Vexo {

struct DrawCallKey;
class FramebufferManager;
class TextureCache;
struct State;
struct VI;
struct Workload;

/// One recorded draw call of a workload, ordered pair first, then projection, then call.
struct CallIndices {
    uint32_t framebufferPairIndex = 0;
    uint32_t projectionIndex = 0;
    uint32_t drawCallIndex = 0;

    friend constexpr auto operator<=>(const CallIndices&, const CallIndices&) = default;
};

/// One picking hit; a smaller depth is nearer.
struct CallPick {
    uint32_t framebufferPairIndex = 0;
    uint32_t projectionIndex = 0;
    uint32_t drawCallIndex = 0;
    float depth = 0.0f;

    CallIndices indices() const { return {framebufferPairIndex, projectionIndex, drawCallIndex}; }
};

/// Packed 0xRRGGBBAA tints, made once at start-up.
struct DebuggerColors {
    uint32_t allNativeSamplers;
    uint32_t someNativeSamplers;
    uint32_t noNativeSamplers;
    uint32_t noTiles;
    uint32_t groupZero;
    uint32_t highlight; // the hover highlight of the call popup and the panel's headers
};
extern const DebuggerColors debuggerColors;
/// (1, 0, 1, 0.5) packed.
extern const uint32_t drawCallHighlightColor;

struct DebuggerState {
    int32_t revealLoadOperation = -1;
    int32_t revealTextureTile = -1;
    CallIndices revealCall;
    CallIndices hoveredCall;
    bool revealRequested = false;
    std::vector<CallIndices> popupCalls;
    bool paused = false;
    bool viewDepthBuffer = false;
    int32_t viewFramebuffer = -1;
    uint32_t viewAddress = 0;
    int32_t viewDrawCall = -1;
    float interpolationWeight = 1.0f;
    FreeCamera freeCamera;
    bool viewTransformGroups = false;
    bool viewNativeSamplers = false;

    DebuggerState() = default;

    /// The "Debugger" tab's content over `workload` (its draw calls' tints are written);
    /// `createPreset` comes back true, with `key` filled, when "Create draw call mod" was
    /// pressed. Defined with the game editor, which owns the Dear ImGui frame.
    void drawPanel(const VI& vi, Workload& workload, FramebufferManager& framebufferManager, TextureCache* textureCache,
                   DrawCallKey& key, bool& createPreset);

    /// Copies the pause, the view settings and the free camera into the State's fields
    /// that the display-list path, the workload stamps and the present records read.
    void publish(State& state) const;
};

/// "Framebuffers #" and the index.
std::string framebufferPairLabel(uint32_t pairIndex);
/// The projection's type name, " #" and its index.
std::string projectionLabel(const Workload& workload, uint32_t pairIndex, uint32_t projectionIndex);
/// Gives that draw call the hover highlight.
void highlightDrawCall(Workload& workload, const CallIndices& call);
/// Whether the indices name a draw call of the workload.
bool callExists(const Workload& workload, const CallIndices& call);

} // namespace Vexo
