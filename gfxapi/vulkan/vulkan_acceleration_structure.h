#pragma once
// Acceleration structures and the ray-tracing build information of the Vulkan back
// end. Everything that calls the ray-tracing extensions runs only when the device
// enabled them (the `raytracing` capability); elsewhere it reports the missing
// extension and leaves its results alone. The rules that need no device (primitive
// counts, geometry and instance records, build flags, size rounding and the layout
// of a shader binding table) are free functions of their own.
#include <volk.h>

#include <cstdint>

#include "gfxapi/render_interface.h"

namespace pravik {

struct VulkanDevice;

struct VulkanAccelerationStructure : RenderAccelerationStructure {
    VkAccelerationStructureKHR vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;

    /// Placed in the description's buffer at its offset, with its size. A failure
    /// leaves `vk` null after its message.
    VulkanAccelerationStructure(VulkanDevice* device, const RenderAccelerationStructureDesc& desc);
    ~VulkanAccelerationStructure() override;
    VulkanAccelerationStructure(const VulkanAccelerationStructure&) = delete;
    VulkanAccelerationStructure& operator=(const VulkanAccelerationStructure&) = delete;
};

/// Build sizes and the build information's sizes are kept in multiples of 256 bytes.
uint64_t roundUpTo256(uint64_t size);

/// Triangles of a mesh: a third of its indices, or of its vertices without indices.
uint32_t vulkanMeshPrimitiveCount(const RenderBottomLevelASMesh& mesh);

/// The triangle geometry of a mesh whose vertex and index buffers start at the given
/// device addresses (the references' offsets are added here). Index formats other
/// than R32_UINT and R8_UINT are read as 16-bit indices.
VkAccelerationStructureGeometryKHR vulkanMeshGeometry(const RenderBottomLevelASMesh& mesh,
                                                      VkDeviceAddress vertexBufferAddress,
                                                      VkDeviceAddress indexBufferAddress);

VkBuildAccelerationStructureFlagsKHR vulkanBuildFlags(bool preferFastBuild, bool preferFastTrace);

/// The prepared geometry of a bottom-level build, kept in the build information's
/// byte vector: `meshCount` geometry records, then one build range per geometry
/// (its primitive count; the other fields 0). The command list reads them back.
void storeVulkanBuildGeometries(RenderBottomLevelASBuildInfo& buildInfo,
                                const VkAccelerationStructureGeometryKHR* geometries, const uint32_t* primitiveCounts,
                                uint32_t count);
const VkAccelerationStructureGeometryKHR* vulkanBuildGeometries(const RenderBottomLevelASBuildInfo& buildInfo);
const VkAccelerationStructureBuildRangeInfoKHR* vulkanBuildRanges(const RenderBottomLevelASBuildInfo& buildInfo);

/// Writes the 64-byte native instance record: the row-major 3 x 4 transform, the id in
/// the low 24 bits and the mask in the high 8 bits of one word, the hit-group
/// contribution and the flags byte likewise, and the bottom-level structure's address.
void writeVulkanInstanceRecord(uint8_t* record, const RenderTopLevelASInstance& instance,
                               VkDeviceAddress bottomLevelAddress);

/// A shader record's stride: the handle size rounded up to the handle alignment, then
/// to the shader-group base alignment.
uint32_t vulkanShaderRecordStride(uint32_t handleSize, uint32_t handleAlignment, uint32_t baseAlignment);

/// Lays the ray-generation, miss, hit-group and callable regions out one after another
/// and copies each program's handle (from `handles`, `groupCount` handles of
/// `handleSize` bytes) into its record. A program index past the pipeline's groups
/// leaves its record zero.
void layOutVulkanShaderBindingTable(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                    const uint8_t* handles, uint32_t handleSize, uint32_t groupCount,
                                    uint32_t recordStride);

/// The device operations behind setBottomLevelASBuildInfo, setTopLevelASBuildInfo
/// and setShaderBindingTableInfo.
void setVulkanBottomLevelASBuildInfo(VulkanDevice* device, RenderBottomLevelASBuildInfo& buildInfo,
                                     const RenderBottomLevelASMesh* meshes, uint32_t meshCount, bool preferFastBuild,
                                     bool preferFastTrace);
void setVulkanTopLevelASBuildInfo(VulkanDevice* device, RenderTopLevelASBuildInfo& buildInfo,
                                  const RenderTopLevelASInstance* instances, uint32_t instanceCount,
                                  bool preferFastBuild, bool preferFastTrace);
void setVulkanShaderBindingTableInfo(VulkanDevice* device, RenderShaderBindingTableInfo& tableInfo,
                                     const RenderShaderBindingGroups& groups, const RenderPipeline* pipeline);

} // namespace pravik
