#include "renderer/workloads/framebuffer_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "renderer/common/console_graphics.h"
#include "renderer/common/draw_call.h"
#include "renderer/common/render_worker.h"
#include "renderer/shaders/raster_pipeline.h"
#include "renderer/shaders/raster_shader_cache.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/draw_tile.h"
#include "renderer/workloads/fill_values.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/framebuffer_pair.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/render_target_manager.h"
#include "renderer/workloads/rsp_compute_stages.h"
#include "renderer/common/texture_description.h"
#include "renderer/workloads/wide_screen.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

constexpr uint32_t MaxDrawTiles = 8; // the RDP's tiles

using pravik::RenderTextureLayout;

// Draw-data ranges read here (the workload's upload ranges).
constexpr uint32_t FaceIndexRange = 11;
constexpr uint32_t RDPParamsRange = 13;
constexpr uint32_t RenderParamsRange = 15;
constexpr uint32_t RDPTileRange = 18;
constexpr uint32_t GPUTileRange = 19;

constexpr uint32_t FramebufferParamsBytes = 256;
constexpr uint32_t EmptyRecordsBytes = 256; // at least one record of every size read here

// Other mode low.
constexpr uint32_t ZCompareBit = rcp::Z_CMP;
constexpr uint32_t ZUpdateBit = rcp::Z_UPD;
constexpr uint32_t CvgAddBit = rcp::CVG_DST_WRAP; // coverage adds up
constexpr uint32_t ZModeDecal = rcp::OtherModeL::DepthMode.of(rcp::ZMODE_DEC);
// Cycle types of other mode high.
constexpr uint32_t CopyCycle = rcp::OtherModeH::CycleType.of(rcp::G_CYC_COPY);
constexpr uint32_t FillCycleType = rcp::OtherModeH::CycleType.of(rcp::G_CYC_FILL);
constexpr uint32_t NoiseDither = rcp::OtherModeH::RGBDither.of(rcp::G_CD_NOISE);

uint32_t cycleTypeOf(uint32_t otherModeHigh) { return rcp::OtherModeH::CycleType.of(otherModeHigh); }
uint32_t zModeOf(uint32_t otherModeLow) { return rcp::OtherModeL::DepthMode.of(otherModeLow); }

pravik::RenderRect toRenderRect(const PixelRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

bool isEmptyRect(const pravik::RenderRect& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

std::unique_ptr<pravik::RenderTexture> createDummy(pravik::RenderDevice* device, pravik::RenderFormat format,
                                                    uint32_t flags, const pravik::RenderMultisampling& multisampling) {
    pravik::RenderTextureDesc desc = texture2DDescription(4, 4, format, flags);
    desc.multisampling = multisampling;
    return device->createTexture(desc);
}

// Number of draw calls of the pairs before `pairIndex` (in the workload's order of
// draw records): the first per-draw record of the pair.
uint32_t firstInstanceOfPair(const Workload& workload, uint32_t pairIndex) {
    uint32_t instance = 0;
    for (uint32_t p = 0; p < pairIndex && p < workload.fbPairs.size(); ++p) {
        for (const Projection& projection : workload.fbPairs[p].projections) {
            instance += static_cast<uint32_t>(projection.drawCalls.size());
        }
    }
    return instance;
}

} // namespace

FramebufferRenderer::FramebufferRenderer(pravik::RenderDevice* device, const ShaderLibrary* shaderLibrary)
    : device(device), shaderLibrary(shaderLibrary) {
    uploader = std::make_unique<BufferUploader>(device);
    // Without a shader library there is nothing to draw with, so the set is left out.
    if (device != nullptr && shaderLibrary != nullptr) {
        rasterSet = std::make_unique<RasterCommonDescriptorSet>(device, *shaderLibrary,
                                                                device->getCapabilities().raytracing);
        fixedTextureArray = !device->getCapabilities().descriptorIndexing;
        emptyRecords = device->createBuffer({EmptyRecordsBytes, pravik::RenderHeapType::UPLOAD,
                                             pravik::RenderBufferFlag::STORAGE, false});
        if (emptyRecords != nullptr) {
            void* mapped = emptyRecords->map(0, nullptr);
            if (mapped != nullptr) {
                std::memset(mapped, 0, EmptyRecordsBytes);
                emptyRecords->unmap(0, nullptr);
            }
        }
    }
    inputSlots = rasterInputSlots;
}

FramebufferRenderer::~FramebufferRenderer() {
    // Views before the textures they look into, then the sets that name them.
    dummyColorView.reset();
    dummyDepthView.reset();
    dummyColorTexture.reset();
    dummyDepthTexture.reset();
    blankTexture.reset();
    emptyRecords.reset();
    vertexTestSet.reset();
    fixedArraySets.clear();
    textureArraySet.reset();
    rasterSet.reset();
    sceneSlots.clear();
    uploader.reset();
}

uint32_t FramebufferRenderer::textureArrayCapacity() const {
    if (fixedTextureArray) {
        return FixedTextureSlots;
    }
    return textureArraySet != nullptr ? textureArraySet->capacity : 0;
}

void FramebufferRenderer::resetDummyTextures() {
    dummyColorView.reset();
    dummyDepthView.reset();
    dummyColorTexture.reset();
    dummyDepthTexture.reset();
    dummyColorReady = false;
    dummyDepthReady = false;
}

void FramebufferRenderer::beginWorkload(RenderWorker* worker, bool viewUbershaders, float ditherNoiseStrength,
                                        const pravik::RenderMultisampling& multisampling) {
    (void)worker;
    instructionList.clear();
    renderIndicesList.clear();
    frameParams.viewUbershaders = viewUbershaders ? 1 : 0;
    frameParams.ditherNoiseStrength = ditherNoiseStrength;
    sceneCounter = 0;
    vertexTestDestination = 0;
    if (device == nullptr) {
        return;
    }
    const bool usesHDR = shaderLibrary != nullptr && shaderLibrary->usesHDR;
    if (dummyColorTexture == nullptr) {
        const pravik::RenderFormat format = RenderTarget::colorBufferFormat(usesHDR);
        dummyColorTexture = createDummy(device, format, pravik::RenderTextureFlag::RENDER_TARGET, multisampling);
        dummyColorTexture->setName("Framebuffer Renderer Color Dummy");
        dummyColorView = createTextureView2D(dummyColorTexture.get(), format);
        dummyColorReady = false;
    }
    if (dummyDepthTexture == nullptr) {
        const pravik::RenderFormat format = RenderTarget::depthBufferFormat();
        dummyDepthTexture = createDummy(device, format, pravik::RenderTextureFlag::DEPTH_TARGET, multisampling);
        dummyDepthTexture->setName("Framebuffer Renderer Depth Dummy");
        dummyDepthView = createTextureView2D(dummyDepthTexture.get(), format);
        dummyDepthReady = false;
    }
    // Every position of a fixed array must name a texture the shaders can read.
    if (fixedTextureArray && blankTexture == nullptr) {
        blankTexture = createDummy(device, pravik::RenderFormat::R8G8B8A8_UNORM, pravik::RenderTextureFlag::NONE,
                                   pravik::RenderMultisampling{});
        blankTexture->setName("Framebuffer Renderer Blank Texture");
        blankReady = false;
    }
}

void FramebufferRenderer::updateTextureCache(TextureCache* textureCache) {
    {
        // std::mutex::lock raises std::system_error when it cannot lock.
        std::lock_guard lock(textureCache->textureLock());
        const TextureMap& map = textureCache->map();
        cacheVersions.assign(map.versions.begin(), map.versions.end());
        cacheTextures.resize(map.textures.size());
        for (size_t i = 0; i < map.textures.size(); ++i) {
            const Texture* texture = map.textures[i].get();
            cacheTextures[i] = texture != nullptr
                                   ? TextureCacheEntry{texture->texture.get(), texture->tmemTexture.get()}
                                   : TextureCacheEntry{};
        }
        cacheAlternateTextures.resize(map.replacements.size());
        for (size_t i = 0; i < map.replacements.size(); ++i) {
            const Texture* replacement = map.replacements[i];
            cacheAlternateTextures[i] = replacement != nullptr ? replacement->texture.get() : nullptr;
        }
        cacheFreeSlots.assign(map.freeSpaces.begin(), map.freeSpaces.end());
        cacheChangeCounter = map.globalVersion;
        cacheMode = map.replacementsEnabled ? 1 : 0;
    }
    slotCount = static_cast<uint32_t>(cacheTextures.size());
    tileCopyBindings.clear();
    tileCopyBarriers.clear();
}

namespace {

// The odd columns of a 16-bit fill whose halves differ, after the whole rectangle was
// cleared with the high half: one clear each with the low half.
void appendOddColumnClears(const RasterInstruction& whole, const DrawCall& call, const WideScreenScene& wide,
                           std::vector<RasterInstruction>& instructions, std::vector<uint32_t>& indices) {
    const std::array<float, 4> odd = clearValue(memoryRGBA16ToFloat4(uint16_t(call.fillColor & 0xFFFF)));
    const int32_t last = call.rect.right(false);
    for (int32_t x = call.rect.left(false) | 1; x <= last; x += 2) {
        DrawCall column = call;
        column.rect = FixedRect(x * 4, call.rect.uly, x * 4 + 3, call.rect.lry);
        RasterInstruction instruction = whole;
        instruction.clear.rect = toRenderRect(clearRectangle(wide, column));
        std::copy(odd.begin(), odd.end(), instruction.clear.value);
        instruction.scissor = instruction.clear.rect;
        indices.push_back(static_cast<uint32_t>(instructions.size()));
        instructions.push_back(instruction);
    }
}

} // namespace

void FramebufferRenderer::recordRasterScene(const RasterSceneParams& params) {
    const uint32_t n = sceneCounter++;
    while (sceneSlots.size() < n + 1) {
        RasterScene& slot = sceneSlots.emplace_back();
        if (device != nullptr) {
            slot.framebufferParamsBuffer = device->createBuffer(
                {FramebufferParamsBytes, pravik::RenderHeapType::UPLOAD, pravik::RenderBufferFlag::CONSTANT, false});
            slot.framebufferSetA = std::make_unique<FramebufferDescriptorSet>(device);
            slot.framebufferSetB = std::make_unique<FramebufferDescriptorSet>(device);
        }
    }
    RasterScene& scene = sceneSlots[n];
    const Workload& workload = *params.workload;
    const FramebufferPair& pair = workload.fbPairs[params.fbPairIndex];
    RenderFramebufferStorage* storage = params.framebufferStorage;
    const RenderTarget* colorTarget = storage != nullptr ? storage->colorTarget : nullptr;
    const RenderTarget* depthTarget = storage != nullptr ? storage->depthTarget : nullptr;
    const float scaleX = params.resolutionScale[0];
    const float scaleY = params.resolutionScale[1];

    FramebufferParams fbParams;
    fbParams.resolution[0] = float(params.targetWidth) / scaleX;
    fbParams.resolution[1] = float(params.targetHeight) / scaleY;
    fbParams.resolutionScale[0] = scaleX;
    fbParams.resolutionScale[1] = scaleY;
    fbParams.horizontalMisalignment = params.horizontalMisalignment;
    if (scene.framebufferParamsBuffer != nullptr) {
        void* mapped = scene.framebufferParamsBuffer->map(0, nullptr);
        if (mapped != nullptr) {
            std::memcpy(mapped, &fbParams, sizeof(fbParams));
            scene.framebufferParamsBuffer->unmap(0, nullptr);
        }
    }

    const pravik::RenderTexture* colorTexture = dummyColorTexture.get();
    const pravik::RenderTextureView* colorView = dummyColorView.get();
    if (colorTarget != nullptr) {
        colorTexture = colorTarget->getResolvedTexture();
        colorView = colorTarget->getResolvedTextureView();
    }
    if (scene.framebufferSetA != nullptr) {
        for (FramebufferDescriptorSet* set : {scene.framebufferSetA.get(), scene.framebufferSetB.get()}) {
            set->descriptorSet->setBuffer(set->FbParams, scene.framebufferParamsBuffer.get(), sizeof(FramebufferParams),
                                          nullptr, nullptr);
            if (colorTexture != nullptr) {
                set->descriptorSet->setTexture(set->gBackgroundColor, colorTexture, RenderTextureLayout::SHADER_READ,
                                               colorView);
            }
        }
        if (depthTarget != nullptr && depthTarget->texture != nullptr) {
            FramebufferDescriptorSet& setA = *scene.framebufferSetA;
            setA.descriptorSet->setTexture(setA.gBackgroundDepth, depthTarget->texture.get(),
                                           RenderTextureLayout::DEPTH_READ, depthTarget->textureView.get());
        }
        if (dummyDepthTexture != nullptr) {
            FramebufferDescriptorSet& setB = *scene.framebufferSetB;
            setB.descriptorSet->setTexture(setB.gBackgroundDepth, dummyDepthTexture.get(),
                                           RenderTextureLayout::DEPTH_READ, dummyDepthView.get());
        }
    }

    const RasterShaderUber* uber = params.ubershader;
    if (uber == nullptr && params.rasterShaderCache != nullptr) {
        uber = params.rasterShaderCache->getUber();
    }
    if (uber != nullptr) {
        uberLayout = uber->pipelineLayout.get();
        ditherNoiseAddPipeline = uber->ditherNoiseAddPipeline.get();
        ditherNoiseSubPipeline = uber->ditherNoiseSubPipeline.get();
        ditherNoiseSub2Pipeline = uber->ditherNoiseSub2Pipeline.get();
    }

    bindWorkloadBuffers(workload);

    // The slot's first list keeps its storage from the last workload.
    std::vector<uint32_t> indexList;
    if (!scene.instructionLists.empty()) {
        indexList = std::move(scene.instructionLists.front());
        indexList.clear();
    }
    scene.instructionLists.clear();
    scene.segments.clear();
    scene.framebufferStorage = storage;
    scene.viewport = {0.0f, 0.0f, scaleX * float(params.framebufferWidth), float(params.targetHeight), 0.0f, 1.0f};
    scene.targetWidth = params.targetWidth;
    scene.targetHeight = params.targetHeight;

    WideScreenInputs inputs;
    inputs.framebufferWidth = params.framebufferWidth;
    inputs.targetHeight = params.targetHeight;
    inputs.resolutionScaleX = scaleX;
    inputs.resolutionScaleY = scaleY;
    inputs.aspectRatioSource = params.aspectRatioSource;
    inputs.aspectRatioTarget = params.aspectRatioTarget;
    inputs.extAspectPercentage = params.extAspectPercentage;
    inputs.misalignment = params.horizontalMisalignment;
    inputs.pairScissor = pair.scissorRect;
    const WideScreenScene wide = wideScreenScene(inputs);

    // The interpreter numbers rectangle and raw-triangle vertices after the face indices.
    const auto rectangleVertexBase = static_cast<uint32_t>(workload.vertexLists.faceIndices.size());
    uint32_t recorded = 0;
    uint32_t instance = firstInstanceOfPair(workload, params.fbPairIndex);
    int64_t openGroup = -1; // index of the open vertex-test-Z instruction
    for (const Projection& projection : pair.projections) {
        const auto callCount = static_cast<uint32_t>(projection.drawCalls.size());
        if (recorded >= params.drawCallBudget) {
            break;
        }
        if (projection.rect.isNull()) {
            instance += callCount;
            continue;
        }
        const TransformPlacementValues values = transformPlacementValues(workload, projection.transformsIndex);
        const ProjectionAlignment alignment = projectionAlignment(projection, workload, values.hudAlignment);
        const ProjectionPlacement placement = placeProjection(wide, projection, values, alignment);
        for (uint32_t c = 0; c < callCount && recorded < params.drawCallBudget; ++c, ++instance) {
            const DrawCall& call = projection.drawCalls[c];
            renderIndicesList.push_back(
                {instance, call.firstVertexIndex, call.tileIndex, call.tileCount, call.highlightColor});
            const uint32_t highlightColor = renderIndicesList.back().highlightColor;

            RasterInstruction instruction;
            const uint32_t low = call.otherMode.low;
            const uint32_t high = call.otherMode.high;
            if (cycleTypeOf(high) == FillCycleType) {
                instruction.type = RasterInstructionType::Clear;
                std::array<float, 4> value{};
                if (highlightColor != 0) {
                    value = clearValue(rgba32ToFloat4(highlightColor));
                } else if (colorTarget != nullptr) {
                    // A 16-bit fill writes the register's high half on even pixels (the odd
                    // ones follow when the halves differ).
                    // MENDED: the fill's channels were widened with their top bits repeated
                    // below, which the dithered write-back took a step up: the RDP writes a
                    // fill pixel as it is.
                    value = clearValue(pair.colorImage.siz == 3 ? rgba32ToFloat4(call.fillColor)
                                                                : memoryRGBA16ToFloat4(uint16_t(call.fillColor >> 16)));
                } else {
                    value[0] = depth16ToFloat(uint16_t(call.fillColor & 0xFFFF));
                }
                instruction.clear.rect = toRenderRect(clearRectangle(wide, call));
                std::copy(value.begin(), value.end(), instruction.clear.value);
                instruction.scissor = instruction.clear.rect;
            } else if (call.vertexTestZMode == 2) {
                instruction.type = RasterInstructionType::None;
                openGroup = -1;
            } else if (call.vertexTestZMode == 1) {
                instruction.type = RasterInstructionType::VertexTestZ;
                instruction.vertexTestZ = RSPVertexTestZCB{};
                instruction.vertexTestZ.resolutionScale[0] = scaleX;
                instruction.vertexTestZ.resolutionScale[1] = scaleY;
                instruction.vertexTestZ.vertexIndex = call.vertexTestZIndex;
                instruction.vertexTestZ.srcIndexStart = call.firstVertexIndex + 3;
                instruction.vertexTestZ.dstIndexStart = vertexTestDestination;
                instruction.vertexTestZ.indexCount = 0;
                openGroup = static_cast<int64_t>(instructionList.size());
            } else {
                const bool copyCycle = cycleTypeOf(high) == CopyCycle;
                const bool decal = zModeOf(low) == ZModeDecal;
                const bool zCmp = !copyCycle && (low & ZCompareBit) != 0 && !decal;
                // Decals draw with the depth target read-only: a decal lies on the stored
                // depth, so not writing it again loses nothing.
                const bool zUpd = !copyCycle && (low & ZUpdateBit) != 0 && !decal;
                const bool cvgAdd = (low & CvgAddBit) != 0;
                // A specialised shader draws the call once the cache has built one;
                // until then, and always with ubershadersOnly, the ubershader does.
                instruction.draw.shaderDescription = call.shaderDescription;
                const RasterShader* specialised =
                    params.rasterShaderCache != nullptr && params.ubershadersOnly == 0
                        ? params.rasterShaderCache->getShader(call.shaderDescription)
                        : nullptr;
                if (specialised != nullptr && specialised->pipeline != nullptr) {
                    instruction.draw.pipeline = specialised->pipeline.get();
                } else {
                    instruction.draw.pipeline = uber != nullptr ? uber->getPipeline(zCmp, zUpd, cvgAdd) : nullptr;
                }
                instruction.triangleCount = call.triangleCount;
                if (openGroup >= 0) {
                    instruction.flags |= RasterInstructionFlag::VertexTestIndices;
                }
                DrawPlacement place;
                switch (projection.type) {
                case ProjectionType::Perspective:
                case ProjectionType::Orthographic:
                    instruction.type = RasterInstructionType::IndexedTriangles;
                    instruction.first = openGroup >= 0 ? vertexTestDestination : call.firstVertexIndex;
                    if (openGroup >= 0) {
                        instructionList[static_cast<size_t>(openGroup)].vertexTestZ.indexCount +=
                            3 * call.triangleCount;
                        vertexTestDestination += 3 * call.triangleCount;
                    }
                    place = placeProjectionDraw(wide, placement, call, workload.vertexLists, call.firstVertexIndex);
                    break;
                case ProjectionType::Triangle:
                    instruction.type = RasterInstructionType::Triangles;
                    instruction.first = call.firstVertexIndex - rectangleVertexBase;
                    place = placeTriangleDraw(wide, placement, call);
                    break;
                case ProjectionType::Rectangle:
                    instruction.type = RasterInstructionType::Rectangle;
                    instruction.first = call.firstVertexIndex - rectangleVertexBase;
                    if (params.emulatorFlag0 == 1) {
                        const bool noiseDither = rcp::OtherModeH::RGBDither.of(high) == NoiseDither;
                        if (noiseDither && (low & (ZCompareBit | ZUpdateBit)) == 0) {
                            instruction.flags |= RasterInstructionFlag::DitherNoise;
                        }
                        if (params.emulatorFlag1 != 0) {
                            instruction.flags |= RasterInstructionFlag::DitherNoiseSub2;
                        }
                    }
                    place = placeRectangleDraw(wide, placement, call, drawSamplesTileCopy(workload, call));
                    break;
                default:
                    // A draw call recorded before any projection has no geometry to draw.
                    instruction.type = RasterInstructionType::None;
                    break;
                }
                instruction.screenScale[0] = place.screenScale.x;
                instruction.screenScale[1] = place.screenScale.y;
                instruction.screenOffset[0] = place.screenOffset.x;
                instruction.screenOffset[1] = place.screenOffset.y;
                instruction.scissor = toRenderRect(place.scissor);
            }
            indexList.push_back(static_cast<uint32_t>(instructionList.size()));
            instructionList.push_back(instruction);
            if (instruction.type == RasterInstructionType::Clear && colorTarget != nullptr && highlightColor == 0 &&
                pair.colorImage.siz == 2 && (call.fillColor >> 16) != (call.fillColor & 0xFFFF)) {
                appendOddColumnClears(instruction, call, wide, instructionList, indexList);
            }
            ++recorded;
        }
    }
    if (!indexList.empty()) {
        scene.segments.push_back({static_cast<uint32_t>(scene.instructionLists.size()), 0});
        scene.instructionLists.push_back(std::move(indexList));
    }
}

void FramebufferRenderer::bindWorkloadBuffers(const Workload& workload) {
    // Group 1: the vertex pass's outputs; index view 1: the face indices; index view 2:
    // the vertex-test output. Group 2 (the rectangle streams) is filled once they are
    // uploaded.
    const DrawData& drawData = workload.drawData;
    const uint64_t vertexCount = workload.vertexLists.vertexCount();
    const uint32_t strides[3] = {16, 8, 16};
    const uint32_t outputs[3] = {OutputSlot::screenPositions, OutputSlot::textureCoordinates, OutputSlot::colors};
    for (uint32_t i = 0; i < 3; ++i) {
        const OutputBuffer& output = drawData.outputBuffers[outputs[i]];
        const uint64_t bytes = std::min<uint64_t>(vertexCount * strides[i], output.allocatedBytes);
        vertexGroup1[i] = {{output.buffer.get(), 0}, static_cast<uint32_t>(bytes)};
    }
    const uint64_t faceBytes = uint64_t(workload.vertexLists.faceIndices.size()) * 4;
    indexView1 = {{drawData.drawBuffers[FaceIndexRange].gpuBuffer.get(), 0},
                  static_cast<uint32_t>(std::min<uint64_t>(faceBytes, drawData.drawBuffers[FaceIndexRange].capacity)),
                  pravik::RenderFormat::R32_UINT};
    const OutputBuffer& testOutput = drawData.outputBuffers[OutputSlot::vertexTestIndices];
    indexView2 = {{testOutput.buffer.get(), 0}, static_cast<uint32_t>(testOutput.allocatedBytes),
                  pravik::RenderFormat::R32_UINT};
}

void FramebufferRenderer::resolveTiles(const DrawTile* tiles, uint32_t tileCount, GPUTile* gpuTiles,
                                       FramebufferManager& framebufferManager, TextureCache* textureCache,
                                       uint64_t submissionFrame) {
    for (uint32_t i = 0; i < tileCount; ++i) {
        const DrawTile& tile = tiles[i];
        if (tile.valid != 1) {
            continue;
        }
        GPUTile& gpu = gpuTiles[i];
        if (tile.tileCopy.found) {
            const auto found = framebufferManager.tileCopies.find(tile.textureHash);
            if (found == framebufferManager.tileCopies.end()) {
                continue;
            }
            const TileCopy& copy = found->second;
            gpu.tcScale[0] = float(copy.width) / float(std::max<uint16_t>(tile.sampleWidth, 1));
            gpu.tcScale[1] = float(copy.height) / float(std::max<uint16_t>(tile.sampleHeight, 1));
            gpu.ulScale[0] = copy.ulScaleS != 0 ? gpu.tcScale[0] : 1.0f;
            gpu.ulScale[1] = copy.ulScaleT != 0 ? gpu.tcScale[1] : 1.0f;
            gpu.texelShift[0] = copy.texelShift[0];
            gpu.texelShift[1] = copy.texelShift[1];
            gpu.texelMask[0] = copy.texelMask[0];
            gpu.texelMask[1] = copy.texelMask[1];
            uint32_t slot = 0;
            if (!cacheFreeSlots.empty()) {
                slot = static_cast<uint32_t>(cacheFreeSlots.back());
                cacheFreeSlots.pop_back();
            } else {
                slot = slotCount++;
            }
            tileCopyBindings.push_back({copy.texture.get(), slot, nullptr});
            tileCopyBarriers.push_back({copy.texture.get(), RenderTextureLayout::SHADER_READ});
            gpu.textureIndex = slot;
            gpu.textureDimensions[0] = float(copy.textureWidth);
            gpu.textureDimensions[1] = float(copy.textureHeight);
            gpu.textureDimensions[2] = 1.0f;
            // The draw tile records no flags of its own for a tile copy, so its byte is 0.
            constexpr uint32_t tileCopyFlags = 0;
            gpu.flags = (gpu.flags & ~0x1Fu) | (tileCopyFlags ^ 7u);
        } else {
            TextureUse use;
            if (textureCache != nullptr) {
                textureCache->useTexture(tile.textureHash, submissionFrame, use);
            }
            gpu.tcScale[0] = use.textureScale.x;
            gpu.tcScale[1] = use.textureScale.y;
            gpu.ulScale[0] = gpu.tcScale[0];
            gpu.ulScale[1] = gpu.tcScale[1];
            gpu.texelShift[0] = gpu.texelShift[1] = 0;
            gpu.texelMask[0] = gpu.texelMask[1] = 0xFFFFFFFFu;
            gpu.textureIndex = use.textureIndex;
            gpu.textureDimensions[0] = use.textureDimensions.x;
            gpu.textureDimensions[1] = use.textureDimensions.y;
            gpu.textureDimensions[2] = use.textureDimensions.z;
            // Bit 3 carries the tile's texture flag byte, which draw tiles do not record (0).
            uint32_t flags = gpu.flags & ~0x3Fu;
            flags |= use.textureReplaced ? 1u << 1 : 0u;
            flags |= use.hasMipmaps ? 1u << 4 : 0u;
            flags |= use.shiftHalf ? 1u << 5 : 0u;
            gpu.flags = flags;
        }
    }
    tileSlots.resize(tileCount);
    for (uint32_t i = 0; i < tileCount; ++i) {
        tileSlots[i] = gpuTiles[i].textureIndex;
    }
}

void FramebufferRenderer::uploadWorkloadData(RenderWorker* worker, Workload& workload) {
    (void)worker;
    std::vector<BufferUpload>& uploads = workloadUploads;
    uploads.clear();
    uploads.push_back({renderIndicesList.data(), 0, renderIndicesList.size(), sizeof(RenderIndices),
                       pravik::RenderBufferFlag::STORAGE, {}, &renderIndicesBuffers});
    uploads.push_back({&frameParams, 0, 1, sizeof(FrameParams), pravik::RenderBufferFlag::CONSTANT, {},
                       &frameParamsBuffers});
    // The rectangle and raw-triangle vertices have no upload range of their own: they go
    // up here, beside the records that index them.
    uploads.push_back({workload.rawTrianglePositions.data(), 0, workload.rawTrianglePositions.size(), 16,
                       pravik::RenderBufferFlag::VERTEX, {}, &rectanglePositionBuffers});
    uploads.push_back({workload.rawTriangleTexcoords.data(), 0, workload.rawTriangleTexcoords.size(), 8,
                       pravik::RenderBufferFlag::VERTEX, {}, &rectangleTexcoordBuffers});
    uploads.push_back({workload.rawTriangleColors.data(), 0, workload.rawTriangleColors.size(), 16,
                       pravik::RenderBufferFlag::VERTEX, {}, &rectangleColorBuffers});
    uploader->submit(device, uploads);
    // MENDED: the workload's buffers are bound again: they may have been replaced since the scenes were recorded.
    bindWorkloadBuffers(workload);
    const UploadBuffers* streams[3] = {&rectanglePositionBuffers, &rectangleTexcoordBuffers, &rectangleColorBuffers};
    const uint64_t counts[3] = {workload.rawTrianglePositions.size(), workload.rawTriangleTexcoords.size(),
                                workload.rawTriangleColors.size()};
    const uint32_t strides[3] = {16, 8, 16};
    for (uint32_t i = 0; i < 3; ++i) {
        vertexGroup2[i] = {{streams[i]->gpuBuffer.get(), 0}, static_cast<uint32_t>(counts[i] * strides[i])};
    }
    updateTextureDescriptors(workload.drawData);
    updateVertexTestDescriptors(workload.drawData);
}

void FramebufferRenderer::writeTextureSlot(uint32_t slot, const pravik::RenderTexture* texture) {
    if (fixedTextureArray) {
        if (boundTextures.size() <= slot) {
            boundTextures.resize(slot + 1, nullptr);
        }
        boundTextures[slot] = texture;
    } else if (textureArraySet != nullptr && slot < textureArraySet->capacity) {
        textureArraySet->descriptorSet->setTexture(slot, texture, RenderTextureLayout::SHADER_READ, nullptr);
    }
}

void FramebufferRenderer::updateTextureDescriptors(const DrawData& drawData) {
    if (device == nullptr) {
        return;
    }
    // 1. The texture array, grown by half again when the slots outgrow it. The fixed
    // array of devices without descriptor indexing never grows: it is filled per group
    // of draws from the table of what each slot holds.
    if (fixedTextureArray) {
        if (cacheMode != boundMode) {
            boundVersions.clear();
            boundChangeCounter = 0;
        }
        fixedArraySetCount = 0;
    } else if (textureArraySet == nullptr || textureArraySet->capacity < slotCount + 1) {
        const uint32_t capacity =
            std::min<uint32_t>((slotCount * 3 + 3) / 2, TextureArrayDescriptorSet::MaxTextures);
        textureArraySet = std::make_unique<TextureArrayDescriptorSet>(device, capacity);
        boundVersions.clear();
        boundChangeCounter = 0;
    } else if (cacheMode != boundMode) {
        boundVersions.clear();
        boundChangeCounter = 0;
    }
    boundMode = cacheMode;

    // 2. The raster set's buffers.
    if (rasterSet != nullptr) {
        pravik::RenderDescriptorSet& set = *rasterSet->descriptorSet;
        if (frameParamsBuffers.gpuBuffer != nullptr) {
            set.setBuffer(rasterSet->FrParams, frameParamsBuffers.gpuBuffer.get(), sizeof(FrameParams), nullptr,
                          nullptr);
        }
        const auto bindStructured = [&](uint32_t index, const pravik::RenderBuffer* buffer, uint64_t bytes,
                                        uint32_t stride) {
            if (buffer == nullptr || bytes == 0) {
                if (emptyRecords == nullptr) {
                    return;
                }
                buffer = emptyRecords.get();
                bytes = EmptyRecordsBytes / stride * stride;
            }
            const pravik::RenderBufferStructuredView view{stride, 0};
            set.setBuffer(index, buffer, bytes, &view, nullptr);
        };
        bindStructured(rasterSet->instanceRenderIndices, renderIndicesBuffers.gpuBuffer.get(),
                       renderIndicesList.size() * sizeof(RenderIndices), sizeof(RenderIndices));
        const auto bindRange = [&](uint32_t index, uint32_t range, uint32_t stride) {
            const UploadBuffers& buffers = drawData.drawBuffers[range];
            const uint64_t bytes = std::min<uint64_t>(drawData.drawRanges[range].count * stride, buffers.capacity);
            bindStructured(index, buffers.gpuBuffer.get(), bytes, stride);
        };
        bindRange(rasterSet->instanceRDPParams, RDPParamsRange, sizeof(RDPParams));
        bindRange(rasterSet->RDPTiles, RDPTileRange, 64);
        bindRange(rasterSet->GPUTiles, GPUTileRange, 52);
        bindRange(rasterSet->DynamicRenderParams, RenderParamsRange, 20);
    }

    // 3. Slots whose texture changed since they were written. The fixed array's table is
    // made again whole from what the cache holds now: groups read it for every tile a draw
    // names, and a slot the cache has evicted since, or one a tile copy borrowed, would
    // still name a texture that is gone.
    boundVersions.resize(slotCount, 0);
    if (fixedTextureArray) {
        boundTextures.assign(slotCount, nullptr);
        for (size_t i = 0; i < cacheTextures.size() && i < slotCount; ++i) {
            const TextureCacheEntry& entry = cacheTextures[i];
            const pravik::RenderTexture* texture = entry.texture != nullptr ? entry.texture : entry.fallback;
            if (cacheMode == 1 && i < cacheAlternateTextures.size() && cacheAlternateTextures[i] != nullptr) {
                texture = cacheAlternateTextures[i];
            }
            boundTextures[i] = texture;
        }
        boundChangeCounter = cacheChangeCounter;
    } else if (cacheChangeCounter != boundChangeCounter) {
        const size_t count = std::min(cacheVersions.size(), boundVersions.size());
        for (size_t i = 0; i < count; ++i) {
            if (cacheVersions[i] == boundVersions[i]) {
                continue;
            }
            boundVersions[i] = cacheVersions[i];
            if (i >= cacheTextures.size()) {
                continue;
            }
            const TextureCacheEntry& entry = cacheTextures[i];
            const pravik::RenderTexture* texture = entry.texture != nullptr ? entry.texture : entry.fallback;
            if (cacheMode == 1 && i < cacheAlternateTextures.size() && cacheAlternateTextures[i] != nullptr) {
                texture = cacheAlternateTextures[i];
            }
            if (texture != nullptr) {
                writeTextureSlot(static_cast<uint32_t>(i), texture);
            }
        }
        boundChangeCounter = cacheChangeCounter;
    }

    // 4. Tile copies borrow free slots for this workload only: version 0 makes the next
    // workload write the cache's texture back.
    for (const TileCopyBinding& binding : tileCopyBindings) {
        writeTextureSlot(binding.slot, binding.texture);
        if (binding.slot < boundVersions.size()) {
            boundVersions[binding.slot] = 0;
        }
    }
}

void FramebufferRenderer::updateVertexTestDescriptors(const DrawData& drawData) {
    if (device == nullptr) {
        return;
    }
    if (vertexTestSet == nullptr) {
        vertexTestSet = std::make_unique<RSPVertexTestZDescriptorSet>(device);
    }
    pravik::RenderDescriptorSet& set = *vertexTestSet->descriptorSet;
    const auto bind = [&](uint32_t index, const pravik::RenderBuffer* buffer, uint64_t bytes, uint32_t stride) {
        if (buffer == nullptr || bytes == 0) {
            return;
        }
        const pravik::RenderBufferStructuredView view{stride, 0};
        set.setBuffer(index, buffer, bytes, &view, nullptr);
    };
    const OutputBuffer& screen = drawData.outputBuffers[OutputSlot::screenPositions];
    bind(vertexTestSet->screenPos, screen.buffer.get(), screen.allocatedBytes, 16);
    const UploadBuffers& faces = drawData.drawBuffers[FaceIndexRange];
    bind(vertexTestSet->srcFaceIndices, faces.gpuBuffer.get(),
         std::min<uint64_t>(drawData.drawRanges[FaceIndexRange].count * 4, faces.capacity), 4);
    const OutputBuffer& output = drawData.outputBuffers[OutputSlot::vertexTestIndices];
    bind(vertexTestSet->dstFaceIndices, output.buffer.get(), output.allocatedBytes, 4);
}

void FramebufferRenderer::recordUploadsAndCompute(RenderWorker* worker, const std::vector<BufferUploader*>& uploaders,
                                                  RSPProcess* rspProcess, RSPWorld* rspWorld, DrawData& drawData) {
    pravik::RenderCommandList* list = worker->commandList.get();
    const auto barrier = [list](const pravik::RenderTexture* texture, RenderTextureLayout layout) {
        const pravik::RenderTextureBarrier entry{texture, layout};
        list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, &entry, 1);
    };
    if (!dummyColorReady && dummyColorTexture != nullptr) {
        barrier(dummyColorTexture.get(), RenderTextureLayout::SHADER_READ);
        dummyColorReady = true;
    }
    if (!dummyDepthReady && dummyDepthTexture != nullptr) {
        barrier(dummyDepthTexture.get(), RenderTextureLayout::DEPTH_READ);
        dummyDepthReady = true;
    }
    if (!blankReady && blankTexture != nullptr) {
        barrier(blankTexture.get(), RenderTextureLayout::SHADER_READ);
        blankReady = true;
    }

    for (BufferUploader* given : uploaders) {
        given->recordBarriersBeforeCopy(list);
    }
    uploader->recordBarriersBeforeCopy(list);
    for (BufferUploader* given : uploaders) {
        given->recordCopies(list);
    }
    uploader->recordCopies(list);
    for (BufferUploader* given : uploaders) {
        given->recordBarriersAfterCopy(list);
    }

    if (rspProcess != nullptr && shaderLibrary != nullptr) {
        rspProcess->recordPasses(worker, *shaderLibrary, drawData);
    }
    if (rspWorld != nullptr && shaderLibrary != nullptr) {
        rspWorld->recordPass(worker, *shaderLibrary, drawData);
    }

    uploader->recordBarriersAfterCopy(list);
    lastUploaders = uploaders;
    if (!tileCopyBarriers.empty()) {
        std::vector<pravik::RenderTextureBarrier> barriers;
        barriers.reserve(tileCopyBarriers.size());
        for (const TextureBarrierEntry& entry : tileCopyBarriers) {
            barriers.push_back({entry.texture, entry.layout});
        }
        list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, barriers.data(),
                       static_cast<uint32_t>(barriers.size()));
    }
}

void FramebufferRenderer::executeRasterScene(RenderWorker* worker, uint32_t sceneIndex) {
    RasterScene& scene = sceneSlots[sceneIndex];
    RenderFramebufferStorage* storage = scene.framebufferStorage;
    pravik::RenderCommandList* list = worker->commandList.get();
    thread_local std::vector<pravik::RenderTextureBarrier> barriers;
    barriers.clear();
    if (storage->colorTarget != nullptr && storage->colorTarget->texture != nullptr) {
        barriers.push_back({storage->colorTarget->texture.get(), RenderTextureLayout::COLOR_WRITE});
    }
    if (storage->depthTarget != nullptr && storage->depthTarget->texture != nullptr) {
        barriers.push_back({storage->depthTarget->texture.get(), RenderTextureLayout::DEPTH_WRITE});
    }
    if (!barriers.empty()) {
        list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, barriers.data(),
                       static_cast<uint32_t>(barriers.size()));
    }
    list->setFramebuffer(storage->framebuffer.get());
    bool depthReadOnly = false;
    for (const RasterSceneSegment& segment : scene.segments) {
        if (depthReadOnly) {
            const pravik::RenderTextureBarrier toWrite{storage->depthTarget->texture.get(),
                                                      RenderTextureLayout::DEPTH_WRITE};
            list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, &toWrite, 1);
            list->setFramebuffer(storage->framebuffer.get());
            depthReadOnly = false;
        }
        executeInstructions(worker, scene, scene.instructionLists[segment.listIndex], depthReadOnly);
    }
}

void FramebufferRenderer::planFixedGroups(const std::vector<uint32_t>& list) {
    fixedGroupOf.assign(list.size(), nullptr);
    fixedPositionsOf.assign(list.size(), 0);
    std::array<const pravik::RenderTexture*, FixedTextureSlots> held{};
    std::array<uint32_t, FixedTextureSlots> heldSlot{};
    uint32_t used = 0;
    TextureArrayDescriptorSet* current = nullptr;

    const auto closeGroup = [&]() {
        if (current == nullptr) {
            return;
        }
        for (uint32_t p = 0; p < FixedTextureSlots; ++p) {
            const pravik::RenderTexture* texture = p < used ? held[p] : blankTexture.get();
            current->descriptorSet->setTexture(p, texture, RenderTextureLayout::SHADER_READ, nullptr);
        }
    };
    const auto openGroup = [&]() {
        closeGroup();
        if (fixedArraySetCount == fixedArraySets.size()) {
            fixedArraySets.push_back(std::make_unique<TextureArrayDescriptorSet>(device, FixedTextureSlots));
        }
        current = fixedArraySets[fixedArraySetCount++].get();
        used = 0;
    };
    const auto textureOfSlot = [&](uint32_t slot) -> const pravik::RenderTexture* {
        const pravik::RenderTexture* texture = slot < boundTextures.size() ? boundTextures[slot] : nullptr;
        return texture != nullptr ? texture : blankTexture.get();
    };
    const auto positionOf = [&](uint32_t slot) -> int32_t {
        for (uint32_t p = 0; p < used; ++p) {
            if (heldSlot[p] == slot) {
                return int32_t(p);
            }
        }
        return -1;
    };

    for (size_t k = 0; k < list.size(); ++k) {
        const uint32_t index = list[k];
        const RasterInstructionType type = instructionList[index].type;
        if (type != RasterInstructionType::IndexedTriangles && type != RasterInstructionType::Triangles &&
            type != RasterInstructionType::Rectangle) {
            continue;
        }
        const RenderIndices& indices = renderIndicesList[index];
        const auto slotOfTile = [&](uint32_t tile) { return tile < tileSlots.size() ? tileSlots[tile] : 0u; };
        // Texture level of detail may read any of the draw's tiles, up to eight.
        const uint32_t tiles = std::min<uint32_t>(indices.rdpTileCount, MaxDrawTiles);
        std::array<uint32_t, MaxDrawTiles> slots{};
        for (uint32_t t = 0; t < tiles; ++t) {
            slots[t] = slotOfTile(indices.rdpTileIndex + t);
        }
        uint32_t missing = 0;
        for (uint32_t t = 0; t < tiles; ++t) {
            const bool seen = std::find(slots.begin(), slots.begin() + t, slots[t]) != slots.begin() + t;
            missing += !seen && positionOf(slots[t]) < 0 ? 1 : 0;
        }
        if (current == nullptr || used + missing > FixedTextureSlots) {
            openGroup();
        }
        uint64_t positions = 0;
        for (uint32_t t = 0; t < tiles; ++t) {
            int32_t p = positionOf(slots[t]);
            if (p < 0) {
                p = int32_t(used++);
                heldSlot[p] = slots[t];
                held[p] = textureOfSlot(slots[t]);
            }
            positions |= uint64_t(p) << (8 * t);
        }
        fixedGroupOf[k] = current;
        fixedPositionsOf[k] = positions;
    }
    closeGroup();
}

void FramebufferRenderer::executeInstructions(RenderWorker* worker, RasterScene& scene,
                                              const std::vector<uint32_t>& list, bool& depthReadOnly) {
    pravik::RenderCommandList* commands = worker->commandList.get();
    RenderFramebufferStorage* storage = scene.framebufferStorage;
    RenderTarget* colorTarget = storage->colorTarget;
    RenderTarget* depthTarget = storage->depthTarget;
    const bool hasColor = colorTarget != nullptr;
    // MENDED: a pair without a colour target only takes its clears; its draws would be recorded unbound.
    const bool canDraw = hasColor && uberLayout != nullptr && rasterSet != nullptr;
    if (canDraw && fixedTextureArray) {
        planFixedGroups(list);
    }
    TextureArrayDescriptorSet* boundFixed = nullptr;

    const auto bindTextureArray = [&](TextureArrayDescriptorSet* set) {
        if (set == nullptr) {
            return;
        }
        commands->setGraphicsDescriptorSet(set->descriptorSet.get(), 1);
        commands->setGraphicsDescriptorSet(set->descriptorSet.get(), 2);
    };
    const auto bindGraphics = [&]() {
        if (!canDraw) {
            return;
        }
        commands->setGraphicsPipelineLayout(uberLayout);
        commands->setGraphicsDescriptorSet(rasterSet->descriptorSet.get(), 0);
        if (fixedTextureArray) {
            if (boundFixed == nullptr) {
                for (TextureArrayDescriptorSet* set : fixedGroupOf) {
                    if (set != nullptr) {
                        boundFixed = set;
                        break;
                    }
                }
            }
            bindTextureArray(boundFixed);
        } else {
            bindTextureArray(textureArraySet.get());
        }
        FramebufferDescriptorSet* set = depthReadOnly ? scene.framebufferSetA.get() : scene.framebufferSetB.get();
        commands->setGraphicsDescriptorSet(set->descriptorSet.get(), 3);
        commands->setViewports(&scene.viewport, 1);
    };
    // `stages`: where the depth is read next (the vertex test reads it in a compute pass).
    const auto switchDepth = [&](bool readOnly, uint32_t stages = pravik::RenderBarrierStage::GRAPHICS) {
        if (depthTarget == nullptr || depthTarget->texture == nullptr) {
            return;
        }
        const pravik::RenderTextureBarrier entry{
            depthTarget->texture.get(), readOnly ? RenderTextureLayout::DEPTH_READ : RenderTextureLayout::DEPTH_WRITE};
        commands->barriers(stages, nullptr, 0, &entry, 1);
        commands->setFramebuffer(readOnly ? storage->framebufferDepthReadOnly.get() : storage->framebuffer.get());
        depthReadOnly = readOnly;
        if (canDraw) {
            FramebufferDescriptorSet* set = readOnly ? scene.framebufferSetA.get() : scene.framebufferSetB.get();
            commands->setGraphicsDescriptorSet(set->descriptorSet.get(), 3);
        }
    };

    bindGraphics();
    RasterInstructionType lastType = RasterInstructionType::None;
    int lastIndexView = -1;
    bool haveScissor = false;
    pravik::RenderRect lastScissor;
    const pravik::RenderPipeline* lastPipeline = nullptr;
    const auto resetCaches = [&]() {
        lastType = RasterInstructionType::None;
        lastIndexView = -1;
        haveScissor = false;
        lastPipeline = nullptr;
    };

    for (size_t k = 0; k < list.size(); ++k) {
        const uint32_t index = list[k];
        const RasterInstruction& instruction = instructionList[index];
        switch (instruction.type) {
        case RasterInstructionType::Clear: {
            pravik::RenderRect rect = instruction.clear.rect;
            const bool whole = rect.left == 0 && rect.top == 0 && rect.right == int32_t(scene.targetWidth) &&
                               rect.bottom == int32_t(scene.targetHeight);
            // MENDED: a clear rectangle may not reach outside the target (Vulkan requires it).
            if (!whole) {
                rect.left = std::max(rect.left, 0);
                rect.top = std::max(rect.top, 0);
                rect.right = std::min(rect.right, int32_t(scene.targetWidth));
                rect.bottom = std::min(rect.bottom, int32_t(scene.targetHeight));
                if (isEmptyRect(rect)) {
                    break;
                }
            }
            const pravik::RenderRect* rects = whole ? nullptr : &rect;
            const uint32_t rectCount = whole ? 0 : 1;
            if (hasColor) {
                const float* v = instruction.clear.value;
                commands->clearColor(0, pravik::RenderColor{v[0], v[1], v[2], v[3]}, rects, rectCount);
            } else {
                commands->clearDepth(true, false, instruction.clear.value[0], 0, rects, rectCount);
            }
            break;
        }
        case RasterInstructionType::VertexTestZ: {
            if (!depthReadOnly) {
                switchDepth(true, pravik::RenderBarrierStage::GRAPHICS | pravik::RenderBarrierStage::COMPUTE);
            }
            const pravik::RenderBuffer* output = indexView2.buffer.ref;
            if (output == nullptr || vertexTestSet == nullptr || shaderLibrary == nullptr ||
                scene.framebufferSetA == nullptr) {
                break;
            }
            const pravik::RenderBufferBarrier toWrite{output, pravik::RenderBufferAccess::WRITE};
            commands->barriers(pravik::RenderBarrierStage::COMPUTE, &toWrite, 1, nullptr, 0);
            const bool multisampled = hasColor && colorTarget->multisampling.sampleCount > 1;
            const ShaderRecord& record = multisampled ? shaderLibrary->rspVertexTestZMS : shaderLibrary->rspVertexTestZ;
            commands->setPipeline(record.pipeline.get());
            commands->setComputePipelineLayout(record.pipelineLayout.get());
            commands->setComputePushConstants(0, &instruction.vertexTestZ, 0, sizeof(RSPVertexTestZCB));
            commands->setComputeDescriptorSet(vertexTestSet->descriptorSet.get(), 0);
            commands->setComputeDescriptorSet(scene.framebufferSetA->descriptorSet.get(), 1);
            commands->dispatch(1, 1, 1);
            const pravik::RenderBufferBarrier toIndices{output, pravik::RenderBufferAccess::READ};
            commands->barriers(pravik::RenderBarrierStage::GRAPHICS, &toIndices, 1, nullptr, 0);
            bindGraphics();
            resetCaches();
            break;
        }
        case RasterInstructionType::IndexedTriangles:
        case RasterInstructionType::Triangles:
        case RasterInstructionType::Rectangle: {
            if (!canDraw) {
                break;
            }
            if (instruction.type == RasterInstructionType::IndexedTriangles) {
                const int view = (instruction.flags & RasterInstructionFlag::VertexTestIndices) != 0 ? 2 : 1;
                if (lastType != instruction.type || lastIndexView != view) {
                    commands->setVertexBuffers(0, vertexGroup1.data(), 3, inputSlots.data());
                    commands->setIndexBuffer(view == 2 ? &indexView2 : &indexView1);
                    lastIndexView = view;
                }
            } else if (lastType != instruction.type) {
                commands->setVertexBuffers(0, vertexGroup2.data(), 3, inputSlots.data());
                lastIndexView = -1;
            }
            lastType = instruction.type;
            if (isEmptyRect(instruction.scissor)) {
                break;
            }
            const uint32_t low = instruction.draw.shaderDescription.omL;
            const bool decal = zModeOf(low) == ZModeDecal;
            if (!decal && (low & ZUpdateBit) != 0 && depthReadOnly) {
                switchDepth(false);
            } else if (decal && !depthReadOnly) {
                switchDepth(true);
            }
            uint64_t positions = 0;
            if (fixedTextureArray) {
                TextureArrayDescriptorSet* group = fixedGroupOf[k];
                if (group != nullptr && group != boundFixed) {
                    bindTextureArray(group);
                    boundFixed = group;
                }
                positions = fixedPositionsOf[k];
            }
            // MENDED: scissor offsets may not be negative (Vulkan requires it).
            pravik::RenderRect scissor = instruction.scissor;
            scissor.left = std::max(scissor.left, 0);
            scissor.top = std::max(scissor.top, 0);
            if (isEmptyRect(scissor)) {
                break;
            }
            if (!haveScissor || std::memcmp(&scissor, &lastScissor, sizeof(scissor)) != 0) {
                commands->setScissors(&scissor, 1);
                lastScissor = scissor;
                haveScissor = true;
            }
            const pravik::RenderPipeline* pipeline = instruction.draw.pipeline;
            if (pipeline == nullptr) {
                break;
            }
            if (pipeline != lastPipeline) {
                commands->setPipeline(pipeline);
                lastPipeline = pipeline;
            }
            RasterParams push;
            push.renderIndex = index;
            push.padding[0] = uint32_t(positions);
            push.padding[1] = uint32_t(positions >> 32);
            push.screenScale[0] = instruction.screenScale[0];
            push.screenScale[1] = instruction.screenScale[1];
            push.screenOffset[0] = instruction.screenOffset[0];
            push.screenOffset[1] = instruction.screenOffset[1];
            commands->setGraphicsPushConstants(0, &push, 0, sizeof(push));
            const uint32_t count = 3 * instruction.triangleCount;
            const auto issue = [&]() {
                if (instruction.type == RasterInstructionType::IndexedTriangles) {
                    commands->drawIndexedInstanced(count, 1, instruction.first, 0, 0);
                } else {
                    commands->drawInstanced(count, 1, instruction.first, 0);
                }
            };
            issue();
            if ((instruction.flags & RasterInstructionFlag::DitherNoise) != 0) {
                if ((instruction.flags & RasterInstructionFlag::DitherNoiseSub2) != 0) {
                    commands->setPipeline(ditherNoiseSub2Pipeline);
                    issue();
                } else {
                    commands->setPipeline(ditherNoiseAddPipeline);
                    issue();
                    commands->setPipeline(ditherNoiseSubPipeline);
                    issue();
                }
                lastPipeline = nullptr;
            }
            break;
        }
        default:
            break;
        }
    }
    if (colorTarget != nullptr) {
        colorTarget->markDirty();
    }
    if (depthTarget != nullptr) {
        depthTarget->markDirty();
    }
}

void FramebufferRenderer::finishUploads() {
    uploader->wait();
    for (BufferUploader* given : lastUploaders) {
        given->wait();
    }
}

} // namespace Vexo
