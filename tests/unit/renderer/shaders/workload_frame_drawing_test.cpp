// Whole frames drawn through WorkloadQueue::drawFrame on lavapipe with the validation
// layer: a pair with a full-screen fill, a smaller fill and a shaded triangle, drawn
// into a 320 x 240 target at scale 1 and into a 16:9 target at scale 2, read back and
// checked at interior pixels against where the rules place them (edges are skipped):
// fill colours, the box's and the scissor's edges, the stretched background.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "renderer/common/draw_call.h"
#include "renderer/common/render_worker.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"
#include "support/library_on_device.h"

namespace workload_frame_drawing_test {
namespace {

using Vexo::DrawCall;
using Vexo::FixedRect;
using Vexo::ProjectionType;
using RGBA = std::array<uint8_t, 4>;

constexpr uint32_t ColorAddress = 0x100000;
constexpr uint32_t FillCycle = 3u << 20;
constexpr uint32_t ShadeInput = 4;

// A one-cycle combine that passes one input through, for colour and alpha.
DrawCall::Combine passThrough(uint32_t input) {
    constexpr uint32_t one = 6, zero = 8, dZero = 7, alphaOne = 6, alphaZero = 7;
    DrawCall::Combine combine;
    combine.L = (one << 20) | (input << 15) | (alphaOne << 12) | (input << 9) | (one << 5) | input;
    combine.H = (zero << 28) | (zero << 24) | (alphaOne << 21) | (input << 18) | (dZero << 15) | (alphaZero << 12) |
                (alphaZero << 9) | (dZero << 6) | (alphaZero << 3) | alphaZero;
    return combine;
}

FixedRect pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return FixedRect(left * 4, top * 4, right * 4, bottom * 4);
}

constexpr RGBA backgroundColor = {0x20, 0x40, 0x60, 0xFF};
constexpr RGBA boxColor = {0xC0, 0x30, 0x20, 0xFF};
constexpr Vexo::float4 shade = {0.2f, 0.6f, 0.4f, 1.0f};
constexpr RGBA shadeColor = {51, 153, 102, 255};

class FrameDrawingDevice : public Vexo::test::LibraryOnDevice {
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
        queue->frameMatchings[0].workloadIndices = {0};
        arguments.currentMatching = &queue->frameMatchings[0];
        arguments.previousMatching = &queue->frameMatchings[1];
        arguments.parameters = &parameters;
        arguments.velocitiesUploaded = true;
    }
    void TearDown() override {
        queue.reset();
        shared.reset();
        drawUploader.reset();
        uber.reset();
        worker.reset();
        Vexo::test::LibraryOnDevice::TearDown();
    }

    Vexo::Workload& workload() { return queue->workloads[0]; }

    void addDraw(Vexo::FramebufferPair& pair, DrawCall call) {
        call.callIndex = uint32_t(workload().drawParams.size());
        call.shaderDescription.ccL = call.combine.L;
        call.shaderDescription.ccH = call.combine.H;
        call.shaderDescription.omL = call.otherMode.low;
        call.shaderDescription.omH = call.otherMode.high;
        call.scissorRect = pixels(0, 0, 320, 240);
        pair.addDrawCall(call);
        workload().drawParams.push_back(call.rdpParams);
        workload().shaderDescriptions.push_back(call.shaderDescription);
        ++workload().drawCallCount;
    }

    // The frame as the interpreter leaves it: a 32-bit 320 x 240 colour image with a
    // full fill, a box fill and a shaded triangle, its draw data handed to the uploader.
    void recordFrame() {
        Vexo::Workload& frame = workload();
        frame.reset();
        frame.viewWidth = 320;
        frame.viewHeight = 240;
        frame.addFramebufferPair(ColorAddress, 0, 3, 320, 0);
        Vexo::FramebufferPair& pair = frame.fbPairs[0];
        pair.scissorRect = pixels(0, 0, 320, 240);

        pair.addProjection(0, ProjectionType::Rectangle);
        DrawCall fill;
        fill.otherMode.high = FillCycle;
        fill.rect = pixels(0, 0, 320, 240);
        fill.fillColor = 0x204060FF;
        addDraw(pair, fill);
        fill.rect = pixels(40, 40, 120, 100);
        fill.fillColor = 0xC03020FF;
        addDraw(pair, fill);

        // Raw triangles arrive in native pixels, as the interpreter records them.
        pair.addProjection(0, ProjectionType::Triangle);
        DrawCall triangle;
        triangle.firstVertexIndex = uint32_t(frame.rawTrianglePositions.size());
        triangle.triangleCount = 1;
        const Vexo::float4 corners[3] = {{200, 140, 0, 1}, {300, 140, 0, 1}, {200, 220, 0, 1}};
        for (const Vexo::float4& corner : corners) {
            frame.rawTrianglePositions.push_back(corner);
            frame.rawTriangleTexcoords.push_back({});
            frame.rawTriangleColors.push_back(shade);
        }
        triangle.rect = pixels(200, 140, 300, 220);
        triangle.combine = passThrough(ShadeInput);
        addDraw(pair, triangle);
        pair.drawColorRect = pixels(0, 0, 320, 240);

        const Vexo::DrawLists lists = Vexo::drawListsOf(frame);
        frame.drawData.updateDrawRanges(lists);
        drawUploader->submit(device, frame.drawData.drawDataUploads(lists, device->getCapabilities()));
        frame.drawData.ensureOutputBuffers(device, 1, 3);
    }

    // Draws the frame and returns the colour target's texels and size.
    std::vector<uint8_t> drawAndRead(uint32_t& width, uint32_t& height) {
        recordFrame();
        queue->drawFrame(arguments);
        const Vexo::RenderTargetKey key(ColorAddress, 320, 3, Vexo::RenderTarget::UsageColor);
        Vexo::RenderTarget* target = shared->renderTargetManager.get(key);
        width = target->width;
        height = target->height;
        return gpu->readBack(*target->texture, width, height, 4);
    }

    // A 4:3 game drawn for a 16:9 target at this scale, anchored elements left in place.
    void useWideTarget(float scale) {
        parameters.aspectRatioSource = 4.0f / 3.0f;
        parameters.aspectRatioTarget = 16.0f / 9.0f;
        parameters.aspectRatioScale = parameters.aspectRatioTarget / parameters.aspectRatioSource;
        parameters.extAspectPercentage = 0.0f;
        parameters.resolutionScale = {parameters.aspectRatioScale * scale, scale};
    }

    static void expectColor(const std::vector<uint8_t>& texels, uint32_t width, uint32_t x, uint32_t y,
                            RGBA expected) {
        const size_t at = (size_t(y) * width + x) * 4;
        for (size_t c = 0; c < 3; c++) {
            EXPECT_NEAR(texels[at + c], expected[c], 1) << "pixel " << x << "," << y << " channel " << c;
        }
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

TEST_F(FrameDrawingDevice, A320By240FrameAtScaleOne) {
    parameters.aspectRatioSource = parameters.aspectRatioTarget = 4.0f / 3.0f;
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> texels = drawAndRead(width, height);
    ASSERT_EQ(width, 320u);
    ASSERT_EQ(height, 240u);
    // The box fill's edges at x 40 and 120, y 40 and 100.
    for (const auto& [x, y] : {std::pair{41u, 41u}, {80u, 70u}, {118u, 98u}}) {
        expectColor(texels, width, x, y, boxColor);
    }
    for (const auto& [x, y] : {std::pair{38u, 70u}, {122u, 70u}, {80u, 38u}, {80u, 102u}, {5u, 5u}, {315u, 235u}}) {
        expectColor(texels, width, x, y, backgroundColor);
    }
    // Inside the triangle, a few pixels from its edges; outside it beside its long edge.
    for (const auto& [x, y] : {std::pair{205u, 145u}, {240u, 160u}, {205u, 210u}}) {
        expectColor(texels, width, x, y, shadeColor);
    }
    expectColor(texels, width, 290, 200, backgroundColor);
    EXPECT_EQ(queue->gpuTimer.historyIndex(), 1u);
}

TEST_F(FrameDrawingDevice, A320By240FrameAtScaleTwo) {
    parameters.aspectRatioSource = parameters.aspectRatioTarget = 4.0f / 3.0f;
    parameters.resolutionScale = {2.0f, 2.0f};
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> texels = drawAndRead(width, height);
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);
    // Everything at twice its native place: the box 80 to 240 by 80 to 200.
    for (const auto& [x, y] : {std::pair{82u, 82u}, {160u, 140u}, {237u, 197u}}) {
        expectColor(texels, width, x, y, boxColor);
    }
    for (const auto& [x, y] : {std::pair{77u, 140u}, {243u, 140u}, {160u, 77u}, {160u, 203u}, {3u, 3u}, {636u, 476u}}) {
        expectColor(texels, width, x, y, backgroundColor);
    }
    // The triangle's corners at (400, 280), (600, 280) and (400, 440).
    for (const auto& [x, y] : {std::pair{405u, 285u}, {480u, 320u}, {405u, 430u}}) {
        expectColor(texels, width, x, y, shadeColor);
    }
    expectColor(texels, width, 580, 400, backgroundColor);
}

TEST_F(FrameDrawingDevice, AWideFrameAtScaleOne) {
    // A 4:3 game on a 16:9 target at scale 1: about 427 x 240, 53 extra pixels on each side.
    useWideTarget(1.0f);
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> texels = drawAndRead(width, height);
    ASSERT_GE(width, 426u);
    ASSERT_LE(width, 428u);
    ASSERT_EQ(height, 240u);
    // The stretched background reaches both edges.
    for (const auto& [x, y] : {std::pair{1u, 3u}, {width - 2, 236u}, {50u, 120u}, {380u, 120u}}) {
        expectColor(texels, width, x, y, backgroundColor);
    }
    // The box keeps its shape about the centre: x 93.3 to 173.3, y 40 to 100.
    for (const auto& [x, y] : {std::pair{96u, 43u}, {133u, 70u}, {170u, 97u}}) {
        expectColor(texels, width, x, y, boxColor);
    }
    for (const auto& [x, y] : {std::pair{90u, 70u}, {177u, 70u}, {133u, 37u}, {133u, 103u}}) {
        expectColor(texels, width, x, y, backgroundColor);
    }
    // The raw triangle over the whole viewport: corners near (266.7, 140), (400, 140) and
    // (266.7, 220), cut by the compressed scissor at x 373.3.
    for (const auto& [x, y] : {std::pair{270u, 143u}, {310u, 160u}, {270u, 215u}, {370u, 142u}}) {
        expectColor(texels, width, x, y, shadeColor);
    }
    for (const auto& [x, y] : {std::pair{377u, 142u}, {263u, 160u}, {345u, 210u}, {310u, 137u}}) {
        expectColor(texels, width, x, y, backgroundColor);
    }
}

TEST_F(FrameDrawingDevice, AWideFrameAtScaleTwo) {
    // A 4:3 game on a 16:9 target at scale 2: 854 x 480, 107 extra pixels on each side.
    useWideTarget(2.0f);
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> texels = drawAndRead(width, height);
    ASSERT_EQ(width, 854u);
    ASSERT_EQ(height, 480u);
    // The full-width fill is a background: stretched to both edges.
    for (const auto& [x, y] : {std::pair{2u, 5u}, {851u, 475u}, {100u, 240u}, {760u, 240u}}) {
        expectColor(texels, width, x, y, backgroundColor);
    }
    // The box keeps its shape at scale 2 about the centre: x 187 to 347, y 80 to 200.
    for (const auto& [x, y] : {std::pair{190u, 83u}, {267u, 140u}, {344u, 197u}}) {
        expectColor(texels, width, x, y, boxColor);
    }
    for (const auto& [x, y] : {std::pair{183u, 140u}, {351u, 140u}, {267u, 76u}, {267u, 204u}}) {
        expectColor(texels, width, x, y, backgroundColor);
    }
    // Raw triangles cover the whole viewport (screen scale 1):
    // corners at (533.75, 280), (800.6, 280) and (533.75, 440), cut by the pair's scissor
    // compressed like the box, x 107 to 747.
    for (const auto& [x, y] : {std::pair{540u, 286u}, {620u, 320u}, {540u, 430u}, {744u, 284u}}) {
        expectColor(texels, width, x, y, shadeColor);
    }
    for (const auto& [x, y] : {std::pair{750u, 284u}, {528u, 320u}, {690u, 420u}, {620u, 276u}}) {
        expectColor(texels, width, x, y, backgroundColor);
    }
}

} // namespace
} // namespace workload_frame_drawing_test
