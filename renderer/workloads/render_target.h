#pragma once
// The GPU image standing for one console framebuffer (its colour or its depth image),
// enlarged by the port's resolution scale, with the textures, framebuffers and
// descriptor sets of the passes that read and write it. Every operation records into
// the command list of the worker it is given; nothing here submits work.
#include <array>
#include <cstdint>
#include <memory>

#include "gfxapi/render_interface.h"

namespace Vexo {

struct BoxFilterDescriptorSet;
struct FbEncodeInputDescriptorSet;
struct FramebufferChange;
struct RenderTargetCopyDescriptorSet;
struct RenderWorker;
struct ShaderLibrary;
struct TextureCopyDescriptorSet;

struct ScaledSize {
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t misalignment = 0;
};

struct RenderTarget {
    static constexpr uint32_t UsageColor = 1;
    static constexpr uint32_t UsageDepth = 2;

    std::unique_ptr<pravik::RenderTexture> texture;
    std::unique_ptr<pravik::RenderTexture> resolvedTexture;
    std::unique_ptr<pravik::RenderTextureView> textureView;
    std::unique_ptr<pravik::RenderTextureView> resolvedTextureView;
    std::unique_ptr<pravik::RenderTexture> downsampledTexture;
    uint32_t downsampledMultiplier = 0;
    std::unique_ptr<pravik::RenderTexture> dummyTexture;
    std::unique_ptr<pravik::RenderFramebuffer> framebuffer;
    std::unique_ptr<pravik::RenderFramebuffer> resolvedFramebuffer;
    pravik::RenderMultisampling multisampling;
    pravik::RenderFormat format = pravik::RenderFormat::UNKNOWN;
    std::unique_ptr<RenderTargetCopyDescriptorSet> targetCopyDescriptorSet;
    std::unique_ptr<TextureCopyDescriptorSet> textureCopyDescriptorSet; // made and used by framebuffer operations
    std::unique_ptr<TextureCopyDescriptorSet> textureResolveDescriptorSet;
    std::unique_ptr<BoxFilterDescriptorSet> boxFilterDescriptorSet;
    std::unique_ptr<FbEncodeInputDescriptorSet> fbEncodeInputDescriptorSet;
    // MENDED: a scaled target reads back its box-filtered native image, not one of every four pixels.
    std::unique_ptr<FbEncodeInputDescriptorSet> fbEncodeDownsampledDescriptorSet;
    uint32_t address = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t generation = 0;
    uint32_t usage = 0;
    std::array<float, 2> resolutionScale = {1.0f, 1.0f};
    uint32_t downsampleMultiplier = 1;
    int32_t horizontalMisalignment = 0;
    int32_t downsampleMisalignment = 0;
    uint8_t dirty = 0;
    uint8_t usesHDR = 0;

    RenderTarget(uint32_t address, uint32_t usage, const pravik::RenderMultisampling& multisampling, bool usesHDR);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Grows the target to cover width x height; true when it was recreated.
    bool resize(RenderWorker* worker, uint32_t newWidth, uint32_t newHeight);
    void setupColor(RenderWorker* worker, uint32_t newWidth, uint32_t newHeight);
    void setupDepth(RenderWorker* worker, uint32_t newWidth, uint32_t newHeight);
    void setupDummy(RenderWorker* worker);
    void clearColor(RenderWorker* worker);
    void clearDepth(RenderWorker* worker);
    // Colour from a depth target or depth from a colour target, over a rectangle.
    void copyFromTarget(RenderWorker* worker, RenderTarget* src, uint32_t x, uint32_t y, uint32_t copyWidth,
                        uint32_t copyHeight, const ShaderLibrary* shaderLibrary);
    // Draws native rows rowStart.. of a changeWidth-wide framebuffer at the target's scale.
    void copyFromChanges(RenderWorker* worker, const FramebufferChange& change, uint32_t changeWidth,
                         uint32_t changeHeight, uint32_t rowStart, const ShaderLibrary* shaderLibrary);
    void resolveTarget(RenderWorker* worker, const ShaderLibrary* shaderLibrary);
    void resolveWithShader(RenderWorker* worker, TextureCopyDescriptorSet* descriptorSet, uint32_t x, uint32_t y,
                           uint32_t resolveWidth, uint32_t resolveHeight, const ShaderLibrary* shaderLibrary);
    void resolveFromTarget(RenderWorker* worker, RenderTarget* src, const ShaderLibrary* shaderLibrary);
    void downsample(RenderWorker* worker, const ShaderLibrary* shaderLibrary);
    /// Box-filters `multiplier` x `multiplier` blocks (shifted right by `misalignment`)
    /// into `downsampledTexture`, made anew when the multiplier changes.
    void downsampleBy(RenderWorker* worker, uint32_t multiplier, int32_t misalignment,
                      const ShaderLibrary* shaderLibrary);
    /// The block size that brings a colour target drawn at a whole scale of at least 2,
    /// alike on both axes, back to native pixels; 1 for any other target, which reads
    /// back as it is.
    uint32_t nativeDownsampleMultiplier() const;
    void markDirty() { dirty = 1; }

    pravik::RenderTexture* getResolvedTexture() const;
    pravik::RenderTextureView* getResolvedTextureView() const;
    bool usesResolve() const { return resolvedTexture != nullptr; }
    bool isEmpty() const { return texture == nullptr; }
    bool isColor() const { return format == colorBufferFormat(usesHDR != 0); }
    bool isDepth() const { return format == depthBufferFormat(); }

    static pravik::RenderFormat colorBufferFormat(bool usesHDR);
    static pravik::RenderFormat depthBufferFormat();
    static ScaledSize computeScaledSize(uint32_t width, uint32_t height, std::array<float, 2> scale);
    // Rounds the scaled width up to an even count of pixels; returns the adjusted scale.
    static std::array<float, 2> makeEvenScale(uint32_t width, std::array<float, 2>& scale);

private:
    void releaseTextures();
    void ensureFramebuffer(RenderWorker* worker);
    void ensureResolvedFramebuffer(RenderWorker* worker);
    void setupMain(RenderWorker* worker, uint32_t newWidth, uint32_t newHeight, pravik::RenderFormat newFormat);
};

} // namespace Vexo
