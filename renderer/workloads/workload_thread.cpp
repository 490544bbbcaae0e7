// The workload thread: takes each published workload, refreshes the render parameters,
// matches the frame with the previous one, decides how many display frames it becomes
// and draws them, handing the in-between frames to the present thread through the
// shared frame records.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "renderer/common/renderer_hooks.h"
#include "renderer/common/thread_helpers.h"
#include "renderer/workloads/frame_pacing.h"
#include "renderer/workloads/present_waiter.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

using Clock = std::chrono::steady_clock;

// Runs the consumer side of the workload ring. threadLoop claims a slot, waits for the present it
// depends on and passes it to processWorkload, which refreshes the parameters, pairs the frame
// with the previous one, plans the display frames and draws them one by one. Progress reaches the
// present thread through two alternating frame records and a pool of generated targets, guarded by
// the frame record mutex and signalled by its condition. The processed id is published after the
// first frame, while the processing cursor moves only at the end, when the slot is finished.
int64_t microsecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

} // namespace

void WorkloadQueue::threadLoop() {
    setCurrentThreadName("Vexo Workload");
    // Parameters and pacing live outside the loop, so their state carries over from one workload
    // to the next.
    WorkloadParameters parameters;
    FramePacing pacing;
    while (running) {
        uint32_t index;
        {
            std::unique_lock lock(cursorMutex);
            // Equal cursors mean nothing is pending. repeatLastWorkload sets the read cursor back
            // one slot, which makes them differ again without a new workload.
            while (writeCursor == readCursor && running) {
                cursorCondition.wait(lock);
            }
            if (!running) {
                return;
            }
            index = static_cast<uint32_t>(readCursor);
            // Moves on before the slot is drawn. The slot stays protected all the same, because
            // the producer checks processingCursor, which advances only after drawing.
            readCursor = static_cast<int32_t>((index + 1) & 3);
        }

        // waitForIdle takes this same mutex, so it blocks until the present wait and the drawing
        // of this workload are over.
        std::lock_guard processing(processingMutex);
        // The present that was current when the workload was published must be on
        // screen before its frames replace what the present thread shows.
        const uint64_t presentId = workloads[index].presentId;
        if (waitForPresentHook) {
            waitForPresentHook(presentId);
        } else if (links.presentWaiter != nullptr) {
            links.presentWaiter->waitForPresentId(presentId);
        }
        // The queue may have been stopped during the wait above, so nothing more is drawn in that
        // case.
        if (!running) {
            return;
        }
        processWorkload(index, parameters, pacing);
    }
}

// Walks the pairs from newest to oldest, so the first drawn pair met for an address is its latest
// use. With pairs A, B, A the last A is examined, then B, and the first A is skipped. The address
// list is rebuilt on each call and keeps growing after the candidate is found.
WorkloadQueue::DisplayCandidate WorkloadQueue::scanDisplayCandidate(const Workload& workload) {
    SharedResources& shared = *links.sharedResources;
    DisplayCandidate candidate;
    std::lock_guard lock(shared.framebufferMutex);
    shared.workloadFramebufferAddresses.clear();
    shared.scannedAddresses.clear();
    for (uint32_t p = workload.fbPairCount; p-- > 0;) {
        const FramebufferPair& pair = workload.fbPairs[p];
        const uint32_t address = pair.colorImage.address;
        // A pair that drew nothing is skipped without marking its address, so an older pair with
        // the same address can still count.
        if (pair.drawColorRect.isEmpty() || shared.scannedAddresses.count(address) != 0) {
            continue;
        }
        const bool qualifies = pair.isDisplayCandidate();
        if (qualifies) {
            shared.workloadFramebufferAddresses.push_back(address);
        }
        // Marked even when the pair does not qualify: an older use of the address must not stand
        // in for the latest one.
        shared.scannedAddresses.insert(address);
        if (qualifies && candidate.pairIndex < 0) {
            // The newest pair whose framebuffer the present thread showed.
            const Framebuffer* framebuffer = shared.framebufferManager.find(address);
            if (framebuffer != nullptr && framebuffer->displayed != 0) {
                candidate.key = RenderTargetKey(address, pair.colorImage.width, pair.colorImage.siz,
                                                RenderTarget::UsageColor);
                candidate.pairIndex = static_cast<int32_t>(p);
            }
        }
    }
    return candidate;
}

void WorkloadQueue::processWorkload(uint32_t index, WorkloadParameters& parameters, FramePacing& pacing) {
    SharedResources& shared = *links.sharedResources;
    Workload& workload = workloads[index];
    const Clock::time_point start = Clock::now();
    workloadTimer.start();

    updateParameters(workload.viewWidth, workload.viewHeight, parameters);

    // A replay of the slot the current matching already holds keeps both matchings.
    const bool replay = workload.screenUpdateReplay;
    const std::vector<uint32_t>& matchedSlots = frameMatchings[currentMatching].workloadIndices;
    // A replay that finds the current matching empty rebuilds it in place. One that finds another
    // slot there swaps as a new frame does, so the matching of that slot becomes the previous one.
    if (!replay || (!matchedSlots.empty() && matchedSlots.front() != index)) {
        previousMatching = currentMatching;
        currentMatching = 1 - currentMatching;
    }
    FrameMatching& current = frameMatchings[currentMatching];
    FrameMatching& previous = frameMatchings[previousMatching];
    current.buildGroups(workloads, &index, 1);

    const DisplayCandidate candidate = scanDisplayCandidate(workload);

    const uint32_t rate = pacedGameRate(workload.frameRate);
    const uint32_t targetRate = parameters.targetRate;
    bool velocitiesUploaded = false;
    bool tilesMoved = false;
    bool lookAtsChanged = false;
    // Without a target rate no matching is done, and the three flags stay false for the frames
    // drawn below.
    if (targetRate != 0) {
        matchTimer.clear();
        matchTimer.start();
        current.matchWith(links.worker, *this, previous, links.matchingUploader, velocitiesUploaded, tilesMoved,
                          lookAtsChanged);
        matchTimer.end();
        matchTimer.log();
    }
    const FramePlan plan = pacing.plan(rate, targetRate, replay, candidate.pairIndex >= 0);

    // The present thread reads the rate and the current record under the configuration mutex.
    bool presentIdChanged = false;
    {
        std::lock_guard lock(shared.configurationMutex);
        shared.gameFrameRate = workload.frameRate;
        if (workload.presentId != lastPresentId) {
            // The two records alternate per present id. Workloads that share an id reuse the same
            // record, which is why the wait below applies to them.
            shared.frameRecordIndex ^= 1;
            lastPresentId = workload.presentId;
            presentIdChanged = true;
        }
    }
    SharedResources::FrameRecord& record = shared.frameRecords[shared.frameRecordIndex];
    SharedResources::FrameRecord& previousRecord = shared.frameRecords[shared.frameRecordIndex ^ 1];
    {
        std::unique_lock lock(shared.frameRecordMutex);
        if (!presentIdChanged && plan.interpolate) {
            // The present thread is still showing the frames of this present.
            while (record.presentedCount != 0 && record.presentedCount < record.generatedCount && running) {
                shared.frameRecordChanged.wait(lock);
            }
        }
        record = SharedResources::FrameRecord{0, 0, plan.frames, false};
    }
    shared.frameRecordChanged.notify_all();

    // The first frame goes to the framebuffer's own target unless it must be resolved
    // from a multisampled one.
    const uint32_t sampleCount = shared.renderTargetManager.sampleCount();
    const bool multisampled = sampleCount >= 2;
    if (plan.interpolate) {
        // Three planned frames need two generated targets, or three when the first must be
        // resolved too. The pool only grows here and is kept for later workloads.
        const size_t needed = multisampled ? plan.frames : plan.frames - 1;
        std::lock_guard lock(shared.frameRecordMutex);
        while (shared.generatedTargets.size() < needed) {
            shared.generatedTargets.push_back(std::make_unique<RenderTarget>(
                candidate.key.address, RenderTarget::UsageColor, pravik::RenderMultisampling{},
                shared.renderTargetManager.usesHighPrecision()));
        }
    }

    const int64_t frameTimeUs = rate != 0 ? 1000000 / rate : 0;
    const int64_t t0 = microsecondsSince(start);
    // At 30 frames per second a game frame lasts 33333 us; if 3333 us are already spent, 30000
    // remain, or 10000 for each of three frames. The remainder is negative when the preparation
    // took longer than the game frame.
    const int64_t remaining = frameTimeUs - t0;
    const int64_t budget = remaining / plan.frames;
    uint32_t targetIndex = 0;
    uint32_t drawnCount = 0;
    int64_t drawnCost = 0;
    bool dropped = false;
    bool endedEarly = false;
    for (uint32_t i = 0; i < plan.frames; ++i) {
        if (shouldDropFrame(i, frameTimeUs, microsecondsSince(start) - t0, budget, remaining, drawnCost,
                            drawnCount)) {
            // The pacing still moves past the dropped frame, so later frames keep their place in
            // time. targetIndex does not move, which leaves no gap among the generated targets.
            pacing.skipFrames(rate, 1);
            dropped = true;
            continue;
        }

        FrameWeights weights;
        if (plan.interpolate) {
            weights = pacing.nextWeights(rate, targetRate);
        } else if (replay) {
            weights.previous = 1.0f - workload.debugLimits.replayWeight;
            weights.current = workload.debugLimits.replayWeight;
        }

        RenderTarget* target = nullptr;
        if (plan.interpolate && (i > 0 || multisampled)) {
            std::unique_lock lock(shared.frameRecordMutex);
            target = shared.generatedTargets[targetIndex].get();
            // The target may still hold a frame of the previous present that is not shown yet.
            if (presentIdChanged && previousRecord.generatedCount > targetIndex &&
                previousRecord.presentedCount <= targetIndex) {
                while (previousRecord.presentedCount <= targetIndex && running) {
                    shared.frameRecordChanged.wait(lock);
                }
                pacing.fellBehind = true;
            }
            ++targetIndex;
        }

        DrawFrameArguments arguments;
        arguments.currentMatching = &current;
        arguments.previousMatching = &previous;
        arguments.parameters = &parameters;
        arguments.debugLimits = workload.debugLimits;
        arguments.curFrameWeight = weights.current;
        arguments.prevFrameWeight = weights.previous;
        arguments.deltaTime = plan.deltaTime;
        arguments.candidateKey = candidate.key;
        arguments.candidatePairIndex = candidate.pairIndex;
        arguments.interpolationTarget = target;
        // targetIndex was already incremented above, so the first generated target gets number 1
        // and 0 is left to mean none.
        arguments.interpolationTargetNumber = target != nullptr ? targetIndex : 0;
        arguments.velocitiesUploaded = velocitiesUploaded;
        arguments.tilesMoved = tilesMoved;
        arguments.lookAtsChanged = lookAtsChanged;
        const Clock::time_point drawStart = Clock::now();
        if (drawFrameHook) {
            drawFrameHook(arguments);
        } else {
            drawFrame(arguments);
        }
        drawnCost += microsecondsSince(drawStart);
        ++drawnCount;

        // Releases waitForWorkloadId callers after the first frame, without making them wait for
        // the in-between ones.
        if (i == 0) {
            publishProcessedWorkloadId(workload.workloadId);
        }

        // Same condition as when the target was chosen, so generatedCount counts just the frames
        // in generated targets: a first frame drawn into the framebuffer's own target is left out.
        if (plan.interpolate && (i > 0 || multisampled)) {
            bool anotherWaiting;
            {
                std::lock_guard lock(cursorMutex);
                anotherWaiting = writeCursor != readCursor;
            }
            bool endNow;
            {
                std::lock_guard lock(shared.frameRecordMutex);
                endNow = i + 1 < plan.frames && anotherWaiting;
                // Set under the same lock as the count, so a reader holding the mutex never sees
                // the last frame counted without the flag.
                record.complete = endNow;
                ++record.generatedCount;
            }
            shared.frameRecordChanged.notify_all();
            if (endNow) {
                // The next game frame is ready: the frames left count as shown.
                pacing.skipFrames(rate, plan.frames - i - 1);
                endedEarly = true;
                break;
            }
        }
    }

    // After a drop the count stays short of the plan, so the flag has to say that no more frames
    // will come. An early end has already set it.
    if (dropped && !endedEarly) {
        {
            std::lock_guard lock(shared.frameRecordMutex);
            record.complete = true;
        }
        shared.frameRecordChanged.notify_all();
    }

    {
        std::lock_guard lock(shared.configurationMutex);
        if (shared.userConfigChanged) {
            shared.userConfigChanged = false;
            shared.userConfigApplied = true;
        }
    }

    // The cursor names the slot finished last, which the producer may not refill. It goes from 3
    // to 0 after the first workload, which frees slot 3. A replay finishes no new slot, so
    // advancing would give up a slot too early.
    if (!replay) {
        std::lock_guard lock(cursorMutex);
        processingCursor = (processingCursor + 1) & 3;
    }
    workloadTimer.end();
    workloadTimer.log();
    workloadTimer.clear();
}

} // namespace Vexo
