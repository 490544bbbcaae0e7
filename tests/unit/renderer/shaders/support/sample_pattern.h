#pragma once
// A multisampled colour texture whose every sample holds its own value, for the tests
// of resolves and multisampled copies: one full-screen draw per sample, masked to it.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "gfxapi/render_pipeline_layout_builder.h"
#include "renderer_spirv.h"
#include "renderer_test_shaders.h"
#include "gpu_harness.h"

namespace Vexo::test {

// What the pattern shader writes into sample k of pixel (x, y).
inline std::array<uint32_t, 4> patternTexel(uint32_t x, uint32_t y, uint32_t k) {
    return {(x * 29 + k * 61) % 256, (y * 37 + k * 97) % 256, ((x + y) * 11 + k * 53) % 256, (k * 71 + x * y) % 256};
}

// Fills every sample of an RGBA8 texture of `samples` samples with patternTexel.
inline void drawSamplePattern(Gpu& gpu, pravik::RenderTexture& texture, uint32_t width, uint32_t height,
                              uint32_t samples) {
    const std::span<const uint32_t> vertexCode = spirv::fullScreen_vert();
    const std::span<const uint32_t> pixelCode = renderer_test_shaders::samplePattern_frag();
    std::unique_ptr<pravik::RenderShader> vertexShader = gpu.device->createShader(
        vertexCode.data(), vertexCode.size_bytes(), "VSMain", pravik::RenderShaderFormat::SPIRV);
    std::unique_ptr<pravik::RenderShader> pixelShader = gpu.device->createShader(
        pixelCode.data(), pixelCode.size_bytes(), "main", pravik::RenderShaderFormat::SPIRV);
    pravik::RenderPipelineLayoutBuilder layoutBuilder;
    layoutBuilder.begin();
    layoutBuilder.addPushConstant(0, 0, 0, 4, pravik::RenderShaderStageFlag::PIXEL);
    layoutBuilder.end();
    std::unique_ptr<pravik::RenderPipelineLayout> layout = gpu.device->createPipelineLayout(layoutBuilder.pipelineLayoutDesc);
    pravik::RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = layout.get();
    desc.vertexShader = vertexShader.get();
    desc.pixelShader = pixelShader.get();
    desc.primitiveTopology = pravik::RenderPrimitiveTopology::TRIANGLE_LIST;
    desc.cullMode = pravik::RenderCullMode::NONE;
    desc.multisampling.sampleCount = samples;
    desc.renderTargetFormat[0] = pravik::RenderFormat::R8G8B8A8_UNORM;
    desc.renderTargetBlend[0].renderTargetWriteMask = pravik::RenderColorWriteEnable::ALL;
    desc.renderTargetCount = 1;
    std::unique_ptr<pravik::RenderPipeline> pattern = gpu.device->createGraphicsPipeline(desc);
    for (uint32_t k = 0; k < samples; k++) {
        gpu.drawFullScreen(texture, width, height, *pattern, *layout, nullptr, &k, sizeof(k), k > 0);
    }
}

} // namespace Vexo::test
