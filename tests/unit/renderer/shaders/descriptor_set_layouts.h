/*
 * Pairs descriptor-set classes with the ranges they should describe, as a table that tests can
 * loop over. Each entry carries a build function, which constructs the class for a given device
 * and copies out its index members, and a list of expected types and bindings. The small helpers
 * only shorten the writing of that table. Everything is matched by position: the n-th index
 * member, the n-th expected range and the n-th range in the built description belong together, so
 * their orders must agree.
 */
#pragma once
// Every fixed-size descriptor-set class with the ranges it must describe, for the
// layout tests with and without a device.
#include <functional>
#include <string>
#include <vector>

#include "renderer/shaders/descriptor_sets.h"

namespace Vexo::test {

// Holds only what differs between entries. The descriptor count of one and the absence of an
// immutable sampler hold for the whole table, so the test checks those as constants.
struct ExpectedRange {
    pravik::RenderDescriptorRangeType type;
    uint32_t binding;
};

// The set is held through its base class, which hides the index members of the concrete class.
// They are therefore copied out while the concrete type is still known.
struct BuiltLayout {
    std::unique_ptr<DescriptorSetLayout> set;
    std::vector<uint32_t> indices; // the class's index members in declaration order
};

// std::function erases the concrete set class, so entries for unrelated classes fit in one vector.
// Building is delayed until the test calls it, which lets the caller choose the device, including
// a null one.
struct LayoutCase {
    std::string name;
    std::function<BuiltLayout(pravik::RenderDevice*)> build;
    std::vector<ExpectedRange> ranges;
};

// Takes pointers to members, from which the set class is deduced, and returns a function that
// builds that class and reads those members. For BoxFilter it reads gInput and then gOutput,
// giving the indices {0, 1} that the layout test expects.
template <typename SetClass, typename... Members>
std::function<BuiltLayout(pravik::RenderDevice*)> builderOf(Members SetClass::*... members) {
    // The capture is by value because the member pointers are parameters of builderOf and are gone
    // by the time the returned function runs.
    return [=](pravik::RenderDevice* device) {
        auto set = std::make_unique<SetClass>(device);
        // The braces expand the pack from left to right, so the indices keep the order of the
        // arguments. They are read before the set is moved into the result, since the local
        // pointer is null after that.
        std::vector<uint32_t> indices = {(set.get()->*members)...};
        return BuiltLayout{std::move(set), std::move(indices)};
    };
}

// Both ends are included: bindings(type, 1, 12) gives twelve ranges, and equal ends give one. If
// first is greater than last the result is empty.
inline std::vector<ExpectedRange> bindings(pravik::RenderDescriptorRangeType type, uint32_t first, uint32_t last) {
    std::vector<ExpectedRange> ranges;
    for (uint32_t binding = first; binding <= last; binding++) {
        ranges.push_back({type, binding});
    }
    return ranges;
}

// Joins the parts in the order written, which has to be ascending by position in the layout. For
// RSPProcess, 12 formatted, 6 structured and 3 writable buffers make 21 ranges, one for each of
// its 21 members.
inline std::vector<ExpectedRange> concat(std::initializer_list<std::vector<ExpectedRange>> parts) {
    std::vector<ExpectedRange> all;
    for (const std::vector<ExpectedRange>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The sixteen classes of one range per descriptor and no sampler of their own.
inline std::vector<LayoutCase> plainLayoutCases() {
    using T = pravik::RenderDescriptorRangeType;
    // Members are listed in range order and not looked up by binding, so binding numbers may start
    // at 0 or 1 without affecting the expected indices. An added entry needs as many members as
    // ranges, or the size check in the layout test stops on it.
    return {
        {"BoxFilter", builderOf(&BoxFilterDescriptorSet::gInput, &BoxFilterDescriptorSet::gOutput),
         {{T::TEXTURE, 1}, {T::READ_WRITE_TEXTURE, 2}}},
        {"FbChangesCount", builderOf(&FbChangesCountDescriptorSet::gOutputCount),
         {{T::READ_WRITE_STRUCTURED_BUFFER, 0}}},
        {"FbChangesInput",
         builderOf(&FbChangesInputDescriptorSet::gNewInput, &FbChangesInputDescriptorSet::gCurInput,
                   &FbChangesInputDescriptorSet::gOutputCount),
         {{T::FORMATTED_BUFFER, 1}, {T::FORMATTED_BUFFER, 2}, {T::READ_WRITE_STRUCTURED_BUFFER, 3}}},
        {"FbChangesOutput",
         builderOf(&FbChangesOutputDescriptorSet::gOutputChangeColor, &FbChangesOutputDescriptorSet::gOutputChangeDepth,
                   &FbChangesOutputDescriptorSet::gOutputChangeBoolean),
         bindings(T::READ_WRITE_TEXTURE, 0, 2)},
        {"FbReinterpret",
         builderOf(&FbReinterpretDescriptorSet::gInputColor, &FbReinterpretDescriptorSet::gInputTLUT,
                   &FbReinterpretDescriptorSet::gOutput),
         {{T::TEXTURE, 1}, {T::TEXTURE, 2}, {T::READ_WRITE_TEXTURE, 3}}},
        {"FbEncodeOutput", builderOf(&FbEncodeOutputDescriptorSet::gOutput), {{T::READ_WRITE_FORMATTED_BUFFER, 1}}},
        {"FbEncodeInput", builderOf(&FbEncodeInputDescriptorSet::gInput), {{T::TEXTURE, 0}}},
        {"FbChangesDraw",
         builderOf(&FbChangesDrawDescriptorSet::gColor, &FbChangesDrawDescriptorSet::gDepth,
                   &FbChangesDrawDescriptorSet::gBoolean),
         bindings(T::TEXTURE, 1, 3)},
        {"RenderTargetCopy", builderOf(&RenderTargetCopyDescriptorSet::gInput), {{T::TEXTURE, 1}}},
        {"TextureCopy", builderOf(&TextureCopyDescriptorSet::gInput), {{T::TEXTURE, 1}}},
        {"TextureDecode", builderOf(&TextureDecodeDescriptorSet::TMEM, &TextureDecodeDescriptorSet::RGBA32),
         {{T::TEXTURE, 1}, {T::READ_WRITE_TEXTURE, 2}}},
        {"RSPModify", builderOf(&RSPModifyDescriptorSet::srcModifyPos, &RSPModifyDescriptorSet::screenPos),
         {{T::FORMATTED_BUFFER, 1}, {T::READ_WRITE_STRUCTURED_BUFFER, 2}}},
        {"RSPProcess",
         builderOf(&RSPProcessDescriptorSet::srcPos, &RSPProcessDescriptorSet::srcVel, &RSPProcessDescriptorSet::srcTc,
                   &RSPProcessDescriptorSet::srcTcVel, &RSPProcessDescriptorSet::srcCol,
                   &RSPProcessDescriptorSet::srcNorm, &RSPProcessDescriptorSet::srcViewProjIndices,
                   &RSPProcessDescriptorSet::srcWorldIndices, &RSPProcessDescriptorSet::srcFogIndices,
                   &RSPProcessDescriptorSet::srcLightIndices, &RSPProcessDescriptorSet::srcLightCounts,
                   &RSPProcessDescriptorSet::srcLookAtIndices, &RSPProcessDescriptorSet::rspViewportVector,
                   &RSPProcessDescriptorSet::rspFogVector, &RSPProcessDescriptorSet::rspLightVector,
                   &RSPProcessDescriptorSet::rspLookAtVector, &RSPProcessDescriptorSet::viewProjTransforms,
                   &RSPProcessDescriptorSet::worldTransforms, &RSPProcessDescriptorSet::dstPos,
                   &RSPProcessDescriptorSet::dstTc, &RSPProcessDescriptorSet::dstCol),
         concat({bindings(T::FORMATTED_BUFFER, 1, 12), bindings(T::STRUCTURED_BUFFER, 13, 18),
                 bindings(T::READ_WRITE_STRUCTURED_BUFFER, 19, 21)})},
        {"RSPWorld",
         builderOf(&RSPWorldDescriptorSet::srcPos, &RSPWorldDescriptorSet::srcVel, &RSPWorldDescriptorSet::srcNorm,
                   &RSPWorldDescriptorSet::srcIndices, &RSPWorldDescriptorSet::worldMats,
                   &RSPWorldDescriptorSet::invTWorldMats, &RSPWorldDescriptorSet::prevWorldMats,
                   &RSPWorldDescriptorSet::dstPos, &RSPWorldDescriptorSet::dstNorm, &RSPWorldDescriptorSet::dstVel),
         concat({bindings(T::FORMATTED_BUFFER, 1, 4), bindings(T::STRUCTURED_BUFFER, 5, 7),
                 bindings(T::READ_WRITE_STRUCTURED_BUFFER, 8, 10)})},
        {"RSPVertexTestZ",
         builderOf(&RSPVertexTestZDescriptorSet::screenPos, &RSPVertexTestZDescriptorSet::srcFaceIndices,
                   &RSPVertexTestZDescriptorSet::dstFaceIndices),
         {{T::STRUCTURED_BUFFER, 1}, {T::STRUCTURED_BUFFER, 2}, {T::READ_WRITE_STRUCTURED_BUFFER, 3}}},
        {"Framebuffer",
         builderOf(&FramebufferDescriptorSet::FbParams, &FramebufferDescriptorSet::gBackgroundColor,
                   &FramebufferDescriptorSet::gBackgroundDepth),
         {{T::CONSTANT_BUFFER, 0}, {T::TEXTURE, 1}, {T::TEXTURE, 2}}},
    };
}

} // namespace Vexo::test
