// The end of a frame: the synthetic 20,000-command frame interpreted and closed by the
// full synchronisation (tile checks, shader descriptions, materials, hand-over to a
// running workload thread and the per-frame reset), against the same walk closed only
// by ending its framebuffer pair ("full_sync:baseline"). The time of the frame
// excludes what the full synchronisation waited for the workload thread; that wait is
// reported apart ("wait_ns_per_frame"), beside the full synchronisation's own time
// ("full_sync_ns_per_frame").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "emulated_ram.h"
#include "renderer/interpreter/frame_stages.h"
#include "renderer/interpreter/gbi_families.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rdp_commands.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

#include "synthetic_frame.h"

namespace full_sync_bench {
namespace {

using namespace synthetic_frame;
using Clock = std::chrono::steady_clock;

class NoFullSync : public Vexo::FrameStages {
public:
    void fullSync(Vexo::State&) override {}
};

struct SyncedFrame {
    test::EmulatedRam ram;
    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter;
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    Vexo::SharedResources shared;
    Vexo::WorkloadQueue queue;
    NoFullSync noFullSync;
    Vexo::GBI highLevel;
    uint32_t rawEnd = 0;

    SyncedFrame() {
        interpreter.state = &state;
        state.core.interpreter = &interpreter;
        state.core.workloadQueue = &queue;
        state.rdp->setRawGBI();
        highLevel.ucode = Vexo::GBIUCode::F3DEX2;
        Vexo::setupRDPCommands(highLevel, true);
        Vexo::familySetup(Vexo::GBIUCode::F3DEX2)(highLevel);
        state.rsp->setGBI(&highLevel);
        interpreter.hleGBI = &highLevel;
        writeRecords(ram.rdram());
        writeDisplayList(ram.rdram());
        rawEnd = writeRawBuffer(ram.rdram());
        // A workload thread that takes each frame at once, so the ring never stays full
        // for long; what the hand-over still waits is measured apart.
        // There is no device: the thread draws nothing and waits for no present, but it
        // reads each frame's parameters under the shared resources' lock.
        queue.drawFrameHook = [](const Vexo::DrawFrameArguments&) {};
        queue.waitForPresentHook = [](uint64_t) {};
        Vexo::WorkloadQueue::Links links;
        links.sharedResources = &shared;
        queue.setup(links);
    }

    Vexo::DisplayList* at(uint32_t address) {
        return reinterpret_cast<Vexo::DisplayList*>(state.rdramPointer(address));
    }

    void walk() {
        state.rsp->reset();
        Vexo::DisplayList* none = nullptr;
        highLevel.resetFromTask(&state, &none);
        state.checkFramebuffersPending = true;
        interpreter.processDisplayLists(ListAddress, at(ListAddress));
        interpreter.processRDPLists(RawAddress, at(RawAddress), at(rawEnd));
    }

    /// The walk closed as a frame without the full synchronisation: the slot is
    /// emptied for the next walk instead of being handed over.
    void baselineFrame() {
        state.rdp->frameStages = &noFullSync;
        queue.currentWorkload().begin(ram.rdram());
        walk();
        state.flush();
        state.endFramebufferPair(Vexo::FlushReason::DisplayListsProcessed);
    }
};

void fullSyncFrame(benchmark::State& benchmarkState, bool baseline) {
    static SyncedFrame frame;
    int64_t waits = 0;
    int64_t syncs = 0;
    uint64_t shaderRequests = 0;
    for (auto _ : benchmarkState) {
        const Clock::time_point start = Clock::now();
        if (baseline) {
            frame.baselineFrame();
            benchmarkState.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            continue;
        }
        frame.state.rdp->frameStages = nullptr;
        frame.walk();
        const Clock::time_point syncStart = Clock::now();
        frame.state.fullSync();
        const Clock::time_point end = Clock::now();
        const int64_t wait = frame.state.fullSyncWaitNanoseconds;
        waits += wait;
        syncs += std::chrono::duration_cast<std::chrono::nanoseconds>(end - syncStart).count() - wait;
        shaderRequests += frame.state.shaderRequests.size();
        benchmarkState.SetIterationTime(std::chrono::duration<double>(end - start).count() - wait * 1e-9);
    }
    const auto iterations = static_cast<double>(benchmarkState.iterations());
    benchmarkState.SetItemsProcessed(static_cast<int64_t>(benchmarkState.iterations()) * FrameCommands);
    if (!baseline) {
        benchmarkState.counters["wait_ns_per_frame"] = static_cast<double>(waits) / iterations;
        benchmarkState.counters["full_sync_ns_per_frame"] = static_cast<double>(syncs) / iterations;
        benchmarkState.counters["shader_requests"] = static_cast<double>(shaderRequests) / iterations;
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("full_sync:baseline", fullSyncFrame, true)->UseManualTime();
    benchmark::RegisterBenchmark("full_sync:frame", fullSyncFrame, false)->UseManualTime();
    return true;
}();

} // namespace
} // namespace full_sync_bench
