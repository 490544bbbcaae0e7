/*
 * Turns validation messages into failures of the running test. The base constructor makes the
 * instance, the derived one attaches a messenger whose callback records the failure, and the
 * derived destructor removes it while the base still holds the instance. Construction also
 * completes when either step fails, so callers check isValid and messenger themselves.
 */
#pragma once
// The application's Vulkan interface in tests: lavapipe alone, the validation layer
// on and a messenger that fails the running test on any warning or error. The
// messenger goes before the instance does.
#include <gtest/gtest.h>
#include <volk.h>

#include "gfxapi/vulkan/vulkan_interface.h"
#include "vulkan_test_device.h"

namespace Vexo::test {

inline VKAPI_ATTR VkBool32 VKAPI_CALL failOnValidationMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                              VkDebugUtilsMessageTypeFlagsEXT,
                                                              const VkDebugUtilsMessengerCallbackDataEXT* data,
                                                              void*) {
    // The severity flags grow with their weight, so >= separates errors from warnings. ADD_FAILURE
    // records without returning, which lets the callback finish normally.
    ADD_FAILURE() << (severity >= VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT ? "Vulkan validation error: "
                                                                                 : "Vulkan validation warning: ")
                  << (data != nullptr && data->pMessage != nullptr ? data->pMessage : "(no message)");
    // VK_FALSE lets the Vulkan call that caused the message carry on; VK_TRUE would ask the layer
    // to abort it.
    return VK_FALSE;
}

struct ValidatedInterface : pravik::VulkanInterface {
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;

    ValidatedInterface() : pravik::VulkanInterface(pravik::test::validatedInstanceOptions()) {
        // volk leaves the function pointer null when the debug extension is not loaded. The
        // messenger then stays null, which a test can check.
        if (instance == VK_NULL_HANDLE || vkCreateDebugUtilsMessengerEXT == nullptr) {
            return;
        }
        VkDebugUtilsMessengerCreateInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
        info.messageSeverity =
            VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
        info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                           VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
        info.pfnUserCallback = failOnValidationMessage;
        vkCreateDebugUtilsMessengerEXT(instance, &info, nullptr, &messenger);
    }
    ~ValidatedInterface() override {
        if (messenger != VK_NULL_HANDLE) {
            vkDestroyDebugUtilsMessengerEXT(instance, messenger, nullptr);
        }
    }
    // A copy would hold the same messenger handle and destroy it a second time.
    ValidatedInterface(const ValidatedInterface&) = delete;
    ValidatedInterface& operator=(const ValidatedInterface&) = delete;
};

} // namespace Vexo::test
