/*
 * Creates the D3D12 device and acts as the factory for the objects made from it.
 * D3D12Interface::createDevice constructs a D3D12Device, whose constructor first picks the device
 * and queries its features, then builds the memory allocator, the ray tracing layouts, the
 * descriptor heaps and the upload pool; a null d3d tells createDevice that this failed. The create
 * methods pass the device on to the new objects, and descriptor sets, for one, reach the shared
 * heaps through it. The acceleration structure and shader binding table methods only fill CPU-side
 * data and sizes and record no GPU work.
 */
#include "gfxapi/d3d12/d3d12_device.h"

#include <platform/log.h>

#include <cstring>

#include "gfxapi/d3d12/d3d12_acceleration_build_flags.h"
#include "gfxapi/d3d12/d3d12_com.h"
#include "gfxapi/d3d12/d3d12_command_queue.h"
#include "gfxapi/d3d12/d3d12_descriptor_heap_allocator.h"
#include "gfxapi/d3d12/d3d12_descriptor_set.h"
#include "gfxapi/d3d12/d3d12_format.h"
#include "gfxapi/d3d12/d3d12_framebuffer.h"
#include "gfxapi/d3d12/d3d12_pipeline.h"
#include "gfxapi/d3d12/d3d12_pipeline_layout.h"
#include "gfxapi/d3d12/d3d12_query_pool.h"
#include "gfxapi/d3d12/d3d12_resources.h"
#include "gfxapi/d3d12/d3d12_result.h"
#include "gfxapi/d3d12/d3d12_sampler.h"
#include "gfxapi/d3d12/d3d12_shader_binding_table.h"
#include "gfxapi/d3d12/d3d12_vkd3d.h"

namespace pravik {

namespace {

// DXGI_ERROR_UNSUPPORTED: what DXGI calls answer on a system without DXGI.
constexpr HRESULT DXGI_UNSUPPORTED = static_cast<HRESULT>(0x887A0004u);

// These slots are shared by the descriptor sets of the device. A boundless view range takes its
// whole boundlessRangeSize at once, so a few large sets can use the heap up.
constexpr uint32_t VIEW_HEAP_SLOTS = 65536;
// D3D12 limits a shader-visible sampler heap to 2048 descriptors, so this count has little room to
// grow.
constexpr uint32_t SAMPLER_HEAP_SLOTS = 1024;
constexpr uint32_t COLOR_TARGET_HEAP_SLOTS = 16384;
constexpr uint32_t DEPTH_TARGET_HEAP_SLOTS = 16384;
constexpr uint64_t HDR_VIDEO_MEMORY = 0x20000000; // 512 MiB

} // namespace

// ---- Interface ----

D3D12Interface::D3D12Interface() {
    // The DXGI factory, the tearing query and the adapter list all need DXGI, which
    // this platform does not have: the failure is reported and the interface goes on
    // with the run time's default adapter.
    reportD3D12Failure("CreateDXGIFactory2", DXGI_UNSUPPORTED);
    capabilities.shaderFormat = RenderShaderFormat::DXIL;
}

// DXGI objects are never made here (see the constructor), so there is nothing to release.
D3D12Interface::~D3D12Interface() = default;

// The constructor has no return value to fail with, so a null d3d marks a device that could not be
// made; the half-built object is destroyed here and the caller gets null.
std::unique_ptr<RenderDevice> D3D12Interface::createDevice(const std::string& preferredDeviceName) {
    auto device = std::make_unique<D3D12Device>(this, preferredDeviceName);
    if (device->d3d == nullptr) {
        return nullptr;
    }
    return device;
}

const std::vector<std::string>& D3D12Interface::getDeviceNames() const {
    return deviceNames;
}

const RenderInterfaceCapabilities& D3D12Interface::getCapabilities() const {
    return capabilities;
}

std::unique_ptr<RenderInterface> CreateD3D12Interface() {
    return std::make_unique<D3D12Interface>();
}

// ---- Device ----

D3D12Device::D3D12Device(D3D12Interface* renderInterface, const std::string& preferredDeviceName)
    : renderInterface(renderInterface) {
    // Runs first because everything below needs d3d, and the flags it sets decide which of the
    // optional objects are made. It leaves d3d null when no device qualifies.
    chooseDevice(preferredDeviceName);
    if (d3d == nullptr) {
        platform::log_line(platform::LogChannel::runtime,
                           "Unable to create a D3D12 device with the required features.");
        return;
    }
    D3D12AllocatorDesc allocatorDesc;
    allocatorDesc.flags = D3D12AllocatorFlag::DEFAULT_POOLS_NOT_ZEROED |
                          D3D12AllocatorFlag::MSAA_TEXTURES_ALWAYS_COMMITTED |
                          D3D12AllocatorFlag::DONT_PREFER_SMALL_BUFFERS_COMMITTED;
    allocatorDesc.device = d3d;
    allocatorDesc.adapter = reinterpret_cast<IUnknown*>(adapter);
    allocatorDesc.preferredBlockSize = 0;
    const HRESULT allocatorResult = D3D12MemoryAllocator::create(allocatorDesc, &allocator);
    if (FAILED(allocatorResult)) {
        reportD3D12Failure("D3D12MA::CreateAllocator", allocatorResult);
        releaseCom(d3d5);
        // No DXGI adapter is held (the run time's default adapter is used), so the
        // device is all there is to release.
        releaseCom(d3d);
        return;
    }

    // Made only with ray tracing: one global and one local layout. Both come from the same default
    // description, with isLocal as the one difference between them.
    if (capabilities.raytracing) {
        RenderPipelineLayoutDesc empty;
        rtDummyGlobalPipelineLayout = std::make_unique<D3D12PipelineLayout>(this, d3d, empty);
        empty.isLocal = true;
        rtDummyLocalPipelineLayout = std::make_unique<D3D12PipelineLayout>(this, d3d, empty);
    }

    capabilities.geometryShader = true;
    capabilities.descriptorIndexing = true;
    capabilities.scalarBlockLayout = true;
    capabilities.bufferDeviceAddress = true;
    capabilities.samplerMirrorClampToEdge = true;
    capabilities.presentWait = true;
    capabilities.displayTiming = false;
    capabilities.maxTextureSize = 16384;
    // chooseDevice stores 0 as the dedicated memory, so the comparison gives false; a figure of
    // exactly 512 MiB would give false too.
    capabilities.preferHDR = description.dedicatedVideoMemory > HDR_VIDEO_MEMORY;
    capabilities.triangleFan = false;
    capabilities.dynamicDepthBias = false;
    capabilities.reservedFlag = true;

    // The device is still returned when one of these heaps cannot be made; the effect shows later,
    // when allocations from that heap find no slot.
    viewHeapAllocator = std::make_unique<D3D12DescriptorHeapAllocator>(this, d3d, VIEW_HEAP_SLOTS,
                                                                       D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    samplerHeapAllocator = std::make_unique<D3D12DescriptorHeapAllocator>(this, d3d, SAMPLER_HEAP_SLOTS,
                                                                          D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER);
    colorTargetHeapAllocator = std::make_unique<D3D12DescriptorHeapAllocator>(this, d3d, COLOR_TARGET_HEAP_SLOTS,
                                                                              D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    depthTargetHeapAllocator = std::make_unique<D3D12DescriptorHeapAllocator>(this, d3d, DEPTH_TARGET_HEAP_SLOTS,
                                                                              D3D12_DESCRIPTOR_HEAP_TYPE_DSV);

    // chooseDevice sets gpuUploadHeapFallback on unified-memory adapters. createBuffer later takes
    // GPU_UPLOAD buffers from this pool, so it must exist whenever the flag is true.
    if (gpuUploadHeapFallback) {
        RenderPoolDesc poolDesc;
        poolDesc.heapType = RenderHeapType::GPU_UPLOAD;
        customUploadPool = std::make_unique<D3D12Pool>(this, poolDesc, true);
    }

    readTimestampFrequency();
}

// Each failure path returns before d3d is assigned, so the constructor can test that one pointer.
// On success d3d takes over the reference held by candidate.
void D3D12Device::chooseDevice(const std::string& preferredDeviceName) {
    // Without DXGI there is one candidate, the run time's default adapter, so the
    // preferred name cannot select anything.
    (void)preferredDeviceName;
    ID3D12Device* candidate = nullptr;
    // The null adapter asks for the default one, and 11_0 is the minimum feature level accepted,
    // not a limit on what the device offers.
    HRESULT result = D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_ID3D12Device,
                                       reinterpret_cast<void**>(&candidate));
    if (FAILED(result)) {
        reportD3D12Failure("D3D12CreateDevice", result);
        return;
    }
    // The newest device interface; this back end calls only what ID3D12Device offers
    // and asks for ID3D12Device5 where ray tracing needs it.
    IUnknown* newest = nullptr;
    result = candidate->QueryInterface(IID_ID3D12Device8, reinterpret_cast<void**>(&newest));
    if (FAILED(result)) {
        reportD3D12Failure("QueryInterface(ID3D12Device8)", result);
    }
    releaseCom(newest);

    // The value passed in is the highest model asked about, and the call lowers it to what the
    // device supports. A run time that does not know the value answers E_INVALIDARG, which is
    // taken as shader model 5.1 below and not as an error.
    D3D12_FEATURE_DATA_SHADER_MODEL shaderModelData{D3D_SHADER_MODEL_6_0};
    result = candidate->CheckFeatureSupport(D3D12_FEATURE_SHADER_MODEL, &shaderModelData, sizeof(shaderModelData));
    if (FAILED(result) && result != E_INVALIDARG) {
        reportD3D12Failure("CheckFeatureSupport(D3D12_FEATURE_SHADER_MODEL)", result);
        candidate->Release();
        return;
    }

    // A failed options query leaves its Known flag false, and the capabilities that depend on it
    // are then off.
    D3D12_FEATURE_DATA_D3D12_OPTIONS2 options2{};
    const bool options2Known =
        SUCCEEDED(candidate->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS2, &options2, sizeof(options2)));
    D3D12_FEATURE_DATA_D3D12_OPTIONS5 options5{};
    const bool options5Known =
        SUCCEEDED(candidate->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS5, &options5, sizeof(options5)));
    D3D12_FEATURE_DATA_ARCHITECTURE1 architecture{};
    const bool architectureKnown =
        SUCCEEDED(candidate->CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE1, &architecture, sizeof(architecture)));

    d3d = candidate;
    // result still holds the answer of the shader model query here, because the queries after it
    // keep theirs in separate flags; reusing result for them would change the model chosen.
    shaderModel = FAILED(result) ? D3D_SHADER_MODEL_5_1 : shaderModelData.HighestShaderModel;
    // The tier values are 10 for 1.0 and 11 for 1.1: a device at 10 gets raytracing but not
    // raytracingStateUpdate, and an unknown tier counts as 0 and gets neither.
    const auto raytracingTier = options5Known ? static_cast<uint32_t>(options5.RaytracingTier) : 0u;
    capabilities.raytracing = raytracingTier >= D3D12_RAYTRACING_TIER_1_0;
    capabilities.raytracingStateUpdate = raytracingTier >= D3D12_RAYTRACING_TIER_1_1;
    if (capabilities.raytracing) {
        // Ray tracing is driven through ID3D12Device5; a run time without it has none.
        result = d3d->QueryInterface(IID_ID3D12Device5, reinterpret_cast<void**>(&d3d5));
        if (FAILED(result)) {
            reportD3D12Failure("QueryInterface(ID3D12Device5)", result);
            // capabilities.raytracing must not stay true without a usable d3d5, since the
            // constructor makes the ray tracing layouts on the strength of it.
            capabilities.raytracing = false;
            capabilities.raytracingStateUpdate = false;
        }
    }
    capabilities.sampleLocations = options2Known && options2.ProgrammableSamplePositionsTier > 0;
    capabilities.resolveTextureRegion = options2Known;
    capabilities.sampleLocationsExtra = capabilities.sampleLocations;
    capabilities.uma = architectureKnown && architecture.UMA;
    // On unified memory the CPU and the GPU share the same memory, so GPU upload heaps are offered
    // there and served through the fallback pool.
    capabilities.gpuUploadHeap = capabilities.uma;
    gpuUploadHeapFallback = capabilities.uma;

    // The adapter's identity comes from the Vulkan device the run time drives; DXGI's
    // dedicated-memory figure and user-mode driver version are not available.
    VkPhysicalDeviceProperties properties{};
    const VkPhysicalDevice physicalDevice = vkd3d_get_vk_physical_device(d3d);
    // Without a Vulkan device the name and vendor keep their initial values; this does not fail
    // the device.
    if (physicalDevice != VK_NULL_HANDLE) {
        vkGetPhysicalDeviceProperties(physicalDevice, &properties);
        description.name = properties.deviceName;
        description.vendor = properties.vendorID;
    }
    description.type = RenderDeviceType::UNKNOWN;
    description.driverVersion = 0;
    description.dedicatedVideoMemory = 0;
}

// The frequency can only be asked of a queue, so a temporary direct queue is created and released
// again. When either step fails timestampFrequency keeps the value it had and the device stays
// usable.
void D3D12Device::readTimestampFrequency() {
    D3D12_COMMAND_QUEUE_DESC queueDesc{};
    queueDesc.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
    ID3D12CommandQueue* queue = nullptr;
    HRESULT result = d3d->CreateCommandQueue(&queueDesc, IID_ID3D12CommandQueue, reinterpret_cast<void**>(&queue));
    if (FAILED(result)) {
        reportD3D12Failure("CreateCommandQueue", result);
        return;
    }
    UINT64 frequency = 0;
    result = queue->GetTimestampFrequency(&frequency);
    if (FAILED(result)) {
        // The cast through uint32_t stops sign extension: a negative HRESULT such as 0x80070057
        // would otherwise print as FFFFFFFF80070057 where long has 64 bits.
        platform::log_line(platform::LogChannel::runtime,
                           "GetTimestampFrequency failed with error code 0x%lX. Timestamps will be inaccurate.",
                           static_cast<unsigned long>(static_cast<uint32_t>(result)));
    } else {
        timestampFrequency = frequency;
    }
    queue->Release();
}

// Also runs after a constructor that returned early; owned objects that were not made by then are
// null, and resetting them does nothing.
D3D12Device::~D3D12Device() {
    // Children first: the heaps and layouts belong to the device, and the pools' heaps
    // to the allocator.
    customUploadPool.reset();
    depthTargetHeapAllocator.reset();
    colorTargetHeapAllocator.reset();
    samplerHeapAllocator.reset();
    viewHeapAllocator.reset();
    rtDummyLocalPipelineLayout.reset();
    rtDummyGlobalPipelineLayout.reset();
    allocator.reset();
    releaseCom(d3d5);
    releaseCom(d3d);
}

// A full heap does not make this return null: the set comes back without its range, and its
// setters write nothing there. The set must be destroyed before the device, since its destructor
// uses the heap allocators.
std::unique_ptr<RenderDescriptorSet> D3D12Device::createDescriptorSet(const RenderDescriptorSetDesc& desc) {
    return std::make_unique<D3D12DescriptorSet>(this, desc);
}

std::unique_ptr<RenderShader> D3D12Device::createShader(const void* data, uint64_t size, const char* entryPointName,
                                                        RenderShaderFormat format) {
    return std::make_unique<D3D12Shader>(this, data, size, entryPointName, format);
}

std::unique_ptr<RenderSampler> D3D12Device::createSampler(const RenderSamplerDesc& desc) {
    return std::make_unique<D3D12Sampler>(this, desc);
}

std::unique_ptr<RenderPipeline> D3D12Device::createComputePipeline(const RenderComputePipelineDesc& desc) {
    return std::make_unique<D3D12ComputePipeline>(this, desc);
}

std::unique_ptr<RenderPipeline> D3D12Device::createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) {
    return std::make_unique<D3D12GraphicsPipeline>(this, desc);
}

std::unique_ptr<RenderPipeline> D3D12Device::createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                      const RenderPipeline* previousPipeline) {
    return std::make_unique<D3D12RaytracingPipeline>(this, desc, previousPipeline);
}

std::unique_ptr<RenderCommandQueue> D3D12Device::createCommandQueue(RenderCommandListType type) {
    return std::make_unique<D3D12CommandQueue>(this, type);
}

// GPU_UPLOAD buffers are routed to customUploadPool when the fallback is active; in the other
// cases no pool is passed.
std::unique_ptr<RenderBuffer> D3D12Device::createBuffer(const RenderBufferDesc& desc) {
    D3D12Pool* pool = nullptr;
    if (desc.heapType == RenderHeapType::GPU_UPLOAD && gpuUploadHeapFallback) {
        pool = customUploadPool.get();
    }
    return std::make_unique<D3D12Buffer>(this, pool, desc);
}

std::unique_ptr<RenderTexture> D3D12Device::createTexture(const RenderTextureDesc& desc) {
    return std::make_unique<D3D12Texture>(this, nullptr, desc);
}

std::unique_ptr<RenderAccelerationStructure> D3D12Device::createAccelerationStructure(
    const RenderAccelerationStructureDesc& desc) {
    return std::make_unique<D3D12AccelerationStructure>(this, desc);
}

std::unique_ptr<RenderPool> D3D12Device::createPool(const RenderPoolDesc& desc) {
    return std::make_unique<D3D12Pool>(this, desc, gpuUploadHeapFallback);
}

std::unique_ptr<RenderPipelineLayout> D3D12Device::createPipelineLayout(const RenderPipelineLayoutDesc& desc) {
    return std::make_unique<D3D12PipelineLayout>(this, d3d, desc);
}

std::unique_ptr<RenderCommandFence> D3D12Device::createCommandFence() {
    return std::make_unique<D3D12CommandFence>(this);
}

std::unique_ptr<RenderCommandSemaphore> D3D12Device::createCommandSemaphore() {
    return std::make_unique<D3D12CommandSemaphore>(this);
}

std::unique_ptr<RenderFramebuffer> D3D12Device::createFramebuffer(const RenderFramebufferDesc& desc) {
    return std::make_unique<D3D12Framebuffer>(this, desc);
}

std::unique_ptr<RenderQueryPool> D3D12Device::createQueryPool(uint32_t queryCount) {
    return std::make_unique<D3D12QueryPool>(this, queryCount);
}

namespace {

// A null buffer gives address 0 and its offset is ignored. D3D12 reads 0 as no buffer, for
// instance for a mesh without indices.
D3D12_GPU_VIRTUAL_ADDRESS bufferAddressOf(const RenderBufferReference& reference) {
    return reference.ref != nullptr ? reference.ref->getDeviceAddress() + reference.offset : 0;
}

// Sizes come from ID3D12Device5, which only a device with ray tracing has; without it
// they stay 0 and the missing interface is reported.
bool prebuildInfo(ID3D12Device5* d3d5, const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS& inputs,
                  uint64_t& scratchSize, uint64_t& accelerationStructureSize) {
    scratchSize = 0;
    accelerationStructureSize = 0;
    if (d3d5 == nullptr) {
        reportD3D12Failure("GetRaytracingAccelerationStructurePrebuildInfo", E_NOINTERFACE);
        return false;
    }
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO info = {};
    d3d5->GetRaytracingAccelerationStructurePrebuildInfo(&inputs, &info);
    // D3D12 demands 256-byte alignment of scratch and acceleration structure addresses, so
    // structures packed back to back by these sizes stay aligned.
    scratchSize = roundUpTo256(info.ScratchDataSizeInBytes);
    accelerationStructureSize = roundUpTo256(info.ResultDataMaxSizeInBytes);
    return true;
}

} // namespace

// Writes one D3D12 geometry description per mesh into buildInfo.buildData, then asks for the sizes
// of a build over them. The descriptions hold GPU addresses of the vertex and index buffers, so
// those buffers must stay alive until the build has run. meshes needs meshCount entries.
void D3D12Device::setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                            const RenderBottomLevelASMesh* meshes, uint32_t meshCount,
                                            bool preferFastBuild, bool preferFastTrace) {
    // assign discards earlier contents and zeroes the new bytes, so buildInfo can be reused and
    // fields not set below are 0.
    buildInfo.buildData.assign(size_t(meshCount) * sizeof(D3D12_RAYTRACING_GEOMETRY_DESC), 0);
    auto* geometry = reinterpret_cast<D3D12_RAYTRACING_GEOMETRY_DESC*>(buildInfo.buildData.data());
    for (uint32_t i = 0; i < meshCount; ++i) {
        const RenderBottomLevelASMesh& mesh = meshes[i];
        D3D12_RAYTRACING_GEOMETRY_DESC& desc = geometry[i];
        desc.Type = D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES;
        // The first flag limits any-hit shaders to one call per triangle and ray; opaque meshes
        // skip them unless a ray flag overrides it.
        desc.Flags = static_cast<D3D12_RAYTRACING_GEOMETRY_FLAGS>(
            D3D12_RAYTRACING_GEOMETRY_FLAG_NO_DUPLICATE_ANYHIT_INVOCATION |
            (mesh.isOpaque ? D3D12_RAYTRACING_GEOMETRY_FLAG_OPAQUE : 0));
        D3D12_RAYTRACING_GEOMETRY_TRIANGLES_DESC& triangles = desc.Triangles;
        // Address 0 means that no transform is applied, so vertices are used as they stand.
        triangles.Transform3x4 = 0;
        triangles.IndexFormat = toDXGI(mesh.indexFormat);
        triangles.VertexFormat = toDXGI(mesh.vertexFormat);
        triangles.IndexCount = mesh.indexCount;
        triangles.VertexCount = mesh.vertexCount;
        triangles.IndexBuffer = bufferAddressOf(mesh.indexBuffer);
        triangles.VertexBuffer.StartAddress = bufferAddressOf(mesh.vertexBuffer);
        triangles.VertexBuffer.StrideInBytes = mesh.vertexStride;
    }
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs = {};
    inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL;
    inputs.Flags = accelerationBuildFlags(preferFastBuild, preferFastTrace);
    inputs.NumDescs = meshCount;
    inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    inputs.pGeometryDescs = geometry;
    buildInfo.meshCount = meshCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    // Without ray tracing both sizes come back as 0. The returned flag is not passed on, so the
    // sizes are what a caller can go by.
    prebuildInfo(d3d5, inputs, buildInfo.scratchSize, buildInfo.accelerationStructureSize);
}

// Fills instancesBufferData with the records a top-level build reads; the bytes have to be copied
// to a GPU buffer before the build. Five instances take 5 * 64 = 320 bytes before roundUpTo256 is
// applied.
void D3D12Device::setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo,
                                         const RenderTopLevelASInstance* instances, uint32_t instanceCount,
                                         bool preferFastBuild, bool preferFastTrace) {
    buildInfo.instancesBufferData.assign(
        roundUpTo256(uint64_t(instanceCount) * sizeof(D3D12_RAYTRACING_INSTANCE_DESC)), 0);
    auto* records = reinterpret_cast<D3D12_RAYTRACING_INSTANCE_DESC*>(buildInfo.instancesBufferData.data());
    for (uint32_t i = 0; i < instanceCount; ++i) {
        const RenderTopLevelASInstance& instance = instances[i];
        D3D12_RAYTRACING_INSTANCE_DESC& record = records[i];
        // Three rows of four: a row-major affine matrix with the translation in the last column.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                record.Transform[row][column] = instance.transform[row][column];
            }
        }
        // The record packs these four values as bit fields of 24, 8, 24 and 8 bits. The masks cut
        // them to size explicitly, so an instanceID of 0x01000005 is stored as 5.
        record.InstanceID = instance.instanceID & 0xFFFFFFu;
        record.InstanceMask = instance.instanceMask & 0xFFu;
        record.InstanceContributionToHitGroupIndex = instance.instanceContributionToHitGroupIndex & 0xFFFFFFu;
        record.Flags = instance.cullDisable & 0xFFu;
        record.AccelerationStructure = bufferAddressOf(instance.bottomLevelAS);
    }
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs = {};
    inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL;
    inputs.Flags = accelerationBuildFlags(preferFastBuild, preferFastTrace);
    inputs.NumDescs = instanceCount;
    inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    // The sizes depend on the number of instances, not on their contents, so no GPU address is
    // needed yet.
    inputs.InstanceDescs = 0;
    buildInfo.instanceCount = instanceCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    prebuildInfo(d3d5, inputs, buildInfo.scratchSize, buildInfo.accelerationStructureSize);
}

// Builds the whole table on the CPU: a record is a shader identifier followed by one 8-byte
// argument per root parameter, and all records get the same arguments. pipeline must be a ray
// tracing pipeline of this back end, and descriptorSets, when given, needs an entry for each of
// the layout's sets, where null entries are allowed.
void D3D12Device::setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                            const RenderShaderBindingGroups& groups, const RenderPipeline* pipeline,
                                            RenderDescriptorSet** descriptorSets) {
    const auto* raytracing = static_cast<const D3D12RaytracingPipeline*>(pipeline);
    const auto* layout = static_cast<const D3D12PipelineLayout*>(raytracing->pipelineLayout);
    const uint32_t rootCount = layout != nullptr ? layout->rootCount : 0;
    const uint32_t stride = shaderRecordStride(rootCount);
    // This call also fills tableInfo.groups, whose offsets the record loop reads through infos, so
    // it has to come first.
    tableInfo.tableBufferData.assign(layOutShaderBindingTable(rootCount, groups, tableInfo.groups), 0);
    const RenderShaderBindingGroup* sources[] = {&groups.rayGen, &groups.miss, &groups.hitGroup, &groups.callable};
    const RenderShaderBindingGroupInfo* infos[] = {&tableInfo.groups.rayGen, &tableInfo.groups.miss,
                                                   &tableInfo.groups.hitGroup, &tableInfo.groups.callable};

    // Root parameters that no set fills stay 0. A null layout makes rootCount 0, so the records
    // then hold only identifiers.
    std::vector<uint64_t> arguments(rootCount, 0);
    for (uint32_t i = 0; layout != nullptr && descriptorSets != nullptr && i < layout->setCount; ++i) {
        const auto* set = static_cast<const D3D12DescriptorSet*>(descriptorSets[i]);
        if (set == nullptr) {
            continue;
        }
        // The argument is the GPU handle of the set's first slot; a set without a range in this
        // heap leaves its argument at 0.
        if (set->cbvSrvUavAllocation.count != 0) {
            arguments[layout->setCbvSrvUavRootIndices[i]] =
                viewHeapAllocator->getGPUHandleAt(set->cbvSrvUavAllocation.offset).ptr;
        }
        if (set->samplerAllocation.count != 0) {
            arguments[layout->setSamplerRootIndices[i]] =
                samplerHeapAllocator->getGPUHandleAt(set->samplerAllocation.offset).ptr;
        }
    }

    for (int g = 0; g < 4; ++g) {
        const RenderShaderBindingGroup& source = *sources[g];
        for (uint32_t j = 0; j < source.pipelineProgramsCount; ++j) {
            // With a group offset of 128 and a stride of 64, record 2 starts at 128 + 64 * 2 =
            // 256. The product is taken in 64 bits.
            uint8_t* record = tableInfo.tableBufferData.data() + infos[g]->offset + uint64_t(stride) * j;
            const uint32_t program = source.pipelineProgramIndices[j];
            // A pipeline that could not be made has no identifiers: its records stay zero.
            if (program < raytracing->shaderIdentifiers.size() && raytracing->shaderIdentifiers[program] != nullptr) {
                std::memcpy(record, raytracing->shaderIdentifiers[program], D3D12_SHADER_IDENTIFIER_BYTES);
            }
            if (!arguments.empty()) {
                std::memcpy(record + D3D12_SHADER_IDENTIFIER_BYTES, arguments.data(), arguments.size() * sizeof(uint64_t));
            }
        }
    }
}

const RenderDeviceCapabilities& D3D12Device::getCapabilities() const {
    return capabilities;
}

const RenderDeviceDescription& D3D12Device::getDescription() const {
    return description;
}

// Returns a bit mask in which each supported count is its own bit, which works because the counts
// tried are powers of two from 1 to 64. Support for 1, 2 and 4 samples gives 1 + 2 + 4 = 7.
uint32_t D3D12Device::getSampleCountsSupported(RenderFormat format) const {
    uint32_t counts = 0;
    for (uint32_t count = 1; count <= 64; count *= 2) {
        D3D12_FEATURE_DATA_MULTISAMPLE_QUALITY_LEVELS levels{};
        levels.Format = toDXGI(format);
        levels.SampleCount = count;
        levels.Flags = D3D12_MULTISAMPLE_QUALITY_LEVELS_FLAG_NONE;
        // A successful call is not enough: a count the format does not support is answered with 0
        // quality levels.
        if (SUCCEEDED(d3d->CheckFeatureSupport(D3D12_FEATURE_MULTISAMPLE_QUALITY_LEVELS, &levels, sizeof(levels))) &&
            levels.NumQualityLevels > 0) {
            counts |= count;
        }
    }
    return counts;
}

bool D3D12Device::reservedOperationA() {
    return false;
}

bool D3D12Device::reservedOperationB() {
    return false;
}

} // namespace pravik
