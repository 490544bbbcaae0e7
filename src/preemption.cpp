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

std::atomic<uint8_t> attention{attention_switch_unread};

namespace {

/// The first check of the process: reads the switch, then checks as any other.
bool first_check(uint8_t* rdram) {
    // Read once, however many threads make their first check together.
    static const bool set = platform::switches::on<platform::switches::Switch::QEV_NO_PREEMPT>();
    // Set before unread is cleared: no check sees the switch read without its answer.
    if (set) {
        attention.fetch_or(attention_switch_set, std::memory_order_relaxed);
    }
    attention.fetch_and(static_cast<uint8_t>(~attention_switch_unread), std::memory_order_relaxed);
    return !set && should_preempt(rdram);
}

/// The checks after the request was seen: a guest thread of a started game, of
/// priority at most 99 with interrupts unmasked, that wins the request.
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
    uint8_t expected = attention.load();
    while ((expected & attention_request) != 0) {
        if (attention.compare_exchange_weak(expected, static_cast<uint8_t>(expected & ~attention_request))) {
            return true;
        }
    }
    return false;
}

} // namespace

bool attend(uint8_t* rdram, uint8_t seen) {
    if ((seen & attention_switch_set) != 0) {
        return false;
    }
    if ((seen & attention_switch_unread) != 0) {
        return first_check(rdram);
    }
    return take_request(rdram);
}

void raise_request() {
    attention.fetch_or(attention_request, std::memory_order_release);
}

bool request_raised() {
    return (attention.load() & attention_request) != 0;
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
        preemption_detail::raise_request();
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
