// One pick of the debugger on a frame of 100,000 triangles (1,000 draw calls of 100 small
// triangles scattered over a 320 x 240 frame, plus 200 rectangles): the time of a right
// click, against one pass that reads every triangle's three screen positions (the
// baseline: the least any test of every triangle must touch).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "renderer/inspector/draw_call_picking.h"
#include "renderer/workloads/workload.h"

namespace draw_call_picking_bench {
namespace {

// Builds one synthetic frame on first use and times two readers of it. Both benchmarks fetch the
// same static frame before their timed loops, so building it is not measured, and both take it as
// const. One walks the index list to the screen positions; the other asks for the draw calls under
// a cursor that moves between iterations.
constexpr uint32_t CallCount = 1000;
constexpr uint32_t TrianglesPerCall = 100;
constexpr uint32_t RectangleCount = 200;

struct Frame {
    Vexo::Workload workload;

    Frame() {
        workload.reset();
        workload.addFramebufferPair(0x100000, 0, 2, 320, 0x180000);
        Vexo::FramebufferPair& pair = workload.fbPairs[0];
        pair.addProjection(0, Vexo::ProjectionType::Perspective);
        Vexo::VertexLists& lists = workload.vertexLists;
        // The fixed seed gives the same scene in each run, so timings stay comparable.
        uint32_t random = 12345;
        const auto next = [&random](float range) {
            random = random * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^24 give a fraction from 0 up to but not including 1,
            // which a float holds exactly.
            return static_cast<float>(random >> 8) / 16777216.0f * range;
        };
        for (uint32_t c = 0; c < CallCount; ++c) {
            Vexo::DrawCall call;
            // Must be read before this call's corners are pushed: at 300 indices a call, call 2
            // starts at 600.
            call.firstVertexIndex = static_cast<uint32_t>(lists.faceIndices.size());
            call.triangleCount = TrianglesPerCall;
            for (uint32_t t = 0; t < TrianglesPerCall; ++t) {
                // The ranges leave room for the 8-pixel legs: x stays below 318 and y below 238.
                const float x = next(310.0f);
                const float y = next(230.0f);
                const float z = next(1.0f);
                const Vexo::float4 corners[3] = {{x, y, z, 0}, {x + 8, y, z, 0}, {x, y + 8, z, 0}};
                for (const Vexo::float4& corner : corners) {
                    lists.faceIndices.push_back(static_cast<uint32_t>(lists.screenPositions.size()));
                    lists.screenPositions.push_back(corner);
                }
            }
            pair.projections[0].drawCalls.push_back(call);
        }
        pair.addProjection(0, Vexo::ProjectionType::Rectangle);
        for (uint32_t r = 0; r < RectangleCount; ++r) {
            Vexo::DrawCall call;
            // Whole pixels times 4, so the 80 added below is 20 pixels; the furthest right edge is
            // 299 + 20 = 319.
            const auto x = static_cast<int32_t>(next(300.0f)) * 4;
            const auto y = static_cast<int32_t>(next(220.0f)) * 4;
            call.rect = Vexo::FixedRect(x, y, x + 80, y + 80);
            call.triangleCount = 2;
            pair.projections[1].drawCalls.push_back(call);
        }
        // Set by hand, since the calls are pushed straight into the projections' lists.
        workload.drawCallCount = CallCount + RectangleCount;
    }
};

Frame& frame() {
    static Frame made;
    return made;
}

void readEveryTriangle(benchmark::State& state) {
    const Vexo::VertexLists& lists = frame().workload.vertexLists;
    for (auto _ : state) {
        float sum = 0.0f;
        for (uint32_t i = 0; i < lists.faceIndices.size(); ++i) {
            const Vexo::float4& v = lists.screenPositions[lists.faceIndices[i]];
            sum += v.x + v.y + v.z;
        }
        // Keeps the sum in use, so the compiler can't drop the loop.
        benchmark::DoNotOptimize(sum);
    }
}

void pickAtCursor(benchmark::State& state) {
    const Vexo::Workload& workload = frame().workload;
    float x = 3.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vexo::drawCallsAt(workload, x, 120.0f).size());
        // Steps through 3, 10, ... 311 and back to 3: 45 positions on one row, so the time isn't
        // that of a single spot.
        x = x < 310.0f ? x + 7.0f : 3.0f;
    }
}

} // namespace
} // namespace draw_call_picking_bench

BENCHMARK(draw_call_picking_bench::readEveryTriangle)
    ->Name("draw_call_picking:baseline")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(draw_call_picking_bench::pickAtCursor)->Name("draw_call_picking:click")->Unit(benchmark::kMillisecond);
