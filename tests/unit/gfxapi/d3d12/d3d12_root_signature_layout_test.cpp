/*
 * Builds pipeline layout descriptions with buildRootSignature and checks the root parameters,
 * static samplers and flags that come out. Two results are compared: the layout, which records at
 * which root parameter index each set or root descriptor landed, and scratch.desc, the Direct3D 12
 * description itself. Where a test passes scratch.desc through Serialised, the expectations read
 * the copy that Direct3D 12 parsed back, so a malformed description fails before its fields are
 * compared. The descriptions point at local arrays, which must stay alive until the build is done.
 * Range type conversion is tested separately, one value at a time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gfxapi/d3d12/d3d12_root_signature_layout.h"
#include "gfxapi/d3d12/d3d12_sampler.h"

namespace d3d12_root_signature_layout_test {
namespace {

using namespace pravik;
using Type = RenderDescriptorRangeType;

// The result points at the vector's elements instead of holding them, so the vector must outlive
// the build that reads the set. An empty temporary, as in setOf({}), works because its count of 0
// leaves nothing to read.
RenderDescriptorSetDesc setOf(const std::vector<RenderDescriptorRange>& ranges, bool boundless = false) {
    RenderDescriptorSetDesc desc;
    desc.descriptorRanges = ranges.data();
    desc.descriptorRangesCount = uint32_t(ranges.size());
    desc.lastRangeIsBoundless = boundless;
    return desc;
}

// Serialising through the Direct3D 12 implementation and reading the blob back checks
// that the description is one Direct3D 12 accepts, and what it holds.
struct Serialised {
    ID3DBlob* blob = nullptr;
    ID3D12RootSignatureDeserializer* deserializer = nullptr;
    // Points into memory owned by the deserializer, so it is valid only as long as this object
    // lives. It stays null when either step of the constructor fails.
    const D3D12_ROOT_SIGNATURE_DESC* desc = nullptr;

    // A constructor has no return value for a failure, so problems are added as non-fatal test
    // failures and desc is left null. Callers must therefore assert that desc is not null before
    // they dereference it.
    explicit Serialised(const D3D12_ROOT_SIGNATURE_DESC& in) {
        ID3DBlob* error = nullptr;
        const HRESULT result = D3D12SerializeRootSignature(&in, D3D_ROOT_SIGNATURE_VERSION_1, &blob, &error);
        // Text from the serialiser counts as a failure whatever the result code says. The error
        // blob is local to the constructor, so it is released here and not in the destructor.
        if (error != nullptr) {
            ADD_FAILURE() << static_cast<const char*>(error->GetBufferPointer());
            error->Release();
        }
        // Returning here keeps the next step from asking a null blob for its buffer.
        if (FAILED(result)) {
            ADD_FAILURE() << "serialising failed with 0x" << std::hex << uint32_t(result);
            return;
        }
        if (FAILED(D3D12CreateRootSignatureDeserializer(blob->GetBufferPointer(), blob->GetBufferSize(),
                                                        __uuidof(ID3D12RootSignatureDeserializer),
                                                        reinterpret_cast<void**>(&deserializer)))) {
            ADD_FAILURE() << "the serialised root signature could not be read back";
            return;
        }
        desc = deserializer->GetRootSignatureDesc();
    }
    // Either pointer can be null after an early return from the constructor, hence the separate
    // checks.
    ~Serialised() {
        if (deserializer != nullptr) {
            deserializer->Release();
        }
        if (blob != nullptr) {
            blob->Release();
        }
    }
};

TEST(D3D12RootSignatureLayout, ConstantsThenTablesThenRootDescriptors) {
    // The fields are binding, set, byte offset, byte size and stage. The second size, 6, is
    // deliberately no multiple of 4: root constants are counted in 32-bit values, so it has to
    // round up to 2 values, where plain division would give 1 and cut off the last two bytes.
    const RenderPushConstantRange pushRanges[] = {{0, 0, 0, 16, RenderShaderStageFlag::VERTEX},
                                                  {1, 0, 16, 6, RenderShaderStageFlag::PIXEL}};
    // The fields are type, descriptor count, first binding and immutable samplers. The sampler
    // stands between the two views on purpose: Direct3D 12 does not let samplers share a table
    // with other descriptors, so this one set must split into two tables, and the sampler must not
    // use up an offset in the view table.
    const std::vector<RenderDescriptorRange> ranges = {
        {Type::TEXTURE, 4, 0, nullptr}, {Type::SAMPLER, 1, 0, nullptr}, {Type::CONSTANT_BUFFER, 1, 4, nullptr}};
    const RenderDescriptorSetDesc sets[] = {setOf(ranges)};
    // Shader register 2 in register space 7; the space is given directly and does not depend on
    // any descriptor set.
    const RenderRootDescriptorDesc roots[] = {{2, 7, RenderRootDescriptorType::UNORDERED_ACCESS}};
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = pushRanges;
    desc.pushConstantRangesCount = 2;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 1;
    desc.rootDescriptorDescs = roots;
    desc.rootDescriptorDescsCount = 1;
    desc.allowInputLayout = true;

    D3D12RootSignatureLayout layout;
    D3D12RootSignatureScratch scratch;
    buildRootSignature(desc, layout, scratch);

    // Two push constant ranges, two tables for the one set and one root descriptor make 5
    // parameters. Indices 0 and 1 are the constants, 2 the view table, 3 the sampler table and 4
    // the root descriptor.
    EXPECT_EQ(layout.rootCount, 5u);
    EXPECT_EQ(layout.setCount, 1u);
    EXPECT_EQ(layout.setCbvSrvUavRootIndices, std::vector<uint32_t>{2});
    EXPECT_EQ(layout.setSamplerRootIndices, std::vector<uint32_t>{3});
    ASSERT_EQ(layout.rootDescriptors.size(), 1u);
    EXPECT_EQ(layout.rootDescriptors[0].rootParameterIndex, 4u);
    EXPECT_EQ(layout.rootDescriptors[0].type, RenderRootDescriptorType::UNORDERED_ACCESS);
    ASSERT_EQ(layout.pushConstantRanges.size(), 2u);
    // The byte offset has to survive in the layout, because a root constants parameter has fields
    // for register, space and value count but none for an offset.
    EXPECT_EQ(layout.pushConstantRanges[1].offset, 16u);

    Serialised serialised(scratch.desc);
    ASSERT_NE(serialised.desc, nullptr);
    const D3D12_ROOT_SIGNATURE_DESC& d = *serialised.desc;
    EXPECT_EQ(d.Flags, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);
    EXPECT_EQ(d.NumStaticSamplers, 0u);
    ASSERT_EQ(d.NumParameters, 5u);
    // The push ranges name the vertex and pixel stages, yet each parameter is expected to be
    // visible to all stages.
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(d.pParameters[i].ShaderVisibility, D3D12_SHADER_VISIBILITY_ALL) << i;
    }

    // Parameters 0 and 1: root constants at (binding, set), 16 bytes = 4 values, 6 bytes = 2.
    const uint32_t constantRegisters[][3] = {{0, 0, 4}, {1, 0, 2}};
    for (uint32_t i = 0; i < 2; i++) {
        ASSERT_EQ(d.pParameters[i].ParameterType, D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS);
        EXPECT_EQ(d.pParameters[i].Constants.ShaderRegister, constantRegisters[i][0]);
        EXPECT_EQ(d.pParameters[i].Constants.RegisterSpace, constantRegisters[i][1]);
        EXPECT_EQ(d.pParameters[i].Constants.Num32BitValues, constantRegisters[i][2]);
    }

    // Parameter 2: the CBV/SRV/UAV table; parameter 3: the sampler table.
    struct RangeRow {
        D3D12_DESCRIPTOR_RANGE_TYPE type;
        uint32_t count, baseRegister, space, offset;
    };
    // ASSERT_EQ inside the lambda returns from the lambda only, so a wrong table is reported and
    // the test goes on. Checking the type and range count first keeps the loop from reading the
    // wrong union member or past the last range.
    auto expectTable = [](const D3D12_ROOT_PARAMETER& parameter, const std::vector<RangeRow>& rows) {
        ASSERT_EQ(parameter.ParameterType, D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE);
        ASSERT_EQ(parameter.DescriptorTable.NumDescriptorRanges, rows.size());
        for (size_t r = 0; r < rows.size(); r++) {
            const D3D12_DESCRIPTOR_RANGE& range = parameter.DescriptorTable.pDescriptorRanges[r];
            EXPECT_EQ(range.RangeType, rows[r].type) << "range " << r;
            EXPECT_EQ(range.NumDescriptors, rows[r].count) << "range " << r;
            EXPECT_EQ(range.BaseShaderRegister, rows[r].baseRegister) << "range " << r;
            EXPECT_EQ(range.RegisterSpace, rows[r].space) << "range " << r;
            EXPECT_EQ(range.OffsetInDescriptorsFromTableStart, rows[r].offset) << "range " << r;
        }
    };
    // The four textures take table slots 0 to 3, so the constant buffer starts at offset 4. That
    // it also has register 4 is a coincidence of its binding.
    expectTable(d.pParameters[2],
                {{D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 4, 0, 0, 0}, {D3D12_DESCRIPTOR_RANGE_TYPE_CBV, 1, 4, 0, 4}});
    expectTable(d.pParameters[3], {{D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, 1, 0, 0, 0}});

    ASSERT_EQ(d.pParameters[4].ParameterType, D3D12_ROOT_PARAMETER_TYPE_UAV);
    EXPECT_EQ(d.pParameters[4].Descriptor.ShaderRegister, 2u);
    EXPECT_EQ(d.pParameters[4].Descriptor.RegisterSpace, 7u);
}

TEST(D3D12RootSignatureLayout, SetsTablesAndStaticSamplersByTable) {
    RenderSamplerDesc samplerDesc;
    samplerDesc.minFilter = RenderFilter::LINEAR;
    samplerDesc.magFilter = RenderFilter::LINEAR;
    samplerDesc.addressU = RenderTextureAddressMode::CLAMP;
    samplerDesc.borderColor = RenderBorderColor::OPAQUE_WHITE;
    samplerDesc.shaderVisibility = RenderShaderVisibility::PIXEL;
    samplerDesc.maxLOD = 12.0f;
    const D3D12Sampler sampler(nullptr, samplerDesc);
    // The same sampler twice: the two static samplers must agree in every state and differ only in
    // their register.
    const RenderSampler* const twoSamplers[] = {&sampler, &sampler};

    // Set 0: only immutable samplers; set 1: empty; set 2: a read-write texture, a
    // sampler and a boundless array of structured buffers.
    const std::vector<RenderDescriptorRange> set0 = {{Type::SAMPLER, 2, 3, twoSamplers}};
    const std::vector<RenderDescriptorRange> set2 = {{Type::READ_WRITE_TEXTURE, 2, 0, nullptr},
                                                     {Type::SAMPLER, 1, 0, nullptr},
                                                     {Type::STRUCTURED_BUFFER, 1, 5, nullptr}};
    // A set's position in this array becomes its register space, which is why the ranges of set 2
    // are later expected in space 2.
    const RenderDescriptorSetDesc sets[] = {setOf(set0), setOf({}), setOf(set2, true)};
    RenderPipelineLayoutDesc desc;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 3;

    D3D12RootSignatureLayout layout;
    D3D12RootSignatureScratch scratch;
    buildRootSignature(desc, layout, scratch);

    // A set without tables records the next parameter's index for both.
    EXPECT_EQ(layout.setCbvSrvUavRootIndices, (std::vector<uint32_t>{0, 0, 0}));
    // Sets 0 and 1 add no parameters, so the next index is still 0 when each is recorded. Set 2
    // then puts its views at 0 and its samplers at 1. An index in these vectors is thus no proof
    // that the set has such a table.
    EXPECT_EQ(layout.setSamplerRootIndices, (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(layout.rootCount, 2u);
    // Sets without any table still count.
    EXPECT_EQ(layout.setCount, 3u);

    Serialised serialised(scratch.desc);
    ASSERT_NE(serialised.desc, nullptr);
    const D3D12_ROOT_SIGNATURE_DESC& d = *serialised.desc;
    ASSERT_EQ(d.NumParameters, 2u);
    const D3D12_ROOT_DESCRIPTOR_TABLE& views = d.pParameters[0].DescriptorTable;
    ASSERT_EQ(views.NumDescriptorRanges, 2u);
    EXPECT_EQ(views.pDescriptorRanges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_UAV);
    EXPECT_EQ(views.pDescriptorRanges[0].RegisterSpace, 2u);
    EXPECT_EQ(views.pDescriptorRanges[1].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_SRV);
    EXPECT_EQ(views.pDescriptorRanges[1].NumDescriptors, UINT_MAX); // the boundless last range
    // The two read-write textures fill slots 0 and 1. The sampler declared between them and the
    // buffers went to the other table, so the boundless range begins at 2, not 3.
    EXPECT_EQ(views.pDescriptorRanges[1].OffsetInDescriptorsFromTableStart, 2u);
    EXPECT_EQ(views.pDescriptorRanges[1].BaseShaderRegister, 5u);
    const D3D12_ROOT_DESCRIPTOR_TABLE& samplers = d.pParameters[1].DescriptorTable;
    ASSERT_EQ(samplers.NumDescriptorRanges, 1u);
    EXPECT_EQ(samplers.pDescriptorRanges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER);
    EXPECT_EQ(samplers.pDescriptorRanges[0].OffsetInDescriptorsFromTableStart, 0u);

    // The immutable samplers: registers 3 and 4 of space 0.
    ASSERT_EQ(d.NumStaticSamplers, 2u);
    for (uint32_t k = 0; k < 2; k++) {
        const D3D12_STATIC_SAMPLER_DESC& s = d.pStaticSamplers[k];
        EXPECT_EQ(s.ShaderRegister, 3u + k);
        EXPECT_EQ(s.RegisterSpace, 0u);
        // Only the minification and magnification filters were set to linear, so the mip filter
        // shows its default, point. In the same way addressV, never set above, comes out as wrap
        // next to the clamp of addressU.
        EXPECT_EQ(s.Filter, D3D12_FILTER_MIN_MAG_LINEAR_MIP_POINT);
        EXPECT_EQ(s.AddressU, D3D12_TEXTURE_ADDRESS_MODE_CLAMP);
        EXPECT_EQ(s.AddressV, D3D12_TEXTURE_ADDRESS_MODE_WRAP);
        EXPECT_EQ(s.BorderColor, D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE);
        EXPECT_EQ(s.ShaderVisibility, D3D12_SHADER_VISIBILITY_PIXEL);
        EXPECT_EQ(s.MaxLOD, 12.0f);
        EXPECT_EQ(s.MaxAnisotropy, 1u);
    }
}

TEST(D3D12RootSignatureLayout, RangeTypesByTable) {
    // Read-only resources, acceleration structures included, become SRVs and the read-write kinds
    // UAVs. UNKNOWN falls back to SRV.
    const std::pair<Type, D3D12_DESCRIPTOR_RANGE_TYPE> cases[] = {
        {Type::CONSTANT_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_CBV},
        {Type::FORMATTED_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_SRV},
        {Type::TEXTURE, D3D12_DESCRIPTOR_RANGE_TYPE_SRV},
        {Type::STRUCTURED_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_SRV},
        {Type::BYTE_ADDRESS_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_SRV},
        {Type::READ_WRITE_FORMATTED_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_UAV},
        {Type::READ_WRITE_TEXTURE, D3D12_DESCRIPTOR_RANGE_TYPE_UAV},
        {Type::READ_WRITE_STRUCTURED_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_UAV},
        {Type::READ_WRITE_BYTE_ADDRESS_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_UAV},
        {Type::SAMPLER, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER},
        {Type::ACCELERATION_STRUCTURE, D3D12_DESCRIPTOR_RANGE_TYPE_SRV},
        {Type::UNKNOWN, D3D12_DESCRIPTOR_RANGE_TYPE_SRV},
    };
    for (const auto& [type, expected] : cases) {
        EXPECT_EQ(toD3D12RangeType(type), expected) << int(type);
    }
}

// Covers the smallest input first, then rebuilds into the same objects to show that nothing of the
// earlier build remains.
TEST(D3D12RootSignatureLayout, EmptyLocalLayoutAndRootDescriptorTypes) {
    RenderPipelineLayoutDesc empty;
    empty.isLocal = true;
    D3D12RootSignatureLayout layout;
    D3D12RootSignatureScratch scratch;
    buildRootSignature(empty, layout, scratch);
    EXPECT_EQ(layout.rootCount, 0u);
    // With nothing to describe, both array pointers must be null, not merely paired with a count
    // of zero.
    EXPECT_EQ(scratch.desc.pParameters, nullptr);
    EXPECT_EQ(scratch.desc.pStaticSamplers, nullptr);
    EXPECT_EQ(scratch.desc.Flags, D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE);
    {
        Serialised serialised(scratch.desc);
        ASSERT_NE(serialised.desc, nullptr);
        EXPECT_EQ(serialised.desc->NumParameters, 0u);
    }

    // The UNKNOWN entry has no root descriptor type to map to. It still takes a parameter, which
    // is expected to be a descriptor table without ranges; that enumerator is the zero value of
    // the parameter type.
    const RenderRootDescriptorDesc roots[] = {{0, 0, RenderRootDescriptorType::CONSTANT_BUFFER},
                                              {1, 0, RenderRootDescriptorType::SHADER_RESOURCE},
                                              {2, 1, RenderRootDescriptorType::UNORDERED_ACCESS},
                                              {3, 0, RenderRootDescriptorType::UNKNOWN}};
    RenderPipelineLayoutDesc desc;
    desc.rootDescriptorDescs = roots;
    desc.rootDescriptorDescsCount = 4;
    // The second build must replace the first: the local flag from the empty layout has to be
    // gone, as the check for FLAG_NONE below shows.
    buildRootSignature(desc, layout, scratch); // the same layout and scratch, reused
    ASSERT_EQ(layout.rootCount, 4u);
    const D3D12_ROOT_PARAMETER_TYPE expected[] = {D3D12_ROOT_PARAMETER_TYPE_CBV, D3D12_ROOT_PARAMETER_TYPE_SRV,
                                                  D3D12_ROOT_PARAMETER_TYPE_UAV,
                                                  D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE};
    // No constants or tables come first here, so each root descriptor's parameter index equals its
    // position in the input.
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(layout.rootDescriptors[i].rootParameterIndex, i);
        EXPECT_EQ(scratch.desc.pParameters[i].ParameterType, expected[i]) << i;
    }
    EXPECT_EQ(scratch.desc.pParameters[2].Descriptor.RegisterSpace, 1u);
    EXPECT_EQ(scratch.desc.pParameters[3].DescriptorTable.NumDescriptorRanges, 0u);
    EXPECT_EQ(scratch.desc.Flags, D3D12_ROOT_SIGNATURE_FLAG_NONE);
}

} // namespace
} // namespace d3d12_root_signature_layout_test
