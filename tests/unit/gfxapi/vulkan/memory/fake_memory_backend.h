/*
 * Stands in for a Vulkan device under the memory allocator, with heaps and memory types chosen by
 * the test. Allocation charges a heap and creates a zeroed host buffer under an invented handle;
 * freeing undoes both. Mapping hands out that buffer, while flushes and invalidates are only
 * recorded. Two hooks let a test pause inside a map or react to a bind, and atomic counters show
 * whether the two overlapped. The state is public, so tests adjust limits and read records
 * directly.
 */
#pragma once
// A device-memory backend without a device: memory objects are host buffers, so
// mapped writes can be checked, and every native call is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "gfxapi/vulkan/memory/device_memory_backend.h"

namespace pravik::test {

class FakeMemoryBackend final : public DeviceMemoryBackend {
public:
    struct Type {
        VkMemoryPropertyFlags flags;
        uint32_t heap;
    };

    FakeMemoryBackend(std::vector<Type> types, std::vector<VkDeviceSize> heaps) {
        for (uint32_t i = 0; i < heaps.size(); ++i) {
            // Every heap carries the device-local flag, even one used for host memory; the flags
            // of the memory types are what tell them apart.
            properties.memoryHeaps[i] = {heaps[i], VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
        }
        properties.memoryHeapCount = static_cast<uint32_t>(heaps.size());
        for (uint32_t i = 0; i < types.size(); ++i) {
            properties.memoryTypes[i] = {types[i].flags, types[i].heap};
        }
        properties.memoryTypeCount = static_cast<uint32_t>(types.size());
        heapUsed.assign(heaps.size(), 0);
    }

    const VkPhysicalDeviceMemoryProperties& memoryProperties() const override { return properties; }
    VkDeviceSize bufferImageGranularity() const override { return granularity; }
    VkDeviceSize nonCoherentAtomSize() const override { return atom; }
    uint32_t maxMemoryAllocationCount() const override { return maxAllocations; }

    VkResult allocate(uint32_t memoryType, VkDeviceSize size, const DedicatedTarget& dedicated,
                      VkDeviceMemory* memory) override {
        const uint32_t heap = properties.memoryTypes[memoryType].heapIndex;
        // Refuses before anything is recorded, so a failed call changes neither the heap's use nor
        // allocateCalls. With an 8 MiB heap and 6 MiB used, another 3 MiB is refused.
        if (heapUsed[heap] + size > properties.memoryHeaps[heap].size) {
            return VK_ERROR_OUT_OF_DEVICE_MEMORY;
        }
        heapUsed[heap] += size;
        ++allocateCalls;
        // The handle is just a number used as a map key and is never dereferenced. Counting up
        // from a non-zero start keeps handles unique and distinct from VK_NULL_HANDLE.
        const auto handle = reinterpret_cast<VkDeviceMemory>(nextHandle++);
        objects[handle] = Object{memoryType, size, dedicated.buffer != VK_NULL_HANDLE || dedicated.image != VK_NULL_HANDLE,
                                 std::vector<uint8_t>(static_cast<size_t>(size)), 0};
        *memory = handle;
        return VK_SUCCESS;
    }
    void free(VkDeviceMemory memory) override {
        auto it = objects.find(memory);
        // An unknown or already freed handle fails the test and returns here, before the iterator
        // is used.
        ASSERT_NE(it, objects.end());
        EXPECT_EQ(it->second.mapped, 0) << "freed while mapped";
        heapUsed[properties.memoryTypes[it->second.type].heapIndex] -= it->second.size;
        objects.erase(it);
    }
    VkResult map(VkDeviceMemory memory, void** data) override {
        // Throws std::out_of_range for a handle that is not live.
        auto& object = objects.at(memory);
        EXPECT_EQ(object.mapped, 0) << "mapped twice";
        ++object.mapped;
        ++mapCalls;
        // Raised before the hook and lowered after it, so a bind arriving while a test holds the
        // map open is seen as overlapping.
        ++mapsRunning;
        if (whileMapping) {
            whileMapping();
        }
        --mapsRunning;
        *data = object.bytes.data();
        return VK_SUCCESS;
    }
    void unmap(VkDeviceMemory memory) override { --objects.at(memory).mapped; }
    VkResult flush(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) override {
        // Nothing is copied: the mapped pointer is the storage itself, so only the range matters
        // to a test.
        flushes.push_back({memory, offset, size});
        return VK_SUCCESS;
    }
    VkResult invalidate(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size) override {
        invalidates.push_back({memory, offset, size});
        return VK_SUCCESS;
    }
    // Binds touch no record, so a test may bind on one thread while another maps.
    VkResult bindBuffer(VkBuffer, VkDeviceMemory, VkDeviceSize) override { return bind(); }
    VkResult bindImage(VkImage, VkDeviceMemory, VkDeviceSize) override { return bind(); }
    VkResult bind() {
        // Tested before onBind, because the hook may wake the mapping thread and let its map
        // finish, which would hide the overlap. bindCalls is also raised first, so a thread woken
        // by the hook sees it.
        if (mapsRunning > 0) {
            ++boundWhileMapping;
        }
        ++bindCalls;
        if (onBind) {
            onBind();
        }
        return VK_SUCCESS;
    }

    struct Object {
        uint32_t type;
        VkDeviceSize size;
        bool dedicated;
        std::vector<uint8_t> bytes;
        int mapped;
    };
    struct Range {
        VkDeviceMemory memory;
        VkDeviceSize offset;
        VkDeviceSize size;
    };

    VkPhysicalDeviceMemoryProperties properties{};
    VkDeviceSize granularity = 1;
    VkDeviceSize atom = 64;
    uint32_t maxAllocations = 4096;
    // Map nodes do not move and the byte vectors are never resized, so a mapped pointer stays good
    // until its object is freed.
    std::map<VkDeviceMemory, Object> objects;
    std::vector<VkDeviceSize> heapUsed;
    std::vector<Range> flushes;
    std::vector<Range> invalidates;
    uint64_t nextHandle = 0x1000;
    int allocateCalls = 0;
    int mapCalls = 0;
    /// Run inside a map, which a test may hold open there; and after each bind.
    std::function<void()> whileMapping;
    std::function<void()> onBind;
    std::atomic<int> mapsRunning{0};
    std::atomic<int> bindCalls{0};
    std::atomic<int> boundWhileMapping{0};
};

} // namespace pravik::test
