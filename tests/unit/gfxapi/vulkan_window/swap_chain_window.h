#pragma once
// What the swap-chain tests present into: SDL windows on the test binary's private
// X server, read back pixel by pixel through Xlib, and a frame recorder that clears
// an acquired swap-chain image to one colour and presents it.
//
// SDL's video must be up before the shared test device is made, so that the
// instance asks for the window system's surface extensions: every test calls
// startWindowSystem() before VulkanTestDevice::get().
#include <SDL.h>

#include <cstdint>
#include <memory>

#include <volk.h>

#include "gfxapi/render_interface.h"
#include "gfxapi/vulkan/vulkan_command_queue.h"
#include "gfxapi/vulkan/vulkan_device.h"

namespace pravik::test {

/// Starts the private Xvfb and SDL's x11 video once; false when either fails.
bool startWindowSystem();

/// A shown SDL window at the screen's top-left corner, ready for Vulkan.
class TestWindow {
public:
    TestWindow(int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    SDL_Window* get() const { return window; }
    /// Resizes the window and waits until the X server has done it, so the surface
    /// reports the new size.
    void resize(int width, int height);
    /// Marks the window minimised (or not) the way a window manager does, through its
    /// _NET_WM_STATE, and waits until SDL has seen it.
    void setMinimised(bool minimised);
    /// The pixel at (x, y) of the window as 0xRRGGBB.
    uint32_t pixel(int x, int y) const;
    /// Reads (x, y) until it shows `rgb` or two seconds have passed; the last value read.
    uint32_t waitForPixel(int x, int y, uint32_t rgb) const;

private:
    SDL_Window* window = nullptr;
};

/// Records, submits and presents frames of one colour with plain Vulkan calls on the
/// command queue's native queue.
class ClearFrames {
public:
    ClearFrames(VulkanDevice& device, VulkanCommandQueue& queue);
    ~ClearFrames();
    ClearFrames(const ClearFrames&) = delete;
    ClearFrames& operator=(const ClearFrames&) = delete;

    /// Acquires an image, clears it to `rgb` (0xRRGGBB), presents it and waits until
    /// the queue is idle. False when acquiring or presenting fails.
    bool present(RenderSwapChain& swapChain, uint32_t rgb);

private:
    VulkanDevice& device;
    VulkanCommandQueue& queue;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
};

} // namespace pravik::test
