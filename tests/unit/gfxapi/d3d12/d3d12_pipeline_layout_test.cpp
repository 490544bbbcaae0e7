/*
 * Checks how a pipeline layout description becomes a D3D12 root signature and which root parameter
 * index each part of it receives. Push constants are numbered first, then the view and sampler
 * tables of each descriptor set, then the root descriptors. The indices are worked out apart from
 * the root signature itself, so they hold even when the device refuses it or when there is no
 * device. The tests that need a device share the one from testDevice() and stop early if it is
 * null.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "gfxapi/d3d12/d3d12_pipeline_layout.h"
#include "gfxapi/d3d12/d3d12_sampler.h"
#include "d3d12_test_device.h"

namespace d3d12_pipeline_layout_test {
namespace {

using namespace pravik;
using d3d12_test::testDevice;
using Type = RenderDescriptorRangeType;

// The five parameters are: 0 the push constants, 1 and 2 the view and sampler tables of set 0, 3
// the view table of set 1, and 4 the root descriptor. Set 1 has no samplers, so its entry in
// setSamplerRootIndices is merely the next index, 4, and names no sampler table.
TEST(D3D12PipelineLayout, RootSignaturesAreCreatedOnTheDevice) {
    ID3D12Device* d3d = testDevice();
    ASSERT_NE(d3d, nullptr);
    const D3D12Sampler sampler(nullptr, RenderSamplerDesc{});
    // The range that carries this array has its sampler fixed in the layout and adds no root
    // parameter of its own.
    const RenderSampler* const samplers[] = {&sampler};
    const RenderPushConstantRange push[] = {{0, 0, 0, 32, RenderShaderStageFlag::PIXEL}};
    const RenderDescriptorRange set0[] = {{Type::TEXTURE, 4, 0, nullptr},
                                          {Type::SAMPLER, 1, 0, nullptr},
                                          {Type::SAMPLER, 1, 1, samplers},
                                          {Type::CONSTANT_BUFFER, 1, 1, nullptr}};
    const RenderDescriptorRange set1[] = {{Type::READ_WRITE_STRUCTURED_BUFFER, 1, 0, nullptr},
                                          {Type::TEXTURE, 1, 1, nullptr}};
    RenderDescriptorSetDesc sets[2];
    sets[0].descriptorRanges = set0;
    sets[0].descriptorRangesCount = 4;
    sets[1].descriptorRanges = set1;
    sets[1].descriptorRangesCount = 2;
    const RenderRootDescriptorDesc roots[] = {{3, 0, RenderRootDescriptorType::CONSTANT_BUFFER}};
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = push;
    desc.pushConstantRangesCount = 1;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 2;
    desc.rootDescriptorDescs = roots;
    desc.rootDescriptorDescsCount = 1;
    desc.allowInputLayout = true;

    // Several threads at once, each with its own scratch arrays.
    std::vector<std::unique_ptr<D3D12PipelineLayout>> layouts(4);
    // The vector of layouts already has its full size, so each thread writes only its own element
    // and no lock is needed.
    std::vector<std::thread> threads;
    for (size_t t = 0; t < layouts.size(); t++) {
        // The index is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, t] { layouts[t] = std::make_unique<D3D12PipelineLayout>(nullptr, d3d, desc); });
    }
    // Joining must come before the checks, and before the description and arrays that the threads
    // read by reference go out of scope.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const auto& layout : layouts) {
        EXPECT_NE(layout->rootSignature, nullptr);
        EXPECT_EQ(layout->rootCount, 5u);
        EXPECT_EQ(layout->setCbvSrvUavRootIndices, (std::vector<uint32_t>{1, 3}));
        EXPECT_EQ(layout->setSamplerRootIndices, (std::vector<uint32_t>{2, 4}));
        ASSERT_EQ(layout->rootDescriptors.size(), 1u);
        EXPECT_EQ(layout->rootDescriptors[0].rootParameterIndex, 4u);
    }

    // A layout without any parameters still needs a root signature, so an empty description must
    // give a valid one.
    const D3D12PipelineLayout empty(nullptr, d3d, RenderPipelineLayoutDesc{});
    EXPECT_NE(empty.rootSignature, nullptr);
    EXPECT_EQ(empty.rootCount, 0u);
}

// vkd3d 1.2 on this driver has no unbounded descriptor ranges: whether or not the
// device takes one, a root signature it refuses is reported and left null.
TEST(D3D12PipelineLayout, ARefusedRootSignatureIsReported) {
    ID3D12Device* d3d = testDevice();
    ASSERT_NE(d3d, nullptr);
    const RenderDescriptorRange ranges[] = {{Type::CONSTANT_BUFFER, 1, 0, nullptr}, {Type::TEXTURE, 1, 1, nullptr}};
    RenderDescriptorSetDesc set;
    set.descriptorRanges = ranges;
    set.descriptorRangesCount = 2;
    set.lastRangeIsBoundless = true;
    set.boundlessRangeSize = 64;
    RenderPipelineLayoutDesc desc;
    desc.descriptorSetDescs = &set;
    desc.descriptorSetDescsCount = 1;

    testing::internal::CaptureStderr();
    const D3D12PipelineLayout layout(nullptr, d3d, desc);
    const std::string output = testing::internal::GetCapturedStderr();
    // Either outcome passes, but the output has to agree with it: a null signature needs the error
    // message, a created one needs silence.
    if (layout.rootSignature == nullptr) {
        EXPECT_NE(output.find("CreateRootSignature failed with error code 0x"), std::string::npos) << output;
    } else {
        EXPECT_EQ(output, "");
    }
    // Both ranges are views of one set and share one table, so there is a single parameter at
    // index 0 whatever the device decided.
    EXPECT_EQ(layout.rootCount, 1u);
    EXPECT_EQ(layout.setCbvSrvUavRootIndices, std::vector<uint32_t>{0});
}

// Two push constant ranges, bytes 0 to 7 and 8 to 15, count as two root parameters without a
// device to create the signature on.
TEST(D3D12PipelineLayout, WithoutADeviceOnlyTheIndicesAreKept) {
    const RenderPushConstantRange push[] = {{0, 0, 0, 8, 0}, {1, 0, 8, 8, 0}};
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = push;
    desc.pushConstantRangesCount = 2;
    const D3D12PipelineLayout layout(nullptr, nullptr, desc);
    EXPECT_EQ(layout.rootSignature, nullptr);
    EXPECT_EQ(layout.rootCount, 2u);
    EXPECT_EQ(layout.pushConstantRanges.size(), 2u);
}

} // namespace
} // namespace d3d12_pipeline_layout_test
