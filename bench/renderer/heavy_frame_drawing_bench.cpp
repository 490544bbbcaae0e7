// CPU time of drawing the heavy synthetic frame (20,000 commands, 2,428 draw calls,
// 13,056 triangles) as the interpreter and the full synchronisation recorded it: one
// display frame through WorkloadQueue::drawFrame, raster scenes included, on a
// recording device that writes nothing down, so only the drawing's own work is timed.
// The baseline copies the frame's draw-call records once, the least any frame drawing
// has to touch.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "heavy_frame_road.h"

namespace heavy_frame_drawing_bench {
namespace {

test::HeavyFrameRoad& recordedRoad(uint32_t& slot) {
    static test::HeavyFrameRoad road;
    static const uint32_t recorded = [] {
        road.drawing.device.keepRecords = false;
        const uint32_t published = road.interpretAndSync();
        road.draw(published); // targets, scene slots and descriptor sets are made by the first frame
        return published;
    }();
    slot = recorded;
    return road;
}

void copyDrawCalls(benchmark::State& state) {
    uint32_t slot = 0;
    const Vexo::Workload& workload = recordedRoad(slot).drawing.queue.workloads[slot];
    std::vector<Vexo::DrawCall> copies;
    copies.reserve(workload.drawCallCount);
    for (auto _ : state) {
        copies.clear();
        for (uint32_t k = 0; k < workload.fbPairCount; ++k) {
            for (const Vexo::Projection& projection : workload.fbPairs[k].projections) {
                copies.insert(copies.end(), projection.drawCalls.begin(), projection.drawCalls.end());
            }
        }
        benchmark::DoNotOptimize(copies.data());
        benchmark::ClobberMemory();
    }
    state.counters["draw_calls"] = double(copies.size());
}

void drawHeavyFrame(benchmark::State& state) {
    uint32_t slot = 0;
    test::HeavyFrameRoad& road = recordedRoad(slot);
    for (auto _ : state) {
        road.draw(slot);
    }
    state.counters["draw_calls"] = double(road.drawing.queue.workloads[slot].drawCallCount);
}

BENCHMARK(copyDrawCalls)->Name("draw_heavy_frame:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(drawHeavyFrame)->Name("draw_heavy_frame:recording_device")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace heavy_frame_drawing_bench
