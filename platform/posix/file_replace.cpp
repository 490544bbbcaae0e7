#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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

} // namespace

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

} // namespace platform
