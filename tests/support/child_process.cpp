/*
 * Runs a program or a function in a child process and gathers its output and its ending into a
 * ChildResult. run_command spawns a program, while run_in_child forks the test process itself;
 * both hand the child and two pipes to collect, which reads until the child ends or its time is
 * up. The assertion helpers at the end then judge such a result. A test listener, installed before
 * main, remembers which test first left threads running, since run_in_child refuses to fork then.
 * BackgroundCommand stands apart: it discards the program's output and keeps just the pid, to be
 * polled or stopped later.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <regex>

extern char** environ;

namespace test {

namespace {

using Clock = std::chrono::steady_clock;

/// A pipe whose ends are closed with the object; both are close-on-exec.
struct Pipe {
    // -1 stands for an end that is closed or was never opened, so closing twice does nothing.
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            read_end = fds[0];
            write_end = fds[1];
        }
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    // One end is enough to test, as pipe2 opens both or neither. Ask before an end is closed.
    bool ok() const { return read_end >= 0; }
    void close_read() {
        if (read_end >= 0) {
            close(read_end);
            read_end = -1;
        }
    }
    void close_write() {
        if (write_end >= 0) {
            close(write_end);
            write_end = -1;
        }
    }
};

std::string error_text(int error) { return std::strerror(error); }

void flush_all_output() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

// Counts the entries of /proc/self/task, one per thread. If the folder cannot be read the count is
// 0, which callers take as no extra threads.
int thread_count() {
    int count = 0;
    std::error_code ignored;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ignored);
         it != std::filesystem::directory_iterator(); it.increment(ignored)) {
        ++count;
    }
    return count;
}

/// Notes the first test after which the process kept more than one thread: a forked
/// child refused later names it.
class ThreadsLeftBehind : public ::testing::EmptyTestEventListener {
public:
    static const std::string& first_test() { return first_test_; }

private:
    void OnTestEnd(const ::testing::TestInfo& test) override {
        // Later tests would see the same leftover thread, so the first name found is kept.
        if (first_test_.empty() && thread_count() > 1) {
            first_test_ = std::string(test.test_suite_name()) + "." + test.name();
        }
    }
    static inline std::string first_test_;
};

// The constant exists to run this code during static initialization, before the tests start. The
// listener list takes ownership of the object.
const bool threads_left_behind_noted = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ThreadsLeftBehind);
    return true;
}();

// Null when no test is running; the two functions below then report no assertions and no failure.
const ::testing::TestResult* current_test_result() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test != nullptr ? test->result() : nullptr;
}

/// Assertions recorded so far in the running test.
int recorded_parts() {
    const ::testing::TestResult* result = current_test_result();
    return result != nullptr ? result->total_part_count() : 0;
}

/// Whether an assertion recorded after the first `parts` failed.
bool failed_since(int parts) {
    const ::testing::TestResult* result = current_test_result();
    for (int i = parts; result != nullptr && i < result->total_part_count(); ++i) {
        if (result->GetTestPartResult(i).failed()) {
            return true;
        }
    }
    return false;
}

// Drains a non-blocking descriptor: it appends until nothing is waiting, then returns with `fd`
// still open. At end of file or on a real error it closes `fd` and sets it to -1, which tells both
// collect and the Pipe that this end is finished.
void read_available(int& fd, std::string& into) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            close(fd);
            fd = -1;
        }
        return;
    }
}

void record_status(int status, ChildResult& result) {
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
}

/// Reads the child's two pipes until it ends (or, past the time limit, kills its
/// process group), then reaps it; the watcher sees each read. Output left in the pipes
/// by something the child started and left running is not waited for.
void collect(pid_t pid, Pipe& out, Pipe& err, const ChildOptions& options, ChildResult& result) {
    // While the parent held its own copies of the write ends, the pipes would never report end of
    // file.
    out.close_write();
    err.close_write();
    fcntl(out.read_end, F_SETFL, O_NONBLOCK);
    fcntl(err.read_end, F_SETFL, O_NONBLOCK);
    const Clock::time_point deadline = Clock::now() + options.timeout;
    bool reaped = false;
    while (out.read_end >= 0 || err.read_end >= 0) {
        // poll skips negative descriptors, so a pipe already closed can keep its place in the
        // array.
        pollfd fds[2] = {{out.read_end, POLLIN, 0}, {err.read_end, POLLIN, 0}};
        // The 50 ms limit brings the loop round to the waitpid and the deadline below even when
        // the child writes nothing.
        poll(fds, 2, 50);
        if (out.read_end >= 0) {
            read_available(out.read_end, result.out);
        }
        if (err.read_end >= 0) {
            read_available(err.read_end, result.err);
        }
        // Called on every round up to the timeout, whether or not new output came, with all the
        // output gathered so far.
        if (options.watcher && !result.timed_out) {
            options.watcher(result);
        }
        int status = 0;
        // WNOHANG gives 0 while the child still runs. Once it gives the pid the child is reaped
        // and must not be waited for again, hence the flag.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            record_status(status, result);
            reaped = true;
            break;
        }
        // The loop goes on after the kill, so the child is still reaped; timed_out keeps the
        // signals from being sent twice.
        if (!result.timed_out && Clock::now() >= deadline) {
            result.timed_out = true;
            // A negative pid addresses the whole group, including what the child started; the
            // second call reaches the child even if no such group exists.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
        }
    }
    // Both pipes reached their end before the child was seen to finish, so its status is still to
    // be fetched.
    if (!reaped) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        record_status(status, result);
    }
    // Picks up what was written between the last read and the child's end. Being non-blocking, it
    // cannot hang on a pipe that a surviving grandchild holds open.
    if (out.read_end >= 0) {
        read_available(out.read_end, result.out);
    }
    if (err.read_end >= 0) {
        read_available(err.read_end, result.err);
    }
    // The status would normally show the SIGKILL sent above; clearing it leaves timed_out alone to
    // say how the child ended.
    if (result.timed_out) {
        result.exit_code = -1;
        result.signal = 0;
    }
}

std::string joined(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& arg : argv) {
        text += (text.empty() ? "" : " ") + arg;
    }
    return text;
}

/// The parent's environment with `changes` applied, as "NAME=value" strings.
std::vector<std::string> child_environment(const ChildOptions& options) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : options.environment) {
            // The "=" is part of the comparison: a change to HOME replaces "HOME=/root" but leaves
            // "HOMEPAGE=x" alone.
            replaced = replaced || text.compare(0, name.size() + 1, name + "=") == 0;
        }
        if (!replaced) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : options.environment) {
        // A change without a value just removes the variable, its inherited entry having been
        // dropped above.
        if (value) {
            entries.push_back(name + "=" + *value);
        }
    }
    return entries;
}

::testing::AssertionResult matches_end(const ChildResult& result, bool ended_as_expected, const std::string& expected,
                                       const std::string& err_pattern) {
    // The ending is judged before the pattern, so a mismatch in the text is reported only for a
    // child that ended as expected. `expected` has to read on from "to have".
    if (!ended_as_expected) {
        return ::testing::AssertionFailure() << "expected the child to have " << expected << "; it "
                                             << result.describe();
    }
    if (!err_pattern.empty() &&
        !std::regex_search(result.err, std::regex(err_pattern, std::regex::extended))) {
        return ::testing::AssertionFailure() << "the child's standard error does not match \"" << err_pattern
                                             << "\"; it " << result.describe();
    }
    return ::testing::AssertionSuccess();
}

/// A null-terminated array of C strings over `strings` (which must outlive it), for exec and spawn.
std::vector<char*> c_string_array(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        // Points into the string itself, so changing a string or growing the vector afterwards
        // would leave the pointer dangling.
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::string ChildResult::describe() const {
    std::string text;
    if (!failure.empty()) {
        return "could not be run: " + failure;
    }
    if (timed_out) {
        text = "timed out and was killed";
    } else if (signal != 0) {
        text = "was killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    } else {
        text = "exited with status " + std::to_string(exit_code);
    }
    if (!out.empty()) {
        text += "\n--- standard output:\n" + out;
    }
    if (!err.empty()) {
        text += "\n--- standard error:\n" + err;
    }
    return text;
}

ChildResult run_command(const std::vector<std::string>& argv, const ChildOptions& options) {
    ChildResult result;
    if (argv.empty()) {
        result.failure = "no command";
        return result;
    }
    Pipe out;
    Pipe err;
    if (!out.ok() || !err.ok()) {
        result.failure = "pipe: " + error_text(errno);
        return result;
    }
    std::vector<std::string> environment = child_environment(options);
    std::vector<char*> envp = c_string_array(environment);
    // posix_spawnp takes pointers to non-const characters, so the arguments are copied; the copies
    // must live until it returns.
    std::vector<std::string> arguments = argv;
    std::vector<char*> args = c_string_array(arguments);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe ends are close-on-exec but the duplicates are not, so the program keeps just its
    // standard output and error.
    posix_spawn_file_actions_adddup2(&actions, out.write_end, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write_end, STDERR_FILENO);
    if (!options.folder.empty()) {
        // Takes effect in the child alone; the test process stays in its own folder.
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP); // its own group, killed whole on a timeout
    // Group 0 means a new group numbered like the child's pid, which the kill of -pid in collect
    // relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    // The error comes back as the return value, not through errno.
    const int spawn_error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) {
        result.failure = joined(argv) + ": " + error_text(spawn_error) + " (tools/install-deps.sh installs the tools)";
        return result;
    }
    collect(pid, out, err, options, result);
    return result;
}

// The body works on a copy of the process: what it changes in memory is lost to the parent, and
// only its output and ending come back. Returning normally gives status 0, or 1 if an assertion
// failed in it or an exception escaped.
ChildResult run_in_child(const std::function<void()>& body, const ChildOptions& options) {
    ChildResult result;
    // Only the forking thread lives on in the child: a lock another thread holds
    // would stay held there for ever.
    if (const int threads = thread_count(); threads > 1) {
        const std::string& since = ThreadsLeftBehind::first_test();
        result.failure = "the test process runs " + std::to_string(threads) + " threads" +
                         (since.empty() ? "" : " (since " + since + " ended)") +
                         "; a forked child would keep only this one";
        return result;
    }
    Pipe out;
    Pipe err;
    if (!out.ok() || !err.ok()) {
        result.failure = "pipe: " + error_text(errno);
        return result;
    }
    flush_all_output(); // else the child writes the parent's buffered output again
    const pid_t pid = fork();
    if (pid < 0) {
        result.failure = "fork: " + error_text(errno);
        return result;
    }
    if (pid == 0) {
        setpgid(0, 0);
        dup2(out.write_end, STDOUT_FILENO);
        dup2(err.write_end, STDERR_FILENO);
        for (const auto& [name, value] : options.environment) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        // The child inherits the assertions already recorded. With 3 before the body, only those
        // from index 3 on count, so an earlier failure in the parent's test does not turn the
        // status to 1.
        const int parts_before = recorded_parts();
        int status = 0;
        // An exception let through here would unwind into the child's copy of the test runner,
        // which would carry on with the tests.
        try {
            body();
            status = failed_since(parts_before) ? 1 : 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "uncaught exception in the child: %s\n", e.what());
            status = 1;
        } catch (...) {
            std::fprintf(stderr, "uncaught exception in the child\n");
            status = 1;
        }
        // _exit does not flush buffers, so the body's last output would be lost without this.
        flush_all_output();
        // The parent's objects (temp folders, servers) are the parent's to clean up.
        _exit(status);
    }
    setpgid(pid, pid); // also here, so a timeout cannot come before the child's own call
    collect(pid, out, err, options, result);
    return result;
}

::testing::AssertionResult exited_with(const ChildResult& result, int code, const std::string& err_pattern) {
    return matches_end(result, result.exited_with(code), "exited with status " + std::to_string(code), err_pattern);
}

::testing::AssertionResult killed_by(const ChildResult& result, int signal_number, const std::string& err_pattern) {
    return matches_end(result, result.killed_by(signal_number),
                       "been killed by signal " + std::to_string(signal_number), err_pattern);
}

::testing::AssertionResult died(const ChildResult& result, const std::string& err_pattern) {
    return matches_end(result, result.died(), "died", err_pattern);
}

bool BackgroundCommand::start(const std::vector<std::string>& argv) {
    // One object holds one process at most, so an earlier command is ended first. If the new one
    // then fails to start, none is held.
    stop();
    std::vector<std::string> arguments = argv;
    std::vector<char*> args = c_string_array(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawn_error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != 0) {
        return false;
    }
    pid_ = pid;
    // A forked child gets a copy of this object; the recorded process id keeps that copy from
    // waiting for or stopping the parent's command.
    owner_ = getpid();
    return true;
}

bool BackgroundCommand::running() {
    if (pid_ <= 0 || owner_ != getpid()) {
        return false;
    }
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        // Reaping frees the pid for reuse by the system, so it is forgotten here, and a later stop
        // cannot signal a stranger.
        pid_ = 0;
        return false;
    }
    return true;
}

void BackgroundCommand::stop() {
    if (pid_ > 0 && owner_ == getpid()) {
        kill(pid_, SIGTERM);
        // Waits until the command has really ended, trying again when a signal interrupts the
        // wait.
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    // Cleared in a forked copy too, which thereby forgets the command without touching it; a
    // second stop does nothing.
    pid_ = 0;
}

} // namespace test
