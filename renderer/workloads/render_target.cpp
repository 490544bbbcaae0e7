/*
 * Owns the GPU textures behind one colour or depth target and records the passes that clear, fill,
 * resolve and shrink them. Setup or a growing resize creates the main texture, plus a
 * single-sample twin for multisampled colour; framebuffers, descriptor sets, the dummy attachment
 * and the downsampled texture are made on first use and dropped together with the textures. Clears
 * and copies into the target set a dirty flag, which the resolve step consumes to refresh the
 * twin, and downsampling resolves first and then reads the result. The passes only record on the
 * worker's command list and state the texture layouts they need before the work. The scale helpers
 * at the end do plain arithmetic and touch no GPU object.
 */
#include "renderer/workloads/render_target.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/switches.h"
#include "renderer/common/render_worker.h"
#include "renderer/common/target_formats.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/framebuffer_shader_blocks.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/shaders/shader_push_blocks.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/common/texture_description.h"

namespace Vexo {

namespace {

// Lavapipe's queue thread (Mesa 22.3.6) crashes on a command list that draws with a
// pixel shader reading a uniform buffer and then records a hardware resolve, and every
// raster pipeline reads its frame constants from one. On lavapipe resolves take the
// shader path, which draws instead of resolving.
bool hardwareResolveIsSafe(const pravik::RenderDevice* device) {
    // rfind with position 0 can match only at the start, so this asks whether the device name
    // lacks the prefix. A null device counts as able to resolve.
    return device == nullptr || device->getDescription().name.rfind("llvmpipe", 0) != 0;
}

constexpr int32_t MaxScaledSide = 16384;

// A texture paired with the layout the coming pass needs it in.
struct TextureState {
    const pravik::RenderTexture* texture;
    pravik::RenderTextureLayout layout;
};

// One barrier call per pass, its list built in a vector each thread keeps.
void textureBarriers(pravik::RenderCommandList* list, uint32_t stages, std::initializer_list<TextureState> textures) {
    // Clearing keeps the capacity, so repeated passes reuse the same allocation, and one vector
    // per thread lets several threads record at once without a lock.
    thread_local std::vector<pravik::RenderTextureBarrier> scratch;
    scratch.clear();
    for (const TextureState& state : textures) {
        scratch.push_back({state.texture, state.layout});
    }
    list->barriers(stages, nullptr, 0, scratch.data(), uint32_t(scratch.size()));
}

// The description keeps only the address of the clear value, so the caller's value must live until
// this returns; null means no preferred clear.
std::unique_ptr<pravik::RenderTexture> makeTexture(pravik::RenderDevice* device, uint32_t width, uint32_t height,
                                                   uint32_t sampleCount, const pravik::RenderMultisampling& multisampling,
                                                   pravik::RenderFormat format, uint32_t flags,
                                                   const pravik::RenderClearValue* clearValue, bool committed) {
    pravik::RenderTextureDesc desc = texture2DDescription(width, height, format, flags);
    desc.multisampling = multisampling;
    desc.multisampling.sampleCount = sampleCount;
    // A single-sample texture must not inherit the target's sample locations. The resolve texture
    // passes the target's multisampling with a count of 1 and ends up with the default
    // description; a count of 0 also becomes 1 here.
    if (sampleCount < 2) {
        desc.multisampling = pravik::RenderMultisampling();
    }
    desc.optimizedClearValue = clearValue;
    desc.committed = committed;
    return device->createTexture(desc);
}

// The same opaque black that clearColor writes. The two must stay equal, because an optimized
// clear value only helps clears that use exactly that value.
pravik::RenderClearValue colorClearValue(pravik::RenderFormat format) {
    pravik::RenderClearValue value;
    value.format = format;
    value.color = pravik::RenderColor{0.0f, 0.0f, 0.0f, 1.0f};
    return value;
}

// Draws three vertices with no vertex buffer bound, so the vertex shader has to derive the
// positions from the vertex index. The viewport places the image and the scissor bounds it. The
// framebuffer and the texture layouts must be set by the caller beforehand.
void drawFullScreen(pravik::RenderCommandList* list, const pravik::RenderViewport& viewport,
                    const pravik::RenderRect& scissor, const ShaderRecord& record,
                    pravik::RenderDescriptorSet* descriptorSet, const void* push, uint32_t pushSize) {
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);
    list->setPipeline(record.pipeline.get());
    list->setGraphicsPipelineLayout(record.pipelineLayout.get());
    list->setGraphicsDescriptorSet(descriptorSet, 0);
    list->setGraphicsPushConstants(0, push, 0, pushSize);
    list->setVertexBuffers(0, nullptr, 0, nullptr);
    list->drawInstanced(3, 1, 0, 0);
}

// Whole-pixel variant in which viewport and scissor cover the same area. The scissor holds edges
// rather than a size: x 10 with width 20 gives a left of 10 and a right of 30.
void drawFullScreenRect(pravik::RenderCommandList* list, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                        const ShaderRecord& record, pravik::RenderDescriptorSet* descriptorSet, const void* push,
                        uint32_t pushSize) {
    const pravik::RenderViewport viewport = {float(x), float(y), float(width), float(height), 0.0f, 1.0f};
    const pravik::RenderRect scissor = {int32_t(x), int32_t(y), int32_t(x + width), int32_t(y + height)};
    drawFullScreen(list, viewport, scissor, record, descriptorSet, push, pushSize);
}

// Bounds a rounded side to 1 through MaxScaledSide while it is still a long, before it is narrowed
// to 32 bits. Zero and negative values become 1, so a result can serve as a texture side or as a
// divisor.
int32_t clampScaledSide(long value) {
    if (value < 2) {
        return 1;
    }
    if (value >= MaxScaledSide) {
        return MaxScaledSide;
    }
    return int32_t(value);
}

// The upload diagnostic: a line whenever the placement of a change differs from the last printed one.
void traceChangePlacement(uint32_t width, uint32_t height, float sx, float sy, bool pillarBox, float left,
                          float drawnWidth) {
    // Read once, on the first call; a later change of the switch has no effect.
    static const bool enabled = platform::switches::on<platform::switches::Switch::QEV_DBG_FBUPLOAD>();
    if (!enabled) {
        return;
    }
    // One record shared by all targets, so two targets with different placements that alternate
    // print a line each time. The negative start values make an ordinary first placement count as
    // a change.
    static float lastSx = -1.0f;
    static float lastSy = -1.0f;
    static float lastLeft = -1.0f;
    static float lastDrawnWidth = -1.0f;
    static uint32_t lastWidth = 0;
    if (sx == lastSx && sy == lastSy && left == lastLeft && drawnWidth == lastDrawnWidth && width == lastWidth) {
        return;
    }
    lastSx = sx;
    lastSy = sy;
    lastLeft = left;
    lastDrawnWidth = drawnWidth;
    lastWidth = width;
    std::fprintf(stderr,
                 "[fbupload] fb=%ux%u resScale=(%.4f,%.4f) pillarBox=%d -> target left=%.1f width=%.1f "
                 "(targetFullWidth=%.1f)\n",
                 width, height, sx, sy, pillarBox ? 1 : 0, left, drawnWidth, float(width) * sx);
    std::fflush(stderr);
}

} // namespace

// Creates no GPU object; the textures come with setupColor, setupDepth or a growing resize.
// usesHDR is kept as 0 or 1 because copyFromTarget passes it to the shader as a number.
RenderTarget::RenderTarget(uint32_t address, uint32_t usage, const pravik::RenderMultisampling& multisampling,
                           bool usesHDR)
    : multisampling(multisampling), address(address), usage(usage), usesHDR(usesHDR ? 1 : 0) {}

// Releases explicitly so that the order in releaseTextures applies, not the reverse order of the
// member declarations.
RenderTarget::~RenderTarget() {
    releaseTextures();
}

pravik::RenderFormat RenderTarget::colorBufferFormat(bool usesHDR) {
    return colorTargetFormat(usesHDR);
}

pravik::RenderFormat RenderTarget::depthBufferFormat() {
    return depthTargetFormat();
}

// Descriptor sets before the framebuffers, framebuffers before the views, views before
// their textures.
void RenderTarget::releaseTextures() {
    // Resetting an empty pointer does nothing, so this also works on a target that was never set
    // up. Only the objects go: the size, the dirty flag and the downsampled multiplier keep their
    // values, and callers that go on using the target must update them.
    fbEncodeInputDescriptorSet.reset();
    fbEncodeDownsampledDescriptorSet.reset();
    boxFilterDescriptorSet.reset();
    textureResolveDescriptorSet.reset();
    textureCopyDescriptorSet.reset();
    targetCopyDescriptorSet.reset();
    resolvedFramebuffer.reset();
    framebuffer.reset();
    resolvedTextureView.reset();
    textureView.reset();
    dummyTexture.reset();
    downsampledTexture.reset();
    resolvedTexture.reset();
    texture.reset();
}

// Replaces everything the target holds with a new main texture; the old contents are dropped, not
// copied. On failure the size becomes 0 x 0, which is how setupColor and later resizes recognise
// that there is no texture.
void RenderTarget::setupMain(RenderWorker* worker, uint32_t newWidth, uint32_t newHeight,
                             pravik::RenderFormat newFormat) {
    releaseTextures();
    width = newWidth;
    height = newHeight;
    // The downsampled texture has just been released, so no multiplier is current; 0 makes the
    // next downsampleBy start afresh.
    downsampledMultiplier = 0;
    format = newFormat;
    pravik::RenderDevice* device = worker->device;
    // The format alone decides between a depth and a colour attachment, so a depth target has to
    // pass exactly depthBufferFormat().
    const bool depth = newFormat == depthBufferFormat();
    pravik::RenderClearValue clearValue = colorClearValue(newFormat);
    // Matches the depth of 1.0 that clearDepth writes, for the same reason as the colour value.
    if (depth) {
        clearValue.format = newFormat;
        clearValue.depth = 1.0f;
        clearValue.stencil = 0;
    }
    texture = makeTexture(device, width, height, multisampling.sampleCount, multisampling, newFormat,
                          depth ? pravik::RenderTextureFlag::DEPTH_TARGET : pravik::RenderTextureFlag::RENDER_TARGET,
                          &clearValue, true);
    if (texture == nullptr) {
        // A device out of memory: the target stays empty, so the next resize tries again.
        platform::log_line(platform::LogChannel::warning, "no %ux%u texture for the render target at 0x%X", width,
                           height, address);
        width = 0;
        height = 0;
        return;
    }
    textureView = createTextureView2D(texture.get(), newFormat);
    texture->setName((depth ? "Render Target Depth #" : "Render Target Color #") + std::to_string(address));
    // Counts successful creations of the main texture; a failed attempt returned above and leaves
    // the number as it was.
    generation++;
}

// A multisampled target needs two textures: the one drawn into and a single-sample one that
// readers use. With one sample resolvedTexture stays null, and getResolvedTexture hands out the
// main texture instead.
void RenderTarget::setupColor(RenderWorker* worker, uint32_t newWidth, uint32_t newHeight) {
    const pravik::RenderFormat colorFormat = colorBufferFormat(usesHDR != 0);
    setupMain(worker, newWidth, newHeight, colorFormat);
    if (isEmpty()) {
        return;
    }
    if (multisampling.sampleCount >= 2) {
        const pravik::RenderClearValue clearValue = colorClearValue(colorFormat);
        resolvedTexture = makeTexture(worker->device, width, height, 1, multisampling, colorFormat,
                                      pravik::RenderTextureFlag::RENDER_TARGET, &clearValue, true);
        if (resolvedTexture == nullptr) {
            // Without its resolve texture a multisampled target cannot be read: drop it whole.
            platform::log_line(platform::LogChannel::warning, "no %ux%u texture for the render target at 0x%X", width,
                               height, address);
            releaseTextures();
            width = 0;
            height = 0;
            return;
        }
        resolvedTextureView = createTextureView2D(resolvedTexture.get(), colorFormat);
        resolvedTexture->setName("Render Target Color Resolved #" + std::to_string(address));
    }
}

void RenderTarget::setupDepth(RenderWorker* worker, uint32_t newWidth, uint32_t newHeight) {
    setupMain(worker, newWidth, newHeight, depthBufferFormat());
}

// Only ever grows, each side on its own: a 320x240 target asked for 200x480 becomes 320x480. True
// means the old textures and their contents are gone, even if the new allocation failed and left
// the target empty, so a caller has to check for that. After such a failure the size is 0 x 0, and
// the next nonzero request counts as growth.
bool RenderTarget::resize(RenderWorker* worker, uint32_t newWidth, uint32_t newHeight) {
    if (newWidth <= width && newHeight <= height) {
        return false;
    }
    const uint32_t grownWidth = std::max(width, newWidth);
    const uint32_t grownHeight = std::max(height, newHeight);
    if (usage == UsageDepth) {
        setupDepth(worker, grownWidth, grownHeight);
    } else {
        setupColor(worker, grownWidth, grownHeight);
    }
    return true;
}

// The framebuffer of a depth target always carries one colour attachment, and this texture fills
// that place. It takes the size and sample count of the depth texture, because attachments used
// together have to agree. It is kept until releaseTextures.
void RenderTarget::setupDummy(RenderWorker* worker) {
    if (dummyTexture != nullptr) {
        return;
    }
    dummyTexture = makeTexture(worker->device, width, height, multisampling.sampleCount, multisampling,
                               colorBufferFormat(usesHDR != 0), pravik::RenderTextureFlag::RENDER_TARGET, nullptr,
                               true);
    dummyTexture->setName("Render Target Dummy");
}

// Built once per set of textures. releaseTextures drops it, so the first pass after a resize
// builds one for the new texture.
void RenderTarget::ensureFramebuffer(RenderWorker* worker) {
    if (framebuffer != nullptr) {
        return;
    }
    pravik::RenderFramebufferDesc desc;
    // The description takes the address of this local pointer, so it must stay in scope until
    // createFramebuffer has returned.
    const pravik::RenderTexture* colorAttachment = nullptr;
    if (isDepth()) {
        setupDummy(worker);
        colorAttachment = dummyTexture.get();
        desc.depthAttachment = texture.get();
        // Writable, because clears and copies into a depth target go through this same
        // framebuffer.
        desc.depthAttachmentReadOnly = false;
    } else {
        colorAttachment = texture.get();
    }
    desc.colorAttachments = &colorAttachment;
    desc.colorAttachmentsCount = 1;
    framebuffer = worker->device->createFramebuffer(desc);
}

// Wraps the single-sample texture so that the shader resolve can draw into it; resolvedTexture
// must exist, which resolveWithShader checks first.
void RenderTarget::ensureResolvedFramebuffer(RenderWorker* worker) {
    if (resolvedFramebuffer != nullptr) {
        return;
    }
    const pravik::RenderTexture* colorAttachment = resolvedTexture.get();
    pravik::RenderFramebufferDesc desc;
    desc.colorAttachments = &colorAttachment;
    desc.colorAttachmentsCount = 1;
    resolvedFramebuffer = worker->device->createFramebuffer(desc);
}

void RenderTarget::clearColor(RenderWorker* worker) {
    pravik::RenderCommandList* list = worker->commandList.get();
    ensureFramebuffer(worker);
    textureBarriers(list, pravik::RenderBarrierStage::GRAPHICS,
                    {{texture.get(), pravik::RenderTextureLayout::COLOR_WRITE}});
    list->setFramebuffer(framebuffer.get());
    list->clearColor(0, pravik::RenderColor{0.0f, 0.0f, 0.0f, 1.0f}, nullptr, 0);
    // The samples are now newer than the resolved texture; resolveTarget does its work only while
    // this is 1.
    dirty = 1;
}

void RenderTarget::clearDepth(RenderWorker* worker) {
    pravik::RenderCommandList* list = worker->commandList.get();
    setupDummy(worker);
    ensureFramebuffer(worker);
    // The dummy needs its layout too, although only depth is cleared, because it is bound as the
    // colour attachment of the same framebuffer.
    textureBarriers(list, pravik::RenderBarrierStage::GRAPHICS,
                    {{texture.get(), pravik::RenderTextureLayout::DEPTH_WRITE},
                     {dummyTexture.get(), pravik::RenderTextureLayout::COLOR_WRITE}});
    list->setFramebuffer(framebuffer.get());
    list->clearDepth(true, false, 1.0f, 0, nullptr, 0);
    dirty = 1;
}

// Converts between depth and colour by drawing src through a shader into the given rectangle of
// this target. The kind of this target decides which attachments are prepared. For a pair of the
// same kind nothing is recorded and the dirty flag stays as it was.
void RenderTarget::copyFromTarget(RenderWorker* worker, RenderTarget* src, uint32_t x, uint32_t y,
                                  uint32_t copyWidth, uint32_t copyHeight, const ShaderLibrary* shaderLibrary) {
    pravik::RenderCommandList* list = worker->commandList.get();
    // The source's own texture is bound, not its resolved copy. It therefore needs no resolve
    // beforehand, but a multisampled one needs the shader that reads individual samples. The
    // sample count of the destination plays no part here.
    const bool multisampledSource = src->multisampling.sampleCount >= 2;
    const ShaderRecord* record = nullptr;
    if (isColor() && src->isDepth()) {
        record = multisampledSource ? &shaderLibrary->rtCopyDepthToColorMS : &shaderLibrary->rtCopyDepthToColor;
        ensureFramebuffer(worker);
        textureBarriers(list, pravik::RenderBarrierStage::GRAPHICS,
                        {{texture.get(), pravik::RenderTextureLayout::COLOR_WRITE},
                         {src->texture.get(), pravik::RenderTextureLayout::SHADER_READ}});
    } else if (isDepth() && src->isColor()) {
        setupDummy(worker);
        record = multisampledSource ? &shaderLibrary->rtCopyColorToDepthMS : &shaderLibrary->rtCopyColorToDepth;
        ensureFramebuffer(worker);
        textureBarriers(list, pravik::RenderBarrierStage::GRAPHICS,
                        {{texture.get(), pravik::RenderTextureLayout::DEPTH_WRITE},
                         {dummyTexture.get(), pravik::RenderTextureLayout::COLOR_WRITE},
                         {src->texture.get(), pravik::RenderTextureLayout::SHADER_READ}});
    } else {
        return; // only colour from depth and depth from colour are defined
    }
    // Cached on the source, since it binds only the source's texture: several destinations can
    // share it, and it goes away with that texture in the source's releaseTextures.
    if (src->targetCopyDescriptorSet == nullptr) {
        src->targetCopyDescriptorSet = std::make_unique<RenderTargetCopyDescriptorSet>(worker->device);
        src->targetCopyDescriptorSet->descriptorSet->setTexture(src->targetCopyDescriptorSet->gInput,
                                                                src->texture.get(),
                                                                pravik::RenderTextureLayout::SHADER_READ,
                                                                src->textureView.get());
    }
    list->setFramebuffer(framebuffer.get());
    RenderTargetCopyCB push;
    push.usesHDR = usesHDR;
    drawFullScreenRect(list, x, y, copyWidth, copyHeight, *record, src->targetCopyDescriptorSet->descriptorSet.get(),
                       &push, sizeof(push));
    dirty = 1;
}

// Draws the image of a framebuffer change into this target at the target's resolution scale,
// starting at row rowStart. Width, height and row are in unscaled pixels. The change must already
// have its pixel texture and draw descriptor set, as both are used without a check.
void RenderTarget::copyFromChanges(RenderWorker* worker, const FramebufferChange& change, uint32_t changeWidth,
                                   uint32_t changeHeight, uint32_t rowStart, const ShaderLibrary* shaderLibrary) {
    pravik::RenderCommandList* list = worker->commandList.get();
    const ShaderRecord* record = nullptr;
    // The mask is optional. Without one it has to stay out of the barrier list, since a barrier
    // must name a texture, hence the two lists in each branch.
    const pravik::RenderTexture* maskTexture = change.maskTexture.get();
    if (isDepth()) {
        setupDummy(worker);
        record = &shaderLibrary->fbChangesDrawDepth;
        ensureFramebuffer(worker);
        if (maskTexture != nullptr) {
            textureBarriers(list, pravik::RenderBarrierStage::GRAPHICS,
                            {{texture.get(), pravik::RenderTextureLayout::DEPTH_WRITE},
                             {dummyTexture.get(), pravik::RenderTextureLayout::COLOR_WRITE},
                             {change.pixelTexture.get(), pravik::RenderTextureLayout::SHADER_READ},
                             {maskTexture, pravik::RenderTextureLayout::SHADER_READ}});
        } else {
            textureBarriers(list, pravik::RenderBarrierStage::GRAPHICS,
                            {{texture.get(), pravik::RenderTextureLayout::DEPTH_WRITE},
                             {dummyTexture.get(), pravik::RenderTextureLayout::COLOR_WRITE},
                             {change.pixelTexture.get(), pravik::RenderTextureLayout::SHADER_READ}});
        }
    } else {
        record = &shaderLibrary->fbChangesDrawColor;
        ensureFramebuffer(worker);
        if (maskTexture != nullptr) {
            textureBarriers(list, pravik::RenderBarrierStage::GRAPHICS,
                            {{texture.get(), pravik::RenderTextureLayout::COLOR_WRITE},
                             {change.pixelTexture.get(), pravik::RenderTextureLayout::SHADER_READ},
                             {maskTexture, pravik::RenderTextureLayout::SHADER_READ}});
        } else {
            textureBarriers(list, pravik::RenderBarrierStage::GRAPHICS,
                            {{texture.get(), pravik::RenderTextureLayout::COLOR_WRITE},
                             {change.pixelTexture.get(), pravik::RenderTextureLayout::SHADER_READ}});
        }
    }
    list->setFramebuffer(framebuffer.get());

    FbChangesDrawCommonCB push;
    push.Resolution = {changeWidth, changeHeight};
    // The image keeps its aspect at the smaller scale and is centred along the larger one.
    const float sx = resolutionScale[0];
    const float sy = resolutionScale[1];
    const float w = float(changeWidth);
    const float h = float(changeHeight);
    const float rowY = float(rowStart);
    // True when the target was widened more than it was heightened, which leaves room at the
    // sides. Equal scales take the other branch, where the centring offset comes to 0.
    const bool pillarBox = sx > sy;
    float left = 0.0f;
    float top = 0.0f;
    float drawnWidth = 0.0f;
    float drawnHeight = 0.0f;
    if (pillarBox) {
        // Half the scaled target width minus half the drawn width. With w 320, sx 4 and sy 3 this
        // is 640 - 480 = 160; the image is 960 wide and ends at 1120, leaving 160 on the right of
        // the 1280 as well.
        left = 0.5f * w * sx - 0.5f * w * sy;
        top = rowY * sy;
        drawnWidth = w * sy;
        drawnHeight = h * sy;
    } else {
        left = 0.0f;
        // The row is placed at the vertical scale, then the smaller image is centred in its scaled
        // height. With row 0, h 240, sx 2 and sy 3 this is 360 - 240 = 120, and the image is 480
        // high within 720.
        top = rowY * sy + (0.5f * h * sy - 0.5f * h * sx);
        drawnWidth = w * sx;
        drawnHeight = h * sx;
    }
    const pravik::RenderViewport viewport = {left, top, drawnWidth, drawnHeight, 0.0f, 1.0f};
    // The viewport keeps its fractions while the scissor rounds outwards, so pixels covered in
    // part at the edges are not cut off: a left of 10.5 with a width of 20 gives 10 to 31.
    const pravik::RenderRect scissor = {int32_t(std::floor(left)), int32_t(std::floor(top)),
                                        int32_t(std::ceil(left + drawnWidth)), int32_t(std::ceil(top + drawnHeight))};
    drawFullScreen(list, viewport, scissor, *record, change.drawDescriptorSet->descriptorSet.get(), &push,
                   sizeof(push));
    dirty = 1;
    traceChangePlacement(changeWidth, changeHeight, sx, sy, pillarBox, left, drawnWidth);
}

// Brings the single-sample texture up to date with the multisampled one, and does nothing if no
// pass has drawn since the last resolve. A target without a resolve texture returns here with its
// flag still set, since its readers use the main texture directly. Neither path restores the
// layouts afterwards; the next pass states its own.
void RenderTarget::resolveTarget(RenderWorker* worker, const ShaderLibrary* shaderLibrary) {
    if (dirty != 1 || resolvedTexture == nullptr) {
        return;
    }
    pravik::RenderCommandList* list = worker->commandList.get();
    if (shaderLibrary->hardwareResolve && hardwareResolveIsSafe(worker->device)) {
        textureBarriers(list, pravik::RenderBarrierStage::COPY,
                        {{texture.get(), pravik::RenderTextureLayout::RESOLVE_SOURCE},
                         {resolvedTexture.get(), pravik::RenderTextureLayout::RESOLVE_DEST}});
        list->resolveTexture(resolvedTexture.get(), texture.get());
    } else {
        textureBarriers(list, pravik::RenderBarrierStage::GRAPHICS,
                        {{texture.get(), pravik::RenderTextureLayout::SHADER_READ},
                         {resolvedTexture.get(), pravik::RenderTextureLayout::COLOR_WRITE}});
        // Binds the multisampled texture as shader input once; the set remains valid until
        // releaseTextures drops both.
        if (textureResolveDescriptorSet == nullptr) {
            textureResolveDescriptorSet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
            textureResolveDescriptorSet->descriptorSet->setTexture(textureResolveDescriptorSet->gInput, texture.get(),
                                                                   pravik::RenderTextureLayout::SHADER_READ,
                                                                   textureView.get());
        }
        resolveWithShader(worker, textureResolveDescriptorSet.get(), 0, 0, width, height, shaderLibrary);
    }
    dirty = 0;
}

// Draws into the resolve texture if there is one and otherwise into the main texture, so
// resolveTarget and resolveFromTarget can share it. It records no barriers: the caller must
// already have made the source readable and the written texture a colour attachment.
void RenderTarget::resolveWithShader(RenderWorker* worker, TextureCopyDescriptorSet* descriptorSet, uint32_t x,
                                     uint32_t y, uint32_t resolveWidth, uint32_t resolveHeight,
                                     const ShaderLibrary* shaderLibrary) {
    pravik::RenderCommandList* list = worker->commandList.get();
    if (resolvedTexture != nullptr) {
        ensureResolvedFramebuffer(worker);
        list->setFramebuffer(resolvedFramebuffer.get());
    } else {
        ensureFramebuffer(worker);
        list->setFramebuffer(framebuffer.get());
    }
    // Offset and size are passed in pixels, not as 0 to 1 coordinates: a full 640x480 resolve
    // sends 0, 0 and 640, 480.
    const TextureCopyCB push = {.uvScroll = {float(x), float(y)},
                                .uvScale = {float(resolveWidth), float(resolveHeight)}};
    drawFullScreenRect(list, x, y, resolveWidth, resolveHeight, shaderLibrary->textureCopyMS,
                       descriptorSet->descriptorSet.get(), &push, sizeof(push));
}

// Resolves the multisampled texture of another target straight into this one. This target should
// have no resolve texture of its own: the barriers prepare the main texture, and resolveWithShader
// writes that one only when resolvedTexture is null.
void RenderTarget::resolveFromTarget(RenderWorker* worker, RenderTarget* src, const ShaderLibrary* shaderLibrary) {
    pravik::RenderCommandList* list = worker->commandList.get();
    // Only the area common to both is resolved, from the top left corner: 640x480 into 800x400
    // covers 640x400.
    const uint32_t regionWidth = std::min(src->width, width);
    const uint32_t regionHeight = std::min(src->height, height);
    // The two targets may differ in size, so a hardware resolve needs the region form and the
    // device's support for it. resolveTarget can do without, because its two textures are created
    // at the same size.
    if (shaderLibrary->hardwareResolve && worker->device->getCapabilities().resolveTextureRegion &&
        hardwareResolveIsSafe(worker->device)) {
        textureBarriers(list, pravik::RenderBarrierStage::COPY,
                        {{src->texture.get(), pravik::RenderTextureLayout::RESOLVE_SOURCE},
                         {texture.get(), pravik::RenderTextureLayout::RESOLVE_DEST}});
        const pravik::RenderRect region = {0, 0, int32_t(regionWidth), int32_t(regionHeight)};
        list->resolveTextureRegion(texture.get(), 0, 0, src->texture.get(), &region,
                                   pravik::RenderResolveMode::AVERAGE);
    } else {
        textureBarriers(list, pravik::RenderBarrierStage::GRAPHICS,
                        {{src->texture.get(), pravik::RenderTextureLayout::SHADER_READ},
                         {texture.get(), pravik::RenderTextureLayout::COLOR_WRITE}});
        if (src->textureResolveDescriptorSet == nullptr) {
            src->textureResolveDescriptorSet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
            src->textureResolveDescriptorSet->descriptorSet->setTexture(
                src->textureResolveDescriptorSet->gInput, src->texture.get(), pravik::RenderTextureLayout::SHADER_READ,
                src->textureView.get());
        }
        resolveWithShader(worker, src->textureResolveDescriptorSet.get(), 0, 0, regionWidth, regionHeight,
                          shaderLibrary);
    }
    // The pixels now follow the source's scale, so the values that describe it come along; a later
    // downsample of this target reads the multiplier and misalignment from here.
    resolutionScale = src->resolutionScale;
    downsampleMultiplier = src->downsampleMultiplier;
    horizontalMisalignment = src->horizontalMisalignment;
    downsampleMisalignment = src->downsampleMisalignment;
}

void RenderTarget::downsample(RenderWorker* worker, const ShaderLibrary* shaderLibrary) {
    downsampleBy(worker, downsampleMultiplier, downsampleMisalignment, shaderLibrary);
}

// Gives the whole factor that brings the target back to its unscaled size, or 1 if there is none.
// Both axes must have the same whole scale of at least 2, within a small tolerance for float
// rounding: {3, 3} gives 3, while {4, 3} and {2.5, 2.5} give 1, the latter because 2.5 rounds to 3
// and misses it by 0.5.
uint32_t RenderTarget::nativeDownsampleMultiplier() const {
    if (!isColor()) {
        return 1;
    }
    const float scale = resolutionScale[1];
    const long whole = std::lround(scale);
    if (whole < 2 || std::fabs(scale - float(whole)) > 1e-6f || std::fabs(resolutionScale[0] - scale) > 1e-6f) {
        return 1;
    }
    return uint32_t(whole);
}

// Shrinks the target by m on both axes with a compute shader. m must be at least 1, as it divides
// the size. The resolve comes first because the filter reads the single-sample texture, which
// would otherwise lack the latest drawing.
void RenderTarget::downsampleBy(RenderWorker* worker, uint32_t m, int32_t misalignment,
                                const ShaderLibrary* shaderLibrary) {
    resolveTarget(worker, shaderLibrary);
    // One output is kept, for the multiplier used last. Repeated calls with the same m reuse it,
    // while alternating between two values recreates it each time.
    if (downsampledMultiplier != m) {
        // MENDED: the sets that bind the old output go with it; kept, they pointed at the destroyed texture.
        boxFilterDescriptorSet.reset();
        fbEncodeDownsampledDescriptorSet.reset();
        downsampledTexture.reset();
        downsampledMultiplier = 0;
    }
    // A multiplier larger than the side would divide to 0, and a texture needs at least one pixel.
    // Otherwise the remainder is dropped: 642 by 4 gives 160.
    const uint32_t dw = m > width ? 1 : width / m;
    const uint32_t dh = m > height ? 1 : height / m;
    if (downsampledTexture == nullptr) {
        downsampledTexture = makeTexture(worker->device, dw, dh, 1, multisampling, colorBufferFormat(usesHDR != 0),
                                         pravik::RenderTextureFlag::STORAGE |
                                             pravik::RenderTextureFlag::UNORDERED_ACCESS,
                                         nullptr, false);
        downsampledTexture->setName("Render Target Downsampled");
        downsampledMultiplier = m;
    }
    pravik::RenderTexture* input = getResolvedTexture();
    // The input bound here cannot go stale: the main and resolve textures are replaced only
    // through releaseTextures, which drops this set too.
    if (boxFilterDescriptorSet == nullptr) {
        boxFilterDescriptorSet = std::make_unique<BoxFilterDescriptorSet>(worker->device);
        pravik::RenderDescriptorSet* set = boxFilterDescriptorSet->descriptorSet.get();
        set->setTexture(boxFilterDescriptorSet->gInput, input, pravik::RenderTextureLayout::SHADER_READ, nullptr);
        set->setTexture(boxFilterDescriptorSet->gOutput, downsampledTexture.get(), pravik::RenderTextureLayout::GENERAL,
                        nullptr);
    }
    pravik::RenderCommandList* list = worker->commandList.get();
    textureBarriers(list, pravik::RenderBarrierStage::COMPUTE,
                    {{input, pravik::RenderTextureLayout::SHADER_READ},
                     {downsampledTexture.get(), pravik::RenderTextureLayout::GENERAL}});
    list->setPipeline(shaderLibrary->boxFilter.pipeline.get());
    list->setComputePipelineLayout(shaderLibrary->boxFilter.pipelineLayout.get());
    list->setComputeDescriptorSet(boxFilterDescriptorSet->descriptorSet.get(), 0);
    // Resolution is the size of the input, not of the output, and the misalignment shifts the
    // horizontal axis only.
    const BoxFilterCB push = {.Resolution = {int32_t(width), int32_t(height)},
                              .ResolutionScale = {int32_t(m), int32_t(m)},
                              .Misalignment = {misalignment, 0}};
    list->setComputePushConstants(0, &push, 0, sizeof(push));
    // Rounds up to whole groups of eight output pixels, so a partly filled group at the edge still
    // runs: 160 needs 20 groups and 161 needs 21.
    const uint32_t groupsX = m > width ? 1 : (dw + 7) / 8;
    const uint32_t groupsY = m > height ? 1 : (dh + 7) / 8;
    list->dispatch(groupsX, groupsY, 1);
}

// The texture readers should sample. For a multisampled target it holds the latest drawing only
// after resolveTarget has run.
pravik::RenderTexture* RenderTarget::getResolvedTexture() const {
    return resolvedTexture != nullptr ? resolvedTexture.get() : texture.get();
}

// Chooses by the same test as getResolvedTexture, so the view and the texture belong together.
pravik::RenderTextureView* RenderTarget::getResolvedTextureView() const {
    return resolvedTexture != nullptr ? resolvedTextureView.get() : textureView.get();
}

// Computes the scaled size and how far the centred image lies off the downsampling grid. For
// 320x240 at {4, 3} the size is 1280x720 and the unwidened image is 960 wide, so each side gets
// (1280 - 960) / 2 = 160 pixels. The grid is 3 and 160 % 3 is 1, so the misalignment is 2, and 162
// is a multiple of 3 again.
ScaledSize RenderTarget::computeScaledSize(uint32_t width, uint32_t height, std::array<float, 2> scale) {
    const int32_t narrow = clampScaledSide(std::lround(float(width) * scale[1]));
    ScaledSize size;
    const int32_t scaledWidth = clampScaledSide(std::lround(float(width) * scale[0]));
    const int32_t scaledHeight = clampScaledSide(std::lround(float(height) * scale[1]));
    size.width = uint32_t(scaledWidth);
    size.height = uint32_t(scaledHeight);
    const uint32_t offset = uint32_t(std::abs(scaledWidth - narrow)) / 2;
    // The grid is a divisor: bounded as a side is, it is never 0, whatever the scale (huge, infinite, NaN).
    const auto grid = uint32_t(clampScaledSide(std::lround(scale[1])));
    // The outer remainder turns a full grid step into 0 when the offset is already aligned: an
    // offset of 162 with grid 3 gives 3, then 0. The result lies between 0 and grid - 1.
    size.misalignment = int32_t((grid - offset % grid) % grid);
    return size;
}

// Adjusts the horizontal scale in place so that the scaled width is even, and returns a copy; the
// vertical scale is untouched. For width 320 and scale 2.003 the side rounds to 641, becomes 642,
// and the scale 2.00625. width must not be 0, as it is the divisor.
std::array<float, 2> RenderTarget::makeEvenScale(uint32_t width, std::array<float, 2>& scale) {
    int32_t w = clampScaledSide(std::lround(scale[0] * float(width)));
    // The upper bound is itself even, so adding 1 to an odd side cannot exceed it; the smallest
    // result is 2.
    if ((w & 1) != 0) {
        w++;
    }
    scale[0] = float(w) / float(width);
    return scale;
}

} // namespace Vexo
