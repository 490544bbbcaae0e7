#pragma once
// Reading a whole settings or data file the program did not write itself in this
// run: only a regular file (after links) is read, and only up to a size limit, so
// a folder, a FIFO, a device or a huge file in its place is refused instead of
// blocking the open, failing every read or exhausting memory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

enum class FileReadStatus {
    read,        // `bytes` holds the whole file
    missing,     // nothing at the path
    not_regular, // a folder, FIFO, socket or device
    too_large,   // more than the limit
    failed,      // opening or reading failed (`error_number` says why)
};

struct FileRead {
    FileReadStatus status = FileReadStatus::failed;
    std::vector<uint8_t> bytes;
    int error_number = 0;
    bool is_folder = false; // with not_regular
    std::size_t limit = 0;  // with too_large

    bool ok() const { return status == FileReadStatus::read; }
    /// The bytes as text.
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
    /// Why the file was not read, as a short phrase for a message ("is a folder",
    /// "not a regular file", "larger than 16777216 bytes", the system's error text).
    std::string problem() const;
};

/// The largest settings file the program reads; its own are a few KiB.
inline constexpr std::size_t settings_file_limit = std::size_t{16} << 20;

/// Reads the whole file at `path` when it is a regular file of at most `max_size`
/// bytes. Devices are never opened; a FIFO swapped in after the check does not
/// block the open.
FileRead read_regular_file(const std::filesystem::path& path, std::size_t max_size);

} // namespace platform
