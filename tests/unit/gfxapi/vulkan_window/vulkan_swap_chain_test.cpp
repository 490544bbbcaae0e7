// The swap chain of an SDL window on a private X server, presenting through lavapipe
// with the validation layer watching: what is presented is read back from the
// window, the chain follows the window's size and is rebuilt for a vertical-sync
// change, and present pacing stays off on a device without present id and wait.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_vulkan.h>

#include <memory>
#include <mutex>
#include <string>

#include "swap_chain_window.h"
#include "gfxapi/vulkan/vulkan_command_queue.h"
#include "gfxapi/vulkan/vulkan_swap_chain.h"
#include "vulkan_test_device.h"

namespace pravik {
namespace vulkan_swap_chain_test {
namespace {

// Rules of the chain's parameters, against made-up surface answers.
TEST(VulkanSwapChainRules, ImageCountIsClampedToTheSurfacesLimits) {
    // A maximum of 0 is Vulkan's way of saying that the surface sets no upper limit.
    struct Case {
        uint32_t requested, minimum, maximum, expected;
    };
    // Within limits of 2 to 8, a request for 3 stays 3, 1 is raised to 2 and 9 is lowered to 8.
    // With no maximum the request does not count at all: asking for 3 with a minimum of 2 gives 2.
    const Case cases[] = {
        {3, 2, 0, 2}, // no maximum: the minimum
        {3, 2, 8, 3}, {1, 2, 8, 2}, {9, 2, 8, 8}, {2, 3, 0, 3}, {3, 3, 3, 3},
    };
    for (const Case& c : cases) {
        VkSurfaceCapabilitiesKHR capabilities{};
        capabilities.minImageCount = c.minimum;
        capabilities.maxImageCount = c.maximum;
        EXPECT_EQ(clampSwapChainTextureCount(c.requested, capabilities), c.expected)
            << c.requested << " in [" << c.minimum << ", " << c.maximum << "]";
    }
}

TEST(VulkanSwapChainRules, ExtentIsTheSurfacesCurrentOneElseTheWindowsSizeWithinItsLimits) {
    struct Case {
        uint32_t windowWidth, windowHeight, currentWidth, currentHeight, expectedWidth, expectedHeight;
    };
    // A current extent of UINT32_MAX in both directions is how a surface says that the swap chain
    // decides its size. Each side is then clamped on its own: 5000 by 8 becomes 4096 by 16 under
    // the limits set in the loop.
    const Case cases[] = {
        {1920, 1080, 960, 720, 960, 720}, // the surface's own extent wins
        {640, 480, 640, 480, 640, 480},
        {640, 480, UINT32_MAX, UINT32_MAX, 640, 480}, // no current extent: the window's size
        {5000, 8, UINT32_MAX, UINT32_MAX, 4096, 16},  // within the limits
    };
    for (const Case& c : cases) {
        VkSurfaceCapabilitiesKHR capabilities{};
        capabilities.currentExtent = {c.currentWidth, c.currentHeight};
        capabilities.minImageExtent = {16, 16};
        capabilities.maxImageExtent = {4096, 4096};
        const VkExtent2D extent = swapChainExtent(c.windowWidth, c.windowHeight, capabilities);
        EXPECT_EQ(extent.width, c.expectedWidth) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(extent.height, c.expectedHeight) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(VulkanSwapChainRules, CompositeAlphaAndPresentModeChoices) {
    // Opaque wins when it is offered and inherit comes next. A surface with neither gives 0, which
    // is no valid mode and so tells the caller that nothing fits.
    EXPECT_EQ(pickCompositeAlpha(VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR | VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR),
              VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR);
    EXPECT_EQ(pickCompositeAlpha(VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR | VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR),
              VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR);
    EXPECT_EQ(pickCompositeAlpha(VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR), 0);

    // The first argument is the wish for vertical sync, the second whether the surface offers
    // IMMEDIATE. FIFO is the fallback because Vulkan requires every presentable surface to support
    // it.
    EXPECT_EQ(vsyncPresentMode(true, true), VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_EQ(vsyncPresentMode(false, true), VK_PRESENT_MODE_IMMEDIATE_KHR);
    EXPECT_EQ(vsyncPresentMode(false, false), VK_PRESENT_MODE_FIFO_KHR);
}

// The expected id is the latest present id minus the latency plus 1, so id 3 with latency 2 gives
// 3 - 2 + 1 = 2. While fewer presents than the latency have been made the result is 0, meaning
// there is nothing to wait for, as with id 1 and latency 2.
TEST(VulkanSwapChainRules, PacingWaitsForThePresentThatKeepsTheLatency) {
    // Present ids 1, 2, 3 each followed by a wait.
    EXPECT_EQ(presentIdToWaitFor(0, 1), 0u);
    EXPECT_EQ(presentIdToWaitFor(1, 1), 1u);
    EXPECT_EQ(presentIdToWaitFor(3, 1), 3u);
    EXPECT_EQ(presentIdToWaitFor(1, 2), 0u);
    EXPECT_EQ(presentIdToWaitFor(2, 2), 1u);
    EXPECT_EQ(presentIdToWaitFor(3, 2), 2u); // the third wait, latency 2: present 2
    // A latency of 0 counts as 1 rather than waiting for a present not made yet.
    EXPECT_EQ(presentIdToWaitFor(4, 0), 4u);
}

// Gives each test a direct command queue and a frame recorder on the device that VulkanTestDevice
// hands out. Tests declare their window before the swap chain, so the chain and its surface are
// destroyed first, and both are gone before TearDown runs.
class VulkanSwapChainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the device is fetched, because the instance takes its surface
        // extensions from SDL's running video. A fatal failure here keeps the test body from
        // running.
        ASSERT_TRUE(test::startWindowSystem());
        testDevice = test::VulkanTestDevice::get();
        ASSERT_NE(testDevice, nullptr);
        device = &testDevice->device();
        queuePointer = device->createCommandQueue(RenderCommandListType::DIRECT);
        ASSERT_NE(queuePointer, nullptr);
        queue = static_cast<VulkanCommandQueue*>(queuePointer.get());
        frames = std::make_unique<test::ClearFrames>(*device, *queue);
    }

    // The recorder goes before the queue it refers to. The message count is read last, so that
    // complaints raised while these objects are destroyed fail the test too.
    void TearDown() override {
        frames.reset();
        queuePointer.reset();
        EXPECT_EQ(test::VulkanTestDevice::messageCount(), 0);
    }

    // Asks for three images and a latency of one frame. The result has no images yet; the test
    // must call resize() before it presents.
    std::unique_ptr<RenderSwapChain> makeSwapChain(SDL_Window* window, RenderFormat format = RenderFormat::B8G8R8A8_UNORM,
                                                   bool presentWait = false) {
        RenderSwapChainDesc desc;
        desc.renderWindow = window;
        desc.format = format;
        desc.textureCount = 3;
        desc.presentWait = presentWait;
        desc.maxFrameLatency = 1;
        return queue->createSwapChain(desc);
    }

    // An unchecked downcast that gives tests the backend's own fields. It holds because the Vulkan
    // queue makes these chains, and the reference is good only while the pointer still owns the
    // chain.
    static VulkanSwapChain& vulkan(std::unique_ptr<RenderSwapChain>& swapChain) {
        return static_cast<VulkanSwapChain&>(*swapChain);
    }

    test::VulkanTestDevice* testDevice = nullptr;
    VulkanDevice* device = nullptr;
    // Owns the queue; the plain pointer below is the same object seen as its Vulkan type.
    std::unique_ptr<RenderCommandQueue> queuePointer;
    VulkanCommandQueue* queue = nullptr;
    std::unique_ptr<test::ClearFrames> frames;
};

TEST_F(VulkanSwapChainWindow, PresentedColoursAreWhatTheWindowShows) {
    test::TestWindow window(64, 48);
    ASSERT_NE(window.get(), nullptr);
    std::unique_ptr<RenderSwapChain> swapChain = makeSwapChain(window.get());
    ASSERT_NE(swapChain, nullptr);
    VulkanSwapChain& chain = vulkan(swapChain);

    // Only the surface so far: the first resize makes the chain.
    EXPECT_NE(chain.surface, VK_NULL_HANDLE);
    // Creation stops at the surface and its format. The chain counts as empty and in need of a
    // resize, which is what sends a renderer to resize() before its first frame.
    EXPECT_EQ(chain.vk, VK_NULL_HANDLE);
    EXPECT_TRUE(swapChain->isEmpty());
    EXPECT_TRUE(swapChain->needsResize());
    EXPECT_EQ(swapChain->getWindow(), window.get());
    EXPECT_EQ(chain.pickedSurfaceFormat.format, VK_FORMAT_B8G8R8A8_UNORM);
    // The queue keeps a set of its live swap chains. The end of this test checks that destroying
    // the chain takes it out again.
    EXPECT_EQ(queue->swapChains.count(&chain), 1u);
    EXPECT_TRUE(swapChain->isVsync());

    ASSERT_TRUE(swapChain->resize());
    EXPECT_FALSE(swapChain->isEmpty());
    EXPECT_FALSE(swapChain->needsResize());
    EXPECT_EQ(swapChain->getWidth(), 64u);
    EXPECT_EQ(swapChain->getHeight(), 48u);
    EXPECT_EQ(chain.createInfo.imageExtent.width, 64u);
    EXPECT_EQ(chain.createInfo.presentMode, VK_PRESENT_MODE_FIFO_KHR);
    ASSERT_GE(swapChain->getTextureCount(), 2u);
    ASSERT_EQ(chain.textures.size(), swapChain->getTextureCount());
    for (uint32_t i = 0; i < swapChain->getTextureCount(); ++i) {
        const auto* texture = static_cast<const VulkanTexture*>(swapChain->getTexture(i));
        ASSERT_NE(texture, nullptr);
        // The images belong to the swap chain, so the texture must not destroy them; only the view
        // is made for it.
        EXPECT_FALSE(texture->ownsImage);
        EXPECT_NE(texture->vk, VK_NULL_HANDLE);
        EXPECT_NE(texture->imageView, VK_NULL_HANDLE);
        // A new swap-chain image has no defined contents or layout, and the first barrier on it
        // must start from there.
        EXPECT_EQ(texture->textureLayout, RenderTextureLayout::UNKNOWN);
        EXPECT_EQ(texture->desc.dimension, RenderTextureDimension::TEXTURE_2D);
        EXPECT_EQ(texture->desc.format, RenderFormat::B8G8R8A8_UNORM);
        EXPECT_EQ(texture->desc.width, 64u);
        EXPECT_EQ(texture->desc.height, 48u);
        EXPECT_EQ(texture->desc.flags, RenderTextureFlag::RENDER_TARGET);
        EXPECT_EQ(texture->imageSubresourceRange.aspectMask, VkImageAspectFlags(VK_IMAGE_ASPECT_COLOR_BIT));
    }

    // More frames than images, so images come round again; each shows in the window.
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x3366CC, 0xFFFFFF, 0x102030};
    for (uint32_t colour : colours) {
        ASSERT_TRUE(frames->present(*swapChain, colour));
        // Only the first read polls. Once one pixel has the new colour the whole image has been
        // shown, so the others are read once. The corners (0, 0) and (63, 47) prove that the image
        // covers all 64 by 48 pixels.
        EXPECT_EQ(window.waitForPixel(0, 0, colour), colour);
        EXPECT_EQ(window.pixel(63, 47), colour);
        EXPECT_EQ(window.pixel(31, 20), colour);
    }
    // Ids are handed out only when present wait is in use, so five presents leave the counter at
    // 0.
    EXPECT_EQ(chain.currentPresentId, 0u);

    // Destroyed by hand, ahead of the end of scope, so that the queue's set can be checked while
    // the queue still exists.
    swapChain.reset();
    EXPECT_TRUE(queue->swapChains.empty());
}

TEST_F(VulkanSwapChainWindow, ResizeFollowsTheWindowsNewSize) {
    test::TestWindow window(40, 30);
    std::unique_ptr<RenderSwapChain> swapChain = makeSwapChain(window.get());
    ASSERT_TRUE(swapChain->resize());
    ASSERT_TRUE(frames->present(*swapChain, 0x0000FF));
    EXPECT_EQ(window.waitForPixel(39, 29, 0x0000FF), 0x0000FFu);
    // Kept only to compare handles; the next resize retires this chain.
    const VkSwapchainKHR first = vulkan(swapChain).vk;

    window.resize(100, 70);
    EXPECT_TRUE(swapChain->needsResize());
    // The width is that of the images in use, not of the window, so it stays 40 until the chain is
    // rebuilt.
    EXPECT_EQ(swapChain->getWidth(), 40u); // until the resize
    ASSERT_TRUE(swapChain->resize());
    EXPECT_FALSE(swapChain->needsResize());
    EXPECT_EQ(swapChain->getWidth(), 100u);
    EXPECT_EQ(swapChain->getHeight(), 70u);
    // Passing the old handle lets the driver hand over from one chain to the next on the same
    // surface.
    EXPECT_EQ(vulkan(swapChain).createInfo.oldSwapchain, first);
    for (uint32_t i = 0; i < swapChain->getTextureCount(); ++i) {
        const auto* texture = static_cast<const VulkanTexture*>(swapChain->getTexture(i));
        EXPECT_EQ(texture->desc.width, 100u);
        EXPECT_EQ(texture->desc.height, 70u);
        EXPECT_NE(texture->imageView, VK_NULL_HANDLE);
    }
    ASSERT_TRUE(frames->present(*swapChain, 0xFFFF00));
    // Pixel (99, 69) lies outside the old 40 by 30 area, so it can show yellow only if the new
    // chain's images have the new size.
    EXPECT_EQ(window.waitForPixel(99, 69, 0xFFFF00), 0xFFFF00u);
    EXPECT_EQ(window.pixel(0, 0), 0xFFFF00u);

    // Smaller again.
    window.resize(24, 16);
    EXPECT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(swapChain->resize());
    EXPECT_EQ(swapChain->getWidth(), 24u);
    ASSERT_TRUE(frames->present(*swapChain, 0x00FFFF));
    EXPECT_EQ(window.waitForPixel(23, 15, 0x00FFFF), 0x00FFFFu);
}

// Without a window manager, a fullscreen request changes the size SDL reports but not the X
// window, so the surface keeps its own extent: the chain is made at the surface's extent
// (anything else is outside its capabilities) and is not asked for again at every frame.
TEST_F(VulkanSwapChainWindow, TheChainTakesTheSurfacesExtentWhereTheWindowsReportedSizeDiffers) {
    test::TestWindow window(64, 48);
    std::unique_ptr<RenderSwapChain> swapChain = makeSwapChain(window.get());
    ASSERT_TRUE(swapChain->resize());
    ASSERT_EQ(SDL_SetWindowFullscreen(window.get(), SDL_WINDOW_FULLSCREEN_DESKTOP), 0) << SDL_GetError();
    int reportedWidth = 0;
    int reportedHeight = 0;
    SDL_Vulkan_GetDrawableSize(window.get(), &reportedWidth, &reportedHeight);
    VulkanSwapChain& chain = vulkan(swapChain);
    VkSurfaceCapabilitiesKHR capabilities{};
    ASSERT_EQ(vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device->physicalDevice, chain.surface, &capabilities),
              VK_SUCCESS);
    // The test proves nothing unless the two sizes differ, so an environment in which they agree
    // stops it here instead of letting it pass.
    ASSERT_NE(static_cast<uint32_t>(reportedWidth), capabilities.currentExtent.width)
        << "the window's reported size follows the X window here; nothing differs";

    // The change in the reported size is enough to ask for a resize, even though the surface's
    // extent has not moved.
    EXPECT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(swapChain->resize());
    EXPECT_EQ(chain.createInfo.imageExtent.width, capabilities.currentExtent.width);
    EXPECT_EQ(chain.createInfo.imageExtent.height, capabilities.currentExtent.height);
    EXPECT_EQ(swapChain->getWidth(), capabilities.currentExtent.width);
    EXPECT_EQ(swapChain->getHeight(), capabilities.currentExtent.height);
    // The reported size still differs from the chain's extent at this point. If that difference
    // alone counted, this would be true after every resize and the chain would be rebuilt without
    // end.
    EXPECT_FALSE(swapChain->needsResize());
    ASSERT_TRUE(frames->present(*swapChain, 0x00FF00));
    EXPECT_EQ(window.waitForPixel(63, 47, 0x00FF00), 0x00FF00u);
}

// Minimising must not tear anything down: the resize fails, the size reads as 0, and the Vulkan
// objects stay until a later resize can replace them.
TEST_F(VulkanSwapChainWindow, AMinimisedWindowIsEmptyAndKeepsItsChainUntilRestored) {
    test::TestWindow window(32, 24);
    std::unique_ptr<RenderSwapChain> swapChain = makeSwapChain(window.get());
    VulkanSwapChain& chain = vulkan(swapChain);
    ASSERT_TRUE(swapChain->resize());
    ASSERT_TRUE(frames->present(*swapChain, 0x808080));
    const VkSwapchainKHR kept = chain.vk;

    window.setMinimised(true);
    EXPECT_TRUE(swapChain->needsResize());
    // Failing is the expected answer for a window without an area, and a renderer can skip its
    // frame on it.
    EXPECT_FALSE(swapChain->resize());
    EXPECT_TRUE(swapChain->isEmpty());
    EXPECT_EQ(swapChain->getWidth(), 0u);
    // The old chain and its views stay until a resize succeeds.
    EXPECT_EQ(chain.vk, kept);
    for (const auto& texture : chain.textures) {
        EXPECT_NE(texture->imageView, VK_NULL_HANDLE);
    }

    window.setMinimised(false);
    // The window comes back at the same 32 by 24, but the size recorded while it was minimised is
    // 0, so the chain still asks for a resize.
    EXPECT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(swapChain->resize());
    EXPECT_FALSE(swapChain->isEmpty());
    EXPECT_EQ(swapChain->getWidth(), 32u);
    ASSERT_TRUE(frames->present(*swapChain, 0x00FF00));
    EXPECT_EQ(window.waitForPixel(31, 23, 0x00FF00), 0x00FF00u);
}

TEST_F(VulkanSwapChainWindow, VsyncChangeRebuildsTheChainWithTheOtherPresentMode) {
    test::TestWindow window(32, 32);
    std::unique_ptr<RenderSwapChain> swapChain = makeSwapChain(window.get());
    VulkanSwapChain& chain = vulkan(swapChain);
    ASSERT_TRUE(swapChain->resize());
    // A precondition of the test: without IMMEDIATE, turning vertical sync off would change
    // nothing and the checks below would mean little.
    ASSERT_TRUE(chain.immediatePresentModeSupported) << "lavapipe on X11 offers IMMEDIATE";

    swapChain->setVsync(false);
    // isVsync() answers for the mode the chain was built with, not the one last asked for. The gap
    // between the two is what makes needsResize() true.
    EXPECT_TRUE(swapChain->isVsync()); // until the resize
    EXPECT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(swapChain->resize());
    EXPECT_FALSE(swapChain->needsResize());
    EXPECT_FALSE(swapChain->isVsync());
    EXPECT_EQ(chain.createdPresentMode, VK_PRESENT_MODE_IMMEDIATE_KHR);
    EXPECT_EQ(chain.createInfo.presentMode, VK_PRESENT_MODE_IMMEDIATE_KHR);
    ASSERT_TRUE(frames->present(*swapChain, 0xFF00FF));
    EXPECT_EQ(window.waitForPixel(16, 16, 0xFF00FF), 0xFF00FFu);

    // Going back takes the same path, with the window's size unchanged, so the present mode alone
    // is the reason for the rebuild.
    swapChain->setVsync(true);
    EXPECT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(swapChain->resize());
    EXPECT_TRUE(swapChain->isVsync());
    EXPECT_EQ(chain.createdPresentMode, VK_PRESENT_MODE_FIFO_KHR);
    ASSERT_TRUE(frames->present(*swapChain, 0x00FF00));
    EXPECT_EQ(window.waitForPixel(16, 16, 0x00FF00), 0x00FF00u);

    // A surface without IMMEDIATE keeps FIFO: nothing to rebuild.
    chain.immediatePresentModeSupported = false;
    swapChain->setVsync(false);
    // The mode wanted falls back to FIFO, equal to the mode already in use, so no rebuild is
    // requested and vertical sync is still reported as on.
    EXPECT_EQ(chain.requiredPresentMode, VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_FALSE(swapChain->needsResize());
    EXPECT_TRUE(swapChain->isVsync());
}

// The chain is asked for present wait on a device that lacks it. The request has to be dropped
// quietly, with presents and wait() still working.
TEST_F(VulkanSwapChainWindow, PresentPacingStaysOffOnADeviceWithoutPresentWait) {
    // These two checks guard the premise. On a device with either feature, the zeros expected at
    // the end would no longer be the right answers.
    ASSERT_FALSE(device->capabilities.presentWait) << "lavapipe has neither present id nor present wait";
    ASSERT_FALSE(device->capabilities.displayTiming);
    test::TestWindow window(16, 16);
    std::unique_ptr<RenderSwapChain> swapChain = makeSwapChain(window.get(), RenderFormat::B8G8R8A8_UNORM, true);
    VulkanSwapChain& chain = vulkan(swapChain);
    ASSERT_TRUE(swapChain->resize());
    EXPECT_FALSE(chain.usesPresentWait());
    for (uint32_t colour : {0x112233u, 0x445566u, 0x778899u}) {
        ASSERT_TRUE(frames->present(*swapChain, colour));
        swapChain->wait(); // returns at once: there is nothing to wait on
        EXPECT_EQ(window.waitForPixel(8, 8, colour), colour);
    }
    EXPECT_EQ(chain.currentPresentId, 0u);
    // Zero stands for an unknown rate, as the device has no display timing to ask.
    EXPECT_EQ(swapChain->getRefreshRate(), 0u);
}

// The renderer's frame through the interface alone: resize when needed, acquire,
// bring the image to COLOR_WRITE, clear it through a framebuffer, bring it to PRESENT,
// submit waiting on the acquire and signalling the present's semaphore. Images come
// round again, and after a resize their first barrier starts from UNDEFINED (the
// validation layer checks every layout the barriers claim).
TEST_F(VulkanSwapChainWindow, TheInterfacesFramePathPresentsThroughACommandList) {
    test::TestWindow window(48, 32);
    std::unique_ptr<RenderSwapChain> swapChain = makeSwapChain(window.get());
    std::unique_ptr<RenderCommandList> commandList = queue->createCommandList();
    ASSERT_NE(commandList, nullptr);
    std::unique_ptr<RenderCommandFence> fence = device->createCommandFence();

    // Fatal assertions are allowed here because the lambda returns nothing, but they leave only
    // the lambda: the test goes on to the next frame with the failure recorded.
    auto frame = [&](const RenderColor& colour) {
        // True on the first frame, when no chain exists yet, and again after the window changes
        // size below.
        if (swapChain->needsResize()) {
            EXPECT_TRUE(swapChain->resize());
        }
        ASSERT_FALSE(swapChain->isEmpty());
        std::unique_ptr<RenderCommandSemaphore> acquired = device->createCommandSemaphore();
        std::unique_ptr<RenderCommandSemaphore> drawn = device->createCommandSemaphore();
        uint32_t index = 0;
        ASSERT_TRUE(swapChain->acquireTexture(acquired.get(), &index));
        RenderTexture* texture = swapChain->getTexture(index);
        RenderFramebufferDesc framebufferDesc;
        const RenderTexture* attachments[] = {texture};
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        // Made anew each frame around the acquired image, and destroyed when the lambda ends,
        // after the queue has gone idle.
        std::unique_ptr<RenderFramebuffer> framebuffer = device->createFramebuffer(framebufferDesc);

        commandList->begin();
        // The barrier names only the layout to go to. The one to come from is tracked on the
        // texture, so a stale value after a resize would show up as a validation message and fail
        // TearDown.
        const RenderTextureBarrier toDraw{texture, RenderTextureLayout::COLOR_WRITE};
        commandList->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toDraw, 1);
        commandList->setFramebuffer(framebuffer.get());
        commandList->clearColor(0, colour, nullptr, 0);
        const RenderTextureBarrier toPresent{texture, RenderTextureLayout::PRESENT};
        commandList->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toPresent, 1);
        commandList->end();
        const RenderCommandList* lists[] = {commandList.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        // The same array is signalled by the submit and waited on by the present, which keeps the
        // image from being shown before it is drawn.
        RenderCommandSemaphore* signals[] = {drawn.get()};
        queue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        EXPECT_TRUE(swapChain->present(index, signals, 1));
        swapChain->wait();
        queue->waitForCommandFence(fence.get());
        // The fence covers the submitted list but not the present's wait on its semaphore. The
        // queue is therefore drained before the two semaphores go out of scope.
        std::lock_guard<std::mutex> lock(*queue->queue->mutex);
        vkQueueWaitIdle(queue->queue->vk);
    };

    // Four frames are one more than the three images requested, so that an image is used a second
    // time and its barrier starts from the layout its last present left.
    for (int i = 0; i < 4; ++i) {
        frame(RenderColor{1.0f, 0.0f, 0.0f, 1.0f});
    }
    EXPECT_EQ(window.waitForPixel(47, 31, 0xFF0000), 0xFF0000u);
    window.resize(56, 40);
    for (int i = 0; i < 4; ++i) {
        frame(RenderColor{0.0f, 0.0f, 1.0f, 1.0f});
    }
    EXPECT_EQ(swapChain->getWidth(), 56u);
    // The pixel (55, 39) did not exist in the old 48 by 32 window, so blue there shows that the
    // rebuilt chain reached the screen.
    EXPECT_EQ(window.waitForPixel(55, 39, 0x0000FF), 0x0000FFu);
    commandList.reset();
}

// Creating the chain still returns an object when the surface cannot be made. Its state then has
// to refuse work without touching the null surface.
TEST_F(VulkanSwapChainWindow, WithoutAWindowThereIsNoSurfaceAndTheChainStaysEmpty) {
    ::testing::internal::CaptureStderr();
    std::unique_ptr<RenderSwapChain> swapChain = makeSwapChain(nullptr);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // rfind with position 0 matches only at the very start, so this is a prefix check. What
    // follows is SDL's own error text, which the test does not pin down.
    EXPECT_EQ(printed.rfind("SDL_Vulkan_CreateSurface failed: ", 0), 0u) << printed;
    VulkanSwapChain& chain = vulkan(swapChain);
    EXPECT_EQ(chain.surface, VK_NULL_HANDLE);
    // A chain that failed to set up is not entered in the queue's set, unlike the working one in
    // the first window test.
    EXPECT_EQ(queue->swapChains.count(&chain), 0u);
    EXPECT_TRUE(swapChain->isEmpty());
    EXPECT_TRUE(swapChain->needsResize());
    EXPECT_FALSE(swapChain->resize());
    EXPECT_EQ(swapChain->getRefreshRate(), 0u);
}

// Here set-up fails one step later than without a window: the surface exists, but no format of it
// matches. The chain object keeps the surface and can never be resized into use.
TEST_F(VulkanSwapChainWindow, ASurfaceWithoutTheFormatLeavesAnEmptyChain) {
    test::TestWindow window(16, 16);
    ::testing::internal::CaptureStderr();
    // A single-channel float format is not one the surface offers for presenting, which forces the
    // failure.
    std::unique_ptr<RenderSwapChain> swapChain = makeSwapChain(window.get(), RenderFormat::R32_FLOAT);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "No compatible surface formats were found.\n");
    VulkanSwapChain& chain = vulkan(swapChain);
    EXPECT_NE(chain.surface, VK_NULL_HANDLE);
    EXPECT_EQ(queue->swapChains.count(&chain), 0u);
    EXPECT_TRUE(swapChain->isEmpty());
    EXPECT_TRUE(swapChain->needsResize());
    EXPECT_FALSE(swapChain->resize());
    EXPECT_EQ(chain.vk, VK_NULL_HANDLE);
    // The count was clamped before the formats were read.
    VkSurfaceCapabilitiesKHR capabilities{};
    ASSERT_EQ(vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device->physicalDevice, chain.surface, &capabilities), VK_SUCCESS);
    // The three images that makeSwapChain asks for, put through the same clamp with this surface's
    // real limits. The count is set even though no image was made.
    EXPECT_EQ(swapChain->getTextureCount(), clampSwapChainTextureCount(3, capabilities));
    uint32_t index = 0;
    // Both calls have to give up before they use their arguments, as there is no chain, the
    // semaphore is null and image 0 does not exist.
    EXPECT_FALSE(swapChain->acquireTexture(nullptr, &index));
    EXPECT_FALSE(swapChain->present(0, nullptr, 0));
}

} // namespace
} // namespace vulkan_swap_chain_test
} // namespace pravik
