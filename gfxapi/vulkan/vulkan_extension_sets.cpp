/*
 * Builds the lists of instance and device extensions, asking SDL for the surface extensions at run
 * time and taking the device ones from fixed lists.
 */
#include "gfxapi/vulkan/vulkan_extension_sets.h"

#include <SDL.h>
#include <SDL_vulkan.h>

#include <algorithm>

namespace pravik {

namespace {

// Asks SDL twice, first for the count and then for the names, which are copied into strings. A
// video subsystem that is not started or a failed query gives an empty list, not an error.
std::vector<std::string> windowSystemExtensions() {
    std::vector<std::string> names;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return names;
    }
    // SDL names its surface extensions once it has the Vulkan loader; it opens the
    // same libvulkan.so.1 the back end uses.
    SDL_Vulkan_LoadLibrary(nullptr);
    unsigned int count = 0;
    if (SDL_Vulkan_GetInstanceExtensions(nullptr, &count, nullptr) == SDL_FALSE) {
        return names;
    }
    std::vector<const char*> fromSdl(count);
    if (SDL_Vulkan_GetInstanceExtensions(nullptr, &count, fromSdl.data()) == SDL_FALSE) {
        return names;
    }
    for (unsigned int i = 0; i < count; ++i) {
        names.emplace_back(fromSdl[i]);
    }
    return names;
}

} // namespace

VulkanExtensionSets buildVulkanExtensionSets() {
    VulkanExtensionSets sets;
    sets.requiredInstance.emplace_back("VK_KHR_surface");
    for (std::string& name : windowSystemExtensions()) {
        // SDL's list normally holds VK_KHR_surface too; the check keeps each name once.
        if (!containsExtension(sets.requiredInstance, name)) {
            sets.requiredInstance.push_back(std::move(name));
        }
    }
    sets.requiredDevice = {"VK_KHR_swapchain"};
    // Some entries lean on others: VK_KHR_acceleration_structure needs
    // VK_KHR_deferred_host_operations, and VK_KHR_present_wait needs VK_KHR_present_id. Vulkan
    // requires VK_KHR_portability_subset to be enabled on a device that lists it.
    sets.optionalDevice = {
        "VK_EXT_descriptor_indexing",
        "VK_EXT_scalar_block_layout",
        "VK_EXT_robustness2",
        "VK_KHR_buffer_device_address",
        "VK_KHR_sampler_mirror_clamp_to_edge",
        "VK_KHR_acceleration_structure",
        "VK_KHR_ray_tracing_pipeline",
        "VK_KHR_pipeline_library",
        "VK_KHR_deferred_host_operations",
        "VK_EXT_sample_locations",
        "VK_EXT_load_store_op_none",
        "VK_KHR_dynamic_rendering", // for its "none" store operation
        "VK_KHR_present_id",
        "VK_KHR_present_wait",
        "VK_GOOGLE_display_timing",
        "VK_KHR_portability_subset",
        "VK_EXT_index_type_uint8",
    };
    return sets;
}

// The first call fixes the result for the process. Made before SDL's video starts, it leaves the
// surface extensions out for good.
const VulkanExtensionSets& vulkanExtensionSets() {
    static const VulkanExtensionSets sets = buildVulkanExtensionSets();
    return sets;
}

bool containsExtension(const std::vector<std::string>& set, const std::string& name) {
    return std::find(set.begin(), set.end(), name) != set.end();
}

} // namespace pravik
