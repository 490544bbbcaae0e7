/*
 * Sets up the Vulkan instance that devices are made from and keeps it until the interface is
 * destroyed. Construction loads the loader, checks the extensions, creates the instance and then
 * reads the names of the physical devices, in that order, because each step uses entry points or
 * data from the one before. A failing step logs a message and leaves `instance` null instead of
 * throwing. The factory functions at the end turn such a null handle into a null pointer for their
 * callers.
 */
#include "gfxapi/vulkan/vulkan_interface.h"

#include <platform/log.h>

#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_extension_sets.h"
#include "gfxapi/vulkan/vulkan_result.h"

namespace pravik {

namespace {

// The core device types are consecutive, from OTHER (0) to CPU (4), so a range test covers them: a
// discrete GPU (2) passes, a value of 5 does not.
bool isStandardDeviceType(VkPhysicalDeviceType type) {
    return type >= VK_PHYSICAL_DEVICE_TYPE_OTHER && type <= VK_PHYSICAL_DEVICE_TYPE_CPU;
}

} // namespace

VulkanInterface::VulkanInterface() : VulkanInterface(VulkanInstanceOptions{}) {}

VulkanInterface::VulkanInterface(const VulkanInstanceOptions& options) {
    create(options);
}

// Every early return leaves `instance` at VK_NULL_HANDLE, which is what isValid() and
// CreateVulkanInterface() test.
void VulkanInterface::create(const VulkanInstanceOptions& options) {
    if (!loadVulkanLoader(options.loaderLibrary)) {
        return;
    }

    appInfo.pApplicationName = "pravik";
    appInfo.applicationVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.pEngineName = "pravik";
    appInfo.engineVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.apiVersion = VK_API_VERSION_1_2;

    const VulkanExtensionSets& sets = vulkanExtensionSets();
    const std::vector<std::string>& required =
        options.requiredExtensions != nullptr ? *options.requiredExtensions : sets.requiredInstance;

    uint32_t count = 0;
    // The first call yields the count, the second fills the array. The second may write fewer
    // entries than were asked for, hence the resize to the count it returns.
    vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> available(count);
    vkEnumerateInstanceExtensionProperties(nullptr, &count, available.data());
    available.resize(count);

    // Starts as the full required list and shrinks with each extension found; what remains at the
    // end is absent. An empty required list therefore passes.
    std::vector<std::string> missing = required;
    std::vector<std::string> enabledOptional;
    for (const VkExtensionProperties& extension : available) {
        std::erase(missing, std::string(extension.extensionName));
        // The second test keeps an extension that is reported twice from being enabled twice.
        if (containsExtension(sets.optionalInstance, extension.extensionName) &&
            !containsExtension(enabledOptional, extension.extensionName)) {
            enabledOptional.emplace_back(extension.extensionName);
        }
    }
    if (!missing.empty()) {
        for (const std::string& name : missing) {
            platform::log_line(platform::LogChannel::runtime, "Missing required extension: %s.", name.c_str());
        }
        platform::log_line(platform::LogChannel::runtime, "Unable to create instance. Required extensions are missing.");
        return;
    }

    // These pointers borrow from strings owned by the options, the extension sets and
    // `enabledOptional`, so none of those may change before vkCreateInstance returns.
    std::vector<const char*> extensionNames;
    for (const std::string& name : required) {
        extensionNames.push_back(name.c_str());
    }
    for (const std::string& name : enabledOptional) {
        extensionNames.push_back(name.c_str());
    }
    // Extra extensions skip the availability check above; an unsupported one shows up as an error
    // from vkCreateInstance.
    for (const std::string& name : options.extraExtensions) {
        extensionNames.push_back(name.c_str());
    }
    std::vector<const char*> layerNames;
    for (const std::string& name : options.layers) {
        layerNames.push_back(name.c_str());
    }

    VkInstanceCreateInfo createInfo{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    createInfo.pNext = options.instanceCreateNext;
    createInfo.pApplicationInfo = &appInfo;
    createInfo.enabledLayerCount = static_cast<uint32_t>(layerNames.size());
    createInfo.ppEnabledLayerNames = layerNames.empty() ? nullptr : layerNames.data();
    createInfo.enabledExtensionCount = static_cast<uint32_t>(extensionNames.size());
    createInfo.ppEnabledExtensionNames = extensionNames.data();
    const VkResult result = vkCreateInstance(&createInfo, nullptr, &instance);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateInstance", result);
        // A null handle keeps the destructor from destroying an instance that was not created.
        instance = VK_NULL_HANDLE;
        return;
    }

    // Device-level functions go through the instance's dispatch: no table per device.
    volkLoadInstance(instance);
    capabilities.shaderFormat = RenderShaderFormat::SPIRV;

    uint32_t deviceCount = 0;
    vkEnumeratePhysicalDevices(instance, &deviceCount, nullptr);
    std::vector<VkPhysicalDevice> devices(deviceCount);
    vkEnumeratePhysicalDevices(instance, &deviceCount, devices.data());
    devices.resize(deviceCount);
    for (VkPhysicalDevice device : devices) {
        VkPhysicalDeviceProperties properties{};
        vkGetPhysicalDeviceProperties(device, &properties);
        if (isStandardDeviceType(properties.deviceType)) {
            deviceNames.emplace_back(properties.deviceName);
        }
    }
}

// Vulkan requires everything made from the instance to be gone first, so devices must not outlive
// this object.
VulkanInterface::~VulkanInterface() {
    if (instance != VK_NULL_HANDLE) {
        vkDestroyInstance(instance, nullptr);
    }
}

std::unique_ptr<RenderDevice> VulkanInterface::createDevice(const std::string& preferredDeviceName) {
    return createDevice(preferredDeviceName, VulkanDeviceOptions{});
}

std::unique_ptr<RenderDevice> VulkanInterface::createDevice(const std::string& preferredDeviceName,
                                                            const VulkanDeviceOptions& options) {
    auto device = std::make_unique<VulkanDevice>(this, preferredDeviceName, options);
    // A device that failed to initialise has a null handle; returning null here also destroys the
    // partly built object.
    if (device->vk == VK_NULL_HANDLE) {
        return nullptr;
    }
    return device;
}

std::unique_ptr<RenderInterface> CreateVulkanInterface() {
    auto renderInterface = std::make_unique<VulkanInterface>();
    if (renderInterface->instance == VK_NULL_HANDLE) {
        return nullptr;
    }
    return renderInterface;
}

} // namespace pravik
