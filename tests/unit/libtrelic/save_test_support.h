#pragma once
// Helpers for the save-memory and backup-file tests: a unique temporary folder, whole-file
// reads and writes, a watcher that counts the save writer's file writes, and checks
// for tests that run in a child process of their own.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "trelic/current_game.h"
#include "trelic/game_registry.h"
#include "trelic/save_memory.h"

namespace save_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        const uint64_t tag = (static_cast<uint64_t>(random()) << 32) ^ random();
        path_ = fs::temp_directory_path() / ("vantor-save-test-" + std::to_string(::getpid()) + "-" + std::to_string(tag));
        fs::create_directories(path_);
    }
    ~TempFolder() { remove(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }

    void remove() {
        std::error_code error;
        fs::remove_all(path_, error);
    }

private:
    fs::path path_;
};

inline std::optional<std::vector<uint8_t>> read_file(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream.is_open() || fs::is_directory(path)) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

inline void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline fs::path with_suffix(const fs::path& path, const char* suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

/// Counts the writes of one file by the backup-file protocol: each write fills and
/// closes "<file>.temp" once. inotify sees every close, however fast the writes come,
/// and file contents or inode numbers (which the file system may reuse) are not needed.
class TempFileWriteWatcher {
public:
    explicit TempFileWriteWatcher(const fs::path& file)
        : temp_name_(file.filename().string() + ".temp"), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) {
            inotify_add_watch(fd_, file.parent_path().c_str(), IN_CLOSE_WRITE);
        }
    }
    ~TempFileWriteWatcher() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    TempFileWriteWatcher(const TempFileWriteWatcher&) = delete;
    TempFileWriteWatcher& operator=(const TempFileWriteWatcher&) = delete;

    bool ok() const { return fd_ >= 0; }

    /// Writes seen so far (reads what the kernel has queued).
    int count() {
        drain(0);
        return static_cast<int>(write_times_.size());
    }
    /// When each write was seen (never earlier than the write itself).
    const std::vector<Clock::time_point>& write_times() const { return write_times_; }

    /// Waits until at least `writes` were seen, or the timeout passed.
    bool wait_for(int writes, std::chrono::milliseconds timeout) {
        const Clock::time_point deadline = Clock::now() + timeout;
        while (count() < writes) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            drain(static_cast<int>(left.count()));
        }
        return true;
    }

    /// Waits until no write was seen for `quiet`; returns the count then. (Other events
    /// in the folder, such as the ".bak" copy, do not end the wait.)
    int settle(std::chrono::milliseconds quiet) {
        int seen = count();
        Clock::time_point quiet_until = Clock::now() + quiet;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(quiet_until - Clock::now());
            if (left.count() <= 0) {
                return seen;
            }
            drain(static_cast<int>(left.count()) + 1);
            const int now = static_cast<int>(write_times_.size());
            if (now != seen) {
                seen = now;
                quiet_until = Clock::now() + quiet;
            }
        }
    }

private:
    void drain(int timeout_ms) {
        pollfd descriptor{fd_, POLLIN, 0};
        if (fd_ < 0 || ::poll(&descriptor, 1, timeout_ms) <= 0) {
            return;
        }
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof(buffer));
            if (got <= 0) {
                return;
            }
            const Clock::time_point now = Clock::now();
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && temp_name_ == event->name) {
                    write_times_.push_back(now);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    std::string temp_name_;
    int fd_;
    std::vector<Clock::time_point> write_times_;
};

/// Checks for a test body that runs in a child process: each failed check is printed to
/// standard error, and finish() ends the child (no destructors run: it removes the
/// test's folder itself) with status 0 only when all held.
class ChildChecks {
public:
    void check(bool condition, const char* what, int line) {
        if (!condition) {
            std::fprintf(stderr, "check failed at line %d: %s\n", line, what);
            ++failures_;
        }
    }
    [[noreturn]] void finish(TempFolder& folder) {
        folder.remove();
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(failures_ == 0 ? 0 : 1);
    }

private:
    int failures_ = 0;
};

/// What the game start does for saving: application folder, current game, save type,
/// then trelic::init_saving (which reads the file and starts the writer).
inline void start_saving_in(const fs::path& application_folder, trelic::SaveType type, const std::string& game_id) {
    trelic::register_config_path(application_folder);
    {
        std::lock_guard lock(trelic::current_game_mutex());
        trelic::set_current_game_locked(game_id, "");
    }
    trelic::set_save_type(type);
    trelic::init_saving(nullptr);
}

} // namespace save_test

#define CHILD_CHECK(checks, condition) (checks).check((condition), #condition, __LINE__)
