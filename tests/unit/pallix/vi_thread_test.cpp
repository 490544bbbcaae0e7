// The VI thread: 60 Hz pacing anchored to the time origin, the idle display before
// a game starts, and the retrace and AI messages after. Each scenario runs the real
// event threads over the counting renderer in a process of its own.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gfx_event_scenario.h"
#include "pallix/events.h"
#include "pallix/external_messages.h"
#include "pallix/time.h"
#include "pallix/vi.h"
#include "trelic/game_status.h"

namespace vi_thread_test {
namespace {

using test::RendererCall;
using namespace std::chrono_literals;

// Scenarios tell messages apart by comparing their mq with these two addresses, so the two must
// differ. No queue structure is written to RAM at either address.
constexpr uint32_t vi_queue = 0x80400000;
constexpr uint32_t ai_queue = 0x80400020;
constexpr uint32_t vi_message = 0x11;
constexpr uint32_t ai_message = 0x22;
// Both origins lie in the framebuffer at 0x100000. They are 0x25800 (153600) bytes apart, which is
// 240 steps of 0x280 bytes.
constexpr uint32_t idle_origin_b = 0x100000 + 0x280;
constexpr uint32_t idle_origin_a = 0x100000 + 0x25A80;
// About 16.67 million ns. It stays a double so that dividing an elapsed time by it keeps the
// fraction: 3 s gives 180 ticks, 100 ms gives 6.
constexpr double ns_per_tick = 1e9 / 60.0;

// Atomic because tick callbacks raise it on the VI thread while the scenario reads it. Nothing
// resets it; each scenario starts from zero because it has a process of its own.
std::atomic<int> ticks{0};

void count_tick() {
    ticks++;
}

// Takes every posted message now; returns how many were for `queue`.
int take_messages_for(uint32_t queue) {
    int count = 0;
    pallix::QueuedMessage message{};
    while (pallix::try_take_external_message(message)) {
        count += message.mq == queue ? 1 : 0;
    }
    return count;
}

class ViThreadTest : public test::EventThreadsTest {};

// The game status is never set to Started here, which keeps the VI thread on its idle path. The
// scenario lets it run, stops the threads, then checks the recorded calls for order, number and
// registers.
TEST_F(ViThreadTest, IdleDisplayBeforeAGameStarts) {
    auto scenario = [](test::ScenarioChecks& c) {
        test::EmulatedRam ram;
        auto log = test::install_counting_renderer();
        // Registered, but no game runs: neither message may go out.
        pallix::set_vi_event(ram.rdram(), vi_queue, vi_message, 1);
        pallix::set_event_message(ram.rdram(), pallix::event_ai, ai_queue, ai_message);
        pallix::set_events_callbacks(count_tick, nullptr);
        pallix::init_events(ram.rdram(), test::no_window);
        // Twenty updates take about a third of a second at 60 Hz; the 5 s limit leaves room for a
        // loaded machine.
        c.check(log->wait_for(RendererCall::UpdateScreen, 20, 5s), "20 screen updates within 5 s");
        test::stop_event_threads();

        // Other kinds of renderer call are left out, since one landing between a pair would upset
        // the even and odd positions checked next.
        std::vector<test::RecordedRendererCall> idle;
        for (const auto& call : log->calls()) {
            if (call.kind == RendererCall::SendDummyWorkload || call.kind == RendererCall::UpdateScreen) {
                idle.push_back(call);
            }
        }
        // One dummy workload, then one screen update, per tick.
        for (size_t i = 0; i < idle.size(); i++) {
            // Position 0 must be a dummy workload, 1 an update, 2 a dummy workload and so on, so
            // the sequence also has to begin with a dummy workload.
            const RendererCall expected = i % 2 == 0 ? RendererCall::SendDummyWorkload : RendererCall::UpdateScreen;
            c.check(idle[i].kind == expected, "dummy workload and screen update alternate at call " + std::to_string(i));
            if (idle[i].kind == RendererCall::SendDummyWorkload) {
                c.check(idle[i].framebuffer == 0x100000, "dummy workload on framebuffer 0x100000");
            }
        }
        const size_t updates = log->count(RendererCall::UpdateScreen);
        const size_t dummies = log->count(RendererCall::SendDummyWorkload);
        // The threads may stop between the two calls of a pair, so 21 dummy workloads with 20
        // updates pass. 20 with 21 would mean an update without its workload, and fail.
        c.check(dummies == updates || dummies == updates + 1, "as many dummy workloads as screen updates");
        // A tick finding the last one's update still queued posts neither.
        c.check(dummies <= static_cast<size_t>(ticks.load()),
                "at most one dummy workload per tick: " + std::to_string(dummies) + " for " + std::to_string(ticks.load()) +
                    " ticks");

        // Each update carries the registers of the previous tick: init_events showed
        // mode B, the first tick B again, then A, B, A ...
        std::vector<uint32_t> origins;
        for (const auto& call : idle) {
            if (call.kind == RendererCall::UpdateScreen) {
                origins.push_back(call.vi_regs.origin);
                c.check(call.vi_regs.status == 0x311E && call.vi_regs.width == 0x140 && call.vi_regs.h_start == 0x6C02EC &&
                            call.vi_regs.y_scale == 0x400 && call.vi_regs.v_start == 0x2501FF && call.vi_regs.intr == 2,
                        "idle mode registers");
            }
        }
        for (size_t i = 0; i < origins.size(); i++) {
            // Updates 0 and 1 both expect B, then 2 expects A, 3 B and 4 A. After the repeated
            // start, odd positions are B and even ones A.
            const uint32_t expected = i == 0 ? idle_origin_b : (i % 2 == 1 ? idle_origin_b : idle_origin_a);
            c.check(origins[i] == expected, "origin of screen update " + std::to_string(i) + ": " + std::to_string(origins[i]));
        }
        c.check(take_messages_for(vi_queue) == 0, "no retrace message before a game starts");
        c.check(take_messages_for(ai_queue) == 0, "no AI message before a game starts");
    };
    EXPECT_SCENARIO(scenario);
}

// With a retrace count of 1 each tick posts one message, so counting messages over a measured time
// gives the tick rate.
TEST_F(ViThreadTest, RetracesAtSixtyHertz) {
    auto scenario = [](test::ScenarioChecks& c) {
        test::EmulatedRam ram;
        test::install_counting_renderer();
        pallix::set_vi_event(ram.rdram(), vi_queue, vi_message, 1);
        // Set before init_events starts the threads, so that the first tick already finds a game
        // running.
        trelic::set_game_status(trelic::GameStatus::Started);
        pallix::init_events(ram.rdram(), test::no_window);

        std::this_thread::sleep_for(200ms);
        // Drops the messages of the start-up period, so that the count below covers only the
        // window opened on the next line.
        take_messages_for(vi_queue);
        const int64_t begin = pallix::time_since_start();
        std::this_thread::sleep_for(3s);
        const int count = take_messages_for(vi_queue);
        const int64_t end = pallix::time_since_start();

        // The due number comes from the measured time, since a sleep may last longer than asked.
        // For exactly 3 s it is 180, and 162 to 198 messages pass.
        const double expected = static_cast<double>(end - begin) / ns_per_tick;
        c.check(count >= expected * 0.9 && count <= expected * 1.1,
                std::to_string(count) + " retraces where " + std::to_string(expected) + " were due");
        test::stop_event_threads();
    };
    EXPECT_SCENARIO(scenario);
}

// Zero means the stall has not ended. The scenario polls for another value, so the callback stores
// the time only after its sleep.
std::atomic<int64_t> stall_end_ns{0};

// On the tenth tick: drop what was posted so far, then hold the VI thread for 300 ms.
void stall_tenth_tick() {
    // The counter passes 10 once, so only one tick stalls. The sleep blocks the thread that posts
    // the retraces, so none are added until it returns.
    if (++ticks == 10) {
        take_messages_for(vi_queue);
        std::this_thread::sleep_for(300ms);
        stall_end_ns = pallix::time_since_start();
    }
}

TEST_F(ViThreadTest, LateTicksAreNotMadeUp) {
    auto scenario = [](test::ScenarioChecks& c) {
        test::EmulatedRam ram;
        test::install_counting_renderer();
        pallix::set_vi_event(ram.rdram(), vi_queue, vi_message, 1);
        trelic::set_game_status(trelic::GameStatus::Started);
        pallix::set_events_callbacks(stall_tenth_tick, nullptr);
        pallix::init_events(ram.rdram(), test::no_window);

        while (stall_end_ns.load() == 0) {
            std::this_thread::sleep_for(1ms);
        }
        std::this_thread::sleep_for(100ms);
        const int count = take_messages_for(vi_queue);
        // The clock is read after the messages were taken, so a delay between the two can only
        // widen the allowance, never make a correct count fail.
        const double window_ticks = static_cast<double>(pallix::time_since_start() - stall_end_ns.load()) / ns_per_tick;

        // About 18 ticks were missed: making them up would post them all at once.
        c.check(count >= 1, "retraces go on after the stall");
        // A 100 ms window holds about 6 ticks, so up to about 9 messages pass. Making up the 18
        // missed ticks would bring about 24.
        c.check(count <= window_ticks + 3, std::to_string(count) + " retraces in " + std::to_string(window_ticks) +
                                               " ticks' time after a 300 ms stall");
        test::stop_event_threads();
    };
    EXPECT_SCENARIO(scenario);
}

// What one tick posted. The flags gather with OR, so a single odd message marks the whole tick
// even when others were as expected.
struct TickMessages {
    int vi = 0;
    int ai = 0;
    bool vi_requeue = false;
    bool ai_requeue = false;
    bool any_jam = false;
    bool wrong_message = false;
};
// Guards tick_messages, which the callback fills and the scenario reads. recording_done is atomic
// instead, so the scenario can poll it without the lock.
std::mutex tick_messages_mutex;
std::vector<TickMessages> tick_messages;
std::atomic<bool> recording_done{false};

// Runs at the end of each tick, after its messages were posted: takes exactly this
// tick's messages. Pauses the VI events after 20 ticks and stops recording after 30.
void record_tick_messages() {
    TickMessages tick;
    pallix::QueuedMessage message{};
    while (pallix::try_take_external_message(message)) {
        if (message.mq == vi_queue) {
            tick.vi++;
            tick.vi_requeue |= message.requeue;
            tick.wrong_message |= message.msg != vi_message;
        } else if (message.mq == ai_queue) {
            tick.ai++;
            tick.ai_requeue |= message.requeue;
            tick.wrong_message |= message.msg != ai_message;
        }
        tick.any_jam |= message.jam;
    }
    std::lock_guard lock(tick_messages_mutex);
    // Ticks go on until the threads are stopped. Later ones still drain their messages but are not
    // stored, which keeps the list at 30 entries.
    if (recording_done) {
        return;
    }
    tick_messages.push_back(tick);
    // The tick is stored before the size is compared, so index 19 is the last one posted with
    // events on and index 20 the first paused one.
    if (tick_messages.size() == 20) {
        pallix::set_vi_events_paused(true);
    }
    if (tick_messages.size() == 30) {
        recording_done = true;
    }
}

TEST_F(ViThreadTest, RetraceEverySecondTickAiEveryTickNoneWhilePaused) {
    auto scenario = [](test::ScenarioChecks& c) {
        test::EmulatedRam ram;
        auto log = test::install_counting_renderer();
        // Requeue only AI messages, to tell the two kinds apart.
        pallix::set_message_requeue_flags(1u << static_cast<uint32_t>(pallix::ExternalMessageKind::AI));
        pallix::set_event_message(ram.rdram(), pallix::event_ai, ai_queue, ai_message);
        trelic::set_game_status(trelic::GameStatus::Started);
        pallix::set_vi_event(ram.rdram(), vi_queue, vi_message, 2);
        pallix::set_events_callbacks(record_tick_messages, nullptr);
        pallix::init_events(ram.rdram(), test::no_window);

        while (!recording_done.load()) {
            std::this_thread::sleep_for(5ms);
        }
        // Screen updates go on while the events are paused.
        c.check(log->wait_for(RendererCall::UpdateScreen, 30, 3s), "a screen update for every tick");
        test::stop_event_threads();

        std::lock_guard lock(tick_messages_mutex);
        for (size_t i = 0; i < tick_messages.size(); i++) {
            const TickMessages& tick = tick_messages[i];
            const bool paused = i >= 20;
            // A retrace count of 2 posts on the first tick and then on every other one: index 0
            // has a message, 1 none, 2 has one, up to 18.
            const int expected_vi = paused ? 0 : (i % 2 == 0 ? 1 : 0);
            const int expected_ai = paused ? 0 : 1;
            c.check(tick.vi == expected_vi, "tick " + std::to_string(i) + ": " + std::to_string(tick.vi) + " retrace messages");
            c.check(tick.ai == expected_ai, "tick " + std::to_string(i) + ": " + std::to_string(tick.ai) + " AI messages");
            // Only the AI kind was given a requeue flag, so a retrace message carrying one has the
            // wrong kind. Paused ticks have no AI message to show the flag, hence the exception
            // for zero.
            c.check(!tick.vi_requeue && (tick.ai == 0 || tick.ai_requeue), "messages carry the VI and AI kinds");
            c.check(!tick.any_jam && !tick.wrong_message, "messages as registered, not jammed");
        }
    };
    EXPECT_SCENARIO(scenario);
}

// The first screen update holds the Gfx thread until the test lets it go.
struct HeldScreenUpdate {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
};
HeldScreenUpdate held_update;

void hold_first_screen_update() {
    std::unique_lock lock(held_update.mutex);
    // Once released is set it stays set, so every later update passes straight through.
    if (held_update.released) {
        return;
    }
    held_update.holding = true;
    held_update.changed.notify_all();
    // Waiting gives up the mutex, which the scenario needs to see holding and to set released. The
    // predicate keeps a spurious wake-up from ending the hold.
    held_update.changed.wait(lock, [] { return held_update.released; });
}

TEST_F(ViThreadTest, ASlowRendererGathersNoScreenUpdatesAndDrawsTheGamesTasksInTheOrderPosted) {
    auto scenario = [](test::ScenarioChecks& c) {
        test::EmulatedRam ram;
        test::CountingRendererSettings settings;
        settings.on_update_screen = hold_first_screen_update;
        auto log = test::install_counting_renderer(settings);
        trelic::set_game_status(trelic::GameStatus::Started);
        pallix::set_events_callbacks(count_tick, nullptr);
        pallix::init_events(ram.rdram(), test::no_window);

        {
            std::unique_lock lock(held_update.mutex);
            // The predicate is tested before waiting, so a notification sent before the scenario
            // got here is not lost.
            c.check(held_update.changed.wait_for(lock, 5s, [] { return held_update.holding; }),
                    "the first screen update is held");
        }
        // Twenty ticks pass while the renderer is busy with one update; then the game
        // hands over three graphics tasks.
        const int held_at = ticks.load();
        // The tick count can only advance if the VI thread does not wait for the busy renderer;
        // otherwise this loop would not end.
        while (ticks.load() < held_at + 20) {
            std::this_thread::sleep_for(1ms);
        }
        constexpr uint32_t tasks[] = {0x80300000, 0x80300040, 0x80300080};
        for (const uint32_t task : tasks) {
            ram.write_u32(task + 0x00, 1); // graphics
            // Gives each task its own data pointer, 0x80310000 for the first, by which the
            // recorded calls are matched to the tasks below.
            ram.write_u32(task + 0x30, task + 0x10000);
            pallix::submit_rsp_task(ram.rdram(), task);
        }
        {
            // The flag changes under the mutex so that the Gfx thread cannot miss it between
            // testing its predicate and going to sleep.
            std::lock_guard lock(held_update.mutex);
            held_update.released = true;
        }
        held_update.changed.notify_all();
        c.check(log->wait_for(RendererCall::SendDl, 3, 5s), "the graphics tasks are drawn");
        test::stop_event_threads();

        // The held update, the one queued while it was drawn, then the tasks in their order.
        size_t updates_before_tasks = 0;
        std::vector<uint32_t> drawn;
        for (const auto& call : log->calls()) {
            if (call.kind == RendererCall::SendDl) {
                drawn.push_back(call.task.data_ptr);
            } else if (call.kind == RendererCall::UpdateScreen && drawn.empty()) {
                updates_before_tasks++;
            }
        }
        // Had each of the twenty ticks queued an update of its own, about 21 would stand before
        // the tasks instead of 2.
        c.check(updates_before_tasks == 2, std::to_string(updates_before_tasks) + " screen updates before the tasks");
        // The size is tested first, so a run that drew fewer tasks fails the check without
        // indexing past the end.
        c.check(drawn.size() >= 3 && drawn[0] == tasks[0] + 0x10000 && drawn[1] == tasks[1] + 0x10000 &&
                    drawn[2] == tasks[2] + 0x10000,
                "the tasks are drawn in the order posted");
    };
    EXPECT_SCENARIO(scenario);
}

} // namespace
} // namespace vi_thread_test
