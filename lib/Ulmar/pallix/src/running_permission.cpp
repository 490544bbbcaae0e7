#include "pallix/running_permission.h"

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace pallix {

namespace {

#if defined(__linux__)
// The futex calls directly: the word is a plain 32-bit futex, and the sleeper bit
// already tells a granting thread whether anybody sleeps, so no waiter count is kept.
void sleep_while(std::atomic<uint32_t>& word, uint32_t value) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}
void wake_sleeper(std::atomic<uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
#else
void sleep_while(std::atomic<uint32_t>& word, uint32_t value) {
    word.wait(value, std::memory_order_acquire);
}
void wake_sleeper(std::atomic<uint32_t>& word) {
    word.notify_one();
}
#endif

} // namespace

void RunningPermission::wake() {
    wake_sleeper(word_);
}

void RunningPermission::wait_for_grant() {
    for (int spin = spins; spin > 0; --spin) {
        if ((word_.load(std::memory_order_acquire) & ~sleeper_bit) != taken_) {
            return;
        }
    }
    uint32_t seen = word_.load(std::memory_order_acquire);
    while ((seen & ~sleeper_bit) == taken_) {
        if ((seen & sleeper_bit) == 0 &&
            !word_.compare_exchange_weak(seen, seen | sleeper_bit, std::memory_order_acquire)) {
            continue; // `seen` holds the word as it is now
        }
        sleep_while(word_, seen | sleeper_bit);
        seen = word_.load(std::memory_order_acquire);
    }
    if ((seen & sleeper_bit) != 0) {
        // Awake again: later grants need not call the operating system.
        word_.fetch_and(~sleeper_bit, std::memory_order_relaxed);
    }
}

} // namespace pallix
