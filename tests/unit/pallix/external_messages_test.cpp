// The external message queue: host threads post, the game thread takes.
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "external_messages_collect.h"
#include "pallix/external_messages.h"
#include "platform/clock.h"

namespace external_messages_test {
namespace {

using pallix::ExternalMessageKind;

// Restores the process-wide requeue flags after a test changed them.
class RequeueFlagsGuard {
public:
    RequeueFlagsGuard() : saved_(pallix::get_message_requeue_flags()) {}
    // Runs on every way out of the test body, including the early return of a failed ASSERT.
    ~RequeueFlagsGuard() { pallix::set_message_requeue_flags(saved_); }

private:
    uint32_t saved_;
};

// Listed in bit order: the value of a kind is the number of its bit in the requeue flags, from
// timer at 0 to DP at 6.
constexpr ExternalMessageKind all_kinds[] = {
    ExternalMessageKind::Timer, ExternalMessageKind::SP, ExternalMessageKind::SI, ExternalMessageKind::AI,
    ExternalMessageKind::VI,    ExternalMessageKind::PI, ExternalMessageKind::DP,
};

TEST(ExternalMessages, RequeueFlagOfEachKindComesFromItsBit) {
    RequeueFlagsGuard guard;
    // The port's set (timer, SP, DP), with SI, none, all, and its complement.
    const uint32_t flag_sets[] = {0x43, 0x47, 0x00, 0x7F, 0x3C};
    uint32_t mq = 0x80310000;
    for (uint32_t flags : flag_sets) {
        pallix::set_message_requeue_flags(flags);
        test::drain_external_messages();
        for (ExternalMessageKind kind : all_kinds) {
            const auto bit = static_cast<uint32_t>(kind);
            // Jam follows the parity of the bit while requeue follows the flags, so mixing up the
            // two would show. SP (bit 1) under 0x43 must arrive with jam off and requeue on.
            pallix::send_external_message(mq, 0x100 + bit, bit % 2 == 0, kind);
            const auto arrived = test::collect_messages({mq}, 1);
            ASSERT_EQ(arrived.size(), 1u) << "flags " << flags << " kind " << bit;
            EXPECT_EQ(arrived[0].message.msg, 0x100 + bit);
            EXPECT_EQ(arrived[0].message.jam, bit % 2 == 0);
            EXPECT_EQ(arrived[0].message.requeue, ((flags >> bit) & 1u) != 0) << "flags " << flags << " kind " << bit;
            mq += 0x20;
        }
    }
}

TEST(ExternalMessages, ExplicitRequeueFlagIsKept) {
    for (bool requeue : {false, true}) {
        const uint32_t mq = requeue ? 0x80320020 : 0x80320000;
        // This call names no kind, so there is no bit to look up and the flag given must arrive as
        // it is. Both values are tried.
        pallix::post_external_message(mq, 7, true, requeue);
        const auto arrived = test::collect_messages({mq}, 1);
        ASSERT_EQ(arrived.size(), 1u);
        EXPECT_EQ(arrived[0].message.requeue, requeue);
        EXPECT_TRUE(arrived[0].message.jam);
    }
}

TEST(ExternalMessages, QueueZeroIsNotPosted) {
    test::drain_external_messages();
    pallix::send_external_message(0, 1, false, ExternalMessageKind::DP);
    pallix::post_external_message(0, 2, false, true);
    // Only queue 0 is looked at, since other threads of the process may post to queues of their
    // own meanwhile.
    EXPECT_EQ(test::take_available_queues().count(0), 0u);
}

TEST(ExternalMessages, TimedTakeGivesUpWhenNothingArrives) {
    // Skip past anything other threads of the process still post.
    for (int attempt = 0; attempt < 100; ++attempt) {
        pallix::QueuedMessage message{};
        const int64_t start = platform::monotonic_ns();
        // The timeout is in microseconds, so this waits up to 20 ms. A message that arrives ends
        // the attempt without proving anything, and the next attempt measures from a new start.
        if (!pallix::take_external_message(message, 20'000)) {
            // One millisecond of slack below the timeout. There is no upper bound, so a busy
            // machine does not fail the test.
            EXPECT_GE(platform::monotonic_ns() - start, 19'000'000);
            return;
        }
    }
    FAIL() << "the timed take never gave up";
}

// Host threads post concurrently while the game thread consumes: every message
// arrives once, and one thread's messages keep their order.
TEST(ExternalMessages, ManyProducersOnRealThreadsAllArrive) {
    constexpr int producers = 6;
    constexpr uint32_t per_producer = 3000;
    constexpr uint32_t first_mq = 0x80330000;

    std::map<uint32_t, std::vector<uint32_t>> received;
    // Started before the producers so that taking overlaps with posting. Only this thread touches
    // received until it is joined, so the map needs no lock.
    std::thread consumer([&] {
        std::set<uint32_t> queues;
        for (int p = 0; p < producers; ++p) {
            queues.insert(first_mq + 0x20 * p);
        }
        // Stops after 6 * 3000 = 18000 messages for these queues, or after 60 seconds if some are
        // lost.
        for (const auto& arrived : test::collect_messages(queues, producers * per_producer, std::chrono::seconds(60))) {
            received[arrived.message.mq].push_back(arrived.message.msg);
        }
    });
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        // p is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([p] {
            for (uint32_t i = 0; i < per_producer; ++i) {
                pallix::post_external_message(first_mq + 0x20 * p, i, false, false);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    consumer.join();

    ASSERT_EQ(received.size(), static_cast<size_t>(producers));
    for (const auto& [mq, messages] : received) {
        ASSERT_EQ(messages.size(), per_producer) << "queue " << std::hex << mq;
        for (uint32_t i = 0; i < per_producer; ++i) {
            // Message i at position i rules out loss, duplicates and reordering for this producer.
            // A duplicate would use up one of the 18000 places and shift what follows.
            ASSERT_EQ(messages[i], i) << "queue " << std::hex << mq;
        }
    }
}

} // namespace
} // namespace external_messages_test
