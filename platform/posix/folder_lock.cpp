#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// The lock file this process holds: flock conflicts between two opens of one file in one
// process too, so a second take of the same folder keeps the first.
std::mutex held_mutex;
std::filesystem::path held_file;

} // namespace

FolderLockResult take_folder_lock(const std::filesystem::path& folder, const char* lock_file_name,
                                  std::string& problem) {
    const std::filesystem::path file = folder / lock_file_name;
    std::lock_guard lock(held_mutex);
    if (!held_file.empty() && held_file == file) {
        return FolderLockResult::taken;
    }
    // Kept open, and so locked, until the process ends; not passed on to programs it starts.
    const int descriptor = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        problem = std::string("cannot open ") + file.string() + ": " + std::strerror(errno);
        return FolderLockResult::unavailable;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(descriptor);
        if (error == EWOULDBLOCK) {
            return FolderLockResult::held;
        }
        problem = std::string("cannot lock ") + file.string() + ": " + std::strerror(error);
        return FolderLockResult::unavailable;
    }
    held_file = file;
    return FolderLockResult::taken;
}

} // namespace platform
