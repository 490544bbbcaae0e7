#pragma once
// What every raster pipeline shares: the creation record, the one routine that turns a
// record into a graphics pipeline, and the fixed vertex input layout (screen position,
// texture coordinate and colour, each from its own vertex buffer).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfxapi/render_interface.h"

namespace Vexo {

struct RasterPipelineCreation {
    pravik::RenderDevice* device = nullptr;
    pravik::RenderPipelineLayout* pipelineLayout = nullptr;
    pravik::RenderShader* vertexShader = nullptr; // entry "VSMain"
    pravik::RenderShader* pixelShader = nullptr;  // entry "PSMain"
    bool alphaBlend = false;  // blend with the pixel shader's second output as the weight
    bool culling = false;     // cull front faces
    bool noDepthClip = false;
    bool zCmp = false;        // depth test
    bool zUpd = false;        // depth write
    bool cvgAdd = false;      // the shader's alpha (coverage) adds to the target's alpha
    bool usesHDR = false;     // R16G16B16A16_UNORM colour target instead of R8G8B8A8_UNORM
    std::vector<pravik::RenderSpecConstant> specConstants;
    pravik::RenderMultisampling multisampling;
};

inline constexpr std::array<pravik::RenderInputSlot, 3> rasterInputSlots = {{
    {0, 16, pravik::RenderInputSlotClassification::PER_VERTEX_DATA},
    {1, 8, pravik::RenderInputSlotClassification::PER_VERTEX_DATA},
    {2, 16, pravik::RenderInputSlotClassification::PER_VERTEX_DATA},
}};

inline constexpr std::array<pravik::RenderInputElement, 3> rasterInputElements = {{
    {"POSITION", 0, 0, pravik::RenderFormat::R32G32B32A32_FLOAT, 0, 0},
    {"TEXCOORD", 0, 1, pravik::RenderFormat::R32G32_FLOAT, 1, 0},
    {"COLOR", 0, 2, pravik::RenderFormat::R32G32B32A32_FLOAT, 2, 0},
}};

// The colour format of raster and render targets for the colour precision.
pravik::RenderFormat rasterColorFormat(bool usesHDR);

// The description createRasterPipeline hands to the device (exposed for inspection).
// `specConstants` must outlive the description: it points into the record.
pravik::RenderGraphicsPipelineDesc rasterPipelineDescription(const RasterPipelineCreation& creation);

std::unique_ptr<pravik::RenderPipeline> createRasterPipeline(const RasterPipelineCreation& creation);

} // namespace Vexo
