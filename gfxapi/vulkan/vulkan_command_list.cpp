/*
 * Records rendering, copy, ray-tracing and query commands into one Vulkan command buffer, between
 * begin() and end(). Render passes open lazily: setFramebuffer() only stores the target, a draw or
 * clear opens the pass, and work that Vulkan forbids inside a pass closes it first. Layout setters
 * store a pipeline layout that later push-constant and descriptor calls read, so they come first
 * in a recording. Barriers read and update the stages and layout kept on the buffers and textures
 * themselves, and the copy calls take image layouts from there. Per-thread scratch arrays carry
 * variable-length arguments to Vulkan.
 */
#include "gfxapi/vulkan/vulkan_command_list.h"

#include <algorithm>
#include <vector>

#include <platform/log.h>

#include "gfxapi/vulkan/vulkan_acceleration_structure.h"
#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_command_queue.h"
#include "gfxapi/vulkan/vulkan_descriptor_set.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_framebuffer.h"
#include "gfxapi/vulkan/vulkan_mapping.h"
#include "gfxapi/vulkan/vulkan_pipeline.h"
#include "gfxapi/vulkan/vulkan_pipeline_layout.h"
#include "gfxapi/vulkan/vulkan_query_pool.h"
#include "gfxapi/vulkan/vulkan_result.h"
#include "gfxapi/vulkan/vulkan_texture.h"

namespace pravik {

namespace {

// Scratch arrays of single recording calls, shared by the lists of a thread: each call
// empties one and fills it again, so recording does not allocate once they have grown.
thread_local std::vector<VkBufferMemoryBarrier> bufferBarrierScratch;
// Vulkan reads the arrays given to a vkCmd call before that call returns, so the next recording
// call may empty them at once. Nothing may keep a pointer into them for longer.
thread_local std::vector<VkImageMemoryBarrier> imageBarrierScratch;
// Runs in parallel with vertexOffsetScratch: entry i of both describes the same binding, so the
// two are cleared and filled together.
thread_local std::vector<VkBuffer> vertexBufferScratch;
thread_local std::vector<VkDeviceSize> vertexOffsetScratch;
thread_local std::vector<VkViewport> viewportScratch;
thread_local std::vector<VkRect2D> scissorScratch;
thread_local std::vector<VkClearRect> clearRectScratch;
thread_local std::vector<VkImageCopy> imageCopyScratch;
thread_local std::vector<VkImageResolve> imageResolveScratch;

// Masks for pushConstants(): a range's own stage flags are cut down to the stages of the bind
// point being set.
constexpr VkShaderStageFlags graphicsStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT |
                                              VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT |
                                              VK_SHADER_STAGE_GEOMETRY_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
constexpr VkShaderStageFlags raytracingStages = VK_SHADER_STAGE_RAYGEN_BIT_KHR | VK_SHADER_STAGE_ANY_HIT_BIT_KHR |
                                                VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR | VK_SHADER_STAGE_MISS_BIT_KHR |
                                                VK_SHADER_STAGE_INTERSECTION_BIT_KHR |
                                                VK_SHADER_STAGE_CALLABLE_BIT_KHR;

// The casts here are unchecked, so the objects passed in must have been created by the Vulkan back
// end.
const VulkanBuffer* asBuffer(const RenderBuffer* buffer) { return static_cast<const VulkanBuffer*>(buffer); }
const VulkanTexture* asTexture(const RenderTexture* texture) { return static_cast<const VulkanTexture*>(texture); }

// A null buffer gives VK_NULL_HANDLE instead of being dereferenced; asBuffer() alone has no such
// check.
VkBuffer bufferHandle(const RenderBuffer* buffer) {
    return buffer != nullptr ? asBuffer(buffer)->vk : VK_NULL_HANDLE;
}

// The GPU address of a byte inside a buffer. The reference must name a buffer, since it is
// dereferenced without a check.
VkDeviceAddress addressOf(const RenderBufferReference& reference) {
    return reference.ref->getDeviceAddress() + reference.offset;
}

VkAccelerationStructureKHR structureHandle(const RenderAccelerationStructure* structure) {
    return static_cast<const VulkanAccelerationStructure*>(structure)->vk;
}

// A range test on the enum's order: it holds only while the block-compressed formats stay
// contiguous between these two enumerators. A format inserted between them would be treated as
// compressed too.
bool isBlockCompressed(RenderFormat format) {
    return format >= RenderFormat::BC1_TYPELESS && format <= RenderFormat::BC7_UNORM_SRGB;
}

// Adding 3 and clearing the low two bits rounds up to a multiple of 4: 5 becomes 8 & ~3 = 8, while
// 8 becomes 11 & ~3 = 8 and stays as it was.
uint32_t roundUpTo4(uint32_t value) { return (value + 3u) & ~3u; }

// Names one mip level of one array layer, with the aspect that fits the texture's format. The
// trailing 1 is the layer count.
VkImageSubresourceLayers oneLayer(const VulkanTexture& texture, uint32_t mipLevel, uint32_t arrayLayer) {
    return {vulkanTextureAspect(texture), mipLevel, arrayLayer, 1};
}

// Right and bottom are exclusive: left 10 and right 30 give a width of 20. They must not be
// smaller than left and top, because the difference is cast to unsigned and a negative one would
// become a huge extent. Only the first layer of the attachment is cleared.
VkClearRect toClearRect(const RenderRect& rect) {
    VkClearRect clearRect = {};
    clearRect.rect.offset = {rect.left, rect.top};
    clearRect.rect.extent = {uint32_t(rect.right - rect.left), uint32_t(rect.bottom - rect.top)};
    clearRect.baseArrayLayer = 0;
    clearRect.layerCount = 1;
    return clearRect;
}

// Same edge rule as toClearRect(): exclusive right and bottom, never less than left and top.
VkRect2D toVkRect(const RenderRect& rect) {
    return {{rect.left, rect.top}, {uint32_t(rect.right - rect.left), uint32_t(rect.bottom - rect.top)}};
}

// The buffer side of a copy between a buffer footprint and one subresource of a texture;
// block-compressed rows and heights are whole blocks of 4.
VkBufferImageCopy bufferImageRegion(const RenderTextureCopyLocation& bufferLocation, const VulkanTexture& texture,
                                    const RenderTextureCopyLocation& textureLocation) {
    const auto& footprint = bufferLocation.placedFootprint;
    const bool blocks = isBlockCompressed(texture.desc.format);
    VkBufferImageCopy region = {};
    region.bufferOffset = footprint.offset;
    // Vulkan counts the row length and image height in texels even for compressed formats, and
    // wants whole blocks there. A 2 by 2 mip of such a texture is still stored as one block, so
    // its footprint of 2 becomes 4. The copied extent is set by the caller and is not rounded.
    region.bufferRowLength = blocks ? roundUpTo4(footprint.rowWidth) : footprint.rowWidth;
    region.bufferImageHeight = blocks ? roundUpTo4(footprint.height) : footprint.height;
    region.imageSubresource =
        oneLayer(texture, textureLocation.subresource.index, textureLocation.subresource.arrayIndex);
    return region;
}

} // namespace

// Translates the interface's stage bits into Vulkan pipeline stages. With no known bit set the
// result is 0, which vkCmdPipelineBarrier does not accept as a stage mask by itself; barriers()
// therefore adds a top-of-pipe or bottom-of-pipe bit to what it gets from here.
VkPipelineStageFlags vulkanBarrierStages(uint32_t stages, const RenderDeviceCapabilities& capabilities) {
    VkPipelineStageFlags flags = 0;
    if ((stages & RenderBarrierStage::GRAPHICS) != 0) {
        flags |= VK_PIPELINE_STAGE_DRAW_INDIRECT_BIT | VK_PIPELINE_STAGE_VERTEX_INPUT_BIT |
                 VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT |
                 VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT |
                 VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
        // Vulkan allows the geometry stage bit in a barrier only where the geometry shader feature
        // is enabled, so it depends on the capability.
        if (capabilities.geometryShader) {
            flags |= VK_PIPELINE_STAGE_GEOMETRY_SHADER_BIT;
        }
    }
    if ((stages & RenderBarrierStage::COMPUTE) != 0) {
        flags |= VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
        // Ray tracing and acceleration structure builds count as compute work here. A COMPUTE
        // barrier therefore also orders a build before the traces or further builds that read its
        // result. The bits belong to extensions and are left out on devices without them.
        if (capabilities.raytracing) {
            flags |= VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR |
                     VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR;
        }
    }
    if ((stages & RenderBarrierStage::COPY) != 0) {
        // The host stage goes along with transfers so that CPU access to mapped memory, such as
        // filling an upload buffer or reading one back, is covered by the same barrier.
        flags |= VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT;
    }
    return flags;
}

// Picks the aspect from the depth-target flag first and the format second, so a texture without
// that flag counts as colour whatever its format is. Barriers, copies and resolves all take their
// aspect from here.
VkImageAspectFlags vulkanTextureAspect(const VulkanTexture& texture) {
    if ((texture.desc.flags & RenderTextureFlag::DEPTH_TARGET) == 0) {
        return VK_IMAGE_ASPECT_COLOR_BIT;
    }
    // The one format treated as carrying stencil. A layout transition of a combined image has to
    // name both aspects unless separate depth and stencil layouts are enabled.
    if (texture.desc.format == RenderFormat::D32_FLOAT_S8_UINT) {
        return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    }
    return VK_IMAGE_ASPECT_DEPTH_BIT;
}

// Gives other back-end code the raw handle behind the interface type. The list must be a
// VulkanCommandList; the handle is null if its allocation failed.
VkCommandBuffer vulkanCommandBuffer(const RenderCommandList* commandList) {
    return static_cast<const VulkanCommandList*>(commandList)->commandBuffer;
}

// Creates a pool of its own for the single command buffer, so lists do not share a pool, which
// Vulkan would require them to synchronise. Failures are reported and leave a null handle, which
// the destructor checks for. The queue is kept by pointer and must outlive the list, since
// recording and destruction both reach the device through it.
VulkanCommandList::VulkanCommandList(VulkanCommandQueue* commandQueue) : commandQueue(commandQueue) {
    const VulkanDevice* device = commandQueue->device;
    VkCommandPoolCreateInfo poolInfo = {};
    poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    // Without this flag the buffer could not be reset one at a time, as begin() does with
    // vkResetCommandBuffer.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    // Command buffers may be submitted only to queues of the family their pool was created for, so
    // the family follows the type of the owning queue.
    poolInfo.queueFamilyIndex = vulkanQueueFamilyFor(device->queueFamilyIndices, commandQueue->type);
    VkResult result = vkCreateCommandPool(device->vk, &poolInfo, nullptr, &commandPool);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateCommandPool", result);
        commandPool = VK_NULL_HANDLE;
        return;
    }
    VkCommandBufferAllocateInfo allocateInfo = {};
    allocateInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocateInfo.commandPool = commandPool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    result = vkAllocateCommandBuffers(device->vk, &allocateInfo, &commandBuffer);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkAllocateCommandBuffers", result);
        commandBuffer = VK_NULL_HANDLE;
    }
}

VulkanCommandList::~VulkanCommandList() {
    const VulkanDevice* device = commandQueue->device;
    // The buffer goes back to its pool before the pool is destroyed. Neither may still be in use
    // by the GPU at this point.
    if (commandBuffer != VK_NULL_HANDLE) {
        vkFreeCommandBuffers(device->vk, commandPool, 1, &commandBuffer);
    }
    if (commandPool != VK_NULL_HANDLE) {
        vkDestroyCommandPool(device->vk, commandPool, nullptr);
    }
}

// Starts a new recording and drops the previous one. The GPU must have finished with the earlier
// submission, as a pending command buffer must not be reset.
void VulkanCommandList::begin() {
    vkResetCommandBuffer(commandBuffer, 0);
    VkCommandBufferBeginInfo beginInfo = {};
    beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    // Each recording is submitted once at most; the list has to go through begin() again before
    // its next submission.
    beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    const VkResult result = vkBeginCommandBuffer(commandBuffer, &beginInfo);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkBeginCommandBuffer", result);
    }
}

// Finishes the recording. On success the framebuffer and pipeline layouts are forgotten, so the
// next recording has to set them again before it draws, clears, pushes constants or binds sets.
void VulkanCommandList::end() {
    // Vulkan does not allow a command buffer to end while a render pass is still open, and the
    // last draw or clear may have left one.
    closeRenderPass();
    const VkResult result = vkEndCommandBuffer(commandBuffer);
    if (result != VK_SUCCESS) {
        // The recording state is kept so the caller can see what was set.
        reportVulkanFailure("vkEndCommandBuffer", result);
        return;
    }
    targetFramebuffer = nullptr;
    activeComputePipelineLayout = nullptr;
    activeGraphicsPipelineLayout = nullptr;
    activeRaytracingPipelineLayout = nullptr;
}

// Begins a pass on the current framebuffer unless one is already open, so consecutive draws and
// clears share a pass. setFramebuffer() must have been called with a framebuffer before, since it
// is dereferenced here.
void VulkanCommandList::openRenderPass() {
    if (activeRenderPass != VK_NULL_HANDLE) {
        return;
    }
    VkRenderPassBeginInfo beginInfo = {};
    beginInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    beginInfo.renderPass = targetFramebuffer->renderPass;
    beginInfo.framebuffer = targetFramebuffer->vk;
    // The pass covers the whole framebuffer and passes no clear values. Clearing is done by
    // separate commands within the pass, in clearAttachment().
    beginInfo.renderArea.offset = {0, 0};
    beginInfo.renderArea.extent = {targetFramebuffer->width, targetFramebuffer->height};
    vkCmdBeginRenderPass(commandBuffer, &beginInfo, VK_SUBPASS_CONTENTS_INLINE);
    // A handle other than null marks the pass as open; closeRenderPass() resets it. The two must
    // stay in step with the begin and end commands, or passes would be nested or ended twice.
    activeRenderPass = targetFramebuffer->renderPass;
}

// Does nothing when no pass is open, so callers need not check. The framebuffer stays set, and the
// next draw or clear opens a new pass on it.
void VulkanCommandList::closeRenderPass() {
    if (activeRenderPass != VK_NULL_HANDLE) {
        vkCmdEndRenderPass(commandBuffer);
        activeRenderPass = VK_NULL_HANDLE;
    }
}

// Records one pipeline barrier for all the given resources. The source side comes from the stages
// stored by each resource's previous barrier, the destination side from the stages argument. That
// bookkeeping changes at recording time, not when the GPU runs the commands, so lists touching the
// same resource need to be submitted in the order in which they were recorded.
void VulkanCommandList::barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers,
                                 uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                                 uint32_t textureBarriersCount) {
    // Returning before closeRenderPass() lets an empty call leave the open pass alone.
    if (bufferBarriersCount == 0 && textureBarriersCount == 0) {
        return;
    }
    closeRenderPass();
    const RenderDeviceCapabilities& capabilities = commandQueue->device->capabilities;
    // A resource that had no barrier yet has stored stages of 0 and adds nothing to the mask. This
    // bit keeps the mask from being empty then, with no earlier work to wait for.
    VkPipelineStageFlags sourceStages = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;

    bufferBarrierScratch.clear();
    for (uint32_t i = 0; i < bufferBarriersCount; i++) {
        // The interface hands out const pointers, but the stored stages have to be updated; the
        // const is cast away for that alone.
        auto* buffer = const_cast<VulkanBuffer*>(asBuffer(bufferBarriers[i].buffer));
        VkBufferMemoryBarrier barrier = {};
        barrier.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
        // The widest access masks are used because the interface passes stages only, not kinds of
        // access. The same goes for the images below.
        barrier.srcAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        // Equal, ignored families mean that the barrier does not transfer ownership between queue
        // families.
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.buffer = buffer->vk;
        barrier.offset = 0;
        barrier.size = buffer->desc.size;
        bufferBarrierScratch.push_back(barrier);
        // The old stages must be read before the next line overwrites them. For a buffer last used
        // with COPY and now passed with COMPUTE, transfer and host stages enter the source mask,
        // and COMPUTE is stored for the next barrier.
        sourceStages |= vulkanBarrierStages(buffer->barrierStages, capabilities);
        buffer->barrierStages = stages;
    }

    imageBarrierScratch.clear();
    for (uint32_t i = 0; i < textureBarriersCount; i++) {
        auto* texture = const_cast<VulkanTexture*>(asTexture(textureBarriers[i].texture));
        VkImageMemoryBarrier barrier = {};
        barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
        barrier.srcAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        // The old layout is the one stored by the previous barrier, so it has to match the image's
        // real layout. If something else moved the image without updating the field, this
        // transition would start from the wrong layout.
        barrier.oldLayout = toVkImageLayout(texture->textureLayout);
        barrier.newLayout = toVkImageLayout(textureBarriers[i].layout);
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = texture->vk;
        // One layout is stored per texture, so the transition covers all its mip levels and array
        // layers together.
        barrier.subresourceRange = {vulkanTextureAspect(*texture), 0, texture->desc.mipLevels, 0,
                                    texture->desc.arraySize};
        imageBarrierScratch.push_back(barrier);
        sourceStages |= vulkanBarrierStages(texture->barrierStages, capabilities);
        // Stored only after the barrier above took the old value. A texture listed twice in one
        // call would therefore go from its first new layout to its second.
        texture->textureLayout = textureBarriers[i].layout;
        texture->barrierStages = stages;
    }

    // Bottom of pipe keeps the destination mask valid when the requested stages map to nothing.
    const VkPipelineStageFlags destinationStages =
        vulkanBarrierStages(stages, capabilities) | VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT;
    vkCmdPipelineBarrier(commandBuffer, sourceStages, destinationStages, 0, 0, nullptr,
                         uint32_t(bufferBarrierScratch.size()), bufferBarrierScratch.data(),
                         uint32_t(imageBarrierScratch.size()), imageBarrierScratch.data());
}

// Dispatches, ray tracing, resolves, builds and query resets are not allowed inside a
// render pass: each closes the open one.
void VulkanCommandList::dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) {
    closeRenderPass();
    vkCmdDispatch(commandBuffer, threadGroupCountX, threadGroupCountY, threadGroupCountZ);
}

// Turns the four shader groups into address regions of the binding table and launches width by
// height by depth rays. The table is a buffer reference, whose offset is already part of the base
// address.
void VulkanCommandList::traceRays(uint32_t width, uint32_t height, uint32_t depth,
                                  const RenderBufferReference& shaderBindingTable,
                                  const RenderShaderBindingGroupsInfo& groups) {
    closeRenderPass();
    const VkDeviceAddress base = addressOf(shaderBindingTable);
    auto region = [base](const RenderShaderBindingGroupInfo& group, bool isRayGen) {
        VkStridedDeviceAddressRegionKHR strided = {};
        // With a group offset of 64, a start index of 2 and a stride of 32, the region starts at
        // base + 64 + 2 * 32 = base + 128. A group of size 0 gets a null address, which marks the
        // region as unused. The cast makes the product 64 bits wide.
        strided.deviceAddress =
            group.size != 0 ? base + group.offset + VkDeviceAddress(group.startIndex) * group.stride : 0;
        strided.stride = group.stride;
        // The ray-generation region holds exactly one record.
        strided.size = isRayGen ? group.stride : group.size;
        return strided;
    };
    const VkStridedDeviceAddressRegionKHR rayGen = region(groups.rayGen, true);
    const VkStridedDeviceAddressRegionKHR miss = region(groups.miss, false);
    const VkStridedDeviceAddressRegionKHR hitGroup = region(groups.hitGroup, false);
    const VkStridedDeviceAddressRegionKHR callable = region(groups.callable, false);
    vkCmdTraceRaysKHR(commandBuffer, &rayGen, &miss, &hitGroup, &callable, width, height, depth);
}

// Opens the pass if needed, so the first draw after a barrier, copy or dispatch starts a new one
// by itself.
void VulkanCommandList::drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount,
                                      uint32_t startVertexLocation, uint32_t startInstanceLocation) {
    openRenderPass();
    vkCmdDraw(commandBuffer, vertexCountPerInstance, instanceCount, startVertexLocation, startInstanceLocation);
}

// The base vertex is added to each index read from the buffer: index 5 with a base of 100 fetches
// vertex 105. An index buffer must have been bound earlier in the recording.
void VulkanCommandList::drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                                             uint32_t startIndexLocation, int32_t baseVertexLocation,
                                             uint32_t startInstanceLocation) {
    openRenderPass();
    vkCmdDrawIndexed(commandBuffer, indexCountPerInstance, instanceCount, startIndexLocation, baseVertexLocation,
                     startInstanceLocation);
}

// The type stored in the pipeline decides both the bind point and the concrete class to cast to.
// Each bind point keeps its own pipeline, so binding a compute pipeline leaves the graphics one in
// place. Binding is allowed inside and outside a pass, so the pass is not touched.
void VulkanCommandList::setPipeline(const RenderPipeline* pipeline) {
    const auto* vulkanPipeline = static_cast<const VulkanPipeline*>(pipeline);
    switch (vulkanPipeline->type) {
    case RenderPipelineType::COMPUTE:
        vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE,
                          static_cast<const VulkanComputePipeline*>(vulkanPipeline)->vk);
        break;
    case RenderPipelineType::GRAPHICS:
        vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS,
                          static_cast<const VulkanGraphicsPipeline*>(vulkanPipeline)->vk);
        break;
    case RenderPipelineType::RAYTRACING:
        vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR,
                          static_cast<const VulkanRaytracingPipeline*>(vulkanPipeline)->vk);
        break;
    default: break;
    }
}

// Writes to one of the layout's push-constant ranges, chosen by index. The offset counts from the
// start of that range, and a size of 0 stands for the range's full size. For a range at 16 of 32
// bytes, offset 4 and size 8 write bytes 20 to 27, while offset 0 and size 0 write bytes 16 to 47.
// The layout must have been set, as it is dereferenced here.
void VulkanCommandList::pushConstants(const VulkanPipelineLayout* layout, VkShaderStageFlags stageMask,
                                      uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) {
    const VkPushConstantRange& range = layout->pushConstantRanges[rangeIndex];
    vkCmdPushConstants(commandBuffer, layout->vk, range.stageFlags & stageMask, range.offset + offset,
                       size != 0 ? size : range.size, data);
}

// Binds one set at the given index, without dynamic offsets. The layout comes from the setter of
// the same bind point, which therefore has to run first.
void VulkanCommandList::bindDescriptorSet(VkPipelineBindPoint bindPoint, const VulkanPipelineLayout* layout,
                                          RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    const VkDescriptorSet set = static_cast<const VulkanDescriptorSet*>(descriptorSet)->vk;
    vkCmdBindDescriptorSets(commandBuffer, bindPoint, layout->vk, setIndex, 1, &set, 0, nullptr);
}

// Records nothing: Vulkan takes the layout as an argument of each push or bind, so it is only
// remembered here. The graphics and ray-tracing versions work the same way, each with a field of
// its own.
void VulkanCommandList::setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeComputePipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                uint32_t size) {
    pushConstants(activeComputePipelineLayout, VK_SHADER_STAGE_COMPUTE_BIT, rangeIndex, data, offset, size);
}

void VulkanCommandList::setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_COMPUTE, activeComputePipelineLayout, descriptorSet, setIndex);
}

void VulkanCommandList::setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeGraphicsPipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                 uint32_t size) {
    pushConstants(activeGraphicsPipelineLayout, graphicsStages, rangeIndex, data, offset, size);
}

void VulkanCommandList::setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_GRAPHICS, activeGraphicsPipelineLayout, descriptorSet, setIndex);
}

// Root descriptors are a Direct3D 12 notion; Vulkan binds everything through sets.
void VulkanCommandList::setGraphicsRootDescriptor(const RenderBufferReference&, uint32_t) {}

void VulkanCommandList::setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeRaytracingPipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                   uint32_t size) {
    pushConstants(activeRaytracingPipelineLayout, raytracingStages, rangeIndex, data, offset, size);
}

void VulkanCommandList::setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, activeRaytracingPipelineLayout, descriptorSet,
                      setIndex);
}

void VulkanCommandList::setIndexBuffer(const RenderIndexBufferView* view) {
    // A null view leaves the earlier binding in place.
    if (view == nullptr) {
        return;
    }
    // 32-bit indices are the default: any format other than the two handled below is read as such.
    VkIndexType indexType = VK_INDEX_TYPE_UINT32;
    switch (view->format) {
    case RenderFormat::R16_UINT: indexType = VK_INDEX_TYPE_UINT16; break;
    case RenderFormat::R8_UINT:
        // Only a device with the 8-bit index feature on reads such a buffer; elsewhere the
        // binding is refused and the previous one stays.
        if (!commandQueue->device->capabilities.indexTypeUint8) {
            platform::log_line(platform::LogChannel::runtime, "8-bit index buffers are not supported by this device.");
            return;
        }
        indexType = VK_INDEX_TYPE_UINT8_EXT;
        break;
    default: break;
    }
    vkCmdBindIndexBuffer(commandBuffer, bufferHandle(view->buffer.ref), view->buffer.offset, indexType);
}

// Binds consecutive slots: a start slot of 2 with three views fills bindings 2, 3 and 4. Null
// views or a count of 0 leave the bindings as they are.
void VulkanCommandList::setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                                         const RenderInputSlot*) {
    if (views == nullptr || viewCount == 0) {
        return;
    }
    // An empty slot gets the device's null buffer unless null descriptors let it stay empty.
    const VulkanDevice* device = commandQueue->device;
    // Vulkan accepts a null handle among vertex buffers only when the null-descriptor feature is
    // enabled, which is why the device may have to supply a real buffer instead.
    VkBuffer emptySlot = VK_NULL_HANDLE;
    if (!device->nullDescriptor && device->nullBuffer != nullptr) {
        emptySlot = asBuffer(device->nullBuffer.get())->vk;
    }
    vertexBufferScratch.clear();
    vertexOffsetScratch.clear();
    for (uint32_t i = 0; i < viewCount; i++) {
        const RenderBufferReference& reference = views[i].buffer;
        vertexBufferScratch.push_back(reference.ref != nullptr ? asBuffer(reference.ref)->vk : emptySlot);
        vertexOffsetScratch.push_back(reference.offset);
    }
    vkCmdBindVertexBuffers(commandBuffer, startSlot, viewCount, vertexBufferScratch.data(),
                           vertexOffsetScratch.data());
}

void VulkanCommandList::setViewports(const RenderViewport* viewports, uint32_t count) {
    // MENDED: a count of 0 records nothing; Vulkan refuses an empty viewport call.
    static_assert(sizeof(RenderViewport) == sizeof(VkViewport));
    if (count == 0) {
        return;
    }
    // The common single viewport is built on the stack and does not touch the scratch array.
    if (count == 1) {
        const VkViewport viewport = {viewports[0].x,      viewports[0].y,        viewports[0].width,
                                     viewports[0].height, viewports[0].minDepth, viewports[0].maxDepth};
        vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
        return;
    }
    viewportScratch.clear();
    for (uint32_t i = 0; i < count; i++) {
        const RenderViewport& v = viewports[i];
        viewportScratch.push_back({v.x, v.y, v.width, v.height, v.minDepth, v.maxDepth});
    }
    vkCmdSetViewport(commandBuffer, 0, count, viewportScratch.data());
}

void VulkanCommandList::setScissors(const RenderRect* scissorRects, uint32_t count) {
    // Vulkan wants at least one scissor per call, so an empty list keeps the earlier ones.
    if (count == 0) {
        return;
    }
    if (count == 1) {
        const VkRect2D scissor = toVkRect(scissorRects[0]);
        vkCmdSetScissor(commandBuffer, 0, 1, &scissor);
        return;
    }
    scissorScratch.clear();
    for (uint32_t i = 0; i < count; i++) {
        scissorScratch.push_back(toVkRect(scissorRects[i]));
    }
    vkCmdSetScissor(commandBuffer, 0, count, scissorScratch.data());
}

// Closes the pass of the previous framebuffer before replacing the target; otherwise
// openRenderPass() would find a pass open and later draws would still go to the old one. The new
// pass waits for the first draw or clear.
void VulkanCommandList::setFramebuffer(const RenderFramebuffer* framebuffer) {
    closeRenderPass();
    targetFramebuffer = static_cast<const VulkanFramebuffer*>(framebuffer);
}

// Has an effect only with pipelines that enable depth bias and leave it as dynamic state.
void VulkanCommandList::setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) {
    vkCmdSetDepthBias(commandBuffer, depthBias, depthBiasClamp, slopeScaledDepthBias);
}

// Shared by the colour and depth clears. vkCmdClearAttachments is valid only inside a render pass,
// so both callers open it first.
void VulkanCommandList::clearAttachment(const VkClearAttachment& attachment, const RenderRect* clearRects,
                                        uint32_t clearRectsCount) {
    clearRectScratch.clear();
    // No rectangles means the whole framebuffer. The loop below then has nothing to add, so the
    // array holds at least one rectangle, as Vulkan demands.
    if (clearRectsCount == 0) {
        clearRectScratch.push_back(toClearRect(
            {0, 0, int32_t(targetFramebuffer->width), int32_t(targetFramebuffer->height)}));
    }
    for (uint32_t i = 0; i < clearRectsCount; i++) {
        clearRectScratch.push_back(toClearRect(clearRects[i]));
    }
    vkCmdClearAttachments(commandBuffer, 1, &attachment, uint32_t(clearRectScratch.size()), clearRectScratch.data());
}

void VulkanCommandList::clearColor(uint32_t attachmentIndex, const RenderColor& colorValue,
                                   const RenderRect* clearRects, uint32_t clearRectsCount) {
    openRenderPass();
    VkClearAttachment attachment = {};
    attachment.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    // An index into the colour attachments of the current subpass, not into the framebuffer's full
    // attachment list.
    attachment.colorAttachment = attachmentIndex;
    attachment.clearValue.color.float32[0] = colorValue.r;
    attachment.clearValue.color.float32[1] = colorValue.g;
    attachment.clearValue.color.float32[2] = colorValue.b;
    attachment.clearValue.color.float32[3] = colorValue.a;
    clearAttachment(attachment, clearRects, clearRectsCount);
}

void VulkanCommandList::clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                                   const RenderRect* clearRects, uint32_t clearRectsCount) {
    openRenderPass();
    VkClearAttachment attachment = {};
    if (clearDepth) {
        attachment.aspectMask |= VK_IMAGE_ASPECT_DEPTH_BIT;
    }
    if (clearStencil) {
        attachment.aspectMask |= VK_IMAGE_ASPECT_STENCIL_BIT;
    }
    // With neither aspect chosen there is nothing to clear, and Vulkan does not accept an empty
    // aspect mask.
    if (attachment.aspectMask == 0) {
        return;
    }
    attachment.clearValue.depthStencil = {depthValue, stencilValue};
    clearAttachment(attachment, clearRects, clearRectsCount);
}

void VulkanCommandList::copyBufferRegion(const RenderBufferReference& dstBuffer,
                                         const RenderBufferReference& srcBuffer, uint64_t size) {
    closeRenderPass();
    // VkBufferCopy takes the source offset first, the reverse of this method's parameter order.
    // Both ranges must lie inside their buffers, and the size must be above 0.
    const VkBufferCopy region = {srcBuffer.offset, dstBuffer.offset, size};
    vkCmdCopyBuffer(commandBuffer, asBuffer(srcBuffer.ref)->vk, asBuffer(dstBuffer.ref)->vk, 1, &region);
}

// Chooses between buffer to texture, texture to buffer and texture to texture by the types of the
// two locations. No layouts are changed here: the textures must already be in a layout fit for
// transfers through barriers(), because the stored one is passed to Vulkan as it is.
void VulkanCommandList::copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                          const RenderTextureCopyLocation& srcLocation, uint32_t dstX, uint32_t dstY,
                                          uint32_t dstZ, const RenderBox* srcBox) {
    closeRenderPass();
    if (dstLocation.type == RenderTextureCopyType::SUBRESOURCE &&
        srcLocation.type == RenderTextureCopyType::PLACED_FOOTPRINT) {
        const VulkanTexture& dst = *asTexture(dstLocation.texture);
        const auto& footprint = srcLocation.placedFootprint;
        VkBufferImageCopy region = bufferImageRegion(srcLocation, dst, dstLocation);
        // The destination position applies to the texture. Where the data starts in the buffer
        // comes from the footprint's offset.
        region.imageOffset = {int32_t(dstX), int32_t(dstY), int32_t(dstZ)};
        region.imageExtent = {footprint.width, footprint.height, footprint.depth};
        vkCmdCopyBufferToImage(commandBuffer, asBuffer(srcLocation.buffer)->vk, dst.vk,
                               toVkImageLayout(dst.textureLayout), 1, &region);
        return;
    }
    if (dstLocation.type == RenderTextureCopyType::PLACED_FOOTPRINT &&
        srcLocation.type == RenderTextureCopyType::SUBRESOURCE) {
        // MENDED: texture to buffer (read-backs such as screenshots) is copied; the call crashed on it.
        // The footprint describes the buffer side.
        const VulkanTexture& src = *asTexture(srcLocation.texture);
        const auto& footprint = dstLocation.placedFootprint;
        VkBufferImageCopy region = bufferImageRegion(dstLocation, src, srcLocation);
        // The box picks the part of the texture to read, with exclusive far edges: left 16 and
        // right 48 copy 32 texels per row. Without a box the read starts at the origin and takes
        // the footprint's size. In both cases the footprint sets the row length and height in the
        // buffer.
        if (srcBox != nullptr) {
            region.imageOffset = {srcBox->left, srcBox->top, srcBox->front};
            region.imageExtent = {uint32_t(srcBox->right - srcBox->left), uint32_t(srcBox->bottom - srcBox->top),
                                  uint32_t(srcBox->back - srcBox->front)};
        } else {
            region.imageExtent = {footprint.width, footprint.height, footprint.depth};
        }
        vkCmdCopyImageToBuffer(commandBuffer, src.vk, toVkImageLayout(src.textureLayout),
                               asBuffer(dstLocation.buffer)->vk, 1, &region);
        return;
    }
    // Texture to texture: both locations have to name a texture, since both are dereferenced.
    // Source and destination have separate mip levels and layers, so a copy may move data between
    // different ones.
    const VulkanTexture& dst = *asTexture(dstLocation.texture);
    const VulkanTexture& src = *asTexture(srcLocation.texture);
    VkImageCopy region = {};
    region.srcSubresource = oneLayer(src, srcLocation.subresource.index, srcLocation.subresource.arrayIndex);
    region.dstSubresource = oneLayer(dst, dstLocation.subresource.index, dstLocation.subresource.arrayIndex);
    region.dstOffset = {int32_t(dstX), int32_t(dstY), int32_t(dstZ)};
    if (srcBox != nullptr) {
        region.srcOffset = {srcBox->left, srcBox->top, srcBox->front};
        region.extent = {uint32_t(srcBox->right - srcBox->left), uint32_t(srcBox->bottom - srcBox->top),
                         uint32_t(srcBox->back - srcBox->front)};
    } else {
        region.extent = {src.desc.width, src.desc.height, src.desc.depth};
    }
    vkCmdCopyImage(commandBuffer, src.vk, toVkImageLayout(src.textureLayout), dst.vk,
                   toVkImageLayout(dst.textureLayout), 1, &region);
}

void VulkanCommandList::copyBuffer(const RenderBuffer* dst, const RenderBuffer* src) {
    closeRenderPass();
    // MENDED: never more than either buffer holds: a larger destination made the copy read past the source.
    const VkBufferCopy region = {0, 0, std::min(asBuffer(dst)->desc.size, asBuffer(src)->desc.size)};
    vkCmdCopyBuffer(commandBuffer, asBuffer(src)->vk, asBuffer(dst)->vk, 1, &region);
}

// Copies the mip chain of the first array layer in one command, with one region per level. The
// number of levels and their sizes come from the destination, so the source needs at least as many
// levels, each no smaller.
void VulkanCommandList::copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    closeRenderPass();
    const VulkanTexture& dst = *asTexture(dstTexture);
    const VulkanTexture& src = *asTexture(srcTexture);
    imageCopyScratch.clear();
    for (uint32_t level = 0; level < dst.desc.mipLevels; level++) {
        VkImageCopy region = {};
        region.srcSubresource = oneLayer(src, level, 0);
        region.dstSubresource = oneLayer(dst, level, 0);
        // Each level halves the size, and a side that reaches 0 is held at 1. A 256 by 64 texture
        // at level 7 gives 2 by 1, because 64 >> 7 is 0, which Vulkan does not accept as an
        // extent.
        region.extent = {std::max(dst.desc.width >> level, 1u), std::max(dst.desc.height >> level, 1u),
                         std::max(dst.desc.depth >> level, 1u)};
        imageCopyScratch.push_back(region);
    }
    vkCmdCopyImage(commandBuffer, src.vk, toVkImageLayout(src.textureLayout), dst.vk,
                   toVkImageLayout(dst.textureLayout), uint32_t(imageCopyScratch.size()), imageCopyScratch.data());
}

// The null rectangle makes the region start at the source's origin and take its extent from the
// destination.
void VulkanCommandList::resolveTexture(const RenderTexture* dst, const RenderTexture* src) {
    resolveTextureRegion(dst, 0, 0, src, nullptr, RenderResolveMode::AVERAGE);
}

// Vulkan resolves average colour samples; the mode has no native counterpart here.
void VulkanCommandList::resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY,
                                             const RenderTexture* srcTexture, const RenderRect* srcRect,
                                             RenderResolveMode) {
    closeRenderPass();
    const VulkanTexture& dst = *asTexture(dstTexture);
    const VulkanTexture& src = *asTexture(srcTexture);
    imageResolveScratch.clear();
    for (uint32_t level = 0; level < dst.desc.mipLevels; level++) {
        VkImageResolve region = {};
        region.srcSubresource = oneLayer(src, level, 0);
        region.dstSubresource = oneLayer(dst, level, 0);
        region.dstOffset = {int32_t(dstX), int32_t(dstY), 0};
        if (srcRect != nullptr) {
            region.srcOffset = {srcRect->left, srcRect->top, 0};
            region.extent = {uint32_t(srcRect->right - srcRect->left), uint32_t(srcRect->bottom - srcRect->top),
                             dst.desc.depth};
        } else {
            region.extent = {dst.desc.width, dst.desc.height, dst.desc.depth};
        }
        imageResolveScratch.push_back(region);
    }
    vkCmdResolveImage(commandBuffer, src.vk, toVkImageLayout(src.textureLayout), dst.vk,
                      toVkImageLayout(dst.textureLayout), uint32_t(imageResolveScratch.size()),
                      imageResolveScratch.data());
}

// Records a full build of a bottom-level structure on the GPU. Geometries and ranges both come
// from the build info, prepared beforehand, and must have meshCount entries each. The scratch and
// geometry buffers are read when the commands execute, so they must live until then. A barrier is
// needed before a top-level build or a trace uses the result.
void VulkanCommandList::buildBottomLevelAS(const RenderAccelerationStructure* dst,
                                           const RenderBufferReference& scratchBuffer,
                                           const RenderBottomLevelASBuildInfo& buildInfo) {
    closeRenderPass();
    VkAccelerationStructureBuildGeometryInfoKHR info = {};
    info.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR;
    info.type = VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    info.flags = vulkanBuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    info.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    info.dstAccelerationStructure = structureHandle(dst);
    info.geometryCount = buildInfo.meshCount;
    info.pGeometries = vulkanBuildGeometries(buildInfo);
    info.scratchData.deviceAddress = addressOf(scratchBuffer);
    // MENDED: one range per geometry, as Vulkan reads them; one range holding the total read past the array.
    // The prepared ranges carry each mesh's own primitive count.
    const VkAccelerationStructureBuildRangeInfoKHR* ranges = vulkanBuildRanges(buildInfo);
    // Vulkan takes an array of pointers here, one per build and each leading to that build's array
    // of ranges. With a single build, the address of the one pointer serves as that array.
    vkCmdBuildAccelerationStructuresKHR(commandBuffer, 1, &info, &ranges);
}

void VulkanCommandList::buildTopLevelAS(const RenderAccelerationStructure* dst,
                                        const RenderBufferReference& scratchBuffer,
                                        const RenderBufferReference& instancesBuffer,
                                        const RenderTopLevelASBuildInfo& buildInfo) {
    // The geometry, info and range below are locals. That is enough because Vulkan reads them
    // while recording; only the buffers behind the device addresses have to last until execution.
    closeRenderPass();
    VkAccelerationStructureGeometryKHR geometry = {};
    geometry.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR;
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    geometry.geometry.instances.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR;
    // The instances lie one after another in the buffer as whole records, not as a list of
    // addresses pointing to them.
    geometry.geometry.instances.arrayOfPointers = VK_FALSE;
    geometry.geometry.instances.data.deviceAddress = addressOf(instancesBuffer);
    VkAccelerationStructureBuildGeometryInfoKHR info = {};
    info.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR;
    info.type = VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    // The preferences served only the size query the device made.
    info.flags = 0;
    info.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    info.dstAccelerationStructure = structureHandle(dst);
    info.geometryCount = 1;
    info.pGeometries = &geometry;
    info.scratchData.deviceAddress = addressOf(scratchBuffer);
    VkAccelerationStructureBuildRangeInfoKHR range = {};
    // For instance geometry a primitive is an instance, so the single range carries the instance
    // count. Its offsets stay 0, so reading starts at the address given above.
    range.primitiveCount = buildInfo.instanceCount;
    const VkAccelerationStructureBuildRangeInfoKHR* ranges = &range;
    vkCmdBuildAccelerationStructuresKHR(commandBuffer, 1, &info, &ranges);
}

// The render pass keeps the attachments' contents; there is nothing to discard.
void VulkanCommandList::discardTexture(const RenderTexture*) {}

// Queries have to be reset before they are written again, so this belongs ahead of the
// writeTimestamp() calls that use the same indices.
void VulkanCommandList::resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex,
                                       uint32_t queryCount) {
    closeRenderPass();
    vkCmdResetQueryPool(commandBuffer, static_cast<const VulkanQueryPool*>(queryPool)->vk, queryFirstIndex,
                        queryCount);
}

// The bottom-of-pipe stage makes the GPU write the time once all earlier commands have finished. A
// pair of timestamps around some work therefore measures it up to its completion. Timestamps are
// allowed inside and outside a render pass, so an open one is left as it is.
void VulkanCommandList::writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) {
    vkCmdWriteTimestamp(commandBuffer, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT,
                        static_cast<const VulkanQueryPool*>(queryPool)->vk, queryIndex);
}

} // namespace pravik
