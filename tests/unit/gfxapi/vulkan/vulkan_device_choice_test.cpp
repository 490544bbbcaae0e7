// Which physical device and which queue families a device is made with, on device
// lists that no machine here has.
#include <gtest/gtest.h>

#include "gfxapi/vulkan/vulkan_device_selection.h"
#include "gfxapi/vulkan/vulkan_memory_facts.h"
#include "gfxapi/vulkan/vulkan_queue_families.h"

namespace pravik {
namespace vulkan_device_choice_test {
namespace {

// Tables of made-up Vulkan properties are fed to three functions that choose a physical device,
// choose queue families and derive memory facts. The inputs are plain structs, so no Vulkan device
// is created. Each row carries a text that is printed when its check fails, and a new rule is
// covered by adding a row. These short names keep the rows readable.
constexpr auto integrated = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
constexpr auto discrete = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
constexpr auto virtualGpu = VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU;
constexpr auto cpu = VK_PHYSICAL_DEVICE_TYPE_CPU;
constexpr auto other = VK_PHYSICAL_DEVICE_TYPE_OTHER;

TEST(VulkanDeviceChoice, TheNamedDeviceElseTheBestKindElseTheFirstOfEqualKinds) {
    struct Case {
        const char* what;
        std::vector<PhysicalDeviceCandidate> devices;
        std::string preferred;
        // Index into devices, or -1 when none of them may be used.
        int expected;
    };
    // A name match wins over a better kind, but only for the five known device types. A name that
    // matches nothing falls back to the choice by kind, in which 'other' never counts.
    const Case cases[] = {
        {"discrete beats integrated", {{"iGPU", integrated}, {"dGPU", discrete}}, "", 1},
        {"the integrated one by name, enumerated second", {{"dGPU", discrete}, {"iGPU", integrated}}, "iGPU", 1},
        {"two discrete: the first", {{"A", discrete}, {"B", discrete}}, "", 0},
        {"an unknown name picks by kind", {{"cpu", cpu}, {"virt", virtualGpu}}, "nothing", 1},
        {"a CPU device alone", {{"llvmpipe", cpu}}, "", 0},
        {"'other' only by name", {{"odd", other}}, "", -1},
        {"'other' by name", {{"dGPU", discrete}, {"odd", other}}, "odd", 1},
        {"the name ends the search", {{"iGPU", integrated}, {"dGPU", discrete}}, "iGPU", 0},
        {"a type outside the five is skipped even by name",
         {{"weird", static_cast<VkPhysicalDeviceType>(42)}, {"cpu", cpu}}, "weird", 1},
        {"no devices", {}, "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choosePhysicalDevice(c.devices, c.preferred), c.expected) << c.what;
    }
}

TEST(VulkanDeviceChoice, EachRoleGetsTheLeastCapableFamilyThatCanDoIt) {
    constexpr VkQueueFlags g = VK_QUEUE_GRAPHICS_BIT, c = VK_QUEUE_COMPUTE_BIT, t = VK_QUEUE_TRANSFER_BIT,
                           s = VK_QUEUE_SPARSE_BINDING_BIT;
    struct Case {
        const char* what;
        std::vector<VkQueueFamilyProperties> families;
        // The family index for graphics, compute and copy, in that order. Roles may share a
        // family.
        std::array<uint32_t, 3> expected;
    };
    // Only the flags and the queue count vary between rows. No timestamp bits and a granularity of
    // 1 are fixed filler.
    auto family = [](VkQueueFlags flags, uint32_t count) { return VkQueueFamilyProperties{flags, count, 0, {1, 1, 1}}; };
    // Being taken does not settle a choice by itself. With {c | t, 1} and {c | t, 2} the copy role
    // joins compute in the second, which has more queues, though the first is free. With {g | c |
    // t, 2} and {g | c | t, 1} compute takes the free second one despite its fewer queues. The
    // later family wins both times, so the order of the list is part of these cases.
    const Case cases[] = {
        {"one family does everything", {family(g | c | t, 1)}, {0, 0, 0}},
        {"dedicated compute and transfer families",
         {family(g | c | t | s, 16), family(c | t | s, 8), family(t | s, 2)},
         {0, 1, 2}},
        {"a transfer-only family becomes the copy family", {family(g | c | t, 1), family(t, 1)}, {0, 0, 1}},
        {"fewest bits then most queues, even when an earlier role took that family",
         {family(g | c | t, 4), family(c | t, 1), family(c | t, 2)},
         {0, 2, 2}},
        {"on a full tie the family no earlier role took", {family(g | c | t, 2), family(g | c | t, 2)}, {0, 1, 0}},
        {"with equal bits an untaken family beats a taken one that has more queues",
         {family(g | c | t, 2), family(g | c | t, 1)}, {0, 1, 0}},
        {"graphics and compute imply transfer", {family(g | c, 1)}, {0, 0, 0}},
        {"no family for a role gives family 0, which is then taken", {family(t, 1), family(t, 1)}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseQueueFamilies(c.families), c.expected) << c.what;
    }
}

} // namespace

namespace {

TEST(VulkanMemoryFacts, VideoMemoryHighPrecisionAndUnifiedMemory) {
    constexpr VkMemoryPropertyFlags local = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    constexpr VkMemoryPropertyFlags visible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    struct Case {
        const char* what;
        std::vector<std::pair<VkDeviceSize, bool>> heaps; // size, device-local
        // One entry per memory type. {local | visible} is a single type with both properties,
        // while {local, visible} is two types with one each, and only the former can make an
        // integrated device unified.
        std::vector<VkMemoryPropertyFlags> types;
        VkPhysicalDeviceType type;
        // Size of the largest device-local heap, not the sum of them, and 0 when there is none.
        uint64_t video;
        // High precision needs strictly more than 512 MiB of that video memory.
        bool hdr, unified;
    };
    const Case cases[] = {
        {"exactly 512 MiB is not more", {{512ull << 20, true}}, {local}, discrete, 512ull << 20, false, false},
        {"one byte more is", {{(512ull << 20) + 1, true}}, {local}, discrete, (512ull << 20) + 1, true, false},
        {"the largest device-local heap; host heaps do not count",
         {{256ull << 20, true}, {8ull << 30, false}, {1ull << 30, true}}, {local, visible}, discrete, 1ull << 30, true,
         false},
        {"integrated with memory the CPU writes", {{2ull << 30, true}}, {local | visible}, integrated, 2ull << 30, true,
         true},
        {"integrated without it", {{2ull << 30, true}}, {local, visible}, integrated, 2ull << 30, true, false},
        {"a CPU device is not unified in this sense", {{2ull << 30, true}}, {local | visible}, cpu, 2ull << 30, true,
         false},
        {"no device-local heap", {{4ull << 30, false}}, {visible}, integrated, 0, false, false},
    };
    for (const Case& c : cases) {
        // Zeroed so that both counts start at 0, since the loops below use them as the next free
        // slot. Vulkan fixes the arrays at 16 heaps and 32 types, which a row must not exceed.
        VkPhysicalDeviceMemoryProperties memory{};
        for (const auto& [size, isLocal] : c.heaps) {
            memory.memoryHeaps[memory.memoryHeapCount++] = {size, isLocal ? VkMemoryHeapFlags{VK_MEMORY_HEAP_DEVICE_LOCAL_BIT} : VkMemoryHeapFlags{0}};
        }
        for (VkMemoryPropertyFlags flags : c.types) {
            // The types all name heap 0, whatever heaps the row lists, so these cases say nothing
            // about which heap a type belongs to.
            memory.memoryTypes[memory.memoryTypeCount++] = {flags, 0};
        }
        const VulkanMemoryFacts facts = vulkanMemoryFacts(memory, c.type);
        EXPECT_EQ(facts.dedicatedVideoMemory, c.video) << c.what;
        EXPECT_EQ(facts.preferHDR, c.hdr) << c.what;
        EXPECT_EQ(facts.unifiedMemory, c.unified) << c.what;
    }
}

} // namespace
} // namespace vulkan_device_choice_test
} // namespace pravik
