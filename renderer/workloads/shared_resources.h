#pragma once
// What the Gfx thread, the workload thread and the present thread exchange: the
// swap-chain size and refresh rate, copies of the three configuration records with
// their change flags, the pacing rates, the frame records through which the present
// thread shows the workload thread's generated frames, and the workload path's
// framebuffer and render-target managers.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "renderer/common/configuration.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/render_target_manager.h"

namespace Vexo {

struct SharedResources {
    /// The frames of one present: `frameCount` planned by the workload thread,
    /// `generatedCount` drawn by it, `presentedCount` shown by the present thread;
    /// `complete` marks a batch that ended before all planned frames were drawn.
    struct FrameRecord {
        uint32_t presentedCount = 0;
        uint32_t generatedCount = 0;
        uint32_t frameCount = 0;
        bool complete = false;
    };

    SharedResources() = default;
    ~SharedResources();
    SharedResources(const SharedResources&) = delete;
    SharedResources& operator=(const SharedResources&) = delete;

    // Guarded by configurationMutex, from here to userConfigApplied.
    uint32_t swapChainWidth = 0;
    uint32_t swapChainHeight = 0;
    uint32_t swapChainRate = 0; // refresh rate of the window's monitor in Hz, 0 = not detected
    // Scale of the render targets (aspect scale x resolution scale, resolution scale),
    // written by the workload thread for framebuffer operations on the present thread.
    float resolutionScaleX = 1.0f;
    float resolutionScaleY = 1.0f;
    float resolutionScaleReserved[2] = {0.0f, 0.0f};
    uint32_t presentTargetRate = 0; // display frames per second the workload thread produces, 0 = no pacing
    UserConfiguration userConfig;
    EnhancementConfiguration enhancementConfig;
    EmulatorConfiguration emulatorConfig;
    bool swapChainSizeChanged = false;
    bool userConfigChanged = true;
    bool discardFramebuffersOnUserConfigChange = true;
    bool userConfigApplied = false; // the workload thread took a changed configuration; tells the present thread
    std::mutex configurationMutex;

    // The workload path's framebuffers and targets (the interpreter keeps its own).
    FramebufferManager framebufferManager;
    std::mutex framebufferMutex; // guards framebufferManager and the scan for the shown framebuffer
    RenderTargetManager renderTargetManager;
    std::mutex renderTargetManagerMutex; // held while a frame is drawn into, or presented from, the targets

    uint32_t gameFrameRate = 0; // the last workload's frame rate, 0 when the game gave none
    // Colour images of the last workload that may be shown, newest pair first.
    std::vector<uint32_t> workloadFramebufferAddresses;
    std::unordered_set<uint32_t> scannedAddresses; // scratch of the scan that fills the list above

    // Targets of the generated in-between frames; only grown, destroyed on a
    // framebuffer discard or a swap-chain resize.
    std::vector<std::unique_ptr<RenderTarget>> generatedTargets;
    // One record per present id, alternating; frameRecordIndex is the current one.
    std::array<FrameRecord, 2> frameRecords{};
    uint32_t frameRecordIndex = 0;
    std::mutex frameRecordMutex;
    std::condition_variable frameRecordChanged;

    std::mutex renderTargetUploadMutex; // held while framebuffers in emulated RAM are uploaded into targets

    // Whether colour targets use high precision; read by the interpreter's State.
    bool usesHDR = false;
};

inline SharedResources::~SharedResources() {
    generatedTargets.clear();
    scannedAddresses.clear();
    workloadFramebufferAddresses.clear();
    renderTargetManager.destroyAll();
}

} // namespace Vexo
