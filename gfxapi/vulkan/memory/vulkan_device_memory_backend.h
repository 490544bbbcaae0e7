/*
 * Declares the implementation of the backend interface that talks to a Vulkan device. The property
 * and limit getters answer from copies taken by the constructor, so they cost no driver call,
 * while the remaining overrides act on the stored device handle.
 */
#pragma once
// The allocator's device calls on a real Vulkan device.
#include "gfxapi/vulkan/memory/device_memory_backend.h"

namespace pravik {

class VulkanDeviceMemoryBackend final : public DeviceMemoryBackend {
public:
    /// `deviceAddress`: every allocation may back buffers whose device address is taken.
    VulkanDeviceMemoryBackend(VkPhysicalDevice physicalDevice, VkDevice device, bool deviceAddress);

    // Returns a reference to a member, so it must not be used after the backend is gone.
    const VkPhysicalDeviceMemoryProperties& memoryProperties() const override { return properties; }
    VkDeviceSize bufferImageGranularity() const override { return limits.bufferImageGranularity; }
    VkDeviceSize nonCoherentAtomSize() const override { return limits.nonCoherentAtomSize; }
    uint32_t maxMemoryAllocationCount() const override { return limits.maxMemoryAllocationCount; }

    VkResult allocate(uint32_t memoryType, VkDeviceSize size, const DedicatedTarget& dedicated,
                      VkDeviceMemory* memory) override;
    void free(VkDeviceMemory memory) override;
    VkResult map(VkDeviceMemory memory, void** data) override;
    void unmap(VkDeviceMemory memory) override;
    VkResult flush(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) override;
    VkResult invalidate(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) override;
    VkResult bindBuffer(VkBuffer buffer, VkDeviceMemory memory, VkDeviceSize offset) override;
    VkResult bindImage(VkImage image, VkDeviceMemory memory, VkDeviceSize offset) override;

private:
    // Borrowed, not owned: nothing here destroys the device, and it must outlive the backend.
    VkDevice device;
    // Fixed for the backend's life and applied to each allocation, since a shared block cannot
    // know in advance which buffers it will hold.
    bool deviceAddress;
    VkPhysicalDeviceMemoryProperties properties{};
    VkPhysicalDeviceLimits limits{};
};

} // namespace pravik
