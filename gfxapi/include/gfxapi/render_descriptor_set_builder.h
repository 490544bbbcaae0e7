#pragma once
// Builds a RenderDescriptorSetDesc by adding ranges one at a time. Descriptors are
// numbered in the order of the adds, each range taking `count` consecutive indices;
// every add returns the index of its range's first descriptor, which is what the
// set's setters take. The builder owns every array the description points to: the
// description is valid while the builder lives and is not begun again.
#include <cstdint>
#include <list>
#include <vector>

#include "gfxapi/render_records.h"

namespace pravik {

struct RenderDescriptorSetBuilder {
    // One vector per immutable-sampler range; a list, so that adding one never moves
    // the earlier vectors that ranges point into.
    std::list<std::vector<const RenderSampler*>> samplerPointerVectorList;
    std::vector<RenderDescriptorRange> descriptorRanges;
    RenderDescriptorSetDesc descriptorSetDesc;
    bool open = false;
    uint32_t rangeIndexCounter = 0; // descriptors added so far: where the next range starts

    RenderDescriptorSetBuilder() = default;
    // Copies would point into the original's arrays.
    RenderDescriptorSetBuilder(const RenderDescriptorSetBuilder&) = delete;
    RenderDescriptorSetBuilder& operator=(const RenderDescriptorSetBuilder&) = delete;
    virtual ~RenderDescriptorSetBuilder() = default;

    void begin();
    uint32_t addRange(const RenderDescriptorRange& range);
    uint32_t addConstantBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addFormattedBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addReadWriteFormattedBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addTexture(uint32_t binding, uint32_t count = 1);
    uint32_t addReadWriteTexture(uint32_t binding, uint32_t count = 1);
    uint32_t addSampler(uint32_t binding, uint32_t count = 1);
    uint32_t addStructuredBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addReadWriteStructuredBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addByteAddressBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addReadWriteByteAddressBuffer(uint32_t binding, uint32_t count = 1);
    uint32_t addAccelerationStructure(uint32_t binding, uint32_t count = 1);
    // Copies the `count` sampler pointers; the samplers must outlive every set made from
    // the description.
    uint32_t addImmutableSampler(uint32_t binding, const RenderSampler* const* samplers, uint32_t count = 1);
    // A boundless last range is declared by its upper bound (its count); the set really
    // gets `boundlessRangeSize` of them.
    void end(bool lastRangeIsBoundless = false, uint32_t boundlessRangeSize = 0);
};

} // namespace pravik
