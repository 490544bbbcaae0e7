#pragma once
// Helpers of the pre-emption tests. The request, the game status and the
// QEV_NO_PREEMPT switch (read once per process) are process-wide, so every test
// runs in a fresh process of its own and reports through the scenario checks.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include "threads_scenario.h"
#include "qev/preemption.h"

namespace preemption_test {

inline bool request_pending() {
    return qev::preemption_detail::request_raised();
}

/// Runs the request thread until it has raised a request, then stops it: one
/// request is left pending and nothing raises another.
inline bool raise_one_request() {
    qev::start_preempt_thread();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!request_pending() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    qev::stop_preempt_thread();
    return request_pending();
}

/// The developer's environment must not switch pre-emption off for the tests
/// that need it; called before the first check of the process.
inline void allow_preemption() {
    unsetenv("QEV_NO_PREEMPT");
}

} // namespace preemption_test
