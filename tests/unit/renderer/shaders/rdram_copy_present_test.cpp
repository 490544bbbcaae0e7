// The present's upload of the framebuffer copied out of RDRAM (what the window shows while
// no render target holds the VI's framebuffer, as before a game starts), frame after frame
// on lavapipe: once warm, a frame makes no device object.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "renderer/app/frame_presentation.h"
#include "renderer/common/render_worker.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/render_target.h"
#include "support/counting_device.h"
#include "support/library_on_device.h"

namespace rdram_copy_present_test {
namespace {

constexpr uint32_t Width = 320;
constexpr uint32_t Height = 240;
constexpr uint32_t Address = 0x100000;
constexpr uint8_t Siz16 = 2;

class RDRAMCopyPresent : public Vexo::test::LibraryOnDevice {};

TEST_F(RDRAMCopyPresent, FramesAfterTheFirstFewMakeNoDeviceObject) {
    Vexo::test::CountingDevice device(gpu->device);
    Vexo::RenderWorker worker(&device, "Present Graphics", pravik::RenderCommandListType::DIRECT);
    // The present queue's own: one framebuffer record, a change pool reset after each frame.
    Vexo::Framebuffer framebuffer;
    Vexo::FramebufferChangePool pool;
    pravik::RenderMultisampling multisampling;
    multisampling.sampleCount = 4;
    Vexo::RenderTarget target(Address, Vexo::RenderTarget::UsageColor, multisampling, false);
    std::vector<uint8_t> bytes(Width * Height * 2, 0x5A);

    const auto presentFrame = [&](int frame) {
        bytes[static_cast<size_t>(frame) % bytes.size()] ^= 0xFF; // the launcher's picture moves
        Vexo::RenderWorkerScope scope(&worker);
        const bool uploaded = Vexo::uploadRDRAMImage(&worker, framebuffer, pool, target, bytes, Address, Width, Height,
                                                     Siz16, library.get());
        pool.reset();
        return uploaded;
    };
    int frame = 0;
    for (; frame < 3; ++frame) {
        ASSERT_TRUE(presentFrame(frame));
    }
    const Vexo::test::DeviceCreations warm = device.creations();
    for (; frame < 3 + 20; ++frame) {
        ASSERT_TRUE(presentFrame(frame));
    }
    const Vexo::test::DeviceCreations made = device.creations() - warm;
    EXPECT_EQ(made.total(), 0u) << "twenty frames made " << Vexo::test::describe(made);
}

} // namespace
} // namespace rdram_copy_present_test
