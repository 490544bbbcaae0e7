#pragma once
// The rendering state behind the display-list interpreter: the RSP and RDP halves,
// the draw call being recorded, the framebuffer and render-target managers, the
// display-list return stack, the settings the renderer's extended commands change,
// profiling timers, and the preset tables and editor records of the developer tools.
// Every command handler receives the State. All of it runs on the thread that
// processes graphics tasks and takes no lock.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "renderer/common/draw_call.h"
#include "renderer/common/draw_call_presets.h"
#include "renderer/common/editor_records.h"
#include "renderer/common/preset_editor_state.h"
#include "renderer/common/presets.h"
#include "renderer/common/profiling_timer.h"
#include "renderer/common/shader_description.h"
#include "renderer/common/vector_types.h"
#include "renderer/common/vi_history.h"
#include "renderer/interpreter/core.h"
#include "renderer/interpreter/debugger_state.h"
#include "renderer/interpreter/texture_hash_tracker.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/framebuffer_operation.h"
#include "renderer/workloads/framebuffer_pair.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/gpu_objects.h"
#include "renderer/workloads/render_target_manager.h"
#include "renderer/workloads/workload_debug_limits.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

struct DisplayList;
struct Interpreter;
struct Projection;
struct RSP;
struct RDP;
struct Workload;

/// Groups the draw calls of one background or object command.
/// The identifiers and inspector selection a screen update stamps on its present record.
struct PresentStamp {
    uint64_t presentId = 0;
    uint64_t workloadId = 0;
    bool repeat = false;
    uint32_t selectedFramebufferAddress = 0;
    bool hasSelectedFramebuffer = false;
};

struct ObjectGroup {
    const void* key = nullptr; // null = no group open
    uint32_t count = 0;
    uint32_t firstFramebufferPair = 0;
    uint32_t projectionIndex = 0;
    uint32_t firstDrawCallIndex = 0;
};

struct State {
    using InterruptCallback = void (*)();

    /// Display-list calls nested deeper than this end the walk: real microcode keeps
    /// far fewer return addresses, so only a broken or hostile list gets here.
    static constexpr size_t DisplayListStackCapacity = 64;
    static constexpr uint32_t ProfilingHistorySize = 120;
    /// developerFlags[0]: save the user configuration after the next display list.
    static constexpr uint64_t SaveUserConfigRequest = 1;

    uint8_t* rdram;
    uint32_t* miInterruptReg;
    InterruptCallback checkInterrupts;
    uint32_t rdpHalf1 = 0;
    uint32_t rdpHalf2 = 0;
    std::unique_ptr<RSP> rsp;
    std::unique_ptr<RDP> rdp;
    TextureHashTracker textureHashTracker;
    std::vector<uint64_t> evictedTextureHashes; // the texture cache's evictions at the end of a frame
    FramebufferManager framebufferManager;
    DescriptorSetHolder descriptorSets;
    std::unique_ptr<FramebufferRenderer> framebufferRenderer;
    RenderTargetManager renderTargetManager;
    std::unique_ptr<DescriptorSetHolder> auxiliaryDescriptorSets;
    std::unique_ptr<FramebufferObjectCache> framebufferObjectCache;
    std::vector<uint32_t> syncTileIndices; // working lists of the full synchronisation
    std::vector<uint32_t> syncDrawCallIndices;
    int32_t syncCounter = 0;
    std::unique_ptr<RenderTarget> dummyTarget;
    DrawCall drawCall;
    uint32_t dirtyAttributes = AllDrawAttributes;
    ObjectGroup objectGroup;
    bool hasLights = false;
    std::vector<FramebufferOperation> pendingLoadOperations;
    std::vector<uint32_t> pendingUploadIndices;
    std::vector<uint32_t> pendingDiscardAddresses; // framebuffers the CPU redrew, forgotten before the next pair
    std::vector<DisplayList*> displayListStack;
    std::vector<Framebuffer*> framebufferChanges;
    float ambientEstimationScale = 1.5f;
    float ambientEstimationDistance = 25000.0f;
    uint16_t lightingFlags = 0; // low byte: ambient estimation on (perspective only); high byte: diffuse mix on
    float diffuseMix = 1.0f;
    uint64_t displayListAddress = 0;
    uint64_t displayListCounter = 0;
    bool checkFramebuffersPending = true;
    int32_t lastWorkloadIndex = 0;
    uint64_t frameCounter = 0;
    uint64_t workloadCounter = 0;
    uint64_t workloadId = 0; // the last workload and present identifiers handed out
    uint64_t presentId = 0;
    int32_t selectedFramebufferIndex = -1; // the inspector's framebuffer; negative = none
    uint32_t selectedFramebufferAddress = 0;
    // The inspector's selection and its free camera (enabled byte first, then the camera
    // the projection processor reads), copied into every stamped workload; empty while no
    // inspector writes them.
    std::vector<uint8_t> inspectorSelectionBlock;
    std::vector<uint8_t> freeCameraBlock;
    VIHistory viHistory;
    // The screen update's memory: the last VI snapshot from a tick, the hash of the shown
    // bytes, and the fields counted since the VI last changed.
    uint8_t renderingPaused = 0;      // the inspector's pause: ticks re-present the last frame
    uint8_t repeatOnScreenUpdate = 0; // the runtime's VI events are paused: the same
    VI lastScreenVI;
    uint64_t lastRdramHash = 0;
    uint32_t fieldCounter = 0;
    ProfilingTimer screenUpdateTimer{ProfilingHistorySize}; // "Update Screen (CPU)"
    ProfilingTimer viChangeTimer{ProfilingHistorySize};     // "Update Screen (VI Changed)"
    PresetDrawCallLibrary presetDrawCalls;
    std::map<std::string, PresetLights> presetLights;
    std::map<std::string, PresetMaterial> presetMaterials;
    PresetSceneLibrary presetScenes;
    PresetEditorState presetMaterialEditor;
    LightPresetEditorState presetLightEditor;
    PresetDrawCallEditor presetDrawCallEditor;
    PresetSceneEditor presetSceneEditor;
    DebuggerState debugger;
    CursorPosition previousCursor;   // the free camera's mouse update of the last editor frame
    WorkloadDebugLimits debugLimits; // the inspector's limits, copied into every published frame
    std::stringstream textStream;
    ProfilingTimer displayListTimer{ProfilingHistorySize};
    ProfilingTimer rdpTimer{ProfilingHistorySize};
    ProfilingTimer fullSyncTimer{ProfilingHistorySize};
    std::wstring dumpPath;
    uint64_t developerFlags[4] = {}; // [0] & SaveUserConfigRequest: the game editor asks for a save
    uint32_t msaaShift = 0;
    Core core;
    float4 extendedOffset{8092.0f, 8092.0f, 0.0f, 0.0f}; // 8092, as the game's commands expect
    uint16_t refreshRate = 0xFFFF;
    uint8_t renderToRAM = 0xFF; // 0xFF: not set by the game, the emulator option decides
    uint8_t vertexTestActive = 0;
    float ditherNoiseStrength = 1.0f;
    bool extendRDRAM = false;
    bool displayListDepthReported = false; // the depth cap is reported once per process
    // What the last full synchronisation decided: whether its frame renders to RAM, and
    // the descriptions it asks the raster shader cache to specialise (no fill-cycle calls).
    bool lastFrameRendersToRAM = false;
    std::vector<ShaderDescription> shaderRequests;
    int64_t fullSyncWaitNanoseconds = 0; // what the last one spent waiting for other threads

    State(uint8_t* rdram, uint32_t* miInterruptReg, InterruptCallback checkInterrupts);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    /// Once, after the application has created its device and workers.
    void setup(const Core& core);
    /// Restores the extended settings to their start values and clears the RSP's and
    /// the RDP's per-frame state.
    void reset();
    /// The RSP, the RDP and the draw call back to their start state, as at a new task.
    void resetAll();
    void resetDrawCall();
    /// Rebuilds what depends on the sample count after the user changed it; the caller
    /// has drained the workload and present queues.
    void updateMultisampling();
    /// Hands out the next workload identifier.
    void stampWorkload(Workload& workload, bool repeat);
    /// Hands out the next present identifier.
    void stampPresent(PresentStamp& present, bool repeat);
    /// Switches the extended command set off.
    Interpreter* disableExtendedOpcode();
    /// One frame of the game editor, when the application has one; callers check
    /// developer mode first.
    void drawGameEditor();

    /// rdram + address, unchecked: callers pass masked addresses and read through the
    /// checked accessor.
    uint8_t* rdramPointer(uint32_t address) const { return rdram + address; }

    void signalDPInterrupt();
    void signalSPInterrupt();

    /// Appends a return address; false (and nothing pushed) when the stack is at its
    /// capacity, which ends the walk.
    bool pushReturnAddress(DisplayList* dl);
    /// The last return address, removed; null when the stack is empty (the walk ends).
    DisplayList* popReturnAddress();

    void setRefreshRate(uint16_t value) { refreshRate = value; }
    void setRenderToRAM(uint8_t value) { renderToRAM = value; }
    void setDitherNoiseStrength(float value) { ditherNoiseStrength = value; }
    void setExtendedRDRAM(bool value) { extendRDRAM = value; }
    void setExtendedOffset(int16_t x, int16_t y);
    void setExtendedOpcode(uint8_t opcode);

    void beginDisplayListProfiling();
    int64_t endDisplayListProfiling();

    /// Writes the first 0x7FFFFF bytes of RDRAM to `path`; nothing when it cannot be opened.
    void dumpRDRAM(const std::filesystem::path& path) const;

    /// The workload being recorded; null before the application's set-up. Inline: every
    /// triangle and vertex command asks for it.
    Workload* currentWorkload() const {
        return core.workloadQueue != nullptr ? &core.workloadQueue->currentWorkload() : nullptr;
    }

    // Draw-call recording.
    void setAttribute(DrawAttribute attribute) { dirtyAttributes |= 1u << static_cast<uint32_t>(attribute); }
    bool checkAttributes();
    void flush();
    void updateDrawStatus();
    void endFramebufferPair(FlushReason reason);
    void checkFramebuffers();
    void beginObjectGroup(const void* key);
    void endObjectGroup();
    /// Moves the pending framebuffer operations, uploads and discards into `pair`.
    void takePendingOperations(FramebufferPair& pair);

    /// Closes the frame at the RDP's full-sync command.
    void fullSync();
    /// Once per VI tick (and from the full sync when a frame drew the shown framebuffer):
    /// writes a present record when the picture changed.
    void updateScreen(const VI& vi, bool fromDisplayList);
    /// Replays the recorded TMEM loads of pair `pairIndex` draw call by draw call, each up
    /// to the last load the call needs, and names the texture of every tile the calls
    /// sample. The cursors are the next load operation and draw tile to handle; they only
    /// grow, so consecutive pairs continue where the previous one stopped.
    void replayFramebufferPairLoads(Workload& workload, uint32_t pairIndex, uint32_t& loadCursor,
                                    uint32_t& tileCursor);
    /// Whether framebuffer operations, uploads or discards wait for a pair to run in.
    bool hasPendingFramebufferOperations() const {
        return !pendingLoadOperations.empty() || !pendingUploadIndices.empty() || !pendingDiscardAddresses.empty();
    }
    /// Decodes a raw RDP triangle command (ids 0x08 to 0x0F) into one raw triangle.
    void rawTriangle(const DisplayList* command);

    /// What the render-to-RAM pass of the full synchronisation needs of a pair.
    struct RenderToRamPass {
        struct PairFramebuffers {
            uint32_t rows = 0;
            uint32_t colorWidth = 0; // the used widths
            uint32_t depthWidth = 0;
            Framebuffer* color = nullptr;
            Framebuffer* depth = nullptr;
            bool depthIsTarget = false;
            uint32_t colorRowStart = 0;
            uint32_t colorRowEnd = 0;
            uint32_t depthRowStart = 0;
            uint32_t depthRowEnd = 0;
        };

        explicit RenderToRamPass(State& owner) : state(owner) {}

        State& state;
        Workload* workload = nullptr;
        uint32_t* loadCursor = nullptr;
        uint32_t* tileCursor = nullptr;
        // The pair set up last: its framebuffers, their targets (the depth target is the
        // state's dummy target when the pair has no depth image) and the largest size of
        // its framebuffers and targets.
        PairFramebuffers framebuffers;
        RenderTarget* colorTarget = nullptr;
        RenderTarget* depthTarget = nullptr;
        uint32_t largestWidth = 0;
        uint32_t largestHeight = 0;
        uint32_t firstUnrenderedPair = 0;
        uint32_t uploadedTileCursor = 0; // the draw tiles whose texture records are on the GPU
        bool uploadersAdded = false;     // the frame's draw data went with a submission already
        bool commandListOpen = false;

        /// Whether pair `index` drew any colour; when it did, its framebuffers and row ranges.
        bool pairFramebuffers(uint32_t index, PairFramebuffers& out) const;

        /// Draws the workload's pairs at once, each before the first replay that needs
        /// its pixels, and writes them back to RDRAM. Leaves the texture cache locked.
        void run();
        /// Finds pair `index`'s framebuffers and targets; false when it drew no colour.
        bool setupPairTargets(uint32_t index);
        /// With `check` the depth targets grow to their colour targets first; every
        /// target that grew loses the framebuffer objects built on it.
        void resizeTargets(bool check);
        /// Draws and writes back the pairs from the first not yet drawn up to `last` - 1;
        /// false when there were none.
        bool renderPairs(uint32_t last);

    private:
        void beginRecording();
        void recordPair(uint32_t index, uint32_t sceneIndex);
        void writeBack(uint32_t index);
    };

private:
    void recordProjectionLights(Projection& projection);
    void rebuildDrawTiles();

    std::vector<FramebufferOperation> framebufferUploads; // scratch of checkFramebuffers
};

} // namespace Vexo
