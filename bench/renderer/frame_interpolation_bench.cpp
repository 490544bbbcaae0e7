// Frame interpolation's cost. CPU: a game frame of 2,000 draw calls in 300 transform
// groups matched against the previous one, and the world matrices, tiles and look-ats
// blended for its two displayed frames (a 30 frames-a-second game shown at 60); the
// figure is per displayed frame (half a matching and one blend), against a tenth of a
// 16.7 ms frame as the goal. The baseline copies the frame's draw calls once. GPU: the
// world-space vertex pass over 20,000 vertices on lavapipe against the vertex pass it
// follows, each recorded, executed and waited for. The CPU benchmark also counts the
// heap allocations per displayed frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench_vulkan_device.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_interface.h"
#include "renderer/common/render_worker.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/frame_interpolators.h"
#include "renderer/workloads/frame_matching.h"
#include "renderer/workloads/rsp_compute_stages.h"
#include "renderer/workloads/workload_queue.h"

namespace frame_interpolation_bench {
namespace {

// Heap allocations of the thread while it measures; other benchmarks and threads
// never turn counting on.
thread_local bool countAllocations = false;
thread_local uint64_t allocationCount = 0;

} // namespace
} // namespace frame_interpolation_bench

// Counts, then allocates as the standard library's own operator new does (with malloc,
// which its operator delete frees; so only this one function is replaced).
void* operator new(std::size_t size) {
    if (frame_interpolation_bench::countAllocations) {
        ++frame_interpolation_bench::allocationCount;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

namespace frame_interpolation_bench {
namespace {

using namespace Vexo;

constexpr uint32_t Groups = 300;
constexpr uint32_t DrawCalls = 2000;
constexpr uint32_t VerticesPerCall = 4;
constexpr double DisplayFrameMs = 1000.0 / 60.0;

// Game frame f of the scene: each group a framebuffer pair's projection with its own
// view, each draw call its own automatically paired world transform, moving a little.
void recordFrame(Workload& w, uint32_t f) {
    w.reset();
    w.texcoordPeriods[0] = w.texcoordPeriods[1] = 1.0f;
    VertexLists& v = w.vertexLists;
    for (uint32_t g = 0; g < Groups; ++g) {
        float4x4 view = float4x4::identity();
        view[3][2] = float(g);
        w.viewTransforms.push_back(view);
        w.projTransforms.push_back(float4x4::identity());
        w.viewProjTransforms.push_back(view);
        w.projectionGroupIndices.push_back(0);
    }
    w.addFramebufferPair(0x100000, 0, 2, 320, 0);
    MatrixGroup moving = MatrixGroup::defaults();
    moving.vertices = 1;
    w.matrixGroups.push_back(moving);
    for (uint32_t d = 0; d < DrawCalls; ++d) {
        const uint32_t g = d * Groups / DrawCalls;
        FramebufferPair& pair = w.fbPairs[0];
        if (pair.projections.size() <= g) {
            pair.addProjection(g + 1, ProjectionType::Perspective);
        }
        float4x4 world = float4x4::identity();
        world[3][0] = float(d % 17) + 0.1f * float(f);
        const auto t = uint16_t(v.worldTransforms.size());
        v.worldTransforms.push_back(world);
        w.modelViewGroupIndices.push_back(1);
        v.vertexStarts.push_back(v.vertexCount());
        for (uint32_t i = 0; i < VerticesPerCall; ++i) {
            v.positions.push_back({float(i), float(d), 0.1f * float(f * i)});
            v.velocities.push_back({});
            v.textureCoordinates.push_back({0.01f * float(f), 0});
            v.textureCoordinateVelocities.push_back({});
            v.worldIndices.push_back(t);
            v.lookAtIndices.push_back(0);
            v.faceIndices.push_back(v.vertexCount() - 1);
        }
        DrawCall call;
        call.combine.L = d % 5;
        call.minWorldIndex = call.maxWorldIndex = t;
        call.triangleCount = 2;
        call.firstVertexIndex = uint32_t(v.faceIndices.size()) - VerticesPerCall;
        call.tileIndex = uint32_t(w.rdpTiles.size());
        call.tileCount = 1;
        RDPTile tile;
        tile.masks = 32;
        tile.uls = float(4 * f);
        w.rdpTiles.push_back(tile);
        w.drawTiles.emplace_back();
        pair.addDrawCall(call);
    }
}

struct Scene {
    WorkloadQueue queue;
    FrameMatching matchings[2];
    WorldTransformInterpolator worlds;
    TileInterpolator tiles;
    LookAtInterpolator lookAts;
    bool velocities = false, tilesMoved = false, lookAtsChanged = false;

    Scene() {
        recordFrame(queue.workloads[0], 0);
        recordFrame(queue.workloads[1], 1);
        const uint32_t slot = 0;
        matchings[1].buildGroups(queue.workloads, &slot, 1);
    }

    void displayTwoFrames() {
        const uint32_t slot = 1;
        matchings[0].buildGroups(queue.workloads, &slot, 1);
        matchings[0].matchWith(nullptr, queue, matchings[1], nullptr, velocities, tilesMoved, lookAtsChanged);
        for (const float w : {0.5f, 1.0f}) {
            FrameInterpolationArgs args;
            args.queue = &queue;
            args.currentMatching = &matchings[0];
            args.previousMatching = &matchings[1];
            args.prevFrameWeight = w - 0.5f;
            args.curFrameWeight = w;
            worlds.interpolate(args);
            if (tilesMoved) {
                tiles.interpolate(args);
            }
            if (lookAtsChanged) {
                lookAts.interpolate(args);
            }
        }
    }
};

void copyDrawCalls(benchmark::State& state) {
    Scene scene;
    std::vector<DrawCall> copies;
    for (auto _ : state) {
        copies.clear();
        for (const Projection& projection : scene.queue.workloads[1].fbPairs[0].projections) {
            copies.insert(copies.end(), projection.drawCalls.begin(), projection.drawCalls.end());
        }
        benchmark::DoNotOptimize(copies.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(copyDrawCalls)->Name("frame_interpolation_2000_calls:baseline")->Unit(benchmark::kMicrosecond);

void matchAndBlend(benchmark::State& state) {
    Scene scene;
    // Scratch containers grow in the first frame, the spare member lists of the groups in the second.
    scene.displayTwoFrames();
    scene.displayTwoFrames();
    allocationCount = 0;
    countAllocations = true;
    for (auto _ : state) {
        scene.displayTwoFrames();
        benchmark::ClobberMemory();
    }
    countAllocations = false;
    // Per displayed frame: each game frame is shown twice.
    const double displayedFrames = double(state.iterations()) * 2;
    state.counters["displayedFrameMs"] =
        benchmark::Counter(displayedFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocationsPerDisplayedFrame"] = double(allocationCount) / displayedFrames;
    state.counters["groups"] = double(scene.matchings[0].perspectiveGroups.size());
    state.counters["matchedWorlds"] = [&] {
        double matched = 0;
        for (const InterpolatedTransform& s : scene.matchings[0].workloadMatchings[1].worldStates) {
            matched += s.matched ? 1 : 0;
        }
        return matched;
    }();
}
BENCHMARK(matchAndBlend)->Name("frame_interpolation_2000_calls:match_and_blend")->Unit(benchmark::kMicrosecond);

// The two vertex passes of one workload on the bench device.
struct VertexPasses {
    pravik::RenderDevice* device = nullptr;
    ShaderLibrary library{false, false};
    std::unique_ptr<RenderWorker> worker;
    std::unique_ptr<BufferUploader> uploader;
    std::unique_ptr<RSPProcess> process;
    std::unique_ptr<RSPWorld> world;
    Workload workload;
    DrawLists lists{};

    bool setUp() {
        device = pravik::benchVulkanDevice();
        if (device == nullptr) {
            return false;
        }
        library.setup(pravik::benchVulkanInterface(), device);
        worker = std::make_unique<RenderWorker>(device, "Bench", pravik::RenderCommandListType::DIRECT);
        uploader = std::make_unique<BufferUploader>(device);
        process = std::make_unique<RSPProcess>(device);
        world = std::make_unique<RSPWorld>(device);
        workload.reset();
        VertexLists& v = workload.vertexLists;
        for (uint32_t i = 0; i < 20000; ++i) {
            v.positions.push_back({float(i % 100), float(i / 100), 1.0f});
            v.velocities.push_back({0.5f, 0, 0});
            v.textureCoordinates.push_back({});
            v.textureCoordinateVelocities.push_back({});
            v.colors.push_back({0, 100, 20, 255});
            v.viewProjIndices.push_back(0);
            v.worldIndices.push_back(0);
            v.fogIndices.push_back(0);
            v.lightIndices.push_back(0);
            v.lightCounts.push_back(0);
            v.lookAtIndices.push_back(0);
        }
        DrawData& data = workload.drawData;
        lists = drawListsOf(workload);
        data.updateDrawRanges(lists);
        std::vector<BufferUpload> uploads = data.drawDataUploads(lists, device->getCapabilities());
        const std::vector<BufferUpload>& transforms = data.transformUploads(lists);
        uploads.insert(uploads.end(), transforms.begin(), transforms.end());
        const std::vector<float4x4>& worlds = workload.vertexLists.worldTransforms;
        uploads.push_back({worlds.data(), 0, worlds.size(), 64, 4, {}, &data.previousWorldBuffers});
        uploads.push_back({worlds.data(), 0, worlds.size(), 64, 4, {}, &data.inverseWorldBuffers});
        uploader->submit(device, uploads);
        data.ensureOutputBuffers(device, lists[6].count, 0);
        uploader->wait();
        RenderWorkerScope scope(worker.get());
        uploader->recordBarriersBeforeCopy(worker->commandList.get());
        uploader->recordCopies(worker->commandList.get());
        uploader->recordBarriersAfterCopy(worker->commandList.get());
        return true;
    }
};

VertexPasses& passes() {
    // The shared device is made first so that it outlives the passes' buffers: statics
    // end in the reverse order of their making.
    (void)pravik::benchVulkanDevice();
    static VertexPasses instance;
    static const bool ready = instance.setUp(); // without a device its worker stays null
    (void)ready;
    return instance;
}

void vertexPass(benchmark::State& state) {
    VertexPasses& p = passes();
    if (p.worker == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    for (auto _ : state) {
        p.workload.drawData.clearProcessOutputUse();
        p.process->update({p.worker.get(), &p.lists, &p.workload.drawData, 0.0f, 0.5f});
        RenderWorkerScope scope(p.worker.get());
        p.process->recordPasses(p.worker.get(), p.library, p.workload.drawData);
    }
}
BENCHMARK(vertexPass)->Name("vertex_passes_20000_vertices:baseline")->UseRealTime()->Unit(benchmark::kMicrosecond);

void worldPass(benchmark::State& state) {
    VertexPasses& p = passes();
    if (p.worker == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    for (auto _ : state) {
        p.workload.drawData.clearWorldOutputUse();
        p.world->update({p.worker.get(), &p.lists, &p.workload.drawData, 0.5f, 0.0f});
        RenderWorkerScope scope(p.worker.get());
        p.world->recordPass(p.worker.get(), p.library, p.workload.drawData);
    }
}
BENCHMARK(worldPass)->Name("vertex_passes_20000_vertices:world_pass")->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace frame_interpolation_bench
