/*
 * Turns a pipeline-layout description into root parameters, descriptor ranges and static samplers,
 * and notes which root index each part received. Parameters are appended in one pass, and an index
 * is always the size of the parameter array just before the append, so the order of the loops is
 * the layout itself. The description built at the end holds pointers into the scratch arrays
 * rather than copies. Those arrays must therefore stay unchanged until the description has been
 * used.
 */
#include "gfxapi/d3d12/d3d12_root_signature_layout.h"

#include "gfxapi/d3d12/d3d12_sampler.h"

namespace pravik {

namespace {

D3D12_STATIC_SAMPLER_DESC staticSampler(const D3D12Sampler& sampler, uint32_t shaderRegister, uint32_t space) {
    const D3D12_SAMPLER_DESC& s = sampler.samplerDesc;
    D3D12_STATIC_SAMPLER_DESC desc = {};
    desc.Filter = s.Filter;
    desc.AddressU = s.AddressU;
    desc.AddressV = s.AddressV;
    desc.AddressW = s.AddressW;
    desc.MipLODBias = s.MipLODBias;
    desc.MaxAnisotropy = s.MaxAnisotropy;
    desc.ComparisonFunc = s.ComparisonFunc;
    // A static sampler takes one of a few fixed border colors instead of four floats, so it is
    // derived from the sampler's stored enum and not from samplerDesc.
    desc.BorderColor = toD3D12StaticBorderColor(sampler.borderColor);
    desc.MinLOD = s.MinLOD;
    desc.MaxLOD = s.MaxLOD;
    desc.ShaderRegister = shaderRegister;
    desc.RegisterSpace = space;
    desc.ShaderVisibility = toD3D12ShaderVisibility(sampler.shaderVisibility);
    return desc;
}

// The parameter stores only the pointer, so the ranges must not move in memory afterwards.
// Visibility is ALL because one table may serve several shader stages.
D3D12_ROOT_PARAMETER tableParameter(const D3D12_DESCRIPTOR_RANGE* ranges, uint32_t count) {
    D3D12_ROOT_PARAMETER parameter = {};
    parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
    parameter.DescriptorTable.NumDescriptorRanges = count;
    parameter.DescriptorTable.pDescriptorRanges = ranges;
    parameter.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
    return parameter;
}

} // namespace

D3D12_DESCRIPTOR_RANGE_TYPE toD3D12RangeType(RenderDescriptorRangeType type) {
    switch (type) {
    case RenderDescriptorRangeType::CONSTANT_BUFFER:
        return D3D12_DESCRIPTOR_RANGE_TYPE_CBV;
    case RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER:
    case RenderDescriptorRangeType::READ_WRITE_TEXTURE:
    case RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER:
    case RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER:
        return D3D12_DESCRIPTOR_RANGE_TYPE_UAV;
    case RenderDescriptorRangeType::SAMPLER:
        return D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER;
    default:
        return D3D12_DESCRIPTOR_RANGE_TYPE_SRV;
    }
}

// Rounds up to whole 32-bit values: 10 bytes give 13 / 4 = 3, and 0 bytes give 0. The sum is done
// in 64 bits so that a size near the 32-bit limit cannot wrap to a tiny count.
uint32_t rootConstantCount(uint32_t size) { return uint32_t((uint64_t(size) + 3) / 4); }

void buildRootSignature(const RenderPipelineLayoutDesc& desc, D3D12RootSignatureLayout& layout,
                        D3D12RootSignatureScratch& scratch) {
    layout = {};
    scratch.parameters.clear();
    scratch.cbvSrvUavRanges.clear();
    scratch.samplerRanges.clear();
    scratch.staticSamplers.clear();

    // A null array counts as empty whatever its count field says, so the loops below never index a
    // null pointer.
    const uint32_t pushCount = desc.pushConstantRanges != nullptr ? desc.pushConstantRangesCount : 0;
    const uint32_t setCount = desc.descriptorSetDescs != nullptr ? desc.descriptorSetDescsCount : 0;
    const uint32_t rootDescriptorCount = desc.rootDescriptorDescs != nullptr ? desc.rootDescriptorDescsCount : 0;

    // These must be appended first: it is what makes root parameter i belong to push-constant
    // range i.
    for (uint32_t i = 0; i < pushCount; i++) {
        const RenderPushConstantRange& range = desc.pushConstantRanges[i];
        D3D12_ROOT_PARAMETER parameter = {};
        parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
        parameter.Constants.ShaderRegister = range.binding;
        parameter.Constants.RegisterSpace = range.set;
        parameter.Constants.Num32BitValues = rootConstantCount(range.size);
        parameter.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
        scratch.parameters.push_back(parameter);
        layout.pushConstantRanges.push_back(range);
    }

    // Tables point into the range arrays, so those are sized for every set first.
    size_t totalRanges = 0;
    for (uint32_t s = 0; s < setCount; s++) {
        const RenderDescriptorSetDesc& set = desc.descriptorSetDescs[s];
        totalRanges += set.descriptorRanges != nullptr ? set.descriptorRangesCount : 0;
    }
    // Either array could receive every range, so both get the full total. Ranges with immutable
    // samplers are counted too, which only makes the reserve larger. Growth past it would
    // reallocate and leave earlier tables with dangling pointers.
    scratch.cbvSrvUavRanges.reserve(totalRanges);
    scratch.samplerRanges.reserve(totalRanges);

    for (uint32_t s = 0; s < setCount; s++) {
        const RenderDescriptorSetDesc& set = desc.descriptorSetDescs[s];
        const uint32_t rangeCount = set.descriptorRanges != nullptr ? set.descriptorRangesCount : 0;
        // All sets share the two range arrays; these marks show where this set's part begins.
        const size_t firstCbvSrvUav = scratch.cbvSrvUavRanges.size();
        const size_t firstSampler = scratch.samplerRanges.size();
        uint32_t cbvSrvUavOffset = 0;
        uint32_t samplerOffset = 0;
        for (uint32_t r = 0; r < rangeCount; r++) {
            const RenderDescriptorRange& range = set.descriptorRanges[r];
            if (range.immutableSampler != nullptr) {
                for (uint32_t k = 0; k < range.count; k++) {
                    const auto* sampler = static_cast<const D3D12Sampler*>(range.immutableSampler[k]);
                    // A null entry is skipped without shifting the rest, because the register
                    // comes from k. With binding 4 and entries A, null, B, the samplers land in
                    // registers 4 and 6.
                    if (sampler != nullptr) {
                        scratch.staticSamplers.push_back(staticSampler(*sampler, range.binding + k, s));
                    }
                }
                continue;
            }
            // Only the last range of a set can be unbounded, since nothing could be placed after
            // it in the table. UINT_MAX is how Direct3D 12 marks such a range.
            const bool unbounded = set.lastRangeIsBoundless && r + 1 == rangeCount;
            const bool sampler = range.type == RenderDescriptorRangeType::SAMPLER;
            // Samplers live in a separate descriptor heap, so each table counts its own offsets.
            // Two textures, one sampler and three constant buffers, in that order, get offsets 0,
            // 0 and 2.
            uint32_t& offset = sampler ? samplerOffset : cbvSrvUavOffset;
            D3D12_DESCRIPTOR_RANGE d3dRange = {};
            d3dRange.RangeType = toD3D12RangeType(range.type);
            d3dRange.NumDescriptors = unbounded ? UINT_MAX : range.count;
            d3dRange.BaseShaderRegister = range.binding;
            // The register space is the set's index, which lets different sets reuse the same
            // binding numbers.
            d3dRange.RegisterSpace = s;
            d3dRange.OffsetInDescriptorsFromTableStart = offset;
            offset += range.count;
            (sampler ? scratch.samplerRanges : scratch.cbvSrvUavRanges).push_back(d3dRange);
        }

        // An index is recorded even when the set has no such ranges, so both vectors can be
        // indexed by set. It then names whichever parameter comes next. With one push-constant
        // range and a first set holding only samplers, both indices are 1 and a single table is
        // added.
        layout.setCbvSrvUavRootIndices.push_back(uint32_t(scratch.parameters.size()));
        if (scratch.cbvSrvUavRanges.size() > firstCbvSrvUav) {
            scratch.parameters.push_back(tableParameter(scratch.cbvSrvUavRanges.data() + firstCbvSrvUav,
                                                        uint32_t(scratch.cbvSrvUavRanges.size() - firstCbvSrvUav)));
        }
        layout.setSamplerRootIndices.push_back(uint32_t(scratch.parameters.size()));
        if (scratch.samplerRanges.size() > firstSampler) {
            scratch.parameters.push_back(tableParameter(scratch.samplerRanges.data() + firstSampler,
                                                        uint32_t(scratch.samplerRanges.size() - firstSampler)));
        }
    }

    for (uint32_t i = 0; i < rootDescriptorCount; i++) {
        const RenderRootDescriptorDesc& root = desc.rootDescriptorDescs[i];
        // The index is taken before the append below, so it is the position this parameter is
        // about to get.
        layout.rootDescriptors.push_back({uint32_t(scratch.parameters.size()), root.type});
        D3D12_ROOT_PARAMETER parameter = {};
        switch (root.type) {
        case RenderRootDescriptorType::CONSTANT_BUFFER:
            parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_CBV;
            break;
        case RenderRootDescriptorType::SHADER_RESOURCE:
            parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_SRV;
            break;
        case RenderRootDescriptorType::UNORDERED_ACCESS:
            parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_UAV;
            break;
        default:
            parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
            break;
        }
        // Descriptor and DescriptorTable share storage in D3D12_ROOT_PARAMETER, so the register
        // fields are written only for real root descriptors. For a table they would overwrite its
        // range count and pointer.
        if (parameter.ParameterType != D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE) {
            parameter.Descriptor.ShaderRegister = root.shaderRegister;
            parameter.Descriptor.RegisterSpace = root.registerSpace;
        }
        parameter.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
        scratch.parameters.push_back(parameter);
    }

    layout.setCount = setCount;
    layout.rootCount = uint32_t(scratch.parameters.size());

    scratch.desc = {};
    scratch.desc.NumParameters = layout.rootCount;
    // The pointer is taken only now because the parameter array has no reserve and may have moved
    // with any earlier append.
    scratch.desc.pParameters = scratch.parameters.empty() ? nullptr : scratch.parameters.data();
    scratch.desc.NumStaticSamplers = uint32_t(scratch.staticSamplers.size());
    scratch.desc.pStaticSamplers = scratch.staticSamplers.empty() ? nullptr : scratch.staticSamplers.data();
    uint32_t flags = D3D12_ROOT_SIGNATURE_FLAG_NONE;
    flags |= desc.isLocal ? D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE : 0;
    flags |= desc.allowInputLayout ? D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT : 0;
    scratch.desc.Flags = static_cast<D3D12_ROOT_SIGNATURE_FLAGS>(flags);
}

} // namespace pravik
