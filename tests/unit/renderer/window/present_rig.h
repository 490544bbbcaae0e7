#pragma once
// What the present thread runs on in the window tests: the shader library, the present
// worker with its swap chain in a window of the private X server, and the shared resources.
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "renderer/common/render_worker.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/shared_resources.h"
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

} // namespace Vexo::test
