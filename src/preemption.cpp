#include "qev/preemption.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

#include "pallix/interrupts.h"
#include "pallix/thread_names.h"
#include "pallix/threads.h"
#include "platform/switches.h"
#include "trelic/game_status.h"

namespace qev {

namespace preemption_detail {

std::atomic<NoPreemptSwitch> no_preempt_switch{NoPreemptSwitch::unread};
std::atomic<bool> request{false};

bool first_check(uint8_t* rdram) {
    // Read once, however many threads make their first check together.
    static const bool set = platform::switches::on<platform::switches::Switch::QEV_NO_PREEMPT>();
    no_preempt_switch.store(set ? NoPreemptSwitch::set : NoPreemptSwitch::unset, std::memory_order_relaxed);
    return !set && should_preempt(rdram);
}

bool take_request(uint8_t* rdram) {
    // Host threads without a guest thread, and code running before the game has
    // started, leave the request for a guest thread of the game.
    if (!pallix::is_game_thread() || !trelic::is_game_started()) {
        return false;
    }
    // Threads at 100 and above, and critical sections, are never pre-empted.
    if (pallix::current_thread_priority(rdram) > 99 || pallix::interrupts_masked()) {
        return false;
    }
    // One taker per request, however many threads saw it.
    bool expected = true;
    return request.compare_exchange_strong(expected, false);
}

} // namespace preemption_detail

namespace {

constexpr auto request_period = std::chrono::milliseconds(2);

std::atomic<bool> running{false};
std::thread request_thread;

void request_loop() {
    pallix::set_native_thread_name("QEV Preempt");
    while (running.load()) {
        std::this_thread::sleep_for(request_period); // steady clock, never shorter
        preemption_detail::request.store(true, std::memory_order_release);
    }
}

// A request thread still running at exit was never stopped: end the process as
// a joinable thread's destructor would, rather than let it race the teardown.
void terminate_if_still_running() {
    if (request_thread.joinable()) {
        std::terminate();
    }
}

[[maybe_unused]] const int exit_handler_registered = std::atexit(terminate_if_still_running);

} // namespace

void start_preempt_thread() {
    running.store(true);
    // Assigning to a thread object that still holds a thread ends the process.
    request_thread = std::thread(request_loop);
}

void stop_preempt_thread() {
    running.store(false);
    if (request_thread.joinable()) {
        request_thread.join();
    }
    request_thread = std::thread();
}

} // namespace qev
