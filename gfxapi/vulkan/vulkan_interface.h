#pragma once
// The Vulkan render interface: it loads the system's Vulkan loader, creates the
// instance with the window-system extensions, lists the usable devices by name and
// creates VulkanDevice objects.
#include <memory>
#include <string>
#include <vector>

#include <volk.h>

#include "gfxapi/render_interface.h"
#include "gfxapi/vulkan/vulkan_loader.h"

namespace pravik {

/// What the ordinary start-up leaves at its defaults and tests and debugging tools
/// change: the loader library, layers, further instance extensions and records
/// chained to the instance's creation (validation features, a debug messenger).
struct VulkanInstanceOptions {
    const char* loaderLibrary = vulkanLoaderLibraryName;
    /// Replaces the process-wide required instance extensions when set.
    const std::vector<std::string>* requiredExtensions = nullptr;
    std::vector<std::string> layers;
    std::vector<std::string> extraExtensions;
    const void* instanceCreateNext = nullptr;
};

/// What a device is made with besides its preferred name.
struct VulkanDeviceOptions {
    /// Optional device extensions treated as absent, so their features and
    /// capabilities stay off and the device takes its fallback paths.
    std::vector<std::string> disabledExtensions;
    /// Replaces the process-wide required device extensions when set.
    const std::vector<std::string>* requiredExtensions = nullptr;
};

struct VulkanInterface : RenderInterface {
    VkInstance instance = VK_NULL_HANDLE;
    VkApplicationInfo appInfo{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    RenderInterfaceCapabilities capabilities;
    std::vector<std::string> deviceNames;

    VulkanInterface();
    explicit VulkanInterface(const VulkanInstanceOptions& options);
    ~VulkanInterface() override;
    VulkanInterface(const VulkanInterface&) = delete;
    VulkanInterface& operator=(const VulkanInterface&) = delete;

    std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) override;
    std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName, const VulkanDeviceOptions& options);
    const std::vector<std::string>& getDeviceNames() const override { return deviceNames; }
    const RenderInterfaceCapabilities& getCapabilities() const override { return capabilities; }
    bool isValid() const { return instance != VK_NULL_HANDLE; }

private:
    void create(const VulkanInstanceOptions& options);
};

} // namespace pravik
