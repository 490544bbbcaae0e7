#pragma once
// The table the shader library builds its records from: one row per built-in pipeline
// whose shader exists, in building order. Rows that name the same layout group share
// one layout description (their sets and push range must agree) and get one layout
// object each.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/shader_library.h"

namespace Vexo {

enum class PipelineKind : uint8_t { Compute, Graphics };

// Which library call builds the row.
enum class PipelineStage : uint8_t { Setup, Multisampling };

enum class ColourTarget : uint8_t {
    RenderTarget, // the render targets' colour format (follows usesHDR)
    SwapChain,    // B8G8R8A8_UNORM, the swap chain's
};

// What a graphics row changes from the library's defaults.
struct GraphicsState {
    ColourTarget colour = ColourTarget::RenderTarget;
    bool depthTarget = false;  // a D32_FLOAT target, test always passing, writes on
    bool multisampled = false; // draws with the library's multisampling description
};

using SpirvGetter = std::span<const uint32_t> (*)();
// Builds one set's layout (no device) for the given library, whose samplers it may take.
using SetLayoutMaker = std::unique_ptr<DescriptorSetLayout> (*)(const ShaderLibrary&);

struct PipelineCatalogueEntry {
    const char* name;
    ShaderRecord ShaderLibrary::*record;
    PipelineKind kind;
    PipelineStage stage;
    const char* layoutGroup;            // null: a layout description of its own
    std::array<SetLayoutMaker, 2> sets; // in set order; null past the last
    uint32_t pushConstantSize;          // 0: no push range
    std::array<uint32_t, 3> groupSize;  // compute rows: the shader's thread-group size
    GraphicsState graphics;             // graphics rows
    SpirvGetter spirv;                  // the shader; null for per-sample-count rows
    // Per-sample-count rows: the shader for 2, 4 and 8 samples. Such a row is built only
    // when the multisampling description has one of those counts.
    std::array<SpirvGetter, 3> spirvPerSampleCount;
    // Null, or the record whose layout object the pipeline is created with (an
    // identical one); users still bind the row's own layout.
    ShaderRecord ShaderLibrary::*pipelineCreatedWithLayoutOf;

    bool perSampleCount() const { return spirvPerSampleCount[0] != nullptr; }
};

std::span<const PipelineCatalogueEntry> pipelineCatalogue();

// A set layout of the given class built without a device.
template <typename SetClass>
std::unique_ptr<DescriptorSetLayout> layoutOf(const ShaderLibrary&) {
    return std::make_unique<SetClass>(nullptr);
}

} // namespace Vexo
