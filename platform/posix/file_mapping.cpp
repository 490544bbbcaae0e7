/*
 * Opens a regular file, maps it whole for reading and keeps the descriptor beside the mapping.
 * Callers can use the mapped view or copy ranges out through the descriptor, which does not touch
 * the view. A failed open leaves the object closed, and it can be opened again at any time.
 */
#include "platform/file_mapping.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ReadOnlyFileMapping::~ReadOnlyFileMapping() {
    close();
}

// Resets each member as it is released, so a second call does nothing. The size is cleared last
// because munmap needs it.
void ReadOnlyFileMapping::close() {
    if (view != nullptr) {
        munmap(const_cast<uint8_t*>(view), static_cast<size_t>(fileSize));
        view = nullptr;
    }
    if (file >= 0) {
        ::close(file);
        file = -1;
    }
    fileSize = 0;
}

bool ReadOnlyFileMapping::open(const std::filesystem::path& path) {
    // Releases an earlier file first; otherwise its mapping and descriptor would leak.
    close();
    file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        const std::u8string name = path.u8string();
        std::fprintf(stderr, "CreateFileW for %s failed with error %lu.\n", reinterpret_cast<const char*>(name.c_str()),
                     static_cast<unsigned long>(errno));
        return false;
    }
    struct stat info {};
    if (fstat(file, &info) != 0) {
        std::fprintf(stderr, "GetFileSizeEx failed with error %lu.\n", static_cast<unsigned long>(errno));
        close();
        return false;
    }
    if (info.st_size <= 0 || !S_ISREG(info.st_mode)) {
        // Nothing to map (an empty file, or not a file at all).
        std::fprintf(stderr, "CreateFileMappingW failed with error %lu.\n",
                     static_cast<unsigned long>(S_ISREG(info.st_mode) ? EINVAL : ENODEV));
        close();
        return false;
    }
    void* mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, file, 0);
    if (mapped == MAP_FAILED) {
        std::fprintf(stderr, "MapViewOfFile failed with error %lu.\n", static_cast<unsigned long>(errno));
        close();
        return false;
    }
    view = static_cast<const uint8_t*>(mapped);
    fileSize = info.st_size;
    return true;
}

bool ReadOnlyFileMapping::read(uint64_t offset, void* out, uint64_t count) const {
    // Comparing count with what is left avoids an overflow in offset + count: with size 100 and
    // offset 90, a count of 20 exceeds 10 and is refused.
    if (file < 0 || offset > static_cast<uint64_t>(fileSize) || count > static_cast<uint64_t>(fileSize) - offset) {
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(out);
    while (count > 0) {
        // pread may return fewer bytes than asked, hence the loop. It leaves the descriptor's file
        // position alone. On failure, out may already be partly filled.
        const ssize_t got = pread(file, bytes, static_cast<size_t>(count), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false; // an error, or the end of a file cut short
        }
        bytes += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<uint64_t>(got);
    }
    return true;
}

} // namespace platform
