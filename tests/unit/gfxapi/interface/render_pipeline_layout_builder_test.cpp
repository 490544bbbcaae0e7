/*
 * Checks how a pipeline layout is put together from push constants, root descriptors and
 * descriptor sets added between begin and end. Each added set gets the next set number, and its
 * ranges and immutable sampler arrays are copied into the layout, so the set builder can be reused
 * or destroyed at once. The ranges of all sets lie in one shared vector that moves as it grows, so
 * a per-set start index is kept beside it and the finished descriptions must point into its final
 * storage. Beginning again drops all of this and restarts the set numbers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/render_interface.h"
#include "gfxapi/render_pipeline_layout_builder.h"

namespace render_pipeline_layout_builder_test {
namespace {

using namespace pravik;

// Only its address matters, to tell which sampler a copied array refers to.
struct FakeSampler : RenderSampler {};

// Leaves out the immutable sampler pointer, so it suits plain ranges only; copies of sampler
// ranges differ in that pointer by design.
bool sameRange(const RenderDescriptorRange& a, const RenderDescriptorRange& b) {
    return a.type == b.type && a.count == b.count && a.binding == b.binding;
}

// An empty list must give a null pointer as well as a zero count, so a reader may test either one.
TEST(RenderPipelineLayoutBuilder, AnEmptyLayoutHasNoArraysAndKeepsItsFlags) {
    RenderPipelineLayoutBuilder builder;
    builder.begin(true, true);
    EXPECT_TRUE(builder.open);
    builder.end();
    EXPECT_FALSE(builder.open);

    const RenderPipelineLayoutDesc& desc = builder.pipelineLayoutDesc;
    EXPECT_EQ(desc.pushConstantRanges, nullptr);
    EXPECT_EQ(desc.pushConstantRangesCount, 0u);
    EXPECT_EQ(desc.descriptorSetDescs, nullptr);
    EXPECT_EQ(desc.descriptorSetDescsCount, 0u);
    EXPECT_EQ(desc.rootDescriptorDescs, nullptr);
    EXPECT_EQ(desc.rootDescriptorDescsCount, 0u);
    EXPECT_TRUE(desc.isLocal);
    EXPECT_TRUE(desc.allowInputLayout);
}

TEST(RenderPipelineLayoutBuilder, PushConstantsAndRootDescriptorsAreKeptInOrder) {
    RenderPipelineLayoutBuilder builder;
    builder.begin();
    // The two stages are combined into one mask, which is read back below as 0x5, one bit for each
    // stage.
    builder.addPushConstant(0, 0, 0, 32, RenderShaderStageFlag::VERTEX | RenderShaderStageFlag::PIXEL);
    builder.addPushConstant(2, 1, 32, 8, RenderShaderStageFlag::COMPUTE);
    builder.addRootDescriptor(3, 4, RenderRootDescriptorType::SHADER_RESOURCE);
    builder.addRootDescriptor(5, 0, RenderRootDescriptorType::CONSTANT_BUFFER);
    builder.end();

    const RenderPipelineLayoutDesc& desc = builder.pipelineLayoutDesc;
    // A begin without arguments leaves both flags off.
    EXPECT_FALSE(desc.isLocal);
    EXPECT_FALSE(desc.allowInputLayout);
    ASSERT_EQ(desc.pushConstantRangesCount, 2u);
    // Checked before the elements are read, as a null array would crash the test instead of
    // failing it.
    ASSERT_NE(desc.pushConstantRanges, nullptr);
    const RenderPushConstantRange& first = desc.pushConstantRanges[0];
    EXPECT_EQ(first.binding, 0u);
    EXPECT_EQ(first.set, 0u);
    EXPECT_EQ(first.offset, 0u);
    EXPECT_EQ(first.size, 32u);
    EXPECT_EQ(first.stageFlags, 0x5u);
    const RenderPushConstantRange& second = desc.pushConstantRanges[1];
    EXPECT_EQ(second.binding, 2u);
    EXPECT_EQ(second.set, 1u);
    EXPECT_EQ(second.offset, 32u);
    EXPECT_EQ(second.size, 8u);
    EXPECT_EQ(second.stageFlags, uint32_t(RenderShaderStageFlag::COMPUTE));

    ASSERT_EQ(desc.rootDescriptorDescsCount, 2u);
    ASSERT_NE(desc.rootDescriptorDescs, nullptr);
    EXPECT_EQ(desc.rootDescriptorDescs[0].shaderRegister, 3u);
    EXPECT_EQ(desc.rootDescriptorDescs[0].registerSpace, 4u);
    EXPECT_EQ(desc.rootDescriptorDescs[0].type, RenderRootDescriptorType::SHADER_RESOURCE);
    EXPECT_EQ(desc.rootDescriptorDescs[1].shaderRegister, 5u);
    EXPECT_EQ(desc.rootDescriptorDescs[1].type, RenderRootDescriptorType::CONSTANT_BUFFER);

    // One list being filled doesn't give the others an array: no set was added, so this stays
    // null.
    EXPECT_EQ(desc.descriptorSetDescs, nullptr);
}

TEST(RenderPipelineLayoutBuilder, TheSameSetAddedTwiceGetsTwoNumbersAndOwnCopiesThatOutliveItsBuilder) {
    FakeSampler samplerA, samplerB;
    const RenderSampler* samplers[] = {&samplerA, &samplerB};

    RenderPipelineLayoutBuilder layout;
    layout.begin(false, true);
    {
        // Held by pointer in an inner scope so that the builder, with its ranges and sampler
        // arrays, is destroyed before the layout is ended and read.
        auto set = std::make_unique<RenderDescriptorSetBuilder>();
        set->begin();
        set->addTexture(1);
        set->addImmutableSampler(2, samplers, 2);
        set->end();

        // The same description is passed twice without being changed in between. Sets aren't
        // merged when equal, so the second gets number 1.
        EXPECT_EQ(layout.addDescriptorSet(set->descriptorSetDesc), 0u);
        EXPECT_EQ(layout.addDescriptorSet(set->descriptorSetDesc), 1u);

        // Changing and then dropping the set builder touches neither copy.
        set->begin();
        // Reusing the builder replaces its contents, so a layout that still pointed into it would
        // see a constant buffer at binding 9 instead of the texture.
        set->addConstantBuffer(9, 7);
        set->end(true, 1);
        // The caller's array changes too, yet both copies must still name samplerA first.
        samplers[0] = &samplerB;
    }
    // Runs after the set builder is gone, so it can rely only on what the layout copied.
    layout.end();

    const RenderPipelineLayoutDesc& desc = layout.pipelineLayoutDesc;
    ASSERT_EQ(desc.descriptorSetDescsCount, 2u);
    ASSERT_NE(desc.descriptorSetDescs, nullptr);
    const RenderDescriptorSetDesc& set0 = desc.descriptorSetDescs[0];
    const RenderDescriptorSetDesc& set1 = desc.descriptorSetDescs[1];
    // Equal contents in separate storage: each set points at its own stretch of ranges.
    EXPECT_NE(set0.descriptorRanges, set1.descriptorRanges);
    for (const RenderDescriptorSetDesc* set : {&set0, &set1}) {
        ASSERT_EQ(set->descriptorRangesCount, 2u);
        EXPECT_FALSE(set->lastRangeIsBoundless);
        EXPECT_EQ(set->descriptorRanges[0].type, RenderDescriptorRangeType::TEXTURE);
        EXPECT_EQ(set->descriptorRanges[0].binding, 1u);
        EXPECT_EQ(set->descriptorRanges[0].immutableSampler, nullptr);
        const RenderDescriptorRange& sampler = set->descriptorRanges[1];
        EXPECT_EQ(sampler.type, RenderDescriptorRangeType::SAMPLER);
        EXPECT_EQ(sampler.binding, 2u);
        ASSERT_EQ(sampler.count, 2u);
        ASSERT_NE(sampler.immutableSampler, nullptr);
        EXPECT_EQ(sampler.immutableSampler[0], &samplerA);
        EXPECT_EQ(sampler.immutableSampler[1], &samplerB);
    }
    // The sampler arrays are also copied once for each set, not shared between the two.
    EXPECT_NE(set0.descriptorRanges[1].immutableSampler, set1.descriptorRanges[1].immutableSampler);
}

TEST(RenderPipelineLayoutBuilder, EverySetPointsAtItsOwnRangesAfterManyLaterSets) {
    // Set i has i + 1 ranges of i + 1 textures each, at bindings 100 * i + r; enough
    // sets that the range vector moves several times before end.
    constexpr uint32_t setCount = 24;
    RenderPipelineLayoutBuilder layout;
    layout.begin();
    // One builder serves all the sets; begin clears it each time, which works because the layout
    // has already taken its copy.
    RenderDescriptorSetBuilder set;
    for (uint32_t i = 0; i < setCount; i++) {
        set.begin();
        for (uint32_t r = 0; r <= i; r++) {
            set.addTexture(100 * i + r, i + 1);
        }
        // Odd sets are boundless and even ones are not, while the size differs for each set. Set 2
        // stores the size 2 with the flag off, so the size is copied whether or not the flag is
        // set.
        set.end(i % 2 == 1, i);
        EXPECT_EQ(layout.addDescriptorSet(set.descriptorSetDesc), i);
    }
    layout.end();

    const RenderPipelineLayoutDesc& desc = layout.pipelineLayoutDesc;
    ASSERT_EQ(desc.descriptorSetDescsCount, setCount);
    for (uint32_t i = 0; i < setCount; i++) {
        const RenderDescriptorSetDesc& stored = desc.descriptorSetDescs[i];
        EXPECT_EQ(stored.lastRangeIsBoundless, i % 2 == 1);
        EXPECT_EQ(stored.boundlessRangeSize, i);
        ASSERT_EQ(stored.descriptorRangesCount, i + 1);
        // The start index stays right when the vector moves, where a pointer taken at the time of
        // the add would not. Set i starts after 1 + 2 + ... + i ranges, so set 3 starts at index
        // 6; all 24 sets together have 300 ranges.
        EXPECT_EQ(stored.descriptorRanges, layout.descriptorRanges.data() + layout.descriptorRangeIndexPerSet[i]);
        for (uint32_t r = 0; r <= i; r++) {
            RenderDescriptorRange expected;
            expected.type = RenderDescriptorRangeType::TEXTURE;
            expected.count = i + 1;
            expected.binding = 100 * i + r;
            // Comparing the contents as well catches a pointer that is in place while the ranges
            // behind it belong to another set.
            EXPECT_TRUE(sameRange(stored.descriptorRanges[r], expected)) << "set " << i << " range " << r;
        }
    }
}

// The first layout has one entry of each sort and both flags on, so anything kept by the second
// begin would show.
TEST(RenderPipelineLayoutBuilder, BeginningAgainForgetsTheEarlierLayout) {
    RenderDescriptorSetBuilder set;
    set.begin();
    set.addTexture(0);
    set.end();

    RenderPipelineLayoutBuilder layout;
    layout.begin(true, true);
    layout.addPushConstant(0, 0, 0, 72, RenderShaderStageFlag::VERTEX);
    layout.addDescriptorSet(set.descriptorSetDesc);
    layout.addRootDescriptor(0, 0, RenderRootDescriptorType::UNORDERED_ACCESS);
    layout.end();

    layout.begin();
    // These checks come before any new add or end, so the clearing must be done by begin.
    EXPECT_TRUE(layout.pushConstantRanges.empty());
    EXPECT_TRUE(layout.descriptorRanges.empty());
    EXPECT_TRUE(layout.descriptorSetDescs.empty());
    EXPECT_TRUE(layout.descriptorRangeIndexPerSet.empty());
    EXPECT_TRUE(layout.rootDescriptorDescs.empty());
    EXPECT_TRUE(layout.samplerPointerVectorList.empty());
    // The set's description is still usable, as adding it to the first layout didn't consume it.
    EXPECT_EQ(layout.addDescriptorSet(set.descriptorSetDesc), 0u) << "set numbers start again";
    layout.end();

    const RenderPipelineLayoutDesc& desc = layout.pipelineLayoutDesc;
    EXPECT_FALSE(desc.isLocal);
    EXPECT_FALSE(desc.allowInputLayout);
    // The pointers must go back to null too; left alone, they would refer to entries of the
    // earlier layout.
    EXPECT_EQ(desc.pushConstantRanges, nullptr);
    EXPECT_EQ(desc.pushConstantRangesCount, 0u);
    EXPECT_EQ(desc.rootDescriptorDescs, nullptr);
    EXPECT_EQ(desc.rootDescriptorDescsCount, 0u);
    // Only the set added after the second begin counts.
    EXPECT_EQ(desc.descriptorSetDescsCount, 1u);
}

// Set numbers follow the order of the adds, whether or not a set has ranges. Skipping the empty
// one would move the next set from 1 to 0.
TEST(RenderPipelineLayoutBuilder, AnEmptySetTakesASetNumber) {
    RenderDescriptorSetBuilder empty;
    empty.begin();
    empty.end();
    RenderDescriptorSetBuilder one;
    one.begin();
    one.addSampler(3);
    one.end();

    RenderPipelineLayoutBuilder layout;
    layout.begin();
    EXPECT_EQ(layout.addDescriptorSet(empty.descriptorSetDesc), 0u);
    EXPECT_EQ(layout.addDescriptorSet(one.descriptorSetDesc), 1u);
    layout.end();

    ASSERT_EQ(layout.pipelineLayoutDesc.descriptorSetDescsCount, 2u);
    // An empty set adds nothing to the shared ranges, so both sets start at the same index and
    // only the count tells them apart.
    EXPECT_EQ(layout.pipelineLayoutDesc.descriptorSetDescs[0].descriptorRangesCount, 0u);
    ASSERT_EQ(layout.pipelineLayoutDesc.descriptorSetDescs[1].descriptorRangesCount, 1u);
    EXPECT_EQ(layout.pipelineLayoutDesc.descriptorSetDescs[1].descriptorRanges[0].binding, 3u);
}

} // namespace
} // namespace render_pipeline_layout_builder_test
