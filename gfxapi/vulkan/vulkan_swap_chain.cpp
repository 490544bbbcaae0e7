/*
 * Presents rendered images to an SDL window through a Vulkan surface. The constructor makes the
 * surface and picks the alpha mode, image count and format, but the native swap chain is first
 * made by resize, which also replaces it when the window size or present mode changes. A frame
 * then acquires an image, renders to its texture and presents it, and wait can hold the CPU back
 * until an earlier present is done. Two sets of sizes are kept: the window's, to detect changes,
 * and the extent the images really have.
 */
#include "gfxapi/vulkan/vulkan_swap_chain.h"

#include <SDL.h>
#include <SDL_vulkan.h>

#include <platform/log.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "gfxapi/vulkan/vulkan_command_queue.h"
#include "gfxapi/vulkan/vulkan_command_sync.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_format.h"
#include "gfxapi/vulkan/vulkan_result.h"

namespace pravik {

namespace {

void reportSwapChainProblem(const char* text) {
    platform::log_line(platform::LogChannel::runtime, "%s", text);
}

} // namespace

uint32_t clampSwapChainTextureCount(uint32_t requested, const VkSurfaceCapabilitiesKHR& capabilities) {
    // std::clamp needs a lower bound no greater than the upper one, so the maximum is raised to
    // the minimum if it is smaller. With limits of 2 and 3, a request for 5 gives 3 and a request
    // for 1 gives 2.
    const uint32_t maximum = std::max(capabilities.maxImageCount, capabilities.minImageCount);
    return std::clamp(requested, capabilities.minImageCount, maximum);
}

// Opaque is preferred and inherit is the fallback. Zero means neither is supported, which makes
// the constructor give up.
VkCompositeAlphaFlagBitsKHR pickCompositeAlpha(VkCompositeAlphaFlagsKHR supported) {
    if (supported & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR) {
        return VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    }
    if (supported & VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR) {
        return VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
    }
    return static_cast<VkCompositeAlphaFlagBitsKHR>(0);
}

VkPresentModeKHR vsyncPresentMode(bool vsync, bool immediateSupported) {
    // FIFO is the one mode that Vulkan requires every presentable surface to support, so it is
    // also the fallback when immediate mode is missing.
    return (vsync || !immediateSupported) ? VK_PRESENT_MODE_FIFO_KHR : VK_PRESENT_MODE_IMMEDIATE_KHR;
}

uint64_t presentIdToWaitFor(uint64_t currentPresentId, uint32_t maxFrameLatency) {
    // MENDED: a latency of 0 is taken as 1; it waited for a present not made yet, stalling every frame 100 ms.
    const uint64_t latency = std::max<uint32_t>(maxFrameLatency, 1);
    // Too few presents have been made to have one that far back, and 0 tells the caller not to
    // wait.
    if (currentPresentId < latency) {
        return 0;
    }
    // After present 5, a latency of 1 waits for present 5 itself and a latency of 2 for present 4,
    // so one newer present may still be pending.
    return currentPresentId - (latency - 1);
}

// Gives the drawable size in pixels, which can differ from the window size on high-DPI displays. A
// missing or minimised window counts as 0 by 0, which resize treats as nothing to draw to.
void swapChainWindowSize(SDL_Window* window, uint32_t& width, uint32_t& height) {
    width = 0;
    height = 0;
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_Vulkan_GetDrawableSize(window, &w, &h);
    width = static_cast<uint32_t>(std::max(w, 0));
    height = static_cast<uint32_t>(std::max(h, 0));
}

VkExtent2D swapChainExtent(uint32_t windowWidth, uint32_t windowHeight, const VkSurfaceCapabilitiesKHR& capabilities) {
    // A width of UINT32_MAX is Vulkan's mark for a surface that takes its size from the swap
    // chain. Otherwise the surface dictates the extent and the window size is not used.
    if (capabilities.currentExtent.width != UINT32_MAX) {
        return capabilities.currentExtent;
    }
    return {std::clamp(windowWidth, capabilities.minImageExtent.width, capabilities.maxImageExtent.width),
            std::clamp(windowHeight, capabilities.minImageExtent.height, capabilities.maxImageExtent.height)};
}

// Each failed check returns early, before the surface format is picked and before the queue learns
// of this object. A surface already made is kept for the destructor to release.
VulkanSwapChain::VulkanSwapChain(VulkanCommandQueue* commandQueue, const RenderSwapChainDesc& desc)
    : desc(desc), commandQueue(commandQueue) {
    VulkanDevice* device = commandQueue->device;
    const VkInstance instance = device->renderInterface->instance;

    if (SDL_Vulkan_CreateSurface(desc.renderWindow, instance, &surface) != SDL_TRUE) {
        platform::log_line(platform::LogChannel::runtime, "SDL_Vulkan_CreateSurface failed: %s.", SDL_GetError());
        surface = VK_NULL_HANDLE;
        return;
    }

    VkBool32 presentSupported = VK_FALSE;
    VkResult result = vkGetPhysicalDeviceSurfaceSupportKHR(device->physicalDevice, commandQueue->familyIndex, surface,
                                                           &presentSupported);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkGetPhysicalDeviceSurfaceSupportKHR", result);
        return;
    }
    if (!presentSupported) {
        reportSwapChainProblem("Command queue does not support present.");
        return;
    }

    VkSurfaceCapabilitiesKHR surfaceCapabilities{};
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device->physicalDevice, surface, &surfaceCapabilities);
    pickedAlphaFlag = pickCompositeAlpha(surfaceCapabilities.supportedCompositeAlpha);
    if (pickedAlphaFlag == 0) {
        reportSwapChainProblem("No known supported alpha compositing mode");
        return;
    }

    // The parameter hides the member of the same name, so the clamped count must be written
    // through this to be seen by resize.
    this->desc.textureCount = clampSwapChainTextureCount(desc.textureCount, surfaceCapabilities);

    thread_local std::vector<VkSurfaceFormatKHR> surfaceFormats;
    thread_local std::vector<VkPresentModeKHR> presentModes;
    uint32_t formatCount = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(device->physicalDevice, surface, &formatCount, nullptr);
    surfaceFormats.resize(formatCount);
    vkGetPhysicalDeviceSurfaceFormatsKHR(device->physicalDevice, surface, &formatCount, surfaceFormats.data());
    // The second call may return fewer entries than the first one counted, so the list is cut to
    // what was really written. The present modes below are read in the same way.
    surfaceFormats.resize(formatCount);

    uint32_t modeCount = 0;
    vkGetPhysicalDeviceSurfacePresentModesKHR(device->physicalDevice, surface, &modeCount, nullptr);
    presentModes.resize(modeCount);
    vkGetPhysicalDeviceSurfacePresentModesKHR(device->physicalDevice, surface, &modeCount, presentModes.data());
    presentModes.resize(modeCount);
    immediatePresentModeSupported =
        std::find(presentModes.begin(), presentModes.end(), VK_PRESENT_MODE_IMMEDIATE_KHR) != presentModes.end();

    const VkFormat wanted = toVk(desc.format);
    // The first entry with the wanted format is taken, and its colour space comes with it.
    const auto match = std::find_if(surfaceFormats.begin(), surfaceFormats.end(),
                                    [wanted](const VkSurfaceFormatKHR& f) { return f.format == wanted; });
    if (wanted == VK_FORMAT_UNDEFINED || match == surfaceFormats.end()) {
        reportSwapChainProblem("No compatible surface formats were found.");
        return;
    }
    pickedSurfaceFormat = *match;

    // This only records the wanted mode; the first resize applies it.
    setVsync(true);
    commandQueue->swapChains.insert(this);
}

VulkanSwapChain::~VulkanSwapChain() {
    VulkanDevice* device = commandQueue->device;
    // Views go before the swap chain that owns their images, and the swap chain before its
    // surface, as Vulkan requires.
    destroyImageViews();
    if (vk != VK_NULL_HANDLE) {
        vkDestroySwapchainKHR(device->vk, vk, nullptr);
    }
    if (surface != VK_NULL_HANDLE) {
        vkDestroySurfaceKHR(device->renderInterface->instance, surface, nullptr);
    }
    // Erasing does nothing if the constructor returned before the insertion.
    commandQueue->swapChains.erase(this);
    textures.clear();
}

bool VulkanSwapChain::present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                              uint32_t waitSemaphoreCount) {
    if (vk == VK_NULL_HANDLE || commandQueue->queue == nullptr) {
        return false;
    }
    thread_local std::vector<VkSemaphore> semaphores;
    semaphores.clear();
    for (uint32_t i = 0; i < waitSemaphoreCount; ++i) {
        semaphores.push_back(static_cast<VulkanCommandSemaphore*>(waitSemaphores[i])->vk);
    }

    VkPresentInfoKHR info{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
    info.waitSemaphoreCount = static_cast<uint32_t>(semaphores.size());
    info.pWaitSemaphores = semaphores.empty() ? nullptr : semaphores.data();
    info.swapchainCount = 1;
    info.pSwapchains = &vk;
    info.pImageIndices = &textureIndex;

    // Declared outside the branch because info may point to it until the present call returns.
    VkPresentIdKHR presentId{VK_STRUCTURE_TYPE_PRESENT_ID_KHR};
    if (usesPresentWait()) {
        // Vulkan needs the IDs on one swap chain to increase, so each present takes the next one.
        // wait later works back from this counter.
        currentPresentId += 1;
        presentId.swapchainCount = 1;
        presentId.pPresentIds = &currentPresentId;
        info.pNext = &presentId;
    }

    VulkanQueue& queue = *commandQueue->queue;
    VkResult result;
    {
        // A native queue may be used by one thread at a time, and several command queues can share
        // it.
        std::lock_guard<std::mutex> lock(*queue.mutex);
        result = vkQueuePresentKHR(queue.vk, &info);
    }
    // A suboptimal present still reached the screen, so it counts as success. An out-of-date chain
    // gives false.
    return result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR;
}

void VulkanSwapChain::wait() {
    if (!usesPresentWait() || vk == VK_NULL_HANDLE) {
        return;
    }
    const uint64_t id = presentIdToWaitFor(currentPresentId, desc.maxFrameLatency);
    if (id != 0) {
        // Pacing only: a present that takes longer than the timeout is not waited out.
        vkWaitForPresentKHR(commandQueue->device->vk, vk, id, 100'000'000);
    }
}

// Replaces the swap chain and its textures. Nothing here waits for the GPU, so the caller must
// make sure that work using the old images has finished, and must fetch the textures again
// afterwards.
bool VulkanSwapChain::resize() {
    if (surface == VK_NULL_HANDLE || pickedSurfaceFormat.format == VK_FORMAT_UNDEFINED) {
        return false;
    }
    uint32_t clientWidth = 0;
    uint32_t clientHeight = 0;
    swapChainWindowSize(desc.renderWindow, clientWidth, clientHeight);
    // needsResize compares the window with these raw values and not with the extent. If a 1280
    // wide window got a 1278 wide surface, comparing with the extent would ask for a resize on
    // every check.
    windowWidth = clientWidth;
    windowHeight = clientHeight;
    width = clientWidth;
    height = clientHeight;
    if (width == 0 || height == 0) {
        return false;
    }

    VulkanDevice* device = commandQueue->device;
    // The validation layer checks the new extent against capabilities the program has read.
    VkSurfaceCapabilitiesKHR surfaceCapabilities{};
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device->physicalDevice, surface, &surfaceCapabilities);
    const VkExtent2D extent = swapChainExtent(clientWidth, clientHeight, surfaceCapabilities);
    width = extent.width;
    height = extent.height;
    if (width == 0 || height == 0) {
        return false;
    }
    // Done only after the size checks, so a minimised window leaves the old chain and its views in
    // place.
    destroyImageViews();

    createInfo = {VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
    createInfo.surface = surface;
    createInfo.minImageCount = desc.textureCount;
    createInfo.imageFormat = pickedSurfaceFormat.format;
    createInfo.imageColorSpace = pickedSurfaceFormat.colorSpace;
    createInfo.imageExtent = {width, height};
    createInfo.imageArrayLayers = 1;
    createInfo.imageUsage =
        VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    // Screenshots copy the presented image out, where the surface allows it.
    createInfo.imageUsage |= surfaceCapabilities.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    createInfo.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    createInfo.queueFamilyIndexCount = 0;
    createInfo.pQueueFamilyIndices = nullptr;
    createInfo.preTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    createInfo.compositeAlpha = pickedAlphaFlag;
    createInfo.presentMode = requiredPresentMode;
    createInfo.clipped = VK_TRUE;
    // Passing the old chain lets the driver reuse its resources. It is retired by this call but
    // must still be destroyed separately.
    createInfo.oldSwapchain = vk;

    const VkSwapchainKHR oldSwapChain = vk;
    VkSwapchainKHR made = VK_NULL_HANDLE;
    VkResult result = vkCreateSwapchainKHR(device->vk, &createInfo, nullptr, &made);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateSwapchainKHR", result);
        // MENDED: the old chain goes: the failed creation retired it, so it cannot be presented to; it leaked.
        if (oldSwapChain != VK_NULL_HANDLE) {
            vkDestroySwapchainKHR(device->vk, oldSwapChain, nullptr);
        }
        vk = VK_NULL_HANDLE;
        return false;
    }
    vk = made;
    // Recorded only on success, so needsResize sees whether the wanted mode has been applied.
    createdPresentMode = requiredPresentMode;
    if (oldSwapChain != VK_NULL_HANDLE) {
        vkDestroySwapchainKHR(device->vk, oldSwapChain, nullptr);
    }

    uint32_t imageCount = 0;
    result = vkGetSwapchainImagesKHR(device->vk, vk, &imageCount, nullptr);
    // The requested count is a minimum. Fewer images are refused, while more are accepted and
    // become the new texture count below: asking for 3 and getting 4 gives 4 textures, and the
    // next resize asks for 4.
    if (result == VK_SUCCESS && imageCount < desc.textureCount) {
        vkDestroySwapchainKHR(device->vk, vk, nullptr);
        vk = VK_NULL_HANDLE;
        reportSwapChainProblem("Image count differs from the texture count.");
        return false;
    }
    thread_local std::vector<VkImage> images;
    images.resize(imageCount);
    if (result == VK_SUCCESS) {
        result = vkGetSwapchainImagesKHR(device->vk, vk, &imageCount, images.data());
    }
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkGetSwapchainImagesKHR", result);
        vkDestroySwapchainKHR(device->vk, vk, nullptr);
        vk = VK_NULL_HANDLE;
        return false;
    }
    desc.textureCount = imageCount;
    makeTextures(images);
    return true;
}

bool VulkanSwapChain::needsResize() const {
    if (vk == VK_NULL_HANDLE) {
        return true;
    }
    uint32_t clientWidth = 0;
    uint32_t clientHeight = 0;
    swapChainWindowSize(desc.renderWindow, clientWidth, clientHeight);
    if (clientWidth != windowWidth || clientHeight != windowHeight) {
        return true;
    }
    // A change made by setVsync shows up here, since the mode of an existing swap chain is fixed
    // at creation.
    return requiredPresentMode != createdPresentMode;
}

void VulkanSwapChain::setVsync(bool vsync) {
    requiredPresentMode = vsyncPresentMode(vsync, immediatePresentModeSupported);
}

// Answers for the chain that exists, so after setVsync the result changes only once resize has
// run.
bool VulkanSwapChain::isVsync() const {
    return createdPresentMode == VK_PRESENT_MODE_FIFO_KHR || createdPresentMode == VK_PRESENT_MODE_MAILBOX_KHR;
}

RenderTexture* VulkanSwapChain::getTexture(uint32_t index) {
    return index < textures.size() ? textures[index].get() : nullptr;
}

bool VulkanSwapChain::acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) {
    if (vk == VK_NULL_HANDLE) {
        return false;
    }
    const VkSemaphore semaphore =
        signalSemaphore != nullptr ? static_cast<VulkanCommandSemaphore*>(signalSemaphore)->vk : VK_NULL_HANDLE;
    // The call has no time limit and can block until an image is free. The semaphore is signalled
    // when the image may really be used, which can be later than the return.
    const VkResult result =
        vkAcquireNextImageKHR(commandQueue->device->vk, vk, UINT64_MAX, semaphore, VK_NULL_HANDLE, textureIndex);
    // A suboptimal result still hands over an image, so the caller has to go on and present it.
    return result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR;
}

bool VulkanSwapChain::isEmpty() const {
    // The size is tested as well because a minimised window sets it to zero while the swap chain
    // lives on.
    return vk == VK_NULL_HANDLE || width == 0 || height == 0;
}

uint32_t VulkanSwapChain::getRefreshRate() const {
    // MENDED: without display timing there is no call to ask (its entry point is absent): the rate is 0, unknown.
    if (vk == VK_NULL_HANDLE || !commandQueue->device->capabilities.displayTiming) {
        return 0;
    }
    VkRefreshCycleDurationGOOGLE duration{};
    const VkResult result = vkGetRefreshCycleDurationGOOGLE(commandQueue->device->vk, vk, &duration);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkGetRefreshCycleDurationGOOGLE", result);
        return 0;
    }
    if (duration.refreshDuration == 0) {
        return 0;
    }
    // The duration is in nanoseconds: 16666667 gives about 59.999999, which rounds to 60 where a
    // plain cast would give 59.
    return static_cast<uint32_t>(std::lround(1e9 / static_cast<double>(duration.refreshDuration)));
}

// The description must ask for it and the device must support it. present and wait both test this,
// so IDs are handed out exactly when they can be waited for.
bool VulkanSwapChain::usesPresentWait() const {
    return desc.presentWait && commandQueue->device->capabilities.presentWait;
}

void VulkanSwapChain::destroyImageViews() {
    for (const std::unique_ptr<VulkanTexture>& texture : textures) {
        if (texture->imageView != VK_NULL_HANDLE) {
            vkDestroyImageView(commandQueue->device->vk, texture->imageView, nullptr);
            // The textures stay in the list after this, so the null keeps a later call, such as
            // the destructor's, from destroying a view twice.
            texture->imageView = VK_NULL_HANDLE;
        }
    }
}

// Wraps each swap-chain image in a texture with a view of its own. The images still belong to the
// swap chain, and the size recorded is the chosen extent, so width and height must be final before
// this runs.
void VulkanSwapChain::makeTextures(const std::vector<VkImage>& images) {
    textures.clear();
    textures.reserve(images.size());
    for (VkImage image : images) {
        auto texture = std::make_unique<VulkanTexture>(commandQueue->device, image);
        texture->format = pickedSurfaceFormat.format;
        RenderTextureDesc& textureDesc = texture->desc;
        textureDesc.dimension = RenderTextureDimension::TEXTURE_2D;
        textureDesc.format = desc.format;
        textureDesc.width = width;
        textureDesc.height = height;
        textureDesc.depth = 1;
        textureDesc.mipLevels = 1;
        textureDesc.arraySize = 1;
        textureDesc.flags = RenderTextureFlag::RENDER_TARGET;
        texture->fillSubresourceRange();
        texture->createDefaultView(pickedSurfaceFormat.format);
        textures.push_back(std::move(texture));
    }
}

} // namespace pravik
