// The framebuffer renderer's recording and replay on a device that only writes down
// what it is asked: which instructions a pair becomes, what a scene replays into the
// command list, and how the texture array follows the texture cache.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../support/recording_target_device.h"
#include "../support/texture_cache_device.h"
#include "renderer/common/draw_call.h"
#include "renderer/shaders/raster_shader_cache.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/fill_values.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/render_target_manager.h"
#include "renderer/workloads/workload.h"

namespace framebuffer_renderer_test {
namespace {

using namespace Vexo;
using pravik::RenderTextureLayout;

constexpr uint32_t side = 32;
// The decal value sets both bits of a two-bit field, so a test for it has to compare the whole
// field and not a single bit.
constexpr uint32_t ZCompare = 1u << 4, ZUpdate = 1u << 5, ZModeDecal = 3u << 10;
constexpr uint32_t FillCycle = 3u << 20;

// Carries no state. Each instance has its own address, and the tests tell pipelines apart by
// comparing those pointers.
struct Pipeline : pravik::RenderPipeline {
    void setName(const std::string&) override {}
    pravik::RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
};

// FixedRect counts in quarter pixels, hence the factor of 4: pixels(4, 8, 12, 16) stores 16, 32,
// 48, 64.
FixedRect pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return FixedRect(left * 4, top * 4, right * 4, bottom * 4);
}

// The other mode is stored twice, in the call and in its shader description. The two must agree,
// since a specialised shader is found by the hash of the description. The rectangle and scissor
// cover the whole target unless a test changes them.
DrawCall drawCall(uint32_t triangles, uint32_t firstVertex, uint32_t otherModeLow = 0, uint32_t otherModeHigh = 0) {
    DrawCall call;
    call.triangleCount = triangles;
    call.firstVertexIndex = firstVertex;
    call.rect = pixels(0, 0, side, side);
    call.scissorRect = pixels(0, 0, side, side);
    call.otherMode = {otherModeLow, otherModeHigh};
    call.shaderDescription.omL = otherModeLow;
    call.shaderDescription.omH = otherModeHigh;
    return call;
}

class FramebufferRendererTest : public ::testing::Test {
protected:
    FramebufferRendererTest() {
        // Set before the renderer is constructed. The tests that turn it off build a new renderer
        // afterwards, so that the renderer starts out with the changed capability.
        device.capabilities.descriptorIndexing = true;
        // Each slot gets an object of its own; with a shared one, getPipeline's different depth
        // combinations would compare equal and the pipeline checks would prove nothing.
        for (auto& pipeline : uber.pipelines) {
            pipeline = std::make_unique<Pipeline>();
        }
        uber.ditherNoiseAddPipeline = std::make_unique<Pipeline>();
        uber.ditherNoiseSubPipeline = std::make_unique<Pipeline>();
        uber.ditherNoiseSub2Pipeline = std::make_unique<Pipeline>();
        uber.pipelineLayout = std::make_unique<pravik::RenderPipelineLayout>();
        library.rspVertexTestZ.pipeline = std::make_unique<Pipeline>();
        library.rspVertexTestZ.pipelineLayout = std::make_unique<pravik::RenderPipelineLayout>();
        renderer = std::make_unique<FramebufferRenderer>(&device, &library);

        pravik::RenderTextureDesc desc;
        desc.width = desc.height = side;
        color.texture = device.createTexture(desc);
        depth.texture = device.createTexture(desc);
        storage.colorTarget = &color;
        storage.depthTarget = &depth;
        // Two separate objects, so a recorded bind shows whether the writable or the read-only
        // depth variant was chosen.
        storage.framebuffer = std::make_unique<test::RecordedFramebuffer>();
        storage.framebufferDepthReadOnly = std::make_unique<test::RecordedFramebuffer>();

        workload.reset();
        // Transform 0 maps the unit square onto the whole 32 x 32 target.
        workload.viewports[0].scale = {float(side) / 2, float(side) / 2, 1.0f};
        workload.viewports[0].translate = {float(side) / 2, float(side) / 2, 0.0f};
        workload.fbPairCount = 1;
        pair().scissorRect = pixels(0, 0, side, side);
        pair().colorImage.siz = 2;
        workload.drawData.ensureOutputBuffers(&device, 64, 64);
        // Slot 11 serves as the face index buffer: the vertex-test case expects ordinary indexed
        // draws to bind this very object.
        workload.drawData.drawBuffers[11].gpuBuffer =
            device.createBuffer({256, pravik::RenderHeapType::DEFAULT, pravik::RenderBufferFlag::INDEX, false});
        workload.drawData.drawBuffers[11].capacity = 256;
        // The 48 face indices are the dividing line for firstVertexIndex. Calls below 48 are drawn
        // from the index buffer, while rectangles at 48 and above use raw vertices counted from
        // there, so 54 becomes vertex 6.
        workload.vertexLists.faceIndices.resize(48);
        // Starts the scene numbering at slot 0. Tests that record again within one body call this
        // first, or their scene would land in a later slot.
        renderer->beginWorkload(worker.get(), false, 1.0f, {});
    }

    FramebufferPair& pair() { return workload.fbPairs[0]; }
    Projection& addProjection(ProjectionType type) {
        return pair().projections[pair().addProjection(0, type)];
    }
    void addCall(const DrawCall& call) { pair().addDrawCall(call); }

    // Framebuffer and target have the same size here, so nothing is scaled unless a test changes
    // the result. No specialised shader cache is given, which leaves the ubershader to supply the
    // pipelines.
    RasterSceneParams params() {
        RasterSceneParams p;
        p.worker = worker.get();
        p.framebufferStorage = &storage;
        p.workload = &workload;
        p.framebufferWidth = side;
        p.framebufferHeight = side;
        p.targetWidth = side;
        p.targetHeight = side;
        p.ubershader = &uber;
        p.extAspectPercentage = 0.0f;
        return p;
    }

    // Replays scene `index` into an empty list and returns what was recorded.
    const test::RecordingList& execute(uint32_t index = 0) {
        // Clearing makes the list hold a single replay, and it also ends the life of command
        // pointers taken from an earlier one. The returned reference is to the device's own list,
        // so the next call changes what it shows.
        device.list->commands.clear();
        renderer->executeRasterScene(worker.get(), index);
        return *device.list;
    }

    // Order matters: the worker is made from the device, and uber takes both the device and the
    // library. Destruction runs backwards, so the textures in the targets and the renderer go
    // before the device that created them.
    test::RecordingTargetDevice device;
    std::unique_ptr<RenderWorker> worker = device.makeWorker();
    ShaderLibrary library{false, false};
    RasterShaderUber uber{&device, pravik::RenderShaderFormat::UNKNOWN, {}, library, 1};
    std::unique_ptr<FramebufferRenderer> renderer;
    RenderTarget color{0x100, RenderTarget::UsageColor, {}, false};
    RenderTarget depth{0x200, RenderTarget::UsageDepth, {}, false};
    RenderFramebufferStorage storage;
    Workload workload;
};

TEST_F(FramebufferRendererTest, ScenesWithNothingToDrawOnlyBindTheFramebuffer) {
    const struct {
        const char* name;
        bool projection;
        bool validRect;
        uint32_t budget;
    } cases[] = {
        {"no projections", false, true, 100},
        {"a projection with an invalid scissor", true, false, 100},
        {"a draw-call budget of 0", true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the pair is emptied and its scissor set again before each
        // of them.
        pair().reset();
        pair().scissorRect = pixels(0, 0, side, side);
        if (c.projection) {
            addProjection(ProjectionType::Rectangle);
            DrawCall call = drawCall(2, 48);
            if (!c.validRect) {
                // The call keeps its two triangles but has a null rectangle, which is enough for
                // it to be left out.
                call.rect.reset();
            }
            addCall(call);
        }
        renderer->beginWorkload(worker.get(), false, 1.0f, {});
        RasterSceneParams p = params();
        p.drawCallBudget = c.budget;
        renderer->recordRasterScene(p);

        EXPECT_TRUE(renderer->instructions().empty());
        EXPECT_TRUE(renderer->renderIndices().empty());
        // The scene slot exists even though nothing was recorded for it, so it can still be
        // replayed; it just has no lists or segments to go through.
        EXPECT_TRUE(renderer->scenes()[0].instructionLists.empty());
        EXPECT_TRUE(renderer->scenes()[0].segments.empty());
        const test::RecordingList& list = execute();
        // The barriers must come before the framebuffer bind, because both attachments have to be
        // in a writable layout by the time they are bound. The textures are listed colour first,
        // then depth.
        ASSERT_EQ(list.commands.size(), 2u);
        EXPECT_EQ(list.commands[0].kind, "barriers");
        ASSERT_EQ(list.commands[0].textures.size(), 2u);
        EXPECT_EQ(list.commands[0].textures[0].layout, RenderTextureLayout::COLOR_WRITE);
        EXPECT_EQ(list.commands[0].textures[1].layout, RenderTextureLayout::DEPTH_WRITE);
        EXPECT_EQ(list.commands[1].kind, "framebuffer");
        EXPECT_EQ(list.commands[1].object, storage.framebuffer.get());
    }
}

TEST_F(FramebufferRendererTest, FillDrawCallsClearWithTheirValueAndRectangle) {
    const struct {
        const char* name;
        uint8_t siz;
        bool colorTarget;
        uint32_t fill;
        FixedRect rect;
        std::array<float, 4> value;
        uint32_t rectCount;
    } cases[] = {
        {"32-bit colour over the whole target", 3, true, 0x336699FF, pixels(0, 0, side, side),
         clearValue(rgba32ToFloat4(0x336699FF)), 0},
        // Both halves of the register, as games pack a 16-bit fill colour; each channel's
        // five bits shifted up, so the fill goes back to RDRAM as it is (red 31 is 248).
        {"16-bit colour over a part", 2, true, 0xF801F801, pixels(4, 8, 12, 16), {248.0f / 255.0f, 0.0f, 0.0f, 1.0f},
         1},
        {"depth without a colour target", 2, false, 0xFFFC, pixels(0, 0, side, side),
         {depth16ToFloat(0xFFFC), 0.0f, 0.0f, 0.0f}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pair().reset();
        pair().scissorRect = pixels(0, 0, side, side);
        pair().colorImage.siz = c.siz;
        // Without a colour target the same kind of fill is aimed at the depth target, and its
        // value is then read as 16-bit depth.
        storage.colorTarget = c.colorTarget ? &color : nullptr;
        addProjection(ProjectionType::Rectangle);
        DrawCall call = drawCall(2, 48, 0, FillCycle);
        call.fillColor = c.fill;
        call.rect = c.rect;
        addCall(call);
        renderer->beginWorkload(worker.get(), false, 1.0f, {});
        renderer->recordRasterScene(params());

        // The two triangles of the rectangle are replaced by a single Clear instruction and no
        // draw is recorded beside it.
        ASSERT_EQ(renderer->instructions().size(), 1u);
        const RasterInstruction& clear = renderer->instructions()[0];
        EXPECT_EQ(clear.type, RasterInstructionType::Clear);
        // A depth clear carries its value in the first element and zeros in the other three, so
        // one loop can check both kinds.
        for (int i = 0; i < 4; i++) {
            EXPECT_FLOAT_EQ(clear.clear.value[i], c.value[i]) << i;
        }
        const test::RecordingList& list = execute();
        const auto clears = list.ofKind(c.colorTarget ? "clearColor" : "clearDepth");
        ASSERT_EQ(clears.size(), 1u);
        // A count of 0 means that no rectangle is passed and the whole target is cleared. It is
        // expected when the fill covers the target completely.
        EXPECT_EQ(clears[0]->counts[0], c.rectCount);
        if (c.rectCount == 1) {
            // Back in whole pixels: the stored 16, 32, 48, 64 are divided by 4 to give 4, 8, 12,
            // 16.
            EXPECT_EQ(clears[0]->rect.left, 4);
            EXPECT_EQ(clears[0]->rect.top, 8);
            EXPECT_EQ(clears[0]->rect.right, 12);
            EXPECT_EQ(clears[0]->rect.bottom, 16);
            EXPECT_FLOAT_EQ(clears[0]->color.r, 248.0f / 255.0f);
        }
    }
    // The two ends of the range: 0 maps to the nearest depth and 0xFFFC to exactly 1.
    EXPECT_FLOAT_EQ(depth16ToFloat(0), 0.0f);
    EXPECT_FLOAT_EQ(depth16ToFloat(0xFFFC), 1.0f);
}

TEST_F(FramebufferRendererTest, VertexTestGroupsRedirectTheirDrawsToTheTestedIndices) {
    addProjection(ProjectionType::Perspective);
    // A call without triangles whose mode is 1 opens a group, and one with mode 2 closes it. The
    // draws between them take their indices from the buffer the test writes, not from the face
    // indices.
    DrawCall begin = drawCall(0, 30);
    begin.vertexTestZMode = 1;
    begin.vertexTestZIndex = 7;
    addCall(begin);
    addCall(drawCall(2, 33, ZCompare | ZUpdate));
    addCall(drawCall(1, 39, ZCompare | ZUpdate));
    DrawCall end = drawCall(0, 42);
    end.vertexTestZMode = 2;
    addCall(end);
    addCall(drawCall(1, 42, ZCompare | ZModeDecal));
    renderer->recordRasterScene(params());

    const auto& instructions = renderer->instructions();
    ASSERT_EQ(instructions.size(), 5u);
    ASSERT_EQ(instructions[0].type, RasterInstructionType::VertexTestZ);
    EXPECT_EQ(instructions[0].vertexTestZ.vertexIndex, 7u);
    // The group's source range starts at its first draw, 33, and covers 2 x 3 + 1 x 3 = 9 indices.
    // They are written from 0 on, so the draw at 39 becomes 39 - 33 = 6 in the tested buffer.
    EXPECT_EQ(instructions[0].vertexTestZ.srcIndexStart, 33u);
    EXPECT_EQ(instructions[0].vertexTestZ.dstIndexStart, 0u);
    EXPECT_EQ(instructions[0].vertexTestZ.indexCount, 9u);
    EXPECT_EQ(instructions[1].type, RasterInstructionType::IndexedTriangles);
    EXPECT_EQ(instructions[1].first, 0u);
    EXPECT_EQ(instructions[1].flags, RasterInstructionFlag::VertexTestIndices);
    EXPECT_EQ(instructions[2].first, 6u);
    EXPECT_EQ(instructions[2].flags, RasterInstructionFlag::VertexTestIndices);
    // The closing call becomes an empty instruction instead of being dropped. Instructions and
    // render indices then keep step with the draw calls, and the last draw still finds its data at
    // instance 4.
    EXPECT_EQ(instructions[3].type, RasterInstructionType::None);
    EXPECT_EQ(instructions[4].first, 42u);
    EXPECT_EQ(instructions[4].flags, 0u);
    // Decal depth compares in the shader, not in the pipeline.
    EXPECT_EQ(instructions[4].draw.pipeline, uber.getPipeline(false, false, false));
    EXPECT_EQ(instructions[1].draw.pipeline, uber.getPipeline(true, true, false));
    ASSERT_EQ(renderer->renderIndices().size(), 5u);
    EXPECT_EQ(renderer->renderIndices()[4].instanceIndex, 4u);
    EXPECT_EQ(renderer->renderIndices()[4].faceIndicesStart, 42u);

    // The output buffer with the tested indices and the face index buffer are the two that the
    // replay can bind, and telling them apart is the point of the checks that follow.
    renderer->uploadWorkloadData(worker.get(), workload);
    const test::RecordingList& list = execute();
    const pravik::RenderBuffer* tested = workload.drawData.outputBuffers[OutputSlot::vertexTestIndices].buffer.get();
    const pravik::RenderBuffer* faces = workload.drawData.drawBuffers[11].gpuBuffer.get();
    const auto dispatches = list.ofKind("dispatch");
    ASSERT_EQ(dispatches.size(), 1u);
    EXPECT_EQ(dispatches[0]->counts[0], 1u);
    const auto draws = list.ofKind("drawIndexed");
    ASSERT_EQ(draws.size(), 3u);
    // For an indexed draw counts[0] is the number of indices and counts[2] the first one, so the
    // group's two draws read 0 to 5 and 6 to 8.
    EXPECT_EQ(draws[0]->counts[0], 6u);
    EXPECT_EQ(draws[0]->counts[2], 0u);
    EXPECT_EQ(draws[1]->counts[2], 6u);
    EXPECT_EQ(draws[2]->counts[2], 42u);
    const auto indexBuffers = list.ofKind("indexBuffer");
    // Two binds for three draws: the group's draws share the tested buffer, and the face indices
    // come back for the draw after the group.
    ASSERT_EQ(indexBuffers.size(), 2u);
    EXPECT_EQ(indexBuffers[0]->object, tested);
    EXPECT_EQ(indexBuffers[1]->object, faces);
    // The test reads depth: the depth target goes read-only before the dispatch, writable
    // again for the depth-writing draws, read-only again for the decal.
    std::vector<RenderTextureLayout> depthLayouts;
    std::vector<const void*> framebuffers;
    for (const test::RecordedCommand& command : list.commands) {
        for (const pravik::RenderTextureBarrier& barrier : command.textures) {
            if (barrier.texture == depth.texture.get()) {
                depthLayouts.push_back(barrier.layout);
            }
        }
        if (command.kind == "framebuffer") {
            framebuffers.push_back(command.object);
        }
    }
    // The first DEPTH_WRITE is the barrier with which the scene opens, the same one an empty scene
    // records.
    EXPECT_EQ(depthLayouts, (std::vector<RenderTextureLayout>{RenderTextureLayout::DEPTH_WRITE,
                                                               RenderTextureLayout::DEPTH_READ,
                                                               RenderTextureLayout::DEPTH_WRITE,
                                                               RenderTextureLayout::DEPTH_READ}));
    // The bound framebuffer follows the depth layout step by step, because the attachment variant
    // has to match the layout the depth target is in.
    EXPECT_EQ(framebuffers, (std::vector<const void*>{storage.framebuffer.get(), storage.framebufferDepthReadOnly.get(),
                                                      storage.framebuffer.get(),
                                                      storage.framebufferDepthReadOnly.get()}));
}

TEST_F(FramebufferRendererTest, ABuiltSpecialisedShaderDrawsItsCallsUnlessOnlyTheUbershaderIsWanted) {
    RasterShaderCache cache(0, 1);
    const DrawCall specialisedCall = drawCall(1, 30, ZCompare | ZUpdate);
    auto shader = std::make_unique<RasterShader>();
    shader->description = specialisedCall.shaderDescription;
    shader->pipeline = std::make_unique<Pipeline>();
    // The raw pointer is taken before the shader is moved into the cache, since the unique_ptr is
    // empty afterwards.
    const pravik::RenderPipeline* specialised = shader->pipeline.get();
    // The key has to be the hash of the very description the draw call carries; with another key
    // the lookup would miss and the ubershader would be chosen.
    cache.shaders[rasterShaderDescriptionHash(specialisedCall.shaderDescription)] = std::move(shader);

    addProjection(ProjectionType::Perspective);
    addCall(specialisedCall);
    addCall(drawCall(1, 33, ZCompare)); // nothing built for it yet
    // Both passes record the same two calls. The second call uses the ubershader in each of them,
    // which shows that the fallback works per draw and does not depend on the setting.
    for (const uint8_t onlyUber : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(onlyUber);
        renderer->beginWorkload(worker.get(), false, 1.0f, {});
        RasterSceneParams p = params();
        p.rasterShaderCache = &cache;
        p.ubershadersOnly = onlyUber;
        renderer->recordRasterScene(p);
        const auto& instructions = renderer->instructions();
        ASSERT_EQ(instructions.size(), 2u);
        EXPECT_EQ(instructions[0].draw.pipeline, onlyUber ? uber.getPipeline(true, true, false) : specialised);
        EXPECT_EQ(instructions[1].draw.pipeline, uber.getPipeline(true, false, false));
    }
}

TEST_F(FramebufferRendererTest, AGroupLeftOpenLastsToTheEndOfTheScene) {
    addProjection(ProjectionType::Perspective);
    DrawCall begin = drawCall(0, 0);
    begin.vertexTestZMode = 1;
    addCall(begin);
    addCall(drawCall(1, 3));
    // The new projection has another type and no marker of its own, yet its draw still belongs to
    // the group opened in the first one.
    addProjection(ProjectionType::Orthographic);
    addCall(drawCall(2, 6));
    renderer->recordRasterScene(params());
    const auto& instructions = renderer->instructions();
    ASSERT_EQ(instructions.size(), 3u);
    // One triangle at 3 and two at 6 make 3 + 6 = 9 indices, so the range runs across the
    // projection boundary.
    EXPECT_EQ(instructions[0].vertexTestZ.indexCount, 9u);
    EXPECT_EQ(instructions[2].flags & RasterInstructionFlag::VertexTestIndices, 1u);
    // The draw's own start less the start of the group: 6 - 3 = 3.
    EXPECT_EQ(instructions[2].first, 3u);
}

TEST_F(FramebufferRendererTest, ANewWorkloadReusesSlotZeroAndRewritesItsFramebufferParameters) {
    addProjection(ProjectionType::Rectangle);
    addCall(drawCall(2, 48));
    RasterSceneParams p = params();
    renderer->recordRasterScene(p);
    // A second scene in the same workload takes a second slot, which is what leaves two slots to
    // reuse below.
    renderer->recordRasterScene(p);
    EXPECT_EQ(renderer->scenes().size(), 2u);
    const pravik::RenderBuffer* slotBuffer = renderer->scenes()[0].framebufferParamsBuffer.get();

    // This sets the count of scenes back to zero but keeps the slots and their buffers, so
    // sceneCount() is 1 afterwards while scenes().size() stays at 2.
    renderer->beginWorkload(worker.get(), false, 1.0f, {});
    p.targetWidth = 64;
    p.resolutionScale = {2.0f, 2.0f, 1.0f, 1.0f};
    p.horizontalMisalignment = 3.0f;
    renderer->recordRasterScene(p);
    EXPECT_EQ(renderer->sceneCount(), 1u);
    EXPECT_EQ(renderer->scenes().size(), 2u);
    // The same buffer object must come back with new contents. Checking the pointer and the bytes
    // separately tells a rewritten buffer from one that was created again.
    EXPECT_EQ(renderer->scenes()[0].framebufferParamsBuffer.get(), slotBuffer);
    FramebufferParams written;
    std::memcpy(&written, static_cast<const test::FakeBuffer*>(slotBuffer)->bytes.data(), sizeof(written));
    // Target size divided by the resolution scale: 64 / 2 = 32 across and, with the height left at
    // 32, 32 / 2 = 16 down.
    EXPECT_FLOAT_EQ(written.resolution[0], 32.0f);
    EXPECT_FLOAT_EQ(written.resolution[1], 16.0f);
    EXPECT_FLOAT_EQ(written.resolutionScale[0], 2.0f);
    EXPECT_FLOAT_EQ(written.horizontalMisalignment, 3.0f);
    EXPECT_EQ(renderer->instructions().size(), 1u);
}

TEST_F(FramebufferRendererTest, NoiseDitheredRectanglesAddTheDitherNoisePasses) {
    // The value 2 in the two dither bits, 6 and 7, of the high word.
    constexpr uint32_t NoiseDither = 2u << 6;
    const struct {
        const char* name;
        uint32_t otherModeLow;
        // The first flag turns the passes on. With it set, the second picks between the add and
        // subtract pair and the single second subtract.
        uint8_t flag0, flag1;
        std::vector<const pravik::RenderPipeline*> passes; // after the draw's own pipeline
    } cases[] = {
        {"add then subtract", 0, 1, 0, {uber.ditherNoiseAddPipeline.get(), uber.ditherNoiseSubPipeline.get()}},
        {"the second subtract alone", 0, 1, 1, {uber.ditherNoiseSub2Pipeline.get()}},
        {"not with depth", ZCompare, 1, 0, {}},
        {"not unless enabled", 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pair().reset();
        pair().scissorRect = pixels(0, 0, side, side);
        addProjection(ProjectionType::Rectangle);
        addCall(drawCall(2, 48, c.otherModeLow, NoiseDither));
        addCall(drawCall(2, 54, c.otherModeLow, NoiseDither));
        renderer->beginWorkload(worker.get(), false, 1.0f, {});
        RasterSceneParams p = params();
        p.emulatorFlag0 = c.flag0;
        p.emulatorFlag1 = c.flag1;
        renderer->recordRasterScene(p);
        const test::RecordingList& list = execute();

        const auto draws = list.ofKind("draw");
        // Each rectangle is drawn once by its own pipeline and once more for each pass, so the
        // first row gives 2 x 3 = 6 draws, the second 4 and the others 2.
        ASSERT_EQ(draws.size(), 2 * (1 + c.passes.size()));
        EXPECT_EQ(draws[0]->counts[2], 0u) << "first rectangle vertex after the 48 face indices";
        // The passes repeat the vertices of the rectangle they follow, so the last draw starts at
        // 54 - 48 = 6 whether it is a pass or the rectangle itself.
        EXPECT_EQ(draws.back()->counts[2], 6u);
        // Each draw sets its own pipeline again after the passes changed it.
        std::vector<const void*> pipelines;
        for (const test::RecordedCommand* command : list.ofKind("pipeline")) {
            pipelines.push_back(command->object);
        }
        std::vector<const void*> expected;
        for (int draw = 0; draw < 2; draw++) {
            // Without passes the pipeline does not change between the rectangles and is bound once
            // for both. With them the second rectangle needs its own bind, so the first row
            // expects own, add, subtract, own, add, subtract.
            if (draw == 0 || !c.passes.empty()) {
                expected.push_back(uber.getPipeline(c.otherModeLow != 0, false, false));
            }
            expected.insert(expected.end(), c.passes.begin(), c.passes.end());
        }
        EXPECT_EQ(pipelines, expected);
    }
}

// ---- Texture array --------------------------------------------------------------------

class TextureArrayTest : public FramebufferRendererTest {
protected:
    // Adds textures to the cache as its upload thread would, one slot each.
    void addTextures(uint32_t count) {
        // The lock covers the whole loop because the map is changed on each turn.
        std::lock_guard lock(cache.textureLock());
        for (uint32_t i = 0; i < count; i++) {
            auto texture = std::make_unique<Texture>();
            texture->texture = device.createTexture({});
            texture->width = texture->height = 4;
            // Hashes count up from 1 while slots count up from 0, so hash h lands in slot h - 1.
            // The tests below rely on this when they name a slot by its hash.
            cache.map().add(nextHash++, 0, std::move(texture));
        }
    }
    // One workload's texture update; returns the (slot, texture) writes it made, in order.
    std::vector<std::pair<uint32_t, const void*>> update(bool readCache = true) {
        // Passing false keeps the slots as they stand. That is needed after resolveTiles, when
        // reading the cache again would undo the slot a tile copy has borrowed.
        if (readCache) {
            renderer->updateTextureCache(&cache);
        }
        renderer->beginWorkload(worker.get(), false, 1.0f, {});
        renderer->uploadWorkloadData(worker.get(), workload);
        const test::RecordedDescriptorSet* set = arraySet();
        // A recorded set lists its bindings in the order they were written, so the new ones are
        // those past the count seen last time. A different set means the array was created again,
        // and its bindings are then read from the start.
        const size_t from = set == lastSet ? seen : 0;
        lastSet = set;
        seen = set->bindings.size();
        std::vector<std::pair<uint32_t, const void*>> written;
        for (size_t i = from; i < set->bindings.size(); i++) {
            written.emplace_back(set->bindings[i].index, set->bindings[i].resource);
        }
        return written;
    }
    // The set a replay binds as the texture array (indices 1 and 2).
    const test::RecordedDescriptorSet* arraySet() {
        pair().reset();
        pair().scissorRect = pixels(0, 0, side, side);
        addProjection(ProjectionType::Rectangle);
        addCall(drawCall(2, 48));
        // The set can be seen only through a replay, so a one-rectangle scene is recorded and then
        // executed as the newest one, sceneCount() - 1.
        renderer->recordRasterScene(params());
        for (const test::RecordedCommand* command : execute(renderer->sceneCount() - 1).ofKind("graphicsSet")) {
            if (command->index == 1) {
                return static_cast<const test::RecordedDescriptorSet*>(command->object);
            }
        }
        // The failure is reported here, and an empty set is returned so that callers can go on
        // without a null check.
        ADD_FAILURE() << "no texture array bound";
        static const test::RecordedDescriptorSet none;
        return &none;
    }
    // Takes the cache lock itself, so the tests call it outside the blocks in which they already
    // hold that lock.
    const pravik::RenderTexture* slotTexture(uint32_t slot) {
        std::lock_guard lock(cache.textureLock());
        return cache.map().textures[slot]->texture.get();
    }

    // The cache is given pointers to these workers, so they are declared before it and outlive it.
    test::TextureCacheWorkers workers;
    TextureCache cache{&workers.direct, &workers.copy, 1, &library};
    uint64_t nextHash = 1;
    const test::RecordedDescriptorSet* lastSet = nullptr;
    size_t seen = 0;
};

TEST_F(TextureArrayTest, TheArrayGrowsByHalfAgainAndRewritesOnlyChangedSlots) {
    addTextures(3);
    auto written = update();
    EXPECT_EQ(renderer->textureArrayCapacity(), 6u); // (3 x 3 + 3) / 2
    ASSERT_EQ(written.size(), 3u);
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(written[i], std::make_pair(i, static_cast<const void*>(slotTexture(i))));
    }
    // No texture changed version between the two updates, so the second writes no descriptor at
    // all.
    EXPECT_TRUE(update().empty()) << "nothing changed";

    addTextures(3); // six slots need a capacity of seven
    written = update();
    EXPECT_EQ(renderer->textureArrayCapacity(), 10u); // (6 x 3 + 3) / 2
    EXPECT_EQ(written.size(), 6u) << "a new array is written whole";

    {
        std::lock_guard lock(cache.textureLock());
        // The global version tells that something has changed and the slot's own version tells
        // where, so both are raised. The expected result is one write, to slot 4, with the array
        // kept.
        cache.map().versions[4]++;
        cache.map().globalVersion++;
    }
    written = update();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, 4u);
}

TEST_F(TextureArrayTest, TheAlternateTableAndTileCopiesTakeTheirSlots) {
    addTextures(2);
    // Fills the array once, so the writes seen later come from the change of mode and not from the
    // first upload.
    update();
    Texture replacement;
    replacement.texture = device.createTexture({});
    replacement.width = replacement.height = 8;
    {
        std::lock_guard lock(cache.textureLock());
        cache.map().replace(2, &replacement, false, false); // hash 2 is slot 1
        // The replacement is registered but switched off, so slot 1 must still show its own
        // texture.
        cache.map().replacementsEnabled = false;
    }
    // Switching the mode rewrites every slot, each with its own texture.
    auto written = update();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].second, slotTexture(1));

    {
        std::lock_guard lock(cache.textureLock());
        cache.map().replacementsEnabled = true;
    }
    written = update();
    // Both slots are written again although just one has a replacement, because the switch
    // concerns the table as a whole.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].second, replacement.texture.get());

    // A tile copy borrows the next slot for one workload.
    FramebufferManager framebuffers;
    // For a tile whose tileCopy.found is set, textureHash holds the id of a copy instead of a
    // cache hash, so the 77 here and in the first tile must match.
    TileCopy& copy = framebuffers.tileCopies[77];
    copy.texture = device.createTexture({});
    copy.width = 64;
    copy.height = 32;
    copy.textureWidth = copy.textureHeight = 64;
    copy.ulScaleS = 1;
    copy.texelMask[0] = copy.texelMask[1] = 0xFF;
    DrawTile tiles[2];
    tiles[0].valid = 1;
    tiles[0].tileCopy.found = true;
    tiles[0].textureHash = 77;
    tiles[0].sampleWidth = 32;
    tiles[0].sampleHeight = 32;
    tiles[1].valid = 1;
    tiles[1].tileCopy.found = true;
    tiles[1].textureHash = 78; // no longer known: left alone
    GPUTile gpuTiles[2];
    // An arbitrary starting value for the tile that cannot be resolved; finding it unchanged
    // proves that the tile was not written.
    gpuTiles[1].flags = 0xC0;

    // The cache is read first so that its two textures hold slots 0 and 1. The copy is then given
    // the next one, 2, and the unknown copy takes no slot, which leaves a count of 3.
    renderer->updateTextureCache(&cache);
    renderer->resolveTiles(tiles, 2, gpuTiles, framebuffers, &cache, 1);
    EXPECT_EQ(gpuTiles[0].textureIndex, 2u);
    EXPECT_EQ(renderer->textureSlotCount(), 3u);
    // The copy's size over the sampled size: 64 / 32 = 2 across and 32 / 32 = 1 down. The copy's
    // own height counts here, as the texture's 64 would have given 2.
    EXPECT_FLOAT_EQ(gpuTiles[0].tcScale[0], 2.0f);
    EXPECT_FLOAT_EQ(gpuTiles[0].tcScale[1], 1.0f);
    EXPECT_FLOAT_EQ(gpuTiles[0].ulScale[0], 2.0f);
    EXPECT_FLOAT_EQ(gpuTiles[0].ulScale[1], 1.0f);
    EXPECT_EQ(gpuTiles[0].texelMask[0], 0xFFu);
    // The dimensions come from the texture that holds the copy and not from the part the copy
    // fills.
    EXPECT_FLOAT_EQ(gpuTiles[0].textureDimensions[0], 64.0f);
    EXPECT_EQ(gpuTiles[0].flags, 7u);
    EXPECT_EQ(gpuTiles[1].flags, 0xC0u);
    written = update(false);
    bool copyBound = false;
    for (const auto& [slot, texture] : written) {
        copyBound = copyBound || (slot == 2 && texture == copy.texture.get());
    }
    EXPECT_TRUE(copyBound);
    // The recorded barrier moves the copy to shader read before any draw.
    device.list->commands.clear();
    renderer->recordUploadsAndCompute(worker.get(), {}, nullptr, nullptr, workload.drawData);
    bool copyRead = false;
    for (const test::RecordedCommand* command : device.list->ofKind("barriers")) {
        for (const auto& barrier : command->textures) {
            copyRead = copyRead || (barrier.texture == copy.texture.get() &&
                                    barrier.layout == RenderTextureLayout::SHADER_READ);
        }
    }
    EXPECT_TRUE(copyRead);
}

TEST_F(TextureArrayTest, WithoutDescriptorIndexingDrawsShareFixedArraysUntilOneIsFull) {
    device.capabilities.descriptorIndexing = false;
    // Replaces the fixture's renderer, which was built while descriptor indexing was still
    // reported as available.
    renderer = std::make_unique<FramebufferRenderer>(&device, &library);
    addTextures(40);
    // Draw k samples slots 2k and 2k + 1; a last draw samples slot 35 alone.
    pair().reset();
    pair().scissorRect = pixels(0, 0, side, side);
    addProjection(ProjectionType::Rectangle);
    const auto addTile = [&](uint64_t hash) {
        DrawTile tile;
        tile.valid = 1;
        tile.textureHash = hash;
        workload.drawTiles.push_back(tile);
    };
    for (uint32_t k = 0; k <= 20; k++) {
        DrawCall call = drawCall(2, 48 + 6 * k);
        // Taken before the draw's tiles are appended, so it is the index of the first of them.
        call.tileIndex = static_cast<uint32_t>(workload.drawTiles.size());
        call.tileCount = k < 20 ? 2 : 1;
        // Hashes run one ahead of slots: 2k + 1 and 2k + 2 are slots 2k and 2k + 1, and 36 is slot
        // 35.
        addTile(k < 20 ? 2 * k + 1 : 36);
        if (k < 20) {
            addTile(2 * k + 2);
        }
        addCall(call);
    }
    std::vector<GPUTile> gpuTiles(workload.drawTiles.size());
    renderer->updateTextureCache(&cache);
    renderer->beginWorkload(worker.get(), false, 1.0f, {});
    // The scene is recorded before its tiles are resolved, so the choice of array for each draw
    // can be made only later, once the slots are known and before the replay.
    renderer->recordRasterScene(params());
    FramebufferManager framebuffers;
    renderer->resolveTiles(workload.drawTiles.data(), uint32_t(gpuTiles.size()), gpuTiles.data(), framebuffers, &cache,
                           1);
    renderer->uploadWorkloadData(worker.get(), workload);
    const test::RecordingList& list = execute();

    EXPECT_EQ(renderer->textureArrayCapacity(), FixedTextureSlots);
    // Sixteen draws of two textures fill the 32 places of the first array. Draws 16 to 19 need
    // slots 32 to 39 and open a second one, which draw 20 can share because it already holds slot
    // 35.
    EXPECT_EQ(renderer->fixedTextureArrayGroups(), 2u);
    std::vector<uint32_t> positions;
    for (const test::RecordedCommand* push : list.ofKind("push")) {
        RasterParams params;
        std::memcpy(&params, push->push.data(), sizeof(params));
        // The position of each tile's texture within its array travels in the push constants,
        // since a slot number such as 35 would lie outside a fixed array of 32.
        positions.push_back(params.padding[0]);
    }
    ASSERT_EQ(positions.size(), 21u);
    for (uint32_t k = 0; k < 20; k++) {
        // Positions start again at 0 with the second array. For k = 17 the draw uses slots 34 and
        // 35, so first is 2 and the packed value is 2 | (3 << 8) = 770.
        const uint32_t first = 2 * (k % 16);
        EXPECT_EQ(positions[k], first | ((first + 1) << 8)) << k; // tile t's position in byte t
    }
    EXPECT_EQ(positions[20], 3u) << "slot 35 is the fourth of the second array";

    std::vector<const test::RecordedDescriptorSet*> arrays;
    for (const test::RecordedCommand* command : list.ofKind("graphicsSet")) {
        const auto* set = static_cast<const test::RecordedDescriptorSet*>(command->object);
        // Consecutive binds of the same set are merged, so the list shows the changes of array and
        // would grow past two if draws switched back and forth.
        if (command->index == 1 && (arrays.empty() || arrays.back() != set)) {
            arrays.push_back(set);
        }
    }
    ASSERT_EQ(arrays.size(), 2u);
    for (uint32_t position = 0; position < FixedTextureSlots; position++) {
        EXPECT_EQ(arrays[0]->boundAt(position), slotTexture(position)) << position;
        // The second array holds the eight slots 32 to 39 and its other 24 places name the blank
        // texture, because a fixed array needs a valid descriptor in each place.
        if (position < 8) {
            EXPECT_EQ(arrays[1]->boundAt(position), slotTexture(32 + position)) << position;
        } else {
            EXPECT_EQ(test::recorded(static_cast<const pravik::RenderTexture*>(arrays[1]->boundAt(position))).name,
                      "Framebuffer Renderer Blank Texture");
        }
    }
}

TEST_F(TextureArrayTest, WithoutDescriptorIndexingASlotNoLongerHeldNamesTheBlankTexture) {
    device.capabilities.descriptorIndexing = false;
    renderer = std::make_unique<FramebufferRenderer>(&device, &library);
    addTextures(1);
    FramebufferManager framebuffers;
    TileCopy& copy = framebuffers.tileCopies[77];
    copy.texture = device.createTexture({});
    copy.width = copy.height = copy.textureWidth = copy.textureHeight = 32;
    // One draw of two tiles: the cache's texture, and a tile copy in a slot it borrows.
    std::vector<GPUTile> gpuTiles(2);
    // Runs one complete workload and returns the array its draw binds. gpuTiles lives outside the
    // lambda on purpose: what the first call writes there is still present in the second.
    const auto drawOnce = [&](bool copyTile) {
        workload.drawTiles.clear();
        pair().reset();
        pair().scissorRect = pixels(0, 0, side, side);
        addProjection(ProjectionType::Rectangle);
        DrawTile first;
        first.valid = 1;
        first.textureHash = 1;
        workload.drawTiles.push_back(first);
        DrawTile second;
        // An invalid tile is passed over when tiles are resolved, so its GPU tile keeps the index
        // from the workload before.
        second.valid = copyTile ? 1 : 0;
        second.tileCopy.found = copyTile;
        second.textureHash = 77;
        second.sampleWidth = second.sampleHeight = 32;
        workload.drawTiles.push_back(second);
        DrawCall call = drawCall(2, 48);
        call.tileIndex = 0;
        call.tileCount = 2;
        // The draw still claims two tiles when the second is invalid, so that tile's old slot also
        // goes into choosing the array's contents.
        addCall(call);
        renderer->updateTextureCache(&cache);
        renderer->beginWorkload(worker.get(), false, 1.0f, {});
        renderer->recordRasterScene(params());
        renderer->resolveTiles(workload.drawTiles.data(), 2, gpuTiles.data(), framebuffers, &cache, 1);
        renderer->uploadWorkloadData(worker.get(), workload);
        const test::RecordingList& list = execute(renderer->sceneCount() - 1);
        for (const test::RecordedCommand* command : list.ofKind("graphicsSet")) {
            if (command->index == 1) {
                return static_cast<const test::RecordedDescriptorSet*>(command->object);
            }
        }
        ADD_FAILURE() << "no texture array bound";
        static const test::RecordedDescriptorSet none;
        return &none;
    };
    const test::RecordedDescriptorSet* borrowed = drawOnce(true);
    // The cache holds one texture, in slot 0, so the copy borrows slot 1.
    ASSERT_EQ(gpuTiles[1].textureIndex, 1u);
    EXPECT_EQ(borrowed->boundAt(0), slotTexture(0));
    EXPECT_EQ(borrowed->boundAt(1), copy.texture.get());

    // The next workload has no copy: its second tile is not resolved and keeps the borrowed
    // slot, which now holds nothing; the copy's texture may be gone by then.
    const test::RecordedDescriptorSet* next = drawOnce(false);
    // This confirms the premise of the last check: the old index is still there, and the array
    // must therefore have something valid to show for it.
    EXPECT_EQ(gpuTiles[1].textureIndex, 1u);
    EXPECT_EQ(next->boundAt(0), slotTexture(0));
    EXPECT_EQ(test::recorded(static_cast<const pravik::RenderTexture*>(next->boundAt(1))).name,
              "Framebuffer Renderer Blank Texture");
}

} // namespace
} // namespace framebuffer_renderer_test
