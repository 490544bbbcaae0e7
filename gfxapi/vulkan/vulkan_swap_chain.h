#pragma once
// The swap chain of an SDL window: it owns the window's Vulkan surface and swap
// chain, shows the swap chain's images as textures that do not own them, and
// presents on its command queue's native queue. Vertical sync chooses between the
// FIFO and IMMEDIATE present modes; frame pacing waits on earlier present ids where
// the device has present id and present wait.
//
// The constructor prepares only the surface and the parameters: the native swap
// chain is made by the first `resize`, which presenting code calls because
// `needsResize` is true while there is none.
#include <cstdint>
#include <memory>
#include <vector>

#include <volk.h>

#include "gfxapi/render_interface.h"
#include "gfxapi/vulkan/vulkan_texture.h"

namespace pravik {

struct VulkanCommandQueue;

/// The number of images to ask for: the requested count within the surface's
/// limits, where a maximum of 0 (no maximum) counts as the minimum.
uint32_t clampSwapChainTextureCount(uint32_t requested, const VkSurfaceCapabilitiesKHR& capabilities);
/// OPAQUE when the surface supports it, else INHERIT, else 0 (none known).
VkCompositeAlphaFlagBitsKHR pickCompositeAlpha(VkCompositeAlphaFlagsKHR supported);
/// The present mode vertical sync asks for: FIFO, or IMMEDIATE when sync is off and
/// the surface offers it.
VkPresentModeKHR vsyncPresentMode(bool vsync, bool immediateSupported);
/// The present id that pacing waits for after the present `currentPresentId`, so at
/// most `maxFrameLatency` presents are in flight; 0 when there is nothing to wait for.
uint64_t presentIdToWaitFor(uint64_t currentPresentId, uint32_t maxFrameLatency);
/// The window's drawable size; a minimised window has none (0 × 0).
void swapChainWindowSize(SDL_Window* window, uint32_t& width, uint32_t& height);
/// The chain's extent for a window of the given size: the surface's current extent where it
/// has one (the window's reported size can differ from it, e.g. fullscreen without a window
/// manager), else the window's size within the surface's limits.
VkExtent2D swapChainExtent(uint32_t windowWidth, uint32_t windowHeight, const VkSurfaceCapabilitiesKHR& capabilities);

struct VulkanSwapChain : RenderSwapChain {
    RenderSwapChainDesc desc; // textureCount: the clamped count, then the image count of the last resize
    VkSwapchainKHR vk = VK_NULL_HANDLE;
    VulkanCommandQueue* commandQueue = nullptr;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    uint32_t width = 0; // the chain's extent
    uint32_t height = 0;
    uint32_t windowWidth = 0; // the window's size the chain was made for
    uint32_t windowHeight = 0;
    VkSwapchainCreateInfoKHR createInfo{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
    VkSurfaceFormatKHR pickedSurfaceFormat{VK_FORMAT_UNDEFINED, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR};
    VkPresentModeKHR createdPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    VkPresentModeKHR requiredPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    VkCompositeAlphaFlagBitsKHR pickedAlphaFlag = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    std::vector<std::unique_ptr<VulkanTexture>> textures; // one per image, none owning it
    uint64_t currentPresentId = 0;
    bool immediatePresentModeSupported = false;

    /// The window must have been made with SDL_WINDOW_VULKAN. A construction that stops
    /// early prints why and leaves a chain that stays empty.
    VulkanSwapChain(VulkanCommandQueue* commandQueue, const RenderSwapChainDesc& desc);
    ~VulkanSwapChain() override;
    VulkanSwapChain(const VulkanSwapChain&) = delete;
    VulkanSwapChain& operator=(const VulkanSwapChain&) = delete;

    bool present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount) override;
    void wait() override;
    bool resize() override;
    bool needsResize() const override;
    void setVsync(bool vsync) override;
    bool isVsync() const override;
    uint32_t getWidth() const override { return width; }
    uint32_t getHeight() const override { return height; }
    RenderTexture* getTexture(uint32_t index) override;
    uint32_t getTextureCount() const override { return desc.textureCount; }
    bool acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) override;
    RenderWindow getWindow() const override { return desc.renderWindow; }
    bool isEmpty() const override;
    uint32_t getRefreshRate() const override;

    /// Present ids are chained and waited on only when asked for and the device has them.
    bool usesPresentWait() const;

private:
    void destroyImageViews();
    void makeTextures(const std::vector<VkImage>& images);
};

} // namespace pravik
