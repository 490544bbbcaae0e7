// With SDL's video running on a private X server, the window system's surface
// extensions are required of the instance, and SDL makes a surface on it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_vulkan.h>

#include <cstdlib>

#include "private_xvfb.h"
#include "gfxapi/vulkan/vulkan_extension_sets.h"
#include "vulkan_test_device.h"

namespace pravik {
namespace vulkan_window_surface_test {
namespace {

// Runs the real start-up order: display, then SDL video, then the extension sets, then an instance
// built from them, and last a surface on a hidden window.
TEST(VulkanWindowSurface, SdlsSurfaceExtensionsAreRequiredAndASurfaceCanBeMade) {
    ::test::PrivateXvfb& xvfb = ::test::shared_xvfb();
    ASSERT_TRUE(xvfb.running());
    // The overwrite flag of 1 replaces a DISPLAY inherited from the shell. It must be set before
    // SDL's video starts, because the x11 driver connects to that display then.
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    test::useLavapipeOnly();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();

    const VulkanExtensionSets sets = buildVulkanExtensionSets();
    ASSERT_GE(sets.requiredInstance.size(), 2u);
    EXPECT_EQ(sets.requiredInstance[0], "VK_KHR_surface");
    EXPECT_TRUE(containsExtension(sets.requiredInstance, "VK_KHR_xcb_surface") ||
                containsExtension(sets.requiredInstance, "VK_KHR_xlib_surface"));

    VulkanInstanceOptions options;
    // Only the address is stored, so the sets must outlive the interface built from these options.
    options.requiredExtensions = &sets.requiredInstance;
    {
        // This block destroys the interface before SDL's video is shut down below.
        test::OwnVulkanInterface vulkan(options);
        ASSERT_TRUE(vulkan.valid());
        SDL_Window* window = SDL_CreateWindow("surface", 0, 0, 64, 64, SDL_WINDOW_VULKAN | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        VkSurfaceKHR surface = VK_NULL_HANDLE;
        EXPECT_EQ(SDL_Vulkan_CreateSurface(window, vulkan->instance, &surface), SDL_TRUE) << SDL_GetError();
        ASSERT_NE(vkDestroySurfaceKHR, nullptr);
        // A surface has to be destroyed before both its window and its instance.
        if (surface != VK_NULL_HANDLE) {
            vkDestroySurfaceKHR(vulkan->instance, surface, nullptr);
        }
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace vulkan_window_surface_test
} // namespace pravik
