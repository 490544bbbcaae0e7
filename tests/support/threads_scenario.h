#pragma once
// Scenarios with real guest threads. The run queue, the per-thread state and the
// external queue are process-wide, so every scenario runs in a process of its own
// (see child_process.h), ended when it hangs. The child acts as the game's boot code: it
// selects a test game, registers guest functions, creates and starts threads and
// waits until the guest code says it is done. Checks made in any thread are
// printed to stderr; the child exits 0 only when every check held.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <concurrentqueue.h>
#include <lightweightsemaphore.h>

#include "scenario_game.h"
#include "child_process.h"
#include "emulated_ram.h"
#include "pallix/threads.h"
#include "trelic/abi.h"
#include "trelic/current_game.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"
#include "trelic/thread_entry.h"

namespace threads_test {

// Guest memory used by the scenarios.
constexpr uint32_t trace_base = 0x80300000u;     // word count, then the entries
constexpr uint32_t function_base = 0x80010000u;  // guest entry functions, 0x100 apart
constexpr uint32_t thread_base = 0x80100000u;    // OSThread records, 0x200 apart
constexpr uint32_t queue_base = 0x80110000u;     // OSMesgQueue records, 0x20 apart
constexpr uint32_t message_base = 0x80120000u;   // message arrays, 0x100 apart
constexpr uint32_t stack_base = 0x80200000u;     // stack tops, 0x1000 apart

constexpr uint32_t function_address(int index) { return function_base + 0x100u * static_cast<uint32_t>(index); }
constexpr uint32_t thread_address(int index) { return thread_base + 0x200u * static_cast<uint32_t>(index); }
constexpr uint32_t queue_address(int index) { return queue_base + 0x20u * static_cast<uint32_t>(index); }
constexpr uint32_t messages_address(int index) { return message_base + 0x100u * static_cast<uint32_t>(index); }
constexpr uint32_t stack_top(int index) { return stack_base + 0x1000u * static_cast<uint32_t>(index + 1); }

inline std::atomic<int>& failure_count() {
    static std::atomic<int> count{0};
    return count;
}

inline void report_failure(const char* file, int line, const std::string& text) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, text.c_str());
    std::fflush(stderr);
    failure_count().fetch_add(1);
}

template <typename A, typename B>
void check_equal(const A& actual, const B& expected, const char* expression, const char* file, int line) {
    if (!(actual == expected)) {
        report_failure(file, line,
                       std::string(expression) + ": got " + std::to_string(static_cast<long long>(actual)) +
                           ", expected " + std::to_string(static_cast<long long>(expected)));
    }
}

#define SCENARIO_CHECK(condition)                                                     \
    do {                                                                              \
        if (!(condition)) ::threads_test::report_failure(__FILE__, __LINE__, #condition); \
    } while (0)
#define SCENARIO_CHECK_EQ(actual, expected) \
    ::threads_test::check_equal((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)

inline uint32_t& word(uint8_t* rdram, uint32_t address) {
    return *reinterpret_cast<uint32_t*>(trelic::guest_ptr32(rdram, address));
}

/// Appends one code to the trace in guest RAM (only the running guest thread writes it).
inline void trace(uint8_t* rdram, uint32_t code) {
    uint32_t& count = word(rdram, trace_base);
    word(rdram, trace_base + 4 + 4 * count) = code;
    count += 1;
}

inline std::vector<uint32_t> read_trace(uint8_t* rdram) {
    std::vector<uint32_t> codes;
    for (uint32_t i = 0; i < word(rdram, trace_base); ++i) {
        codes.push_back(word(rdram, trace_base + 4 + 4 * i));
    }
    return codes;
}

inline std::string describe(const std::vector<uint32_t>& codes) {
    std::string text;
    for (uint32_t code : codes) {
        text += std::to_string(code) + " ";
    }
    return text;
}

#define SCENARIO_CHECK_TRACE(rdram, ...)                                                              \
    do {                                                                                              \
        const std::vector<uint32_t> expected_trace{__VA_ARGS__};                                       \
        const std::vector<uint32_t> actual_trace = ::threads_test::read_trace(rdram);                  \
        if (actual_trace != expected_trace) {                                                          \
            ::threads_test::report_failure(__FILE__, __LINE__,                                         \
                                           "trace " + ::threads_test::describe(actual_trace) +        \
                                               "expected " + ::threads_test::describe(expected_trace)); \
        }                                                                                             \
    } while (0)

/// Signalled by guest code when a scenario has reached its end.
inline moodycamel::LightweightSemaphore& done_signal() {
    static moodycamel::LightweightSemaphore* done = new moodycamel::LightweightSemaphore(0, 10000);
    return *done;
}
inline void signal_done() { done_signal().signal(); }

/// The body of a guest thread that must stay blocked until its scenario ends.
[[noreturn]] inline void hold_forever() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

/// Ends the child: status 0 only when every check held.
[[noreturn]] inline void finish() {
    std::fflush(stderr);
    _exit(failure_count().load() == 0 ? 0 : 1);
}

/// Waits for the guest code's done signal (`count` times), then ends the child.
[[noreturn]] inline void wait_done_and_finish(int count = 1) {
    for (int i = 0; i < count; ++i) {
        done_signal().wait();
    }
    finish();
}

/// The boot side of a scenario: emulated RAM, a selected test game whose function
/// map holds the scenario's guest functions, threads that enter guest code through
/// the runtime's thread entry (as after its start-up), and a host thread marked as
/// game thread.
class Boot {
public:
    Boot() {
        static trelic::overlays::CodeSection no_sections[1] = {};
        trelic::overlays::register_overlays({no_sections, 0, 0}, {nullptr, 0});
        trelic::overlays::init_overlays();

        test::select_scenario_game("threads-scenario", "Threads scenario");
        pallix::set_is_game_thread();
    }

    uint8_t* rdram() const { return ram_.rdram(); }

    void add_function(int index, trelic_func_t* function) {
        trelic::overlays::add_loaded_function(function_address(index), function);
    }

    void create(int thread, int32_t id, int function, uint32_t arg, int32_t priority) {
        pallix::create_thread(rdram(), thread_address(thread), id, function_address(function), arg,
                              stack_top(thread), priority);
    }

private:
    test::EmulatedRam ram_;
};

/// A scenario still running after this has hung.
inline constexpr std::chrono::seconds scenario_time_limit{10};

/// Runs `scenario` (which never returns) in a fresh process and expects it to end with status 0.
#define RUN_SCENARIO(scenario)                                                                            \
    EXPECT_TRUE(::test::exited_with(                                                                      \
        ::test::run_in_child([&] { scenario(); },                                                         \
                             ::test::ChildOptions().time_limit(::threads_test::scenario_time_limit)),     \
        0))

} // namespace threads_test
