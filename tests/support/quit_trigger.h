#pragma once
// Ends a run of the whole program once what its test checks has happened, however
// long that takes on a loaded machine: the program, run with QEV_TEST_QUIT_TRIGGER,
// asks itself to end at the frame update that finds the trigger file, and the test
// makes that file from its child watcher (ChildOptions::watch) once it has seen the
// messages or files it waits for. QEV_TEST_QUIT_AFTER_MS stays set as the upper
// bound of a run whose awaited behaviour never comes; such a run fails its checks.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <utility>

#include "child_process.h"

namespace test {

/// Milliseconds after which the program ends a run that was never asked to.
inline constexpr const char* quit_upper_bound_ms = "60000";

/// The trace line of a run that the trigger ended (as a plain text, not a pattern).
inline constexpr const char* quit_trigger_line = "[QEV_TEST_QUIT_TRIGGER] queued SDL_QUIT\n";

class QuitTrigger {
public:
    /// `file` must not exist yet and must be visible to the program.
    explicit QuitTrigger(std::filesystem::path file) : file_(std::move(file)) {}

    /// In the child, before the program starts: the trigger and the upper bound.
    void set_in_environment() const {
        setenv("QEV_TEST_QUIT_TRIGGER", file_.c_str(), 1);
        setenv("QEV_TEST_QUIT_AFTER_MS", quit_upper_bound_ms, 1);
    }

    /// A watcher that makes the trigger file the first time `happened` holds for
    /// the child's output so far.
    std::function<void(const ChildResult&)> pull_when(std::function<bool(const ChildResult&)> happened) const {
        return [file = file_, happened = std::move(happened)](const ChildResult& so_far) {
            std::error_code ignored;
            if (!std::filesystem::exists(file, ignored) && happened(so_far)) {
                std::ofstream{file};
            }
        };
    }

private:
    std::filesystem::path file_;
};

} // namespace test
