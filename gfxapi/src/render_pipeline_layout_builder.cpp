/*
 * Assembles a RenderPipelineLayoutDesc from push constants, descriptor sets and root descriptors.
 * begin clears the lists, the add methods append and raise the matching count, and end fills in
 * the pointers. The ranges of all sets lie in one flat array, from which end gives each set its
 * own part. The result points into the builder's storage, so it must be used before the next begin
 * or add.
 */
#include "gfxapi/render_pipeline_layout_builder.h"

namespace pravik {

void RenderPipelineLayoutBuilder::begin(bool isLocal, bool allowInputLayout) {
    pushConstantRanges.clear();
    samplerPointerVectorList.clear();
    descriptorRanges.clear();
    descriptorSetDescs.clear();
    descriptorRangeIndexPerSet.clear();
    rootDescriptorDescs.clear();
    pipelineLayoutDesc = RenderPipelineLayoutDesc();
    pipelineLayoutDesc.isLocal = isLocal;
    pipelineLayoutDesc.allowInputLayout = allowInputLayout;
    open = true;
}

void RenderPipelineLayoutBuilder::addPushConstant(uint32_t binding, uint32_t set, uint32_t offset, uint32_t size,
                                                  uint32_t stageFlags) {
    RenderPushConstantRange range;
    range.binding = binding;
    range.set = set;
    range.offset = offset;
    range.size = size;
    range.stageFlags = stageFlags;
    pushConstantRanges.push_back(range);
    pipelineLayoutDesc.pushConstantRangesCount++;
}

uint32_t RenderPipelineLayoutBuilder::addDescriptorSet(const RenderDescriptorSetDesc& setDesc) {
    const uint32_t setNumber = pipelineLayoutDesc.descriptorSetDescsCount;
    // An index survives reallocation of the flat array where a pointer would not. Sets with 2 and
    // 3 ranges start at 0 and 2, and the next one at 5.
    descriptorRangeIndexPerSet.push_back(static_cast<uint32_t>(descriptorRanges.size()));
    // The copy still points at the caller's ranges until end redirects it.
    descriptorSetDescs.push_back(setDesc);
    for (uint32_t i = 0; i < setDesc.descriptorRangesCount; i++) {
        RenderDescriptorRange range = setDesc.descriptorRanges[i];
        if (range.immutableSampler != nullptr) {
            // With its own copy of the sampler pointers, the layout does not depend on the set
            // builder, which may be reused after this call.
            const std::vector<const RenderSampler*>& copy =
                samplerPointerVectorList.emplace_back(range.immutableSampler, range.immutableSampler + range.count);
            range.immutableSampler = copy.data();
        }
        descriptorRanges.push_back(range);
    }
    pipelineLayoutDesc.descriptorSetDescsCount++;
    return setNumber;
}

void RenderPipelineLayoutBuilder::addRootDescriptor(uint32_t shaderRegister, uint32_t registerSpace,
                                                    RenderRootDescriptorType type) {
    RenderRootDescriptorDesc desc;
    desc.shaderRegister = shaderRegister;
    desc.registerSpace = registerSpace;
    desc.type = type;
    rootDescriptorDescs.push_back(desc);
    pipelineLayoutDesc.rootDescriptorDescsCount++;
}

void RenderPipelineLayoutBuilder::end() {
    // An empty list leaves its pointer as begin set it.
    if (!pushConstantRanges.empty()) {
        pipelineLayoutDesc.pushConstantRanges = pushConstantRanges.data();
    }
    // Later appends may have moved the ranges: point every set at its own again.
    for (size_t i = 0; i < descriptorSetDescs.size(); i++) {
        descriptorSetDescs[i].descriptorRanges = descriptorRanges.data() + descriptorRangeIndexPerSet[i];
    }
    if (!descriptorSetDescs.empty()) {
        pipelineLayoutDesc.descriptorSetDescs = descriptorSetDescs.data();
    }
    if (!rootDescriptorDescs.empty()) {
        pipelineLayoutDesc.rootDescriptorDescs = rootDescriptorDescs.data();
    }
    open = false;
}

} // namespace pravik
