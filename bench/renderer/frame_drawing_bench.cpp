// CPU time of drawing one display frame of a synthetic workload (2,000 draw calls over
// 20,000 vertices in four framebuffer pairs) through WorkloadQueue::drawFrame, on a
// recording device: every GPU command is written down, none runs. The baseline copies
// the same draw-call records once, the least any frame drawing has to touch.
#include <benchmark/benchmark.h>

#include <vector>

#include "../support/frame_drawing_fixture.h"
#include "renderer/workloads/framebuffer_renderer.h"

namespace frame_drawing_bench {
namespace {

using namespace Vexo;

constexpr uint32_t PairCount = 4;
constexpr uint32_t DrawCallsPerPair = 500;
constexpr uint32_t VerticesPerDrawCall = 10;
constexpr uint32_t TrianglesPerDrawCall = 8;

// Perspective draws of shaded triangles, depth-tested, each with its own scissor row.
void fillWorkload(Workload& workload) {
    workload.reset();
    workload.viewWidth = 320;
    workload.viewHeight = 240;
    const uint32_t vertexCount = PairCount * DrawCallsPerPair * VerticesPerDrawCall;
    VertexLists& vertices = workload.vertexLists;
    vertices.positions.assign(vertexCount, float3{1.0f, 2.0f, 3.0f});
    vertices.textureCoordinates.assign(vertexCount, float2{});
    vertices.colors.assign(vertexCount, {255, 128, 64, 255});
    vertices.viewProjIndices.assign(vertexCount, 0);
    vertices.worldIndices.assign(vertexCount, 0);
    vertices.fogIndices.assign(vertexCount, 0);
    vertices.lightIndices.assign(vertexCount, 0);
    vertices.lightCounts.assign(vertexCount, 0);
    vertices.lookAtIndices.assign(vertexCount, 0);
    for (uint32_t k = 0; k < PairCount; ++k) {
        workload.addFramebufferPair(0x100000 + k * 0x40000, 0, 2, 320, 0x300000);
        FramebufferPair& pair = workload.fbPairs[workload.fbPairCount - 1];
        pair.addProjection(1, ProjectionType::Perspective);
        for (uint32_t i = 0; i < DrawCallsPerPair; ++i) {
            DrawCall call;
            call.callIndex = workload.drawCallCount;
            call.triangleCount = TrianglesPerDrawCall;
            call.otherMode.low = 0x30; // depth compare and update
            call.rect = FixedRect(0, int32_t(i % 240) * 4, 320 * 4, int32_t(i % 240 + 1) * 4);
            call.scissorRect = FixedRect(0, 0, 320 * 4, 240 * 4);
            call.firstVertexIndex = workload.drawCallCount * TrianglesPerDrawCall * 3;
            pair.addDrawCall(call);
            ++workload.drawCallCount;
        }
        pair.drawColorRect = FixedRect(0, 0, 320 * 4, 240 * 4);
        pair.drawDepthRect = pair.drawColorRect;
    }
}

void CopyDrawCalls(benchmark::State& state) {
    test::HeadlessFrameDrawing drawing;
    fillWorkload(drawing.workload());
    std::vector<DrawCall> copies;
    for (auto _ : state) {
        copies.clear();
        for (uint32_t k = 0; k < drawing.workload().fbPairCount; ++k) {
            for (const Projection& projection : drawing.workload().fbPairs[k].projections) {
                copies.insert(copies.end(), projection.drawCalls.begin(), projection.drawCalls.end());
            }
        }
        benchmark::DoNotOptimize(copies.data());
        benchmark::ClobberMemory();
    }
    state.counters["drawCalls"] = double(copies.size());
}

void DrawFrame(benchmark::State& state) {
    test::HeadlessFrameDrawing drawing;
    fillWorkload(drawing.workload());
    drawing.draw(); // targets, scene slots and descriptor sets are made by the first frame
    for (auto _ : state) {
        drawing.device.list->commands.clear();
        drawing.draw();
    }
    state.counters["instructions"] = double(drawing.queue.framebufferRenderer->instructions().size());
}

BENCHMARK(CopyDrawCalls)->Name("draw_frame_2000_calls:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawFrame)->Name("draw_frame_2000_calls:recording_device")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace frame_drawing_bench
