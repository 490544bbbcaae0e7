#pragma once
// Scenarios with the event threads (Gfx, SP Task, VI). These threads, the exit
// flag and the game status are process-wide and cannot be reset, so every
// scenario runs in a child process of its own (see child_process.h), ended when it
// hangs. The child records its failures on standard error and exits 0 only when
// every check held.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "child_process.h"
#include "counting_renderer_context.h"
#include "emulated_ram.h"
#include "pallix/event_threads.h"
#include "pallix/gfx.h"
#include "trelic/exit_flag.h"

namespace test {

class ScenarioChecks {
public:
    void check(bool ok, const std::string& what) {
        if (!ok) {
            failures_++;
            std::fprintf(stderr, "check failed: %s\n", what.c_str());
        }
    }
    int failures() const { return failures_; }

private:
    int failures_ = 0;
};

/// A scenario still running after this has hung.
inline constexpr std::chrono::seconds scenario_time_limit{15};

/// Runs `body` and ends the process: status 0 when every check held, 1 otherwise.
[[noreturn]] inline void run_scenario(const std::function<void(ScenarioChecks&)>& body) {
    ScenarioChecks checks;
    try {
        body(checks);
    } catch (const std::exception& e) {
        checks.check(false, std::string("unexpected exception: ") + e.what());
    }
    std::fflush(stderr);
    // Event threads may still run: leave without static destructors.
    std::_Exit(checks.failures() == 0 ? 0 : 1);
}

inline constexpr pallix::WindowHandle no_window{nullptr, 0xFFFFFFFFu};

/// Ends the event threads the way the runtime's shut-down does.
inline void stop_event_threads() {
    trelic::request_exit();
    pallix::signal_graphics_exit();
    pallix::join_event_threads();
}

/// Base fixture of the event-thread tests; their death tests re-run the test binary.
class EventThreadsTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace test

#define EXPECT_SCENARIO(body)                                                                             \
    EXPECT_TRUE(::test::exited_with(                                                                      \
        ::test::run_in_child([&] { ::test::run_scenario(body); },                                         \
                             ::test::ChildOptions().time_limit(::test::scenario_time_limit)),             \
        0))
