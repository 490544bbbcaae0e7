#pragma once
// The test process's one Vulkan device: Mesa's software device (lavapipe) alone,
// with the Khronos validation layer on (synchronisation validation included) and a
// messenger that fails the running test on any warning or error it reports.
//
// Made on first use and destroyed when the test program's global tear-down runs, so
// messages about objects left alive fail the run too. Tests that make an interface
// of their own wrap it in OwnVulkanInterface, which points volk back at the shared
// instance afterwards.
#include <memory>
#include <string>

#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_interface.h"

namespace pravik::test {

/// Points the Vulkan loader at lavapipe's driver file alone (VK_ICD_FILENAMES and
/// VK_DRIVER_FILES), so a real GPU never takes part. Idempotent.
void useLavapipeOnly();

/// Instance options with the validation layer, synchronisation validation and the
/// failing messenger for the instance's own creation and destruction.
VulkanInstanceOptions validatedInstanceOptions();

class VulkanTestDevice {
public:
    /// The shared interface and device; fails the running test and returns null
    /// when they cannot be made.
    static VulkanTestDevice* get();

    VulkanInterface& renderInterface() { return *interfacePointer; }
    VulkanDevice& device() { return *devicePointer; }
    /// The warnings and errors reported so far.
    static int messageCount();

    /// Points volk's entry points back at the shared instance.
    void restoreEntryPoints();
    /// Destroys the device and the interface (the global tear-down calls it).
    void destroy();

private:
    VulkanTestDevice() = default;
    bool create();

    std::unique_ptr<VulkanInterface> interfacePointer;
    std::unique_ptr<VulkanDevice> devicePointer;
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
};

/// An interface made by a test besides the shared one.
class OwnVulkanInterface {
public:
    explicit OwnVulkanInterface(const VulkanInstanceOptions& options);
    ~OwnVulkanInterface();
    VulkanInterface* operator->() { return pointer.get(); }
    VulkanInterface& operator*() { return *pointer; }
    bool valid() const { return pointer && pointer->instance != VK_NULL_HANDLE; }

private:
    std::unique_ptr<VulkanInterface> pointer;
};

} // namespace pravik::test
