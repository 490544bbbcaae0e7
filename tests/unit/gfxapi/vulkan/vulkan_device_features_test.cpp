// Which feature records a device queries and keeps, against a driver answer made up
// for each case (the query goes through a stand-in for vkGetPhysicalDeviceFeatures2).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gfxapi/vulkan/vulkan_device_features.h"
#include "vulkan_test_device.h"

namespace pravik {
namespace vulkan_device_features_test {
namespace {

// What the stand-in driver supports, and the records it was asked about.
struct Driver {
    // Everything is supported by default, so a case only has to switch off what its driver lacks.
    bool presentId = true, presentWait = true, partiallyBound = true, variableCount = true, runtimeArray = true,
         nullDescriptor = true, bufferAddress = true, scalar = true, rtPipeline = true, accelerationStructure = true;
    // Tells a record that was never queried from one that was queried and answered with false.
    std::set<VkStructureType> asked;
};
// Global because the Vulkan entry point has no parameter for user data. Its state carries over
// between queries until it is replaced by a fresh Driver.
Driver driver;

// Vulkan's extension records all begin with sType and pNext, which is why the chain can be walked
// through the base type. The cast is right only after sType has been found to name Record.
template <typename Record>
Record* as(VkBaseOutStructure* record) {
    return reinterpret_cast<Record*>(record);
}

// Has the signature and calling convention of the real entry point, so it can be stored in its
// function pointer. It walks the pNext chain, notes each record's type and fills in the feature
// bits from the driver. The physical device is ignored.
void VKAPI_CALL answerFeatures(VkPhysicalDevice, VkPhysicalDeviceFeatures2* features) {
    features->features.geometryShader = VK_TRUE;
    for (auto* r = reinterpret_cast<VkBaseOutStructure*>(features->pNext); r != nullptr; r = r->pNext) {
        driver.asked.insert(r->sType);
        switch (r->sType) {
        case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR:
            as<VkPhysicalDevicePresentIdFeaturesKHR>(r)->presentId = driver.presentId;
            break;
        case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR:
            as<VkPhysicalDevicePresentWaitFeaturesKHR>(r)->presentWait = driver.presentWait;
            break;
        // Three features share this record, so a case can take away one and leave the others.
        case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES: {
            auto* d = as<VkPhysicalDeviceDescriptorIndexingFeatures>(r);
            d->descriptorBindingPartiallyBound = driver.partiallyBound;
            d->descriptorBindingVariableDescriptorCount = driver.variableCount;
            d->runtimeDescriptorArray = driver.runtimeArray;
            break;
        }
        case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT:
            as<VkPhysicalDeviceRobustness2FeaturesEXT>(r)->nullDescriptor = driver.nullDescriptor;
            break;
        case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_BUFFER_DEVICE_ADDRESS_FEATURES:
            as<VkPhysicalDeviceBufferDeviceAddressFeatures>(r)->bufferDeviceAddress = driver.bufferAddress;
            break;
        case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SCALAR_BLOCK_LAYOUT_FEATURES:
            as<VkPhysicalDeviceScalarBlockLayoutFeatures>(r)->scalarBlockLayout = driver.scalar;
            break;
        case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR:
            as<VkPhysicalDeviceRayTracingPipelineFeaturesKHR>(r)->rayTracingPipeline = driver.rtPipeline;
            break;
        case VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR:
            as<VkPhysicalDeviceAccelerationStructureFeaturesKHR>(r)->accelerationStructure =
                driver.accelerationStructure;
            break;
        // Other records are noted in asked but left as they came. The portability subset is one of
        // them: its case expects the record to be kept with no feature answered here.
        default:
            break;
        }
    }
}

// Collects the record types of a chain. A set makes the comparison independent of the chain's
// order, and a null chain gives an empty set.
std::set<VkStructureType> kept(const void* chain) {
    std::set<VkStructureType> types;
    for (auto* r = static_cast<const VkBaseInStructure*>(chain); r != nullptr; r = r->pNext) {
        types.insert(r->sType);
    }
    return types;
}

struct FeatureQuery : ::testing::Test {
    void SetUp() override {
        // Fetched before the pointer is swapped, so nothing done in get() can reach the made-up
        // driver.
        ASSERT_NE(test::VulkanTestDevice::get(), nullptr);
        // The pointer is shared by the whole process. It is put back in TearDown, otherwise later
        // tests would get made-up answers too.
        saved = vkGetPhysicalDeviceFeatures2;
        vkGetPhysicalDeviceFeatures2 = answerFeatures;
        driver = Driver{};
    }
    void TearDown() override { vkGetPhysicalDeviceFeatures2 = saved; }

    static void run(VulkanFeatureChain& chain, const std::vector<std::string>& extensions) {
        chain.query(VK_NULL_HANDLE, extensions);
        chain.selectForCreation();
    }

    PFN_vkGetPhysicalDeviceFeatures2 saved = nullptr;
};

constexpr auto presentIdType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR;
constexpr auto presentWaitType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR;

TEST_F(FeatureQuery, PresentIdAndPresentWaitComeOnlyAsAPair) {
    {
        VulkanFeatureChain chain;
        run(chain, {"VK_KHR_present_id"});
        EXPECT_EQ(driver.asked.count(presentIdType), 0u) << "not even queried alone";
        EXPECT_FALSE(chain.enabled().presentWait);
        EXPECT_EQ(kept(chain.creationChain()).count(presentIdType), 0u);
    }
    // Also empties asked, so the count below can only come from the next run.
    driver = Driver{};
    driver.presentWait = false;
    {
        VulkanFeatureChain chain;
        run(chain, {"VK_KHR_present_id", "VK_KHR_present_wait"});
        // The record was queried, so it is the driver's answer that drops the pair, not a missing
        // extension.
        EXPECT_EQ(driver.asked.count(presentWaitType), 1u);
        EXPECT_FALSE(chain.enabled().presentWait);
        EXPECT_TRUE(kept(chain.creationChain()).empty()) << "neither record when one feature is missing";
    }
    driver = Driver{};
    {
        VulkanFeatureChain chain;
        // The names come in the opposite order from the run above, and the pair must still be
        // found.
        run(chain, {"VK_KHR_present_wait", "VK_KHR_present_id"});
        EXPECT_TRUE(chain.enabled().presentWait);
        EXPECT_EQ(kept(chain.creationChain()), (std::set<VkStructureType>{presentIdType, presentWaitType}));
    }
}

TEST_F(FeatureQuery, EachRecordIsKeptOnlyWhenItsFeaturesHold) {
    struct Case {
        const char* what;
        std::vector<std::string> extensions;
        // Changes a fully capable driver into the one the case needs. The lambdas capture nothing,
        // so they convert to this plain function pointer.
        void (*driverLacks)(Driver&);
        // A pointer to member lets one loop check a different flag in each row.
        bool VulkanEnabledFeatures::*flag;
        bool expected;
    };
    const Case cases[] = {
        {"descriptor indexing with all three features", {"VK_EXT_descriptor_indexing"}, [](Driver&) {},
         &VulkanEnabledFeatures::descriptorIndexing, true},
        {"descriptor indexing without runtime arrays", {"VK_EXT_descriptor_indexing"},
         [](Driver& d) { d.runtimeArray = false; }, &VulkanEnabledFeatures::descriptorIndexing, false},
        {"descriptor indexing without variable counts", {"VK_EXT_descriptor_indexing"},
         [](Driver& d) { d.variableCount = false; }, &VulkanEnabledFeatures::descriptorIndexing, false},
        {"robustness 2 with null descriptors", {"VK_EXT_robustness2"}, [](Driver&) {},
         &VulkanEnabledFeatures::nullDescriptor, true},
        {"robustness 2 without null descriptors", {"VK_EXT_robustness2"},
         [](Driver& d) { d.nullDescriptor = false; }, &VulkanEnabledFeatures::nullDescriptor, false},
        {"buffer addresses", {"VK_KHR_buffer_device_address"}, [](Driver&) {},
         &VulkanEnabledFeatures::bufferDeviceAddress, true},
        {"scalar layout unsupported", {"VK_EXT_scalar_block_layout"}, [](Driver& d) { d.scalar = false; },
         &VulkanEnabledFeatures::scalarBlockLayout, false},
        {"ray tracing needs both extensions", {"VK_KHR_ray_tracing_pipeline"}, [](Driver&) {},
         &VulkanEnabledFeatures::raytracing, false},
        {"ray tracing with both", {"VK_KHR_ray_tracing_pipeline", "VK_KHR_acceleration_structure"}, [](Driver&) {},
         &VulkanEnabledFeatures::raytracing, true},
        {"ray tracing without acceleration structures",
         {"VK_KHR_ray_tracing_pipeline", "VK_KHR_acceleration_structure"},
         [](Driver& d) { d.accelerationStructure = false; }, &VulkanEnabledFeatures::raytracing, false},
        {"the portability subset whenever its extension is there", {"VK_KHR_portability_subset"}, [](Driver&) {},
         &VulkanEnabledFeatures::portabilitySubset, true},
        {"no extension, no record", {}, [](Driver&) {}, &VulkanEnabledFeatures::bufferDeviceAddress, false},
    };
    for (const Case& c : cases) {
        // Without this reset a feature switched off by one row would stay off for the rows after
        // it.
        driver = Driver{};
        c.driverLacks(driver);
        // A new chain for each row, so no record selected earlier can carry over.
        VulkanFeatureChain chain;
        run(chain, c.extensions);
        EXPECT_EQ(chain.enabled().*c.flag, c.expected) << c.what;
        // A row is about a single feature, so the chain must be empty exactly when its flag is
        // off. For ray tracing with only one of its two extensions, this also shows that no half
        // of the pair is left behind.
        EXPECT_EQ(kept(chain.creationChain()).empty(), !c.expected) << c.what;
        EXPECT_TRUE(chain.coreFeatures().geometryShader) << "core features come with the same query";
    }
}

} // namespace
} // namespace vulkan_device_features_test
} // namespace pravik
