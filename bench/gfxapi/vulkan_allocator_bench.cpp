// Device memory for many small resources on lavapipe: the allocator's sub-allocations
// and frees against one vkAllocateMemory and vkFreeMemory per resource, measured in
// the same run. "vulkan_memory:*" places raw memory of 256 bytes; "vulkan_buffers:*"
// makes, binds and destroys whole buffers. Each iteration makes a batch of 256 and
// frees it again.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_vulkan_device.h"
#include "gfxapi/vulkan/vulkan_device.h"

namespace {

// Resources alive at once in an iteration. Vulkan guarantees at least 4096 simultaneous memory
// allocations, so 256 separate ones stay within the limit.
constexpr int batch = 256;
constexpr VkDeviceSize resourceSize = 256;

// What the four benchmarks share: a borrowed device, owned by the run's shared instance, and a
// memory type index looked up once so that the search is not timed.
struct Lavapipe {
    pravik::VulkanDevice* device = nullptr;
    uint32_t memoryType = 0;
};

// The run's shared device and the memory type the raw allocations use.
Lavapipe* lavapipe() {
    // The lambda runs on the first call only, and its result is kept even when it is null, so
    // after a failed start each benchmark skips without trying again.
    static Lavapipe* made = [] {
        auto* l = new Lavapipe();
        l->device = pravik::benchVulkanDevice();
        if (l->device == nullptr ||
            l->device->allocator->findMemoryTypeIndex(~0u, pravik::MemoryUsage::HostSequentialWrite, &l->memoryType) !=
                VK_SUCCESS) {
            return static_cast<Lavapipe*>(nullptr);
        }
        return l;
    }();
    return made;
}

// Baseline for raw memory: one driver allocation per resource. The whole batch is allocated before
// the first free, so no allocation can reuse what its predecessor in the batch just released.
void memoryOnePerResource(benchmark::State& state) {
    Lavapipe* l = lavapipe();
    if (l == nullptr) {
        state.SkipWithError("no lavapipe device");
        return;
    }
    // Sized before the timed loop, so the vector's own heap allocation is not measured.
    std::vector<VkDeviceMemory> memory(batch);
    VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    info.allocationSize = resourceSize;
    info.memoryTypeIndex = l->memoryType;
    for (auto _ : state) {
        for (auto& m : memory) {
            if (vkAllocateMemory(l->device->vk, &info, nullptr, &m) != VK_SUCCESS) {
                state.SkipWithError("vkAllocateMemory failed");
                return;
            }
        }
        for (auto& m : memory) {
            vkFreeMemory(l->device->vk, m, nullptr);
        }
    }
    // Counts resources, not iterations: 10 iterations report 2560 items.
    state.SetItemsProcessed(state.iterations() * batch);
}

// The same batch pattern as the raw baseline, through the allocator. Request and create info are
// built once outside the loop, leaving only allocate and free to be timed.
void memorySubAllocated(benchmark::State& state) {
    Lavapipe* l = lavapipe();
    if (l == nullptr) {
        state.SkipWithError("no lavapipe device");
        return;
    }
    pravik::MemoryAllocator& allocator = l->device->allocator->memory();
    pravik::MemoryRequest request;
    // Size, alignment and allowed memory types: 256 bytes is a multiple of 16, so the alignment
    // adds no padding between neighbours of this size.
    request.requirements = {resourceSize, 16, ~0u};
    request.kind = pravik::SuballocationKind::Linear;
    const pravik::AllocationCreateInfo create{pravik::MemoryUsage::HostSequentialWrite};
    std::vector<pravik::MemoryAllocation*> allocations(batch);
    for (auto _ : state) {
        for (auto& a : allocations) {
            if (allocator.allocate(request, create, &a) != VK_SUCCESS) {
                state.SkipWithError("allocation failed");
                return;
            }
        }
        for (auto* a : allocations) {
            allocator.free(a);
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

// Both buffer benchmarks create from this one description, so they differ only in where the memory
// comes from.
VkBufferCreateInfo smallBuffer() {
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = resourceSize;
    info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    return info;
}

void buffersOnePerResource(benchmark::State& state) {
    Lavapipe* l = lavapipe();
    if (l == nullptr) {
        state.SkipWithError("no lavapipe device");
        return;
    }
    const VkDevice device = l->device->vk;
    const VkBufferCreateInfo bufferInfo = smallBuffer();
    std::vector<VkBuffer> buffers(batch);
    std::vector<VkDeviceMemory> memory(batch);
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            vkCreateBuffer(device, &bufferInfo, nullptr, &buffers[i]);
            VkMemoryRequirements requirements;
            vkGetBufferMemoryRequirements(device, buffers[i], &requirements);
            VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
            // The driver's required size may be larger than the 256 bytes asked for, so the
            // allocation follows the requirements and not the constant.
            info.allocationSize = requirements.size;
            info.memoryTypeIndex = l->memoryType;
            if (vkAllocateMemory(device, &info, nullptr, &memory[i]) != VK_SUCCESS) {
                state.SkipWithError("vkAllocateMemory failed");
                return;
            }
            // Offset 0, since each buffer has an allocation to itself.
            vkBindBufferMemory(device, buffers[i], memory[i], 0);
        }
        for (int i = 0; i < batch; ++i) {
            // The buffer is destroyed before the memory it is bound to is freed.
            vkDestroyBuffer(device, buffers[i], nullptr);
            vkFreeMemory(device, memory[i], nullptr);
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

void buffersFromAllocator(benchmark::State& state) {
    Lavapipe* l = lavapipe();
    if (l == nullptr) {
        state.SkipWithError("no lavapipe device");
        return;
    }
    pravik::VulkanMemoryAllocator& allocator = *l->device->allocator;
    const VkBufferCreateInfo bufferInfo = smallBuffer();
    const pravik::AllocationCreateInfo create{pravik::MemoryUsage::HostSequentialWrite};
    std::vector<VkBuffer> buffers(batch);
    std::vector<pravik::MemoryAllocation*> allocations(batch);
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            // One call stands against the baseline's create, requirements query, allocation and
            // bind.
            if (allocator.createBuffer(bufferInfo, create, &buffers[i], &allocations[i], nullptr) != VK_SUCCESS) {
                state.SkipWithError("createBuffer failed");
                return;
            }
        }
        for (int i = 0; i < batch; ++i) {
            allocator.destroyBuffer(buffers[i], allocations[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

// Explicit names: the ratio report pairs "group:name" with "group:baseline".
const bool registered = [] {
    // Runs during static initialisation, which puts the four benchmarks in the library's list
    // without a macro.
    benchmark::RegisterBenchmark("vulkan_memory:baseline", memoryOnePerResource);
    benchmark::RegisterBenchmark("vulkan_memory:suballocated", memorySubAllocated);
    benchmark::RegisterBenchmark("vulkan_buffers:baseline", buffersOnePerResource);
    benchmark::RegisterBenchmark("vulkan_buffers:allocator", buffersFromAllocator);
    return true;
}();

} // namespace
