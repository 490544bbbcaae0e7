/*
 * Brings up the logical device in one pass and tears it down again. The constructor hands over to
 * create(), in which each step feeds the next: the chosen physical device decides the extensions,
 * the extensions decide which feature records are queried, and the selected features decide the
 * capabilities and the creation chain. A step that fails logs its reason and returns early, which
 * leaves the device handle null, so callers must test isValid() after construction. The allocator
 * and the null buffer come after the logical device because they are built on it, and release()
 * undoes the three in reverse order.
 */
#include "gfxapi/vulkan/vulkan_device.h"

#include <algorithm>

#include <platform/log.h>

#include "gfxapi/vulkan/vulkan_command_sync.h"
#include "gfxapi/vulkan/vulkan_device_features.h"
#include "gfxapi/vulkan/vulkan_device_selection.h"
#include "gfxapi/vulkan/vulkan_entry_points.h"
#include "gfxapi/vulkan/vulkan_extension_sets.h"
#include "gfxapi/vulkan/vulkan_memory_facts.h"
#include "gfxapi/vulkan/vulkan_queue_families.h"
#include "gfxapi/vulkan/vulkan_result.h"

namespace pravik {

namespace {

// Upper bound for the queues requested from one family, and also the length of the priority array
// that the queue requests share.
constexpr uint32_t maxQueuesPerFamily = 4;

// Kinds without a counterpart in the interface, VK_PHYSICAL_DEVICE_TYPE_OTHER among them, come out
// as UNKNOWN.
RenderDeviceType toRenderDeviceType(VkPhysicalDeviceType type) {
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
        return RenderDeviceType::INTEGRATED;
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
        return RenderDeviceType::DISCRETE;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
        return RenderDeviceType::VIRTUAL;
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
        return RenderDeviceType::CPU;
    default:
        return RenderDeviceType::UNKNOWN;
    }
}

// The text goes in as an argument and not as the format, so a percent sign in it is printed as it
// stands.
void logLine(const char* text) {
    platform::log_line(platform::LogChannel::runtime, "%s", text);
}

} // namespace

VulkanDevice::VulkanDevice(VulkanInterface* renderInterface, const std::string& preferredDeviceName,
                           const VulkanDeviceOptions& options)
    : renderInterface(renderInterface) {
    create(preferredDeviceName, options);
}

// The order of the steps matters: capabilities are read by the allocator setup and by
// requireEntryPoints, and `features` must stay alive until vkCreateDevice has read its chain. The
// name, type, vendor and driver version are filled in before the extension check, so they can be
// set on a device that turns out invalid.
void VulkanDevice::create(const std::string& preferredDeviceName, const VulkanDeviceOptions& options) {
    const VkInstance instance = renderInterface->instance;

    // The physical devices.
    uint32_t deviceCount = 0;
    vkEnumeratePhysicalDevices(instance, &deviceCount, nullptr);
    std::vector<VkPhysicalDevice> devices(deviceCount);
    vkEnumeratePhysicalDevices(instance, &deviceCount, devices.data());
    // The second call writes back how many entries it really filled in. If the first call said 3
    // and the second delivers 2, this drops the empty third handle.
    devices.resize(deviceCount);
    if (devices.empty()) {
        logLine("Unable to find devices that support Vulkan.");
        return;
    }

    // The preferred one by name, else the best kind.
    std::vector<PhysicalDeviceCandidate> candidates;
    // Runs parallel to `devices` and `candidates`, so the one index that choosePhysicalDevice
    // returns is good for all three. It must not be resized later, since chosenProperties refers
    // into it until the memory facts are worked out.
    std::vector<VkPhysicalDeviceProperties> properties(devices.size());
    for (size_t i = 0; i < devices.size(); ++i) {
        vkGetPhysicalDeviceProperties(devices[i], &properties[i]);
        candidates.push_back({properties[i].deviceName, properties[i].deviceType});
    }
    const int chosen = choosePhysicalDevice(candidates, preferredDeviceName);
    // A negative index means that no candidate was accepted.
    if (chosen < 0) {
        logLine("Unable to find a device with the required features.");
        return;
    }
    physicalDevice = devices[static_cast<size_t>(chosen)];
    const VkPhysicalDeviceProperties& chosenProperties = properties[static_cast<size_t>(chosen)];
    description.name = chosenProperties.deviceName;
    description.type = toRenderDeviceType(chosenProperties.deviceType);
    description.vendor = chosenProperties.vendorID;
    description.driverVersion = chosenProperties.driverVersion;

    // Extensions: every required one, and the optional ones the driver has.
    const VulkanExtensionSets& sets = vulkanExtensionSets();
    uint32_t extensionCount = 0;
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &extensionCount, nullptr);
    std::vector<VkExtensionProperties> available(extensionCount);
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &extensionCount, available.data());
    available.resize(extensionCount);
    // A list given in the options replaces the built-in required list as a whole; the two are not
    // merged.
    const std::vector<std::string>& required =
        options.requiredExtensions != nullptr ? *options.requiredExtensions : sets.requiredDevice;
    // Starts as the full required list, and each extension the driver reports is crossed off.
    // Whatever is left at the end is missing: with A and B required and only A reported, B remains
    // and creation stops.
    std::vector<std::string> missing = required;
    std::vector<std::string> enabledOptional;
    for (const VkExtensionProperties& extension : available) {
        const std::string name = extension.extensionName;
        std::erase(missing, name);
        // The disabled list holds back optional extensions only; a required one is enabled
        // regardless. The last test keeps a name that is reported twice from being enabled twice.
        if (containsExtension(sets.optionalDevice, name) && !containsExtension(options.disabledExtensions, name) &&
            !containsExtension(enabledOptional, name)) {
            enabledOptional.push_back(name);
        }
    }
    if (!missing.empty()) {
        for (const std::string& name : missing) {
            platform::log_line(platform::LogChannel::runtime, "Missing required extension: %s.", name.c_str());
        }
        logLine("Unable to create device. Required extensions are missing.");
        return;
    }
    // Looks at the optional extensions alone, so a name found only in the required list answers
    // false here.
    auto enabled = [&enabledOptional](const char* name) { return containsExtension(enabledOptional, name); };

    // Properties, limits included.
    physicalDeviceProperties = chosenProperties;

    // Feature records: queried for the enabled extensions, kept where they hold.
    VulkanFeatureChain features;
    features.query(physicalDevice, enabledOptional);
    // The function pointer is null when the loader does not offer the call. The two property
    // records then keep their zero values, and sample locations are reported as unsupported
    // further down.
    if (vkGetPhysicalDeviceProperties2 != nullptr &&
        ((enabled("VK_KHR_ray_tracing_pipeline") && enabled("VK_KHR_acceleration_structure")) ||
         enabled("VK_EXT_sample_locations"))) {
        VkPhysicalDeviceProperties2 properties2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
        void* head = nullptr;
        if (enabled("VK_KHR_ray_tracing_pipeline") && enabled("VK_KHR_acceleration_structure")) {
            // Records are put in front of the chain: with both present, it runs from properties2
            // to the sample locations, then to the ray tracing properties, then to null.
            rtPipelineProperties.pNext = head;
            head = &rtPipelineProperties;
        }
        if (enabled("VK_EXT_sample_locations")) {
            sampleLocationProperties.pNext = head;
            head = &sampleLocationProperties;
        }
        properties2.pNext = head;
        vkGetPhysicalDeviceProperties2(physicalDevice, &properties2);
        // The records are members that outlive this chain, so their links are cut once the query
        // has filled them in.
        rtPipelineProperties.pNext = nullptr;
        sampleLocationProperties.pNext = nullptr;
    }
    // Must follow query(), whose answers it reads, and come before creationChain(), which returns
    // what it builds.
    features.selectForCreation();
    const VulkanEnabledFeatures& on = features.enabled();
    // Taken from the selected features and not from the extension names: a driver may have an
    // extension and still report its feature as absent.
    capabilities.raytracing = on.raytracing;
    capabilities.descriptorIndexing = on.descriptorIndexing;
    capabilities.scalarBlockLayout = on.scalarBlockLayout;
    capabilities.presentWait = on.presentWait;
    capabilities.bufferDeviceAddress = on.bufferDeviceAddress;
    nullDescriptor = on.nullDescriptor;

    // Queue families for graphics, compute and copy work.
    uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> families(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, families.data());
    families.resize(familyCount);
    queueFamilyIndices = chooseQueueFamilies(families);

    // The device, with up to four queues of each family it uses.
    std::vector<uint32_t> usedFamilies;
    // Vulkan wants each family at most once in the queue requests, while graphics, compute and
    // copy may share one. Indices {0, 0, 1} give two requests, for families 0 and 1.
    for (const uint32_t family : queueFamilyIndices) {
        if (std::find(usedFamilies.begin(), usedFamilies.end(), family) == usedFamilies.end()) {
            usedFamilies.push_back(family);
        }
    }
    std::vector<float> priorities(maxQueuesPerFamily, 1.0f);
    std::vector<VkDeviceQueueCreateInfo> queueInfos;
    for (const uint32_t family : usedFamilies) {
        VkDeviceQueueCreateInfo queueInfo{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
        queueInfo.queueFamilyIndex = family;
        // A family with 16 queues gets 4, one with a single queue gets 1.
        queueInfo.queueCount = family < families.size() ? std::min(families[family].queueCount, maxQueuesPerFamily) : 1;
        // All requests point at the same array of equal priorities, and each reads only its first
        // queueCount entries. The array has to live until vkCreateDevice returns.
        queueInfo.pQueuePriorities = priorities.data();
        queueInfos.push_back(queueInfo);
    }
    // Holds bare pointers into the strings of `required` and `enabledOptional`, so neither list
    // may change before the device is created.
    std::vector<const char*> extensionNames;
    for (const std::string& name : required) {
        extensionNames.push_back(name.c_str());
    }
    for (const std::string& name : enabledOptional) {
        extensionNames.push_back(name.c_str());
    }
    VkDeviceCreateInfo createInfo{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    // The chain carries only extension feature records. The core features go through
    // pEnabledFeatures, because Vulkan forbids using that pointer together with a
    // VkPhysicalDeviceFeatures2 in the chain.
    createInfo.pNext = features.creationChain();
    createInfo.queueCreateInfoCount = static_cast<uint32_t>(queueInfos.size());
    createInfo.pQueueCreateInfos = queueInfos.data();
    createInfo.enabledExtensionCount = static_cast<uint32_t>(extensionNames.size());
    createInfo.ppEnabledExtensionNames = extensionNames.data();
    createInfo.pEnabledFeatures = &features.coreFeatures();
    const VkResult result = vkCreateDevice(physicalDevice, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateDevice", result);
        // Makes sure that isValid() and release() see no device after a failure.
        vk = VK_NULL_HANDLE;
        return;
    }
    // Sized for all families of the physical device so that a family index can be used directly.
    // Families that were not requested keep an empty queue list.
    queueFamilies.resize(families.size());
    for (const VkDeviceQueueCreateInfo& queueInfo : queueInfos) {
        auto& queues = queueFamilies[queueInfo.queueFamilyIndex].queues;
        queues.resize(queueInfo.queueCount);
        for (uint32_t i = 0; i < queueInfo.queueCount; ++i) {
            vkGetDeviceQueue(vk, queueInfo.queueFamilyIndex, i, &queues[i].vk);
        }
    }

    // The memory allocator.
    VulkanMemoryAllocatorCreateInfo allocatorInfo;
    allocatorInfo.physicalDevice = physicalDevice;
    allocatorInfo.device = vk;
    allocatorInfo.instance = instance;
    allocatorInfo.apiVersion = renderInterface->appInfo.apiVersion;
    // Reads a capability set above, so the feature selection has to come before the allocator.
    allocatorInfo.bufferDeviceAddress = capabilities.bufferDeviceAddress;
    allocator = std::make_unique<VulkanMemoryAllocator>(allocatorInfo);

    // The rest of the capabilities and the description.
    const VkPhysicalDeviceFeatures& core = features.coreFeatures();
    capabilities.geometryShader = core.geometryShader == VK_TRUE;
    capabilities.raytracingStateUpdate = false;
    // Needs the extension and a nonzero mask of sample counts; the mask stays zero if the property
    // query did not run.
    capabilities.sampleLocations = enabled("VK_EXT_sample_locations") &&
                                   sampleLocationProperties.sampleLocationSampleCounts != 0;
    capabilities.resolveTextureRegion = true;
    capabilities.sampleLocationsExtra = false;
    capabilities.samplerMirrorClampToEdge = enabled("VK_KHR_sampler_mirror_clamp_to_edge");
    capabilities.displayTiming = enabled("VK_GOOGLE_display_timing");
    capabilities.maxTextureSize = physicalDeviceProperties.limits.maxImageDimension2D;
    capabilities.indexTypeUint8 = on.indexTypeUint8;

    VkPhysicalDeviceMemoryProperties memory{};
    vkGetPhysicalDeviceMemoryProperties(physicalDevice, &memory);
    const VulkanMemoryFacts memoryFacts = vulkanMemoryFacts(memory, chosenProperties.deviceType);
    description.dedicatedVideoMemory = memoryFacts.dedicatedVideoMemory;
    capabilities.preferHDR = memoryFacts.preferHDR;
    capabilities.triangleFan = true;
    capabilities.dynamicDepthBias = true;
    capabilities.reservedFlag = true;
    capabilities.uma = memoryFacts.unifiedMemory;
    capabilities.gpuUploadHeap = memoryFacts.unifiedMemory;
    loadStoreOpNone = enabled("VK_EXT_load_store_op_none");
    // Dynamic rendering also brings the "none" store operation, but not the "none" load operation.
    // With that extension alone, storeOpNone is true and loadStoreOpNone false.
    storeOpNone = loadStoreOpNone || enabled("VK_KHR_dynamic_rendering");
    requireEntryPoints(capabilities);

    // Without null descriptors, empty vertex-buffer slots get a buffer of their own.
    if (!nullDescriptor) {
        RenderBufferDesc nullDesc;
        nullDesc.size = 16;
        nullDesc.heapType = RenderHeapType::DEFAULT;
        nullDesc.flags = static_cast<uint32_t>(RenderBufferFlag::VERTEX);
        nullBuffer = createBuffer(nullDesc);
    }
}

// Objects made from the device must go before it, hence buffer, allocator, device. Cleared
// pointers and the null handle make a second call do nothing, so the destructor may follow an
// explicit release().
void VulkanDevice::release() {
    nullBuffer.reset();
    allocator.reset();
    if (vk != VK_NULL_HANDLE) {
        vkDestroyDevice(vk, nullptr);
        vk = VK_NULL_HANDLE;
    }
}

VulkanDevice::~VulkanDevice() {
    release();
}

// The result is a Vulkan bit mask in which each bit's value is its sample count: 5 means that 1
// and 4 samples are supported. It comes from the device-wide framebuffer limits, so formats differ
// only in being depth or colour.
uint32_t VulkanDevice::getSampleCountsSupported(RenderFormat format) const {
    const VkPhysicalDeviceLimits& limits = physicalDeviceProperties.limits;
    switch (format) {
    case RenderFormat::D32_FLOAT:
    case RenderFormat::D32_FLOAT_S8_UINT:
    case RenderFormat::D16_UNORM:
        return limits.framebufferDepthSampleCounts;
    default:
        return limits.framebufferColorSampleCounts;
    }
}

std::unique_ptr<RenderCommandFence> VulkanDevice::createCommandFence() {
    return std::make_unique<VulkanCommandFence>(this);
}

std::unique_ptr<RenderCommandSemaphore> VulkanDevice::createCommandSemaphore() {
    return std::make_unique<VulkanCommandSemaphore>(this);
}

} // namespace pravik
