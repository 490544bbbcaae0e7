// The descriptor-set layouts built without a device: their ranges, the descriptor
// index of each resource, and the three classes with arguments.
#include <gtest/gtest.h>

#include "descriptor_set_layouts.h"
#include "renderer/shaders/shader_library.h"
#include "support/recording_device.h"

namespace descriptor_sets_test {
namespace {

using namespace Vexo;
using Type = pravik::RenderDescriptorRangeType;

// Walks the shared table and builds each class without a device, so only the description is under
// test. The trace names the class, as the same assertions serve all of them.
TEST(DescriptorSets, EveryPlainLayoutDescribesItsRangesAndNumbersThemInOrder) {
    for (const test::LayoutCase& layoutCase : test::plainLayoutCases()) {
        SCOPED_TRACE(layoutCase.name);
        // With a null device no descriptor set is created, as the next check confirms, yet the
        // ranges and indices are complete. This is what lets the layouts be tested without a GPU.
        const test::BuiltLayout built = layoutCase.build(nullptr);
        const DescriptorSetLayout& set = *built.set;
        EXPECT_EQ(set.descriptorSet, nullptr);
        EXPECT_FALSE(set.open);
        // The loop below indexes the described ranges by the expected count, so a mismatch must
        // end the test before anything is read past the end. The same holds for the index members
        // further down.
        ASSERT_EQ(set.descriptorSetDesc.descriptorRangesCount, layoutCase.ranges.size());
        // The description refers to the ranges stored in the object itself and not to a copy. It
        // is valid only while the object lives and that storage stays where it is.
        EXPECT_EQ(set.descriptorSetDesc.descriptorRanges, set.descriptorRanges.data());
        EXPECT_FALSE(set.descriptorSetDesc.lastRangeIsBoundless);
        EXPECT_EQ(set.descriptorSetDesc.boundlessRangeSize, 0u);
        ASSERT_EQ(built.indices.size(), layoutCase.ranges.size());
        for (size_t i = 0; i < layoutCase.ranges.size(); i++) {
            const pravik::RenderDescriptorRange& range = set.descriptorSetDesc.descriptorRanges[i];
            EXPECT_EQ(range.type, layoutCase.ranges[i].type) << "range " << i;
            EXPECT_EQ(range.binding, layoutCase.ranges[i].binding) << "range " << i;
            EXPECT_EQ(range.count, 1u) << "range " << i;
            EXPECT_EQ(range.immutableSampler, nullptr) << "range " << i;
            // The index is the position in the range list and not the binding number.
            // TextureCopy's gInput has binding 1 but index 0.
            EXPECT_EQ(built.indices[i], i) << "index member " << i;
        }
    }
}

// The sampler is fixed in the layout at construction, so the set needs the pointer then and not in
// a later write. The recording device supplies a sampler whose address can be compared; the set
// itself is built without a device.
TEST(DescriptorSets, VideoInterfaceMakesTheGivenSamplerImmutableAtIndexOne) {
    test::RecordingDevice device;
    const std::unique_ptr<pravik::RenderSampler> sampler = device.createSampler({});
    const VideoInterfaceDescriptorSet set(nullptr, sampler.get());
    EXPECT_EQ(set.gInput, 0u);
    EXPECT_EQ(set.gSampler, 1u);
    ASSERT_EQ(set.descriptorSetDesc.descriptorRangesCount, 2u);
    const pravik::RenderDescriptorRange& samplerRange = set.descriptorSetDesc.descriptorRanges[1];
    EXPECT_EQ(samplerRange.type, Type::SAMPLER);
    // Binding and index differ here too: the sampler is the second range, index 1, at binding 2.
    EXPECT_EQ(samplerRange.binding, 2u);
    EXPECT_EQ(samplerRange.count, 1u);
    // The field points to an array of sampler pointers with one element per descriptor. It is
    // checked before element 0 is read.
    ASSERT_NE(samplerRange.immutableSampler, nullptr);
    EXPECT_EQ(samplerRange.immutableSampler[0], sampler.get());
}

// Two sizes are kept apart: the range has a fixed count of 8192, while the capacity passed in,
// 100, appears only as the boundless size. Changing the capacity must not change the declared
// range.
TEST(DescriptorSets, TextureArrayDescribesOneBoundlessRangeOfItsCapacity) {
    const TextureArrayDescriptorSet set(nullptr, 100);
    EXPECT_EQ(set.capacity, 100u);
    ASSERT_EQ(set.descriptorSetDesc.descriptorRangesCount, 1u);
    const pravik::RenderDescriptorRange& range = set.descriptorSetDesc.descriptorRanges[0];
    EXPECT_EQ(range.type, Type::TEXTURE);
    EXPECT_EQ(range.binding, 0u);
    EXPECT_EQ(range.count, 8192u);
    EXPECT_TRUE(set.descriptorSetDesc.lastRangeIsBoundless);
    EXPECT_EQ(set.descriptorSetDesc.boundlessRangeSize, 100u);
    EXPECT_EQ(set.descriptorSet, nullptr);
}

// The device is declared before the library, so the library and the samplers it owns are destroyed
// first.
class RasterCommonLayout : public ::testing::Test {
protected:
    RasterCommonLayout() {
        // Both sampler sets are filled before any test body runs, because the descriptor set built
        // there takes its immutable sampler pointers from them.
        library.nearestSamplers.setup(&device, pravik::RenderFilter::NEAREST, false);
        library.linearSamplers.setup(&device, pravik::RenderFilter::LINEAR, true);
    }

    test::RecordingDevice device;
    ShaderLibrary library{false, false};
};

// Checks the full table with the acceleration structure included. In this form bindings run from 1
// without a gap, so the range index is always the binding minus one.
TEST_F(RasterCommonLayout, TakesNineSamplersOfEachSetAndTheRangesOfItsTable) {
    const RasterCommonDescriptorSet set(nullptr, library, true);
    const pravik::RenderDescriptorSetDesc& desc = set.descriptorSetDesc;
    ASSERT_EQ(desc.descriptorRangesCount, 67u); // bindings 1 to 67
    for (uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        EXPECT_EQ(desc.descriptorRanges[i].binding, i + 1) << "range " << i;
        EXPECT_EQ(desc.descriptorRanges[i].count, 1u) << "range " << i;
    }
    // Both helpers rely on the bindings being gapless, which the loop above has just checked. They
    // would point one range too far after binding 26 if the acceleration structure were left out.
    const auto typeOf = [&](uint32_t binding) { return desc.descriptorRanges[binding - 1].type; };
    const auto samplerOf = [&](uint32_t binding) { return desc.descriptorRanges[binding - 1].immutableSampler[0]; };
    EXPECT_EQ(typeOf(1), Type::CONSTANT_BUFFER);
    for (uint32_t b = 2; b <= 6; b++) {
        EXPECT_EQ(typeOf(b), Type::STRUCTURED_BUFFER) << b;
    }
    // Linear comes first: its nine samplers take bindings 7 to 15 and the nearest ones 16 to 24.
    const SamplerSet* sets[] = {&library.linearSamplers, &library.nearestSamplers};
    for (uint32_t s = 0; s < 2; s++) {
        const SamplerSet& samplers = *sets[s];
        // The list runs through wrap, mirror and clamp for the first mode, and for each of them
        // through the same three for the second. Entry 5 is mirrorClamp, at binding 12 in the
        // linear set and 21 in the nearest set.
        const pravik::RenderSampler* nine[] = {samplers.wrapWrap.get(),     samplers.wrapMirror.get(),
                                               samplers.wrapClamp.get(),    samplers.mirrorWrap.get(),
                                               samplers.mirrorMirror.get(), samplers.mirrorClamp.get(),
                                               samplers.clampWrap.get(),    samplers.clampMirror.get(),
                                               samplers.clampClamp.get()};
        for (uint32_t i = 0; i < 9; i++) {
            const uint32_t binding = 7 + s * 9 + i;
            EXPECT_EQ(typeOf(binding), Type::SAMPLER) << binding;
            EXPECT_EQ(samplerOf(binding), nine[i]) << binding;
        }
    }
    EXPECT_EQ(typeOf(25), Type::CONSTANT_BUFFER);
    EXPECT_EQ(typeOf(26), Type::ACCELERATION_STRUCTURE);
    // Each entry names the first binding of a run of one type, and the run ends where the next
    // begins: 27 to 35, 36 to 40, 41 to 44, 45 to 66, and 67 alone.
    const std::pair<uint32_t, Type> groups[] = {{27, Type::BYTE_ADDRESS_BUFFER},
                                                {36, Type::STRUCTURED_BUFFER},
                                                {41, Type::READ_WRITE_FORMATTED_BUFFER},
                                                {45, Type::READ_WRITE_TEXTURE},
                                                {67, Type::TEXTURE}};
    for (size_t g = 0; g < std::size(groups); g++) {
        // The last group has no successor, so it ends at 68, one past the final binding.
        const uint32_t end = g + 1 < std::size(groups) ? groups[g + 1].first : 68;
        for (uint32_t b = groups[g].first; b < end; b++) {
            EXPECT_EQ(typeOf(b), groups[g].second) << b;
        }
    }
    // Each index is its binding's position.
    EXPECT_EQ(set.FrParams, 0u);
    // Spot checks at the start and end of the arrays. The last writable texture is element 21 of
    // the run starting at binding 45, which is binding 66 and so index 65.
    EXPECT_EQ(set.DynamicRenderParams, 5u);
    EXPECT_EQ(set.linearSamplers[0], 6u);
    EXPECT_EQ(set.nearestSamplers[8], 23u);
    EXPECT_EQ(set.constantBuffer25, 24u);
    EXPECT_EQ(set.accelerationStructure, 25u);
    EXPECT_EQ(set.byteAddressBuffers[0], 26u);
    EXPECT_EQ(set.readWriteTextures[21], 65u);
    EXPECT_EQ(set.texture67, 66u);
}

// Leaving out the acceleration structure removes its range but does not renumber the bindings, so
// shaders keep their numbers while the descriptor indices after it move down by one. Code that
// sets descriptors must use the index members and not the binding minus one.
TEST_F(RasterCommonLayout, WithoutTheAccelerationStructureLaterIndicesCloseUp) {
    const RasterCommonDescriptorSet with(nullptr, library, true);
    const RasterCommonDescriptorSet without(nullptr, library, false);
    EXPECT_EQ(without.descriptorSetDesc.descriptorRangesCount, with.descriptorSetDesc.descriptorRangesCount - 1);
    EXPECT_EQ(without.rangeIndexCounter, with.rangeIndexCounter - 1);
    // The member stays 0 when the range is absent. In the full layout 0 is the index of FrParams,
    // so the value cannot serve as a sign that the structure is missing.
    EXPECT_EQ(without.accelerationStructure, 0u);
    EXPECT_EQ(without.byteAddressBuffers[0], with.accelerationStructure);
    EXPECT_EQ(without.texture67, with.texture67 - 1);
    // Position 25 held binding 26 in the full layout and now holds 27, the first byte-address
    // buffer.
    EXPECT_EQ(without.descriptorSetDesc.descriptorRanges[25].binding, 27u);
    for (uint32_t i = 0; i < without.descriptorSetDesc.descriptorRangesCount; i++) {
        EXPECT_NE(without.descriptorSetDesc.descriptorRanges[i].type, Type::ACCELERATION_STRUCTURE);
    }
}

} // namespace
} // namespace descriptor_sets_test
