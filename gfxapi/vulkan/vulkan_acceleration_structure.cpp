/*
 * Translates the render interface's acceleration-structure and shader-table descriptions into the
 * records and sizes that Vulkan takes. The bottom-level path turns meshes into geometry records
 * and triangle counts, asks the driver for sizes, then packs the records into the build
 * information so that they outlive the call. The top-level path writes instance records and sizes
 * them as a single geometry. The shader-table path reads the pipeline's group handles, derives one
 * stride and lays the records out by region. The structure object is separate: it is created at a
 * place in an existing buffer, which the caller sizes beforehand from the build information.
 */
#include "gfxapi/vulkan/vulkan_acceleration_structure.h"

#include <cstring>
#include <vector>

#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_format.h"
#include "gfxapi/vulkan/vulkan_pipeline.h"
#include "gfxapi/vulkan/vulkan_result.h"

namespace pravik {

namespace {

// Works for any non-zero alignment, not only powers of two, because it divides and multiplies
// instead of masking: 300 with 256 gives 555 / 256 = 2, so 512. An alignment of 0 means no
// constraint and also keeps the division from running with a zero divisor.
uint64_t roundUpToMultiple(uint64_t value, uint64_t alignment) {
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

// Gives the address of the buffer's first byte and leaves out the reference's offset, so whoever
// uses the result must add the offset exactly once. A reference without a buffer gives 0, which is
// the normal case for a mesh without indices.
VkDeviceAddress deviceAddressOf(const RenderBufferReference& reference) {
    return reference.ref != nullptr ? static_cast<const VulkanBuffer*>(reference.ref)->getDeviceAddress() : 0;
}

// Types other than the two named levels, UNKNOWN included, become the generic type, which Vulkan
// lets be settled by the build instead of at creation.
VkAccelerationStructureTypeKHR toVkAccelerationStructureType(RenderAccelerationStructureType type) {
    switch (type) {
    case RenderAccelerationStructureType::TOP_LEVEL: return VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    case RenderAccelerationStructureType::BOTTOM_LEVEL: return VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    default: return VK_ACCELERATION_STRUCTURE_TYPE_GENERIC_KHR;
    }
}

} // namespace

// Does not take ownership of the device or of the buffer behind the structure. Both must stay
// alive as long as this object, since the destructor calls through the device and the structure's
// contents live in the buffer.
VulkanAccelerationStructure::VulkanAccelerationStructure(VulkanDevice* device,
                                                         const RenderAccelerationStructureDesc& desc)
    : device(device), type(desc.type) {
    // The entry points come with the ray-tracing extensions.
    if (!device->capabilities.raytracing) {
        // Returning here keeps `vk` at its null initial value, and the destructor relies on that
        // to skip a destroy call whose entry point was not loaded.
        reportVulkanFailure("vkCreateAccelerationStructureKHR", VK_ERROR_EXTENSION_NOT_PRESENT);
        return;
    }
    VkAccelerationStructureCreateInfoKHR info = {};
    info.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR;
    info.buffer = desc.buffer.ref != nullptr ? static_cast<const VulkanBuffer*>(desc.buffer.ref)->vk : VK_NULL_HANDLE;
    info.offset = desc.buffer.offset;
    info.size = desc.size;
    info.type = toVkAccelerationStructureType(desc.type);
    const VkResult result = vkCreateAccelerationStructureKHR(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateAccelerationStructureKHR", result);
        // The destructor decides by this handle alone, so it is put back to null whatever the
        // failed call left in it.
        vk = VK_NULL_HANDLE;
    }
}

// Destroys only the structure object; the buffer that stores it belongs to others. The GPU must
// have finished using the structure by then.
VulkanAccelerationStructure::~VulkanAccelerationStructure() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyAccelerationStructureKHR(device->vk, vk, nullptr);
    }
}

// Exact multiples stay as they are: 0 gives 0, 1 gives 256, 256 gives 256 and 257 gives 512.
uint64_t roundUpTo256(uint64_t size) {
    return roundUpToMultiple(size, 256);
}

// The presence of an index buffer decides which count is used, not whether `indexCount` is set.
// The division drops an incomplete last triangle: 8 indices give 2 triangles.
uint32_t vulkanMeshPrimitiveCount(const RenderBottomLevelASMesh& mesh) {
    return (mesh.indexBuffer.ref != nullptr ? mesh.indexCount : mesh.vertexCount) / 3;
}

// Starts from a zeroed record, so fields not set here, such as the transform address, stay 0 and
// the vertices are taken untransformed. The addresses are parameters so that the translation can
// run without a device.
VkAccelerationStructureGeometryKHR vulkanMeshGeometry(const RenderBottomLevelASMesh& mesh,
                                                      VkDeviceAddress vertexBufferAddress,
                                                      VkDeviceAddress indexBufferAddress) {
    VkAccelerationStructureGeometryKHR geometry = {};
    geometry.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR;
    geometry.geometryType = VK_GEOMETRY_TYPE_TRIANGLES_KHR;
    // Limits the any-hit shader to one call per triangle for a ray; without the flag an
    // implementation may call it more than once for the same triangle. For opaque meshes the
    // any-hit shader is skipped altogether.
    geometry.flags = VK_GEOMETRY_NO_DUPLICATE_ANY_HIT_INVOCATION_BIT_KHR;
    if (mesh.isOpaque) {
        geometry.flags |= VK_GEOMETRY_OPAQUE_BIT_KHR;
    }
    // The geometry data is a union, and `geometryType` above tells Vulkan to read its triangles
    // member, so the two must change together.
    VkAccelerationStructureGeometryTrianglesDataKHR& triangles = geometry.geometry.triangles;
    triangles.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_TRIANGLES_DATA_KHR;
    triangles.vertexFormat = toVk(mesh.vertexFormat);
    triangles.vertexData.deviceAddress = vertexBufferAddress + mesh.vertexBuffer.offset;
    triangles.vertexStride = mesh.vertexStride;
    // Vulkan wants the highest vertex index here, not a count: a mesh of 4 vertices gives 3.
    triangles.maxVertex = mesh.vertexCount - 1;
    if (mesh.indexBuffer.ref != nullptr) {
        switch (mesh.indexFormat) {
        case RenderFormat::R32_UINT: triangles.indexType = VK_INDEX_TYPE_UINT32; break;
        case RenderFormat::R8_UINT: triangles.indexType = VK_INDEX_TYPE_UINT8_EXT; break;
        default: triangles.indexType = VK_INDEX_TYPE_UINT16; break;
        }
        triangles.indexData.deviceAddress = indexBufferAddress + mesh.indexBuffer.offset;
    } else {
        // Without indices, each run of three consecutive vertices forms a triangle, which matches
        // the vertex-based count in vulkanMeshPrimitiveCount.
        triangles.indexType = VK_INDEX_TYPE_NONE_KHR;
    }
    return geometry;
}

// Each preference adds its own bit, and with neither set the result is 0. Sizing and building must
// use the same flags, because the sizes Vulkan reports hold only for the flags they were asked
// with.
VkBuildAccelerationStructureFlagsKHR vulkanBuildFlags(bool preferFastBuild, bool preferFastTrace) {
    VkBuildAccelerationStructureFlagsKHR flags = 0;
    if (preferFastBuild) {
        flags |= VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_BUILD_BIT_KHR;
    }
    if (preferFastTrace) {
        flags |= VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR;
    }
    return flags;
}

void storeVulkanBuildGeometries(RenderBottomLevelASBuildInfo& buildInfo,
                                const VkAccelerationStructureGeometryKHR* geometries, const uint32_t* primitiveCounts,
                                uint32_t count) {
    // The ranges start right behind the last geometry record. On a 64-bit build a geometry takes
    // 96 bytes and a range 16, so two meshes need 2 * 96 + 2 * 16 = 224 bytes, with the ranges
    // from byte 192 on. vulkanBuildRanges repeats this calculation, so the layout must change in
    // both places.
    const size_t geometryBytes = sizeof(VkAccelerationStructureGeometryKHR) * count;
    buildInfo.buildData.assign(geometryBytes + sizeof(VkAccelerationStructureBuildRangeInfoKHR) * count, 0);
    // With no meshes there is nothing to copy, and the source pointers may be null, which memcpy
    // does not allow even for zero bytes.
    if (count == 0) {
        return;
    }
    std::memcpy(buildInfo.buildData.data(), geometries, geometryBytes);
    for (uint32_t i = 0; i < count; i++) {
        // The offsets in the range can stay 0 because vulkanMeshGeometry has already added the
        // buffer offsets to the device addresses.
        VkAccelerationStructureBuildRangeInfoKHR range = {};
        range.primitiveCount = primitiveCounts[i];
        std::memcpy(buildInfo.buildData.data() + geometryBytes + sizeof(range) * i, &range, sizeof(range));
    }
}

// The records were copied in whole into storage that the vector's allocation aligns
// for them (geometry records are a multiple of 8 bytes long).
const VkAccelerationStructureGeometryKHR* vulkanBuildGeometries(const RenderBottomLevelASBuildInfo& buildInfo) {
    // The pointer leads into `buildData` itself, so it is valid only until that vector is
    // reassigned, resized or destroyed.
    return reinterpret_cast<const VkAccelerationStructureGeometryKHR*>(buildInfo.buildData.data());
}

// Finds the ranges by skipping `meshCount` geometry records, so `meshCount` must equal the count
// that was given to storeVulkanBuildGeometries. setVulkanBottomLevelASBuildInfo sets both from the
// same value.
const VkAccelerationStructureBuildRangeInfoKHR* vulkanBuildRanges(const RenderBottomLevelASBuildInfo& buildInfo) {
    return reinterpret_cast<const VkAccelerationStructureBuildRangeInfoKHR*>(
        buildInfo.buildData.data() + sizeof(VkAccelerationStructureGeometryKHR) * buildInfo.meshCount);
}

void writeVulkanInstanceRecord(uint8_t* record, const RenderTopLevelASInstance& instance,
                               VkDeviceAddress bottomLevelAddress) {
    // The fixed offsets 48, 52 and 56 below, and the 64-byte step of the caller, depend on this
    // size.
    static_assert(sizeof(VkAccelerationStructureInstanceKHR) == 64);
    std::memcpy(record, instance.transform.data(), 48);
    // An id of 5 with a mask of 0xFF packs to 0xFF000005. Id bits above the low 24 are cut off, so
    // they cannot spill into the mask.
    const uint32_t idAndMask = (instance.instanceID & 0xFFFFFFu) | ((instance.instanceMask & 0xFFu) << 24);
    // A `cullDisable` of 1 lands in bit 24, the lowest flag bit, which Vulkan reads as turning off
    // triangle facing culling for this instance.
    const uint32_t offsetAndFlags =
        (instance.instanceContributionToHitGroupIndex & 0xFFFFFFu) | ((instance.cullDisable & 0xFFu) << 24);
    std::memcpy(record + 48, &idAndMask, 4);
    std::memcpy(record + 52, &offsetAndFlags, 4);
    std::memcpy(record + 56, &bottomLevelAddress, 8);
}

// With a 32-byte handle, a handle alignment of 32 and a base alignment of 64, the stride is 64.
// Going up to the base alignment wastes some space per record, but lets regions follow each other
// without padding, since each region's size is then a multiple of that alignment too.
uint32_t vulkanShaderRecordStride(uint32_t handleSize, uint32_t handleAlignment, uint32_t baseAlignment) {
    return static_cast<uint32_t>(roundUpToMultiple(roundUpToMultiple(handleSize, handleAlignment), baseAlignment));
}

// Works in two passes: the first fixes each region's place and the total size, the second copies
// handles once the table has its storage. With a stride of 64 and 1, 2, 3 and 0 programs, the
// regions start at 0, 64 and 192, the end is 384 and the table takes 512 bytes; the callable
// region stays empty.
void layOutVulkanShaderBindingTable(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                    const uint8_t* handles, uint32_t handleSize, uint32_t groupCount,
                                    uint32_t recordStride) {
    const RenderShaderBindingGroup* regions[] = {&groups.rayGen, &groups.miss, &groups.hitGroup, &groups.callable};
    RenderShaderBindingGroupInfo* infos[] = {&tableInfo.groups.rayGen, &tableInfo.groups.miss,
                                             &tableInfo.groups.hitGroup, &tableInfo.groups.callable};
    uint64_t end = 0;
    for (int r = 0; r < 4; r++) {
        RenderShaderBindingGroupInfo& info = *infos[r];
        // Clears what an earlier layout may have left, so an empty region reports offset, stride
        // and size 0.
        info = {};
        if (regions[r]->pipelineProgramsCount == 0) {
            continue;
        }
        info.offset = end;
        info.stride = recordStride;
        info.size = uint64_t{recordStride} * regions[r]->pipelineProgramsCount;
        info.startIndex = 0;
        end += info.size;
    }
    // The zero fill also covers the gap between a handle's end and the next record, and the
    // padding at the table's end.
    tableInfo.tableBufferData.assign(roundUpTo256(end), 0);
    for (int r = 0; r < 4; r++) {
        const RenderShaderBindingGroup& region = *regions[r];
        for (uint32_t i = 0; i < region.pipelineProgramsCount; i++) {
            const uint32_t program = region.pipelineProgramIndices[i];
            // MENDED: a program past the pipeline's groups leaves its record zeroed; its handle was read out of bounds.
            if (program >= groupCount) {
                continue;
            }
            // Source and target advance by different steps: handles are packed at `handleSize`,
            // records lie `recordStride` apart. Widening to 64 bits before multiplying keeps large
            // offsets from wrapping.
            std::memcpy(tableInfo.tableBufferData.data() + infos[r]->offset + uint64_t{recordStride} * i,
                        handles + uint64_t{handleSize} * program, handleSize);
        }
    }
}

void setVulkanBottomLevelASBuildInfo(VulkanDevice* device, RenderBottomLevelASBuildInfo& buildInfo,
                                     const RenderBottomLevelASMesh* meshes, uint32_t meshCount, bool preferFastBuild,
                                     bool preferFastTrace) {
    if (!device->capabilities.raytracing) {
        reportVulkanFailure("vkGetAccelerationStructureBuildSizesKHR", VK_ERROR_EXTENSION_NOT_PRESENT);
        return;
    }
    // Kept per thread so that repeated calls reuse the storage and threads need no lock. Old
    // entries survive the resize, but the loop overwrites each one up to `meshCount`.
    thread_local std::vector<uint32_t> primitiveCounts;
    thread_local std::vector<VkAccelerationStructureGeometryKHR> geometries;
    primitiveCounts.resize(meshCount);
    geometries.resize(meshCount);
    uint32_t primitiveTotal = 0;
    for (uint32_t i = 0; i < meshCount; i++) {
        const RenderBottomLevelASMesh& mesh = meshes[i];
        // The buffers' addresses are fixed into the records here, so the buffers must stay alive
        // until the build has read them.
        geometries[i] = vulkanMeshGeometry(mesh, deviceAddressOf(mesh.vertexBuffer), deviceAddressOf(mesh.indexBuffer));
        primitiveCounts[i] = vulkanMeshPrimitiveCount(mesh);
        primitiveTotal += primitiveCounts[i];
    }

    VkAccelerationStructureBuildGeometryInfoKHR geometryInfo = {};
    geometryInfo.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR;
    geometryInfo.type = VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    geometryInfo.flags = vulkanBuildFlags(preferFastBuild, preferFastTrace);
    geometryInfo.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    geometryInfo.geometryCount = meshCount;
    geometryInfo.pGeometries = geometries.data();
    VkAccelerationStructureBuildSizesInfoKHR sizes = {};
    sizes.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR;
    // Only computes sizes; nothing is built. The counts are read in parallel with the geometries,
    // one per record, as the largest triangle count each may have.
    vkGetAccelerationStructureBuildSizesKHR(device->vk, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR,
                                            &geometryInfo, primitiveCounts.data(), &sizes);

    buildInfo.meshCount = meshCount;
    buildInfo.primitiveCount = primitiveTotal;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    // Vulkan requires a structure's offset in its buffer to be a multiple of 256, so with rounded
    // sizes several structures can be placed back to back.
    buildInfo.scratchSize = roundUpTo256(sizes.buildScratchSize);
    buildInfo.accelerationStructureSize = roundUpTo256(sizes.accelerationStructureSize);
    // Copies the records out of the per-thread vectors, which the next call on this thread
    // overwrites.
    storeVulkanBuildGeometries(buildInfo, geometries.data(), primitiveCounts.data(), meshCount);
}

void setVulkanTopLevelASBuildInfo(VulkanDevice* device, RenderTopLevelASBuildInfo& buildInfo,
                                  const RenderTopLevelASInstance* instances, uint32_t instanceCount,
                                  bool preferFastBuild, bool preferFastTrace) {
    if (!device->capabilities.raytracing) {
        reportVulkanFailure("vkGetAccelerationStructureBuildSizesKHR", VK_ERROR_EXTENSION_NOT_PRESENT);
        return;
    }
    // Replaces earlier contents with one zeroed 64-byte record per instance; no instances leave
    // the data empty.
    buildInfo.instancesBufferData.assign(size_t{64} * instanceCount, 0);
    for (uint32_t i = 0; i < instanceCount; i++) {
        writeVulkanInstanceRecord(buildInfo.instancesBufferData.data() + size_t{64} * i, instances[i],
                                  deviceAddressOf(instances[i].bottomLevelAS) + instances[i].bottomLevelAS.offset);
    }

    VkAccelerationStructureGeometryKHR geometry = {};
    geometry.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR;
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    geometry.geometry.instances.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR;
    // Says that the instance buffer holds the records themselves, packed as in the loop above, and
    // not pointers to them. The buffer's address stays 0 because the size query does not need it.
    geometry.geometry.instances.arrayOfPointers = VK_FALSE;
    VkAccelerationStructureBuildGeometryInfoKHR geometryInfo = {};
    geometryInfo.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR;
    geometryInfo.type = VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    geometryInfo.flags = vulkanBuildFlags(preferFastBuild, preferFastTrace);
    geometryInfo.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    geometryInfo.geometryCount = 1;
    geometryInfo.pGeometries = &geometry;
    VkAccelerationStructureBuildSizesInfoKHR sizes = {};
    sizes.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR;
    // All instances form one geometry, so the count array has a single entry and the address of
    // `instanceCount` can serve as that array.
    vkGetAccelerationStructureBuildSizesKHR(device->vk, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR,
                                            &geometryInfo, &instanceCount, &sizes);

    buildInfo.instanceCount = instanceCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    buildInfo.scratchSize = roundUpTo256(sizes.buildScratchSize);
    buildInfo.accelerationStructureSize = roundUpTo256(sizes.accelerationStructureSize);
}

void setVulkanShaderBindingTableInfo(VulkanDevice* device, RenderShaderBindingTableInfo& tableInfo,
                                     const RenderShaderBindingGroups& groups, const RenderPipeline* pipeline) {
    if (!device->capabilities.raytracing) {
        reportVulkanFailure("vkGetRayTracingShaderGroupHandlesKHR", VK_ERROR_EXTENSION_NOT_PRESENT);
        return;
    }
    // MENDED: only a ray-tracing pipeline that was made has handles to read; one never made passed null.
    const VulkanPipeline* vulkanPipeline = static_cast<const VulkanPipeline*>(pipeline);
    // The order matters: the null test comes before the type is read, and the type test before the
    // cast to the ray-tracing class, since static_cast does not check the object's real type.
    if (vulkanPipeline == nullptr || vulkanPipeline->type != RenderPipelineType::RAYTRACING ||
        static_cast<const VulkanRaytracingPipeline*>(vulkanPipeline)->vk == VK_NULL_HANDLE) {
        reportVulkanFailure("vkGetRayTracingShaderGroupHandlesKHR", VK_ERROR_INITIALIZATION_FAILED);
        return;
    }
    const VulkanRaytracingPipeline* raytracingPipeline = static_cast<const VulkanRaytracingPipeline*>(vulkanPipeline);
    const VkPhysicalDeviceRayTracingPipelinePropertiesKHR& properties = device->rtPipelineProperties;
    const uint32_t handleSize = properties.shaderGroupHandleSize;
    thread_local std::vector<uint8_t> handles;
    // Vulkan writes the handles tightly packed, one per group in group order, which is why a
    // group's index times the handle size finds its handle later.
    handles.resize(size_t{handleSize} * raytracingPipeline->groupCount);
    const VkResult result = vkGetRayTracingShaderGroupHandlesKHR(
        device->vk, raytracingPipeline->vk, 0, raytracingPipeline->groupCount, handles.size(), handles.data());
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkGetRayTracingShaderGroupHandlesKHR", result);
        // The table information has not been touched yet, so a failed read leaves its earlier
        // contents in place.
        return;
    }
    const uint32_t stride = vulkanShaderRecordStride(handleSize, properties.shaderGroupHandleAlignment,
                                                     properties.shaderGroupBaseAlignment);
    layOutVulkanShaderBindingTable(tableInfo, groups, handles.data(), handleSize, raytracingPipeline->groupCount,
                                   stride);
}

} // namespace pravik
