// The framebuffer renderer on lavapipe with the validation layer: scenes recorded from a
// workload, executed into 32 x 32 render targets with the ubershader, read back and
// compared at interior pixels with what the draws describe (edges are skipped: with one
// sample a pixel on an edge may fall either way). Covers a clear, a shaded triangle and
// a textured rectangle; the debugger's tints; forty textures on a device whose texture array is the fixed one;
// and a resolve recorded after raster draws in the same command list.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "renderer/common/draw_call.h"
#include "renderer/common/render_worker.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/render_target_manager.h"
#include "renderer/workloads/workload.h"
#include "support/library_on_device.h"
#include "support/raster_scene_workload.h"

namespace framebuffer_renderer_device_test {
namespace {

using Vexo::DrawCall;
using Vexo::FixedRect;
using Vexo::ProjectionType;
using Vexo::RenderTarget;
using RGBA = std::array<uint8_t, 4>;

constexpr uint32_t side = 32;
constexpr uint32_t textureSide = 4;
using Vexo::test::CombineShade;
using Vexo::test::passThroughCombine;

FixedRect pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Vexo::test::pixelRect(left, top, right, bottom);
}

class FramebufferRendererDevice : public Vexo::test::LibraryOnDevice {
protected:
    void SetUp() override {
        Vexo::test::LibraryOnDevice::SetUp();
        device = gpu->device;
        worker = std::make_unique<Vexo::RenderWorker>(device, "Framebuffer Renderer Test",
                                                      pravik::RenderCommandListType::DIRECT);
        textureWorker = std::make_unique<Vexo::RenderWorker>(device, "Texture Test",
                                                             pravik::RenderCommandListType::DIRECT);
        cache = std::make_unique<Vexo::TextureCache>(textureWorker.get(), textureWorker.get(), 1, library.get());
        workload.reset();
        workload.fbPairCount = 1;
        pair().scissorRect = pixels(0, 0, side, side);
        pair().colorImage.siz = 3;
    }
    void TearDown() override {
        renderer.reset();
        framebuffers.reset();
        color.reset();
        depth.reset();
        cache.reset();
        textures.clear();
        uber.reset();
        textureWorker.reset();
        worker.reset();
        Vexo::test::LibraryOnDevice::TearDown();
    }

    Vexo::FramebufferPair& pair() { return workload.fbPairs[0]; }

    // The targets, the ubershader and the renderer for `samples` per pixel.
    void makeTargets(uint32_t samples) {
        // Standard sample positions: lavapipe has no custom ones.
        multisampling = pravik::RenderMultisampling{};
        multisampling.sampleCount = samples;
        uber = std::make_unique<Vexo::RasterShaderUber>(device, pravik::RenderShaderFormat::SPIRV, multisampling,
                                                        *library, 2);
        uber->waitForPipelineCreation();
        color = std::make_unique<RenderTarget>(0x1000, RenderTarget::UsageColor, multisampling, false);
        depth = std::make_unique<RenderTarget>(0x8000, RenderTarget::UsageDepth, multisampling, false);
        {
            Vexo::RenderWorkerScope scope(worker.get());
            color->resize(worker.get(), side, side);
            depth->resize(worker.get(), side, side);
        }
        framebuffers = std::make_unique<Vexo::RenderFramebufferManager>(device);
        Vexo::RenderFramebufferKey key;
        key.colorKey = {0x1000, side, 3, RenderTarget::UsageColor};
        key.depthKey = {0x8000, side, 2, RenderTarget::UsageDepth};
        storage = framebuffers->get(key, color.get(), depth.get());
        renderer = std::make_unique<Vexo::FramebufferRenderer>(device, library.get());
    }

    // A 4 x 4 texture in the texture cache; returns its hash.
    uint64_t addTexture(const std::function<RGBA(uint32_t, uint32_t)>& texelAt) {
        std::vector<uint8_t> texels;
        for (uint32_t y = 0; y < textureSide; y++) {
            for (uint32_t x = 0; x < textureSide; x++) {
                const RGBA t = texelAt(x, y);
                texels.insert(texels.end(), t.begin(), t.end());
            }
        }
        auto texture = std::make_unique<Vexo::Texture>();
        texture->texture = gpu->texture(pravik::RenderFormat::R8G8B8A8_UNORM, textureSide, textureSide, 0);
        gpu->upload(*texture->texture, pravik::RenderFormat::R8G8B8A8_UNORM, textureSide, textureSide, texels.data(),
                    4);
        texture->width = texture->height = textureSide;
        texture->format = pravik::RenderFormat::R8G8B8A8_UNORM;
        const uint64_t hash = 0x5000 + textures.size();
        textures.push_back(hash);
        std::lock_guard lock(cache->textureLock());
        cache->map().add(hash, 0, std::move(texture));
        return hash;
    }

    void addDraw(const DrawCall& call) { scene.addDraw(call, pixels(0, 0, side, side)); }

    // Records the pair, runs the workload's GPU work as the frame drawing orders it and
    // returns the colour target's texels (the resolved ones when multisampled).
    // `afterUpload` runs once the draw data is on its way (to stand in for the vertex pass).
    std::vector<uint8_t> drawPair(bool resolveAfter = false, const std::function<void()>& afterUpload = {}) {
        renderer->updateTextureCache(cache.get());
        renderer->beginWorkload(worker.get(), false, 1.0f, multisampling);
        Vexo::RasterSceneParams params;
        params.worker = worker.get();
        params.framebufferStorage = storage;
        params.workload = &workload;
        params.framebufferWidth = side;
        params.framebufferHeight = side;
        params.targetWidth = side;
        params.targetHeight = side;
        params.ubershader = uber.get();
        renderer->recordRasterScene(params);
        Vexo::FramebufferManager framebufferManager;
        renderer->resolveTiles(workload.drawTiles.data(), uint32_t(workload.drawTiles.size()), workload.gpuTiles.data(),
                               framebufferManager, cache.get(), 1);

        Vexo::BufferUploader drawUploader(device);
        scene.uploadDrawData(device, drawUploader);
        if (afterUpload) {
            afterUpload();
        }

        pravik::RenderCommandList& list = *worker->commandList;
        list.begin();
        renderer->uploadWorkloadData(worker.get(), workload);
        renderer->recordUploadsAndCompute(worker.get(), {&drawUploader}, nullptr, nullptr, workload.drawData);
        // The targets start cleared: colour to zero, depth to the far plane.
        const pravik::RenderTextureBarrier toClear[] = {
            {color->texture.get(), pravik::RenderTextureLayout::COLOR_WRITE},
            {depth->texture.get(), pravik::RenderTextureLayout::DEPTH_WRITE}};
        list.barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, toClear, 2);
        list.setFramebuffer(storage->framebuffer.get());
        list.clearColor(0, pravik::RenderColor{}, nullptr, 0);
        list.clearDepth(true, false, 1.0f, 0, nullptr, 0);
        renderer->executeRasterScene(worker.get(), 0);
        if (resolveAfter) {
            // The library would take the hardware resolve where it is safe.
            library->hardwareResolve = true;
            color->resolveTarget(worker.get(), library.get());
            library->hardwareResolve = false;
        }
        list.end();
        renderer->finishUploads();
        worker->execute();
        worker->wait();
        renderer->advanceFrame();
        return gpu->readBack(*color->getResolvedTexture(), side, side, 4);
    }

    static RGBA pixel(const std::vector<uint8_t>& texels, uint32_t x, uint32_t y) {
        const size_t at = (size_t(y) * side + x) * 4;
        return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
    }
    static void expectColor(const std::vector<uint8_t>& texels, uint32_t x, uint32_t y, RGBA expected) {
        const RGBA got = pixel(texels, x, y);
        for (int c = 0; c < 3; c++) {
            EXPECT_NEAR(got[c], expected[c], 1) << "pixel " << x << "," << y << " channel " << c;
        }
    }

    pravik::RenderDevice* device = nullptr;
    std::unique_ptr<Vexo::RenderWorker> worker;
    std::unique_ptr<Vexo::RenderWorker> textureWorker;
    std::unique_ptr<Vexo::TextureCache> cache;
    std::vector<uint64_t> textures;
    pravik::RenderMultisampling multisampling;
    std::unique_ptr<Vexo::RasterShaderUber> uber;
    std::unique_ptr<RenderTarget> color;
    std::unique_ptr<RenderTarget> depth;
    std::unique_ptr<Vexo::RenderFramebufferManager> framebuffers;
    Vexo::RenderFramebufferStorage* storage = nullptr;
    std::unique_ptr<Vexo::FramebufferRenderer> renderer;
    Vexo::Workload workload;
    Vexo::test::RasterSceneWorkload scene{workload};
};

RGBA patternTexel(uint32_t x, uint32_t y) { return {uint8_t(40 + 60 * x), uint8_t(30 + 50 * y), 200, 255}; }
constexpr RGBA fillColor = {0x20, 0x40, 0x60, 0xFF};
constexpr Vexo::float4 shade = {0.2f, 0.6f, 0.4f, 1.0f};
constexpr RGBA shadeColor = {51, 153, 102, 255};

TEST_F(FramebufferRendererDevice, AClearATriangleAndATexturedRectangleLandWhereTheyAreRecorded) {
    makeTargets(1);
    const uint64_t hash = addTexture(patternTexel);

    pair().addProjection(0, ProjectionType::Rectangle);
    addDraw(Vexo::test::RasterSceneWorkload::fill(pixels(0, 0, side, side), 0x204060FF));
    // A raw triangle in native pixels (the target's scale is 1).
    pair().addProjection(0, ProjectionType::Triangle);
    DrawCall triangle = scene.rawDraw({{0, 0, 0, 1}, {24, 0, 0, 1}, {0, 24, 0, 1}}, {{0, 0}, {0, 0}, {0, 0}}, shade);
    triangle.rect = pixels(0, 0, 24, 24);
    triangle.combine = passThroughCombine(CombineShade, CombineShade);
    addDraw(triangle);
    pair().addProjection(0, ProjectionType::Rectangle);
    addDraw(scene.texturedRectangle(pixels(16, 16, side, side), hash, textureSide));

    const std::vector<uint8_t> texels = drawPair();
    // Everything is placed half a pixel right and down (the pixel offset of the
    // screen placement): the triangle's long edge is x + y = 25 at pixel centres + 0.5,
    // and the rectangle spans 16.5 to 32.5 on both axes.
    uint32_t checked[3] = {};
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            if (cx > 17.5f && cy > 17.5f) {
                const float s = (cx - 16.5f) / 4.0f, t = (cy - 16.5f) / 4.0f;
                if (std::fabs(s - std::round(s)) < 0.2f || std::fabs(t - std::round(t)) < 0.2f) {
                    continue; // on a texel boundary
                }
                expectColor(texels, x, y, patternTexel(uint32_t(s), uint32_t(t)));
                checked[2]++;
            } else if (cx > 1.5f && cy > 1.5f && cx + cy < 24.0f) {
                expectColor(texels, x, y, shadeColor);
                checked[1]++;
            } else if (cx + cy > 26.5f && !(cx > 15.5f && cy > 15.5f)) {
                expectColor(texels, x, y, fillColor);
                checked[0]++;
            }
        }
    }
    EXPECT_GT(checked[0], 100u);
    EXPECT_GT(checked[1], 150u);
    EXPECT_GT(checked[2], 50u);
    EXPECT_EQ(renderer->currentFrameParams().frameCount, 1u);
}

TEST_F(FramebufferRendererDevice, FortyTexturesDrawTheSamePixelsThroughTheFixedArray) {
    makeTargets(1);
    // On lavapipe the texture array is the fixed one of 32; forty textures need the
    // renderer to fill it more than once. Where a device offers descriptor indexing the
    // boundless array holds them all and the same pixels are expected.
    const bool fixed = !device->getCapabilities().descriptorIndexing;
    if (device->getDescription().name.rfind("llvmpipe", 0) == 0) {
        EXPECT_TRUE(fixed) << "lavapipe offers no descriptor indexing";
    }
    constexpr uint32_t columns = 8, rows = 5, cellWidth = 4, cellHeight = 6;
    const auto cellColor = [](uint32_t k) {
        return RGBA{uint8_t(10 + 6 * k), uint8_t(250 - 5 * k), uint8_t((k * 37) % 256), 255};
    };
    std::vector<uint64_t> hashes;
    for (uint32_t k = 0; k < columns * rows; k++) {
        hashes.push_back(addTexture([&](uint32_t, uint32_t) { return cellColor(k); }));
    }
    pair().addProjection(0, ProjectionType::Rectangle);
    for (uint32_t k = 0; k < columns * rows; k++) {
        const int32_t x = int32_t((k % columns) * cellWidth), y = int32_t((k / columns) * cellHeight);
        addDraw(scene.texturedRectangle(pixels(x, y, x + int32_t(cellWidth), y + int32_t(cellHeight)), hashes[k],
                                         textureSide));
    }
    const std::vector<uint8_t> texels = drawPair();

    if (fixed) {
        EXPECT_EQ(renderer->textureArrayCapacity(), Vexo::FixedTextureSlots);
        EXPECT_EQ(renderer->fixedTextureArrayGroups(), 2u);
    } else {
        EXPECT_GE(renderer->textureArrayCapacity(), 41u);
        EXPECT_EQ(renderer->fixedTextureArrayGroups(), 0u);
    }
    for (uint32_t k = 0; k < columns * rows; k++) {
        const uint32_t x = (k % columns) * cellWidth + 2, y = (k / columns) * cellHeight + 3;
        SCOPED_TRACE(k);
        expectColor(texels, x, y, cellColor(k));
    }
}

TEST_F(FramebufferRendererDevice, AResolveAfterRasterDrawsInOneCommandListKeepsThePicture) {
    makeTargets(4);
    pair().addProjection(0, ProjectionType::Triangle);
    const float s = float(side);
    DrawCall triangle = scene.rawDraw({{0, 0, 0, 1}, {s, 0, 0, 1}, {0, s, 0, 1}, {s, 0, 0, 1}, {s, s, 0, 1},
                                       {0, s, 0, 1}},
                                      {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, shade);
    triangle.rect = pixels(0, 0, side, side);
    triangle.combine = passThroughCombine(CombineShade, CombineShade);
    addDraw(triangle);
    ASSERT_TRUE(color->usesResolve());
    const std::vector<uint8_t> texels = drawPair(true);
    EXPECT_EQ(color->dirty, 0);
    for (uint32_t y = 2; y < side - 2; y += 5) {
        for (uint32_t x = 2; x < side - 2; x += 5) {
            expectColor(texels, x, y, shadeColor);
        }
    }
}

TEST_F(FramebufferRendererDevice, ADrawCallTheDebuggerTintsDrawsItsTintAndAFillItsTintedClear) {
    makeTargets(1);
    pair().addProjection(0, ProjectionType::Rectangle);
    DrawCall fill = Vexo::test::RasterSceneWorkload::fill(pixels(0, 0, side, side), 0x204060FF);
    fill.highlightColor = 0x00FF0080;
    addDraw(fill);
    pair().addProjection(0, ProjectionType::Triangle);
    DrawCall triangle = scene.rawDraw({{0, 0, 0, 1}, {24, 0, 0, 1}, {0, 24, 0, 1}}, {{0, 0}, {0, 0}, {0, 0}}, shade);
    triangle.rect = pixels(0, 0, 24, 24);
    triangle.combine = passThroughCombine(CombineShade, CombineShade);
    triangle.highlightColor = 0xFF00FF80; // the hover highlight
    addDraw(triangle);
    const std::vector<uint8_t> texels = drawPair();
    expectColor(texels, 4, 4, {255, 0, 255, 255});
    expectColor(texels, 28, 28, {0, 255, 0, 255});
}

TEST_F(FramebufferRendererDevice, AVertexTestGroupDrawsItsTrianglesOnlyWhereTheTestedVertexIsInFront) {
    // The vertex pass's output stands in place: vertices 0 to 3 the left half of the
    // target at depth 0.5, vertex 4 the tested one at (8, 8); the background depth is 1.
    // A draw that writes depth goes back to the writable depth; one that does not stays in
    // the read-only pass, whose shaders sample the depth it is bound to (and whose end
    // must not store that depth after those reads).
    const struct {
        const char* name;
        float testedDepth;
        bool drawn;
        uint32_t otherModeLow;
    } cases[] = {{"in front of the background, writing depth", 0.5f, true, 1u << 5},
                 {"behind the background, writing depth", 2.0f, false, 1u << 5},
                 {"in front of the background, depth read-only", 0.5f, true, 0},
                 {"behind the background, depth read-only", 2.0f, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeTargets(1);
        workload.reset();
        workload.fbPairCount = 1;
        pair().scissorRect = pixels(0, 0, side, side);
        workload.viewports[0].scale = {float(side) / 2, float(side) / 2, 1.0f};
        workload.viewports[0].translate = {float(side) / 2, float(side) / 2, 0.0f};
        workload.vertexLists.positions.resize(5);
        // The tested vertex's own three indices, then the group's two triangles.
        workload.vertexLists.faceIndices = {4, 4, 4, 0, 1, 2, 0, 2, 3};
        workload.indexCount = 9;
        pair().addProjection(0, ProjectionType::Perspective);
        DrawCall begin;
        begin.rect = pixels(0, 0, side, side);
        begin.vertexTestZMode = 1;
        begin.vertexTestZIndex = 4;
        begin.firstVertexIndex = 0;
        addDraw(begin);
        DrawCall draw;
        draw.otherMode.low = c.otherModeLow;
        draw.rect = pixels(0, 0, side, side);
        draw.triangleCount = 2;
        draw.firstVertexIndex = 3;
        draw.combine = passThroughCombine(CombineShade, CombineShade);
        addDraw(draw);

        const float half = float(side) / 2, full = float(side);
        const std::vector<Vexo::float4> positions = {
            {0, 0, 0.5f, 1}, {half, 0, 0.5f, 1}, {half, full, 0.5f, 1}, {0, full, 0.5f, 1}, {8, 8, c.testedDepth, 1}};
        const std::vector<Vexo::float2> texcoords(5);
        const std::vector<Vexo::float4> colors(5, shade);
        std::vector<std::unique_ptr<pravik::RenderBuffer>> streams;
        const std::vector<uint8_t> texels = drawPair(false, [&] {
            const void* data[3] = {positions.data(), texcoords.data(), colors.data()};
            const uint64_t sizes[3] = {5 * 16, 5 * 8, 5 * 16};
            for (uint32_t i = 0; i < 3; i++) {
                Vexo::OutputBuffer& output = workload.drawData.outputBuffers[i];
                output.buffer = gpu->buffer(pravik::RenderHeapType::UPLOAD, sizes[i],
                                            pravik::RenderBufferFlag::VERTEX | pravik::RenderBufferFlag::STORAGE,
                                            data[i]);
                output.allocatedBytes = sizes[i];
            }
        });
        for (uint32_t y = 2; y < side - 2; y += 3) {
            expectColor(texels, 6, y, c.drawn ? shadeColor : RGBA{0, 0, 0, 0});
            expectColor(texels, 24, y, RGBA{0, 0, 0, 0});
        }
    }
}

} // namespace
} // namespace framebuffer_renderer_device_test
