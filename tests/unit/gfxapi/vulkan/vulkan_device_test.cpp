// The Vulkan device on lavapipe: the device it chooses, the capabilities that
// lavapipe reports (the renderer's fallback paths hang on them), its queues, and a
// device whose optional features are forced off.
#include <gtest/gtest.h>

#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_command_sync.h"
#include "vulkan_test_device.h"

namespace pravik {
namespace vulkan_device_test {
namespace {

// Checks how a Vulkan device describes itself and which features it reports, first on one device
// that the tests share, then on devices made with special options. Each test fetches the shared
// device through VulkanTestDevice::get() and stops at once if that is null, since everything after
// it dereferences the pointer. Expected values come mostly from the Vulkan API or the driver's own
// limits, so the description is compared with its source. Tests that need other options create
// their own device through the shared render interface.
TEST(VulkanDevice, LavapipeIsChosenAndDescribed) {
    test::VulkanTestDevice* shared = test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    VulkanDevice& device = shared->device();
    EXPECT_TRUE(device.isValid());
    const RenderDeviceDescription& description = device.getDescription();
    EXPECT_EQ(description.name, shared->renderInterface().getDeviceNames()[0]);
    EXPECT_EQ(description.type, RenderDeviceType::CPU);
    // Checked against two sources: the stored properties show that the value was copied, the
    // constant on the next line that the right driver was picked.
    EXPECT_EQ(description.vendor, device.physicalDeviceProperties.vendorID);
    EXPECT_EQ(description.vendor, 0x10005u) << "Mesa's vendor id";
    EXPECT_EQ(description.driverVersion, device.physicalDeviceProperties.driverVersion);

    VkPhysicalDeviceMemoryProperties memory{};
    vkGetPhysicalDeviceMemoryProperties(device.physicalDevice, &memory);
    ASSERT_GE(memory.memoryHeapCount, 1u);
    EXPECT_EQ(description.dedicatedVideoMemory, memory.memoryHeaps[0].size);
    // The threshold is 512 MiB and the comparison is strict: a first heap of exactly 0x20000000
    // bytes gives false, one byte more gives true.
    EXPECT_EQ(device.getCapabilities().preferHDR, memory.memoryHeaps[0].size > 0x20000000u);
}

// The expectations pin what the driver reports. If a driver gains one of the missing features this
// test fails, a sign that the fallback paths have stopped being exercised on it.
TEST(VulkanDevice, LavapipesCapabilitiesSendTheRendererDownItsFallbackPaths) {
    test::VulkanTestDevice* shared = test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    const VulkanDevice& device = shared->device();
    const RenderDeviceCapabilities& caps = device.getCapabilities();
    // What lavapipe lacks.
    EXPECT_FALSE(caps.descriptorIndexing);
    EXPECT_FALSE(caps.raytracing);
    EXPECT_FALSE(caps.raytracingStateUpdate);
    EXPECT_FALSE(caps.sampleLocations);
    EXPECT_FALSE(caps.presentWait);
    EXPECT_FALSE(caps.displayTiming);
    EXPECT_FALSE(caps.uma) << "a CPU device is not an integrated GPU";
    EXPECT_FALSE(caps.gpuUploadHeap);
    // The two flags are independent: a device can have the store operation without the load one,
    // so code must test the flag that it needs.
    EXPECT_FALSE(device.loadStoreOpNone);
    EXPECT_TRUE(device.storeOpNone) << "through dynamic rendering's store operation";
    EXPECT_TRUE(caps.indexTypeUint8);
    // An upper bound, not an exact value: a limit of 128 passes, 129 fails.
    EXPECT_LE(device.physicalDeviceProperties.limits.maxPerStageDescriptorSampledImages, 128u)
        << "fixed-size texture arrays must fit in this";
    // What it has.
    EXPECT_TRUE(caps.geometryShader);
    EXPECT_TRUE(caps.scalarBlockLayout);
    EXPECT_TRUE(caps.bufferDeviceAddress);
    EXPECT_TRUE(caps.samplerMirrorClampToEdge);
    EXPECT_TRUE(device.nullDescriptor);
    EXPECT_EQ(device.nullBuffer, nullptr) << "null descriptors make the null buffer unnecessary";
    EXPECT_EQ(caps.maxTextureSize, device.physicalDeviceProperties.limits.maxImageDimension2D);
    // Fixed in this back end.
    EXPECT_TRUE(caps.resolveTextureRegion);
    EXPECT_FALSE(caps.sampleLocationsExtra);
    EXPECT_TRUE(caps.triangleFan);
    EXPECT_TRUE(caps.dynamicDepthBias);
    EXPECT_TRUE(caps.reservedFlag);
}

TEST(VulkanDevice, QueuesSampleCountsFencesAndSemaphores) {
    test::VulkanTestDevice* shared = test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    VulkanDevice& device = shared->device();

    uint32_t familyCount = 0;
    // The usual two calls: with a null array the first yields just the count, which sizes the
    // vector that the second fills.
    vkGetPhysicalDeviceQueueFamilyProperties(device.physicalDevice, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> families(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(device.physicalDevice, &familyCount, families.data());
    // Fatal on a mismatch, because both lists are indexed at 0 below.
    ASSERT_EQ(device.queueFamilies.size(), familyCount);
    // Lavapipe has one family that does everything: every role shares it.
    EXPECT_EQ(device.queueFamilyIndices, (std::array<uint32_t, 3>{0, 0, 0}));
    // At most four queues are kept per family: a family offering 1 gives 1, one offering 8 gives
    // 4.
    ASSERT_EQ(device.queueFamilies[0].queues.size(), std::min(families[0].queueCount, 4u));
    for (const VulkanQueue& queue : device.queueFamilies[0].queues) {
        EXPECT_NE(queue.vk, VK_NULL_HANDLE);
        // The mutex comes with the first command queue (other tests of this process
        // may have made one already), and nothing is bound to the queue here.
        EXPECT_TRUE(queue.virtualQueues.empty());
    }

    const VkPhysicalDeviceLimits& limits = device.physicalDeviceProperties.limits;
    // A format with stencil and a 16-bit one get the same answer as plain 32-bit depth: the
    // framebuffer's depth limit.
    for (RenderFormat depth : {RenderFormat::D32_FLOAT, RenderFormat::D32_FLOAT_S8_UINT, RenderFormat::D16_UNORM}) {
        EXPECT_EQ(device.getSampleCountsSupported(depth), limits.framebufferDepthSampleCounts);
    }
    // The integer format and even UNKNOWN are answered with the colour limit, not with zero or an
    // error.
    for (RenderFormat color : {RenderFormat::R8G8B8A8_UNORM, RenderFormat::R32_UINT, RenderFormat::UNKNOWN}) {
        EXPECT_EQ(device.getSampleCountsSupported(color), limits.framebufferColorSampleCounts);
    }
    EXPECT_FALSE(device.reservedOperationA());
    EXPECT_FALSE(device.reservedOperationB());

    auto fence = device.createCommandFence();
    auto semaphore = device.createCommandSemaphore();
    ASSERT_NE(fence, nullptr);
    ASSERT_NE(semaphore, nullptr);
    // The interface hides the Vulkan handle, so the cast to the back end's own type is needed to
    // query it.
    const VkFence fenceHandle = static_cast<VulkanCommandFence&>(*fence).vk;
    ASSERT_NE(fenceHandle, VK_NULL_HANDLE);
    EXPECT_NE(static_cast<VulkanCommandSemaphore&>(*semaphore).vk, VK_NULL_HANDLE);
    // VK_SUCCESS would mean a fence that is already signalled; a first wait on it would return
    // before any work was done.
    EXPECT_EQ(vkGetFenceStatus(device.vk, fenceHandle), VK_NOT_READY) << "created unsignalled";
}

// Makes no device here: what is checked is the outcome of the shared device's own creation.
TEST(VulkanDevice, ANameOutsideTheListStillGivesTheBestDevice) {
    test::VulkanTestDevice* shared = test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->device().getDescription().name, shared->renderInterface().getDeviceNames()[0])
        << "the shared device was made with an empty name";
}

TEST(VulkanDevice, AMissingRequiredExtensionIsNamedAndGivesNoDevice) {
    test::VulkanTestDevice* shared = test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    // One real extension beside an invented one: the expected message names just the invented one,
    // so the check must tell them apart.
    const std::vector<std::string> required = {"VK_KHR_swapchain", "VK_KHR_not_a_real_extension"};
    VulkanDeviceOptions options;
    // The options keep a pointer to the list, so the vector has to outlive the createDevice call.
    options.requiredExtensions = &required;
    ::testing::internal::CaptureStderr();
    auto device = shared->renderInterface().createDevice("", options);
    // Ends the capture, which must happen before another can start in this process.
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(device, nullptr);
    // Compared as a whole: any further line on stderr during creation, or another order of the two
    // messages, fails the test.
    EXPECT_EQ(printed,
              "Missing required extension: VK_KHR_not_a_real_extension.\n"
              "Unable to create device. Required extensions are missing.\n");
}

TEST(VulkanDevice, OptionalFeaturesForcedOffTakeTheFallbackPaths) {
    test::VulkanTestDevice* shared = test::VulkanTestDevice::get();
    ASSERT_NE(shared, nullptr);
    // Without robustness 2 there are no null descriptors; without buffer device
    // addresses the allocator makes no addressable memory.
    VulkanDeviceOptions options;
    options.disabledExtensions = {"VK_EXT_robustness2", "VK_KHR_buffer_device_address", "VK_EXT_scalar_block_layout"};
    // Asking for the shared device's name aims at the same physical device, so differences from
    // the earlier tests come from the disabled extensions.
    auto made = shared->renderInterface().createDevice(shared->device().getDescription().name, options);
    ASSERT_NE(made, nullptr);
    auto& device = static_cast<VulkanDevice&>(*made);
    EXPECT_FALSE(device.nullDescriptor);
    EXPECT_FALSE(device.getCapabilities().bufferDeviceAddress);
    EXPECT_FALSE(device.getCapabilities().scalarBlockLayout);
    EXPECT_TRUE(device.getCapabilities().samplerMirrorClampToEdge) << "the others stay on";
    // The counterpart of the lavapipe capability test, where null descriptors exist and this
    // pointer is null. Fatal, as the next lines dereference it.
    ASSERT_NE(device.nullBuffer, nullptr) << "empty vertex slots get a buffer of their own";
    EXPECT_NE(static_cast<VulkanBuffer&>(*device.nullBuffer).vk, VK_NULL_HANDLE);
    EXPECT_EQ(static_cast<VulkanBuffer&>(*device.nullBuffer).desc.size, 16u);
}

} // namespace
} // namespace vulkan_device_test
} // namespace pravik
