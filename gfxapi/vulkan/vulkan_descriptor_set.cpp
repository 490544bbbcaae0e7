/*
 * Turns a description of descriptor ranges into a Vulkan set layout, a pool for one set and the
 * set itself, then writes single descriptors into it. Callers address descriptors by one index
 * running across all ranges; describe() builds two tables for that index, and target() reads them
 * to find the binding and array element. Buffer, texture and sampler writes meet in setDescriptor,
 * which drops a write that target() refuses. When the last range is open-ended, the layout, the
 * pool and the allocation have to agree on its size and flags.
 */
#include "gfxapi/vulkan/vulkan_descriptor_set.h"

#include "gfxapi/vulkan/vulkan_buffer.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_mapping.h"
#include "gfxapi/vulkan/vulkan_result.h"
#include "gfxapi/vulkan/vulkan_sampler.h"
#include "gfxapi/vulkan/vulkan_texture.h"

#include <algorithm>

namespace pravik {

namespace {

// Update-after-bind permits writes to a set already bound in a command buffer, and partially-bound
// lets unused descriptors stay unwritten. Vulkan allows a variable count just on the binding with
// the highest number, so the open-ended range needs the highest binding number in its set.
constexpr VkDescriptorBindingFlags variableBindingFlags = VK_DESCRIPTOR_BINDING_UPDATE_AFTER_BIND_BIT |
                                                          VK_DESCRIPTOR_BINDING_PARTIALLY_BOUND_BIT |
                                                          VK_DESCRIPTOR_BINDING_VARIABLE_DESCRIPTOR_COUNT_BIT;

// Descriptors of the unbounded last range that a set really gets.
// MENDED: without descriptor indexing the range is an ordinary binding of at least one descriptor, not refused.
uint32_t boundlessCount(const RenderDescriptorSetDesc& desc) {
    // A requested size of 0 gives 1 and 500 gives 500. Vulkan rejects a pool size with zero
    // descriptors.
    return std::max(desc.boundlessRangeSize, 1u);
}

// The count test matters to callers that go on to use the last range, which does not exist in an
// empty description.
bool isBoundless(const RenderDescriptorSetDesc& desc) {
    return desc.lastRangeIsBoundless && desc.descriptorRangesCount > 0;
}

} // namespace

// Fills the bindings and lookup tables without a device and makes no Vulkan call.
VulkanDescriptorSetLayout::VulkanDescriptorSetLayout(const RenderDescriptorSetDesc& desc, bool descriptorIndexing) {
    std::vector<VkSampler> samplers;
    describe(desc, descriptorIndexing, samplers);
    for (VkDescriptorSetLayoutBinding& binding : setBindings) {
        binding.pImmutableSamplers = nullptr; // they pointed into the local vector
    }
}

VulkanDescriptorSetLayout::VulkanDescriptorSetLayout(VulkanDevice* device, const RenderDescriptorSetDesc& desc)
    : device(device) {
    // Bindings with immutable samplers point into this vector until vkCreateDescriptorSetLayout
    // returns, so nothing may refill it in between.
    thread_local std::vector<VkSampler> samplers;
    describe(desc, device->capabilities.descriptorIndexing, samplers);

    VkDescriptorSetLayoutBindingFlagsCreateInfo flagsInfo = {};
    flagsInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_BINDING_FLAGS_CREATE_INFO;
    flagsInfo.bindingCount = static_cast<uint32_t>(setBindingFlags.size());
    flagsInfo.pBindingFlags = setBindingFlags.data();

    VkDescriptorSetLayoutCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    // The flags structure is chained just when describe() filled the flags. It then has one entry
    // per binding, as Vulkan demands of a non-zero count.
    info.pNext = setBindingFlags.empty() ? nullptr : &flagsInfo;
    info.flags = createFlags;
    info.bindingCount = static_cast<uint32_t>(setBindings.size());
    info.pBindings = setBindings.data();
    const VkResult result = vkCreateDescriptorSetLayout(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateDescriptorSetLayout", result);
        vk = VK_NULL_HANDLE;
    }
    // The sampler handles live in the thread's scratch vector, which the next layout
    // built on this thread overwrites.
    for (VkDescriptorSetLayoutBinding& binding : setBindings) {
        binding.pImmutableSamplers = nullptr;
    }
}

void VulkanDescriptorSetLayout::describe(const RenderDescriptorSetDesc& desc, bool descriptorIndexing,
                                         std::vector<VkSampler>& samplers) {
    samplers.clear();
    // All samplers are gathered before any pointer into the vector is taken: push_back may move
    // the storage, which would leave earlier bindings pointing at freed memory. A range with
    // immutable samplers has to supply `count` entries; a null entry becomes a null handle.
    for (uint32_t r = 0; r < desc.descriptorRangesCount; r++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[r];
        if (range.immutableSampler != nullptr) {
            for (uint32_t s = 0; s < range.count; s++) {
                const auto* sampler = static_cast<const VulkanSampler*>(range.immutableSampler[s]);
                samplers.push_back(sampler != nullptr ? sampler->vk : VK_NULL_HANDLE);
            }
        }
    }

    const bool boundless = isBoundless(desc);
    // Wraps to the largest value when there are no ranges, which does no harm: `boundless` is
    // false then and the loops do not run.
    const uint32_t lastRange = desc.descriptorRangesCount - 1;
    uint32_t samplerOffset = 0;
    uint32_t indexBase = 0;
    uint32_t descriptorCount = 0;
    for (uint32_t r = 0; r < desc.descriptorRangesCount; r++) {
        // The open-ended range adds its declared count here, not its requested size, so the tables
        // end at the declared count.
        descriptorCount += desc.descriptorRanges[r].count;
    }
    setBindings.reserve(desc.descriptorRangesCount);
    descriptorIndexBases.resize(descriptorCount);
    descriptorBindingIndices.resize(descriptorCount);
    for (uint32_t r = 0; r < desc.descriptorRangesCount; r++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[r];
        VkDescriptorSetLayoutBinding binding = {};
        binding.binding = range.binding;
        binding.descriptorType = toVkDescriptorType(range.type);
        binding.descriptorCount = range.count;
        // Each binding is visible to all shader stages; the description's ranges are not narrowed
        // by stage.
        binding.stageFlags = VK_SHADER_STAGE_ALL;
        if (range.immutableSampler != nullptr) {
            binding.pImmutableSamplers = samplers.data() + samplerOffset;
            // Advances in the order the samplers were gathered, so each range finds its own run of
            // handles.
            samplerOffset += range.count;
        }
        // Without descriptor indexing the size has to be fixed in the layout, so the requested
        // size goes in. With indexing the declared count stays as the upper limit, and the real
        // size is given when the set is allocated.
        if (boundless && r == lastRange && !descriptorIndexing) {
            binding.descriptorCount = boundlessCount(desc);
        }
        setBindings.push_back(binding);
        // Each descriptor records the first index of its range and that range's position. Counts
        // of 3, 1 and 4 give bases 0 0 0 3 4 4 4 4 and positions 0 0 0 1 2 2 2 2. The position is
        // an index into setBindings, not the shader's binding number.
        std::fill_n(descriptorIndexBases.data() + indexBase, range.count, indexBase);
        std::fill_n(descriptorBindingIndices.data() + indexBase, range.count, r);
        indexBase += range.count;
    }

    if (boundless && descriptorIndexing) {
        // Every binding needs a flags entry, so the others get 0 and just the last is variable.
        // The create flag goes with it, since Vulkan allows update-after-bind bindings just in a
        // layout made for such a pool.
        setBindingFlags.assign(desc.descriptorRangesCount, 0);
        setBindingFlags.back() = variableBindingFlags;
        createFlags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_UPDATE_AFTER_BIND_POOL_BIT;
    }
}

VulkanDescriptorSetLayout::~VulkanDescriptorSetLayout() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyDescriptorSetLayout(device->vk, vk, nullptr);
    }
}

// Adds up descriptors by type, one entry per type. With 3 sampled images, 2 samplers and an
// open-ended range of sampled images sized 1000, the open range is entered first, and the result
// is 1003 sampled images and 2 samplers, with variableCount 1000. Without an open range
// variableCount is 0, which target() relies on.
void countDescriptorPoolSizes(const RenderDescriptorSetDesc& desc, std::vector<VkDescriptorPoolSize>& sizes,
                              uint32_t& variableCount) {
    sizes.clear();
    variableCount = 0;
    const auto add = [&sizes](VkDescriptorType type, uint32_t count) {
        for (VkDescriptorPoolSize& size : sizes) {
            if (size.type == type) {
                size.descriptorCount += count;
                return;
            }
        }
        sizes.push_back({type, count});
    };
    uint32_t rangesCounted = desc.descriptorRangesCount;
    if (isBoundless(desc)) {
        variableCount = boundlessCount(desc);
        // Takes the last range out of the loop below, so it is not counted twice, and leaves its
        // index for the next line.
        rangesCounted--;
        add(toVkDescriptorType(desc.descriptorRanges[rangesCounted].type), variableCount);
    }
    for (uint32_t r = 0; r < rangesCounted; r++) {
        add(toVkDescriptorType(desc.descriptorRanges[r].type), desc.descriptorRanges[r].count);
    }
}

// Pool sizes come first because they also set variableCount, which the allocation and later writes
// use. A failure at the pool or the allocation is reported and not thrown, leaving an object whose
// setters have to be harmless.
VulkanDescriptorSet::VulkanDescriptorSet(VulkanDevice* device, const RenderDescriptorSetDesc& desc)
    : device(device) {
    thread_local std::vector<VkDescriptorPoolSize> poolSizes;
    countDescriptorPoolSizes(desc, poolSizes, variableCount);
    setLayout = std::make_unique<VulkanDescriptorSetLayout>(device, desc);

    VkDescriptorPoolCreateInfo poolInfo = {};
    poolInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    // Vulkan requires the pool flag to match a layout created for update-after-bind.
    poolInfo.flags = setLayout->hasVariableCount() ? VK_DESCRIPTOR_POOL_CREATE_UPDATE_AFTER_BIND_BIT : 0;
    // The pool is sized for exactly this set, so no other set can take its descriptors.
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = static_cast<uint32_t>(poolSizes.size());
    poolInfo.pPoolSizes = poolSizes.data();
    VkResult result = vkCreateDescriptorPool(device->vk, &poolInfo, nullptr, &descriptorPool);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateDescriptorPool", result);
        descriptorPool = VK_NULL_HANDLE;
        return;
    }

    VkDescriptorSetVariableDescriptorCountAllocateInfo variableInfo = {};
    variableInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_VARIABLE_DESCRIPTOR_COUNT_ALLOCATE_INFO;
    variableInfo.descriptorSetCount = 1;
    // Vulkan reads the count through this pointer during the allocation; it may not exceed the
    // count declared in the layout.
    variableInfo.pDescriptorCounts = &variableCount;

    VkDescriptorSetAllocateInfo allocateInfo = {};
    allocateInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    allocateInfo.pNext = setLayout->hasVariableCount() ? &variableInfo : nullptr;
    allocateInfo.descriptorPool = descriptorPool;
    allocateInfo.descriptorSetCount = 1;
    allocateInfo.pSetLayouts = &setLayout->vk;
    result = vkAllocateDescriptorSets(device->vk, &allocateInfo, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkAllocateDescriptorSets", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanDescriptorSet::~VulkanDescriptorSet() {
    if (descriptorPool != VK_NULL_HANDLE) {
        vkDestroyDescriptorPool(device->vk, descriptorPool, nullptr); // frees the set with it
    }
    setLayout.reset();
}

// Translates a set-wide index into a write for one descriptor and leaves the data pointers to the
// caller. It returns false for a set that was not allocated, an index past the tables or an
// element past the binding's size. With ranges of 3, 1 and 4, index 6 gives position 2 and element
// 6 - 4 = 2 of the third range.
bool VulkanDescriptorSet::target(uint32_t descriptorIndex, VkWriteDescriptorSet& write) const {
    if (vk == VK_NULL_HANDLE || descriptorIndex >= setLayout->descriptorBindingIndices.size()) {
        return false;
    }
    const uint32_t bindingIndex = setLayout->descriptorBindingIndices[descriptorIndex];
    const VkDescriptorSetLayoutBinding& binding = setLayout->setBindings[bindingIndex];
    const uint32_t element = descriptorIndex - setLayout->descriptorIndexBases[descriptorIndex];
    // MENDED: writes past the declared or allocated count are ignored; the driver was handed an invalid write.
    // The unbounded last binding holds only the descriptors the set was allocated with.
    const bool variable = variableCount != 0 && bindingIndex + 1 == setLayout->setBindings.size();
    // With 1000 declared and 64 allocated, element 63 passes and 64 is refused.
    if (element >= (variable ? std::min(variableCount, binding.descriptorCount) : binding.descriptorCount)) {
        return false;
    }
    write = {};
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.dstSet = vk;
    // The shader's binding number, which may differ from the range's position in the array.
    write.dstBinding = binding.binding;
    write.dstArrayElement = element;
    write.descriptorCount = 1;
    write.descriptorType = binding.descriptorType;
    return true;
}

void VulkanDescriptorSet::setDescriptor(uint32_t descriptorIndex, const VkDescriptorBufferInfo* bufferInfo,
                                        const VkDescriptorImageInfo* imageInfo, const VkBufferView* texelBufferView) {
    VkWriteDescriptorSet write;
    if (!target(descriptorIndex, write)) {
        return;
    }
    // Set after target(), which zeroes the structure. Vulkan reads just the pointer that fits the
    // descriptor type, so a caller may pass more than one. The data has to live until the update
    // call returns, no longer.
    write.pBufferInfo = bufferInfo;
    write.pImageInfo = imageInfo;
    write.pTexelBufferView = texelBufferView;
    vkUpdateDescriptorSets(device->vk, 1, &write, 0, nullptr);
}

void VulkanDescriptorSet::setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                                    const RenderBufferStructuredView* bufferStructuredView,
                                    const RenderBufferFormattedView* bufferFormattedView) {
    // A null buffer leaves the descriptor as it was; it does not clear it. Textures and samplers
    // behave the same way.
    if (buffer == nullptr) {
        return;
    }
    const auto* vulkanBuffer = static_cast<const VulkanBuffer*>(buffer);
    VkDescriptorBufferInfo bufferInfo = {};
    bufferInfo.buffer = vulkanBuffer->vk;
    bufferInfo.range = bufferSize != 0 ? bufferSize : vulkanBuffer->desc.size;
    const VkBufferView* texelView = nullptr;
    // A formatted view takes precedence: when both views are given, the structured one is ignored
    // and the offset stays 0.
    if (bufferFormattedView != nullptr) {
        texelView = &static_cast<const VulkanBufferFormattedView*>(bufferFormattedView)->vk;
    } else if (bufferStructuredView != nullptr) {
        // Elements become bytes: a stride of 16 and first element 10 give offset 160. The cast
        // comes before the multiplication, so the product is formed in 64 bits and does not wrap
        // at 4 GiB.
        bufferInfo.offset = uint64_t(bufferStructuredView->structureByteStride) * bufferStructuredView->firstElement;
    }
    setDescriptor(descriptorIndex, &bufferInfo, nullptr, texelView);
}

void VulkanDescriptorSet::setTexture(uint32_t descriptorIndex, const RenderTexture* texture,
                                     RenderTextureLayout textureLayout, const RenderTextureView* textureView) {
    if (texture == nullptr) {
        return;
    }
    VkDescriptorImageInfo imageInfo = {};
    // A given view replaces the texture's own, but the texture still has to be non-null or the
    // write is skipped above.
    imageInfo.imageView = textureView != nullptr ? static_cast<const VulkanTextureView*>(textureView)->vk
                                                 : static_cast<const VulkanTexture*>(texture)->imageView;
    // Recorded in the descriptor as a promise and changes nothing in the image: barriers have to
    // bring the texture into this layout before a shader reads it.
    imageInfo.imageLayout = toVkImageLayout(textureLayout);
    setDescriptor(descriptorIndex, nullptr, &imageInfo, nullptr);
}

void VulkanDescriptorSet::setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) {
    if (sampler == nullptr) {
        return;
    }
    VkDescriptorImageInfo imageInfo = {};
    // Vulkan reads no other member for a plain sampler descriptor, so view and layout stay zero.
    imageInfo.sampler = static_cast<const VulkanSampler*>(sampler)->vk;
    setDescriptor(descriptorIndex, nullptr, &imageInfo, nullptr);
}

void VulkanDescriptorSet::setAccelerationStructure(uint32_t descriptorIndex,
                                                   const RenderAccelerationStructure* accelerationStructure) {
    // This back end makes no acceleration structures yet (the device offers no ray
    // tracing without them), so there is never a structure to write.
    (void)descriptorIndex;
    (void)accelerationStructure;
}

} // namespace pravik
