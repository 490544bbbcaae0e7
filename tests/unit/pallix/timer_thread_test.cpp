// The timer thread: guest OSTimer records armed through commands, expiring into
// the external message queue. The thread runs for the life of the process once
// started (the runtime starts it once, by design), and a process holding it can no
// longer fork the other tests' children: each test runs in a child of its own,
// which starts the thread over its own emulated RAM.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "emulated_ram.h"
#include "external_messages_collect.h"
#include "pallix/time.h"
#include "pallix/timers.h"
#include "platform/clock.h"
#include "platform/thread_name.h"
#include "test_in_child.h"

namespace timer_thread_test {
namespace {

constexpr int64_t ms = 1'000'000;
// A timer may fire up to 1 ms before its instant; allow the µs rounding on top.
constexpr int64_t early_tolerance_ns = 1 * ms + 10'000;

uint64_t ms_in_counts(int64_t milliseconds) {
    return pallix::ns_to_count(static_cast<uint64_t>(milliseconds * ms));
}

test::EmulatedRam& timer_ram() {
    static test::EmulatedRam* ram = [] {
        auto* created = new test::EmulatedRam(); // lives as long as the detached thread
        pallix::init_timers(created->rdram());
        return created;
    }();
    return *ram;
}

// Arms a record directly with an absolute expiry value, as set_timer would.
void arm_at(uint32_t timer, uint64_t value, uint32_t mq, uint32_t msg) {
    uint8_t* rdram = timer_ram().rdram();
    pallix::set_timer_interval(rdram, timer, 0);
    pallix::set_timer_value(rdram, timer, value);
    pallix::set_timer_mq(rdram, timer, mq);
    pallix::set_timer_msg(rdram, timer, msg);
    pallix::post_timer_action(pallix::AddTimerAction{timer});
}

// Stops a periodic timer and waits until the thread has applied the stop: a
// one-shot marker set afterwards fires only once the stop is done, and everything
// the stopped timer posted before comes ahead of it.
void stop_and_settle(uint32_t timer, uint32_t marker_timer, uint32_t marker_mq) {
    pallix::stop_timer(timer);
    pallix::set_timer(timer_ram().rdram(), marker_timer, 0, 0, marker_mq, 0);
    const auto arrived = test::collect_messages({marker_mq}, 1);
    ASSERT_EQ(arrived.size(), 1u);
}

std::vector<uint32_t> messages_of(const std::vector<test::ArrivedMessage>& arrived) {
    std::vector<uint32_t> messages;
    for (const auto& a : arrived) {
        messages.push_back(a.message.msg);
    }
    return messages;
}

TEST_IN_CHILD(TimerThread, RecordKeepsLowHalfAtTheLowerWord) {
    const uint32_t timer = 0x80400000;
    pallix::set_timer_value(timer_ram().rdram(), timer, 0x1122334455667788ull);
    EXPECT_EQ(timer_ram().read_u32(timer + 0x10), 0x55667788u);
    EXPECT_EQ(timer_ram().read_u32(timer + 0x14), 0x11223344u);
}

TEST_IN_CHILD(TimerThread, FiresInOrderOfValueThenGuestAddress) {
    struct Armed {
        uint32_t timer;
        int64_t delay_ms; // after a common base instant
    };
    struct Case {
        const char* name;
        uint32_t mq;
        std::vector<Armed> armed; // in the order the commands are posted
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"by value", 0x80410000, {{0x80400100, 120}, {0x80400120, 0}, {0x80400140, 60}},
         {0x80400120, 0x80400140, 0x80400100}},
        {"equal values by address", 0x80410020, {{0x80400240, 0}, {0x80400200, 0}, {0x80400220, 0}},
         {0x80400200, 0x80400220, 0x80400240}},
        {"equal pair behind an earlier one", 0x80410040, {{0x80400320, 50}, {0x80400340, 0}, {0x80400300, 50}},
         {0x80400340, 0x80400300, 0x80400320}},
    };
    for (const Case& c : cases) {
        // Far enough ahead that every command is applied before the first expiry.
        const uint64_t base = pallix::get_count64() + ms_in_counts(300);
        for (const Armed& a : c.armed) {
            arm_at(a.timer, base + ms_in_counts(a.delay_ms), c.mq, a.timer);
        }
        const auto arrived = test::collect_messages({c.mq}, c.armed.size());
        EXPECT_EQ(messages_of(arrived), c.expected) << c.name;
        for (const auto& a : arrived) {
            const uint64_t value = pallix::timer_value(timer_ram().rdram(), a.message.msg);
            EXPECT_GE(a.arrival_ns, pallix::count_to_time(value) - early_tolerance_ns) << c.name;
            EXPECT_FALSE(a.message.jam);
        }
    }
}

TEST_IN_CHILD(TimerThread, StoppedTimerNeverPosts) {
    struct Case {
        const char* name;
        uint32_t timer, mq, sentinel, sentinel_mq;
        int64_t stop_after_ms; // 0: at once; later: while the thread waits for it
    };
    const Case cases[] = {
        {"stopped at once", 0x80400400, 0x80410100, 0x80400420, 0x80410120, 0},
        {"stopped while the thread waits for it", 0x80400440, 0x80410140, 0x80400460, 0x80410160, 60},
    };
    uint8_t* rdram = timer_ram().rdram();
    for (const Case& c : cases) {
        pallix::set_timer(rdram, c.timer, ms_in_counts(300), 0, c.mq, 1);
        if (c.stop_after_ms > 0) {
            platform::sleep_ns(c.stop_after_ms * ms);
        }
        pallix::stop_timer(c.timer);
        // Expires after the stopped one would have: its message comes first if the stop failed.
        pallix::set_timer(rdram, c.sentinel, ms_in_counts(500), 0, c.sentinel_mq, 2);
        const auto arrived = test::collect_messages({c.mq, c.sentinel_mq}, 1);
        ASSERT_EQ(arrived.size(), 1u) << c.name;
        EXPECT_EQ(arrived[0].message.mq, c.sentinel_mq) << c.name;
    }
}

// The game rewrites a record as soon as it stopped it, before the thread has
// applied the stop: the old arming must go, the new one must fire once, at its own
// instant. The old instant lies before the new one, so an old entry left armed
// would post the rewritten message early. The order holds however late this thread
// runs; only a run in which the old instant came before the stop and the rewrite
// were done proves nothing (the old arming may rightly fire), and is made again.
TEST_IN_CHILD(TimerThread, SetAgainRightAfterStopFiresOnlyTheNewArming) {
    uint8_t* rdram = timer_ram().rdram();
    const uint32_t timer = 0x80400480;
    const uint32_t mq = 0x80410180;
    const uint32_t armed_mq = 0x804101A0;
    constexpr uint32_t marker_msg = 5;
    for (int attempt = 1;; ++attempt) {
        ASSERT_LE(attempt, 20) << "the stop never came before the old instant";
        // Two other timers around it, so the stop has to find it among several.
        const uint64_t base = pallix::get_count64();
        arm_at(0x804004A0, base + ms_in_counts(200), mq, 2);
        arm_at(0x804004C0, base + ms_in_counts(300), mq, 3);
        const uint64_t old_value = base + ms_in_counts(400);
        arm_at(timer, old_value, mq, 1);
        // Fires once the thread has applied the commands before it: all three are armed.
        pallix::set_timer(rdram, 0x804005C0, 0, 0, armed_mq, 0);
        ASSERT_EQ(test::collect_messages({armed_mq}, 1).size(), 1u);

        pallix::stop_timer(timer);
        // Counted from now, past base: expires after the old instant and both neighbours.
        pallix::set_timer(rdram, timer, ms_in_counts(500), 0, mq, 4);
        const int64_t new_instant = pallix::count_to_time(pallix::timer_value(rdram, timer));
        const bool stopped_in_time = platform::monotonic_ns() < pallix::count_to_time(old_value) - early_tolerance_ns;
        // A marker after the new arming's instant closes the window.
        pallix::set_timer(rdram, 0x804004E0, ms_in_counts(700), 0, mq, marker_msg);

        std::vector<test::ArrivedMessage> arrived;
        while (arrived.empty() || arrived.back().message.msg != marker_msg) {
            const auto next = test::collect_messages({mq}, 1);
            ASSERT_EQ(next.size(), 1u) << "the marker never came";
            arrived.push_back(next[0]);
        }
        if (!stopped_in_time) {
            continue;
        }
        ASSERT_EQ(messages_of(arrived), (std::vector<uint32_t>{2, 3, 4, marker_msg}));
        EXPECT_GE(arrived[2].arrival_ns, new_instant - early_tolerance_ns) << "the old arming fired";
        return;
    }
}

TEST_IN_CHILD(TimerThread, StoppingATimerThatIsNotArmedChangesNothing) {
    uint8_t* rdram = timer_ram().rdram();
    EXPECT_EQ(pallix::stop_timer(0x80400500), 0);
    pallix::set_timer(rdram, 0x80400520, ms_in_counts(20), 0, 0x80410200, 9);
    const auto arrived = test::collect_messages({0x80410200}, 1);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].message.msg, 9u);
}

TEST_IN_CHILD(TimerThread, ZeroCountdownUsesTheInterval) {
    uint8_t* rdram = timer_ram().rdram();
    const uint32_t timer = 0x80400600;
    const uint32_t mq = 0x80410300;
    const uint64_t interval = ms_in_counts(150);

    const uint64_t before = pallix::get_count64();
    EXPECT_EQ(pallix::set_timer(rdram, timer, 0, interval, mq, 0x55), 0);
    const uint64_t after = pallix::get_count64();
    const uint64_t value = pallix::timer_value(rdram, timer);
    EXPECT_EQ(pallix::timer_interval(rdram, timer), interval);
    EXPECT_GE(value, before + interval);
    EXPECT_LE(value, after + interval);
    EXPECT_EQ(pallix::timer_mq(rdram, timer), mq);
    EXPECT_EQ(pallix::timer_msg(rdram, timer), 0x55u);

    const auto arrived = test::collect_messages({mq}, 1);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_GE(arrived[0].arrival_ns, pallix::count_to_time(value) - early_tolerance_ns);
    stop_and_settle(timer, 0x80400620, 0x80410320);
}

TEST_IN_CHILD(TimerThread, ZeroCountdownAndIntervalFiresOnceAtOnce) {
    uint8_t* rdram = timer_ram().rdram();
    const uint32_t timer = 0x80400700;
    const uint32_t mq = 0x80410400;
    const uint64_t before = pallix::get_count64();
    pallix::set_timer(rdram, timer, 0, 0, mq, 0x77);
    const uint64_t after = pallix::get_count64();
    EXPECT_GE(pallix::timer_value(rdram, timer), before);
    EXPECT_LE(pallix::timer_value(rdram, timer), after);

    const auto first = test::collect_messages({mq}, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].message.msg, 0x77u);

    // A marker well after: nothing else from the one-shot timer may come before it.
    const uint32_t marker_mq = 0x80410420;
    pallix::set_timer(rdram, 0x80400720, ms_in_counts(200), 0, marker_mq, 0);
    const auto later = test::collect_messages({mq, marker_mq}, 1);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].message.mq, marker_mq);
}

TEST_IN_CHILD(TimerThread, PeriodicTimerRepeats) {
    uint8_t* rdram = timer_ram().rdram();
    const uint32_t timer = 0x80400800;
    const uint32_t mq = 0x80410500;
    constexpr int64_t interval_ms = 30;
    constexpr size_t repeats = 4;

    pallix::set_timer(rdram, timer, ms_in_counts(interval_ms), ms_in_counts(interval_ms), mq, 0x99);
    const int64_t first_instant = pallix::count_to_time(pallix::timer_value(rdram, timer));
    const auto arrived = test::collect_messages({mq}, repeats);
    stop_and_settle(timer, 0x80400820, 0x80410520);

    ASSERT_EQ(arrived.size(), repeats);
    for (const auto& a : arrived) {
        EXPECT_EQ(a.message.msg, 0x99u);
    }
    // Each repetition is armed an interval after the previous one fired.
    const int64_t least_span = (repeats - 1) * (interval_ms * ms - early_tolerance_ns) - early_tolerance_ns;
    EXPECT_GE(arrived.back().arrival_ns - first_instant, least_span);
}

// A periodic timer whose value lies intervals behind (the timer thread stalled, or
// the game was held up) fires once and re-arms an interval from now: no burst of
// the intervals it missed.
TEST_IN_CHILD(TimerThread, PeriodicTimerFarBehindFiresOnceNotACatchUpBurst) {
    uint8_t* rdram = timer_ram().rdram();
    const uint32_t timer = 0x80400900;
    const uint32_t mq = 0x80410600;
    // Long enough that no second firing is due while the test looks.
    const uint64_t interval = ms_in_counts(400);
    constexpr uint64_t missed = 3;
    // The count starts at the time origin: it must have run past the missed intervals.
    while (pallix::get_count64() <= missed * interval) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    const uint64_t armed_at = pallix::get_count64();
    pallix::set_timer_interval(rdram, timer, interval);
    pallix::set_timer_value(rdram, timer, armed_at - missed * interval);
    pallix::set_timer_mq(rdram, timer, mq);
    pallix::set_timer_msg(rdram, timer, 0x77);
    pallix::post_timer_action(pallix::AddTimerAction{timer});
    const auto first = test::collect_messages({mq}, 1);
    ASSERT_EQ(messages_of(first), (std::vector<uint32_t>{0x77}));
    // A catch-up would have posted the missed intervals at once, right behind the first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::multiset<uint32_t> more = test::take_available_queues();
    EXPECT_EQ(more.count(mq), 0u);
    const uint64_t next_value = pallix::timer_value(rdram, timer);
    stop_and_settle(timer, 0x80400920, 0x80410620);
    // Re-armed an interval after it fired, which was after it was armed.
    EXPECT_GE(next_value, armed_at + interval);
}

// A one-shot timer lives on the stack frame of the routine that waits for it, so the
// game reuses the record as soon as the message wakes it; the timer thread may be
// descheduled right after posting. Reading the interval then found stack data and
// re-armed the address far in the future, and the game's next arming at the same
// address was taken for that one and never fired.
TEST_IN_CHILD(TimerThread, ExpiryLeavesTheRecordAloneOnceTheMessageIsPosted) {
    struct Case {
        const char* name;
        uint32_t timer;
        uint64_t interval;
    };
    const Case cases[] = {{"one-shot", 0x80400A00, 0}, {"periodic", 0x80400A20, ms_in_counts(30)}};
    // What the game's next frame leaves in the record's words.
    constexpr uint64_t reused_interval = 0x0000003C12345678ull;
    constexpr uint64_t reused_value = 0x0000004F87654321ull;
    uint8_t* rdram = timer_ram().rdram();
    for (const Case& c : cases) {
        pallix::set_timer_interval(rdram, c.timer, c.interval);
        pallix::set_timer_value(rdram, c.timer, 1);
        pallix::set_timer_mq(rdram, c.timer, 0x80410700);
        pallix::set_timer_msg(rdram, c.timer, 0x42);

        std::vector<uint32_t> posted;
        uint64_t value_when_posted = 0;
        const uint64_t before = pallix::get_count64();
        const std::optional<uint64_t> next = pallix::expire_timer(rdram, c.timer, [&](uint32_t mq, uint32_t msg) {
            posted = {mq, msg};
            value_when_posted = pallix::timer_value(rdram, c.timer);
            pallix::set_timer_interval(rdram, c.timer, reused_interval);
            pallix::set_timer_value(rdram, c.timer, reused_value);
            pallix::set_timer_mq(rdram, c.timer, 0);
        });

        EXPECT_EQ(posted, (std::vector<uint32_t>{0x80410700, 0x42})) << c.name;
        EXPECT_EQ(pallix::timer_interval(rdram, c.timer), reused_interval) << c.name;
        EXPECT_EQ(pallix::timer_value(rdram, c.timer), reused_value) << c.name;
        if (c.interval == 0) {
            EXPECT_FALSE(next.has_value()) << c.name;
            EXPECT_EQ(value_when_posted, 1u) << c.name;
        } else {
            ASSERT_TRUE(next.has_value()) << c.name;
            EXPECT_GE(*next, before + c.interval) << c.name;
            EXPECT_LE(*next, pallix::get_count64() + c.interval) << c.name;
            EXPECT_EQ(value_when_posted, *next) << c.name << ": the next value is written before the message goes";
        }
    }
}

TEST_IN_CHILD(TimerThread, ThreadNamesItself) {
    timer_ram();
    // The thread names itself once it runs: look for it among the process's threads.
    bool found = false;
    for (int attempt = 0; attempt < 500 && !found; ++attempt) {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            const long tid = std::stol(task.path().filename().string());
            if (name == "Timer Thread" && platform::thread_name_of(tid) == "Timer Thread") {
                found = true;
            }
        }
        if (!found) {
            platform::sleep_ns(10 * ms);
        }
    }
    EXPECT_TRUE(found);
}

} // namespace
} // namespace timer_thread_test
