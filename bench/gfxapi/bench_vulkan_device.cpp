/*
 * Makes one Vulkan device on first request and gives the same one to later callers. Both accessors
 * read a function-local static, whose constructor points the Vulkan loader at an installed
 * lavapipe driver file, then makes the interface and, if that is valid, the device. The
 * environment must be set first because the loader reads it while the instance is being made.
 */
#include "bench_vulkan_device.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_interface.h"

namespace pravik {

namespace {

void preferLavapipe() {
    std::error_code error;
    // With the error code overload, a missing directory gives an empty loop and leaves the
    // environment alone.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/vulkan/icd.d", error)) {
        if (entry.path().filename().string().rfind("lvp_icd", 0) == 0) {
            setenv("VK_ICD_FILENAMES", entry.path().c_str(), 1);
            setenv("VK_DRIVER_FILES", entry.path().c_str(), 1);
        }
    }
}

struct BenchDevice {
    std::unique_ptr<VulkanInterface> renderInterface;
    std::unique_ptr<RenderDevice> device;

    BenchDevice() {
        preferLavapipe();
        // Headless: no window-system extension is needed to record or submit.
        static const std::vector<std::string> noRequiredExtensions;
        VulkanInstanceOptions options;
        options.requiredExtensions = &noRequiredExtensions;
        renderInterface = std::make_unique<VulkanInterface>(options);
        if (renderInterface->isValid()) {
            device = renderInterface->createDevice("");
        }
    }
    ~BenchDevice() {
        // The device goes before the interface it was made from.
        device.reset();
        renderInterface.reset();
    }
};

BenchDevice& sharedBenchDevice() {
    static BenchDevice shared;
    return shared;
}

} // namespace

VulkanDevice* benchVulkanDevice() {
    return static_cast<VulkanDevice*>(sharedBenchDevice().device.get());
}

VulkanInterface* benchVulkanInterface() {
    return sharedBenchDevice().device != nullptr ? sharedBenchDevice().renderInterface.get() : nullptr;
}

} // namespace pravik
