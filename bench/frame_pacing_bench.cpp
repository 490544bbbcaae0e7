// Display frames the workload thread produces per game frame when the display runs
// faster than the game: game frames of 30 per second paced to 60 and to 144, against a
// stand-in present thread that shows every generated frame at once. Each run reports
// the frames drawn per workload beside the expected ratio (target / game rate) and
// their quotient; frames dropped for lack of time lower it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

namespace {

constexpr uint32_t GameRate = 30;
constexpr uint32_t ShownAddress = 0x100000;

// Shows each generated frame as soon as it is announced.
struct StandInPresenter {
    Vexo::SharedResources& shared;
    std::atomic<bool> running{true};
    std::thread thread;

    explicit StandInPresenter(Vexo::SharedResources& shared) : shared(shared) {
        thread = std::thread([this] {
            std::unique_lock lock(this->shared.frameRecordMutex);
            while (running) {
                for (auto& record : this->shared.frameRecords) {
                    if (record.presentedCount < record.generatedCount) {
                        record.presentedCount = record.generatedCount;
                        this->shared.frameRecordChanged.notify_all();
                    }
                }
                this->shared.frameRecordChanged.wait_for(lock, std::chrono::milliseconds(1));
            }
        });
    }
    ~StandInPresenter() {
        running = false;
        thread.join();
    }
};

void FramesPerWorkload(benchmark::State& state) {
    const auto targetRate = static_cast<uint32_t>(state.range(0));
    Vexo::SharedResources shared;
    shared.userConfig.refreshRate = Vexo::UserConfiguration::RefreshRate::Manual;
    shared.userConfig.refreshRateTarget = static_cast<int32_t>(targetRate);
    shared.discardFramebuffersOnUserConfigChange = false;
    shared.framebufferManager.get(ShownAddress, 2, 320, 240).displayed = 1;
    StandInPresenter presenter(shared);

    std::atomic<uint64_t> frames{0};
    Vexo::WorkloadQueue queue;
    Vexo::WorkloadQueue::Links links;
    links.sharedResources = &shared;
    queue.waitForPresentHook = [](uint64_t) {};
    queue.drawFrameHook = [&frames](const Vexo::DrawFrameArguments&) { frames.fetch_add(1); };
    queue.setup(links);

    uint64_t workloads = 0;
    for (auto _ : state) {
        Vexo::Workload& workload = queue.currentWorkload();
        workload.reset();
        workload.fbPairCount = 1;
        workload.fbPairs[0].colorImage = {ShownAddress, 0, 2, 320};
        workload.fbPairs[0].drawColorRect = Vexo::FixedRect(0, 0, 1280, 960);
        workload.frameRate = GameRate;
        workload.presentId = 1;
        workload.viewWidth = 320;
        workload.viewHeight = 240;
        workload.workloadId = ++workloads;
        queue.advanceToNextWorkload();
        queue.waitForWorkloadId(workloads);
        queue.waitForIdle();
    }
    const double perWorkload = static_cast<double>(frames.load()) / static_cast<double>(workloads);
    const double expected = static_cast<double>(targetRate) / GameRate;
    state.counters["frames_per_workload"] = perWorkload;
    state.counters["expected"] = expected;
    state.counters["produced_to_expected"] = perWorkload / expected;
}
BENCHMARK(FramesPerWorkload)->Name("frame_pacing:r30")->Arg(60)->Arg(144)->Iterations(600);

} // namespace
