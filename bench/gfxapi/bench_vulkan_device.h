#pragma once
// The one Vulkan device every graphics API benchmark of the run shares: lavapipe where
// its driver is installed (the figures are then comparable between machines), no
// window-system extensions, no validation. One device only, since volk's entry points
// belong to the last instance made.
namespace pravik {

class VulkanDevice;
class VulkanInterface;

/// Null when no instance or device could be made.
VulkanDevice* benchVulkanDevice();
/// The instance the device was made from; null without a device.
VulkanInterface* benchVulkanInterface();

} // namespace pravik
