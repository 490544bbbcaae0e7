#pragma once
// The descriptor-set layouts of the built-in pipelines and of the raster ubershader,
// one class per layout. Built without a device a class only describes its layout (for
// a pipeline-layout build); built with one it also owns a descriptor set of that
// layout, which its user fills at the indices the class records. An index is the
// number of descriptors added before its range, so it is the range's position in the
// order of addition (every range but the boundless texture array holds one).
#include <array>
#include <cstdint>
#include <memory>

#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/render_interface.h"

namespace Vexo {

struct ShaderLibrary;

struct DescriptorSetLayout : pravik::RenderDescriptorSetBuilder {
    // Null when the layout was built without a device.
    std::unique_ptr<pravik::RenderDescriptorSet> descriptorSet;

protected:
    // Closes the builder and, with a device, creates the set (replacing any earlier one).
    void finish(pravik::RenderDevice* device, bool lastRangeIsBoundless = false, uint32_t boundlessRangeSize = 0);
};

struct BoxFilterDescriptorSet : DescriptorSetLayout {
    uint32_t gInput = 0;
    uint32_t gOutput = 0;
    explicit BoxFilterDescriptorSet(pravik::RenderDevice* device);
};

struct FbChangesCountDescriptorSet : DescriptorSetLayout {
    uint32_t gOutputCount = 0;
    explicit FbChangesCountDescriptorSet(pravik::RenderDevice* device);
};

struct FbChangesInputDescriptorSet : DescriptorSetLayout {
    uint32_t gNewInput = 0;
    uint32_t gCurInput = 0;
    uint32_t gOutputCount = 0;
    explicit FbChangesInputDescriptorSet(pravik::RenderDevice* device);
};

struct FbChangesOutputDescriptorSet : DescriptorSetLayout {
    uint32_t gOutputChangeColor = 0;
    uint32_t gOutputChangeDepth = 0;
    uint32_t gOutputChangeBoolean = 0;
    explicit FbChangesOutputDescriptorSet(pravik::RenderDevice* device);
};

struct FbReinterpretDescriptorSet : DescriptorSetLayout {
    uint32_t gInputColor = 0;
    uint32_t gInputTLUT = 0;
    uint32_t gOutput = 0;
    explicit FbReinterpretDescriptorSet(pravik::RenderDevice* device);
};

struct FbEncodeOutputDescriptorSet : DescriptorSetLayout {
    uint32_t gOutput = 0;
    explicit FbEncodeOutputDescriptorSet(pravik::RenderDevice* device);
};

struct FbEncodeInputDescriptorSet : DescriptorSetLayout {
    uint32_t gInput = 0;
    explicit FbEncodeInputDescriptorSet(pravik::RenderDevice* device);
};

struct FbChangesDrawDescriptorSet : DescriptorSetLayout {
    uint32_t gColor = 0;
    uint32_t gDepth = 0;
    uint32_t gBoolean = 0;
    explicit FbChangesDrawDescriptorSet(pravik::RenderDevice* device);
};

struct RenderTargetCopyDescriptorSet : DescriptorSetLayout {
    uint32_t gInput = 0;
    explicit RenderTargetCopyDescriptorSet(pravik::RenderDevice* device);
};

struct TextureCopyDescriptorSet : DescriptorSetLayout {
    uint32_t gInput = 0;
    explicit TextureCopyDescriptorSet(pravik::RenderDevice* device);
};

struct TextureDecodeDescriptorSet : DescriptorSetLayout {
    uint32_t TMEM = 0;
    uint32_t RGBA32 = 0;
    explicit TextureDecodeDescriptorSet(pravik::RenderDevice* device);
};

struct VideoInterfaceDescriptorSet : DescriptorSetLayout {
    uint32_t gInput = 0;
    uint32_t gSampler = 0;
    // The sampler becomes part of the layout: it must outlive every set and pipeline
    // layout made from this description.
    VideoInterfaceDescriptorSet(pravik::RenderDevice* device, const pravik::RenderSampler* sampler);
};

struct RSPModifyDescriptorSet : DescriptorSetLayout {
    uint32_t srcModifyPos = 0;
    uint32_t screenPos = 0;
    explicit RSPModifyDescriptorSet(pravik::RenderDevice* device);
};

struct RSPProcessDescriptorSet : DescriptorSetLayout {
    uint32_t srcPos = 0;
    uint32_t srcVel = 0;
    uint32_t srcTc = 0;
    uint32_t srcTcVel = 0;
    uint32_t srcCol = 0;
    uint32_t srcNorm = 0;
    uint32_t srcViewProjIndices = 0;
    uint32_t srcWorldIndices = 0;
    uint32_t srcFogIndices = 0;
    uint32_t srcLightIndices = 0;
    uint32_t srcLightCounts = 0;
    uint32_t srcLookAtIndices = 0;
    uint32_t rspViewportVector = 0;
    uint32_t rspFogVector = 0;
    uint32_t rspLightVector = 0;
    uint32_t rspLookAtVector = 0;
    uint32_t viewProjTransforms = 0;
    uint32_t worldTransforms = 0;
    uint32_t dstPos = 0;
    uint32_t dstTc = 0;
    uint32_t dstCol = 0;
    explicit RSPProcessDescriptorSet(pravik::RenderDevice* device);
};

struct RSPWorldDescriptorSet : DescriptorSetLayout {
    uint32_t srcPos = 0;
    uint32_t srcVel = 0;
    uint32_t srcNorm = 0;
    uint32_t srcIndices = 0;
    uint32_t worldMats = 0;
    uint32_t invTWorldMats = 0;
    uint32_t prevWorldMats = 0;
    uint32_t dstPos = 0;
    uint32_t dstNorm = 0;
    uint32_t dstVel = 0;
    explicit RSPWorldDescriptorSet(pravik::RenderDevice* device);
};

struct RSPVertexTestZDescriptorSet : DescriptorSetLayout {
    uint32_t screenPos = 0;
    uint32_t srcFaceIndices = 0;
    uint32_t dstFaceIndices = 0;
    explicit RSPVertexTestZDescriptorSet(pravik::RenderDevice* device);
};

struct FramebufferDescriptorSet : DescriptorSetLayout {
    uint32_t FbParams = 0;
    uint32_t gBackgroundColor = 0; // the pair's colour texture; no built-in shader reads it
    uint32_t gBackgroundDepth = 0;
    explicit FramebufferDescriptorSet(pravik::RenderDevice* device);
};

struct TextureArrayDescriptorSet : DescriptorSetLayout {
    // The layout's upper bound on the array; a set gets `capacity` of them.
    static constexpr uint32_t MaxTextures = 8192;
    uint32_t capacity = 0;
    TextureArrayDescriptorSet(pravik::RenderDevice* device, uint32_t capacity);
};

struct RasterCommonDescriptorSet : DescriptorSetLayout {
    uint32_t FrParams = 0;
    uint32_t instanceRDPParams = 0;
    uint32_t RDPTiles = 0;
    uint32_t GPUTiles = 0;
    uint32_t instanceRenderIndices = 0;
    uint32_t DynamicRenderParams = 0;
    // wrapWrap ... clampClamp of the linear set, then the same nine of the nearest set.
    std::array<uint32_t, 9> linearSamplers{};
    std::array<uint32_t, 9> nearestSamplers{};
    uint32_t constantBuffer25 = 0;
    uint32_t accelerationStructure = 0; // 0 when the structure was not asked for
    std::array<uint32_t, 9> byteAddressBuffers{};          // bindings 27 to 35
    std::array<uint32_t, 5> structuredBuffers{};           // bindings 36 to 40
    std::array<uint32_t, 4> readWriteFormattedBuffers{};   // bindings 41 to 44
    std::array<uint32_t, 22> readWriteTextures{};          // bindings 45 to 66
    uint32_t texture67 = 0;
    RasterCommonDescriptorSet(pravik::RenderDevice* device, const ShaderLibrary& library,
                              bool withAccelerationStructure);
};

} // namespace Vexo
