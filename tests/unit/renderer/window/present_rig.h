#pragma once
// What the present thread runs on in the window tests: the shader library, the present
// worker with its swap chain in a window of the private X server, and the shared resources.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>

#include "renderer/app/present_queue.h"
#include "renderer/common/configuration.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"
#include "vi_picture.h"
#include "vulkan_test_device.h"

namespace Vexo::test {

struct PresentRig {
    PresentRig(pravik::test::VulkanTestDevice& shared, SDL_Window* window)
        : library(false, false), worker(&shared.device(), "Present Graphics", pravik::RenderCommandListType::DIRECT) {
        library.setup(&shared.renderInterface(), &shared.device());
        library.setupMultisampling(&shared.renderInterface(), &shared.device(), pravik::RenderMultisampling{});
        pravik::RenderSwapChainDesc swapChainDesc;
        swapChainDesc.renderWindow = window;
        swapChainDesc.format = pravik::RenderFormat::B8G8R8A8_UNORM;
        swapChainDesc.textureCount = 2;
        swapChain = worker.commandQueue->createSwapChain(swapChainDesc);
    }

    ShaderLibrary library;
    RenderWorker worker;
    std::unique_ptr<pravik::RenderSwapChain> swapChain;
    SharedResources resources;
};

/// The interpreter's state for a console picture, presenting through `presentQueue` in the
/// console's presentation mode; the workload queue is not running.
struct PresentingState {
    PresentingState(uint8_t* rdram, PresentQueue* presentQueue, WorkloadQueue* workloadQueue)
        : state(rdram, &miInterrupt, [] {}) {
        enhancement.presentationMode = PresentationMode::Console;
        state.core.presentQueue = presentQueue;
        state.core.earlyPresenter = presentQueue;
        state.core.workloadQueue = workloadQueue;
        state.core.enhancementConfig = &enhancement;
    }

    uint32_t miInterrupt = 0;
    EnhancementConfiguration enhancement;
    State state;
};

/// Stops the present thread by dropping its queue on another thread; false when that took
/// longer than `guard` (the drop is still waited for, so nothing outlives the test).
inline bool stopPresentThread(std::unique_ptr<PresentQueue>& presentQueue, std::chrono::milliseconds guard) {
    auto stopped = std::async(std::launch::async, [&] { presentQueue.reset(); });
    const bool inTime = stopped.wait_for(guard) == std::future_status::ready;
    stopped.wait();
    return inTime;
}

} // namespace Vexo::test
