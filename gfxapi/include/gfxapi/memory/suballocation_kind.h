#pragma once
// What a piece of a memory block holds, as far as Vulkan's bufferImageGranularity
// cares: linear resources (buffers, linear-tiled images) and optimal-tiled images may
// not share a granularity page of the same memory object. A back end without such
// pages passes a granularity of 1 and no kind ever conflicts.
#include <cstdint>

namespace pravik {

enum class SuballocationKind : uint8_t {
    Linear,   // buffers and images with linear tiling
    Optimal,  // images with optimal tiling
    Unknown,  // raw memory whose use is not known: kept apart from both
};

/// Two neighbours that may not share a granularity page.
inline bool granularityConflict(SuballocationKind a, SuballocationKind b) {
    return a == SuballocationKind::Unknown || b == SuballocationKind::Unknown || a != b;
}

/// The last byte of one range and the first of the next lie on the same page.
inline bool onSamePage(uint64_t lastByteOfFirst, uint64_t firstByteOfSecond, uint64_t pageSize) {
    const uint64_t mask = ~(pageSize - 1);
    return (lastByteOfFirst & mask) == (firstByteOfSecond & mask);
}

inline uint64_t alignUp(uint64_t value, uint64_t alignment) {
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}

} // namespace pravik
