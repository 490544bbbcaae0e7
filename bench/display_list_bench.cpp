// Interpretation of one synthetic frame of typical traffic: 20,000 commands. The
// display list, run through the F3DEX2 table the game's lists use, alternates RDP
// blocks (state changes, tile set-up and loads, texture and fill rectangles) with
// geometry blocks (a modelview push, mode and texture changes, a load of 32 vertices,
// lit every other block, sixteen two-triangle commands and the pop); then raw RDP
// triangles with colour changes follow as a raw command buffer. Reported in commands
// per second ("items"), triangles per second and heap allocations per frame after
// one warm-up frame (expected 0: a workload recorded again keeps its storage).
// "display_list:baseline" walks the same commands through tables of empty handlers.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "emulated_ram.h"
#include "renderer/interpreter/frame_stages.h"
#include "renderer/interpreter/gbi_families.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rdp_commands.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload_queue.h"

#include "synthetic_frame.h"

namespace display_list_bench {
namespace {

// Heap allocations of the thread while it measures; other benchmarks and threads
// never turn counting on.
thread_local bool countAllocations = false;
thread_local uint64_t allocationCount = 0;

} // namespace
} // namespace display_list_bench

// Counts, then allocates as the standard library's own operator new does (with malloc,
// which its operator delete frees; so only this one function is replaced).
void* operator new(std::size_t size) {
    if (display_list_bench::countAllocations) {
        ++display_list_bench::allocationCount;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

namespace display_list_bench {
namespace {

using namespace synthetic_frame;

// The full sync is not part of the measured walk.
class NoFullSync : public Vexo::FrameStages {
public:
    void fullSync(Vexo::State&) override {}
};

void emptyHandler(Vexo::State*, Vexo::DisplayList**) {}

struct Frame {
    test::EmulatedRam ram;
    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter;
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    Vexo::WorkloadQueue queue;
    NoFullSync stages;
    Vexo::GBI highLevel;
    Vexo::GBI emptyHighLevel;
    Vexo::GBI emptyRaw;
    uint32_t listCommands = 0;
    uint32_t rawEnd = 0;

    Frame() {
        interpreter.state = &state;
        state.core.interpreter = &interpreter;
        state.core.workloadQueue = &queue;
        state.rdp->frameStages = &stages;
        state.rdp->setRawGBI();
        // The game's table, built as detection builds it.
        highLevel.ucode = Vexo::GBIUCode::F3DEX2;
        Vexo::setupRDPCommands(highLevel, true);
        Vexo::familySetup(Vexo::GBIUCode::F3DEX2)(highLevel);
        state.rsp->setGBI(&highLevel);
        emptyHighLevel.map.fill(emptyHandler);
        emptyHighLevel.map[test::f3dex2::G_ENDDL] = endList;
        emptyRaw.map.fill(emptyHandler);
        writeRecords(ram.rdram());
        listCommands = writeDisplayList(ram.rdram());
        rawEnd = writeRawBuffer(ram.rdram());
    }

    static void endList(Vexo::State*, Vexo::DisplayList** dl) { *dl = nullptr; }

    Vexo::DisplayList* at(uint32_t address) {
        return reinterpret_cast<Vexo::DisplayList*>(state.rdramPointer(address));
    }

    void run(bool empty) {
        // As the full synchronisation starts every slot's frame (its framebuffer copies too).
        queue.currentWorkload().begin(ram.rdram());
        // As every graphics task starts.
        state.rsp->reset();
        if (!empty) {
            Vexo::DisplayList* none = nullptr;
            highLevel.resetFromTask(&state, &none);
        }
        state.checkFramebuffersPending = true;
        interpreter.hleGBI = empty ? &emptyHighLevel : &highLevel;
        interpreter.processDisplayLists(ListAddress, at(ListAddress));
        const Vexo::GBI* raw = state.rdp->rawGBI;
        if (empty) {
            state.rdp->rawGBI = &emptyRaw;
        }
        interpreter.processRDPLists(RawAddress, at(RawAddress), at(rawEnd));
        state.rdp->rawGBI = raw;
        // As at the end of a frame: the next frame's first draw opens a new pair.
        state.flush();
        state.endFramebufferPair(Vexo::FlushReason::DisplayListsProcessed);
    }
};

void interpretFrame(benchmark::State& benchmarkState, bool empty) {
    static Frame frame;
    frame.run(empty); // warm-up: the workload's lists reach their size
    allocationCount = 0;
    countAllocations = true;
    for (auto _ : benchmarkState) {
        frame.run(empty);
    }
    countAllocations = false;
    const auto iterations = static_cast<double>(benchmarkState.iterations());
    benchmarkState.SetItemsProcessed(static_cast<int64_t>(benchmarkState.iterations()) * FrameCommands);
    benchmarkState.counters["allocations_per_frame"] = static_cast<double>(allocationCount) / iterations;
    benchmarkState.counters["draw_calls"] = frame.queue.currentWorkload().drawCallCount;
    const auto triangles = static_cast<double>(frame.queue.currentWorkload().vertexLists.faceIndices.size() / 3);
    benchmarkState.counters["triangles"] = triangles;
    benchmarkState.counters["triangles_per_second"] =
        benchmark::Counter(triangles * iterations, benchmark::Counter::kIsRate);
    benchmarkState.counters["commands"] = frame.listCommands + RawCommands;
}

const bool registered = [] {
    benchmark::RegisterBenchmark("display_list:baseline", interpretFrame, true);
    benchmark::RegisterBenchmark("display_list:frame", interpretFrame, false);
    return true;
}();

} // namespace
} // namespace display_list_bench
