#include "platform/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

// Best effort: a file system that cannot sync still gets the rename.
void sync_path(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

constexpr std::string_view temporary_suffix = ".tmp";

// The process id in "<target name>.<id>.tmp"; nothing for any other name.
std::optional<pid_t> writer_of(std::string_view name, std::string_view target_name) {
    if (!name.starts_with(target_name) || !name.ends_with(temporary_suffix)) {
        return std::nullopt;
    }
    name.remove_prefix(target_name.size());
    name.remove_suffix(temporary_suffix.size());
    if (name.size() < 2 || name.size() > 11 || name.front() != '.') {
        return std::nullopt;
    }
    long id = 0;
    for (const char digit : name.substr(1)) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        id = id * 10 + (digit - '0');
    }
    return id > 0 && id <= 0x7FFFFFFF ? std::optional<pid_t>(static_cast<pid_t>(id)) : std::nullopt;
}

// A process that exists but is not ours to signal still runs.
bool process_runs(pid_t id) {
    return ::kill(id, 0) == 0 || errno == EPERM;
}

// Earlier versions wrote under one shared name, which tells no writer: a file there
// that has not changed for this long is no write in progress (a write takes seconds).
constexpr std::chrono::minutes unnamed_writer_silence{10};

bool left_long_ago(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    const std::filesystem::file_time_type written = entry.last_write_time(error);
    return !error && std::filesystem::file_time_type::clock::now() - written > unnamed_writer_silence;
}

} // namespace

std::filesystem::path temporary_path_for(const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    temporary += "." + std::to_string(::getpid()) + std::string(temporary_suffix);
    return temporary;
}

int remove_stale_temporaries(const std::filesystem::path& target) {
    const std::string target_name = target.filename().string();
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const bool earlier_versions = name == target_name + std::string(temporary_suffix);
        const std::optional<pid_t> writer = writer_of(name, target_name);
        if (!earlier_versions && (!writer || *writer == ::getpid() || process_runs(*writer))) {
            continue;
        }
        // Only a plain file: a folder or a link at such a name is somebody else's.
        std::error_code ignored;
        if (it->is_symlink(ignored) || !it->is_regular_file(ignored) || (earlier_versions && !left_long_ago(*it))) {
            continue;
        }
        if (std::filesystem::remove(it->path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}

bool replace_file_write_through(const std::filesystem::path& source, const std::filesystem::path& target) {
    // The data first, so the renamed entry never points at blocks still in flight.
    sync_path(source, O_RDONLY);
    if (std::rename(source.c_str(), target.c_str()) != 0) {
        return false;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    sync_path(folder, O_RDONLY | O_DIRECTORY);
    return true;
}

std::filesystem::path final_link_target(const std::filesystem::path& path) {
    // The system's own bound on links followed in one lookup; a loop ends here too.
    constexpr int max_links = 40;
    std::filesystem::path current = path;
    for (int followed = 0; followed < max_links; ++followed) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) {
            return current;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) {
            return current;
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

bool is_read_only_file(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool is_other_than_regular_file(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    return !S_ISREG(info.st_mode);
}

} // namespace platform
