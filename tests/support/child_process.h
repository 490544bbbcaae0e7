#pragma once
// Child processes for the tests, all made the same way: a command (looked up on
// PATH, no shell) or a function (in a forked copy of the test process), with extra
// environment, its standard output and error captured and a time limit after which
// it is killed with everything it started. The result says how it ended.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test {

struct ChildResult;

/// How a child is run, e.g. ChildOptions().set("HOME", folder).time_limit(10s).
struct ChildOptions {
    /// Variables set in the child's environment, or removed where no value is given.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    /// After this the child and its process group are killed.
    std::chrono::milliseconds timeout = std::chrono::minutes(5);
    /// The command's working folder; empty for this process's.
    std::filesystem::path folder;
    /// Called with what the child has written so far, each time its output is read
    /// (at least every 50 ms) while it runs: a test watches for what it waits on.
    std::function<void(const ChildResult&)> watcher;

    /// A later set or unset of a name replaces the earlier one.
    ChildOptions& set(const std::string& name, const std::string& value) {
        forget(name);
        environment.emplace_back(name, value);
        return *this;
    }
    ChildOptions& unset(const std::string& name) {
        forget(name);
        environment.emplace_back(name, std::nullopt);
        return *this;
    }
    ChildOptions& working_folder(const std::filesystem::path& path) {
        folder = path;
        return *this;
    }
    ChildOptions& time_limit(std::chrono::milliseconds limit) {
        timeout = limit;
        return *this;
    }
    ChildOptions& watch(std::function<void(const ChildResult&)> on_output) {
        watcher = std::move(on_output);
        return *this;
    }

private:
    void forget(const std::string& name) {
        std::erase_if(environment, [&](const auto& entry) { return entry.first == name; });
    }
};

struct ChildResult {
    /// Why the child could not be run at all; empty when it ran.
    std::string failure;
    bool timed_out = false;
    /// The exit status when it exited, -1 otherwise.
    int exit_code = -1;
    /// The signal that ended it, 0 when it exited.
    int signal = 0;
    std::string out;
    std::string err;

    bool exited_with(int code) const { return failure.empty() && !timed_out && exit_code == code; }
    bool killed_by(int signal_number) const { return failure.empty() && !timed_out && signal == signal_number; }
    bool died() const { return failure.empty() && !timed_out && exit_code != 0; }
    /// How it ended, then what it wrote, for failure messages.
    std::string describe() const;
};

/// Runs a program (argv[0] found on PATH unless it holds a '/') to its end.
ChildResult run_command(const std::vector<std::string>& argv, const ChildOptions& options = {});

/// Runs `body` in a forked child of this single-threaded test process. A body that
/// returns ends the child with status 0, or 1 when it recorded a gtest failure;
/// most bodies end the process themselves. The child starts from the parent's state
/// as it is now, so process-wide state the body changes never reaches the parent.
ChildResult run_in_child(const std::function<void()>& body, const ChildOptions& options = {});

/// Checks for a result: it exited with `code`, was killed by `signal_number`, or died
/// (ended by itself other than with status 0), and its standard error matches
/// `err_pattern` (a POSIX extended regular expression found anywhere in it, as in
/// gtest's death tests). Failures show the child's output.
::testing::AssertionResult exited_with(const ChildResult& result, int code, const std::string& err_pattern = "");
::testing::AssertionResult killed_by(const ChildResult& result, int signal_number,
                                     const std::string& err_pattern = "");
::testing::AssertionResult died(const ChildResult& result, const std::string& err_pattern = "");

/// A long-running program (a server) with its output discarded; stopped when this
/// object goes away, but only by the process that started it (a forked child that
/// ends through exit() leaves it running for the parent).
class BackgroundCommand {
public:
    BackgroundCommand() = default;
    ~BackgroundCommand() { stop(); }
    BackgroundCommand(const BackgroundCommand&) = delete;
    BackgroundCommand& operator=(const BackgroundCommand&) = delete;

    /// False when the program could not be started.
    bool start(const std::vector<std::string>& argv);
    /// False once the program has ended (it is then reaped).
    bool running();
    /// Ends the program (SIGTERM) and waits for it.
    void stop();
    /// The program's process id, 0 before a start.
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = 0;
    pid_t owner_ = 0;
};

} // namespace test
