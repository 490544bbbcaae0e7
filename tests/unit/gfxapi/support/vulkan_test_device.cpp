/*
 * Brings up one validated Vulkan device for the whole test process and keeps volk's global
 * function pointers aimed at it. The first call of get() picks the driver, builds the instance
 * options, creates the interface, a messenger and the device, and registers the tear-down. Both
 * the messenger chained into instance creation and the standing one report through the same
 * callback, which counts messages and fails the running test. A separately made interface
 * redirects volk's pointers, so its wrapper reloads them when it goes away.
 */
#include "vulkan_test_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace pravik::test {

namespace {

// Atomic because the callback runs on whichever thread made the Vulkan call.
std::atomic<int> messages{0};
// Set only after create() succeeded. It stays set after destroy(), which is harmless because
// restoreEntryPoints() does nothing once the interface is gone.
VulkanTestDevice* madeDevice = nullptr; // the shared device once it exists

VKAPI_ATTR VkBool32 VKAPI_CALL failOnMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                             VkDebugUtilsMessageTypeFlagsEXT, const VkDebugUtilsMessengerCallbackDataEXT* data,
                                             void*) {
    ++messages;
    // The severity bits grow with seriousness, so a comparison separates errors from warnings.
    ADD_FAILURE() << (severity >= VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT ? "Vulkan validation error: "
                                                                                 : "Vulkan validation warning: ")
                  << (data != nullptr && data->pMessage != nullptr ? data->pMessage : "(no message)");
    // VK_FALSE lets the Vulkan call that caused the message carry on; VK_TRUE would make it abort.
    return VK_FALSE;
}

VkDebugUtilsMessengerCreateInfoEXT messengerInfo() {
    VkDebugUtilsMessengerCreateInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    info.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                       VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    info.pfnUserCallback = failOnMessage;
    return info;
}

// The instance's pNext chain: synchronisation validation, then the messenger that
// covers instance creation and destruction.
struct InstanceChain {
    VkValidationFeatureEnableEXT enables[1] = {VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT};
    VkDebugUtilsMessengerCreateInfoEXT messenger = messengerInfo();
    // Points at the two members above, so they must stay declared first to be initialised first. A
    // copy of the struct would still point into the original.
    VkValidationFeaturesEXT features{VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT, &messenger, 1, enables, 0, nullptr};
};

const InstanceChain& instanceChain() {
    // Static, because the options carry a bare pointer into the chain and may outlive the function
    // that filled them.
    static const InstanceChain chain;
    return chain;
}

// Tears the shared device down inside the test program, where a failure still counts.
class SharedDeviceTearDown : public ::testing::Environment {
public:
    explicit SharedDeviceTearDown(VulkanTestDevice* shared) : shared(shared) {}
    void TearDown() override { shared->destroy(); }

private:
    VulkanTestDevice* shared;
};

} // namespace

void useLavapipeOnly() {
    // The initialiser runs once per process, so later calls cost nothing and a missing driver is
    // reported a single time.
    static const bool done = [] {
        std::string found;
        for (const char* folder : {"/usr/share/vulkan/icd.d", "/etc/vulkan/icd.d", "/usr/local/share/vulkan/icd.d"}) {
            // With an error code, a folder that does not exist gives an empty loop instead of an
            // exception.
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
                const std::string name = entry.path().filename().string();
                // rfind with position 0 tests for a prefix, so lvp_icd.x86_64.json matches
                // whatever the architecture part is.
                if (name.rfind("lvp_icd", 0) == 0 && entry.path().extension() == ".json") {
                    found = entry.path().string();
                    break;
                }
            }
            if (!found.empty()) {
                break;
            }
        }
        if (found.empty()) {
            ADD_FAILURE() << "lavapipe's driver file (lvp_icd.*.json) is not installed (mesa-vulkan-drivers)";
            return false;
        }
        // Replaces values already in the environment. Two names are set because newer loaders read
        // VK_DRIVER_FILES and older ones VK_ICD_FILENAMES.
        setenv("VK_ICD_FILENAMES", found.c_str(), 1);
        setenv("VK_DRIVER_FILES", found.c_str(), 1);
        return true;
    }();
    (void)done;
}

VulkanInstanceOptions validatedInstanceOptions() {
    // Must come before an instance is made, since the loader reads these variables while it looks
    // for drivers.
    useLavapipeOnly();
    VulkanInstanceOptions options;
    options.layers = {"VK_LAYER_KHRONOS_validation"};
    options.extraExtensions = {"VK_EXT_debug_utils", "VK_EXT_validation_features"};
    options.instanceCreateNext = &instanceChain().features;
    return options;
}

VulkanTestDevice* VulkanTestDevice::get() {
    static VulkanTestDevice* shared = [] {
        auto* made = new VulkanTestDevice();
        if (!made->create()) {
            // create() can stop half-way, and destroy() copes with whichever parts exist.
            made->destroy();
            delete made;
            return static_cast<VulkanTestDevice*>(nullptr);
        }
        ::testing::AddGlobalTestEnvironment(new SharedDeviceTearDown(made));
        madeDevice = made;
        return made;
    }();
    // Also true after the global tear-down: the object remains but its device is gone, so a late
    // caller gets a failure and null.
    if (shared == nullptr || !shared->devicePointer) {
        ADD_FAILURE() << "the shared lavapipe device could not be made";
        return nullptr;
    }
    return shared;
}

bool VulkanTestDevice::create() {
    interfacePointer = std::make_unique<VulkanInterface>(validatedInstanceOptions());
    if (interfacePointer->instance == VK_NULL_HANDLE) {
        return false;
    }
    if (vkCreateDebugUtilsMessengerEXT == nullptr) {
        ADD_FAILURE() << "VK_EXT_debug_utils gave no vkCreateDebugUtilsMessengerEXT";
        return false;
    }
    // The chained messenger covers only the instance's creation and destruction; this one reports
    // everything in between.
    const VkDebugUtilsMessengerCreateInfoEXT info = messengerInfo();
    if (vkCreateDebugUtilsMessengerEXT(interfacePointer->instance, &info, nullptr, &messenger) != VK_SUCCESS) {
        return false;
    }
    auto device = interfacePointer->createDevice("");
    // Ownership moves across with the downcast. A null device stays null and becomes the false
    // result.
    devicePointer.reset(static_cast<VulkanDevice*>(device.release()));
    return devicePointer != nullptr;
}

void VulkanTestDevice::destroy() {
    // Order matters. Volk's pointers may belong to another instance, so they are reloaded first.
    // The device goes while the messenger still listens, and the messenger goes before its
    // instance. A second call finds everything empty and does nothing.
    restoreEntryPoints();
    devicePointer.reset();
    if (messenger != VK_NULL_HANDLE && vkDestroyDebugUtilsMessengerEXT != nullptr) {
        vkDestroyDebugUtilsMessengerEXT(interfacePointer->instance, messenger, nullptr);
        messenger = VK_NULL_HANDLE;
    }
    interfacePointer.reset();
}

void VulkanTestDevice::restoreEntryPoints() {
    if (interfacePointer && interfacePointer->instance != VK_NULL_HANDLE) {
        volkLoadInstance(interfacePointer->instance);
    }
}

// The count is never reset, so a test that wants its own messages compares the values before and
// after.
int VulkanTestDevice::messageCount() {
    return messages.load();
}

OwnVulkanInterface::OwnVulkanInterface(const VulkanInstanceOptions& options) {
    useLavapipeOnly();
    pointer = std::make_unique<VulkanInterface>(options);
}

OwnVulkanInterface::~OwnVulkanInterface() {
    // The instance has to be destroyed while volk's pointers still belong to it, so the reload
    // comes after.
    pointer.reset();
    // The shared device's calls go through volk's pointers again.
    if (madeDevice != nullptr) {
        madeDevice->restoreEntryPoints();
    }
}

} // namespace pravik::test
