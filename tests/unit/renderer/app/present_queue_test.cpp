// The present ring between the screen update and "Vexo Present": records published,
// skipped to catch up and presented with every id published; the screen update's
// change detection; the pause hand-over; shut-down.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "renderer/app/present_queue.h"
#include "renderer/common/configuration.h"
#include "renderer/interpreter/game_editor_view.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload_queue.h"
#include "vi_picture.h"

namespace present_queue_test {
namespace {

using Vexo::PresentQueue;
using namespace std::chrono_literals;

// Generous: only a hang fails it.
constexpr auto JoinBound = 5s;

// A present step that can be held inside a record until the test lets it go.
struct HeldPresenter {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint64_t> presented;
    std::vector<uint64_t> publishedBefore; // presentedId when each record was presented
    std::vector<bool> repeats;
    uint64_t holdId = 0;
    bool holding = false;

    void attach(PresentQueue& queue) {
        queue.presentOverride = [this, &queue](PresentQueue::Present& record, bool&) {
            uint64_t published;
            {
                std::lock_guard lock(queue.presentIdMutex);
                published = queue.presentedId;
            }
            std::unique_lock lock(mutex);
            presented.push_back(record.presentId);
            publishedBefore.push_back(published);
            repeats.push_back(record.repeat);
            changed.notify_all();
            if (record.presentId == holdId) {
                holding = true;
                changed.notify_all();
                changed.wait(lock, [&] { return holdId == 0; });
                holding = false;
            }
        };
    }

    void waitUntilHolding() {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, JoinBound, [&] { return holding; }));
    }

    void release() {
        std::lock_guard lock(mutex);
        holdId = 0;
        changed.notify_all();
    }
};

void publish(PresentQueue& queue, uint64_t id) {
    queue.presents[static_cast<size_t>(queue.writeCursor)].presentId = id;
    queue.advanceToNextPresent();
}

bool waitForId(PresentQueue& queue, uint64_t id) {
    auto done = std::async(std::launch::async, [&] { queue.waitForPresentId(id); });
    return done.wait_for(JoinBound) == std::future_status::ready;
}

TEST(PresentQueue, ASlowPresentSkipsToTheNewestRecordAndPublishesEveryId) {
    PresentQueue queue;
    HeldPresenter presenter;
    presenter.holdId = 1;
    presenter.attach(queue);
    queue.setup({});

    publish(queue, 1);
    presenter.waitUntilHolding();
    publish(queue, 2);
    publish(queue, 3);
    // Three records wait unfinished: the fourth waits until the oldest is done.
    std::atomic<bool> fourthPublished{false};
    std::thread writer([&] {
        publish(queue, 4);
        fourthPublished = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(fourthPublished);
    presenter.release();
    writer.join();

    ASSERT_TRUE(waitForId(queue, 4));
    std::lock_guard lock(presenter.mutex);
    ASSERT_GE(presenter.presented.size(), 2u);
    EXPECT_EQ(presenter.presented.front(), 1u);
    EXPECT_EQ(presenter.presented.back(), 4u);
    // Record 2 had newer ones behind it and was dropped without drawing.
    EXPECT_EQ(std::count(presenter.presented.begin(), presenter.presented.end(), 2u), 0);
    // Skipped or drawn, every id was published in order before the next record was drawn.
    for (size_t i = 0; i < presenter.presented.size(); ++i) {
        EXPECT_EQ(presenter.publishedBefore[i], presenter.presented[i] - 1) << presenter.presented[i];
    }
    std::lock_guard cursors(queue.cursorMutex);
    EXPECT_EQ(queue.barrier, 0) << "four records finished";
}

// The thread's own processor time, which a sleeping wait does not add to.
std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TEST(PresentQueue, AWriterWaitingForAFreeSlotSleepsUntilThePresentThreadFinishesOne) {
    PresentQueue queue;
    HeldPresenter presenter;
    presenter.holdId = 1;
    presenter.attach(queue);
    queue.setup({});
    publish(queue, 1);
    presenter.waitUntilHolding();
    publish(queue, 2);
    publish(queue, 3);

    std::atomic<bool> published{false};
    std::chrono::nanoseconds spent{};
    std::thread writer([&] {
        const std::chrono::nanoseconds before = threadCpuTime();
        publish(queue, 4);
        spent = threadCpuTime() - before;
        published = true;
    });
    // However long the present thread is held, the waiting writer takes no processor
    // time from the threads doing the work it waits for (a spin on yield took all it got).
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(published);
    presenter.release();
    writer.join();
    EXPECT_LT(spent, 20ms) << "the writer used " << spent.count() / 1000 << " us of processor time while waiting";
    ASSERT_TRUE(waitForId(queue, 4));
}

TEST(PresentQueue, ShutDownJoinsThePresentThreadAndReleasesWaiters) {
    auto queue = std::make_unique<PresentQueue>();
    HeldPresenter presenter;
    presenter.attach(*queue);
    queue->setup({});
    publish(*queue, 1);
    ASSERT_TRUE(waitForId(*queue, 1));

    // The waiter holds the queue itself, not the owning pointer that reset() clears.
    PresentQueue* waited = queue.get();
    auto waiter = std::async(std::launch::async, [waited] { waited->waitForPresentId(99); });
    // Shut down only once the waiter is inside its wait.
    const auto waiting = [waited] {
        std::lock_guard lock(waited->presentIdMutex);
        return waited->presentIdWaiters == 1;
    };
    while (!waiting()) {
        std::this_thread::yield();
    }
    EXPECT_EQ(waiter.wait_for(20ms), std::future_status::timeout);
    auto destroyed = std::async(std::launch::async, [&] { queue.reset(); });
    EXPECT_EQ(destroyed.wait_for(JoinBound), std::future_status::ready);
    EXPECT_EQ(waiter.wait_for(JoinBound), std::future_status::ready);
}

TEST(PresentQueue, WaitingForAnIdReturnsAtOnceOnAStoppedQueue) {
    PresentQueue queue; // never set up: not running
    EXPECT_TRUE(waitForId(queue, 5));
    EXPECT_EQ(queue.lastPresentIndex(), 3);
}

// The State's screen update over a synthetic RDRAM holding a 320 x 240 16-bit picture.
class ScreenUpdate : public ::testing::Test {
protected:
    static constexpr uint32_t FramebufferAddress = 0x100000;

    ScreenUpdate() : rdram(0x800000), state(rdram.data(), &miInterrupt, [] {}) {
        state.core.presentQueue = &presentQueue;
        state.core.earlyPresenter = &presentQueue;
        state.core.workloadQueue = &workloadQueue;
        state.core.enhancementConfig = &enhancement;
        state.core.userConfig = &user;
        enhancement.presentationMode = Vexo::PresentationMode::Console;
        for (uint32_t i = 0; i < 320 * 240 * 2; ++i) {
            rdram[FramebufferAddress + i] = static_cast<uint8_t>(i * 7);
        }
    }

    static Vexo::VI picture() { return ::test::picture320x240(FramebufferAddress, 0x320E); }

    int32_t written() {
        std::lock_guard lock(presentQueue.cursorMutex);
        return presentQueue.writeCursor;
    }

    std::vector<uint8_t> rdram;
    uint32_t miInterrupt = 0;
    Vexo::WorkloadQueue workloadQueue;
    PresentQueue presentQueue; // no present thread: records stay in the ring
    Vexo::EnhancementConfiguration enhancement;
    Vexo::UserConfiguration user;
    Vexo::State state;
};

TEST_F(ScreenUpdate, IdenticalTicksWriteOneRecordAndRewrittenBytesWriteAnother) {
    state.updateScreen(picture(), false);
    state.updateScreen(picture(), false);
    ASSERT_EQ(written(), 1);
    const PresentQueue::Present& first = presentQueue.presents[0];
    EXPECT_EQ(first.presentId, 1u);
    EXPECT_EQ(first.vi, picture());
    ASSERT_EQ(first.rdramCopy.size(), 320u * 240u * 2u);
    EXPECT_EQ(first.rdramCopy[5], rdram[FramebufferAddress + 5]);
    EXPECT_EQ(state.fieldCounter, 1u) << "the unchanged tick counted a field";

    // The CPU rewrites the shown framebuffer in place: a new record and a new game frame
    // that lasted two fields.
    rdram[FramebufferAddress + 1000] ^= 0xFF;
    state.updateScreen(picture(), false);
    ASSERT_EQ(written(), 2);
    EXPECT_EQ(presentQueue.presents[1].presentId, 2u);
    EXPECT_EQ(state.viHistory.fieldCounts[static_cast<size_t>(state.viHistory.countIndex)], 2u);
    EXPECT_EQ(state.fieldCounter, 0u);
    EXPECT_EQ(state.viHistory.current().width, 320u);
}

TEST_F(ScreenUpdate, PresentEarlyPresentsFromTheDisplayListOnlyUnlessFramebuffersAreIgnored) {
    enhancement.presentationMode = Vexo::PresentationMode::PresentEarly;
    state.updateScreen(picture(), false);
    EXPECT_EQ(written(), 0);
    EXPECT_EQ(state.viHistory.index, 1) << "the VI change is still recorded";
    state.updateScreen(picture(), true);
    EXPECT_EQ(written(), 1);

    presentQueue.ignoreFramebuffers = true; // F3: decides like Console
    Vexo::VI moved = picture();
    moved.origin += 0x1000;
    state.updateScreen(moved, false);
    EXPECT_EQ(written(), 2);
}

TEST_F(ScreenUpdate, PixelsBelowSixteenBitsLeaveTheCopyEmpty) {
    Vexo::VI reserved = picture();
    reserved.status = (reserved.status & ~3u) | 1u;
    state.updateScreen(reserved, false);
    ASSERT_EQ(written(), 1) << "the VI changed";
    EXPECT_TRUE(presentQueue.presents[0].rdramCopy.empty());
}

// Stands for the game editor: the present id current at each of its drawings.
struct EditorSpy final : Vexo::GameEditorView {
    std::vector<uint64_t> presentIds;
    void draw(Vexo::State& drawn) override { presentIds.push_back(drawn.presentId); }
};

TEST_F(ScreenUpdate, WhileTheInspectorPausesTheGameEditorIsDrawnBeforeEachHandOverInDeveloperMode) {
    HeldPresenter presenter;
    presenter.attach(presentQueue);
    presentQueue.setup({});
    EditorSpy editor;
    state.core.gameEditor = &editor;
    user.developerMode = true;
    state.updateScreen(picture(), false);
    ASSERT_TRUE(waitForId(presentQueue, 1));
    EXPECT_TRUE(editor.presentIds.empty()) << "not paused";

    state.renderingPaused = 1;
    state.updateScreen(picture(), false);
    ASSERT_TRUE(waitForId(presentQueue, 2));
    EXPECT_EQ(editor.presentIds, (std::vector<uint64_t>{1})) << "drawn before the hand-over stamped present 2";

    user.developerMode = false;
    state.updateScreen(picture(), false);
    ASSERT_TRUE(waitForId(presentQueue, 3));
    // The runtime's pause alone repeats frames without drawing the editor.
    user.developerMode = true;
    state.renderingPaused = 0;
    state.repeatOnScreenUpdate = 1;
    state.updateScreen(picture(), false);
    ASSERT_TRUE(waitForId(presentQueue, 4));
    presentQueue.waitForIdle();
    EXPECT_EQ(editor.presentIds, (std::vector<uint64_t>{1}));
}

TEST_F(ScreenUpdate, WhilePausedEachTickPresentsTheLastRecordAgainWithNewIds) {
    HeldPresenter presenter;
    presenter.attach(presentQueue);
    presentQueue.setup({});
    state.updateScreen(picture(), false);
    ASSERT_TRUE(waitForId(presentQueue, 1));

    // The newest workload is replayed with the inspector's settings of the moment and
    // keeps what it recorded.
    Vexo::Workload& newest = workloadQueue.workloads[workloadQueue.lastWorkloadIndex()];
    newest.fbPairCount = 1;
    newest.drawCallCount = 7;
    state.freeCameraBlock = {1, 5};
    state.inspectorSelectionBlock = {3, 0, 0, 0};
    state.debugLimits.drawCallLimit = 4;
    state.debugLimits.replayWeight = 0.5f;

    state.renderingPaused = 1;
    state.updateScreen(picture(), false);
    ASSERT_TRUE(waitForId(presentQueue, 2));
    state.updateScreen(picture(), false);
    ASSERT_TRUE(waitForId(presentQueue, 3));
    presentQueue.waitForIdle();

    EXPECT_EQ(newest.workloadId, 2u);
    EXPECT_EQ(newest.presentId, 2u) << "the present current when it was stamped";
    EXPECT_TRUE(newest.screenUpdateReplay);
    EXPECT_EQ(newest.cameraBlock, state.freeCameraBlock);
    EXPECT_EQ(newest.inspectorSelectionBlock, state.inspectorSelectionBlock);
    EXPECT_EQ(newest.debugLimits.drawCallLimit, 4);
    EXPECT_EQ(newest.debugLimits.replayWeight, 0.5f);
    EXPECT_EQ(newest.fbPairCount, 1u);
    EXPECT_EQ(newest.drawCallCount, 7u);

    std::lock_guard lock(presenter.mutex);
    EXPECT_EQ(presenter.presented, (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(presenter.repeats, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(state.workloadId, 2u) << "each hand-over replays the last workload";
    std::lock_guard cursors(presentQueue.cursorMutex);
    EXPECT_EQ(presentQueue.barrier, 1) << "repeats finish no slot";
    EXPECT_EQ(presentQueue.writeCursor, 1);
}

} // namespace
} // namespace present_queue_test
