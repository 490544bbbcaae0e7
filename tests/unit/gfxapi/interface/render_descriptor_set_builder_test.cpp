/*
 * Drives the descriptor set builder through begin, a run of adds and end, then reads the finished
 * description. Each add appends one range and returns the flat index of its first descriptor,
 * which is the sum of the counts added before it. The description refers to ranges and sampler
 * arrays held by the builder, so the tests also check that those copies are independent of the
 * caller's arrays and survive later adds. Beginning again empties both the lists and the
 * description, so a description still needed has to be used before that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/render_interface.h"

namespace render_descriptor_set_builder_test {
namespace {

using namespace pravik;

// Has no behaviour of its own: the tests only compare sampler addresses.
struct FakeSampler : RenderSampler {};

// Where a flat descriptor index lands, found by walking the description's ranges the
// way a back end maps an index back to its binding.
struct Slot {
    // The element counts from 0 within its range, so it is the flat index minus the counts of all
    // the ranges before.
    uint32_t rangeIndex;
    uint32_t binding;
    uint32_t element;
};

// Lays the ranges end to end, so the position in the result is the flat index. With counts 1, 1,
// 3, 4, index 8 has five slots before the fourth range and is its element 3.
std::vector<Slot> slotsOf(const RenderDescriptorSetDesc& desc) {
    std::vector<Slot> slots;
    for (uint32_t r = 0; r < desc.descriptorRangesCount; r++) {
        for (uint32_t e = 0; e < desc.descriptorRanges[r].count; e++) {
            slots.push_back({r, desc.descriptorRanges[r].binding, e});
        }
    }
    return slots;
}

// The counts are 1, 1, 3, 4 and 1, so the ranges start at 0, 1, 2, 5 and 9 and the counter ends at
// 10. Bindings 7 and 9 leave gaps in the numbering, which must not affect the flat indices.
TEST(RenderDescriptorSetBuilder, AddsNumberDescriptorsInOrderAndEachIndexMapsBackToItsBinding) {
    FakeSampler samplerA, samplerB, samplerC;
    const RenderSampler* samplers[] = {&samplerA, &samplerB, &samplerC};

    RenderDescriptorSetBuilder builder;
    builder.begin();
    EXPECT_TRUE(builder.open);
    EXPECT_EQ(builder.addTexture(1), 0u);
    EXPECT_EQ(builder.addReadWriteTexture(2), 1u);
    EXPECT_EQ(builder.addImmutableSampler(3, samplers, 3), 2u);
    EXPECT_EQ(builder.addConstantBuffer(7, 4), 5u);
    EXPECT_EQ(builder.addSampler(9), 9u);
    EXPECT_EQ(builder.rangeIndexCounter, 10u);
    builder.end();
    EXPECT_FALSE(builder.open);

    const RenderDescriptorSetDesc& desc = builder.descriptorSetDesc;
    // Ranges are counted here, not descriptors: five ranges hold ten descriptors.
    ASSERT_EQ(desc.descriptorRangesCount, 5u);
    EXPECT_FALSE(desc.lastRangeIsBoundless);
    EXPECT_EQ(desc.boundlessRangeSize, 0u);

    const std::vector<Slot> slots = slotsOf(desc);
    ASSERT_EQ(slots.size(), 10u);
    struct Expected {
        uint32_t index, binding, element;
    };
    // The picks sit on range edges, where an index off by one would show: index 4 is the last of
    // the three samplers and index 5 the first of the four constant buffers.
    for (const Expected& e : {Expected{0, 1, 0}, Expected{1, 2, 0}, Expected{2, 3, 0}, Expected{4, 3, 2},
                              Expected{5, 7, 0}, Expected{8, 7, 3}, Expected{9, 9, 0}}) {
        EXPECT_EQ(slots[e.index].binding, e.binding) << "index " << e.index;
        EXPECT_EQ(slots[e.index].element, e.element) << "index " << e.index;
    }

    const RenderDescriptorRange& immutable = desc.descriptorRanges[2];
    EXPECT_EQ(immutable.type, RenderDescriptorRangeType::SAMPLER);
    EXPECT_EQ(immutable.count, 3u);
    // Stops the test before the null array would be indexed below.
    ASSERT_NE(immutable.immutableSampler, nullptr);
    EXPECT_NE(immutable.immutableSampler, samplers) << "the builder keeps its own copy";
    EXPECT_EQ(immutable.immutableSampler[0], &samplerA);
    EXPECT_EQ(immutable.immutableSampler[1], &samplerB);
    EXPECT_EQ(immutable.immutableSampler[2], &samplerC);
    // Changing the caller's array after the add must not show in the range. Only the array of
    // pointers is copied; the samplers it points to are still the caller's objects.
    samplers[1] = &samplerC;
    EXPECT_EQ(immutable.immutableSampler[1], &samplerB);

    // Range 4 came from addSampler. It has the same type as range 2, so the null pointer is what
    // tells a plain sampler range from an immutable one.
    for (uint32_t r : {0u, 1u, 3u, 4u}) {
        EXPECT_EQ(desc.descriptorRanges[r].immutableSampler, nullptr) << "range " << r;
    }
}

// The adds share one signature, so each can be called through a member pointer and paired with the
// range type it must produce.
TEST(RenderDescriptorSetBuilder, EachTypedAddMakesOneRangeOfItsTypeWithoutSamplers) {
    using Add = uint32_t (RenderDescriptorSetBuilder::*)(uint32_t, uint32_t);
    struct Case {
        Add add;
        RenderDescriptorRangeType type;
    };
    const Case cases[] = {
        {&RenderDescriptorSetBuilder::addConstantBuffer, RenderDescriptorRangeType::CONSTANT_BUFFER},
        {&RenderDescriptorSetBuilder::addFormattedBuffer, RenderDescriptorRangeType::FORMATTED_BUFFER},
        {&RenderDescriptorSetBuilder::addReadWriteFormattedBuffer, RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER},
        {&RenderDescriptorSetBuilder::addTexture, RenderDescriptorRangeType::TEXTURE},
        {&RenderDescriptorSetBuilder::addReadWriteTexture, RenderDescriptorRangeType::READ_WRITE_TEXTURE},
        {&RenderDescriptorSetBuilder::addSampler, RenderDescriptorRangeType::SAMPLER},
        {&RenderDescriptorSetBuilder::addStructuredBuffer, RenderDescriptorRangeType::STRUCTURED_BUFFER},
        {&RenderDescriptorSetBuilder::addReadWriteStructuredBuffer,
         RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER},
        {&RenderDescriptorSetBuilder::addByteAddressBuffer, RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER},
        {&RenderDescriptorSetBuilder::addReadWriteByteAddressBuffer,
         RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER},
        {&RenderDescriptorSetBuilder::addAccelerationStructure, RenderDescriptorRangeType::ACCELERATION_STRUCTURE},
    };

    RenderDescriptorSetBuilder builder;
    builder.begin();
    uint32_t expectedFirst = 0;
    for (uint32_t i = 0; i < std::size(cases); i++) {
        // Bindings start at 20 and counts at 1, so no add gets the same number for both, and
        // swapped arguments would be noticed.
        const uint32_t binding = 20 + i;
        const uint32_t count = i + 1;
        EXPECT_EQ((builder.*cases[i].add)(binding, count), expectedFirst) << "add " << i;
        // Range i starts at the sum of the counts before it: the fourth add, i = 3, must return 1
        // + 2 + 3 = 6.
        expectedFirst += count;
    }
    builder.end();

    // Must hold before the loop, which indexes the ranges by the number of cases.
    ASSERT_EQ(builder.descriptorSetDesc.descriptorRangesCount, std::size(cases));
    for (uint32_t i = 0; i < std::size(cases); i++) {
        const RenderDescriptorRange& range = builder.descriptorSetDesc.descriptorRanges[i];
        EXPECT_EQ(range.type, cases[i].type) << "add " << i;
        EXPECT_EQ(range.binding, 20 + i);
        EXPECT_EQ(range.count, i + 1);
        EXPECT_EQ(range.immutableSampler, nullptr);
    }
}

TEST(RenderDescriptorSetBuilder, TheCountDefaultsToOneDescriptor) {
    RenderDescriptorSetBuilder builder;
    builder.begin();
    FakeSampler sampler;
    // One element is enough only because the count defaults to 1; a larger count would need an
    // array at least that long.
    const RenderSampler* samplers[] = {&sampler};
    EXPECT_EQ(builder.addTexture(0), 0u);
    EXPECT_EQ(builder.addImmutableSampler(1, samplers), 1u);
    EXPECT_EQ(builder.addStructuredBuffer(2), 2u);
    EXPECT_EQ(builder.rangeIndexCounter, 3u);
    builder.end();
    for (uint32_t r = 0; r < 3; r++) {
        EXPECT_EQ(builder.descriptorSetDesc.descriptorRanges[r].count, 1u);
    }
}

// Two sizes are kept apart: the range keeps the 8192 declared in the add, and the 300 given to end
// goes into the description. The flat counter follows the declared one, 1 + 8192 = 8193.
TEST(RenderDescriptorSetBuilder, ABoundlessLastRangeKeepsItsDeclaredBoundAndTheSizeTheSetGets) {
    RenderDescriptorSetBuilder builder;
    builder.begin();
    // The sampler is added first because the flag applies to the last range, which has to be the
    // texture range here.
    EXPECT_EQ(builder.addSampler(1), 0u);
    EXPECT_EQ(builder.addTexture(0, 8192), 1u);
    builder.end(true, 300);

    const RenderDescriptorSetDesc& desc = builder.descriptorSetDesc;
    ASSERT_EQ(desc.descriptorRangesCount, 2u);
    EXPECT_TRUE(desc.lastRangeIsBoundless);
    EXPECT_EQ(desc.boundlessRangeSize, 300u);
    EXPECT_EQ(desc.descriptorRanges[1].count, 8192u);
    EXPECT_EQ(builder.rangeIndexCounter, 8193u);
}

// With no adds, end must still leave a valid description with a count of zero.
TEST(RenderDescriptorSetBuilder, AnEmptySetHasNoRanges) {
    RenderDescriptorSetBuilder builder;
    builder.begin();
    builder.end();
    EXPECT_EQ(builder.descriptorSetDesc.descriptorRangesCount, 0u);
    EXPECT_FALSE(builder.descriptorSetDesc.lastRangeIsBoundless);
    EXPECT_EQ(builder.descriptorSetDesc.boundlessRangeSize, 0u);
    EXPECT_EQ(builder.rangeIndexCounter, 0u);
}

TEST(RenderDescriptorSetBuilder, BeginningAgainStartsAFreshDescription) {
    FakeSampler sampler;
    const RenderSampler* samplers[] = {&sampler, &sampler};
    RenderDescriptorSetBuilder builder;
    builder.begin();
    // The first round sets everything that could leak into the second: a sampler copy, two ranges,
    // a large counter, the boundless flag and a size.
    builder.addImmutableSampler(0, samplers, 2);
    builder.addTexture(1, 100);
    builder.end(true, 5);

    // The checks before the next add show that begin itself does the clearing, not end.
    builder.begin();
    EXPECT_TRUE(builder.open);
    EXPECT_EQ(builder.rangeIndexCounter, 0u);
    EXPECT_TRUE(builder.samplerPointerVectorList.empty());
    EXPECT_TRUE(builder.descriptorRanges.empty());
    EXPECT_EQ(builder.descriptorSetDesc.descriptorRangesCount, 0u);
    EXPECT_FALSE(builder.descriptorSetDesc.lastRangeIsBoundless);
    EXPECT_EQ(builder.descriptorSetDesc.boundlessRangeSize, 0u);

    // Index 0 again, although the first round had handed out 102 indices.
    EXPECT_EQ(builder.addConstantBuffer(4), 0u);
    builder.end();
    ASSERT_EQ(builder.descriptorSetDesc.descriptorRangesCount, 1u);
    EXPECT_EQ(builder.descriptorSetDesc.descriptorRanges[0].type, RenderDescriptorRangeType::CONSTANT_BUFFER);
    // The flag from the first end(true, 5) must not come back through an end without arguments.
    EXPECT_FALSE(builder.descriptorSetDesc.lastRangeIsBoundless);
}

// Each range holds a raw pointer to its sampler array, so the copies must keep their addresses
// while the builder's lists grow to 128 ranges. If growth moved them, the early ranges would point
// at freed memory.
TEST(RenderDescriptorSetBuilder, SamplerCopiesStayPutWhileManyMoreRangesAreAdded) {
    std::vector<FakeSampler> fakes(64);
    RenderDescriptorSetBuilder builder;
    builder.begin();
    for (uint32_t i = 0; i < fakes.size(); i++) {
        // This array dies at the end of each pass, so a range that kept the caller's pointer would
        // be left dangling.
        const RenderSampler* one[] = {&fakes[i]};
        builder.addImmutableSampler(i, one);
        builder.addTexture(1000 + i, 3);
    }
    builder.end();

    ASSERT_EQ(builder.descriptorSetDesc.descriptorRangesCount, 2 * fakes.size());
    for (uint32_t i = 0; i < fakes.size(); i++) {
        // Sampler and texture ranges alternate, so sampler i is in range 2 * i.
        const RenderDescriptorRange& range = builder.descriptorSetDesc.descriptorRanges[2 * i];
        ASSERT_NE(range.immutableSampler, nullptr);
        EXPECT_EQ(range.immutableSampler[0], &fakes[i]) << "range " << 2 * i;
    }
}

} // namespace
} // namespace render_descriptor_set_builder_test
