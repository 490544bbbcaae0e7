#pragma once
// The pre-emption check that every translated function makes on entry: a host
// thread raises a request every 2 ms, and the first translated function entered
// on an eligible guest thread takes it and yields, so that host messages reach
// higher-priority threads while a low-priority thread computes.
#include <atomic>
#include <cstdint>

namespace qev {

namespace preemption_detail {

/// What the check knows of QEV_NO_PREEMPT. It starts unread and holds the switch's
/// answer after the first check, so the common path needs no guarded static.
enum class NoPreemptSwitch : uint8_t { unset, unread, set };
extern std::atomic<NoPreemptSwitch> no_preempt_switch;

/// The pending request: raised by the request thread, cleared by its one taker.
extern std::atomic<bool> request;

/// The first check of the process: reads the switch, then checks as any other.
bool first_check(uint8_t* rdram);

/// The checks after the request was seen: a guest thread of a started game, of
/// priority at most 99 with interrupts unmasked, that wins the request.
bool take_request(uint8_t* rdram);

} // namespace preemption_detail

/// Asked at the entry of every translated function: true when the caller is to
/// call pallix::yield_for_preemption before its body. Always inline (the inliner's
/// growth limits would leave it out of line in large batches of translated
/// functions) so that the common path (no request pending) is two loads, with no
/// call and no lock.
[[gnu::always_inline]] inline bool should_preempt(uint8_t* rdram) {
    using preemption_detail::NoPreemptSwitch;
    // The switch and the request carry no data, so plain loads need no ordering.
    const NoPreemptSwitch no_preempt = preemption_detail::no_preempt_switch.load(std::memory_order_relaxed);
    if (no_preempt != NoPreemptSwitch::unset) [[unlikely]] {
        return no_preempt == NoPreemptSwitch::unread && preemption_detail::first_check(rdram);
    }
    if (!preemption_detail::request.load(std::memory_order_relaxed)) {
        return false;
    }
    return preemption_detail::take_request(rdram);
}

} // namespace qev
