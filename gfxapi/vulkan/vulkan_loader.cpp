/*
 * Opens a Vulkan loader library by name and hands its vkGetInstanceProcAddr to volk, with a mutex
 * guarding the shared table of handles.
 */
#include "gfxapi/vulkan/vulkan_loader.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

#include "gfxapi/vulkan/vulkan_result.h"

namespace pravik {

bool loadVulkanLoader(const char* libraryName) {
    // Handles are kept for the whole process: volk's pointers lead into the library.
    static std::mutex mutex;
    static std::map<std::string, void*> opened;
    std::lock_guard lock(mutex);
    // A new name gets a null entry, and a failed open leaves it null, so a later call with that
    // name tries again.
    void*& handle = opened[libraryName];
    if (handle == nullptr) {
        handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    }
    auto getInstanceProcAddr =
        handle != nullptr ? reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(handle, "vkGetInstanceProcAddr"))
                          : nullptr;
    if (getInstanceProcAddr == nullptr) {
        reportVulkanFailure("volkInitialize", VK_ERROR_INITIALIZATION_FAILED);
        return false;
    }
    volkInitializeCustom(getInstanceProcAddr);
    return true;
}

} // namespace pravik
