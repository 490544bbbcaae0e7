#pragma once
// Reading the process-wide external message queue in tests. The queue is shared
// by every test in the process, so each test picks out its own queue addresses
// and drops the rest (late messages of tests that already finished).
#include <chrono>
#include <cstdint>
#include <set>
#include <vector>

#include "pallix/external_messages.h"
#include "pallix/time.h"
#include "platform/clock.h"

namespace test {

struct ArrivedMessage {
    pallix::QueuedMessage message;
    int64_t arrival_ns; // host clock instant at which the test took it
};

/// Takes messages until `count` of them are for one of `queues` or `timeout` passed.
inline std::vector<ArrivedMessage> collect_messages(const std::set<uint32_t>& queues, size_t count,
                                                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::vector<ArrivedMessage> arrived;
    const int64_t deadline = pallix::time_since_start() + std::chrono::nanoseconds(timeout).count();
    while (arrived.size() < count) {
        const int64_t left_us = (deadline - pallix::time_since_start()) / 1000;
        pallix::QueuedMessage message{};
        if (left_us <= 0 || !pallix::take_external_message(message, left_us)) {
            break;
        }
        if (queues.count(message.mq) != 0) {
            arrived.push_back({message, platform::monotonic_ns()});
        }
    }
    return arrived;
}

/// Takes every message available now and returns their queues (other tests'
/// threads may be posting too, so callers look only for their own queues).
inline std::multiset<uint32_t> take_available_queues() {
    std::multiset<uint32_t> queues;
    pallix::QueuedMessage message{};
    while (pallix::try_take_external_message(message)) {
        queues.insert(message.mq);
    }
    return queues;
}

/// Drops every message posted so far.
inline void drain_external_messages() {
    pallix::QueuedMessage message{};
    while (pallix::try_take_external_message(message)) {
    }
}

} // namespace test
