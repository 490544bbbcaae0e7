/*
 * Asks the user for files to open and returns the chosen paths. An installed backend takes every
 * request; otherwise the system one looks for a picker program on PATH, runs it as a child process
 * and splits its output into paths, one a line. With no picker found, it falls back to asking on
 * the terminal. The scripted backend answers from a queue instead and records how it was called,
 * under a lock so that threads can share it.
 */
#include "platform/file_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

extern char** environ;

namespace platform::file_dialog {
namespace {

// Returns a reference so that set_backend can assign through it. Null selects the system backend.
// Only the pointer is kept and nothing here deletes it, so a backend must outlive its
// installation.
Backend*& installed_backend() {
    static Backend* backend = nullptr;
    return backend;
}

std::optional<std::string> find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string entries = path;
    size_t start = 0;
    while (start <= entries.size()) {
        // Empty entries are skipped: "/bin::/usr/bin" tries /bin, then finds start and end both at
        // 5, then tries /usr/bin. The last entry has no colon and ends at the string's end.
        size_t end = entries.find(':', start);
        if (end == std::string::npos) end = entries.size();
        const std::string folder = entries.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Runs the picker and collects its standard output; its exit status says whether the
// user confirmed (0) or cancelled (anything else, also a failure to run).
Choice run_picker(const std::vector<std::string>& argv) {
    int pipe_fds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copy made by dup2 as its
    // standard output does not carry the flag.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    std::string output;
    if (spawned == 0) {
        char buffer[4096];
        // End of file arrives only when no write end is open, hence the close of the parent's copy
        // above. Reading comes before waitpid because a child with more output than the pipe holds
        // would block and never exit.
        for (;;) {
            const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
            if (got > 0) output.append(buffer, static_cast<size_t>(got));
            else if (got < 0 && errno == EINTR) continue;
            else break;
        }
    }
    ::close(pipe_fds[0]);
    // Without a child there is nothing to wait for.
    if (spawned != 0) return {};
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A picker ended by a signal counts as cancelled too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {true, split_picker_output(output)};
}

// End of input works like an empty line. Paths typed before it still count, and none at all means
// not confirmed.
Choice typed_paths(bool multiple) {
    Choice choice;
    std::cerr << (multiple ? "Type the paths of the files to open, one a line, then an empty line: "
                           : "Type the path of the file to open (an empty line cancels): ")
              << std::flush;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) break;
        choice.paths.emplace_back(line);
        if (!multiple) break;
    }
    choice.confirmed = !choice.paths.empty();
    return choice;
}

} // namespace

// Blank lines give no path, and a final newline is optional: "/a\n/b\n" yields /a from 0 to 2 and
// /b from 3 to 5, then start is 6, the size, and the loop ends.
std::vector<std::filesystem::path> split_picker_output(const std::string& output) {
    std::vector<std::filesystem::path> paths;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        if (end > start) paths.emplace_back(output.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

const std::vector<std::string>& picker_programs() {
    static const std::vector<std::string> programs = {"zenity", "kdialog"};
    return programs;
}

Choice SystemBackend::open(bool multiple) {
    if (auto zenity = find_on_path("zenity")) {
        std::vector<std::string> argv = {*zenity, "--file-selection"};
        if (multiple) {
            argv.push_back("--multiple");
            // A newline as separator gives the one-path-a-line form that split_picker_output
            // expects.
            argv.push_back("--separator=\n");
        }
        return run_picker(argv);
    }
    if (auto kdialog = find_on_path("kdialog")) {
        std::vector<std::string> argv = {*kdialog, "--getopenfilename", "."};
        if (multiple) {
            argv.push_back("--multiple");
            argv.push_back("--separate-output");
        }
        return run_picker(argv);
    }
    return typed_paths(multiple);
}

bool SystemBackend::shows_picker() const {
    for (const std::string& program : picker_programs()) {
        if (find_on_path(program)) return true;
    }
    return false;
}

void ScriptedBackend::push(Choice choice) {
    std::lock_guard lock(lock_);
    script_.push_back(std::move(choice));
}

int ScriptedBackend::dialogs_opened() const {
    std::lock_guard lock(lock_);
    return opened_;
}

bool ScriptedBackend::last_was_multiple() const {
    std::lock_guard lock(lock_);
    return last_multiple_;
}

// The call is counted even when the script has run out; the answer is then the same default Choice
// that run_picker gives for a cancel.
Choice ScriptedBackend::open(bool multiple) {
    std::lock_guard lock(lock_);
    ++opened_;
    last_multiple_ = multiple;
    if (script_.empty()) return {};
    Choice next = std::move(script_.front());
    script_.pop_front();
    return next;
}

Choice open_files(bool multiple) {
    if (Backend* backend = installed_backend()) return backend->open(multiple);
    SystemBackend system;
    return system.open(multiple);
}

bool has_picker() {
    if (Backend* backend = installed_backend()) return backend->shows_picker();
    return SystemBackend().shows_picker();
}

void set_backend(Backend* backend) { installed_backend() = backend; }

} // namespace platform::file_dialog
