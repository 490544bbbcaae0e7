/*
 * Serves the files of a zip texture pack by name, straight from a mapping of the archive. Opening
 * maps the file, has its directory read and fills two tables, one by stored name and one from
 * folded name to stored name; nothing here changes them afterwards. Path lookups go through find,
 * so loading, size, existence and canonical name agree on which entry a path means. The pack and
 * its iterators share the archive, which lives until the last of them is gone.
 */
#include "renderer/textures/pack_file_system_zip.h"

#include "renderer/textures/pack_file_system_zip_directory.h"

namespace Vexo {

FileSystemZipIterator::FileSystemZipIterator(std::shared_ptr<const ZipArchive> archive,
                                             std::unordered_map<std::string, ZipEntry>::const_iterator position)
    : archive(std::move(archive)), position(position) {}

// Must not be called at the end position, which has no name. The reference is good for as long as
// the archive lives.
const std::string& FileSystemZipIterator::value() {
    return position->first;
}

void FileSystemZipIterator::increment() {
    ++position;
}

// The archives are compared before the positions, because comparing iterators of two different
// maps is undefined. An iterator of another type fails the cast and counts as unequal.
bool FileSystemZipIterator::compare(const FileSystemIteratorImplementation& other) const {
    const auto* zip = dynamic_cast<const FileSystemZipIterator*>(&other);
    return zip != nullptr && zip->archive == archive && zip->position == position;
}

std::unique_ptr<FileSystemZip> FileSystemZip::openArchive(const std::filesystem::path& path,
                                                          const std::string& archiveFolder) {
    auto archive = std::make_shared<ZipArchive>();
    archive->path = path;
    if (!archive->mapping.open(path)) {
        return nullptr;
    }
    archive->prefix = archiveFolder.empty() ? std::string() : archiveFolder + '/';
    ZipDirectory directory = readZipDirectory(archive->mapping.data(), static_cast<uint64_t>(archive->mapping.size()),
                                              archive->prefix, "Texture pack " + pathToUtf8(path));
    archive->valid = directory.valid;
    if (!archive->valid) {
        return nullptr;
    }
    // A later entry of the same name replaces the earlier one, under either case.
    for (auto& [name, entry] : directory.entries) {
        // Uses the name before the next line moves it away.
        archive->namesByFoldedCase[foldCase(name)] = name;
        archive->entries[std::move(name)] = entry;
    }
    return std::unique_ptr<FileSystemZip>(new FileSystemZip(std::move(archive)));
}

// The archive member is declared first and so is set before the end iterator reads it. The tables
// must be full by now, since a later insertion could invalidate that iterator.
FileSystemZip::FileSystemZip(std::shared_ptr<ZipArchive> opened)
    : archive(std::move(opened)),
      endIterator(std::make_shared<FileSystemZipIterator>(archive, archive->entries.end())) {}

std::shared_ptr<FileSystemIteratorImplementation> FileSystemZip::begin() {
    return std::make_shared<FileSystemZipIterator>(archive, archive->entries.begin());
}

std::shared_ptr<FileSystemIteratorImplementation> FileSystemZip::end() {
    return endIterator;
}

const std::pair<const std::string, ZipEntry>* FileSystemZip::find(const std::string& relativePath) const {
    // The exact name goes first, so a pack holding both A.png and a.png serves each under its own
    // name.
    auto found = archive->entries.find(relativePath);
    if (found == archive->entries.end()) {
        const auto folded = archive->namesByFoldedCase.find(foldCase(relativePath));
        if (folded == archive->namesByFoldedCase.end()) {
            return nullptr;
        }
        found = archive->entries.find(folded->second);
    }
    return found != archive->entries.end() ? &*found : nullptr;
}

bool FileSystemZip::load(const std::string& relativePath, void* buffer, uint64_t bufferSize) {
    const auto* found = find(relativePath);
    if (found == nullptr || bufferSize < found->second.uncompressedSize) {
        return false;
    }
    return platform::decodeMappedZipEntry(archive->mapping, found->second, buffer,
                                          "Texture pack " + pathToUtf8(archive->path), found->first);
}

// Gives 0 for a missing entry and for an empty one alike; exists tells them apart.
uint64_t FileSystemZip::getSize(const std::string& relativePath) {
    const auto* found = find(relativePath);
    return found != nullptr ? found->second.uncompressedSize : 0;
}

bool FileSystemZip::exists(const std::string& relativePath) {
    return find(relativePath) != nullptr;
}

std::string FileSystemZip::makeCanonical(const std::string& relativePath) {
    // The name the archive stores, where it differs only in case; else the path itself.
    const auto* found = find(relativePath);
    return found != nullptr ? found->first : relativePath;
}

} // namespace Vexo
