// The recording of a framebuffer pair's raster scene while the workload is prepared: its
// framebuffer parameters and descriptor sets, and one instruction (a clear, a draw or a
// vertex-test-Z pass) with its RenderIndices record per draw call.
#include <algorithm>
#include <array>
#include <cstring>

#include "renderer/common/console_graphics.h"
#include "renderer/common/draw_call.h"
#include "renderer/shaders/raster_shader_cache.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/workloads/fill_values.h"
#include "renderer/workloads/framebuffer_pair.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/framebuffer_renderer_shared.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/render_target_manager.h"
#include "renderer/workloads/wide_screen.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

using pravik::RenderTextureLayout;

// Turns the draw calls of one framebuffer pair into raster instructions. Each run of
// recordRasterScene takes the next scene slot, fills its parameter buffer and descriptor sets,
// then walks the pair's projections in order and appends to the renderer's instructionList and
// renderIndicesList. The scene itself keeps just indices into instructionList, so entries must
// stay where they were appended. Fill-cycle calls become clears, vertex-test calls open or close a
// group, and the remaining calls become draws placed by the wide-screen helpers. sceneCounter and
// vertexTestDestination are members, so their values carry over from one recorded scene to the
// next.
constexpr uint32_t FramebufferParamsBytes = 256;

// Other mode low.
constexpr uint32_t CvgAddBit = rcp::CVG_DST_WRAP; // coverage adds up
// Cycle types of other mode high.
constexpr uint32_t CopyCycle = rcp::OtherModeH::CycleType.of(rcp::G_CYC_COPY);
constexpr uint32_t FillCycleType = rcp::OtherModeH::CycleType.of(rcp::G_CYC_FILL);
constexpr uint32_t NoiseDither = rcp::OtherModeH::RGBDither.of(rcp::G_CD_NOISE);

// Goes through the same field accessor as CopyCycle and FillCycleType, so the results compare
// directly with those constants and the other bits of the word play no part.
uint32_t cycleTypeOf(uint32_t otherModeHigh) { return rcp::OtherModeH::CycleType.of(otherModeHigh); }

pravik::RenderRect toRenderRect(const PixelRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// Number of draw calls of the pairs before `pairIndex` (in the workload's order of
// draw records): the first per-draw record of the pair.
uint32_t firstInstanceOfPair(const Workload& workload, uint32_t pairIndex) {
    // With pairs of 7, 5 and 4 draw calls, pair 2 starts at instance 12. Calls of projections that
    // are later skipped count too, which is why the recording loop has to advance its instance
    // past them. An index beyond the last pair gives the total of all pairs.
    uint32_t instance = 0;
    for (uint32_t p = 0; p < pairIndex && p < workload.fbPairs.size(); ++p) {
        for (const Projection& projection : workload.fbPairs[p].projections) {
            instance += static_cast<uint32_t>(projection.drawCalls.size());
        }
    }
    return instance;
}

// The odd columns of a 16-bit fill whose halves differ, after the whole rectangle was
// cleared with the high half: one clear each with the low half.
void appendOddColumnClears(const RasterInstruction& whole, const DrawCall& call, const WideScreenScene& wide,
                           std::vector<RasterInstruction>& instructions, std::vector<uint32_t>& indices) {
    // The low half of the fill register is the colour of the odd columns. For a fill colour of
    // 0xF8010001 the whole rectangle was cleared with 0xF801 and the columns added here get
    // 0x0001.
    const std::array<float, 4> odd = clearValue(memoryRGBA16ToFloat4(uint16_t(call.fillColor & 0xFFFF)));
    const int32_t last = call.rect.right(false);
    // Setting the lowest bit picks the first odd column at or right of the left edge: 10 gives 11,
    // and 11 stays 11. Stepping by two then visits odd columns only, and a rectangle that covers a
    // single even column adds nothing.
    for (int32_t x = call.rect.left(false) | 1; x <= last; x += 2) {
        DrawCall column = call;
        // Rectangle coordinates are in quarter pixels, so column 11 spans 44 to 47. The column
        // goes through clearRectangle like the whole fill did, so both get the same wide-screen
        // placement and scaling.
        column.rect = FixedRect(x * 4, call.rect.uly, x * 4 + 3, call.rect.lry);
        RasterInstruction instruction = whole;
        instruction.clear.rect = toRenderRect(clearRectangle(wide, column));
        std::copy(odd.begin(), odd.end(), instruction.clear.value);
        instruction.scissor = instruction.clear.rect;
        // The index is taken before the push, so it names the element about to be added. The push
        // may move the vector's storage, so `whole` must not refer to an element of
        // `instructions`; the caller passes its local copy.
        indices.push_back(static_cast<uint32_t>(instructions.size()));
        instructions.push_back(instruction);
    }
}

} // namespace

// Needs a workload and a valid pair index, as both are used unchecked. The framebuffer storage may
// be null, and so may either of its targets: the dummy colour texture then stands in, and fills
// without a colour target are taken as depth fills.
void FramebufferRenderer::recordRasterScene(const RasterSceneParams& params) {
    const uint32_t n = sceneCounter++;
    // Slots are created on first use and kept, so later recordings that reach the same number find
    // their buffer and descriptor sets already made. Without a device the slot's buffer and sets
    // stay null, which the checks below allow for. The reference to the slot is taken only after
    // this loop, since adding a slot could otherwise invalidate it.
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
    // The shader parameters hold the size in unscaled pixels: a target 1280 wide at a scale of 4
    // gives 320. The scale must therefore not be zero.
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
        // Both sets get the same parameters and background colour. They differ in the background
        // depth: A reads the pair's own depth target, while B reads the dummy texture and so does
        // not refer to the pair's depth at all.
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
        // These are borrowed pointers: the ubershader has to outlive their use. When there is no
        // ubershader, the members keep the values they had before.
        uberLayout = uber->pipelineLayout.get();
        ditherNoiseAddPipeline = uber->ditherNoiseAddPipeline.get();
        ditherNoiseSubPipeline = uber->ditherNoiseSubPipeline.get();
        ditherNoiseSub2Pipeline = uber->ditherNoiseSub2Pipeline.get();
    }

    bindWorkloadBuffers(workload);

    // The slot's first list keeps its storage from the last workload.
    std::vector<uint32_t> indexList;
    if (!scene.instructionLists.empty()) {
        // Moving the list out before instructionLists is cleared saves its allocation; clear()
        // empties a vector but keeps its capacity.
        indexList = std::move(scene.instructionLists.front());
        indexList.clear();
    }
    scene.instructionLists.clear();
    scene.segments.clear();
    scene.framebufferStorage = storage;
    // The width comes from the framebuffer width times the horizontal scale, while the height is
    // the target's own and already scaled. A 320 wide framebuffer at a scale of 4 gives 1280,
    // whatever the target's width is.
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
    // -1 means no group is open. The value is an index rather than a pointer because
    // instructionList grows while the group is open. It outlives the projection loop's body, so a
    // group can run on into the next projection.
    int64_t openGroup = -1; // index of the open vertex-test-Z instruction
    for (const Projection& projection : pair.projections) {
        const auto callCount = static_cast<uint32_t>(projection.drawCalls.size());
        if (recorded >= params.drawCallBudget) {
            break;
        }
        // A projection with an empty rectangle records nothing and uses none of the budget, but
        // its calls still own instance numbers. Without this step every later draw would read
        // another call's per-draw records.
        if (projection.rect.isNull()) {
            instance += callCount;
            continue;
        }
        const TransformPlacementValues values = transformPlacementValues(workload, projection.transformsIndex);
        const ProjectionAlignment alignment = projectionAlignment(projection, workload, values.hudAlignment);
        const ProjectionPlacement placement = placeProjection(wide, projection, values, alignment);
        for (uint32_t c = 0; c < callCount && recorded < params.drawCallBudget; ++c, ++instance) {
            const DrawCall& call = projection.drawCalls[c];
            // Clears and empty instructions get a record as well, so this list grows by one for
            // each draw call visited.
            renderIndicesList.push_back(
                {instance, call.firstVertexIndex, call.tileIndex, call.tileCount, call.highlightColor});
            const uint32_t highlightColor = renderIndicesList.back().highlightColor;

            RasterInstruction instruction;
            const uint32_t low = call.otherMode.low;
            const uint32_t high = call.otherMode.high;
            // The fill cycle is tested first, so such a call becomes a clear whatever its
            // vertex-test mode says, and it leaves an open group open.
            if (cycleTypeOf(high) == FillCycleType) {
                instruction.type = RasterInstructionType::Clear;
                std::array<float, 4> value{};
                // A nonzero highlight colour replaces the fill colour, and also rules out the
                // odd-column clears further down.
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
                    // With no colour target the fill is taken as a depth clear: the low half of
                    // the register is converted and only the first component is set.
                    value[0] = depth16ToFloat(uint16_t(call.fillColor & 0xFFFF));
                }
                instruction.clear.rect = toRenderRect(clearRectangle(wide, call));
                std::copy(value.begin(), value.end(), instruction.clear.value);
                instruction.scissor = instruction.clear.rect;
            } else if (call.vertexTestZMode == 2) {
                instruction.type = RasterInstructionType::None;
                // Mode 2 ends the group. The instruction stays in the list as an empty one, and
                // later draws read their original indices again.
                openGroup = -1;
            } else if (call.vertexTestZMode == 1) {
                instruction.type = RasterInstructionType::VertexTestZ;
                instruction.vertexTestZ = RSPVertexTestZCB{};
                instruction.vertexTestZ.resolutionScale[0] = scaleX;
                instruction.vertexTestZ.resolutionScale[1] = scaleY;
                instruction.vertexTestZ.vertexIndex = call.vertexTestZIndex;
                // The source starts three indices after this call's first one, and the count
                // starts at zero because the draws that follow add to it. With a first index of
                // 300 and a destination of 900, draws of 2 and 5 triangles start at 900 and 906,
                // the count reaches 21, and the next free destination is 921.
                instruction.vertexTestZ.srcIndexStart = call.firstVertexIndex + 3;
                instruction.vertexTestZ.dstIndexStart = vertexTestDestination;
                instruction.vertexTestZ.indexCount = 0;
                openGroup = static_cast<int64_t>(instructionList.size());
            } else {
                const bool copyCycle = cycleTypeOf(high) == CopyCycle;
                const bool decal = zModeOf(low) == ZModeDecal;
                // Copy cycle does no depth work on the RDP, so its depth bits are ignored here.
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
                    // Without an ubershader either, the pipeline is null and the instruction is
                    // still recorded.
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
                    // Inside a group the draw reads the indices the vertex test writes, not its
                    // own. The start must be taken before vertexTestDestination moves on below.
                    // Placement still uses the call's original first index, since that is where
                    // its vertices can be looked up.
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
                        // The noise flag needs both noise dither and a rectangle that neither
                        // tests nor writes depth. The second flag depends on emulatorFlag1 alone
                        // and may be set without the first.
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
            // Only a 16-bit colour fill with two different halves needs the extra clears. They are
            // appended right after the full clear, because that one would otherwise overwrite
            // them, and they do not count towards the budget.
            if (instruction.type == RasterInstructionType::Clear && colorTarget != nullptr && highlightColor == 0 &&
                pair.colorImage.siz == 2 && (call.fillColor >> 16) != (call.fillColor & 0xFFFF)) {
                appendOddColumnClears(instruction, call, wide, instructionList, indexList);
            }
            ++recorded;
        }
    }
    if (!indexList.empty()) {
        // The segment stores the position its list is about to take, so it has to be pushed first.
        // A scene that recorded nothing ends up with no segment and no list.
        scene.segments.push_back({static_cast<uint32_t>(scene.instructionLists.size()), 0});
        scene.instructionLists.push_back(std::move(indexList));
    }
}

} // namespace Vexo
