// A screenshot of a real swap-chain image on lavapipe, with the validation layer on.
#include "renderer/app/screenshots.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include <stb_image.h>

#include "gfxapi/render_interface.h"
#include "gfxapi/vulkan/vulkan_command_queue.h"
#include "temp_folder.h"
#include "vulkan_test_device.h"
#include "window_system.h"

namespace screenshot_capture_test {
namespace {

using namespace pravik;

// Gives 0xRRGGBB without alpha from tightly packed four-byte pixels. At width 70, (50, 20) starts
// at byte (20 * 70 + 50) * 4 = 5800. The caller keeps x and y inside the image.
uint32_t rgbAt(const stbi_uc* rgba, int width, int x, int y) {
    const stbi_uc* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

TEST(ScreenshotCapture, TheSwapChainImageIsWrittenAtItsSizeWithItsPixels) {
    ASSERT_TRUE(Vexo::test::startWindowSystem());
    pravik::test::VulkanTestDevice* testDevice = pravik::test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    RenderDevice& device = testDevice->device();
    SDL_Window* window = SDL_CreateWindow("shot", 0, 0, 70, 30, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr);
    ::test::TempFolder folder("vexo-capture-");
    const std::string path = (folder.path() / "shot.png").string();
    {
        // The block ends the life of the queue, the swap chain and the rest before the window is
        // destroyed; the PNG is then checked with only the file left.
        std::unique_ptr<RenderCommandQueue> queue = device.createCommandQueue(RenderCommandListType::DIRECT);
        RenderSwapChainDesc desc;
        desc.renderWindow = window;
        desc.format = RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = 2;
        desc.maxFrameLatency = 1;
        std::unique_ptr<RenderSwapChain> swapChain = queue->createSwapChain(desc);
        ASSERT_TRUE(swapChain->resize()); // a new chain gets its images with its first size
        ASSERT_FALSE(swapChain->isEmpty());
        std::unique_ptr<RenderCommandList> list = queue->createCommandList();
        std::unique_ptr<RenderCommandFence> fence = device.createCommandFence();
        std::unique_ptr<RenderCommandSemaphore> acquired = device.createCommandSemaphore();
        std::unique_ptr<RenderCommandSemaphore> drawn = device.createCommandSemaphore();
        uint32_t index = 0;
        ASSERT_TRUE(swapChain->acquireTexture(acquired.get(), &index));
        RenderTexture* texture = swapChain->getTexture(index);
        const RenderTexture* attachments[] = {texture};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        std::unique_ptr<RenderFramebuffer> framebuffer = device.createFramebuffer(framebufferDesc);

        // Left part red, right part blue, one green pixel at (50, 20).
        list->begin();
        const RenderTextureBarrier toDraw{texture, RenderTextureLayout::COLOR_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toDraw, 1);
        list->setFramebuffer(framebuffer.get());
        // Right and bottom edges are exclusive: this covers x 0 to 39, the next one x 40 to 69,
        // and the dot exactly one pixel. The checks at x 39 and 40 therefore test both sides of
        // the seam.
        const RenderRect left{0, 0, 40, 30};
        const RenderRect right{40, 0, 70, 30};
        const RenderRect dot{50, 20, 51, 21};
        list->clearColor(0, RenderColor{1.0f, 0.0f, 0.0f, 1.0f}, &left, 1);
        list->clearColor(0, RenderColor{0.0f, 0.0f, 1.0f, 1.0f}, &right, 1);
        // Has to come after the blue clear, which covers the same spot. The alpha of 0.5 gives the
        // image a pixel that is not opaque, so the alpha check at the end proves that the PNG does
        // not just copy the channel.
        list->clearColor(0, RenderColor{0.0f, 1.0f, 0.0f, 0.5f}, &dot, 1);
        list->setFramebuffer(nullptr);
        Vexo::ScreenshotCapture capture;
        // This only records the copy into the list. The capture is pending from here until write()
        // has stored the file, which needs the pixels and so has to follow the fence wait.
        ASSERT_TRUE(capture.record(device, *list, *texture, swapChain->getWidth(), swapChain->getHeight()));
        EXPECT_TRUE(capture.pending());
        // An image must be in the present layout when it is presented, so this is recorded after
        // the capture, as the last use of the texture in the list.
        const RenderTextureBarrier toPresent{texture, RenderTextureLayout::PRESENT};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toPresent, 1);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        RenderCommandSemaphore* signals[] = {drawn.get()};
        queue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        queue->waitForCommandFence(fence.get());
        // Capturing starts right before the write, because the text is compared whole: any other
        // output in between would fail the test.
        testing::internal::CaptureStderr();
        capture.write(path);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Vexo] screenshot -> " + path + " (70x30)\n");
        EXPECT_FALSE(capture.pending());
        EXPECT_TRUE(swapChain->present(index, signals, 1));
        // The present's semaphore is still in use until the queue is idle.
        auto* vulkanQueue = static_cast<VulkanCommandQueue*>(queue.get());
        // Vulkan requires callers to serialise access to a queue, so its mutex is held during the
        // wait.
        std::lock_guard<std::mutex> lock(*vulkanQueue->queue->mutex);
        vkQueueWaitIdle(vulkanQueue->queue->vk);
    }
    SDL_DestroyWindow(window);

    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(width, 70);
    EXPECT_EQ(height, 30);
    // Red and blue also test the channel order: the swap chain stores blue first and the PNG red
    // first, so a missing swap would read as 0x0000FF here.
    EXPECT_EQ(rgbAt(rgba, width, 0, 0), 0xFF0000u);
    EXPECT_EQ(rgbAt(rgba, width, 39, 29), 0xFF0000u);
    EXPECT_EQ(rgbAt(rgba, width, 40, 0), 0x0000FFu);
    EXPECT_EQ(rgbAt(rgba, width, 69, 29), 0x0000FFu);
    // Green looks the same with red and blue swapped, so this pixel tests position: a row is 70 *
    // 4 = 280 bytes, and a wrong row length would have moved the dot by row 20.
    EXPECT_EQ(rgbAt(rgba, width, 50, 20), 0x00FF00u);
    EXPECT_EQ(rgba[(20 * width + 50) * 4 + 3], 255); // alpha is always opaque
    stbi_image_free(rgba);
    // Read after the block and the window are gone, so messages from their destruction count as
    // well.
    EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0);
}

} // namespace
} // namespace screenshot_capture_test
