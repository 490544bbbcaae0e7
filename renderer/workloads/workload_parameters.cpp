// The workload thread's refresh of the render parameters from the configuration copies
// and the swap chain, and the configuration changes it applies on the way.
#include <algorithm>
#include <cmath>

#include "renderer/common/renderer_hooks.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

// Turns the user's settings, the game's view size and the swap chain's size into the scales and
// frame rate for one workload, and mirrors the resolution scale and rate into the shared
// resources. The configuration mutex is held from start to end. processWorkload calls this before
// anything else that uses the parameters, because the teardown at the end empties the pool of
// generated targets that it later refills and draws into.
void WorkloadQueue::updateParameters(uint32_t viewWidth, uint32_t viewHeight, WorkloadParameters& parameters) {
    using Config = UserConfiguration;
    SharedResources& shared = *links.sharedResources;
    std::lock_guard configuration(shared.configurationMutex);
    const Config& config = shared.userConfig;

    const bool swapChainSizeChanged = shared.swapChainSizeChanged;
    shared.swapChainSizeChanged = false;

    float source = 4.0f / 3.0f;
    float referenceHeight = 240.0f;
    if (viewHeight != 0) {
        source = static_cast<float>(viewWidth) / static_cast<float>(viewHeight);
        // The floor of 60 keeps a tiny view from inflating the integer scale: a 1080-line window
        // gives at most 18.
        referenceHeight = static_cast<float>(std::max(viewHeight, 60u));
    }
    const uint32_t swapWidth = shared.swapChainWidth;
    const uint32_t swapHeight = shared.swapChainHeight;

    float target = source;
    if (config.aspectRatio == Config::AspectRatio::Manual) {
        target = static_cast<float>(config.aspectTarget);
    } else if (config.aspectRatio == Config::AspectRatio::Expand && swapWidth != 0 && swapHeight != 0) {
        // Never narrower than the source: a 4:3 game gets 1.78 in a 1920x1080 window but keeps
        // 1.33 in a square one.
        target = std::max(source, static_cast<float>(swapWidth) / static_cast<float>(swapHeight));
    }

    float extPercentage = 0.0f;
    if (config.extAspectRatio == Config::AspectRatio::Expand) {
        extPercentage = 1.0f;
    } else if (config.extAspectRatio == Config::AspectRatio::Manual && swapWidth != 0 && swapHeight != 0) {
        const float extDifference = static_cast<float>(config.extAspectTarget) - source;
        const float difference = target - source;
        // Source 1.33, target 1.78 and extended 1.6 give 0.27 / 0.44, about 0.6. Unless both
        // differences are positive the share stays 0, which also avoids a division by zero.
        if (extDifference > 0.0f && difference > 0.0f) {
            extPercentage = std::min(1.0f, extDifference / difference);
        }
    }

    float scale = 1.0f;
    if (config.resolution == Config::Resolution::Manual) {
        scale = static_cast<float>(config.resolutionMultiplier);
    } else if (config.resolution == Config::Resolution::WindowIntegerScale && swapHeight != 0) {
        // Rounds up, so the image covers the window height: 1080 / 240 is 4.5 and becomes 5.
        scale = std::max(1.0f, std::ceil(static_cast<float>(swapHeight) / referenceHeight));
    }

    parameters.aspectRatioSource = source;
    parameters.aspectRatioTarget = target;
    parameters.extAspectPercentage = extPercentage;
    parameters.aspectRatioScale = target / source;
    if (RendererHooks::aspectRatioHook != nullptr) {
        RendererHooks::aspectRatioHook(parameters.aspectRatioScale);
    }
    parameters.resolutionScale = {parameters.aspectRatioScale * scale, scale};
    shared.resolutionScaleX = parameters.resolutionScale[0];
    shared.resolutionScaleY = parameters.resolutionScale[1];
    parameters.downsampleMultiplier = static_cast<uint32_t>(config.downsampleMultiplier);

    uint32_t targetRate = 0;
    if (config.refreshRate == Config::RefreshRate::Manual) {
        targetRate = static_cast<uint32_t>(std::max(config.refreshRateTarget, 0));
        // A swap chain rate of 0 must not cap the manual rate, or the result would be 0, one frame
        // per workload.
        if (shared.swapChainRate != 0) {
            targetRate = std::min(targetRate, shared.swapChainRate);
        }
    } else if (config.refreshRate == Config::RefreshRate::Display) {
        targetRate = shared.swapChainRate;
    }
    parameters.targetRate = targetRate;
    shared.presentTargetRate = targetRate;

    parameters.emulatorFlag0 = shared.emulatorConfig.postBlendNoise;
    parameters.emulatorFlag1 = shared.emulatorConfig.postBlendNoiseNegative;

    if (shared.discardFramebuffersOnUserConfigChange || swapChainSizeChanged) {
        std::vector<std::unique_ptr<RenderTarget>> released;
        {
            // The present thread must have shown every generated frame before the targets go.
            std::unique_lock lock(shared.frameRecordMutex);
            const SharedResources::FrameRecord& record = shared.frameRecords[shared.frameRecordIndex];
            // A stop also ends the wait: the destructor clears running and then notifies this
            // condition.
            while (record.presentedCount < record.generatedCount && running) {
                shared.frameRecordChanged.wait(lock);
            }
            // Only ownership moves under the record mutex; the targets are freed further down,
            // under the render mutex.
            released.swap(shared.generatedTargets);
        }
        std::lock_guard lock(shared.framebufferMutex);
        // MENDED: the present thread draws from the targets under the render mutex, so none is freed under it.
        std::lock_guard render(shared.renderTargetManagerMutex);
        if (framebufferMap != nullptr) {
            framebufferMap->destroyAll();
        }
        shared.renderTargetManager.destroyAll();
        shared.framebufferManager.clearTileCopies();
        shared.discardFramebuffersOnUserConfigChange = false;
        // Has to be explicit: released is declared before the two locks, so its own destructor
        // would free the targets after both mutexes are unlocked.
        released.clear();
    }

    if (shared.userConfigChanged) {
        // The flag is only read here; processWorkload clears it once the frames are drawn.
        setIdleActive(config.idleWorkActive);
    }
}

} // namespace Vexo
