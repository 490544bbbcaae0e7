// Ray tracing: dispatching rays and building acceleration structures, all through
// ID3D12GraphicsCommandList4.
#include "gfxapi/d3d12/d3d12_command_list.h"

#include "gfxapi/d3d12/d3d12_acceleration_build_flags.h"
#include "gfxapi/d3d12/d3d12_command_list_recording.h"
#include "gfxapi/d3d12/d3d12_resources.h"
#include "gfxapi/d3d12/d3d12_result.h"

namespace pravik {

void D3D12CommandList::traceRays(uint32_t width, uint32_t height, uint32_t depth,
                                 const RenderBufferReference& shaderBindingTable,
                                 const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) {
    if (d3d == nullptr) {
        return;
    }
    // DispatchRays is an ID3D12GraphicsCommandList4 call; a device without it reports no
    // ray tracing, so only a caller that ignored that gets here.
    if (d3d4 == nullptr) {
        reportD3D12Failure("DispatchRays", E_NOINTERFACE);
        return;
    }
    const D3D12_GPU_VIRTUAL_ADDRESS base = addressOf(shaderBindingTable);
    // Turns a group into the GPU address of its first record. With base 0x10000, offset 256,
    // stride 64 and startIndex 2 the result is 0x10000 + 256 + 128 = 0x10180. The cast makes the
    // product 64-bit, so a large stride and index cannot wrap. An empty group gives 0, which
    // Direct3D 12 takes as no table.
    const auto start = [base](const RenderShaderBindingGroupInfo& group) -> D3D12_GPU_VIRTUAL_ADDRESS {
        return group.size != 0 ? base + group.offset + uint64_t(group.stride) * group.startIndex : 0;
    };
    const RenderShaderBindingGroupsInfo& groups = shaderBindingGroupsInfo;
    D3D12_DISPATCH_RAYS_DESC desc = {};
    // A dispatch runs one ray generation record, so this field has no stride; the group's
    // startIndex has already picked the record through the address.
    desc.RayGenerationShaderRecord = {start(groups.rayGen), groups.rayGen.size};
    desc.MissShaderTable = {start(groups.miss), groups.miss.size, groups.miss.stride};
    desc.HitGroupTable = {start(groups.hitGroup), groups.hitGroup.size, groups.hitGroup.stride};
    desc.CallableShaderTable = {start(groups.callable), groups.callable.size, groups.callable.stride};
    desc.Width = width;
    desc.Height = height;
    desc.Depth = depth;
    d3d4->DispatchRays(&desc);
}

namespace {

// The cast is unchecked, so the structure must come from this backend. It keeps null as null,
// which lets the single test below cover a missing structure and one without a buffer; both give
// address 0.
D3D12_GPU_VIRTUAL_ADDRESS structureAddress(const RenderAccelerationStructure* structure) {
    const auto* d3dStructure = static_cast<const D3D12AccelerationStructure*>(structure);
    if (d3dStructure == nullptr || d3dStructure->buffer == nullptr) {
        return 0;
    }
    return d3dStructure->buffer->getDeviceAddress() + d3dStructure->offset;
}

} // namespace

void D3D12CommandList::buildBottomLevelAS(const RenderAccelerationStructure* dst,
                                          const RenderBufferReference& scratchBuffer,
                                          const RenderBottomLevelASBuildInfo& buildInfo) {
    if (d3d == nullptr) {
        return;
    }
    if (d3d4 == nullptr) {
        // The method returns nothing, so this report is the only sign that no build was recorded.
        reportD3D12Failure("BuildRaytracingAccelerationStructure", E_NOINTERFACE);
        return;
    }
    // Zeroing leaves the source structure address at 0: the build names no earlier structure to
    // update from.
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC desc = {};
    desc.DestAccelerationStructureData = structureAddress(dst);
    desc.Inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL;
    desc.Inputs.Flags = accelerationBuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    desc.Inputs.NumDescs = buildInfo.meshCount;
    desc.Inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    // The build data is read as a packed array of native geometry descriptions and must hold at
    // least meshCount of them. This is a CPU pointer, read while the call records, unlike the
    // scratch and destination, which are GPU addresses.
    desc.Inputs.pGeometryDescs = reinterpret_cast<const D3D12_RAYTRACING_GEOMETRY_DESC*>(buildInfo.buildData.data());
    desc.ScratchAccelerationStructureData = addressOf(scratchBuffer);
    // The last two arguments ask for no post-build information, such as a compacted size.
    d3d4->BuildRaytracingAccelerationStructure(&desc, 0, nullptr);
}

void D3D12CommandList::buildTopLevelAS(const RenderAccelerationStructure* dst,
                                       const RenderBufferReference& scratchBuffer,
                                       const RenderBufferReference& instancesBuffer,
                                       const RenderTopLevelASBuildInfo& buildInfo) {
    if (d3d == nullptr) {
        return;
    }
    if (d3d4 == nullptr) {
        reportD3D12Failure("BuildRaytracingAccelerationStructure", E_NOINTERFACE);
        return;
    }
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC desc = {};
    desc.DestAccelerationStructureData = structureAddress(dst);
    desc.Inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL;
    desc.Inputs.Flags = accelerationBuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    desc.Inputs.NumDescs = buildInfo.instanceCount;
    desc.Inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    // Instances are passed by GPU address, unlike the geometry of a bottom-level build, so the
    // buffer must hold instanceCount native instance records when the GPU runs the list.
    desc.Inputs.InstanceDescs = addressOf(instancesBuffer);
    desc.ScratchAccelerationStructureData = addressOf(scratchBuffer);
    // No barrier is recorded here or in buildBottomLevelAS, so the caller must order this build
    // after the bottom-level builds it refers to.
    d3d4->BuildRaytracingAccelerationStructure(&desc, 0, nullptr);
}

} // namespace pravik
