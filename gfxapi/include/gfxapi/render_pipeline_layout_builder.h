#pragma once
// Builds a RenderPipelineLayoutDesc from finished set descriptions, push-constant ranges
// and root descriptors. The builder keeps its own copies of every set's ranges and
// immutable-sampler arrays, so a set description stays valid in the layout after its
// set builder changes; the layout description is valid while this builder lives and is
// not begun again.
#include <cstdint>
#include <list>
#include <vector>

#include "gfxapi/render_records.h"

namespace pravik {

struct RenderPipelineLayoutBuilder {
    std::vector<RenderPushConstantRange> pushConstantRanges;
    // Copies of every immutable-sampler array of the added sets; a list so that the
    // copied ranges' pointers stay put.
    std::list<std::vector<const RenderSampler*>> samplerPointerVectorList;
    std::vector<RenderDescriptorRange> descriptorRanges; // the ranges of all sets, set after set
    std::vector<RenderDescriptorSetDesc> descriptorSetDescs;
    std::vector<uint32_t> descriptorRangeIndexPerSet; // each set's first range in descriptorRanges
    std::vector<RenderRootDescriptorDesc> rootDescriptorDescs;
    RenderPipelineLayoutDesc pipelineLayoutDesc;
    bool open = false;

    RenderPipelineLayoutBuilder() = default;
    // Copies would point into the original's arrays.
    RenderPipelineLayoutBuilder(const RenderPipelineLayoutBuilder&) = delete;
    RenderPipelineLayoutBuilder& operator=(const RenderPipelineLayoutBuilder&) = delete;

    void begin(bool isLocal = false, bool allowInputLayout = false);
    void addPushConstant(uint32_t binding, uint32_t set, uint32_t offset, uint32_t size, uint32_t stageFlags);
    // Returns the set number the set gets. The same description may be added again for
    // another set number.
    uint32_t addDescriptorSet(const RenderDescriptorSetDesc& setDesc);
    void addRootDescriptor(uint32_t shaderRegister, uint32_t registerSpace, RenderRootDescriptorType type);
    void end();
};

} // namespace pravik
