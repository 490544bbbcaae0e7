// The film-roll composite through the present thread on a real swap chain: the VI
// scans from inside one framebuffer into the next, both drawn as render targets, and
// the window shows the lower rows of the first target followed by the upper rows of
// the second, not the bytes the screen update copied from RDRAM.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "renderer/app/frame_presentation.h"
#include "renderer/app/present_queue.h"
#include "renderer/common/configuration.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"
#include "present_rig.h"
#include "vulkan_test_device.h"
#include "window_pixels.h"
#include "window_system.h"

namespace film_roll_present_test {
namespace {

constexpr int WindowWidth = 800; // 320 x 240 at scale 2 with 80-pixel bars
constexpr int WindowHeight = 480;
constexpr uint32_t RowBytes = 640; // 320 16-bit pixels
constexpr uint32_t FirstAddress = 0x100000;
constexpr uint32_t SecondAddress = FirstAddress + RowBytes * 240; // right behind the first
constexpr uint32_t RollRows = 100; // the picture starts 100 rows into the first framebuffer

constexpr uint16_t Red5551 = 0xF801;
constexpr uint16_t Green5551 = 0x07C1;
constexpr uint16_t Blue5551 = 0x003F;
// A 16-bit channel of 31 reads into the target as 31 << 3, as the RDP reads memory.
constexpr uint32_t RedRGB = 0xF80000;
constexpr uint32_t BlueRGB = 0x0000F8;

std::vector<uint8_t> solid(uint16_t pixel) {
    std::vector<uint8_t> bytes(RowBytes * 240);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        std::memcpy(bytes.data() + i, &pixel, 2);
    }
    return bytes;
}

TEST(FilmRollPresent, APictureRunningIntoTheNextFramebufferIsComposedFromBothTargets) {
    ASSERT_TRUE(Vexo::test::startWindowSystem());
    pravik::test::VulkanTestDevice* shared = pravik::test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    pravik::RenderDevice* device = &shared->device();
    SDL_Window* window =
        SDL_CreateWindow("Vexo roll", 0, 0, WindowWidth, WindowHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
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

        // The workload drew the first framebuffer red and the second blue.
        {
            std::lock_guard framebufferLock(rig.resources.framebufferMutex);
            std::lock_guard targetLock(rig.resources.renderTargetManagerMutex);
            Vexo::RenderWorker drawWorker(device, "Workload Graphics", pravik::RenderCommandListType::DIRECT);
            Vexo::FramebufferChangePool pool;
            for (const auto& [address, pixel] : {std::pair{FirstAddress, Red5551}, std::pair{SecondAddress, Blue5551}}) {
                rig.resources.framebufferManager.get(address, 2, 320, 240);
                Vexo::RenderTarget* target =
                    rig.resources.renderTargetManager.get(Vexo::RenderTargetKey(address, 320, 2, 1));
                Vexo::Framebuffer description;
                Vexo::RenderWorkerScope scope(&drawWorker);
                ASSERT_TRUE(Vexo::uploadRDRAMImage(&drawWorker, description, pool, *target, solid(pixel), address, 320,
                                                   240, 2, &rig.library));
            }
        }

        Vexo::WorkloadQueue workloadQueue; // not running: no workload to wait for
        auto presentQueue = std::make_unique<Vexo::PresentQueue>();
        presentQueue->setup(
            {nullptr, device, rig.swapChain.get(), &rig.worker, &workloadQueue, &rig.resources, &rig.library, 1});

        // RDRAM holds green everywhere: seen only if the present fell back to the copy.
        std::vector<uint8_t> rdram(0x800000);
        for (uint32_t i = 0; i + 1 < rdram.size(); i += 2) {
            std::memcpy(rdram.data() + i, &Green5551, 2);
        }
        Vexo::test::PresentingState presenting(rdram.data(), presentQueue.get(), &workloadQueue);
        Vexo::State& state = presenting.state;

        const Vexo::VI vi = ::test::picture320x240(FirstAddress + RollRows * RowBytes);
        ASSERT_EQ(vi.fbAddress(), FirstAddress + RollRows * RowBytes);
        state.updateScreen(vi, false);
        auto presented = std::async(std::launch::async, [&] { presentQueue->waitForPresentId(1); });
        ASSERT_EQ(presented.wait_for(std::chrono::seconds(10)), std::future_status::ready);

        // Picture rows 0..139 are rows 100..239 of the first target, rows 140..239 the
        // second target's rows 0..99; each picture row is two window rows.
        const uint32_t splitRow = 240 - RollRows;
        std::vector<uint32_t> pixels;
        for (int attempt = 0; attempt < 100; ++attempt) {
            SDL_PumpEvents();
            pixels = Vexo::test::windowPixels(window, WindowWidth, WindowHeight);
            if (!pixels.empty() && pixels[10 * WindowWidth + 400] == RedRGB) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_EQ(pixels.size(), size_t{WindowWidth} * WindowHeight);
        for (int y = 0; y < WindowHeight; ++y) {
            for (int x = 0; x < WindowWidth; x += 5) {
                const uint32_t got = pixels[static_cast<size_t>(y) * WindowWidth + static_cast<size_t>(x)];
                const uint32_t expected =
                    x < 80 || x >= 720 ? 0u : (static_cast<uint32_t>(y) / 2 < splitRow ? RedRGB : BlueRGB);
                ASSERT_EQ(got, expected) << "window pixel " << x << "," << y;
            }
        }

        EXPECT_TRUE(Vexo::test::stopPresentThread(presentQueue, std::chrono::seconds(10)));
        rig.swapChain.reset();
    }
    SDL_DestroyWindow(window);
    EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0);
}

} // namespace
} // namespace film_roll_present_test
