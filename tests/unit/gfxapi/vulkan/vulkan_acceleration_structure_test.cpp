// Acceleration structures and ray-tracing build information: the rules that need no
// device (primitive counts, geometry and instance records, build flags, size
// rounding, shader-binding-table layout), and on lavapipe, which has no ray tracing,
// the missing-extension report of every operation that would call the extensions.
#include <gtest/gtest.h>

#include "gfxapi/vulkan/vulkan_acceleration_structure.h"
#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_pipeline.h"
#include "vulkan_test_device.h"

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace pravik {
namespace vulkan_acceleration_structure_test {
namespace {

TEST(VulkanRaytracingBuildInfo, SizesRoundUpToMultiplesOf256) {
    // Zero stays zero and exact multiples are left alone. 1025 is one byte past four times 256, so
    // it goes up to five times, 1280.
    const struct {
        uint64_t size, rounded;
    } cases[] = {{0, 0}, {1, 256}, {255, 256}, {256, 256}, {300, 512}, {1000, 1024}, {1024, 1024}, {1025, 1280}};
    for (const auto& c : cases) {
        EXPECT_EQ(roundUpTo256(c.size), c.rounded) << c.size;
    }
}

TEST(VulkanRaytracingBuildInfo, MeshesCountTrianglesAndBecomeTriangleGeometries) {
    RenderBuffer* const someBuffer = reinterpret_cast<RenderBuffer*>(0x1000); // only compared with null
    RenderBottomLevelASMesh plain;
    // The second value is the offset in bytes. The device address 0x10000 plus 32 gives the
    // 0x10020 expected below.
    plain.vertexBuffer = {someBuffer, 32};
    plain.vertexFormat = RenderFormat::R32G32B32_FLOAT;
    plain.vertexCount = 9;
    plain.vertexStride = 12;
    EXPECT_EQ(vulkanMeshPrimitiveCount(plain), 3u);
    // Ten vertices make three whole triangles and one vertex left over, and the division drops the
    // remainder. The count stays at 10 for the geometry checks that follow.
    plain.vertexCount = 10;
    EXPECT_EQ(vulkanMeshPrimitiveCount(plain), 3u) << "a partial triangle does not count";

    const VkAccelerationStructureGeometryKHR geometry = vulkanMeshGeometry(plain, 0x10000, 0);
    EXPECT_EQ(geometry.geometryType, VK_GEOMETRY_TYPE_TRIANGLES_KHR);
    EXPECT_EQ(geometry.flags, VkGeometryFlagsKHR{VK_GEOMETRY_NO_DUPLICATE_ANY_HIT_INVOCATION_BIT_KHR});
    EXPECT_EQ(geometry.geometry.triangles.vertexFormat, VK_FORMAT_R32G32B32_SFLOAT);
    EXPECT_EQ(geometry.geometry.triangles.vertexData.deviceAddress, 0x10020u) << "address plus offset";
    EXPECT_EQ(geometry.geometry.triangles.vertexStride, 12u);
    // maxVertex is the highest index that can be used, not a count, so ten vertices give 9.
    EXPECT_EQ(geometry.geometry.triangles.maxVertex, 9u);
    EXPECT_EQ(geometry.geometry.triangles.indexType, VK_INDEX_TYPE_NONE_KHR);

    // The copy keeps its ten vertices, but once there is an index buffer the indices decide: 12 of
    // them make 4 triangles.
    RenderBottomLevelASMesh indexed = plain;
    indexed.indexBuffer = {someBuffer, 8};
    indexed.indexCount = 12;
    indexed.isOpaque = true;
    EXPECT_EQ(vulkanMeshPrimitiveCount(indexed), 4u);
    // The last case is not an index format at all and fixes the fallback, which is 16-bit indices.
    const struct {
        RenderFormat format;
        VkIndexType type;
    } indexCases[] = {{RenderFormat::R32_UINT, VK_INDEX_TYPE_UINT32},
                      {RenderFormat::R16_UINT, VK_INDEX_TYPE_UINT16},
                      {RenderFormat::R8_UINT, VK_INDEX_TYPE_UINT8_EXT},
                      {RenderFormat::R32_FLOAT, VK_INDEX_TYPE_UINT16}};
    for (const auto& c : indexCases) {
        indexed.indexFormat = c.format;
        const VkAccelerationStructureGeometryKHR g = vulkanMeshGeometry(indexed, 0x10000, 0x20000);
        EXPECT_EQ(g.geometry.triangles.indexType, c.type) << static_cast<int>(c.format);
        // The index buffer has its own address and offset: 0x20000 plus 8.
        EXPECT_EQ(g.geometry.triangles.indexData.deviceAddress, 0x20008u);
        // Marking the mesh opaque adds a bit; the flag against duplicate any-hit calls remains, as
        // it was on the mesh that is not opaque.
        EXPECT_EQ(g.flags, VkGeometryFlagsKHR{VK_GEOMETRY_NO_DUPLICATE_ANY_HIT_INVOCATION_BIT_KHR |
                                              VK_GEOMETRY_OPAQUE_BIT_KHR});
    }
}

TEST(VulkanRaytracingBuildInfo, PreparedGeometriesAreKeptWithTheirPrimitiveCounts) {
    RenderBottomLevelASMesh mesh;
    mesh.vertexFormat = RenderFormat::R32G32B32_FLOAT;
    std::vector<VkAccelerationStructureGeometryKHR> geometries;
    for (uint32_t i = 0; i < 3; i++) {
        // Vertex counts of 3, 6 and 9 agree with the primitive counts 1, 2 and 3 passed below. The
        // changing address makes each geometry different, so entries stored in the wrong order
        // would be noticed.
        mesh.vertexCount = 3 * (i + 1);
        geometries.push_back(vulkanMeshGeometry(mesh, 0x1000 * (i + 1), 0));
    }
    const uint32_t counts[] = {1, 2, 3};
    RenderBottomLevelASBuildInfo info;
    info.meshCount = 3;
    storeVulkanBuildGeometries(info, geometries.data(), counts, 3);
    for (uint32_t i = 0; i < 3; i++) {
        // The Vulkan structure holds a union and has no equality operator, so its bytes are
        // compared.
        EXPECT_EQ(std::memcmp(&vulkanBuildGeometries(info)[i], &geometries[i], sizeof(geometries[i])), 0) << i;
        EXPECT_EQ(vulkanBuildRanges(info)[i].primitiveCount, counts[i]);
        // The other range fields must be zero, because each geometry already carries its own
        // addresses.
        EXPECT_EQ(vulkanBuildRanges(info)[i].primitiveOffset, 0u);
        EXPECT_EQ(vulkanBuildRanges(info)[i].firstVertex, 0u);
    }
    storeVulkanBuildGeometries(info, nullptr, nullptr, 0);
    EXPECT_TRUE(info.buildData.empty()) << "a new build replaces the earlier geometries";
}

TEST(VulkanRaytracingBuildInfo, BuildPreferencesBecomeBuildFlags) {
    // Each preference controls a bit of its own, and without either of them the flags are zero.
    EXPECT_EQ(vulkanBuildFlags(false, false), 0u);
    EXPECT_EQ(vulkanBuildFlags(true, false),
              VkBuildAccelerationStructureFlagsKHR{VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_BUILD_BIT_KHR});
    EXPECT_EQ(vulkanBuildFlags(false, true),
              VkBuildAccelerationStructureFlagsKHR{VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR});
    EXPECT_EQ(vulkanBuildFlags(true, true),
              VkBuildAccelerationStructureFlagsKHR{VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_BUILD_BIT_KHR |
                                                   VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR});
}

TEST(VulkanRaytracingBuildInfo, InstanceRecordsHaveTheNativeLayout) {
    RenderTopLevelASInstance instance;
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 4; column++) {
            // Element i in row-major order holds i + 0.5. Row 1, column 2 is element 6 and holds
            // 6.5, which is checked again through Vulkan's structure, so swapped rows and columns
            // would show.
            instance.transform[row][column] = static_cast<float>(row * 4 + column) + 0.5f;
        }
    }
    instance.instanceID = 0xAB123456;   // only the low 24 bits are kept
    instance.instanceMask = 0x1F0;      // only the low 8 bits are kept
    instance.instanceContributionToHitGroupIndex = 0xFF000007;
    instance.cullDisable = 1;
    uint8_t record[64];
    // The record is first filled with a value that is not zero, so a field the writer leaves out
    // does not pass for one written as zero.
    std::memset(record, 0xCD, sizeof(record));
    writeVulkanInstanceRecord(record, instance, 0x0123456789ABCDEFull);

    float transform[12];
    // The 64 bytes are laid out as 48 for the transform, two 32-bit words and a 64-bit address.
    std::memcpy(transform, record, 48);
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(transform[i], static_cast<float>(i) + 0.5f) << "row-major, element " << i;
    }
    uint32_t words[2];
    uint64_t address;
    std::memcpy(words, record + 48, 8);
    std::memcpy(&address, record + 56, 8);
    // The ID 0xAB123456 loses its top byte and leaves 0x123456. The mask 0x1F0 is cut to 0xF0 and
    // takes the freed top byte.
    EXPECT_EQ(words[0], 0xF0123456u);
    // The hit group offset 0xFF000007 is cut to 7 in the same way, and the cull-disable flag,
    // whose value is 1, goes into the top byte.
    EXPECT_EQ(words[1], 0x01000007u);
    EXPECT_EQ(address, 0x0123456789ABCDEFull);

    // The same record as Vulkan's own structure reads it.
    VkAccelerationStructureInstanceKHR native;
    // Reading the same bytes through Vulkan's bit-fields shows that the packed words mean what the
    // driver will take them to mean.
    std::memcpy(&native, record, sizeof(native));
    EXPECT_EQ(native.instanceCustomIndex, 0x123456u);
    EXPECT_EQ(native.mask, 0xF0u);
    EXPECT_EQ(native.instanceShaderBindingTableRecordOffset, 7u);
    EXPECT_EQ(native.flags, VkGeometryInstanceFlagsKHR{VK_GEOMETRY_INSTANCE_TRIANGLE_FACING_CULL_DISABLE_BIT_KHR});
    EXPECT_EQ(native.transform.matrix[1][2], 6.5f);
    EXPECT_EQ(native.accelerationStructureReference, 0x0123456789ABCDEFull);
}

// The handle size is rounded up to the handle alignment and then to the base alignment. An 80-byte
// handle goes to 96 and then to 128, and a 20-byte one to 32 and then to 64. A base alignment of
// zero, as in the last case, leaves the handle alignment to decide alone.
TEST(VulkanRaytracingBuildInfo, ShaderRecordStrideTakesBothAlignments) {
    const struct {
        uint32_t handleSize, handleAlignment, baseAlignment, stride;
    } cases[] = {{32, 32, 64, 64}, {32, 32, 32, 32}, {20, 32, 64, 64}, {48, 32, 64, 64}, {80, 32, 64, 128},
                 {32, 16, 0, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(vulkanShaderRecordStride(c.handleSize, c.handleAlignment, c.baseAlignment), c.stride)
            << c.handleSize << " " << c.handleAlignment << " " << c.baseAlignment;
    }
}

// Handles of `count` groups of 32 bytes, every byte of handle g equal to g + 1.
std::vector<uint8_t> fakeHandles(uint32_t count) {
    // Starting at 1 keeps the handle of group 0 apart from the zero padding. The values fit in a
    // byte and stay distinct for up to 255 groups.
    std::vector<uint8_t> handles(32 * count);
    for (uint32_t g = 0; g < count; g++) {
        std::memset(handles.data() + 32 * g, static_cast<int>(g + 1), 32);
    }
    return handles;
}

// The record at `offset` holds the handle of group `group` and zeros after it.
void expectRecord(const std::vector<uint8_t>& table, uint64_t offset, uint32_t stride, int group) {
    for (uint32_t b = 0; b < stride; b++) {
        // The first 32 bytes are the handle; the rest of the stride must be zero.
        EXPECT_EQ(table[offset + b], b < 32 ? group + 1 : 0) << "record at " << offset << ", byte " << b;
    }
}

TEST(VulkanRaytracingBuildInfo, ShaderBindingTableRegionsFollowEachOther) {
    const std::vector<uint8_t> handles = fakeHandles(4);
    // The numbers are the pipeline's group indices, deliberately not in ascending order, so
    // records copied in pipeline order would not match.
    const uint32_t rayGen[] = {3};
    const uint32_t miss[] = {1, 0};
    RenderShaderBindingGroups groups;
    groups.rayGen = {rayGen, 1};
    groups.miss = {miss, 2};
    RenderShaderBindingTableInfo info;
    info.groups.callable.offset = 999; // a stale layout is replaced
    const uint32_t stride = vulkanShaderRecordStride(32, 32, 64);
    // With a stride of 64, ray generation takes bytes 0 to 63 and the two miss records bytes 64 to
    // 191. That makes 192 bytes, and the table is rounded up to 256.
    layOutVulkanShaderBindingTable(info, groups, handles.data(), 32, 4, stride);

    EXPECT_EQ(info.groups.rayGen.offset, 0u);
    EXPECT_EQ(info.groups.rayGen.size, 64u);
    EXPECT_EQ(info.groups.rayGen.stride, 64u);
    EXPECT_EQ(info.groups.miss.offset, 64u);
    EXPECT_EQ(info.groups.miss.size, 128u);
    EXPECT_EQ(info.groups.miss.stride, 64u);
    // The two kinds that were given no programs must end with every field at zero, including the
    // stale callable offset set above.
    for (const RenderShaderBindingGroupInfo* empty : {&info.groups.hitGroup, &info.groups.callable}) {
        EXPECT_EQ(empty->offset, 0u);
        EXPECT_EQ(empty->size, 0u);
        EXPECT_EQ(empty->stride, 0u);
        EXPECT_EQ(empty->startIndex, 0u);
    }
    // This assertion is fatal because the checks below index into the table and would read past a
    // shorter one.
    ASSERT_EQ(info.tableBufferData.size(), 256u);
    expectRecord(info.tableBufferData, 0, 64, 3);
    expectRecord(info.tableBufferData, 64, 64, 1);
    expectRecord(info.tableBufferData, 128, 64, 0);
    for (size_t b = 192; b < 256; b++) {
        EXPECT_EQ(info.tableBufferData[b], 0) << "padding " << b;
    }
}

TEST(VulkanRaytracingBuildInfo, EveryRegionAndAnOutOfRangeProgram) {
    const std::vector<uint8_t> handles = fakeHandles(3);
    const uint32_t rayGen[] = {0};
    const uint32_t hit[] = {2, 7}; // 7 is past the pipeline's three groups
    const uint32_t callable[] = {1};
    RenderShaderBindingGroups groups;
    groups.rayGen = {rayGen, 1};
    groups.hitGroup = {hit, 2};
    groups.callable = {callable, 1};
    RenderShaderBindingTableInfo info;
    // At a stride of 32, ray generation starts at 0, the two hit records at 32 and the callable
    // record at 96.
    layOutVulkanShaderBindingTable(info, groups, handles.data(), 32, 3, 32);

    EXPECT_EQ(info.groups.rayGen.offset, 0u);
    EXPECT_EQ(info.groups.miss.size, 0u);
    EXPECT_EQ(info.groups.miss.offset, 0u) << "an empty region takes no room";
    EXPECT_EQ(info.groups.hitGroup.offset, 32u);
    EXPECT_EQ(info.groups.hitGroup.size, 64u);
    EXPECT_EQ(info.groups.callable.offset, 96u);
    EXPECT_EQ(info.groups.callable.size, 32u);
    ASSERT_EQ(info.tableBufferData.size(), 256u);
    expectRecord(info.tableBufferData, 0, 32, 0);
    expectRecord(info.tableBufferData, 32, 32, 2);
    // Program 7 has no handle to copy, but its slot from byte 64 to 95 is kept. Without it the
    // callable region would move and later indices in the hit region would point at the wrong
    // record.
    for (size_t b = 64; b < 96; b++) {
        EXPECT_EQ(info.tableBufferData[b], 0) << "the out-of-range program's record stays zero";
    }
    expectRecord(info.tableBufferData, 96, 32, 1);

    // With no groups at all the table is empty, not one padded block of 256 bytes.
    RenderShaderBindingTableInfo none;
    layOutVulkanShaderBindingTable(none, RenderShaderBindingGroups{}, handles.data(), 32, 3, 32);
    EXPECT_TRUE(none.tableBufferData.empty());
}

// Lavapipe offers neither ray-tracing extension: each operation names the entry point
// it could not call and leaves what it was given alone.
TEST(VulkanRaytracingOnLavapipe, EveryOperationReportsTheMissingExtension) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    // The checks below hold only for a device without ray tracing, so the test stops here on any
    // other.
    ASSERT_FALSE(device.getCapabilities().raytracing);

    RenderBufferDesc bufferDesc;
    bufferDesc.size = 4096;
    bufferDesc.heapType = RenderHeapType::DEFAULT;
    bufferDesc.flags = RenderBufferFlag::STORAGE;
    std::unique_ptr<RenderBuffer> buffer = device.createBuffer(bufferDesc);
    ASSERT_NE(static_cast<VulkanBuffer*>(buffer.get())->vk, VK_NULL_HANDLE);

    RenderAccelerationStructureDesc desc;
    desc.type = RenderAccelerationStructureType::BOTTOM_LEVEL;
    desc.buffer = {buffer.get(), 256};
    desc.size = 1024;
    ::testing::internal::CaptureStderr();
    std::unique_ptr<RenderAccelerationStructure> structure = device.createAccelerationStructure(desc);
    std::string printed = ::testing::internal::GetCapturedStderr();
    // Creation still returns an object when the extension is missing; the failure shows in its
    // null Vulkan handle, while the requested type is kept.
    ASSERT_NE(structure, nullptr);
    EXPECT_EQ(static_cast<VulkanAccelerationStructure*>(structure.get())->vk, VK_NULL_HANDLE);
    EXPECT_EQ(static_cast<VulkanAccelerationStructure*>(structure.get())->type,
              RenderAccelerationStructureType::BOTTOM_LEVEL);
    // The code is the 32-bit form of a negative VkResult: 0xFFFFFFF9 is -7,
    // VK_ERROR_EXTENSION_NOT_PRESENT.
    EXPECT_EQ(printed, "vkCreateAccelerationStructureKHR failed with error code 0xFFFFFFF9.\n");

    RenderBottomLevelASMesh mesh;
    mesh.vertexBuffer = {buffer.get(), 0};
    mesh.vertexFormat = RenderFormat::R32G32B32_FLOAT;
    mesh.vertexCount = 3;
    mesh.vertexStride = 12;
    RenderBottomLevelASBuildInfo bottom;
    // A value that is neither zero nor a rounded size, so a field left alone can be told from one
    // cleared or rewritten.
    bottom.accelerationStructureSize = 77;
    ::testing::internal::CaptureStderr();
    device.setBottomLevelASBuildInfo(bottom, &mesh, 1, true, false);
    printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "vkGetAccelerationStructureBuildSizesKHR failed with error code 0xFFFFFFF9.\n");
    EXPECT_EQ(bottom.meshCount, 0u);
    EXPECT_EQ(bottom.accelerationStructureSize, 77u) << "left alone";
    EXPECT_TRUE(bottom.buildData.empty());

    RenderTopLevelASInstance instance;
    instance.bottomLevelAS = {buffer.get(), 0};
    RenderTopLevelASBuildInfo top;
    ::testing::internal::CaptureStderr();
    device.setTopLevelASBuildInfo(top, &instance, 1, false, true);
    printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "vkGetAccelerationStructureBuildSizesKHR failed with error code 0xFFFFFFF9.\n");
    // No instance records are written either, so a failed call leaves nothing that looks like a
    // usable build.
    EXPECT_EQ(top.instanceCount, 0u);
    EXPECT_TRUE(top.instancesBufferData.empty());

    const uint32_t rayGen[] = {0};
    RenderShaderBindingGroups groups;
    groups.rayGen = {rayGen, 1};
    RenderShaderBindingTableInfo table;
    // Contents put there beforehand show that the call neither clears nor replaces the table when
    // it fails.
    table.tableBufferData = {1, 2, 3};
    ::testing::internal::CaptureStderr();
    // The pipeline is null here, and the expected report is still the one for the missing
    // extension.
    device.setShaderBindingTableInfo(table, groups, nullptr, nullptr);
    printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "vkGetRayTracingShaderGroupHandlesKHR failed with error code 0xFFFFFFF9.\n");
    EXPECT_EQ(table.tableBufferData, (std::vector<uint8_t>{1, 2, 3})) << "left unchanged";
    EXPECT_EQ(table.groups.rayGen.size, 0u);

    structure.reset(); // before its buffer
}

// The device path of a device with ray tracing, on lavapipe: the two entry points it
// calls are stood in for (volk's pointers are swapped while the test runs), and the
// capability is switched on for the test's length.
struct RaytracingStandIn {
    static inline VkAccelerationStructureBuildSizesInfoKHR sizes{};
    static inline std::vector<uint32_t> counts;
    static inline std::vector<VkAccelerationStructureGeometryKHR> geometries;
    static inline VkAccelerationStructureTypeKHR type{};
    static inline VkBuildAccelerationStructureFlagsKHR flags = 0;
    static inline uint32_t handleGroups = 0;
    static inline size_t handleBytes = 0;

    VulkanDevice& device;
    // These initialisers run before the constructor's body, so they save the real pointers before
    // the swap.
    PFN_vkGetAccelerationStructureBuildSizesKHR realSizes = vkGetAccelerationStructureBuildSizesKHR;
    PFN_vkGetRayTracingShaderGroupHandlesKHR realHandles = vkGetRayTracingShaderGroupHandlesKHR;
    VkPhysicalDeviceRayTracingPipelinePropertiesKHR realProperties;

    explicit RaytracingStandIn(VulkanDevice& device) : device(device), realProperties(device.rtPipelineProperties) {
        vkGetAccelerationStructureBuildSizesKHR = [](VkDevice, VkAccelerationStructureBuildTypeKHR,
                                                     const VkAccelerationStructureBuildGeometryInfoKHR* info,
                                                     const uint32_t* maxPrimitiveCounts,
                                                     VkAccelerationStructureBuildSizesInfoKHR* out) {
            type = info->type;
            flags = info->flags;
            // The arrays are copied because they belong to the caller and may be gone once the
            // call returns.
            geometries.assign(info->pGeometries, info->pGeometries + info->geometryCount);
            counts.assign(maxPrimitiveCounts, maxPrimitiveCounts + info->geometryCount);
            // Only the two sizes that the tests look at are filled in; the rest of the structure
            // stays as the caller passed it.
            out->accelerationStructureSize = sizes.accelerationStructureSize;
            out->buildScratchSize = sizes.buildScratchSize;
        };
        vkGetRayTracingShaderGroupHandlesKHR = [](VkDevice, VkPipeline, uint32_t first, uint32_t count, size_t size,
                                                  void* data) {
            handleGroups = count;
            handleBytes = size;
            for (uint32_t g = 0; g < count; g++) {
                // Each group gets an equal share of the buffer, filled with its index plus one.
                // For three groups in 96 bytes that is 32 bytes each, holding 1, 2 and 3.
                std::memset(static_cast<uint8_t*>(data) + size / count * g, static_cast<int>(first + g + 1),
                            size / count);
            }
            return VK_SUCCESS;
        };
        // The flag goes up only after both pointers are replaced, so the ray-tracing path never
        // meets the real entry points of a device that has no such extension.
        device.capabilities.raytracing = true;
    }
    ~RaytracingStandIn() {
        // The flag is set to false and not to a saved value, which fits a device that started
        // without ray tracing.
        device.capabilities.raytracing = false;
        device.rtPipelineProperties = realProperties;
        vkGetAccelerationStructureBuildSizesKHR = realSizes;
        vkGetRayTracingShaderGroupHandlesKHR = realHandles;
    }
};

TEST(VulkanRaytracingWithTheExtensions, BuildInformationTakesTheRoundedSizesAndKeepsTheRecords) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    RenderBufferDesc bufferDesc;
    bufferDesc.size = 4096;
    bufferDesc.heapType = RenderHeapType::DEFAULT;
    // Constant buffers are addressable; the build-input usage needs the extensions.
    bufferDesc.flags = RenderBufferFlag::CONSTANT;
    std::unique_ptr<RenderBuffer> buffer = device.createBuffer(bufferDesc);
    const uint64_t address = buffer->getDeviceAddress();
    // A non-zero address shows that the buffer can be addressed, and the sums of address and
    // offset below build on it.
    ASSERT_NE(address, 0u);

    // Created after the buffer, so that the buffer is made while the device still reports no ray
    // tracing.
    RaytracingStandIn standIn(device);
    // Neither size is a multiple of 256: the device must report 1000 as 1024 and 300 as 512.
    RaytracingStandIn::sizes.accelerationStructureSize = 1000;
    RaytracingStandIn::sizes.buildScratchSize = 300;
    RenderBottomLevelASMesh meshes[2];
    meshes[0].vertexBuffer = {buffer.get(), 64};
    meshes[0].vertexFormat = RenderFormat::R32G32B32_FLOAT;
    meshes[0].vertexCount = 9;
    meshes[0].vertexStride = 12;
    // The second mesh shares the vertices of the first and adds 12 indices. The first counts 9 / 3
    // = 3 triangles and the second 12 / 3 = 4, which gives the total of 7.
    meshes[1] = meshes[0];
    meshes[1].indexBuffer = {buffer.get(), 1024};
    meshes[1].indexFormat = RenderFormat::R16_UINT;
    meshes[1].indexCount = 12;
    RenderBottomLevelASBuildInfo bottom;
    device.setBottomLevelASBuildInfo(bottom, meshes, 2, true, false);
    EXPECT_EQ(bottom.meshCount, 2u);
    EXPECT_EQ(bottom.primitiveCount, 7u);
    EXPECT_TRUE(bottom.preferFastBuild);
    EXPECT_FALSE(bottom.preferFastTrace);
    EXPECT_EQ(bottom.accelerationStructureSize, 1024u);
    EXPECT_EQ(bottom.scratchSize, 512u);
    EXPECT_EQ(RaytracingStandIn::type, VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR);
    EXPECT_EQ(RaytracingStandIn::flags,
              VkBuildAccelerationStructureFlagsKHR{VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_BUILD_BIT_KHR});
    EXPECT_EQ(RaytracingStandIn::counts, (std::vector<uint32_t>{3, 4}));
    ASSERT_EQ(RaytracingStandIn::geometries.size(), 2u);
    EXPECT_EQ(RaytracingStandIn::geometries[1].geometry.triangles.vertexData.deviceAddress, address + 64);
    EXPECT_EQ(RaytracingStandIn::geometries[1].geometry.triangles.indexData.deviceAddress, address + 1024);
    EXPECT_EQ(vulkanBuildRanges(bottom)[0].primitiveCount, 3u);
    EXPECT_EQ(vulkanBuildRanges(bottom)[1].primitiveCount, 4u);
    // The geometry kept for the later build must be byte for byte the one the sizes were asked
    // for, or those sizes would not apply to it.
    EXPECT_EQ(std::memcmp(&vulkanBuildGeometries(bottom)[1], &RaytracingStandIn::geometries[1],
                          sizeof(VkAccelerationStructureGeometryKHR)),
              0);

    // The other side of the rounding: 256 is already a multiple and stays, while 1 becomes 256.
    RaytracingStandIn::sizes.accelerationStructureSize = 256;
    RaytracingStandIn::sizes.buildScratchSize = 1;
    RenderTopLevelASInstance instances[3];
    for (uint32_t i = 0; i < 3; i++) {
        // Each instance points 256 bytes further into the buffer, so every record has an address
        // of its own to check.
        instances[i].bottomLevelAS = {buffer.get(), 256 * i};
        instances[i].instanceID = i;
        instances[i].instanceMask = 0xFF;
    }
    RenderTopLevelASBuildInfo top;
    device.setTopLevelASBuildInfo(top, instances, 3, false, true);
    EXPECT_EQ(top.instanceCount, 3u);
    EXPECT_EQ(top.accelerationStructureSize, 256u);
    EXPECT_EQ(top.scratchSize, 256u);
    EXPECT_FALSE(top.preferFastBuild);
    EXPECT_TRUE(top.preferFastTrace);
    EXPECT_EQ(RaytracingStandIn::type, VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR);
    // Instances are the primitives of a single geometry, so one count of 3 is passed and not three
    // counts of 1.
    EXPECT_EQ(RaytracingStandIn::counts, (std::vector<uint32_t>{3})) << "one instance geometry";
    EXPECT_EQ(RaytracingStandIn::geometries[0].geometryType, VK_GEOMETRY_TYPE_INSTANCES_KHR);
    // Three records of 64 bytes make 192; unlike the two sizes above, this data is not rounded up
    // to 256.
    ASSERT_EQ(top.instancesBufferData.size(), 192u);
    for (uint32_t i = 0; i < 3; i++) {
        VkAccelerationStructureInstanceKHR record;
        // Copied out because the byte vector does not promise the alignment of the Vulkan
        // structure.
        std::memcpy(&record, top.instancesBufferData.data() + 64 * i, 64);
        EXPECT_EQ(record.instanceCustomIndex, i);
        EXPECT_EQ(record.accelerationStructureReference, address + 256 * i);
    }
}

TEST(VulkanRaytracingWithTheExtensions, TheShaderBindingTableHoldsThePipelinesHandles) {
    test::VulkanTestDevice* testDevice = test::VulkanTestDevice::get();
    ASSERT_NE(testDevice, nullptr);
    VulkanDevice& device = testDevice->device();
    // A pipeline object that lavapipe could not make, given a handle only the stand-in
    // sees and taken back before it is destroyed.
    ::testing::internal::CaptureStderr();
    // The constructor reports its failure on stderr; the capture around it takes that message and
    // drops it.
    VulkanRaytracingPipeline pipeline(&device, RenderRaytracingPipelineDesc{});
    ::testing::internal::GetCapturedStderr();
    pipeline.vk = reinterpret_cast<VkPipeline>(uintptr_t{0x1234});
    // The group count decides how much is asked for: three handles of 32 bytes, the 96 bytes
    // checked below.
    pipeline.groupCount = 3;
    {
        RaytracingStandIn standIn(device);
        device.rtPipelineProperties.shaderGroupHandleSize = 32;
        device.rtPipelineProperties.shaderGroupHandleAlignment = 32;
        device.rtPipelineProperties.shaderGroupBaseAlignment = 64;
        const uint32_t rayGen[] = {2};
        const uint32_t miss[] = {0, 1};
        RenderShaderBindingGroups groups;
        groups.rayGen = {rayGen, 1};
        groups.miss = {miss, 2};
        RenderShaderBindingTableInfo table;
        // The 32-byte handles are spaced 64 apart by the base alignment. One ray generation and
        // two miss records fill 192 bytes, and the table is padded to 256.
        device.setShaderBindingTableInfo(table, groups, &pipeline, nullptr);
        EXPECT_EQ(RaytracingStandIn::handleGroups, 3u);
        EXPECT_EQ(RaytracingStandIn::handleBytes, 96u);
        EXPECT_EQ(table.groups.miss.offset, 64u);
        EXPECT_EQ(table.groups.miss.size, 128u);
        ASSERT_EQ(table.tableBufferData.size(), 256u);
        EXPECT_EQ(table.tableBufferData[0], 3) << "group 2's handle";
        EXPECT_EQ(table.tableBufferData[64], 1) << "group 0's handle";
        EXPECT_EQ(table.tableBufferData[128], 2) << "group 1's handle";
        EXPECT_EQ(table.tableBufferData[32], 0) << "past the handle, inside the stride";

        // A pipeline that was not made has no handles: the table stays as it was.
        pipeline.vk = VK_NULL_HANDLE;
        ::testing::internal::CaptureStderr();
        device.setShaderBindingTableInfo(table, groups, &pipeline, nullptr);
        // 0xFFFFFFFD is -3, VK_ERROR_INITIALIZATION_FAILED, a different code from the one for a
        // missing extension because the capability is switched on here.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "vkGetRayTracingShaderGroupHandlesKHR failed with error code 0xFFFFFFFD.\n");
        EXPECT_EQ(table.tableBufferData.size(), 256u);
    }
    // Cleared again after the scope, so the destructor sees a null handle however the code above
    // changes.
    pipeline.vk = VK_NULL_HANDLE;
}

} // namespace
} // namespace vulkan_acceleration_structure_test
} // namespace pravik
