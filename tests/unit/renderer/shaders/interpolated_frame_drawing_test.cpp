// An in-between frame drawn through WorkloadQueue::drawFrame on lavapipe with the
// validation layer: two game frames of a 30 frames-a-second scene shown at 60, the
// second drawn at weight 0.5 and at 1. A square whose transform was matched by its id
// lies half-way between its two places, a still square stays, and a square whose
// transform is never interpolated (id 0) is drawn where the game drew it last.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "renderer/common/draw_call.h"
#include "renderer/common/render_worker.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/frame_matching.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"
#include "support/library_on_device.h"
#include "support/raster_scene_workload.h"

namespace interpolated_frame_drawing_test {
namespace {

using Vexo::DrawCall;
using Vexo::FixedRect;
using Vexo::ProjectionType;
using RGBA = std::array<uint8_t, 4>;

constexpr uint32_t ColorAddress = 0x100000;
constexpr uint32_t Width = 320;
constexpr uint32_t Height = 240;
constexpr float Side = 40.0f; // pixels

using Vexo::test::CombineShade;
using Vexo::test::passThroughCombine;

FixedRect pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Vexo::test::pixelRect(left, top, right, bottom);
}

struct Square {
    uint32_t id;            // matrix-group id: 0 never interpolated
    float left[2];          // pixel x of its left edge in game frames 0 and 1
    float top;              // pixel y of its top edge
    RGBA color;
};

constexpr RGBA movingColor = {0xE0, 0x20, 0x20, 0xFF};
constexpr RGBA stillColor = {0x20, 0xE0, 0x20, 0xFF};
constexpr RGBA jumpingColor = {0x20, 0x20, 0xE0, 0xFF};
constexpr Square squares[] = {
    {5, {60.0f, 140.0f}, 20.0f, movingColor},
    {6, {220.0f, 220.0f}, 100.0f, stillColor},
    {0, {20.0f, 200.0f}, 180.0f, jumpingColor},
};

class InterpolatedFrameDevice : public Vexo::test::LibraryOnDevice {
protected:
    void SetUp() override {
        Vexo::test::LibraryOnDevice::SetUp();
        device = gpu->device;
        worker = std::make_unique<Vexo::RenderWorker>(device, "Workload Graphics",
                                                      pravik::RenderCommandListType::DIRECT);
        uber = std::make_unique<Vexo::RasterShaderUber>(device, pravik::RenderShaderFormat::SPIRV,
                                                        pravik::RenderMultisampling{}, *library, 2);
        uber->waitForPipelineCreation();
        drawUploader = std::make_unique<Vexo::BufferUploader>(device);
        shared = std::make_unique<Vexo::SharedResources>();
        queue = std::make_unique<Vexo::WorkloadQueue>();
        Vexo::WorkloadQueue::Links& links = queue->links;
        links.device = device;
        links.worker = worker.get();
        links.sharedResources = shared.get();
        links.shaderLibrary = library.get();
        // The interpreter's draw-data uploader rides in the matching uploader's place, so
        // the frame's list records its copies.
        links.matchingUploader = drawUploader.get();
        links.ubershader = uber.get();
        parameters.aspectRatioSource = parameters.aspectRatioTarget = 4.0f / 3.0f;
    }
    void TearDown() override {
        queue.reset();
        shared.reset();
        drawUploader.reset();
        uber.reset();
        worker.reset();
        Vexo::test::LibraryOnDevice::TearDown();
    }

    // Game frame f in ring slot f: the three squares, each two triangles in its own
    // world transform (a move in clip space) and its own matrix group.
    void recordFrame(uint32_t f) {
        Vexo::Workload& frame = queue->workloads[f];
        frame.reset();
        frame.viewWidth = Width;
        frame.viewHeight = Height;
        frame.viewports[0].scale = {Width / 2.0f, Height / 2.0f, 0.0f};
        frame.viewports[0].translate = {Width / 2.0f, Height / 2.0f, 0.5f};
        frame.addFramebufferPair(ColorAddress, 0, 3, Width, 0);
        Vexo::FramebufferPair& pair = frame.fbPairs[0];
        pair.scissorRect = pixels(0, 0, Width, Height);
        pair.drawColorRect = pixels(0, 0, Width, Height);
        // Each display frame starts from a cleared picture.
        pair.addProjection(0, ProjectionType::Rectangle);
        DrawCall clear;
        clear.otherMode.high = 3u << 20; // fill cycle
        clear.rect = pixels(0, 0, Width, Height);
        clear.fillColor = 0x000000FF;
        addDraw(frame, clear);
        pair.addProjection(0, ProjectionType::Perspective);

        Vexo::VertexLists& v = frame.vertexLists;
        for (const Square& square : squares) {
            Vexo::MatrixGroup group = Vexo::MatrixGroup::defaults();
            group.id = square.id;
            group.ordering = 0;
            group.position = group.rotation = group.scale = Vexo::InterpolationMode::Interpolate;
            frame.matrixGroups.push_back(group);
            frame.modelViewGroupIndices.push_back(uint32_t(frame.matrixGroups.size() - 1));
            Vexo::float4x4 world = Vexo::float4x4::identity();
            world[3][0] = square.left[f] / (Width / 2.0f) - 1.0f;
            world[3][1] = 1.0f - square.top / (Height / 2.0f);
            const auto t = uint16_t(v.worldTransforms.size());
            v.worldTransforms.push_back(world);
            v.vertexStarts.push_back(v.vertexCount());

            DrawCall call;
            call.minWorldIndex = call.maxWorldIndex = t;
            call.triangleCount = 2;
            call.firstVertexIndex = uint32_t(v.faceIndices.size());
            call.combine = passThroughCombine(CombineShade, CombineShade);
            call.scissorRect = pixels(0, 0, Width, Height);
            call.rect = pixels(0, 0, Width, Height); // a projection with no area draws nothing
            const uint32_t first = v.vertexCount();
            const float w = Side / (Width / 2.0f), h = Side / (Height / 2.0f);
            for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {w, 0.0f}, {w, -h}, {0.0f, -h}}) {
                v.positions.push_back({x, y, 0.0f});
                v.velocities.push_back({});
                v.textureCoordinates.push_back({});
                v.textureCoordinateVelocities.push_back({});
                v.colors.push_back(square.color);
                v.viewProjIndices.push_back(0);
                v.worldIndices.push_back(t);
                v.fogIndices.push_back(0);
                v.lightIndices.push_back(0);
                v.lightCounts.push_back(0);
                v.lookAtIndices.push_back(0);
            }
            for (const uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) {
                v.faceIndices.push_back(first + corner);
            }
            addDraw(frame, call);
        }
        frame.indexCount = uint32_t(v.faceIndices.size());
    }

    static void addDraw(Vexo::Workload& frame, DrawCall call) {
        call.callIndex = uint32_t(frame.drawParams.size());
        call.scissorRect = pixels(0, 0, Width, Height);
        call.shaderDescription.ccL = call.combine.L;
        call.shaderDescription.ccH = call.combine.H;
        call.shaderDescription.omL = call.otherMode.low;
        call.shaderDescription.omH = call.otherMode.high;
        frame.fbPairs[0].addDrawCall(call);
        frame.drawParams.push_back(call.rdpParams);
        frame.shaderDescriptions.push_back(call.shaderDescription);
        ++frame.drawCallCount;
    }

    // The interpreter's uploads of the slot's draw data and transforms.
    void uploadFrame(uint32_t f) {
        Vexo::Workload& frame = queue->workloads[f];
        const Vexo::DrawLists lists = Vexo::drawListsOf(frame);
        frame.drawData.updateDrawRanges(lists);
        // The transforms go up with the processors of every matched frame.
        drawUploader->submit(device, frame.drawData.drawDataUploads(lists, device->getCapabilities()));
        frame.drawData.ensureOutputBuffers(device, frame.vertexLists.vertexCount(), frame.indexCount);
    }

    // A running game: the older record (an empty slot) lets frame 0 be matched, which
    // indexes its ids; frame 1 is then matched against frame 0.
    void matchFrames() {
        queue->workloads[3].reset();
        Vexo::FrameMatching older;
        const uint32_t slots[3] = {3, 0, 1};
        older.buildGroups(queue->workloads, &slots[0], 1);
        Vexo::FrameMatching& previous = queue->frameMatchings[1];
        Vexo::FrameMatching& current = queue->frameMatchings[0];
        bool velocities = false;
        previous.buildGroups(queue->workloads, &slots[1], 1);
        previous.matchWith(worker.get(), *queue, older, nullptr, velocities, arguments.tilesMoved,
                           arguments.lookAtsChanged);
        current.buildGroups(queue->workloads, &slots[2], 1);
        current.matchWith(worker.get(), *queue, previous, nullptr, velocities, arguments.tilesMoved,
                          arguments.lookAtsChanged);
        arguments.currentMatching = &current;
        arguments.previousMatching = &previous;
        arguments.parameters = &parameters;
        arguments.velocitiesUploaded = true; // the draw-data uploader's copies are recorded
    }

    std::vector<uint8_t> drawAt(float prevWeight, float curWeight) {
        uploadFrame(1);
        arguments.prevFrameWeight = prevWeight;
        arguments.curFrameWeight = curWeight;
        queue->drawFrame(arguments);
        const Vexo::RenderTargetKey key(ColorAddress, Width, 3, Vexo::RenderTarget::UsageColor);
        Vexo::RenderTarget* target = shared->renderTargetManager.get(key);
        EXPECT_EQ(target->width, Width);
        return gpu->readBack(*target->texture, target->width, target->height, 4);
    }

    // The square's colour fills its interior at `left` and its colour is absent just
    // outside its left and right edges.
    static void expectSquareAt(const std::vector<uint8_t>& texels, const Square& square, float left) {
        const auto y = uint32_t(square.top + Side / 2);
        const auto x0 = uint32_t(left);
        for (const uint32_t x : {x0 + 3, x0 + uint32_t(Side / 2), x0 + uint32_t(Side) - 3}) {
            EXPECT_EQ(color(texels, x, y), square.color) << "inside at " << x << "," << y;
        }
        for (const uint32_t x : {x0 - 3, x0 + uint32_t(Side) + 3}) {
            EXPECT_NE(color(texels, x, y), square.color) << "outside at " << x << "," << y;
        }
    }

    static RGBA color(const std::vector<uint8_t>& texels, uint32_t x, uint32_t y) {
        const size_t at = (size_t(y) * Width + x) * 4;
        return {texels[at], texels[at + 1], texels[at + 2], 0xFF};
    }

    pravik::RenderDevice* device = nullptr;
    std::unique_ptr<Vexo::RenderWorker> worker;
    std::unique_ptr<Vexo::RasterShaderUber> uber;
    std::unique_ptr<Vexo::BufferUploader> drawUploader;
    std::unique_ptr<Vexo::SharedResources> shared;
    std::unique_ptr<Vexo::WorkloadQueue> queue;
    Vexo::WorkloadParameters parameters;
    Vexo::DrawFrameArguments arguments;
};

TEST_F(InterpolatedFrameDevice, TheInBetweenFrameMovesMatchedShapesHalfWay) {
    recordFrame(0);
    recordFrame(1);
    matchFrames();
    ASSERT_TRUE(arguments.previousMatching->valid);

    // 30 frames a second shown at 60: the first display frame ends half-way through
    // the game frame, the second at its end.
    const std::vector<uint8_t> halfWay = drawAt(0.0f, 0.5f);
    {
        SCOPED_TRACE("half-way");
        expectSquareAt(halfWay, squares[0], (squares[0].left[0] + squares[0].left[1]) / 2);
        expectSquareAt(halfWay, squares[1], squares[1].left[1]);
        expectSquareAt(halfWay, squares[2], squares[2].left[1]);
    }
    const std::vector<uint8_t> end = drawAt(0.5f, 1.0f);
    {
        SCOPED_TRACE("the game frame");
        for (const Square& square : squares) {
            expectSquareAt(end, square, square.left[1]);
        }
    }
}

} // namespace
} // namespace interpolated_frame_drawing_test
