#pragma once
// The device's optional feature records: which are queried (their extension is
// enabled), which are kept for device creation (their features hold), and the
// capabilities that follow.
#include <volk.h>

#include <memory>
#include <string>
#include <vector>

namespace pravik {

/// What the kept records enable.
struct VulkanEnabledFeatures {
    bool raytracing = false;
    bool descriptorIndexing = false;
    bool scalarBlockLayout = false;
    bool presentWait = false;
    bool nullDescriptor = false;
    bool bufferDeviceAddress = false;
    bool portabilitySubset = false;
    bool indexTypeUint8 = false;
};

class VulkanFeatureChain {
public:
    VulkanFeatureChain();
    ~VulkanFeatureChain();
    VulkanFeatureChain(const VulkanFeatureChain&) = delete;
    VulkanFeatureChain& operator=(const VulkanFeatureChain&) = delete;

    /// Queries the core features and, in the same call, one record for each enabled
    /// extension that has one (present id with present wait and the two ray-tracing
    /// records only in pairs).
    void query(VkPhysicalDevice physicalDevice, const std::vector<std::string>& enabledExtensions);
    /// Links the records whose features hold into the chain for device creation.
    void selectForCreation();

    /// The core features as reported: all of them are enabled.
    const VkPhysicalDeviceFeatures& coreFeatures() const;
    /// The head of the chain of kept records (null when none is kept).
    const void* creationChain() const;
    const VulkanEnabledFeatures& enabled() const { return enabledFeatures; }

private:
    struct Records;
    std::unique_ptr<Records> records;
    VulkanEnabledFeatures enabledFeatures;
    const void* chainHead = nullptr;
};

} // namespace pravik
