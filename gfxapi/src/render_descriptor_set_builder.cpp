/*
 * Collects descriptor ranges and publishes them as one RenderDescriptorSetDesc. begin clears the
 * previous content, the add methods append ranges through addRange, and end stores the boundless
 * settings and the pointer to the finished array. The description points into the builder's own
 * storage, so it must be used before the next begin or add and while the builder lives.
 */
#include "gfxapi/render_descriptor_set_builder.h"

namespace pravik {

namespace {

// A null immutableSampler marks a range without fixed samplers; the pipeline layout builder tests
// for it before copying sampler pointers.
RenderDescriptorRange plainRange(RenderDescriptorRangeType type, uint32_t binding, uint32_t count) {
    RenderDescriptorRange range;
    range.type = type;
    range.count = count;
    range.binding = binding;
    range.immutableSampler = nullptr;
    return range;
}

} // namespace

void RenderDescriptorSetBuilder::begin() {
    samplerPointerVectorList.clear();
    descriptorRanges.clear();
    // Replacing the description also restarts descriptorRangesCount, which addRange raises in step
    // with the list.
    descriptorSetDesc = RenderDescriptorSetDesc();
    rangeIndexCounter = 0;
    open = true;
}

// The returned index counts descriptors, not ranges: after ranges of 1 and 4 descriptors the next
// range gets 5, whatever its binding number is.
uint32_t RenderDescriptorSetBuilder::addRange(const RenderDescriptorRange& range) {
    descriptorRanges.push_back(range);
    descriptorSetDesc.descriptorRangesCount++;
    const uint32_t firstIndex = rangeIndexCounter;
    rangeIndexCounter += range.count;
    return firstIndex;
}

uint32_t RenderDescriptorSetBuilder::addConstantBuffer(uint32_t binding, uint32_t count) {
    return addRange(plainRange(RenderDescriptorRangeType::CONSTANT_BUFFER, binding, count));
}

uint32_t RenderDescriptorSetBuilder::addFormattedBuffer(uint32_t binding, uint32_t count) {
    return addRange(plainRange(RenderDescriptorRangeType::FORMATTED_BUFFER, binding, count));
}

uint32_t RenderDescriptorSetBuilder::addReadWriteFormattedBuffer(uint32_t binding, uint32_t count) {
    return addRange(plainRange(RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER, binding, count));
}

uint32_t RenderDescriptorSetBuilder::addTexture(uint32_t binding, uint32_t count) {
    return addRange(plainRange(RenderDescriptorRangeType::TEXTURE, binding, count));
}

uint32_t RenderDescriptorSetBuilder::addReadWriteTexture(uint32_t binding, uint32_t count) {
    return addRange(plainRange(RenderDescriptorRangeType::READ_WRITE_TEXTURE, binding, count));
}

uint32_t RenderDescriptorSetBuilder::addSampler(uint32_t binding, uint32_t count) {
    return addRange(plainRange(RenderDescriptorRangeType::SAMPLER, binding, count));
}

uint32_t RenderDescriptorSetBuilder::addStructuredBuffer(uint32_t binding, uint32_t count) {
    return addRange(plainRange(RenderDescriptorRangeType::STRUCTURED_BUFFER, binding, count));
}

uint32_t RenderDescriptorSetBuilder::addReadWriteStructuredBuffer(uint32_t binding, uint32_t count) {
    return addRange(plainRange(RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, binding, count));
}

uint32_t RenderDescriptorSetBuilder::addByteAddressBuffer(uint32_t binding, uint32_t count) {
    return addRange(plainRange(RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER, binding, count));
}

uint32_t RenderDescriptorSetBuilder::addReadWriteByteAddressBuffer(uint32_t binding, uint32_t count) {
    return addRange(plainRange(RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER, binding, count));
}

uint32_t RenderDescriptorSetBuilder::addAccelerationStructure(uint32_t binding, uint32_t count) {
    return addRange(plainRange(RenderDescriptorRangeType::ACCELERATION_STRUCTURE, binding, count));
}

// samplers must hold at least count pointers. They are copied, so the caller's array may go away
// after the call, but the sampler objects themselves are not.
uint32_t RenderDescriptorSetBuilder::addImmutableSampler(uint32_t binding, const RenderSampler* const* samplers,
                                                         uint32_t count) {
    const std::vector<const RenderSampler*>& copy =
        samplerPointerVectorList.emplace_back(samplers, samplers + count);
    RenderDescriptorRange range = plainRange(RenderDescriptorRangeType::SAMPLER, binding, count);
    // This pointer stays good when more sampler lists are added, since a vector that is moved
    // keeps its heap buffer.
    range.immutableSampler = copy.data();
    return addRange(range);
}

void RenderDescriptorSetBuilder::end(bool lastRangeIsBoundless, uint32_t boundlessRangeSize) {
    descriptorSetDesc.lastRangeIsBoundless = lastRangeIsBoundless;
    descriptorSetDesc.boundlessRangeSize = boundlessRangeSize;
    // Taken only now because each append may reallocate the array. With no ranges the count is 0
    // and the pointer must not be read.
    descriptorSetDesc.descriptorRanges = descriptorRanges.data();
    open = false;
}

} // namespace pravik
