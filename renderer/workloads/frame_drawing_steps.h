#pragma once
// The per-pair steps of drawing a workload's frame: sizing a framebuffer pair's render
// targets, and, in the command list, bringing what the game wrote into RDRAM (and what
// the other kind of target drew) over to them before the pair's scene is executed.
// WorkloadQueue::drawFrame runs these in its three passes over the pairs.
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "renderer/workloads/render_target_manager.h"

namespace Vexo {

class FramebufferManager;
class RAMSnapshotStore;
struct Framebuffer;
struct FramebufferChangePool;
struct FramebufferPair;
struct RenderTarget;
struct RenderWorker;
struct ShaderLibrary;
struct Workload;

/// Behaviour switches of frame drawing, taken from the environment: a variable that
/// exists counts as set, whatever its value.
struct FrameDrawingSwitches {
    bool noFullHeight = false;  // "QEV_NO_FB_FULL_HEIGHT": keep the pair's own bottom as the height
    bool noFbCopy = false;      // "QEV_NO_FBCOPY": no colour conversion from a depth target
    bool noFbUpload = false;    // "QEV_NO_FBUPLOAD": colour rows count as uploaded but are not drawn
    bool debugFbUpload = false; // "QEV_DBG_FBUPLOAD": trace colour uploads
    bool noMenuClear = false;   // "QEV_NO_MENU_CLEAR": no clear for pairs flagged to start with one
};

/// Reads the five variables now.
FrameDrawingSwitches readFrameDrawingSwitches();
/// The switches as read on the first call; the process keeps them.
const FrameDrawingSwitches& frameDrawingSwitches();

/// The colour-upload trace: a line whenever the address, row count or width differs
/// from the last printed one. The first upload always differs (width starts at ~0).
struct FramebufferUploadTrace {
    uint32_t lastAddress = 0;
    uint32_t lastRows = 0;
    uint32_t lastWidth = 0xFFFFFFFF;

    /// Prints and flushes the line when it is new; true when it printed.
    bool print(std::FILE* out, uint32_t address, uint32_t width, uint32_t height, uint32_t readFrom, uint32_t rows);
};

/// The process's trace state (the frame drawing of the workload thread uses one).
FramebufferUploadTrace& framebufferUploadTrace();

/// What sizing a pair reads besides the workload.
struct FramebufferPairContext {
    std::array<float, 2> resolutionScale = {1.0f, 1.0f};
    uint32_t downsampleMultiplier = 1;
    FramebufferManager* framebufferManager = nullptr;
    RenderTargetManager* renderTargetManager = nullptr;
    const RenderTarget* interpolationTarget = nullptr; // the frame's own target, when the candidate draws into it
    uint32_t interpolationTargetNumber = 0;            // 1-based; 0 none
    bool noFullHeight = false;
};

/// One pair's framebuffers, targets and sizes, rewritten by every setup call.
struct FramebufferPairSetup {
    Framebuffer* colorFramebuffer = nullptr;
    Framebuffer* depthFramebuffer = nullptr;
    uint32_t framebufferWidth = 0; // native pixels
    uint32_t framebufferHeight = 0;
    RenderFramebufferKey framebufferKey;
    RenderTarget* colorTarget = nullptr;
    RenderTarget* depthTarget = nullptr;
    std::array<float, 2> resolutionScale = {1.0f, 1.0f}; // after the high-resolution and even-width adjustments
    uint32_t targetWidth = 0;
    uint32_t targetHeight = 0;
    int32_t horizontalMisalignment = 0;
};

/// Finds or makes the framebuffer records and render targets of pair `pairIndex` of
/// `workload` and computes their scaled size; false when the pair drew no colour area.
bool setupFramebufferPair(const FramebufferPairContext& context, const Workload& workload, uint32_t pairIndex,
                          FramebufferPairSetup& setup);

/// The distinct colour addresses of pairs [0, pairCount) flagged to start with a clear.
void collectMenuClearAddresses(const Workload& workload, uint32_t pairCount, std::vector<uint32_t>& addresses);

/// What the drawing pass uses to bring a pair's framebuffers into its targets.
struct PairTargetContext {
    RenderWorker* worker = nullptr;
    const ShaderLibrary* shaderLibrary = nullptr;
    const RAMSnapshotStore* ramSnapshots = nullptr; // the workload's
    FramebufferChangePool* changesPool = nullptr;   // the drawing's own, emptied per workload
    RenderTargetManager* renderTargetManager = nullptr;
    FrameDrawingSwitches switches;
    FramebufferUploadTrace* trace = nullptr;
    std::FILE* traceOut = stderr;
};

/// How the pair's depth framebuffer came into its target, for the drawn-area update.
struct PairTargetUpdates {
    bool depthUploaded = false;   // rows of a depth change were drawn
    bool depthWasColor = false;   // the depth framebuffer had last been drawn by a colour target
};

/// Before the pair's scene: discards and conversions, the rows the game wrote in RDRAM
/// since the last upload, and the menu clear (each address in `menuClearAddresses`
/// once: it is taken out of the list).
PairTargetUpdates updatePairTargets(const PairTargetContext& context, const FramebufferPair& pair, uint32_t pairIndex,
                                    const FramebufferPairSetup& setup, std::vector<uint32_t>& menuClearAddresses);

/// The target of the other kind that drew `framebuffer` last (its `lastTargetType`).
RenderTarget* lastWriter(RenderTargetManager& manager, const Framebuffer& framebuffer);
/// Converts what `source` drew of `framebuffer` (its GPU-drawn area) into `target`,
/// colour from depth or depth from colour.
void convertDrawnArea(RenderWorker* worker, RenderTarget* target, RenderTarget* source,
                      const Framebuffer& framebuffer, const ShaderLibrary* shaderLibrary);

/// After the pair's scene: the areas it drew, at target scale, and who drew them last.
void markPairDrawn(const FramebufferPair& pair, const FramebufferPairSetup& setup, const PairTargetUpdates& updates,
                   uint64_t timestamp);

} // namespace Vexo
