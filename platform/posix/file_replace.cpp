#include "platform/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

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

} // namespace platform
