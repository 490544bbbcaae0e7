// The present thread on a real swap chain in a window of the private X server: a
// screen update of a synthetic RDRAM picture reaches the window through the VI pass
// (from the copied bytes, then from the render target the workload drew),
// pillarboxed with its colours kept, a requested screenshot holds the same image at the
// swap chain's size, and the thread stops cleanly at shut-down.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "renderer/app/frame_presentation.h"
#include "renderer/app/present_queue.h"
#include "renderer/app/screenshots.h"
#include "renderer/common/configuration.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"
#include "temp_folder.h"
#include "present_rig.h"
#include "vulkan_test_device.h"
#include "window_pixels.h"
#include "window_system.h"

namespace present_window_test {
namespace {

constexpr int WindowWidth = 800; // 320 x 240 at scale 2 with 80-pixel bars
constexpr int WindowHeight = 480;
constexpr uint32_t Address = 0x100000;

// RGBA 5551 pixels and the colour they show; neighbours always differ.
constexpr uint16_t Palette5551[4] = {0xF801, 0x07C1, 0x003F, 0xFFFF};
// A 16-bit channel of 31 reads into the target as 31 << 3, as the RDP reads memory.
constexpr uint32_t PaletteRGB[4] = {0xF80000, 0x00F800, 0x0000F8, 0xF8F8F8};

uint32_t patternIndex(uint32_t x, uint32_t y) {
    return (x + 2 * y) % 4;
}

TEST(PresentWindow, ScreenUpdatesReachTheWindowFromRDRAMAndThenFromTheDrawnRenderTarget) {
    ASSERT_TRUE(Vexo::test::startWindowSystem());
    pravik::test::VulkanTestDevice* shared = pravik::test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    pravik::RenderDevice* device = &shared->device();
    SDL_Window* window = SDL_CreateWindow("Vexo", 0, 0, WindowWidth, WindowHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr);

    {
        Vexo::test::PresentRig rig(*shared, window);
        ASSERT_NE(rig.swapChain, nullptr);
        {
            std::lock_guard lock(rig.resources.configurationMutex);
            rig.resources.userConfig.filtering = Vexo::UserConfiguration::Filtering::Nearest;
            rig.resources.userConfig.divotFilter = Vexo::UserConfiguration::DivotFilter::Off;
            rig.resources.enhancementConfig.removeBlackBorders = true;
        }
        Vexo::WorkloadQueue workloadQueue; // not running: no workload to wait for
        auto presentQueue = std::make_unique<Vexo::PresentQueue>();
        presentQueue->setup(
            {nullptr, device, rig.swapChain.get(), &rig.worker, &workloadQueue, &rig.resources, &rig.library, 1});

        std::vector<uint8_t> rdram(0x800000);
        for (uint32_t y = 0; y < 240; ++y) {
            for (uint32_t x = 0; x < 320; ++x) {
                const uint32_t address = (Address + (y * 320 + x) * 2) ^ 2; // the console's halfword order
                std::memcpy(rdram.data() + address, &Palette5551[patternIndex(x, y)], 2);
            }
        }
        Vexo::test::PresentingState presenting(rdram.data(), presentQueue.get(), &workloadQueue);
        Vexo::State& state = presenting.state;

        state.updateScreen(::test::picture320x240(Address), false);
        auto presented = std::async(std::launch::async, [&] { presentQueue->waitForPresentId(1); });
        ASSERT_EQ(presented.wait_for(std::chrono::seconds(10)), std::future_status::ready);

        // The window shows the pattern shifted by `shift` palette entries, pillarboxed.
        const auto expectPicture = [&](uint32_t shift) {
            std::vector<uint32_t> pixels;
            const uint32_t centre = PaletteRGB[(patternIndex(160, 120) + shift) % 4];
            for (int attempt = 0; attempt < 100; ++attempt) {
                SDL_PumpEvents();
                pixels = Vexo::test::windowPixels(window, WindowWidth, WindowHeight);
                if (!pixels.empty() && pixels[240 * WindowWidth + 400] == centre) {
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
                        const uint32_t index =
                            patternIndex(static_cast<uint32_t>(x - 80) / 2, static_cast<uint32_t>(y) / 2);
                        ASSERT_EQ(got, PaletteRGB[(index + shift) % 4]) << x << "," << y;
                    }
                }
            }
        };
        expectPicture(0);

        // Once the workload has drawn the shown framebuffer, its render target is shown
        // rather than the bytes in RDRAM.
        {
            std::vector<uint8_t> drawn(320 * 240 * 2);
            for (uint32_t y = 0; y < 240; ++y) {
                for (uint32_t x = 0; x < 320; ++x) {
                    std::memcpy(drawn.data() + (((y * 320 + x) * 2) ^ 2), &Palette5551[(patternIndex(x, y) + 1) % 4],
                                2);
                }
            }
            std::lock_guard framebufferLock(rig.resources.framebufferMutex);
            std::lock_guard targetLock(rig.resources.renderTargetManagerMutex);
            rig.resources.framebufferManager.get(Address, 2, 320, 240);
            rig.resources.workloadFramebufferAddresses = {Address};
            Vexo::RenderTarget* target =
                rig.resources.renderTargetManager.get(Vexo::RenderTargetKey(Address, 320, 2, 1));
            Vexo::Framebuffer description;
            Vexo::FramebufferChangePool pool;
            Vexo::RenderWorker drawWorker(device, "Workload Graphics", pravik::RenderCommandListType::DIRECT);
            {
                Vexo::RenderWorkerScope scope(&drawWorker);
                ASSERT_TRUE(Vexo::uploadRDRAMImage(&drawWorker, description, pool, *target, drawn, Address, 320, 240, 2,
                                                   &rig.library));
            }
        }
        rdram[Address + 2] ^= 0x01; // the CPU touches the framebuffer: a new record
        state.updateScreen(::test::picture320x240(Address), false);
        auto second = std::async(std::launch::async, [&] { presentQueue->waitForPresentId(2); });
        ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        expectPicture(1);

        // A screenshot asked for through the capture request is the presented image at
        // the swap chain's size.
        test::TempFolder folder("present-window-");
        const std::string shotPath = (folder.path() / "shot.png").string();
        Vexo::requestScreenshot(shotPath);
        rdram[Address + 2] ^= 0x01;
        state.updateScreen(::test::picture320x240(Address), false);
        auto third = std::async(std::launch::async, [&] { presentQueue->waitForPresentId(3); });
        ASSERT_EQ(third.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        presentQueue->waitForIdle();
        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc* rgba = stbi_load(shotPath.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(rgba, nullptr) << shotPath;
        EXPECT_EQ(width, WindowWidth);
        EXPECT_EQ(height, WindowHeight);
        for (int y = 1; y < height; y += 7) {
            for (int x = 0; x < width; x += 3) {
                const stbi_uc* p = rgba + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
                const uint32_t got = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
                const uint32_t expected =
                    x < 80 || x >= 720
                        ? 0u
                        : PaletteRGB[(patternIndex(static_cast<uint32_t>(x - 80) / 2, static_cast<uint32_t>(y) / 2) + 1) %
                                     4];
                if (got != expected) {
                    ADD_FAILURE() << "screenshot at " << x << "," << y << ": " << std::hex << got;
                    y = height;
                    break;
                }
            }
        }
        stbi_image_free(rgba);

        {
            std::lock_guard lock(rig.resources.configurationMutex);
            // The swap chain's first textures come from the thread's resize, which publishes the size.
            EXPECT_EQ(rig.resources.swapChainWidth, static_cast<uint32_t>(WindowWidth));
            EXPECT_EQ(rig.resources.swapChainHeight, static_cast<uint32_t>(WindowHeight));
        }
        EXPECT_TRUE(Vexo::test::stopPresentThread(presentQueue, std::chrono::seconds(10)));
        rig.swapChain.reset();
    }
    SDL_DestroyWindow(window);
    EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0);
}

} // namespace
} // namespace present_window_test
