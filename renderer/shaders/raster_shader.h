#pragma once
// A specialised raster shader: the raster programs with the render parameters of one
// draw kind fixed, so that what the kind does not use is gone, and the pipeline state
// the kind implies. On Vulkan the prebuilt modules are specialised by the run-time
// optimiser; on Direct3D 12 a short generated entry text is compiled and linked with
// libraries compiled ahead of time.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gfxapi/render_interface.h"
#include "renderer/common/shader_description.h"
#include "renderer/shaders/raster_pipeline.h"
#include "renderer/shaders/spirv/spirv_shader.h"

namespace Vexo {

struct ShaderCompiler;

/// The render state a specialised shader is built for (the draw call's five words).
using RasterShaderDescription = ShaderDescription;

/// The SPIR-V modules a specialised shader starts from, by entry: 0 vertex without a
/// flat colour, 1 vertex with one, 2 and 3 pixel without a flat colour (one sample,
/// several), 8 and 9 pixel with one. Entries 4 to 7 are the pixel modules of devices
/// without descriptor indexing, which read the fixed texture array as the ubershader
/// does there: 4 and 5 without a flat colour, 6 and 7 with one.
using RasterShaderModules = std::array<SpirvShader, 10>;

/// Reads the prebuilt specialisable modules into their entries; a module the reader
/// refuses is left empty, so its draw kinds stay on the ubershader. False when any was
/// refused.
bool readRasterShaderModules(RasterShaderModules& modules);

/// The description as shader code: "RenderParams rp;rp.omL = <omL>U;...rp.flags = <flags>;".
std::string renderParamsCode(const RasterShaderDescription& description);

/// What the pipeline of a description fixes.
struct RasterPipelineState {
    bool alphaBlend = false;
    bool culling = false;
    bool zCmp = false;
    bool zUpd = false;
    bool cvgAdd = false;
    bool noDepthClip = false;
    bool usesHDR = false;

    friend bool operator==(const RasterPipelineState&, const RasterPipelineState&) = default;
};
RasterPipelineState rasterPipelineState(const RasterShaderDescription& description);

/// The creation record of a specialised shader's pipeline: its shaders with the state
/// of the description, no specialisation constants.
RasterPipelineCreation rasterShaderPipelineCreation(const RasterShaderDescription& description,
                                                    pravik::RenderDevice* device,
                                                    pravik::RenderPipelineLayout* pipelineLayout,
                                                    pravik::RenderShader* vertexShader, pravik::RenderShader* pixelShader,
                                                    const pravik::RenderMultisampling& multisampling);

/// The module entries a description specialises, for the sample count and the kind of
/// texture array.
struct RasterShaderEntries {
    uint32_t vertex = 0;
    uint32_t pixel = 0;
};
RasterShaderEntries rasterShaderEntries(const RasterShaderDescription& description, uint32_t sampleCount,
                                        bool fixedTextureArray = false);

struct RasterShader {
    struct Text {
        std::string vertex;
        std::string pixel;
    };

    RasterShaderDescription description;
    pravik::RenderDevice* device = nullptr;
    std::unique_ptr<pravik::RenderPipeline> pipeline; // null when the kind could not be built

    RasterShader() = default;
    /// Builds the shaders and the pipeline on the calling compile thread. A compile or link
    /// failure throws (the compiler's error); when the optimiser refuses or nothing could
    /// be compiled, `pipeline` stays null.
    RasterShader(pravik::RenderDevice* device, const RasterShaderDescription& description,
                 pravik::RenderPipelineLayout* pipelineLayout, pravik::RenderShaderFormat shaderFormat,
                 const pravik::RenderMultisampling& multisampling, ShaderCompiler& compiler,
                 const RasterShaderModules& modules);

    /// The vertex and pixel entry texts compiled on the Direct3D 12 road.
    static Text generateShaderText(const RasterShaderDescription& description);
};

} // namespace Vexo
