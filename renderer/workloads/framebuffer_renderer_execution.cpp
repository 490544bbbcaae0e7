// The replay of a recorded raster scene into its pair's render targets, inside the
// workload's command list: clears, vertex-test-Z passes and draws, with the depth target
// switched between writable and read-only as the draws need.
#include <algorithm>
#include <cstring>

#include "renderer/common/render_worker.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/framebuffer_renderer_shared.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/render_target_manager.h"

namespace Vexo {

namespace {

using pravik::RenderTextureLayout;

// Right and bottom are exclusive, so a rectangle with left equal to right covers no pixels.
// Inverted edges, such as left 0 and right -2 after clamping, count as empty too.
bool isEmptyRect(const pravik::RenderRect& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

} // namespace

// Replays one recorded scene segment by segment. sceneIndex must name a slot recorded for this
// workload; it is not range checked. The worker's command list must be open for recording.
void FramebufferRenderer::executeRasterScene(RenderWorker* worker, uint32_t sceneIndex) {
    RasterScene& scene = sceneSlots[sceneIndex];
    RenderFramebufferStorage* storage = scene.framebufferStorage;
    pravik::RenderCommandList* list = worker->commandList.get();
    // Kept per thread for its storage, so it still holds the last call's entries until cleared.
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
    // executeInstructions changes this by reference, which is how the depth state at the end of
    // one segment reaches the start of the next.
    bool depthReadOnly = false;
    for (const RasterSceneSegment& segment : scene.segments) {
        // Each segment starts with writable depth. The flag turns true only in switchDepth, past
        // its null checks, so the depth target and its texture can be dereferenced here.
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

// Walks one list of indices into instructionList and records its commands, skipping state that is
// already bound. The caches below describe the command list as this call left it, so anything that
// binds behind their back has to reset them. A break inside the switch skips one instruction and
// the loop goes on.
void FramebufferRenderer::executeInstructions(RenderWorker* worker, RasterScene& scene,
                                              const std::vector<uint32_t>& list, bool& depthReadOnly) {
    pravik::RenderCommandList* commands = worker->commandList.get();
    RenderFramebufferStorage* storage = scene.framebufferStorage;
    RenderTarget* colorTarget = storage->colorTarget;
    RenderTarget* depthTarget = storage->depthTarget;
    const bool hasColor = colorTarget != nullptr;
    // MENDED: a pair without a colour target only takes its clears; its draws would be recorded unbound.
    const bool canDraw = hasColor && uberLayout != nullptr && rasterSet != nullptr;
    // Has to come before the first bindGraphics, which looks through fixedGroupOf for a set to
    // bind.
    if (canDraw && fixedTextureArray) {
        planFixedGroups(list);
    }
    TextureArrayDescriptorSet* boundFixed = nullptr;

    const auto bindTextureArray = [&](TextureArrayDescriptorSet* set) {
        if (set == nullptr) {
            return;
        }
        // The same array is bound at set indices 1 and 2, so both must change together when a
        // group changes.
        commands->setGraphicsDescriptorSet(set->descriptorSet.get(), 1);
        commands->setGraphicsDescriptorSet(set->descriptorSet.get(), 2);
    };
    // Binds everything the draws share. It runs at the start and again after each vertex-test
    // dispatch, and picks the framebuffer set by the current depth state, so it stays correct in
    // the middle of a list.
    const auto bindGraphics = [&]() {
        if (!canDraw) {
            return;
        }
        commands->setGraphicsPipelineLayout(uberLayout);
        commands->setGraphicsDescriptorSet(rasterSet->descriptorSet.get(), 0);
        if (fixedTextureArray) {
            // Starts with the first group any draw of the list uses. If no entry has a group,
            // nothing is bound. After a dispatch boundFixed is still set, so the group in use is
            // bound again.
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
        // Set A exposes the pair's depth to the shaders, which is allowed while that depth is
        // read-only. Set B names the dummy instead, so a texture being written is never sampled as
        // well.
        FramebufferDescriptorSet* set = depthReadOnly ? scene.framebufferSetA.get() : scene.framebufferSetB.get();
        commands->setGraphicsDescriptorSet(set->descriptorSet.get(), 3);
        commands->setViewports(&scene.viewport, 1);
    };
    // `stages`: where the depth is read next (the vertex test reads it in a compute pass).
    const auto switchDepth = [&](bool readOnly, uint32_t stages = pravik::RenderBarrierStage::GRAPHICS) {
        // Without a depth texture there is nothing to switch, and depthReadOnly keeps its value.
        if (depthTarget == nullptr || depthTarget->texture == nullptr) {
            return;
        }
        const pravik::RenderTextureBarrier entry{
            depthTarget->texture.get(), readOnly ? RenderTextureLayout::DEPTH_READ : RenderTextureLayout::DEPTH_WRITE};
        // Layout, framebuffer and descriptor set 3 have to agree, so all three move together with
        // the flag.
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
    // Forgets what is bound, so the next draw sets its vertex and index buffers, scissor and
    // pipeline again.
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
            // With a 640x480 target, the rectangle 0, 0, 640, 480 is whole and is passed as no
            // rectangles at all, which clears the full target. One starting at left 1 is passed as
            // a rectangle.
            const bool whole = rect.left == 0 && rect.top == 0 && rect.right == int32_t(scene.targetWidth) &&
                               rect.bottom == int32_t(scene.targetHeight);
            // MENDED: a clear rectangle may not reach outside the target (Vulkan requires it).
            if (!whole) {
                // For example, left -8 and right 700 on a 640 wide target become 0 and 640. A
                // rectangle wholly outside ends up empty and is dropped.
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
            // A clear does not say which target it is for: with a colour target it clears colour,
            // otherwise depth, taken from value[0].
            if (hasColor) {
                const float* v = instruction.clear.value;
                commands->clearColor(0, pravik::RenderColor{v[0], v[1], v[2], v[3]}, rects, rectCount);
            } else {
                commands->clearDepth(true, false, instruction.clear.value[0], 0, rects, rectCount);
            }
            break;
        }
        case RasterInstructionType::VertexTestZ: {
            // The test reads the pair's depth, so it must leave the writable layout first. Both
            // stages are named because the compute pass reads it now and later draws may read it
            // while it stays read-only.
            if (!depthReadOnly) {
                switchDepth(true, pravik::RenderBarrierStage::GRAPHICS | pravik::RenderBarrierStage::COMPUTE);
            }
            // The dispatch writes the buffer that indexView2 later feeds to draws flagged
            // VertexTestIndices.
            const pravik::RenderBuffer* output = indexView2.buffer.ref;
            if (output == nullptr || vertexTestSet == nullptr || shaderLibrary == nullptr ||
                scene.framebufferSetA == nullptr) {
                break;
            }
            const pravik::RenderBufferBarrier toWrite{output, pravik::RenderBufferAccess::WRITE};
            commands->barriers(pravik::RenderBarrierStage::COMPUTE, &toWrite, 1, nullptr, 0);
            // Multisampled depth needs a different shader. The sample count is taken from the
            // colour target, so a pair without one uses the single-sample version.
            const bool multisampled = hasColor && colorTarget->multisampling.sampleCount > 1;
            const ShaderRecord& record = multisampled ? shaderLibrary->rspVertexTestZMS : shaderLibrary->rspVertexTestZ;
            commands->setPipeline(record.pipeline.get());
            commands->setComputePipelineLayout(record.pipelineLayout.get());
            commands->setComputePushConstants(0, &instruction.vertexTestZ, 0, sizeof(RSPVertexTestZCB));
            commands->setComputeDescriptorSet(vertexTestSet->descriptorSet.get(), 0);
            // The framebuffer set sits at index 1 for this compute layout, but at index 3 for the
            // graphics layout.
            commands->setComputeDescriptorSet(scene.framebufferSetA->descriptorSet.get(), 1);
            commands->dispatch(1, 1, 1);
            // Makes the indices written by the dispatch visible to the draws that follow, which
            // would otherwise race with it.
            const pravik::RenderBufferBarrier toIndices{output, pravik::RenderBufferAccess::READ};
            commands->barriers(pravik::RenderBarrierStage::GRAPHICS, &toIndices, 1, nullptr, 0);
            // The dispatch bound its own pipeline, layout and sets, so the graphics state is set
            // again and the cached state dropped before the next draw.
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
                // View 2 holds the indices written by the vertex test, view 1 the ordinary ones.
                // Both use the same vertex streams.
                const int view = (instruction.flags & RasterInstructionFlag::VertexTestIndices) != 0 ? 2 : 1;
                // Two indexed draws in a row with the same view bind nothing. A change of view, or
                // a draw of another type in between, binds both vertex and index buffers again.
                if (lastType != instruction.type || lastIndexView != view) {
                    commands->setVertexBuffers(0, vertexGroup1.data(), 3, inputSlots.data());
                    commands->setIndexBuffer(view == 2 ? &indexView2 : &indexView1);
                    lastIndexView = view;
                }
            } else if (lastType != instruction.type) {
                commands->setVertexBuffers(0, vertexGroup2.data(), 3, inputSlots.data());
                lastIndexView = -1;
            }
            // Recorded before the early exits below, because the buffers above are already bound
            // even if this draw is then skipped.
            lastType = instruction.type;
            if (isEmptyRect(instruction.scissor)) {
                break;
            }
            const uint32_t low = instruction.draw.shaderDescription.omL;
            // Decal draws need read-only depth, and other draws that update Z need it writable. A
            // draw that does neither keeps the current state, which saves barriers. For example,
            // decal, no update, Z update switches to read-only at the first and back at the third.
            const bool decal = zModeOf(low) == ZModeDecal;
            if (!decal && (low & ZUpdateBit) != 0 && depthReadOnly) {
                switchDepth(false);
            } else if (decal && !depthReadOnly) {
                switchDepth(true);
            }
            uint64_t positions = 0;
            if (fixedTextureArray) {
                // Indexed by k, the place in this list, and not by the instruction index, since
                // the plan is made per list.
                TextureArrayDescriptorSet* group = fixedGroupOf[k];
                if (group != nullptr && group != boundFixed) {
                    bindTextureArray(group);
                    boundFixed = group;
                }
                positions = fixedPositionsOf[k];
            }
            // MENDED: scissor offsets may not be negative (Vulkan requires it).
            pravik::RenderRect scissor = instruction.scissor;
            // Left -10 with right 20 becomes 0 to 20. Left -10 with right -2 becomes 0 to -2,
            // which the second empty test catches.
            scissor.left = std::max(scissor.left, 0);
            scissor.top = std::max(scissor.top, 0);
            if (isEmptyRect(scissor)) {
                break;
            }
            // haveScissor guards the comparison, because lastScissor holds nothing useful before
            // the first draw or after a reset.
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
            // The shader finds its RenderIndices record by this number, so it must be the position
            // in instructionList and not k.
            push.renderIndex = index;
            // Tile t's array position sits in byte t, so the low word carries tiles 0 to 3 and the
            // high word tiles 4 to 7. With tile 0 at position 5 and tile 1 at position 9 the low
            // word is 0x0905. Both words are zero when the array is not fixed.
            push.padding[0] = uint32_t(positions);
            push.padding[1] = uint32_t(positions >> 32);
            push.screenScale[0] = instruction.screenScale[0];
            push.screenScale[1] = instruction.screenScale[1];
            push.screenOffset[0] = instruction.screenOffset[0];
            push.screenOffset[1] = instruction.screenOffset[1];
            commands->setGraphicsPushConstants(0, &push, 0, sizeof(push));
            const uint32_t count = 3 * instruction.triangleCount;
            // Shared by the main draw and the noise passes, which must cover the same triangles.
            // Two triangles from first 12 draw six indices or vertices starting at 12.
            const auto issue = [&]() {
                if (instruction.type == RasterInstructionType::IndexedTriangles) {
                    commands->drawIndexedInstanced(count, 1, instruction.first, 0, 0);
                } else {
                    commands->drawInstanced(count, 1, instruction.first, 0);
                }
            };
            issue();
            // The noise passes redraw the geometry with the push constants already set, changing
            // just the pipeline. They come after the main draw because they adjust the colour it
            // wrote.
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
                // A noise pipeline is now bound. Without this, a next draw with the same pipeline
                // as this one would skip setPipeline and be drawn with the noise pipeline.
                lastPipeline = nullptr;
            }
            break;
        }
        default:
            break;
        }
    }
    // Both targets are marked even if the list was empty or its instructions were all skipped.
    if (colorTarget != nullptr) {
        colorTarget->markDirty();
    }
    if (depthTarget != nullptr) {
        depthTarget->markDirty();
    }
}

} // namespace Vexo
