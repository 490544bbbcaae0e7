/*
 * Builds each descriptor-set layout by declaring its bindings in ascending order between begin()
 * and finish(). The number given to an add call is the binding the shader declares, while the
 * value it returns is the index used to write the set; the two differ wherever bindings start
 * above 0 or skip a number. With a device, finish() also allocates the set; without one the object
 * is only a description, which is how the pipeline catalogue uses these classes. Changing a
 * binding number here means changing the shaders that use the layout as well.
 */
#include "renderer/shaders/descriptor_sets.h"

#include "renderer/shaders/shader_library.h"

namespace Vexo {

// Closing the builder has to come first, because the set is created from the description that
// end() completes. Constructors call this last: a range added afterwards would be missing from the
// set. With a null device, descriptorSet is left untouched.
void DescriptorSetLayout::finish(pravik::RenderDevice* device, bool lastRangeIsBoundless,
                                 uint32_t boundlessRangeSize) {
    end(lastRangeIsBoundless, boundlessRangeSize);
    if (device != nullptr) {
        descriptorSet = device->createDescriptorSet(descriptorSetDesc);
    }
}

// Nothing sits at binding 0, so binding 1 is recorded as index 0 and binding 2 as index 1. Writing
// the set with the binding numbers would hit the wrong descriptors.
BoxFilterDescriptorSet::BoxFilterDescriptorSet(pravik::RenderDevice* device) {
    begin();
    gInput = addTexture(1);
    gOutput = addReadWriteTexture(2);
    finish(device);
}

FbChangesCountDescriptorSet::FbChangesCountDescriptorSet(pravik::RenderDevice* device) {
    begin();
    gOutputCount = addReadWriteStructuredBuffer(0);
    finish(device);
}

// The count buffer is binding 3 and index 2 here, but binding 0 and index 0 in
// FbChangesCountDescriptorSet, so an index taken from one class must not be used on a set of the
// other.
FbChangesInputDescriptorSet::FbChangesInputDescriptorSet(pravik::RenderDevice* device) {
    begin();
    gNewInput = addFormattedBuffer(1);
    gCurInput = addFormattedBuffer(2);
    gOutputCount = addReadWriteStructuredBuffer(3);
    finish(device);
}

FbChangesOutputDescriptorSet::FbChangesOutputDescriptorSet(pravik::RenderDevice* device) {
    begin();
    gOutputChangeColor = addReadWriteTexture(0);
    gOutputChangeDepth = addReadWriteTexture(1);
    gOutputChangeBoolean = addReadWriteTexture(2);
    finish(device);
}

FbReinterpretDescriptorSet::FbReinterpretDescriptorSet(pravik::RenderDevice* device) {
    begin();
    gInputColor = addTexture(1);
    gInputTLUT = addTexture(2);
    gOutput = addReadWriteTexture(3);
    finish(device);
}

FbEncodeOutputDescriptorSet::FbEncodeOutputDescriptorSet(pravik::RenderDevice* device) {
    begin();
    gOutput = addReadWriteFormattedBuffer(1);
    finish(device);
}

FbEncodeInputDescriptorSet::FbEncodeInputDescriptorSet(pravik::RenderDevice* device) {
    begin();
    gInput = addTexture(0);
    finish(device);
}

FbChangesDrawDescriptorSet::FbChangesDrawDescriptorSet(pravik::RenderDevice* device) {
    begin();
    gColor = addTexture(1);
    gDepth = addTexture(2);
    gBoolean = addTexture(3);
    finish(device);
}

RenderTargetCopyDescriptorSet::RenderTargetCopyDescriptorSet(pravik::RenderDevice* device) {
    begin();
    gInput = addTexture(1);
    finish(device);
}

TextureCopyDescriptorSet::TextureCopyDescriptorSet(pravik::RenderDevice* device) {
    begin();
    gInput = addTexture(1);
    finish(device);
}

TextureDecodeDescriptorSet::TextureDecodeDescriptorSet(pravik::RenderDevice* device) {
    begin();
    TMEM = addTexture(1);
    RGBA32 = addReadWriteTexture(2);
    finish(device);
}

VideoInterfaceDescriptorSet::VideoInterfaceDescriptorSet(pravik::RenderDevice* device,
                                                         const pravik::RenderSampler* sampler) {
    begin();
    gInput = addTexture(1);
    // The builder takes an array of sampler pointers, so the address of the single pointer is
    // passed with a count of 1.
    gSampler = addImmutableSampler(2, &sampler, 1);
    finish(device);
}

RSPModifyDescriptorSet::RSPModifyDescriptorSet(pravik::RenderDevice* device) {
    begin();
    srcModifyPos = addFormattedBuffer(1);
    screenPos = addReadWriteStructuredBuffer(2);
    finish(device);
}

// Bindings 1 to 21 run without a gap, so each index is its binding minus one: srcPos is 0 and
// dstCol is 20. Inserting a range in the middle shifts the indices after it, which callers follow
// only if they use the recorded fields.
RSPProcessDescriptorSet::RSPProcessDescriptorSet(pravik::RenderDevice* device) {
    begin();
    srcPos = addFormattedBuffer(1);
    srcVel = addFormattedBuffer(2);
    srcTc = addFormattedBuffer(3);
    srcTcVel = addFormattedBuffer(4);
    srcCol = addFormattedBuffer(5);
    srcNorm = addFormattedBuffer(6);
    srcViewProjIndices = addFormattedBuffer(7);
    srcWorldIndices = addFormattedBuffer(8);
    srcFogIndices = addFormattedBuffer(9);
    srcLightIndices = addFormattedBuffer(10);
    srcLightCounts = addFormattedBuffer(11);
    srcLookAtIndices = addFormattedBuffer(12);
    rspViewportVector = addStructuredBuffer(13);
    rspFogVector = addStructuredBuffer(14);
    rspLightVector = addStructuredBuffer(15);
    rspLookAtVector = addStructuredBuffer(16);
    viewProjTransforms = addStructuredBuffer(17);
    worldTransforms = addStructuredBuffer(18);
    dstPos = addReadWriteStructuredBuffer(19);
    dstTc = addReadWriteStructuredBuffer(20);
    dstCol = addReadWriteStructuredBuffer(21);
    finish(device);
}

RSPWorldDescriptorSet::RSPWorldDescriptorSet(pravik::RenderDevice* device) {
    begin();
    srcPos = addFormattedBuffer(1);
    srcVel = addFormattedBuffer(2);
    srcNorm = addFormattedBuffer(3);
    srcIndices = addFormattedBuffer(4);
    worldMats = addStructuredBuffer(5);
    invTWorldMats = addStructuredBuffer(6);
    prevWorldMats = addStructuredBuffer(7);
    dstPos = addReadWriteStructuredBuffer(8);
    dstNorm = addReadWriteStructuredBuffer(9);
    dstVel = addReadWriteStructuredBuffer(10);
    finish(device);
}

// screenPos is declared read-only here, while RSPModifyDescriptorSet declares its screenPos
// read-write; the descriptor type has to match the access the shader declares.
RSPVertexTestZDescriptorSet::RSPVertexTestZDescriptorSet(pravik::RenderDevice* device) {
    begin();
    screenPos = addStructuredBuffer(1);
    srcFaceIndices = addStructuredBuffer(2);
    dstFaceIndices = addReadWriteStructuredBuffer(3);
    finish(device);
}

FramebufferDescriptorSet::FramebufferDescriptorSet(pravik::RenderDevice* device) {
    begin();
    FbParams = addConstantBuffer(0);
    gBackgroundColor = addTexture(1);
    gBackgroundDepth = addTexture(2);
    finish(device);
}

// The layout is declared with MaxTextures descriptors, but the set is allocated with only
// `capacity`, which must therefore not exceed 8192. A boundless range has to be the last one, so
// nothing may be added after it. Its index is not stored, being 0 as the only range.
TextureArrayDescriptorSet::TextureArrayDescriptorSet(pravik::RenderDevice* device, uint32_t capacity)
    : capacity(capacity) {
    begin();
    addTexture(0, MaxTextures);
    finish(device, true, capacity);
}

// Bindings 1 to 25 are contiguous and get indices 0 to 24. From there the indices depend on
// withAccelerationStructure: binding 27 is index 26 with the structure and 25 without it, and
// texture67 is index 66 or 65. Indices recorded by an object built with one setting are therefore
// wrong for a set built with the other.
RasterCommonDescriptorSet::RasterCommonDescriptorSet(pravik::RenderDevice* device, const ShaderLibrary& library,
                                                     bool withAccelerationStructure) {
    begin();
    FrParams = addConstantBuffer(1);
    instanceRDPParams = addStructuredBuffer(2);
    RDPTiles = addStructuredBuffer(3);
    GPUTiles = addStructuredBuffer(4);
    instanceRenderIndices = addStructuredBuffer(5);
    DynamicRenderParams = addStructuredBuffer(6);

    // The border samplers have no raster use.
    const auto nineOf = [](const SamplerSet& set) {
        // The order fixes which binding each addressing mode gets, wrapWrap first and clampClamp
        // last, so it must match the shader. The pointers are borrowed from the library, whose
        // samplers must already exist.
        return std::array<const pravik::RenderSampler*, 9>{
            set.wrapWrap.get(),   set.wrapMirror.get(),  set.wrapClamp.get(),
            set.mirrorWrap.get(), set.mirrorMirror.get(), set.mirrorClamp.get(),
            set.clampWrap.get(),  set.clampMirror.get(),  set.clampClamp.get()};
    };
    const std::array<const pravik::RenderSampler*, 9> linear = nineOf(library.linearSamplers);
    const std::array<const pravik::RenderSampler*, 9> nearest = nineOf(library.nearestSamplers);
    // One counter runs through both loops: the linear samplers take bindings 7 to 15 and the
    // nearest ones 16 to 24, ending just below constantBuffer25.
    uint32_t binding = 7;
    for (size_t i = 0; i < linear.size(); i++) {
        linearSamplers[i] = addImmutableSampler(binding++, &linear[i], 1);
    }
    for (size_t i = 0; i < nearest.size(); i++) {
        nearestSamplers[i] = addImmutableSampler(binding++, &nearest[i], 1);
    }

    constantBuffer25 = addConstantBuffer(25);
    if (withAccelerationStructure) {
        accelerationStructure = addAccelerationStructure(26);
    }
    // Restarts at 27 whether or not binding 26 was declared, so the shader's binding numbers stay
    // the same in both cases and only the indices move.
    binding = 27;
    for (uint32_t& index : byteAddressBuffers) {
        index = addByteAddressBuffer(binding++);
    }
    for (uint32_t& index : structuredBuffers) {
        index = addStructuredBuffer(binding++);
    }
    for (uint32_t& index : readWriteFormattedBuffers) {
        index = addReadWriteFormattedBuffer(binding++);
    }
    for (uint32_t& index : readWriteTextures) {
        index = addReadWriteTexture(binding++);
    }
    // The four loops above advance the counter by 9 + 5 + 4 + 22 = 40, from 27 to 67. Resizing one
    // of those arrays would move this binding and those after the resized array.
    texture67 = addTexture(binding);
    finish(device);
}

} // namespace Vexo
