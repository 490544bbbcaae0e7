// The present thread and the overlay lock: with no developer overlay shown, the present
// thread does not hold the present queue's inspector lock while it waits for its frame's
// GPU work and writes a due screenshot. The Gfx thread's game editor takes that lock at
// every frame's end, so holding it there made the game's frame wait for the present.
// The screenshot goes into a pipe with a one-page buffer that the test leaves unread:
// the present thread stays in its write until the test drains the pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "renderer/app/present_queue.h"
#include "renderer/app/screenshots.h"
#include "renderer/common/configuration.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"
#include "temp_folder.h"
#include "present_rig.h"
#include "vulkan_test_device.h"
#include "window_system.h"

namespace present_overlay_lock_test {
namespace {

constexpr int WindowWidth = 640;
constexpr int WindowHeight = 480;
constexpr uint32_t Address = 0x100000;
constexpr int PipeBytes = 4096;
// Only for a present that never comes: a loaded machine may take long to encode the shot.
constexpr std::chrono::seconds Guard{120};

TEST(PresentOverlayLock, IsFreeWhileThePresentWaitsForItsFrameWithoutAnOverlay) {
    ASSERT_TRUE(Vexo::test::startWindowSystem());
    pravik::test::VulkanTestDevice* shared = pravik::test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    pravik::RenderDevice* device = &shared->device();
    SDL_Window* window = SDL_CreateWindow("Vexo", 0, 0, WindowWidth, WindowHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr);
    {
        Vexo::test::PresentRig rig(*shared, window);
        ASSERT_NE(rig.swapChain, nullptr);
        Vexo::WorkloadQueue workloadQueue; // not running: no workload to wait for
        auto presentQueue = std::make_unique<Vexo::PresentQueue>();
        presentQueue->setup(
            {nullptr, device, rig.swapChain.get(), &rig.worker, &workloadQueue, &rig.resources, &rig.library, 1});

        // Noise, so that the screenshot's PNG is far larger than the pipe's buffer.
        std::vector<uint8_t> rdram(0x800000);
        uint32_t seed = 12345;
        for (uint32_t i = 0; i < 320 * 240 * 2; ++i) {
            seed = seed * 1103515245u + 12345u;
            rdram[Address + i] = static_cast<uint8_t>(seed >> 16);
        }
        Vexo::test::PresentingState presenting(rdram.data(), presentQueue.get(), &workloadQueue);
        Vexo::State& state = presenting.state;

        state.updateScreen(::test::picture320x240(Address), false);
        auto presented = std::async(std::launch::async, [&] { presentQueue->waitForPresentId(1); });
        ASSERT_EQ(presented.wait_for(Guard), std::future_status::ready);

        test::TempFolder folder("present-overlay-lock-");
        const std::string pipePath = (folder.path() / "shot.png").string();
        ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0) << std::strerror(errno);
        const int reader = open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0) << std::strerror(errno);
        ASSERT_GE(fcntl(reader, F_SETPIPE_SZ, PipeBytes), PipeBytes);
        const int pipeSize = fcntl(reader, F_GETPIPE_SZ);

        Vexo::requestScreenshot(pipePath);
        rdram[Address + 2] ^= 0x01; // the CPU touches the framebuffer: a new record
        state.updateScreen(::test::picture320x240(Address), false);

        // A full pipe: the present thread is inside its screenshot write, past its GPU wait.
        int queued = 0;
        const auto fillDeadline = std::chrono::steady_clock::now() + Guard;
        while (queued < pipeSize && std::chrono::steady_clock::now() < fillDeadline) {
            ASSERT_EQ(ioctl(reader, FIONREAD, &queued), 0);
            if (queued < pipeSize) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        ASSERT_EQ(queued, pipeSize) << "the screenshot never filled the pipe";
        const bool lockFree = presentQueue->inspectorMutex.try_lock();
        if (lockFree) {
            presentQueue->inspectorMutex.unlock();
        }
        EXPECT_TRUE(lockFree) << "the present thread held the overlay lock with no overlay shown";

        // Drain the pipe so that the present thread finishes its record.
        std::vector<char> bytes(65536);
        size_t total = 0;
        // Until the writer closes its end; the guard only keeps a broken present from hanging the test.
        const auto drainDeadline = std::chrono::steady_clock::now() + Guard;
        while (std::chrono::steady_clock::now() < drainDeadline) {
            pollfd readable{reader, POLLIN, 0};
            if (poll(&readable, 1, 100) <= 0) {
                continue;
            }
            const ssize_t got = read(reader, bytes.data(), bytes.size());
            if (got == 0) {
                break;
            }
            if (got > 0) {
                total += static_cast<size_t>(got);
            }
        }
        close(reader);
        EXPECT_GT(total, static_cast<size_t>(pipeSize));
        auto second = std::async(std::launch::async, [&] { presentQueue->waitForPresentId(2); });
        ASSERT_EQ(second.wait_for(Guard), std::future_status::ready);

        EXPECT_TRUE(Vexo::test::stopPresentThread(presentQueue, Guard));
        rig.swapChain.reset();
    }
    SDL_DestroyWindow(window);
    EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0);
}

} // namespace
} // namespace present_overlay_lock_test
