#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace platform {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

FileRead outcome(FileReadStatus status, int error_number = 0, bool is_folder = false) {
    FileRead result;
    result.status = status;
    result.error_number = error_number;
    result.is_folder = is_folder;
    return result;
}

FileRead too_large(std::size_t limit) {
    FileRead result = outcome(FileReadStatus::too_large);
    result.limit = limit;
    return result;
}

// Checked on the path before opening (so a device is never opened) and again on
// the open file (so what was read is what was checked).
FileRead check_kind(const struct stat& info, std::size_t max_size) {
    if (!S_ISREG(info.st_mode)) {
        return outcome(FileReadStatus::not_regular, 0, S_ISDIR(info.st_mode));
    }
    if (static_cast<std::uintmax_t>(info.st_size) > max_size) {
        return too_large(max_size);
    }
    return outcome(FileReadStatus::read);
}

} // namespace

std::string FileRead::problem() const {
    switch (status) {
    case FileReadStatus::read:
        return "read";
    case FileReadStatus::not_regular:
        return is_folder ? "is a folder" : "not a regular file";
    case FileReadStatus::too_large:
        return "larger than " + std::to_string(limit) + " bytes";
    case FileReadStatus::missing:
    case FileReadStatus::failed:
        break;
    }
    return error_number != 0 ? std::strerror(error_number) : "read failed";
}

FileRead read_regular_file(const std::filesystem::path& path, std::size_t max_size) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        // A path through a file ("x.cfg/y") names nothing, as std::filesystem sees it too.
        return outcome(error == ENOENT || error == ENOTDIR ? FileReadStatus::missing : FileReadStatus::failed, error);
    }
    if (FileRead checked = check_kind(info, max_size); !checked.ok()) {
        return checked;
    }

    // Non-blocking, so a FIFO put there since the check fails the kind test below
    // instead of waiting for a writer; reads of a regular file are not affected.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        return outcome(FileReadStatus::failed, errno);
    }
    if (::fstat(fd.get(), &info) != 0) {
        return outcome(FileReadStatus::failed, errno);
    }
    if (FileRead checked = check_kind(info, max_size); !checked.ok()) {
        return checked;
    }

    // Read to the end rather than trusting the size (the file may be changing), but
    // never past the limit: one byte more than allowed is enough to refuse it.
    FileRead result;
    std::vector<uint8_t>& bytes = result.bytes;
    bytes.resize(std::min(static_cast<std::size_t>(info.st_size), max_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > max_size) {
                return too_large(max_size);
            }
            bytes.resize(std::min(max_size + 1, bytes.size() * 2));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return outcome(FileReadStatus::failed, errno);
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    result.status = FileReadStatus::read;
    return result;
}

} // namespace platform
