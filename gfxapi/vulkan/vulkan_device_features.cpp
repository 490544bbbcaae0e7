// The portability-subset record is a provisional extension's: its declarations
// appear only with the beta extensions switched on, here alone.
#define VK_ENABLE_BETA_EXTENSIONS
#include "gfxapi/vulkan/vulkan_device_features.h"

#include "gfxapi/vulkan/vulkan_extension_sets.h"

namespace pravik {

// Each record serves twice, first to receive the driver's answers and then as input to device
// creation, so its values carry over while its pNext link is rewritten. The initializers set the
// structure types, by which Vulkan recognises the records in a chain.
struct VulkanFeatureChain::Records {
    VkPhysicalDeviceFeatures2 features2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    VkPhysicalDeviceDescriptorIndexingFeatures descriptorIndexing{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES};
    VkPhysicalDeviceScalarBlockLayoutFeatures scalarBlockLayout{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SCALAR_BLOCK_LAYOUT_FEATURES};
    VkPhysicalDevicePresentIdFeaturesKHR presentId{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR};
    VkPhysicalDevicePresentWaitFeaturesKHR presentWait{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR};
    VkPhysicalDeviceRobustness2FeaturesEXT robustness2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT};
    VkPhysicalDeviceBufferDeviceAddressFeatures bufferDeviceAddress{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_BUFFER_DEVICE_ADDRESS_FEATURES};
    VkPhysicalDevicePortabilitySubsetFeaturesKHR portabilitySubset{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PORTABILITY_SUBSET_FEATURES_KHR};
    VkPhysicalDeviceIndexTypeUint8FeaturesEXT indexTypeUint8{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_INDEX_TYPE_UINT8_FEATURES_EXT};
    VkPhysicalDeviceRayTracingPipelineFeaturesKHR rtPipeline{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR};
    VkPhysicalDeviceAccelerationStructureFeaturesKHR accelerationStructure{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR};

    // These say that a record was queried, not that its feature exists; selectForCreation() still
    // has to look at the answers inside.
    bool hasDescriptorIndexing = false;
    bool hasScalarBlockLayout = false;
    bool hasPresent = false;
    bool hasRobustness2 = false;
    bool hasBufferDeviceAddress = false;
    bool hasPortabilitySubset = false;
    bool hasIndexTypeUint8 = false;
    bool hasRaytracing = false;
};

namespace {

// Each record is linked in front of the chain that `head` points at.
template <typename Record>
void link(Record& record, void*& head) {
    // Linking A and then B gives head, B, A, null. A record may be linked only once per chain:
    // linking the current head again would make it point at itself.
    record.pNext = head;
    head = &record;
}

} // namespace

VulkanFeatureChain::VulkanFeatureChain() : records(std::make_unique<Records>()) {}

// Defined here because the unique_ptr can delete Records only where that type is complete.
VulkanFeatureChain::~VulkanFeatureChain() = default;

// The caller passes the extensions it is going to enable, and only their records are asked for.
// Must run before selectForCreation().
void VulkanFeatureChain::query(VkPhysicalDevice physicalDevice, const std::vector<std::string>& enabledExtensions) {
    Records& r = *records;
    auto has = [&enabledExtensions](const char* name) { return containsExtension(enabledExtensions, name); };
    r.hasDescriptorIndexing = has("VK_EXT_descriptor_indexing");
    r.hasScalarBlockLayout = has("VK_EXT_scalar_block_layout");
    // Waiting for a present refers to the identifier given to it, so one extension without the
    // other counts as neither.
    r.hasPresent = has("VK_KHR_present_id") && has("VK_KHR_present_wait");
    r.hasRobustness2 = has("VK_EXT_robustness2");
    r.hasBufferDeviceAddress = has("VK_KHR_buffer_device_address");
    r.hasPortabilitySubset = has("VK_KHR_portability_subset");
    r.hasIndexTypeUint8 = has("VK_EXT_index_type_uint8");
    r.hasRaytracing = has("VK_KHR_ray_tracing_pipeline") && has("VK_KHR_acceleration_structure");

    if (vkGetPhysicalDeviceFeatures2 == nullptr) {
        // A loader without the 1.1 query: only the core features are known.
        vkGetPhysicalDeviceFeatures(physicalDevice, &r.features2.features);
        // Clearing the flags keeps unanswered records out of the creation chain. This matters most
        // for the portability record, which is selected by its flag alone.
        r.hasDescriptorIndexing = r.hasScalarBlockLayout = r.hasPresent = r.hasRobustness2 = false;
        r.hasBufferDeviceAddress = r.hasPortabilitySubset = r.hasIndexTypeUint8 = r.hasRaytracing = false;
        return;
    }
    void* head = nullptr;
    if (r.hasDescriptorIndexing) {
        link(r.descriptorIndexing, head);
    }
    if (r.hasScalarBlockLayout) {
        link(r.scalarBlockLayout, head);
    }
    if (r.hasPresent) {
        link(r.presentId, head);
        link(r.presentWait, head);
    }
    if (r.hasRobustness2) {
        link(r.robustness2, head);
    }
    if (r.hasBufferDeviceAddress) {
        link(r.bufferDeviceAddress, head);
    }
    if (r.hasPortabilitySubset) {
        link(r.portabilitySubset, head);
    }
    if (r.hasIndexTypeUint8) {
        link(r.indexTypeUint8, head);
    }
    if (r.hasRaytracing) {
        link(r.rtPipeline, head);
        link(r.accelerationStructure, head);
    }
    r.features2.pNext = head;
    // One call fills in the core features and every record linked behind them.
    vkGetPhysicalDeviceFeatures2(physicalDevice, &r.features2);
}

// Builds a second chain from the same records, leaving out those whose needed features are
// missing. If indexing and robustness were queried but nullDescriptor came back false, the new
// chain holds the indexing record alone. Starting from a null head replaces the links left by
// query().
void VulkanFeatureChain::selectForCreation() {
    Records& r = *records;
    VulkanEnabledFeatures& e = enabledFeatures;
    // Starts from all false, so a repeated call keeps nothing from an earlier selection.
    e = VulkanEnabledFeatures{};
    void* head = nullptr;
    // A selected record is passed on as the driver filled it in, so its other reported features
    // are enabled too, not just those tested here.
    if (r.hasRaytracing && r.rtPipeline.rayTracingPipeline && r.accelerationStructure.accelerationStructure) {
        link(r.rtPipeline, head);
        link(r.accelerationStructure, head);
        e.raytracing = true;
    }
    // All three are needed for arrays without a fixed size: unfilled elements, a count chosen per
    // set, and unsized arrays in shaders. A driver with two of them counts as having no descriptor
    // indexing.
    if (r.hasDescriptorIndexing && r.descriptorIndexing.descriptorBindingPartiallyBound &&
        r.descriptorIndexing.descriptorBindingVariableDescriptorCount && r.descriptorIndexing.runtimeDescriptorArray) {
        link(r.descriptorIndexing, head);
        e.descriptorIndexing = true;
    }
    if (r.hasScalarBlockLayout && r.scalarBlockLayout.scalarBlockLayout) {
        link(r.scalarBlockLayout, head);
        e.scalarBlockLayout = true;
    }
    if (r.hasPresent && r.presentId.presentId && r.presentWait.presentWait) {
        link(r.presentId, head);
        link(r.presentWait, head);
        e.presentWait = true;
    }
    if (r.hasRobustness2 && r.robustness2.nullDescriptor) {
        link(r.robustness2, head);
        e.nullDescriptor = true;
    }
    if (r.hasBufferDeviceAddress && r.bufferDeviceAddress.bufferDeviceAddress) {
        link(r.bufferDeviceAddress, head);
        e.bufferDeviceAddress = true;
    }
    if (r.hasIndexTypeUint8 && r.indexTypeUint8.indexTypeUint8) {
        link(r.indexTypeUint8, head);
        e.indexTypeUint8 = true;
    }
    if (r.hasPortabilitySubset) {
        // Enabled whenever the extension is: the driver's own restrictions, as reported.
        link(r.portabilitySubset, head);
        e.portabilitySubset = true;
    }
    // Stays null when nothing qualified, which is a valid empty chain. The features2 record is
    // left out on purpose, as its core features are handed over separately.
    chainHead = head;
}

// Everything the driver reported in query(), unfiltered, so device creation turns on all supported
// core features. The reference is good only as long as this object lives.
const VkPhysicalDeviceFeatures& VulkanFeatureChain::coreFeatures() const {
    return records->features2.features;
}

// Points into the records owned by this object, so it must outlive the use of the chain. Another
// query() would relink the records, after which selectForCreation() has to run again.
const void* VulkanFeatureChain::creationChain() const {
    return chainHead;
}

} // namespace pravik
