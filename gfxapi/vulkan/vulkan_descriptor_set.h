#pragma once
// Descriptor sets of the Vulkan back end: a set layout that remembers how the
// interface's flat descriptor indices map to bindings and array elements, and sets
// that each own a descriptor pool sized exactly for them.
#include "gfxapi/render_interface.h"

#include <volk.h>

#include <memory>
#include <vector>

namespace pravik {

struct VulkanDevice;

// Descriptor index i lies in binding setBindings[descriptorBindingIndices[i]] at array
// element i - descriptorIndexBases[i]; both maps cover every declared descriptor, the
// whole declared count of an unbounded last range included.
//
// An unbounded last range becomes, on a device with descriptor indexing, a binding of
// its declared count with the update-after-bind, partially-bound and variable-count
// flags. A device without descriptor indexing cannot declare such a binding, so there
// the range is an ordinary binding of the descriptors a set really gets
// (boundlessRangeSize, at least 1): such layouts are compatible only with layouts made
// from descriptions of the same boundless size.
struct VulkanDescriptorSetLayout {
    VkDescriptorSetLayout vk = VK_NULL_HANDLE;
    std::vector<VkDescriptorSetLayoutBinding> setBindings;
    std::vector<uint32_t> descriptorIndexBases;
    std::vector<uint32_t> descriptorBindingIndices;
    VulkanDevice* device = nullptr;
    // One entry per binding when the last binding is a variable-count array, else empty.
    std::vector<VkDescriptorBindingFlags> setBindingFlags;
    VkDescriptorSetLayoutCreateFlags createFlags = 0;

    VulkanDescriptorSetLayout(VulkanDevice* device, const RenderDescriptorSetDesc& desc);
    // The bindings, flags and index maps alone, as a device with or without descriptor
    // indexing gets them; creates nothing.
    VulkanDescriptorSetLayout(const RenderDescriptorSetDesc& desc, bool descriptorIndexing);
    ~VulkanDescriptorSetLayout();
    VulkanDescriptorSetLayout(const VulkanDescriptorSetLayout&) = delete;
    VulkanDescriptorSetLayout& operator=(const VulkanDescriptorSetLayout&) = delete;

    // True when the last binding is a variable-count array.
    bool hasVariableCount() const { return !setBindingFlags.empty(); }

private:
    void describe(const RenderDescriptorSetDesc& desc, bool descriptorIndexing, std::vector<VkSampler>& samplers);
};

// Descriptor counts per type that a set's own pool holds: one entry per type, in the
// order the types first appear.
void countDescriptorPoolSizes(const RenderDescriptorSetDesc& desc, std::vector<VkDescriptorPoolSize>& sizes,
                              uint32_t& variableCount);

struct VulkanDescriptorSet : RenderDescriptorSet {
    VkDescriptorSet vk = VK_NULL_HANDLE; // null when the pool or the set could not be made
    std::unique_ptr<VulkanDescriptorSetLayout> setLayout;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE; // holds only this set
    VulkanDevice* device = nullptr;
    // Descriptors the unbounded last binding was allocated with (0 when there is none).
    uint32_t variableCount = 0;

    VulkanDescriptorSet(VulkanDevice* device, const RenderDescriptorSetDesc& desc);
    ~VulkanDescriptorSet() override;

    // Each writes one descriptor and does nothing when its object is null, when the set
    // has no handle, or when the index is past the descriptors the set holds.
    void setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                   const RenderBufferStructuredView* bufferStructuredView,
                   const RenderBufferFormattedView* bufferFormattedView) override;
    void setTexture(uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout textureLayout,
                    const RenderTextureView* textureView) override;
    void setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) override;
    void setAccelerationStructure(uint32_t descriptorIndex,
                                  const RenderAccelerationStructure* accelerationStructure) override;

    // Writes one descriptor from ready-made information (exactly one of the three).
    void setDescriptor(uint32_t descriptorIndex, const VkDescriptorBufferInfo* bufferInfo,
                       const VkDescriptorImageInfo* imageInfo, const VkBufferView* texelBufferView);

private:
    // The write target of a descriptor index, or false when the index is not writable.
    bool target(uint32_t descriptorIndex, VkWriteDescriptorSet& write) const;
};

} // namespace pravik
