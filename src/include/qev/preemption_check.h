#pragma once
// The pre-emption check that every translated function makes on entry: a host
// thread raises a request every 2 ms, and the first translated function entered
// on an eligible guest thread takes it and yields, so that host messages reach
// higher-priority threads while a low-priority thread computes.
#include <atomic>
#include <cstdint>

namespace qev {

namespace preemption_detail {

/// The pending request: raised by the request thread, cleared by its one taker.
extern std::atomic<bool> request;

/// Whether QEV_NO_PREEMPT is set (with any value).
bool read_no_preempt_switch();

/// The checks after the request was seen: a guest thread of a started game, of
/// priority at most 99 with interrupts unmasked, that wins the request.
bool take_request(uint8_t* rdram);

} // namespace preemption_detail

/// Asked at the entry of every translated function: true when the caller is to
/// call pallix::yield_for_preemption before its body. Inline so that the common
/// path (no request pending) is two loads, with no call and no lock.
inline bool should_preempt(uint8_t* rdram) {
    static const bool disabled = preemption_detail::read_no_preempt_switch();
    if (disabled) {
        return false;
    }
    // The request carries no data, so the plain load needs no ordering.
    if (!preemption_detail::request.load(std::memory_order_relaxed)) {
        return false;
    }
    return preemption_detail::take_request(rdram);
}

} // namespace qev
