#pragma once
// A guest thread's permission to run: a counting grant that whoever hands the
// processor to the thread gives, and that the thread alone waits for.
//
// The waiter spins on the grant word by reading it only; it keeps its own count of
// the grants it has taken on a cache line of its own. So a hand-off moves the
// permission's line once, to the woken thread, and nothing moves it back until the
// next grant (a semaphore's taking write would pull the line once more, on the
// woken thread's critical path). Only a waiter that has spun out announces itself
// in the word and sleeps in the operating system.
#include <atomic>
#include <cstdint>

namespace pallix {

class alignas(64) RunningPermission {
public:
    /// Reads of the grant word before the waiter sleeps.
    static constexpr int spins = 10000;

    /// Gives one grant. Any thread may call it.
    void grant() {
        const uint32_t before = word_.fetch_add(one_grant, std::memory_order_release);
        if ((before & sleeper_bit) != 0) [[unlikely]] {
            wake();
        }
    }

    /// Takes one grant, waiting for it; only the permission's own thread calls it.
    void wait() {
        if ((word_.load(std::memory_order_acquire) & ~sleeper_bit) == taken_) [[unlikely]] {
            wait_for_grant();
        }
        taken_ += one_grant;
    }

    /// Guest addresses of records the granting thread has just written and the
    /// waiter usually reads next (0: no note). They share the grant word's cache
    /// line, so they arrive with the grant.
    std::atomic<uint32_t> notes[3]{};

private:
    static constexpr uint32_t sleeper_bit = 1;
    static constexpr uint32_t one_grant = 2;

    [[gnu::noinline]] void wake();
    /// Spins, then sleeps, until a grant beyond those taken is given.
    [[gnu::noinline]] void wait_for_grant();

    // Grants given so far, times two (wrapping), and the sleeper bit.
    std::atomic<uint32_t> word_{0};
    // Grants taken so far, counted as the word counts them: the waiter's alone.
    alignas(64) uint32_t taken_ = 0;
};
static_assert(sizeof(RunningPermission) == 128, "the grant line and the waiter's own line");

} // namespace pallix
