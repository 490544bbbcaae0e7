#include "pallix/timers.h"

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

#include "pallix/counted_queue.h"
#include "pallix/external_messages.h"
#include "pallix/thread_names.h"
#include "pallix/time.h"
#include "platform/clock.h"

namespace pallix {

namespace {

constexpr size_t timer_queue_capacity = 192;
constexpr int64_t ns_per_ms = 1'000'000;

using TimerCommands = CountedQueue<TimerAction>;

TimerCommands& timer_commands() {
    // Never destroyed: the timer thread is never joined and outlives static destruction.
    static auto* commands = new TimerCommands(timer_queue_capacity);
    return *commands;
}

// Held by the timer thread while it reads or writes emulated RAM, so that the
// runtime can take the RAM away at shut-down without the thread inside it.
std::mutex& ram_mutex() {
    static auto* mutex = new std::mutex(); // the thread outlives static destruction
    return *mutex;
}
bool ram_released = false; // guarded by ram_mutex(); never goes back

// Armed timers in firing order: by value, then by guest address.
// MENDED: each entry keeps the value read when armed; keyed by the records, a stop and a new set fired twice.
// A record the game rewrites while it is armed (or re-sets before a stop has been
// applied) cannot break the ordering or hide the entry from a later removal.
class ArmedTimers {
public:
    bool empty() const { return by_value_.empty(); }

    void insert(uint32_t timer, uint64_t value) {
        // QUIRK: re-arming an address still armed is ignored, as the original's ordered set does.
        if (values_.emplace(timer, value).second) {
            by_value_.emplace(value, timer);
        }
    }

    void erase(uint32_t timer) {
        auto found = values_.find(timer);
        if (found == values_.end()) {
            return;
        }
        by_value_.erase({found->second, timer});
        values_.erase(found);
    }

    /// Removes and returns the earliest timer as {value, address}.
    std::pair<uint64_t, uint32_t> take_earliest() {
        auto first = by_value_.begin();
        std::pair<uint64_t, uint32_t> earliest = *first;
        by_value_.erase(first);
        values_.erase(earliest.second);
        return earliest;
    }

private:
    std::set<std::pair<uint64_t, uint32_t>> by_value_;
    std::unordered_map<uint32_t, uint64_t> values_;
};

void apply(uint8_t* rdram, ArmedTimers& armed, const TimerAction& action) {
    if (const auto* add = std::get_if<AddTimerAction>(&action)) {
        std::lock_guard lock(ram_mutex());
        if (!ram_released) {
            armed.insert(add->timer, timer_value(rdram, add->timer));
        }
    } else {
        armed.erase(std::get<RemoveTimerAction>(action).timer);
    }
}

} // namespace

void post_timer_action(const TimerAction& action) {
    timer_commands().push(action);
}

int32_t set_timer(uint8_t* rdram, uint32_t t, uint64_t countdown, uint64_t interval, uint32_t mq, uint32_t msg) {
    if (countdown == 0) {
        countdown = interval;
    }
    set_timer_interval(rdram, t, interval);
    set_timer_value(rdram, t, get_count64() + countdown);
    set_timer_mq(rdram, t, mq);
    set_timer_msg(rdram, t, msg);
    post_timer_action(AddTimerAction{t});
    return 0;
}

int32_t stop_timer(uint32_t t) {
    post_timer_action(RemoveTimerAction{t});
    return 0;
}

std::optional<uint64_t> expire_timer(uint8_t* rdram, uint32_t t, const std::function<void(uint32_t, uint32_t)>& post) {
    const uint32_t mq = timer_mq(rdram, t);
    const uint32_t msg = timer_msg(rdram, t);
    std::optional<uint64_t> next_value;
    if (const uint64_t interval = timer_interval(rdram, t); interval != 0) {
        next_value = get_count64() + interval;
        set_timer_value(rdram, t, *next_value);
    }
    // MENDED: posting is last: the receiver may reuse the record at once (a stack frame), so nothing reads it after.
    post(mq, msg);
    return next_value;
}

void release_timer_ram() {
    std::lock_guard lock(ram_mutex());
    ram_released = true;
}

void init_timers(uint8_t* rdram) {
    std::thread([rdram] { timer_thread_func(rdram); }).detach();
}

void timer_thread_func(uint8_t* rdram) {
    set_native_thread_name("Timer Thread");
    set_native_thread_priority(ThreadPriority::Highest);

    TimerCommands& commands = timer_commands();
    ArmedTimers armed;
    while (true) {
        TimerAction action;
        while (commands.try_pop(action)) {
            apply(rdram, armed, action);
        }
        if (armed.empty()) {
            commands.pop(action);
            apply(rdram, armed, action);
            continue;
        }

        const auto [value, timer] = armed.take_earliest();
        const int64_t remaining_ns = count_to_time(value) - platform::monotonic_ns();
        if (remaining_ns > 0) {
            // Whole milliseconds, truncated: a timer may fire up to 1 ms early.
            const int64_t wait_us = (remaining_ns / ns_per_ms) * 1000;
            if (commands.pop(action, wait_us)) {
                armed.insert(timer, value);
                apply(rdram, armed, action);
                continue;
            }
        }

        std::lock_guard lock(ram_mutex());
        if (ram_released) {
            continue; // the timer stays out: nothing fires any more
        }
        const std::optional<uint64_t> next_value = expire_timer(rdram, timer, [](uint32_t mq, uint32_t msg) {
            send_external_message(mq, msg, false, ExternalMessageKind::Timer);
        });
        if (next_value) {
            armed.insert(timer, *next_value);
        }
    }
}

} // namespace pallix
