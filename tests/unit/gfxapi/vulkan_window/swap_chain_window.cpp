/*
 * Gives the swap-chain tests a real X11 window and a minimal way to draw into it. TestWindow
 * creates the window through SDL, then goes past SDL to Xlib to wait for the server, set window
 * state and read pixels back. ClearFrames takes one acquired image through a clear and a present,
 * using a single command buffer and fence that every frame reuses. That reuse works because each
 * present that gets an image waits for the queue to go idle before it returns. The tests start the
 * window system first, then make a window and its swap chain, then present and poll a pixel until
 * the colour arrives.
 */
#include "swap_chain_window.h"

#include <gtest/gtest.h>

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "private_xvfb.h"
#include "sdl_window_system.h"
#include "gfxapi/vulkan/vulkan_command_sync.h"
#include "gfxapi/vulkan/vulkan_texture.h"

namespace pravik::test {

namespace swap_chain_window {
namespace {

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

// Looks up the Xlib display and window behind an SDL window. The version must be filled in first,
// since SDL uses it to check the layout of the struct. On failure, or on a driver other than x11,
// the display stays null, and callers test for that.
X11Window x11Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    X11Window found;
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        found.display = info.info.x11.display;
        found.window = info.info.x11.window;
    }
    return found;
}

// Splits 0xRRGGBB into floats from 0 to 1 with full alpha. For example 0x3366CC gives 51/255 =
// 0.2, 102/255 = 0.4 and 204/255 = 0.8, which an 8-bit UNORM image stores as the same three bytes,
// so the pixel read back can be compared exactly.
VkClearColorValue clearColourOf(uint32_t rgb) {
    VkClearColorValue value{};
    value.float32[0] = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    value.float32[1] = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    value.float32[2] = static_cast<float>(rgb & 0xFF) / 255.0f;
    value.float32[3] = 1.0f;
    return value;
}

VkImageMemoryBarrier imageBarrier(VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags sourceAccess,
                                  VkAccessFlags destinationAccess) {
    VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    barrier.srcAccessMask = sourceAccess;
    barrier.dstAccessMask = destinationAccess;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    // Both families are ignored because the image stays on one queue family and no ownership
    // transfer is wanted.
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    // Covers the colour aspect of one mip level and one array layer, which is the whole of a
    // swap-chain image here.
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    return barrier;
}

} // namespace
} // namespace swap_chain_window

bool startWindowSystem() {
    return ::test::start_sdl_window_system();
}

// A constructor cannot use gtest's fatal assertions, so a failed creation is recorded and leaves
// the window null; tests can check get() before going on. The XSync makes the server process the
// creation before anyone asks about the window.
TestWindow::TestWindow(int width, int height) {
    window = SDL_CreateWindow("swap chain", 0, 0, width, height, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        ADD_FAILURE() << "SDL_CreateWindow: " << SDL_GetError();
        return;
    }
    const swap_chain_window::X11Window x11 = swap_chain_window::x11Of(window);
    if (x11.display != nullptr) {
        XSync(x11.display, False);
    }
}

TestWindow::~TestWindow() {
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
}

// Polls at most 200 times with 10 ms between, about two seconds. Running out of tries is not
// reported here; it shows in the caller's own size checks.
void TestWindow::resize(int width, int height) {
    SDL_SetWindowSize(window, width, height);
    const swap_chain_window::X11Window x11 = swap_chain_window::x11Of(window);
    if (x11.display == nullptr) {
        return;
    }
    // The surface asks the server for the window's geometry: wait until it has it.
    for (int i = 0; i < 200; ++i) {
        XSync(x11.display, False);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x11.display, x11.window, &attributes) != 0 && attributes.width == width &&
            attributes.height == height) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Lets SDL take in the events the size change caused, so its own idea of the window is up to
    // date as well.
    SDL_PumpEvents();
}

void TestWindow::setMinimised(bool minimised) {
    const swap_chain_window::X11Window x11 = swap_chain_window::x11Of(window);
    if (x11.display == nullptr) {
        return;
    }
    // There is no window manager on the private server: the test plays its part.
    const Atom state = XInternAtom(x11.display, "_NET_WM_STATE", False);
    const Atom hidden = XInternAtom(x11.display, "_NET_WM_STATE_HIDDEN", False);
    // Replacing the property with one atom marks the window hidden, and replacing it with zero
    // atoms empties the list, which means restored. Xlib takes format 32 data as an array of
    // longs, and an Atom has that size.
    XChangeProperty(x11.display, x11.window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hidden), minimised ? 1 : 0);
    XSync(x11.display, False);
    for (int i = 0; i < 200; ++i) {
        // SDL changes its window flags only while handling events, so each try has to pump before
        // it looks at the flag.
        SDL_PumpEvents();
        const bool seen = (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
        if (seen == minimised) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "SDL did not see the window " << (minimised ? "minimised" : "restored");
}

// Failures return 0xFFFFFFFF, which no 24-bit colour can equal, so a failed read is never mistaken
// for white (0xFFFFFF).
uint32_t TestWindow::pixel(int x, int y) const {
    const swap_chain_window::X11Window x11 = swap_chain_window::x11Of(window);
    if (x11.display == nullptr) {
        ADD_FAILURE() << "the window has no X11 window";
        return 0xFFFFFFFFu;
    }
    XSync(x11.display, False);
    XImage* image = XGetImage(x11.display, x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        ADD_FAILURE() << "XGetImage gave nothing at " << x << ", " << y;
        return 0xFFFFFFFFu;
    }
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Keeps the low 24 bits, dropping whatever the server holds in the top byte of a 32-bit pixel.
    // The colour masks are not consulted: red is taken to be in the highest of the three bytes.
    return static_cast<uint32_t>(value & 0xFFFFFF);
}

// Showing a presented image is not synchronous with the present call, hence the polling. The pixel
// is read at least once, and returning the last value lets a failed comparison print what was
// really there.
uint32_t TestWindow::waitForPixel(int x, int y, uint32_t rgb) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    uint32_t value = pixel(x, y);
    while (value != rgb && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        value = pixel(x, y);
    }
    return value;
}

// Keeps references to the device and queue, so both must outlive this object. The fence starts
// unsignalled, as a submit requires.
ClearFrames::ClearFrames(VulkanDevice& device, VulkanCommandQueue& queue) : device(device), queue(queue) {
    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    // Without this flag the command buffer could not be reset on its own at each frame.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = queue.familyIndex;
    EXPECT_EQ(vkCreateCommandPool(device.vk, &poolInfo, nullptr, &pool), VK_SUCCESS);
    VkCommandBufferAllocateInfo allocateInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocateInfo.commandPool = pool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    EXPECT_EQ(vkAllocateCommandBuffers(device.vk, &allocateInfo, &commandBuffer), VK_SUCCESS);
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    EXPECT_EQ(vkCreateFence(device.vk, &fenceInfo, nullptr, &fence), VK_SUCCESS);
}

ClearFrames::~ClearFrames() {
    vkDestroyFence(device.vk, fence, nullptr);
    // Destroying the pool also frees the command buffer allocated from it.
    vkDestroyCommandPool(device.vk, pool, nullptr);
}

bool ClearFrames::present(RenderSwapChain& swapChain, uint32_t rgb) {
    // Fresh semaphores each frame: a present's wait has no fence to say when it is
    // over, so none is reused; the queue is idle before they go.
    std::unique_ptr<RenderCommandSemaphore> acquired = device.createCommandSemaphore();
    std::unique_ptr<RenderCommandSemaphore> drawn = device.createCommandSemaphore();
    uint32_t index = 0;
    // Nothing has been submitted yet, so leaving here keeps the fence unsignalled and ready for
    // the next call.
    if (!swapChain.acquireTexture(acquired.get(), &index)) {
        return false;
    }
    auto* texture = static_cast<VulkanTexture*>(swapChain.getTexture(index));

    vkResetCommandBuffer(commandBuffer, 0);
    VkCommandBufferBeginInfo beginInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(commandBuffer, &beginInfo);
    // Starting from UNDEFINED is valid whatever layout the image was left in. It discards the old
    // contents, which does not matter because the clear covers the whole image.
    const VkImageMemoryBarrier toClear = swap_chain_window::imageBarrier(
        texture->vk, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT);
    // The source stage is the stage at which the submit waits for the acquire semaphore. That
    // chains the layout change behind the acquire, so it cannot run while the image is still being
    // shown.
    vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr,
                         0, nullptr, 1, &toClear);
    const VkClearColorValue colour = swap_chain_window::clearColourOf(rgb);
    const VkImageSubresourceRange range = texture->imageSubresourceRange;
    vkCmdClearColorImage(commandBuffer, texture->vk, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &colour, 1, &range);
    const VkImageMemoryBarrier toPresent =
        swap_chain_window::imageBarrier(texture->vk, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                        VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_ACCESS_TRANSFER_WRITE_BIT, 0);
    // No destination access is needed, since the semaphore that the present waits on makes the
    // clear visible to it.
    vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, 0,
                         nullptr, 0, nullptr, 1, &toPresent);
    vkEndCommandBuffer(commandBuffer);

    const VkSemaphore waitSemaphore = static_cast<VulkanCommandSemaphore*>(acquired.get())->vk;
    const VkSemaphore signalSemaphore = static_cast<VulkanCommandSemaphore*>(drawn.get())->vk;
    const VkPipelineStageFlags waitStage = VK_PIPELINE_STAGE_TRANSFER_BIT;
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.waitSemaphoreCount = 1;
    submit.pWaitSemaphores = &waitSemaphore;
    submit.pWaitDstStageMask = &waitStage;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commandBuffer;
    submit.signalSemaphoreCount = 1;
    submit.pSignalSemaphores = &signalSemaphore;
    {
        // Vulkan requires access to a queue to be serialised by the caller, and this mutex does
        // that. It is released again before the swap chain's present is called.
        std::lock_guard<std::mutex> lock(*queue.queue->mutex);
        EXPECT_EQ(vkQueueSubmit(queue.queue->vk, 1, &submit, fence), VK_SUCCESS);
    }

    RenderCommandSemaphore* waits[] = {drawn.get()};
    const bool presented = swapChain.present(index, waits, 1);
    // Waits even when the present failed, because the submit was made all the same and the next
    // frame reuses both the command buffer and the fence.
    EXPECT_EQ(vkWaitForFences(device.vk, 1, &fence, VK_TRUE, UINT64_MAX), VK_SUCCESS);
    vkResetFences(device.vk, 1, &fence);
    {
        std::lock_guard<std::mutex> lock(*queue.queue->mutex);
        vkQueueWaitIdle(queue.queue->vk);
    }
    return presented;
}

} // namespace pravik::test
