#pragma once
// A whole file mapped read-only, for zip archives whose entries are read straight from the
// mapping (texture packs, mod packages). The messages keep the names of the calls the port
// was first written against, so that reports read alike on every system.
#include <cstdint>
#include <filesystem>

namespace platform {

class ReadOnlyFileMapping {
public:
    ReadOnlyFileMapping() = default;
    ReadOnlyFileMapping(const ReadOnlyFileMapping&) = delete;
    ReadOnlyFileMapping& operator=(const ReadOnlyFileMapping&) = delete;
    ~ReadOnlyFileMapping();

    /// Prints the failing step and its system error to standard error; an empty file
    /// cannot be mapped.
    bool open(const std::filesystem::path& path);
    const uint8_t* data() const { return view; }
    int64_t size() const { return fileSize; }
    bool isOpen() const { return view != nullptr; }
    /// Copies `count` bytes from `offset` into `out` through the file, not the view: false
    /// when the file no longer holds them. A file cut since it was mapped (a package copied
    /// over while the program runs) makes a touch of the view past its new end a SIGBUS.
    bool read(uint64_t offset, void* out, uint64_t count) const;

private:
    void close();

    int file = -1;
    const uint8_t* view = nullptr;
    int64_t fileSize = 0;
};

} // namespace platform
