#pragma once
// The pre-emption check that every translated function makes on entry: a host
// thread raises a request every 2 ms, and the first translated function entered
// on an eligible guest thread takes it and yields, so that host messages reach
// higher-priority threads while a low-priority thread computes.
#include <atomic>
#include <cstdint>

namespace qev {

namespace preemption_detail {

/// What a check must look at, in one byte so that the common path is one load: a
/// pending request, and the QEV_NO_PREEMPT switch while unread or once read as set.
/// Zero (a read switch that is off, no request) means nothing to do.
enum Attention : uint8_t { attention_request = 1, attention_switch_unread = 2, attention_switch_set = 4 };
extern std::atomic<uint8_t> attention;

/// A check that found something to look at, with what it found.
bool attend(uint8_t* rdram, uint8_t seen);

/// Raises a request (the request thread's work).
void raise_request();
/// A request is raised and not taken yet.
bool request_raised();

} // namespace preemption_detail

/// Asked at the entry of every translated function: true when the caller is to
/// call pallix::yield_for_preemption before its body. Always inline (the inliner's
/// growth limits would leave it out of line in large batches of translated
/// functions) so that the common path (switch read as off, no request pending) is
/// one load, with no call and no lock.
[[gnu::always_inline]] inline bool should_preempt(uint8_t* rdram) {
    // The flags carry no data, so a plain load needs no ordering.
    const uint8_t seen = preemption_detail::attention.load(std::memory_order_relaxed);
    if (seen == 0) [[likely]] {
        return false;
    }
    return preemption_detail::attend(rdram, seen);
}

} // namespace qev
