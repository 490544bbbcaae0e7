// The memory type each use gets on the usual kinds of device.
#include <gtest/gtest.h>

#include "gfxapi/vulkan/memory/memory_type_choice.h"

#include <vector>

namespace pravik {
namespace memory_type_choice_test {
namespace {

// These names keep the type lists below readable. A list entry such as local | visible is one
// memory type with both properties, not two types.
constexpr VkMemoryPropertyFlags local = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
constexpr VkMemoryPropertyFlags visible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
constexpr VkMemoryPropertyFlags coherent = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr VkMemoryPropertyFlags cached = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;

// The position of an entry in the list becomes its memory type index, and the expected numbers in
// the tests are those positions. Reordering a list therefore changes what its cases mean.
VkPhysicalDeviceMemoryProperties typesOf(std::initializer_list<VkMemoryPropertyFlags> flags) {
    VkPhysicalDeviceMemoryProperties properties{};
    for (VkMemoryPropertyFlags f : flags) {
        // The value-initialised count starts at zero, so it serves both as the next free slot and
        // as the final count. Every type points at heap 0, the one heap declared below.
        properties.memoryTypes[properties.memoryTypeCount++] = {f, 0};
    }
    properties.memoryHeapCount = 1;
    return properties;
}

// Gives the first choice of the ranking. An empty ranking becomes 99, which no real index can
// equal because Vulkan has at most 32 memory types.
uint32_t best(const VkPhysicalDeviceMemoryProperties& properties, MemoryUsage usage, uint32_t bits = ~0u) {
    const auto ranked = rankMemoryTypes(properties, bits, memoryTypeRequestFor(usage));
    return ranked.empty() ? 99 : ranked.front();
}

TEST(MemoryTypeChoice, EachUseGetsItsKindOfMemory) {
    // A discrete card: device memory, a BAR window, write-combined and cached system memory.
    const auto discrete =
        typesOf({local, local | visible | coherent, visible | coherent, visible | coherent | cached});
    // A CPU device such as lavapipe: one type with everything.
    const auto single = typesOf({local | visible | coherent | cached});
    // A card whose host memory is not coherent.
    const auto incoherent = typesOf({local, visible | cached});
    struct Case {
        const char* what;
        const VkPhysicalDeviceMemoryProperties* types;
        MemoryUsage usage;
        // Bit i allows type i, as in memoryTypeBits: 0b1100 leaves types 2 and 3, and ~0u leaves
        // them all.
        uint32_t bits;
        uint32_t expected;
    };
    // With 0b1100 the discrete card has no device-local type left, yet PreferDevice still gets
    // type 2, so device-local is a wish there. HostRandomAccess with 0b0001 sees just type 0,
    // which the host cannot map, and gets nothing.
    const Case cases[] = {
        {"device-local data", &discrete, MemoryUsage::PreferDevice, ~0u, 0},
        {"uploads in write-combined system memory", &discrete, MemoryUsage::HostSequentialWrite, ~0u, 2},
        {"readbacks in cached memory", &discrete, MemoryUsage::HostRandomAccess, ~0u, 3},
        {"GPU uploads need both properties", &discrete, MemoryUsage::DeviceHostVisible, ~0u, 1},
        {"device data where only host types are allowed", &discrete, MemoryUsage::PreferDevice, 0b1100, 2},
        {"no preference takes the first allowed", &discrete, MemoryUsage::Unknown, 0b0110, 1},
        {"one type serves every use", &single, MemoryUsage::PreferDevice, ~0u, 0},
        {"one type serves uploads", &single, MemoryUsage::HostSequentialWrite, ~0u, 0},
        {"one type serves GPU uploads", &single, MemoryUsage::DeviceHostVisible, ~0u, 0},
        {"non-coherent host memory is still host memory", &incoherent, MemoryUsage::HostSequentialWrite, ~0u, 1},
        {"nothing device-local and host-visible", &incoherent, MemoryUsage::DeviceHostVisible, ~0u, 99},
        {"a required property outside the allowed bits", &discrete, MemoryUsage::HostRandomAccess, 0b0001, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(best(*c.types, c.usage, c.bits), c.expected) << c.what;
    }
}

TEST(MemoryTypeChoice, ProtectedAndLazyTypesAreNeverOfferedAndTheRankingFallsBack) {
    const auto types = typesOf({local | VK_MEMORY_PROPERTY_PROTECTED_BIT, local | VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT,
                                local | visible | coherent, visible | coherent});
    const auto ranked = rankMemoryTypes(types, ~0u, memoryTypeRequestFor(MemoryUsage::PreferDevice));
    // Comparing the whole ranking checks absence and order together. Types 0 and 1 are
    // device-local but missing, type 2 leads because it is device-local, and type 3 stays as the
    // fallback.
    EXPECT_EQ(std::vector<uint32_t>(ranked.begin(), ranked.end()), (std::vector<uint32_t>{2, 3}));
}

} // namespace
} // namespace memory_type_choice_test
} // namespace pravik
