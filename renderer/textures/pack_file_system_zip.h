#pragma once
// A texture pack that is a zip archive (".vxz"), read through a read-only mapping of
// the whole file. Entries are stored, deflated or Zstandard-compressed (method 93).
// The archive is a player's download: its directory is checked entry by entry when it
// is opened, and an entry that would read outside the file, leave the pack, overlap
// another or lie about its size is refused with a message, the others still served.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "renderer/textures/pack_file_system.h"
#include "renderer/textures/pack_file_system_mapping.h"
#include "platform/zip_directory.h"

namespace Vexo {

using platform::ZipEntry;
using platform::ZipEntryKind;

struct ZipArchive {
    std::unordered_map<std::string, ZipEntry> entries; // '/' separators, archive folder removed
    std::unordered_map<std::string, std::string> namesByFoldedCase;
    std::filesystem::path path;
    ReadOnlyFileMapping mapping;
    std::string prefix; // empty, or the archive folder followed by '/'
    bool valid = false;
};

class FileSystemZipIterator final : public FileSystemIteratorImplementation {
public:
    FileSystemZipIterator(std::shared_ptr<const ZipArchive> archive,
                          std::unordered_map<std::string, ZipEntry>::const_iterator position);

    const std::string& value() override;
    void increment() override;
    bool compare(const FileSystemIteratorImplementation& other) const override;

private:
    std::shared_ptr<const ZipArchive> archive; // keeps the entry table alive
    std::unordered_map<std::string, ZipEntry>::const_iterator position;
};

class FileSystemZip final : public FileSystem {
public:
    /// None when the file cannot be mapped or holds no readable zip directory. With an
    /// archive folder, only the entries under it are served, named without it.
    static std::unique_ptr<FileSystemZip> openArchive(const std::filesystem::path& path,
                                                      const std::string& archiveFolder);

    std::shared_ptr<FileSystemIteratorImplementation> begin() override;
    std::shared_ptr<FileSystemIteratorImplementation> end() override;
    bool load(const std::string& relativePath, void* buffer, uint64_t bufferSize) override;
    uint64_t getSize(const std::string& relativePath) override;
    bool exists(const std::string& relativePath) override;
    std::string makeCanonical(const std::string& relativePath) override;

private:
    explicit FileSystemZip(std::shared_ptr<ZipArchive> archive);
    /// The exact name's entry, else the one whose name differs only in case.
    const std::pair<const std::string, ZipEntry>* find(const std::string& relativePath) const;

    std::shared_ptr<const ZipArchive> archive;
    std::shared_ptr<FileSystemIteratorImplementation> endIterator;
};

} // namespace Vexo
