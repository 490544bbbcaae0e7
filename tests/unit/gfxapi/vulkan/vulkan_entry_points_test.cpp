// A capability whose entry points are missing is turned off, so no path calls
// through a null pointer.
#include <gtest/gtest.h>

#include "gfxapi/vulkan/vulkan_entry_points.h"
#include "vulkan_test_device.h"

namespace pravik {
namespace vulkan_entry_points_test {
namespace {

RenderDeviceCapabilities everythingOn() {
    RenderDeviceCapabilities caps;
    caps.raytracing = caps.bufferDeviceAddress = caps.presentWait = caps.displayTiming = caps.sampleLocations = true;
    caps.scalarBlockLayout = true;
    return caps;
}

// Stands a fake non-null entry point in for a missing one, or takes one away, for
// the length of a scope.
template <typename Pointer>
struct Swap {
    Swap(Pointer& slot, Pointer value) : slot(slot), saved(slot) { slot = value; }
    ~Swap() { slot = saved; }
    Pointer& slot;
    Pointer saved;
};

// Never called: it only makes a pointer non-null.
void placeholder() {}

template <typename Pointer>
Pointer present() {
    return reinterpret_cast<Pointer>(&placeholder);
}

TEST(VulkanEntryPoints, EachMissingEntryPointTurnsItsCapabilityOff) {
    ASSERT_NE(test::VulkanTestDevice::get(), nullptr); // volk loaded for a real instance
    // Every entry point present: nothing changes.
    Swap a(vkCreateRayTracingPipelinesKHR, present<PFN_vkCreateRayTracingPipelinesKHR>());
    Swap b(vkCmdTraceRaysKHR, present<PFN_vkCmdTraceRaysKHR>());
    Swap c(vkGetRayTracingShaderGroupHandlesKHR, present<PFN_vkGetRayTracingShaderGroupHandlesKHR>());
    Swap d(vkCreateAccelerationStructureKHR, present<PFN_vkCreateAccelerationStructureKHR>());
    Swap e(vkDestroyAccelerationStructureKHR, present<PFN_vkDestroyAccelerationStructureKHR>());
    Swap f(vkGetAccelerationStructureBuildSizesKHR, present<PFN_vkGetAccelerationStructureBuildSizesKHR>());
    Swap g(vkCmdBuildAccelerationStructuresKHR, present<PFN_vkCmdBuildAccelerationStructuresKHR>());
    Swap h(vkGetAccelerationStructureDeviceAddressKHR, present<PFN_vkGetAccelerationStructureDeviceAddressKHR>());
    Swap i(vkGetBufferDeviceAddress, present<PFN_vkGetBufferDeviceAddress>());
    Swap j(vkWaitForPresentKHR, present<PFN_vkWaitForPresentKHR>());
    Swap k(vkGetRefreshCycleDurationGOOGLE, present<PFN_vkGetRefreshCycleDurationGOOGLE>());
    Swap l(vkGetPastPresentationTimingGOOGLE, present<PFN_vkGetPastPresentationTimingGOOGLE>());
    Swap m(vkCmdSetSampleLocationsEXT, present<PFN_vkCmdSetSampleLocationsEXT>());
    RenderDeviceCapabilities caps = everythingOn();
    requireEntryPoints(caps);
    EXPECT_TRUE(caps.raytracing && caps.bufferDeviceAddress && caps.presentWait && caps.displayTiming &&
                caps.sampleLocations);

    {
        Swap gone(vkWaitForPresentKHR, PFN_vkWaitForPresentKHR{});
        caps = everythingOn();
        requireEntryPoints(caps);
        EXPECT_FALSE(caps.presentWait);
        EXPECT_TRUE(caps.displayTiming && caps.raytracing);
    }
    {
        Swap gone(vkGetPastPresentationTimingGOOGLE, PFN_vkGetPastPresentationTimingGOOGLE{});
        caps = everythingOn();
        requireEntryPoints(caps);
        EXPECT_FALSE(caps.displayTiming);
        EXPECT_TRUE(caps.presentWait);
    }
    {
        Swap gone(vkCmdTraceRaysKHR, PFN_vkCmdTraceRaysKHR{});
        caps = everythingOn();
        requireEntryPoints(caps);
        EXPECT_FALSE(caps.raytracing);
        EXPECT_TRUE(caps.bufferDeviceAddress);
    }
    {
        // Ray tracing builds on buffer addresses: without them neither stays on.
        Swap gone(vkGetBufferDeviceAddress, PFN_vkGetBufferDeviceAddress{});
        Swap goneToo(vkGetBufferDeviceAddressKHR, PFN_vkGetBufferDeviceAddressKHR{});
        caps = everythingOn();
        requireEntryPoints(caps);
        EXPECT_FALSE(caps.bufferDeviceAddress);
        EXPECT_FALSE(caps.raytracing);
    }
    {
        Swap gone(vkCmdSetSampleLocationsEXT, PFN_vkCmdSetSampleLocationsEXT{});
        caps = everythingOn();
        requireEntryPoints(caps);
        EXPECT_FALSE(caps.sampleLocations);
        EXPECT_TRUE(caps.scalarBlockLayout) << "flags without entry points of their own stay";
    }
}

} // namespace
} // namespace vulkan_entry_points_test
} // namespace pravik
