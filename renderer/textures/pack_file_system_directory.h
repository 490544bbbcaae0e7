#pragma once
// A texture pack that is a folder on disk. Nothing is held open between calls.
#include <filesystem>

#include "renderer/textures/pack_file_system.h"

namespace Vexo {

class FileSystemDirectoryIterator final : public FileSystemIteratorImplementation {
public:
    FileSystemDirectoryIterator() = default; // the end
    explicit FileSystemDirectoryIterator(const std::filesystem::path& folder);

    const std::string& value() override;
    void increment() override;
    bool compare(const FileSystemIteratorImplementation& other) const override;

private:
    void skipToRegularFile();

    std::filesystem::recursive_directory_iterator walk; // links to folders are not followed
    std::filesystem::path folder;
    std::string cachedValue;
    bool cacheValid = false;
};

class FileSystemDirectory final : public FileSystem {
public:
    /// The folder as given, not made absolute; the caller has checked that it exists.
    explicit FileSystemDirectory(std::filesystem::path folder);

    std::shared_ptr<FileSystemIteratorImplementation> begin() override;
    std::shared_ptr<FileSystemIteratorImplementation> end() override;
    bool load(const std::string& relativePath, void* buffer, uint64_t bufferSize) override;
    uint64_t getSize(const std::string& relativePath) override;
    bool exists(const std::string& relativePath) override;
    std::string makeCanonical(const std::string& relativePath) override;

private:
    /// The file's full path, its case matched to the disk's when no exact name exists;
    /// empty for a path that leaves the folder or is not found.
    std::filesystem::path resolve(const std::string& relativePath) const;

    std::filesystem::path folder;
    std::shared_ptr<FileSystemIteratorImplementation> endIterator;
};

} // namespace Vexo
