// What the Vulkan back end decides from descriptions alone: descriptor-set layouts with
// their flat-index maps, the pools sets get, the fixed-function state of graphics
// pipelines and the stages and groups of ray-tracing pipelines.
#include <gtest/gtest.h>

#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/vulkan/vulkan_descriptor_set.h"
#include "gfxapi/vulkan/vulkan_pipeline.h"

#include <cmath>
#include <limits>

namespace pravik {
namespace vulkan_layout_plan_test {
namespace {

// Descriptor index i as (binding number, array element).
std::pair<uint32_t, uint32_t> bindingOf(const VulkanDescriptorSetLayout& layout, uint32_t index) {
    // descriptorBindingIndices yields a position in setBindings, not a binding number, hence the
    // second lookup. The element is the distance from the first flat index of the range. In the
    // first test below, flat index 4 has base 3, so it is element 1 of the binding numbered 0. The
    // index is not checked and must be below the size of both maps.
    return {layout.setBindings[layout.descriptorBindingIndices[index]].binding,
            index - layout.descriptorIndexBases[index]};
}

TEST(VulkanDescriptorSetLayout, FlatIndicesMapToBindingAndElement) {
    RenderDescriptorSetBuilder builder;
    builder.begin();
    // Each add call returns the first flat index of its range, so the expected values are running
    // sums of the descriptor counts added before.
    EXPECT_EQ(builder.addTexture(1), 0u);
    EXPECT_EQ(builder.addReadWriteTexture(2), 1u);
    const RenderSampler* samplers[] = {nullptr};
    EXPECT_EQ(builder.addImmutableSampler(3, samplers), 2u);
    // Three descriptors take flat indices 3, 4 and 5, which is why the constant buffer after them
    // starts at 6.
    EXPECT_EQ(builder.addStructuredBuffer(0, 3), 3u);
    EXPECT_EQ(builder.addConstantBuffer(7), 6u);
    builder.end();

    const VulkanDescriptorSetLayout layout(builder.descriptorSetDesc, true);
    // Five ranges give five bindings, while the flat map has one entry for each descriptor: 1 + 1
    // + 1 + 3 + 1 = 7.
    ASSERT_EQ(layout.setBindings.size(), 5u);
    ASSERT_EQ(layout.descriptorIndexBases.size(), 7u);
    EXPECT_EQ(bindingOf(layout, 2), std::make_pair(3u, 0u)); // the immutable sampler
    EXPECT_EQ(bindingOf(layout, 0), std::make_pair(1u, 0u));
    EXPECT_EQ(bindingOf(layout, 4), std::make_pair(0u, 1u));
    EXPECT_EQ(bindingOf(layout, 5), std::make_pair(0u, 2u));
    EXPECT_EQ(bindingOf(layout, 6), std::make_pair(7u, 0u));
    // setBindings keeps the order in which the ranges were added and is not sorted by binding
    // number: binding 3 sits at position 2 and binding 0 at position 3.
    EXPECT_EQ(layout.setBindings[2].descriptorType, VK_DESCRIPTOR_TYPE_SAMPLER);
    EXPECT_EQ(layout.setBindings[3].descriptorType, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    EXPECT_EQ(layout.setBindings[3].descriptorCount, 3u);
    for (const VkDescriptorSetLayoutBinding& binding : layout.setBindings) {
        EXPECT_EQ(binding.stageFlags, VkShaderStageFlags(VK_SHADER_STAGE_ALL));
    }
    // Descriptor indexing was passed as available, but end() was called without a boundless range,
    // so the layout stays an ordinary one with no creation flags.
    EXPECT_FALSE(layout.hasVariableCount());
    EXPECT_EQ(layout.createFlags, 0u);
}

TEST(VulkanDescriptorSetLayout, UnboundedRangeWithAndWithoutDescriptorIndexing) {
    RenderDescriptorSetBuilder builder;
    builder.begin();
    builder.addSampler(1);
    // The sampler holds flat index 0, so the large range begins at 1 although its binding number
    // is 0.
    EXPECT_EQ(builder.addTexture(0, 8192), 1u);
    // The range added last becomes the boundless one. It is declared with 8192 descriptors, but
    // this set is to receive only 300.
    builder.end(true, 300);

    // The device's bound: the declared count, a variable count and the three flags.
    const VulkanDescriptorSetLayout indexed(builder.descriptorSetDesc, true);
    EXPECT_EQ(indexed.setBindings[1].descriptorCount, 8192u);
    ASSERT_TRUE(indexed.hasVariableCount());
    // setBindingFlags runs parallel to setBindings. The sampler before the boundless range gets no
    // flags.
    EXPECT_EQ(indexed.setBindingFlags[0], 0u);
    EXPECT_EQ(indexed.setBindingFlags[1],
              VkDescriptorBindingFlags(VK_DESCRIPTOR_BINDING_UPDATE_AFTER_BIND_BIT |
                                       VK_DESCRIPTOR_BINDING_PARTIALLY_BOUND_BIT |
                                       VK_DESCRIPTOR_BINDING_VARIABLE_DESCRIPTOR_COUNT_BIT));
    EXPECT_EQ(indexed.createFlags,
              VkDescriptorSetLayoutCreateFlags(VK_DESCRIPTOR_SET_LAYOUT_CREATE_UPDATE_AFTER_BIND_POOL_BIT));

    // Without descriptor indexing: an ordinary binding of what the set really gets.
    const VulkanDescriptorSetLayout fixed(builder.descriptorSetDesc, false);
    // With no variable count to shrink the set later, the layout itself has to carry the real size
    // of 300.
    EXPECT_EQ(fixed.setBindings[1].descriptorCount, 300u);
    EXPECT_FALSE(fixed.hasVariableCount());
    EXPECT_EQ(fixed.createFlags, 0u);

    // Either way the index map covers every declared descriptor.
    for (const VulkanDescriptorSetLayout* layout : {&indexed, &fixed}) {
        // One sampler and 8192 declared textures make 8193 entries. The map follows the
        // declaration even in the fixed layout, where the binding holds only 300 descriptors.
        ASSERT_EQ(layout->descriptorIndexBases.size(), 8193u);
        // The last flat index, 8192, minus the range's base of 1 gives element 8191.
        EXPECT_EQ(bindingOf(*layout, 8192), std::make_pair(0u, 8191u));
        EXPECT_EQ(bindingOf(*layout, 0), std::make_pair(1u, 0u));
    }

    std::vector<VkDescriptorPoolSize> sizes;
    uint32_t variableCount = 0;
    // The pool is sized by the 300 descriptors the set gets, not by the 8192 declared. The
    // boundless range is listed first here although the sampler was added before it, and the
    // checks by index rely on that order.
    countDescriptorPoolSizes(builder.descriptorSetDesc, sizes, variableCount);
    EXPECT_EQ(variableCount, 300u);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].type, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE);
    EXPECT_EQ(sizes[0].descriptorCount, 300u);
    EXPECT_EQ(sizes[1].type, VK_DESCRIPTOR_TYPE_SAMPLER);
    EXPECT_EQ(sizes[1].descriptorCount, 1u);

    // A boundless size of 0 still gets one descriptor.
    builder.begin();
    builder.addTexture(0, 8192);
    builder.end(true, 0);
    // The vector still holds the two entries of the previous call. A size of 1 afterwards shows
    // that the function starts its output afresh instead of appending.
    countDescriptorPoolSizes(builder.descriptorSetDesc, sizes, variableCount);
    EXPECT_EQ(variableCount, 1u);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].descriptorCount, 1u);
    // The fixed layout applies the same minimum as the pool count, so the layout and the pool
    // agree on one descriptor.
    EXPECT_EQ(VulkanDescriptorSetLayout(builder.descriptorSetDesc, false).setBindings[0].descriptorCount, 1u);
}

TEST(VulkanDescriptorSetLayout, PoolSizesSumRangesOfOneType) {
    RenderDescriptorSetBuilder builder;
    builder.begin();
    builder.addStructuredBuffer(0, 2);
    builder.addReadWriteStructuredBuffer(1, 2);
    builder.addByteAddressBuffer(2, 2);
    builder.addReadWriteByteAddressBuffer(3, 2);
    builder.end();
    std::vector<VkDescriptorPoolSize> sizes;
    // A nonzero start value shows that the function writes 0 for a bounded set instead of leaving
    // the output untouched.
    uint32_t variableCount = 7;
    countDescriptorPoolSizes(builder.descriptorSetDesc, sizes, variableCount);
    EXPECT_EQ(variableCount, 0u);
    // All four buffer kinds map to the storage buffer type, so four ranges of two merge into a
    // single entry of 8.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].type, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    EXPECT_EQ(sizes[0].descriptorCount, 8u);

    // Boundless without ranges is an ordinary empty set.
    builder.begin();
    builder.end(true, 5);
    countDescriptorPoolSizes(builder.descriptorSetDesc, sizes, variableCount);
    EXPECT_TRUE(sizes.empty());
    EXPECT_EQ(variableCount, 0u);
}

TEST(VulkanGraphicsPipelineState, ViewportsDepthBiasAndDynamicStates) {
    RenderGraphicsPipelineDesc desc;
    // The count follows the colour targets, with a lone depth target counting as one. Three colour
    // targets plus depth give 3, not 4.
    EXPECT_EQ(vulkanViewportCount(desc), 0u);
    desc.depthTargetFormat = RenderFormat::D32_FLOAT;
    EXPECT_EQ(vulkanViewportCount(desc), 1u);
    desc.renderTargetCount = 3;
    EXPECT_EQ(vulkanViewportCount(desc), 3u);

    VkPipelineRasterizationStateCreateInfo state = vulkanRasterizationState(desc);
    EXPECT_EQ(state.depthBiasEnable, VK_FALSE);
    EXPECT_EQ(state.depthClampEnable, VK_TRUE); // depth clip is off
    EXPECT_EQ(state.lineWidth, 1.0f);
    EXPECT_EQ(state.polygonMode, VK_POLYGON_MODE_FILL);
    // Depth clamp is the inverse of depth clip, so turning clipping on must switch the clamp off.
    desc.depthClipEnabled = true;
    // The slope factor, the clamp and the constant bias are set one at a time from here on,
    // because any one of them alone must enable the bias.
    desc.slopeScaledDepthBias = -0.5f;
    state = vulkanRasterizationState(desc);
    EXPECT_EQ(state.depthClampEnable, VK_FALSE);
    EXPECT_EQ(state.depthBiasEnable, VK_TRUE);
    EXPECT_EQ(state.depthBiasSlopeFactor, -0.5f);
    EXPECT_EQ(state.depthBiasConstantFactor, 0.0f);
    desc.slopeScaledDepthBias = 0.0f;
    // NaN compares unequal to zero, so it counts as a clamp that has been set.
    desc.depthBiasClamp = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(vulkanRasterizationState(desc).depthBiasEnable, VK_TRUE);
    desc.depthBiasClamp = 0.0f;
    // The description holds an integer bias, which reaches Vulkan as the float -3.0. Negative
    // values enable the bias too.
    desc.depthBias = -3;
    state = vulkanRasterizationState(desc);
    EXPECT_EQ(state.depthBiasEnable, VK_TRUE);
    EXPECT_EQ(state.depthBiasConstantFactor, -3.0f);

    std::vector<VkDynamicState> states;
    vulkanDynamicStates(desc, states);
    EXPECT_EQ(states, (std::vector<VkDynamicState>{VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR}));
    // A bias from the command list: enabled with zero factors, and a dynamic state.
    desc.dynamicDepthBiasEnabled = true;
    // depthBias is still -3 from above, so the zero constant factor shows that the static value is
    // ignored once the bias is dynamic.
    state = vulkanRasterizationState(desc);
    EXPECT_EQ(state.depthBiasEnable, VK_TRUE);
    EXPECT_EQ(state.depthBiasConstantFactor, 0.0f);
    EXPECT_EQ(state.depthBiasClamp, 0.0f);
    EXPECT_EQ(state.depthBiasSlopeFactor, 0.0f);
    // The vector already holds viewport and scissor. Exactly three states afterwards means that
    // the call replaces the old contents.
    vulkanDynamicStates(desc, states);
    EXPECT_EQ(states, (std::vector<VkDynamicState>{VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                                   VK_DYNAMIC_STATE_DEPTH_BIAS}));

    // Sample positions run from -8 to 7, which is 15 steps from range[0] to range[1]. With 0 to
    // 0.9375 each step is 0.0625.
    const float range[2] = {0.0f, 0.9375f};
    EXPECT_EQ(vulkanSampleCoordinate(-8, range), 0.0f);
    EXPECT_EQ(vulkanSampleCoordinate(7, range), 0.9375f);
    const float wide[2] = {0.25f, 0.75f};
    // Position -1 lies 7 steps above -8, so the result is 0.25 + 7 * 0.5 / 15, about 0.483. A
    // fifteenth has no exact binary form, hence the comparison with tolerance.
    EXPECT_FLOAT_EQ(vulkanSampleCoordinate(-1, wide), 0.25f + 7.0f * 0.5f / 15.0f);
}

TEST(VulkanRaytracingLayout, SymbolsAndHitGroupsBecomeStagesGroupsAndPrograms) {
    // The first number is the constant's ID and the second its value, as the map entry and data
    // checks below show.
    const RenderSpecConstant constants[] = {{3, 0xAB}, {9, 0xCD}};
    RenderRaytracingPipelineLibrarySymbol symbols[4];
    symbols[0].importName = "A";
    symbols[0].type = RenderRaytracingPipelineLibrarySymbolType::RAYGEN;
    symbols[1].importName = "missMain";
    // Only this symbol has an export name that differs from its import name. The other symbols
    // leave exportName unset and are known by their import names.
    symbols[1].exportName = "B";
    symbols[1].type = RenderRaytracingPipelineLibrarySymbolType::MISS;
    symbols[1].specConstants = constants;
    symbols[1].specConstantsCount = 2;
    symbols[2].importName = "C";
    symbols[2].type = RenderRaytracingPipelineLibrarySymbolType::CLOSEST_HIT;
    symbols[3].importName = "D";
    symbols[3].type = RenderRaytracingPipelineLibrarySymbolType::CALLABLE;
    RenderRaytracingPipelineLibrary library;
    // The description is a chain of raw pointers into these local arrays and objects, so they all
    // have to stay alive while build() walks it.
    library.symbols = symbols;
    library.symbolsCount = 4;
    RenderRaytracingPipelineHitGroup hitGroup;
    hitGroup.hitGroupName = "H";
    // Hit groups refer to their shaders by symbol name, and build() turns the name into a stage
    // index.
    hitGroup.closestHitName = "C";
    RenderRaytracingPipelineDesc desc;
    desc.libraries = &library;
    desc.librariesCount = 1;
    desc.hitGroups = &hitGroup;
    desc.hitGroupsCount = 1;

    VulkanRaytracingLayout layout;
    layout.build(desc);
    // Every symbol gives one stage, in the order of the symbol array, whether or not it also gets
    // a group.
    ASSERT_EQ(layout.stages.size(), 4u);
    EXPECT_EQ(layout.stages[0].stage, VK_SHADER_STAGE_RAYGEN_BIT_KHR);
    EXPECT_EQ(layout.stages[1].stage, VK_SHADER_STAGE_MISS_BIT_KHR);
    EXPECT_STREQ(layout.stages[1].pName, "missMain"); // the entry point is the import name
    EXPECT_EQ(layout.stages[2].stage, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR);
    EXPECT_EQ(layout.stages[3].stage, VK_SHADER_STAGE_CALLABLE_BIT_KHR);
    EXPECT_EQ(layout.stages[0].pSpecializationInfo, nullptr);
    const VkSpecializationInfo* specialization = layout.stages[1].pSpecializationInfo;
    ASSERT_NE(specialization, nullptr);
    ASSERT_EQ(specialization->mapEntryCount, 2u);
    EXPECT_EQ(specialization->pMapEntries[1].constantID, 9u);
    // The values are packed as consecutive 32-bit words, so the second constant starts at byte 4
    // and two constants take 8 bytes.
    EXPECT_EQ(specialization->pMapEntries[1].offset, 4u);
    EXPECT_EQ(specialization->dataSize, 8u);
    EXPECT_EQ(static_cast<const uint32_t*>(specialization->pData)[1], 0xCDu);

    // Only raygen and miss symbols get groups of their own; callables only a stage.
    ASSERT_EQ(layout.groups.size(), 3u);
    EXPECT_EQ(layout.groups[0].type, VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR);
    EXPECT_EQ(layout.groups[0].generalShader, 0u);
    EXPECT_EQ(layout.groups[1].generalShader, 1u);
    EXPECT_EQ(layout.groups[1].closestHitShader, VK_SHADER_UNUSED_KHR);
    // The hit group comes after the general groups. Its closestHitShader of 2 is an index into the
    // stages, the position of symbol C, and only happens to equal the group's own index. Slots
    // without a shader must hold VK_SHADER_UNUSED_KHR, because 0 would name the raygen stage.
    EXPECT_EQ(layout.groups[2].type, VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR);
    EXPECT_EQ(layout.groups[2].generalShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(layout.groups[2].closestHitShader, 2u);
    EXPECT_EQ(layout.groups[2].anyHitShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(layout.groups[2].intersectionShader, VK_SHADER_UNUSED_KHR);
    // A program index is the position of its group. The key is the export name where one is given
    // and otherwise the import name, so "missMain" cannot be looked up, and neither can the
    // callable D, which has no group.
    EXPECT_EQ(layout.programs.at("A").programIndex, 0u);
    EXPECT_EQ(layout.programs.at("B").programIndex, 1u);
    EXPECT_EQ(layout.programs.at("H").programIndex, 2u);
    EXPECT_EQ(layout.programs.count("missMain"), 0u);
    EXPECT_EQ(layout.programs.count("D"), 0u);
}

} // namespace
} // namespace vulkan_layout_plan_test
} // namespace pravik
