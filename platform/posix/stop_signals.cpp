/*
 * Turns SIGTERM and SIGINT into a number that the program polls for. The handler only stores it;
 * take_stop_signal reads and clears it in one step, so a signal is handed out once, and of two
 * that arrive between polls the later remains.
 */
#include "platform/stop_signals.h"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

// Written by the handler, read between frames: a lock-free atomic is safe in a handler.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

void on_stop_signal(int number) { caught.store(number, std::memory_order_relaxed); }

} // namespace

bool install_stop_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool installed = true;
    for (const int number : {SIGTERM, SIGINT}) {
        // sigaction comes first so that a failure does not skip the next signal.
        installed = sigaction(number, &action, nullptr) == 0 && installed;
    }
    return installed;
}

int take_stop_signal() { return caught.exchange(0, std::memory_order_relaxed); }

const char* stop_signal_name(int signal_number) {
    switch (signal_number) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "signal";
    }
}

} // namespace platform
