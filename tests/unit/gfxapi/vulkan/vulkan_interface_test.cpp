// The Vulkan interface on lavapipe: the instance, the listed devices, and the three
// ways its construction stops.
#include <gtest/gtest.h>

#include <algorithm>

#include "vulkan_test_device.h"

namespace pravik {
namespace vulkan_interface_test {
namespace {

TEST(VulkanInterface, TheInstanceListsLavapipeAndSpeaksSpirv) {
    // The ASSERT below stops the test on a null device, because the next step dereferences the
    // pointer to obtain the interface.
    test::VulkanTestDevice* shared = test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    VulkanInterface& vulkan = shared->renderInterface();
    EXPECT_TRUE(vulkan.isValid());
    EXPECT_EQ(vulkan.getCapabilities().shaderFormat, RenderShaderFormat::SPIRV);
    ASSERT_EQ(vulkan.getDeviceNames().size(), 1u) << "the loader sees lavapipe alone";
    // rfind with start position 0 can only match at the very beginning, so a result of 0 is a
    // prefix test. The rest of the device name is free to vary.
    EXPECT_EQ(vulkan.getDeviceNames()[0].rfind("llvmpipe", 0), 0u) << vulkan.getDeviceNames()[0];
    EXPECT_STREQ(vulkan.appInfo.pApplicationName, "pravik");
    EXPECT_STREQ(vulkan.appInfo.pEngineName, "pravik");
    // Vulkan packs the major version from bit 22 and the minor version from bit 12. 1.0.0 is
    // therefore 1 << 22 = 0x400000, and the API version 1.2.0 below adds 2 << 12 = 0x2000.
    EXPECT_EQ(vulkan.appInfo.applicationVersion, 0x400000u);
    EXPECT_EQ(vulkan.appInfo.engineVersion, 0x400000u);
    EXPECT_EQ(vulkan.appInfo.apiVersion, 0x402000u);
}

TEST(VulkanInterface, AMissingLoaderGivesNoInterface) {
    VulkanInstanceOptions options;
    options.loaderLibrary = "libvulkan-not-installed.so.1";
    ::testing::internal::CaptureStderr();
    // The constructor itself prints the error, so the capture has to be running before this line.
    test::OwnVulkanInterface vulkan(options);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(vulkan.valid());
    // The VkResult is printed as unsigned hexadecimal: 0xFFFFFFFD is -3,
    // VK_ERROR_INITIALIZATION_FAILED.
    EXPECT_EQ(printed, "volkInitialize failed with error code 0xFFFFFFFD.\n");
}

TEST(VulkanInterface, AMissingRequiredExtensionIsNamedAndGivesNoInstance) {
    const std::vector<std::string> required = {"VK_KHR_surface", "VK_KHR_win32_surface", "VK_KHR_android_surface"};
    VulkanInstanceOptions options;
    // The options hold a pointer to the list, so the vector has to stay alive while the interface
    // is constructed.
    options.requiredExtensions = &required;
    ::testing::internal::CaptureStderr();
    test::OwnVulkanInterface vulkan(options);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(vulkan.valid());
    // The device list can still be queried after a failed construction, and it is empty.
    EXPECT_TRUE(vulkan->getDeviceNames().empty());
    // Each missing name gets its own line, in the order of the list, before the summary.
    // VK_KHR_surface is present and so is not reported.
    EXPECT_EQ(printed,
              "Missing required extension: VK_KHR_win32_surface.\n"
              "Missing required extension: VK_KHR_android_surface.\n"
              "Unable to create instance. Required extensions are missing.\n");
}

TEST(VulkanInterface, AnInstanceThatCannotBeCreatedIsReported) {
    VulkanInstanceOptions options;
    options.layers = {"VK_LAYER_NOT_INSTALLED_anywhere"};
    ::testing::internal::CaptureStderr();
    test::OwnVulkanInterface vulkan(options);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(vulkan.valid());
    // 0xFFFFFFFA is -6, VK_ERROR_LAYER_NOT_PRESENT.
    EXPECT_EQ(printed, "vkCreateInstance failed with error code 0xFFFFFFFA.\n") << "a missing layer";
}

TEST(VulkanInterface, TheEntryFunctionGivesAWorkingInterface) {
    test::useLavapipeOnly();
    std::unique_ptr<RenderInterface> vulkan = CreateVulkanInterface();
    ASSERT_NE(vulkan, nullptr);
    EXPECT_EQ(vulkan->getCapabilities().shaderFormat, RenderShaderFormat::SPIRV);
    EXPECT_FALSE(vulkan->getDeviceNames().empty());
    // The interface goes away before the shared device's entry points are restored. volk keeps its
    // function pointers in globals, so a second interface can leave them changed for tests that
    // use the shared device later.
    vulkan.reset();
    if (auto* shared = test::VulkanTestDevice::get()) {
        shared->restoreEntryPoints();
    }
}

} // namespace
} // namespace vulkan_interface_test
} // namespace pravik
