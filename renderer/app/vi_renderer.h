#pragma once
// The VI pass: draws the chosen image into the swap-chain framebuffer the way the
// console's video interface scans it out (its active area, gamma, divot filter), fitted
// to the window by the content rectangle and fill mode.
#include <array>
#include <cstdint>
#include <memory>

#include "gfxapi/render_interface.h"
#include "renderer/common/configuration.h"
#include "renderer/common/vi.h"

namespace Vexo {

struct ShaderLibrary;
struct ShaderRecord;
struct VideoInterfaceDescriptorSet;

/// The library's record for a filtering mode and the sampler its layout was made with.
struct VIRecordChoice {
    const ShaderRecord* record = nullptr;
    const pravik::RenderSampler* sampler = nullptr;
};
VIRecordChoice chooseVIRecord(const ShaderLibrary& library, UserConfiguration::Filtering filtering);

struct VIRenderer {
    struct RenderParams {
        pravik::RenderDevice* device = nullptr;
        pravik::RenderCommandList* commandList = nullptr; // open
        pravik::RenderTexture* texture = nullptr;         // in the shader-read layout
        const pravik::RenderSwapChain* swapChain = nullptr;
        const ShaderLibrary* shaderLibrary = nullptr;
        pravik::RenderFormat textureFormat = pravik::RenderFormat::UNKNOWN;
        std::array<float, 4> resolutionScale = {1.0f, 1.0f, 0.0f, 0.0f};
        uint32_t downsampleFactor = 1;
        std::array<uint32_t, 2> textureSize = {0, 0};
        UserConfiguration::Filtering filtering = UserConfiguration::Filtering::Nearest;
        VI vi;
        bool removeBlackBorders = false;
        int32_t fillMode = 0;
        bool divotFilter = false;
        float divotThreshold = 0.0f;
    };

    // The descriptor set of the layout last drawn with; remade when the layout changes.
    std::unique_ptr<VideoInterfaceDescriptorSet> descriptorSet;
    const pravik::RenderPipelineLayout* descriptorSetLayout = nullptr;

    VIRenderer();
    ~VIRenderer();
    VIRenderer(const VIRenderer&) = delete;
    VIRenderer& operator=(const VIRenderer&) = delete;

    /// Records the pass into the open list, which has the swap-chain framebuffer set.
    void render(const RenderParams& params);
};

} // namespace Vexo
