// Objects made by the Direct3D 12 device (vkd3d on lavapipe): resources and their views,
// descriptor sets, framebuffers, pipelines, and what a platform without DXGI or ray
// tracing reports.
#include <gtest/gtest.h>

#include <string>

#include "gfxapi/d3d12/d3d12_command_queue.h"
#include "gfxapi/d3d12/d3d12_descriptor_heap_allocator.h"
#include "gfxapi/d3d12/d3d12_descriptor_set.h"
#include "gfxapi/d3d12/d3d12_framebuffer.h"
#include "gfxapi/d3d12/d3d12_pipeline.h"
#include "gfxapi/d3d12/d3d12_pipeline_layout.h"
#include "gfxapi/d3d12/d3d12_resources.h"
#include "d3d12_test_device.h"

namespace pravik {
namespace d3d12_objects_test {
namespace {

using test::d3d12TestDevice;

// Every test shares the one device behind d3d12TestDevice(), so tests that count free heap slots
// compare against a count read at their own start, not a fixed number.
class D3D12ObjectsTest : public ::testing::Test {
protected:
    // The assertion has to precede the d3d12() call. A fatal failure here makes gtest skip the
    // test body, which is why the bodies use `device` without checking it.
    void SetUp() override {
        ASSERT_NE(d3d12TestDevice().device, nullptr) << d3d12TestDevice().creationOutput;
        device = &d3d12TestDevice().d3d12();
    }
    // Runs once the body's locals are destroyed, so validation messages raised while releasing
    // objects fail the test too.
    void TearDown() override { EXPECT_EQ(test::takeValidationMessages(), ""); }

    // Describes a single-layer 2D texture with depth 1. The fields not set here keep their
    // defaults; a test that needs another one, such as the clear value, sets it on the returned
    // copy.
    static RenderTextureDesc texture2D(RenderFormat format, uint32_t flags, uint32_t width = 8, uint32_t height = 8,
                                       uint32_t mipLevels = 1) {
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.width = width;
        desc.height = height;
        desc.depth = 1;
        desc.mipLevels = mipLevels;
        desc.arraySize = 1;
        desc.format = format;
        desc.flags = flags;
        return desc;
    }

    // Borrowed from the shared test device and never released here; null until SetUp has passed
    // its assertion.
    D3D12Device* device = nullptr;
};

// The function only computes a state from the description, so no buffer is made and the size can
// stay unset.
TEST_F(D3D12ObjectsTest, BuffersStartInTheStateTheirHeapAndFlagsNeed) {
    RenderBufferDesc desc;
    desc.heapType = RenderHeapType::DEFAULT;
    desc.flags = RenderBufferFlag::ACCELERATION_STRUCTURE;
    EXPECT_EQ(initialBufferState(desc), uint32_t(D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE));
    // On an upload heap the two requirements are combined instead of one replacing the other:
    // D3D12 wants GENERIC_READ for upload heaps, and the acceleration structure bit has to survive
    // beside it.
    desc.heapType = RenderHeapType::UPLOAD;
    EXPECT_EQ(initialBufferState(desc),
              uint32_t(D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE | D3D12_RESOURCE_STATE_GENERIC_READ));
    // The flags are cleared first so that from here on the heap type alone decides the state.
    // D3D12 requires COPY_DEST for resources on a readback heap.
    desc.flags = 0;
    desc.heapType = RenderHeapType::READBACK;
    EXPECT_EQ(initialBufferState(desc), uint32_t(D3D12_RESOURCE_STATE_COPY_DEST));
    desc.heapType = RenderHeapType::DEFAULT;
    EXPECT_EQ(initialBufferState(desc), uint32_t(D3D12_RESOURCE_STATE_COMMON));
}

// A GPU_UPLOAD buffer asked for directly from the device is expected to come from the device's own
// custom pool, and still be mappable by the CPU and have a GPU address.
TEST_F(D3D12ObjectsTest, GpuUploadBuffersOfAUnifiedMemoryDeviceAreWritableThroughTheCustomHeap) {
    RenderBufferDesc desc;
    desc.size = 256;
    desc.heapType = RenderHeapType::GPU_UPLOAD;
    auto buffer = device->createBuffer(desc);
    auto& d3dBuffer = static_cast<D3D12Buffer&>(*buffer);
    ASSERT_NE(d3dBuffer.d3d, nullptr);
    EXPECT_EQ(d3dBuffer.pool, device->customUploadPool.get());
    EXPECT_EQ(device->customUploadPool->heapProperties.Type, D3D12_HEAP_TYPE_CUSTOM);
    void* data = buffer->map(0, nullptr);
    ASSERT_NE(data, nullptr);
    // Writes the last of the 256 bytes, so the mapping has to cover the whole buffer and not just
    // its start.
    static_cast<uint8_t*>(data)[255] = 1;
    buffer->unmap(0, nullptr);
    EXPECT_NE(buffer->getDeviceAddress(), 0u);
    // Nothing is expected of the name itself; a complaint from the validation layer would surface
    // in TearDown.
    buffer->setName("upload ring");
}

// The pool is declared before the buffer, so the buffer is destroyed first. Keep that order: the
// buffer holds a plain pointer to its pool.
TEST_F(D3D12ObjectsTest, PoolsPlaceTheirResourcesInTheirHeap) {
    RenderPoolDesc poolDesc;
    poolDesc.heapType = RenderHeapType::UPLOAD;
    poolDesc.allowOnlyBuffers = true;
    auto pool = device->createPool(poolDesc);
    RenderBufferDesc bufferDesc;
    bufferDesc.size = 64;
    // Same heap type as the pool's, since the buffer is placed in the heap the pool already owns.
    bufferDesc.heapType = RenderHeapType::UPLOAD;
    auto buffer = pool->createBuffer(bufferDesc);
    auto& d3dBuffer = static_cast<D3D12Buffer&>(*buffer);
    ASSERT_NE(d3dBuffer.d3d, nullptr);
    EXPECT_EQ(d3dBuffer.pool, pool.get());
    EXPECT_NE(buffer->map(0, nullptr), nullptr);
    buffer->unmap(0, nullptr);
}

// A view's mip count is limited to what remains below its first mip: 5 levels starting at slice 2
// leave 5 - 2 = 3. The description leaves the counts at their defaults, so the clamping yields
// both 3 and the single array layer.
TEST_F(D3D12ObjectsTest, TextureViewsClampTheirRangesAndReadDepthAsFloat) {
    auto texture = device->createTexture(texture2D(RenderFormat::D32_FLOAT, RenderTextureFlag::DEPTH_TARGET, 16, 16, 5));
    ASSERT_NE(static_cast<D3D12Texture&>(*texture).d3d, nullptr);
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::D32_FLOAT;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    viewDesc.mipSlice = 2;
    auto view = texture->createTextureView(viewDesc);
    const auto& d3dView = static_cast<D3D12TextureView&>(*view);
    // D3D12 does not accept a depth format for a shader resource view, so D32_FLOAT has to be read
    // through R32_FLOAT, which has the same bits.
    EXPECT_EQ(d3dView.format, DXGI_FORMAT_R32_FLOAT);
    EXPECT_EQ(d3dView.mipLevels, 3u);
    EXPECT_EQ(d3dView.arraySize, 1u);
    // The default mapping passes the four components through unswapped; a zero mapping would
    // instead read red into every component.
    EXPECT_EQ(d3dView.shader4ComponentMapping, uint32_t(D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING));
}

TEST_F(D3D12ObjectsTest, TextureOptimizedClearValueIsAccepted) {
    RenderClearValue clear;
    // D3D12 needs the clear value's format to be compatible with the texture's, so both are
    // R8G8B8A8_UNORM.
    clear.format = RenderFormat::R8G8B8A8_UNORM;
    clear.color = {0.0f, 0.5f, 1.0f, 1.0f};
    RenderTextureDesc desc = texture2D(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
    desc.optimizedClearValue = &clear;
    auto texture = device->createTexture(desc);
    const auto& d3dTexture = static_cast<D3D12Texture&>(*texture);
    EXPECT_NE(d3dTexture.d3d, nullptr);
    EXPECT_EQ(d3dTexture.desc.optimizedClearValue, nullptr); // the copy does not keep the caller's pointer
    // Even a render target starts in COMMON with an UNKNOWN layout, so it needs a barrier to
    // RENDER_TARGET before anything is drawn to it.
    EXPECT_EQ(d3dTexture.resourceStates, uint32_t(D3D12_RESOURCE_STATE_COMMON));
    EXPECT_EQ(d3dTexture.layout, RenderTextureLayout::UNKNOWN);
}

// Textures and constant buffers draw from one heap and samplers from another: the ranges below
// need 2 + 1 = 3 view slots and 1 sampler slot. The inner scope ends the set's life so that the
// return of both ranges can be checked.
TEST_F(D3D12ObjectsTest, DescriptorSetsTakeAndReturnHeapRangesAndWriteViews) {
    D3D12DescriptorHeapAllocator& views = *device->viewHeapAllocator;
    D3D12DescriptorHeapAllocator& samplers = *device->samplerHeapAllocator;
    const uint32_t freeViews = views.freeCount();
    const uint32_t freeSamplers = samplers.freeCount();

    // Descriptor indices run on through the ranges in order, whichever heap they use: 0 and 1 are
    // the textures, 2 the sampler, 3 the constant buffer.
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::TEXTURE, 2, 0, nullptr},
                                            {RenderDescriptorRangeType::SAMPLER, 1, 1, nullptr},
                                            {RenderDescriptorRangeType::CONSTANT_BUFFER, 1, 2, nullptr}};
    RenderDescriptorSetDesc setDesc;
    setDesc.descriptorRanges = ranges;
    setDesc.descriptorRangesCount = 3;
    {
        auto set = device->createDescriptorSet(setDesc);
        const auto& d3dSet = static_cast<D3D12DescriptorSet&>(*set);
        EXPECT_EQ(d3dSet.cbvSrvUavAllocation.count, 3u);
        EXPECT_EQ(d3dSet.samplerAllocation.count, 1u);
        EXPECT_EQ(views.freeCount(), freeViews - 3);
        EXPECT_EQ(samplers.freeCount(), freeSamplers - 1);

        auto texture = device->createTexture(texture2D(RenderFormat::R8G8B8A8_UNORM, 0));
        RenderBufferDesc bufferDesc;
        // D3D12 wants constant buffer view sizes in multiples of 256 bytes, and 100 is not one, so
        // the view written for this buffer cannot simply use the buffer's size.
        bufferDesc.size = 100;
        bufferDesc.heapType = RenderHeapType::UPLOAD;
        auto constants = device->createBuffer(bufferDesc);
        RenderSamplerDesc samplerDesc;
        samplerDesc.minFilter = RenderFilter::LINEAR;
        auto sampler = device->createSampler(samplerDesc);
        set->setTexture(0, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
        set->setTexture(1, nullptr, RenderTextureLayout::SHADER_READ, nullptr); // a null descriptor
        set->setSampler(2, sampler.get());
        set->setBuffer(3, constants.get(), 0, nullptr, nullptr);
        // Past the last range of a bounded set: nothing is written outside the set.
        set->setBuffer(9, constants.get(), 0, nullptr, nullptr);
    }
    // Compared with the counts taken before the set was made, so a slot leaked from either heap
    // shows up here.
    EXPECT_EQ(views.freeCount(), freeViews);
    EXPECT_EQ(samplers.freeCount(), freeSamplers);
}

// A failed allocation still returns a set object. It has to hold zero slots, tolerate writes and
// give nothing back when destroyed.
TEST_F(D3D12ObjectsTest, DescriptorSetThatDoesNotFitReportsAndHoldsNothing) {
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::TEXTURE, 8192, 0, nullptr}};
    RenderDescriptorSetDesc setDesc;
    setDesc.descriptorRanges = ranges;
    setDesc.descriptorRangesCount = 1;
    setDesc.lastRangeIsBoundless = true;
    setDesc.boundlessRangeSize = 70000; // more than the heap's 65536 slots
    const uint32_t freeViews = device->viewHeapAllocator->freeCount();
    ::testing::internal::CaptureStderr();
    auto set = device->createDescriptorSet(setDesc);
    // The whole output is compared, so the message must appear exactly once and, unlike the error
    // code messages in the tests below, without a line break at its end.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Allocator was unable to find free space for the set.");
    EXPECT_EQ(static_cast<D3D12DescriptorSet&>(*set).cbvSrvUavAllocation.count, 0u);
    // Index 5 lies inside the described range, but there is no slot behind it, so the write must
    // be dropped.
    set->setTexture(5, nullptr, RenderTextureLayout::SHADER_READ, nullptr);
    // Destroyed explicitly so that the destructor has run before the count is read. Freeing a
    // range that was never taken would change the count.
    set.reset();
    EXPECT_EQ(device->viewHeapAllocator->freeCount(), freeViews);
}

// Each colour attachment costs one slot in the colour target heap and a depth attachment one in
// the depth heap. The slots belong to the framebuffer, so they return when it is destroyed, while
// the textures live on.
TEST_F(D3D12ObjectsTest, FramebufferTakesOneTargetSlotPerAttachmentAndGivesThemBack) {
    const uint32_t freeColor = device->colorTargetHeapAllocator->freeCount();
    const uint32_t freeDepth = device->depthTargetHeapAllocator->freeCount();
    auto color0 = device->createTexture(texture2D(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET, 8, 4));
    auto color1 = device->createTexture(texture2D(RenderFormat::R16G16B16A16_FLOAT, RenderTextureFlag::RENDER_TARGET, 8, 4));
    // The depth texture is 16x2 and the colour ones 8x4 on purpose: the framebuffer must report
    // 8x4, which shows that its size comes from the colour attachments and is no minimum or
    // maximum over them all.
    auto depth = device->createTexture(texture2D(RenderFormat::D32_FLOAT, RenderTextureFlag::DEPTH_TARGET, 16, 2));
    {
        const RenderTexture* colors[] = {color0.get(), color1.get()};
        RenderFramebufferDesc desc;
        desc.colorAttachments = colors;
        desc.colorAttachmentsCount = 2;
        desc.depthAttachment = depth.get();
        auto framebuffer = device->createFramebuffer(desc);
        const auto& d3dFramebuffer = static_cast<D3D12Framebuffer&>(*framebuffer);
        EXPECT_EQ(d3dFramebuffer.colorHandles.size(), 2u);
        // 0xFFFFFFFF is the one index the depth slot must not have once a depth attachment is
        // given.
        EXPECT_NE(d3dFramebuffer.depthHandleIndex, 0xFFFFFFFFu);
        EXPECT_EQ(framebuffer->getWidth(), 8u);
        EXPECT_EQ(framebuffer->getHeight(), 4u);
        EXPECT_EQ(device->colorTargetHeapAllocator->freeCount(), freeColor - 2);
        EXPECT_EQ(device->depthTargetHeapAllocator->freeCount(), freeDepth - 1);
    }
    EXPECT_EQ(device->colorTargetHeapAllocator->freeCount(), freeColor);
    EXPECT_EQ(device->depthTargetHeapAllocator->freeCount(), freeDepth);

    // Without colour attachments the size falls back to the depth texture's 16x2. The slot counts
    // were already checked above, so this framebuffer may live until the end of the test.
    RenderFramebufferDesc depthOnly;
    depthOnly.depthAttachment = depth.get();
    depthOnly.depthAttachmentReadOnly = true;
    auto framebuffer = device->createFramebuffer(depthOnly);
    EXPECT_EQ(framebuffer->getWidth(), 16u);
    EXPECT_EQ(framebuffer->getHeight(), 2u);
}

// Creation never returns null for these pipelines. Code that binds one has to look at its `d3d`
// member to learn whether there is a pipeline state.
TEST_F(D3D12ObjectsTest, PipelinesWithoutBytecodeOrWithAnUnknownCullModeHaveNoState) {
    const RenderPushConstantRange constants[] = {{0, 0, 0, 16, RenderShaderStageFlag::COMPUTE}};
    RenderPipelineLayoutDesc layoutDesc;
    layoutDesc.pushConstantRanges = constants;
    layoutDesc.pushConstantRangesCount = 1;
    auto layout = device->createPipelineLayout(layoutDesc);
    ASSERT_NE(static_cast<D3D12PipelineLayout&>(*layout).rootSignature, nullptr);

    // No DXIL can be made here: a shader without bytecode gives no pipeline state, silently.
    auto shader = device->createShader(nullptr, 0, "main", RenderShaderFormat::DXIL);
    EXPECT_EQ(static_cast<D3D12Shader&>(*shader).entryPointName, "main");
    RenderComputePipelineDesc computeDesc;
    computeDesc.pipelineLayout = layout.get();
    computeDesc.computeShader = shader.get();
    ::testing::internal::CaptureStderr();
    auto compute = device->createComputePipeline(computeDesc);
    // Empty output is part of the contract here: missing bytecode is not reported, unlike a call
    // that the device refuses.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(static_cast<D3D12ComputePipeline&>(*compute).d3d, nullptr);
    EXPECT_EQ(compute->getProgram("main").programIndex, 0u);

    RenderGraphicsPipelineDesc graphicsDesc;
    graphicsDesc.pipelineLayout = layout.get();
    graphicsDesc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_STRIP;
    // Topology and stencil reference are set on the command list in D3D12 instead of living in the
    // pipeline state, so the wrapper must keep them even when no state was made.
    graphicsDesc.stencilReference = 7;
    auto graphics = device->createGraphicsPipeline(graphicsDesc);
    const auto& d3dGraphics = static_cast<D3D12GraphicsPipeline&>(*graphics);
    EXPECT_EQ(d3dGraphics.d3d, nullptr);
    EXPECT_EQ(d3dGraphics.topology, D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    EXPECT_EQ(d3dGraphics.stencilReference, 7u);
}

// Both calls return objects in spite of the failure, so callers must ask the object. The error
// texts are matched in full, code and line break included.
TEST_F(D3D12ObjectsTest, SwapChainAndRayTracingAreReportedMissing) {
    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    RenderSwapChainDesc desc;
    desc.format = RenderFormat::B8G8R8A8_UNORM;
    desc.textureCount = 2;
    ::testing::internal::CaptureStderr();
    auto swapChain = queue->createSwapChain(desc);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateSwapChainForHwnd failed with error code 0x887A0004.\n");
    EXPECT_TRUE(swapChain->isEmpty());
    // needsResize() stays true while resize() keeps failing, so a caller that retries until no
    // resize is needed would never finish; isEmpty() is what tells the two cases apart.
    EXPECT_TRUE(swapChain->needsResize());
    EXPECT_FALSE(swapChain->resize());
    EXPECT_FALSE(swapChain->present(0, nullptr, 0));
    uint32_t index = 0;
    EXPECT_FALSE(swapChain->acquireTexture(nullptr, &index));
    EXPECT_EQ(swapChain->getTexture(0), nullptr);
    // The vsync setting is plain state of the wrapper: it starts on and can be switched without a
    // swap chain behind it.
    EXPECT_TRUE(swapChain->isVsync());
    swapChain->setVsync(false);
    EXPECT_FALSE(swapChain->isVsync());
    EXPECT_EQ(swapChain->getRefreshRate(), 0u);

    RenderRaytracingPipelineDesc raytracingDesc;
    ::testing::internal::CaptureStderr();
    auto raytracing = device->createRaytracingPipeline(raytracingDesc, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateStateObject failed with error code 0x80004002.\n");
    // Looking up a name that was never added yields index 0, the same index the compute pipeline
    // above gives for "main", so 0 cannot serve as a sign of a missing program.
    EXPECT_EQ(raytracing->getProgram("miss").programIndex, 0u);
}

// A record is a 32-byte shader identifier plus 8 bytes per root parameter, rounded up to 64. Three
// parameters give 32 + 24 = 56, so 64; five give 32 + 40 = 72, so 128. The second case would give
// 96 if records were rounded to 32 only.
TEST_F(D3D12ObjectsTest, ShaderBindingTableRecordsHoldTheIdentifierAndOneArgumentPerRootParameter) {
    for (const auto& [parameters, stride] : {std::pair{3u, 64u}, std::pair{5u, 128u}}) {
        SCOPED_TRACE(parameters);
        std::vector<RenderPushConstantRange> constants(parameters, RenderPushConstantRange{0, 0, 0, 4, 0});
        // Each range becomes its own root parameter, so each needs its own binding; with all of
        // them at 0 the registers would overlap within the root signature.
        for (uint32_t i = 0; i < parameters; ++i) {
            constants[i].binding = i;
        }
        RenderPipelineLayoutDesc layoutDesc;
        layoutDesc.pushConstantRanges = constants.data();
        layoutDesc.pushConstantRangesCount = parameters;
        auto layout = device->createPipelineLayout(layoutDesc);
        RenderRaytracingPipelineDesc pipelineDesc;
        pipelineDesc.pipelineLayout = layout.get();
        ::testing::internal::CaptureStderr();
        auto pipeline = device->createRaytracingPipeline(pipelineDesc, nullptr);
        ::testing::internal::GetCapturedStderr();

        // The groups keep pointers to these index arrays, which must stay alive until the table
        // has been filled.
        const uint32_t rayGen[] = {0};
        const uint32_t miss[] = {1, 2};
        RenderShaderBindingGroups groups;
        groups.rayGen = {rayGen, 1};
        groups.miss = {miss, 2};
        RenderShaderBindingTableInfo table;
        device->setShaderBindingTableInfo(table, groups, pipeline.get(), nullptr);
        EXPECT_EQ(table.groups.rayGen.offset, 0u);
        EXPECT_EQ(table.groups.rayGen.stride, stride);
        EXPECT_EQ(table.groups.rayGen.size, stride);
        // Groups follow each other without gaps: miss starts right after the single ray generation
        // record and holds two records.
        EXPECT_EQ(table.groups.miss.offset, stride);
        EXPECT_EQ(table.groups.miss.size, 2u * stride);
        EXPECT_EQ(table.groups.hitGroup.size, 0u);
        EXPECT_EQ(table.groups.hitGroup.stride, 0u);
        // One ray generation and two miss records make 3 strides, rounded up to 256: 192 bytes
        // become 256, and 384 become 512.
        EXPECT_EQ(table.tableBufferData.size(), (3u * stride + 255) & ~255u);
    }
}

// The build inputs are filled in even though the size query fails, so the records can be checked
// on a device without ray tracing. The second mesh keeps its defaults for comparison with the
// first.
TEST_F(D3D12ObjectsTest, AccelerationStructureBuildInformationIsPreparedAndItsSizesReportedMissing) {
    RenderBottomLevelASMesh meshes[2];
    meshes[0].indexFormat = RenderFormat::R32_UINT;
    meshes[0].vertexFormat = RenderFormat::R32G32B32_FLOAT;
    meshes[0].indexCount = 6;
    meshes[0].vertexCount = 4;
    meshes[0].vertexStride = 12;
    meshes[0].isOpaque = true;
    RenderBottomLevelASBuildInfo bottom;
    ::testing::internal::CaptureStderr();
    device->setBottomLevelASBuildInfo(bottom, meshes, 2, true, false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "GetRaytracingAccelerationStructurePrebuildInfo failed with error code 0x80004002.\n");
    // A geometry record takes 56 bytes in a 64-bit build. The assertion guards the cast below,
    // which reads both records straight from the byte array.
    ASSERT_EQ(bottom.buildData.size(), 2u * 56u);
    const auto* geometry = reinterpret_cast<const D3D12_RAYTRACING_GEOMETRY_DESC*>(bottom.buildData.data());
    EXPECT_EQ(geometry[0].Flags, D3D12_RAYTRACING_GEOMETRY_FLAG_NO_DUPLICATE_ANYHIT_INVOCATION |
                                     D3D12_RAYTRACING_GEOMETRY_FLAG_OPAQUE);
    EXPECT_EQ(geometry[1].Flags, D3D12_RAYTRACING_GEOMETRY_FLAG_NO_DUPLICATE_ANYHIT_INVOCATION);
    EXPECT_EQ(geometry[0].Triangles.IndexFormat, DXGI_FORMAT_R32_UINT);
    EXPECT_EQ(geometry[0].Triangles.VertexBuffer.StrideInBytes, 12u);
    // No index buffer was set on the mesh, which gives address 0 instead of a failure.
    EXPECT_EQ(geometry[0].Triangles.IndexBuffer, 0u);
    EXPECT_EQ(bottom.meshCount, 2u);
    EXPECT_TRUE(bottom.preferFastBuild);
    // With the query refused, the scratch size stays 0; it must not be taken as a size to
    // allocate.
    EXPECT_EQ(bottom.scratchSize, 0u);

    RenderTopLevelASInstance instances[3];
    // Only the middle instance is filled, so finding its values in record 1 also confirms the
    // spacing of the records.
    instances[1].instanceID = 0x1ABCDEF;
    instances[1].instanceMask = 0x1FF;
    instances[1].cullDisable = 1;
    RenderTopLevelASBuildInfo top;
    ::testing::internal::CaptureStderr();
    device->setTopLevelASBuildInfo(top, instances, 3, false, true);
    ::testing::internal::GetCapturedStderr();
    // Three records of 64 bytes are 192, rounded up to 256.
    ASSERT_EQ(top.instancesBufferData.size(), 256u);
    const auto* records = reinterpret_cast<const D3D12_RAYTRACING_INSTANCE_DESC*>(top.instancesBufferData.data());
    // D3D12 packs the ID into 24 bits and the mask into 8, so the higher bits are dropped:
    // 0x1ABCDEF becomes 0xABCDEF and 0x1FF becomes 0xFF, without spilling into the neighbouring
    // field.
    EXPECT_EQ(records[1].InstanceID, 0xABCDEFu);
    EXPECT_EQ(records[1].InstanceMask, 0xFFu);
    EXPECT_EQ(records[1].Flags, uint32_t(D3D12_RAYTRACING_INSTANCE_FLAG_TRIANGLE_CULL_DISABLE));
    EXPECT_EQ(top.instanceCount, 3u);
}

} // namespace
} // namespace d3d12_objects_test
} // namespace pravik
