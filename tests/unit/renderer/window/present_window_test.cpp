// The present thread on a real swap chain in a window of the private X server: a
// screen update of a synthetic RDRAM picture reaches the window through the VI pass,
// pillarboxed with its colours kept, and the thread stops cleanly at shut-down.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "app/configuration.h"
#include "app/present_queue.h"
#include "interpreter/state.h"
#include "shaders/shader_library.h"
#include "vulkan_test_device.h"
#include "window_pixels.h"
#include "window_system.h"
#include "workloads/render_worker.h"
#include "workloads/shared_resources.h"
#include "workloads/workload_queue.h"

namespace present_window_test {
namespace {

constexpr int WindowWidth = 800; // 320 x 240 at scale 2 with 80-pixel bars
constexpr int WindowHeight = 480;
constexpr uint32_t Address = 0x100000;

// RGBA 5551 pixels and the colour they show; neighbours always differ.
constexpr uint16_t Palette5551[4] = {0xF801, 0x07C1, 0x003F, 0xFFFF};
constexpr uint32_t PaletteRGB[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

uint32_t patternIndex(uint32_t x, uint32_t y) {
    return (x + 2 * y) % 4;
}

Vexo::VI picture() {
    Vexo::VI vi;
    vi.status = 0x3202; // 16-bit, no gamma, no divot
    vi.origin = Address + 640;
    vi.width = 320;
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = (37u << 16) | 511u;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    return vi;
}

TEST(PresentWindow, AScreenUpdateReachesTheWindowThroughTheVIPass) {
    ASSERT_TRUE(Vexo::test::startWindowSystem());
    pravik::test::VulkanTestDevice* shared = pravik::test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    pravik::RenderDevice* device = &shared->device();
    SDL_Window* window = SDL_CreateWindow("Vexo", 0, 0, WindowWidth, WindowHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr);

    {
        Vexo::ShaderLibrary library(false, false);
        library.setup(&shared->renderInterface(), device);
        library.setupMultisampling(&shared->renderInterface(), device, pravik::RenderMultisampling{});
        Vexo::RenderWorker worker(device, "Present Graphics", pravik::RenderCommandListType::DIRECT);
        pravik::RenderSwapChainDesc swapChainDesc;
        swapChainDesc.renderWindow = window;
        swapChainDesc.format = pravik::RenderFormat::B8G8R8A8_UNORM;
        swapChainDesc.textureCount = 2;
        std::unique_ptr<pravik::RenderSwapChain> swapChain = worker.commandQueue->createSwapChain(swapChainDesc);
        ASSERT_NE(swapChain, nullptr);
        Vexo::SharedResources resources;
        {
            std::lock_guard lock(resources.configurationMutex);
            resources.userConfig.filtering = Vexo::UserConfiguration::Filtering::Nearest;
            resources.userConfig.divotFilter = Vexo::UserConfiguration::DivotFilter::Off;
            resources.enhancementConfig.removeBlackBorders = true;
        }
        Vexo::WorkloadQueue workloadQueue; // not running: no workload to wait for
        auto presentQueue = std::make_unique<Vexo::PresentQueue>();
        presentQueue->setup({nullptr, device, swapChain.get(), &worker, &workloadQueue, &resources, &library, 1});

        std::vector<uint8_t> rdram(0x800000);
        for (uint32_t y = 0; y < 240; ++y) {
            for (uint32_t x = 0; x < 320; ++x) {
                const uint32_t address = (Address + (y * 320 + x) * 2) ^ 2; // the console's halfword order
                std::memcpy(rdram.data() + address, &Palette5551[patternIndex(x, y)], 2);
            }
        }
        uint32_t miInterrupt = 0;
        Vexo::State state(rdram.data(), &miInterrupt, [] {});
        Vexo::EnhancementConfiguration enhancement;
        enhancement.presentationMode = Vexo::PresentationMode::Console;
        state.core.presentQueue = presentQueue.get();
        state.core.workloadQueue = &workloadQueue;
        state.core.enhancementConfig = &enhancement;

        state.updateScreen(picture(), false);
        auto presented = std::async(std::launch::async, [&] { presentQueue->waitForPresentId(1); });
        ASSERT_EQ(presented.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        presentQueue->waitForIdle();

        std::vector<uint32_t> pixels;
        for (int attempt = 0; attempt < 100; ++attempt) {
            SDL_PumpEvents();
            pixels = Vexo::test::windowPixels(window, WindowWidth, WindowHeight);
            if (!pixels.empty() && pixels[240 * WindowWidth + 400] != 0) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_EQ(pixels.size(), size_t{WindowWidth} * WindowHeight);
        for (int y = 1; y < WindowHeight; y += 7) {
            for (int x = 0; x < WindowWidth; x += 3) {
                const uint32_t got = pixels[static_cast<size_t>(y) * WindowWidth + static_cast<size_t>(x)];
                if (x < 80 || x >= 720) {
                    ASSERT_EQ(got, 0u) << "bar at " << x << "," << y;
                } else {
                    const uint32_t expected = PaletteRGB[patternIndex(static_cast<uint32_t>(x - 80) / 2,
                                                                     static_cast<uint32_t>(y) / 2)];
                    ASSERT_EQ(got, expected) << x << "," << y;
                }
            }
        }

        {
            std::lock_guard lock(resources.configurationMutex);
            // The swap chain's first textures come from the thread's resize, which publishes the size.
            EXPECT_EQ(resources.swapChainWidth, static_cast<uint32_t>(WindowWidth));
            EXPECT_EQ(resources.swapChainHeight, static_cast<uint32_t>(WindowHeight));
        }
        auto stopped = std::async(std::launch::async, [&] { presentQueue.reset(); });
        EXPECT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        stopped.wait();
        swapChain.reset();
    }
    SDL_DestroyWindow(window);
    EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0);
}

} // namespace
} // namespace present_window_test
