#pragma once
// What a texture pack is read through, whether it is a folder or a zip archive. Paths
// that cross this interface are relative to the pack's root, in UTF-8. Packs made on a
// system that ignores case work here: names are matched without regard to (ASCII) case
// when no exact match exists. Reads keep no mutable state, so several threads may read
// one pack at once; a reader holds the file system by a shared handle, so that a pack
// closed meanwhile stays open until the read ends.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printable_name.h"

namespace Vexo {

class FileSystemIteratorImplementation {
public:
    virtual ~FileSystemIteratorImplementation() = default;
    /// The current file's relative path; valid until the next `increment`.
    virtual const std::string& value() = 0;
    virtual void increment() = 0;
    /// True when both stand at the same position; two end iterators are equal.
    virtual bool compare(const FileSystemIteratorImplementation& other) const = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    /// Take `begin` and `end` once, then use `value` and `increment` until `compare`
    /// with the end is true. Only files are listed, never folders.
    virtual std::shared_ptr<FileSystemIteratorImplementation> begin() = 0;
    virtual std::shared_ptr<FileSystemIteratorImplementation> end() = 0;
    /// Reads the whole file into `buffer`; pass the size from `getSize`.
    virtual bool load(const std::string& relativePath, void* buffer, uint64_t bufferSize) = 0;
    /// 0 when the file cannot be found.
    virtual uint64_t getSize(const std::string& relativePath) = 0;
    virtual bool exists(const std::string& relativePath) = 0;
    /// The path the pack itself stores the file under; empty when there is none.
    virtual std::string makeCanonical(const std::string& relativePath) = 0;
};

/// No file of a pack is larger: a bigger size is a damaged entry or a sparse file, and
/// allocating it would end the program.
inline constexpr uint64_t LargestPackFile = uint64_t{4} << 30;

/// Reads the whole of a pack's file into `bytes` (resized to fit). False with an empty
/// `failure` when the pack has no such file; false with the reason when it has one that
/// cannot be read: empty, a folder, a pipe or a device in its place, a link that leads
/// nowhere it can follow, a failed read, or a size past LargestPackFile.
bool readPackFile(FileSystem& fileSystem, const std::string& relativePath, std::string& bytes, std::string& failure);
bool readPackFile(FileSystem& fileSystem, const std::string& relativePath, std::vector<uint8_t>& bytes,
                  std::string& failure);

/// Paths on disk and the UTF-8 text the interface speaks.
std::string pathToUtf8(const std::filesystem::path& path);
std::filesystem::path utf8ToPath(const std::string& text);

// Names from packs made where case does not count, and names as messages print them.
using platform::foldCase;
using platform::printableName;

} // namespace Vexo
