#include "mods/mod_package_archive.h"

#include <algorithm>

namespace trelicui {

namespace {

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace

std::unique_ptr<ModPackageArchive> ModPackageArchive::open_file(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return nullptr; // a folder would map as nothing; a missing file prints nothing
    }
    std::unique_ptr<ModPackageArchive> archive(new ModPackageArchive());
    if (!archive->mapping.open(path)) {
        return nullptr;
    }
    archive->data = archive->mapping.data();
    archive->size = static_cast<uint64_t>(archive->mapping.size());
    archive->name = path.filename().string();
    return archive->read_directory() ? std::move(archive) : nullptr;
}

std::unique_ptr<ModPackageArchive> ModPackageArchive::open_bytes(std::vector<uint8_t> bytes, const std::string& name) {
    std::unique_ptr<ModPackageArchive> archive(new ModPackageArchive());
    archive->owned_bytes = std::move(bytes);
    archive->data = archive->owned_bytes.data();
    archive->size = archive->owned_bytes.size();
    archive->name = name;
    return archive->read_directory() ? std::move(archive) : nullptr;
}

bool ModPackageArchive::read_directory() {
    directory = Vexo::readZipDirectory(data, size, "", "Mod package " + name);
    return directory.valid;
}

std::vector<std::string> ModPackageArchive::entry_names() const {
    std::vector<std::string> names;
    names.reserve(directory.entries.size());
    for (const auto& entry : directory.entries) {
        names.push_back(entry.first);
    }
    return names;
}

const std::pair<std::string, Vexo::ZipEntry>* ModPackageArchive::find(const std::string& entry_name) const {
    for (const auto& entry : directory.entries) {
        if (entry.first == entry_name) {
            return &entry;
        }
    }
    return nullptr;
}

bool ModPackageArchive::read_file(const std::string& entry_name, std::vector<uint8_t>& contents) const {
    const auto* entry = find(entry_name);
    if (entry == nullptr) {
        return false;
    }
    contents.assign(entry->second.uncompressedSize, 0);
    const std::string label = "Mod package " + name;
    // MENDED: decoded from the mapping, a package cut during the install ended the program with SIGBUS.
    const bool decoded =
        mapping.isOpen() ? platform::decodeMappedZipEntry(mapping, entry->second, contents.data(), label, entry->first)
                         : Vexo::decodeZipEntry(data, entry->second, contents.data(), label, entry->first);
    return decoded && platform::zipEntryCrcMatches(entry->second, contents.data());
}

uint64_t ModPackageArchive::entry_size(const std::string& entry_name) const {
    const auto* entry = find(entry_name);
    return entry == nullptr ? 0 : entry->second.uncompressedSize;
}

bool ModPackageArchive::has_entry_ignoring_case(const std::string& entry_name) const {
    return std::any_of(directory.entries.begin(), directory.entries.end(),
                       [&](const auto& entry) { return equal_ignoring_case(entry.first, entry_name); });
}

bool ModPackageArchive::extract_to_stream(const std::string& entry_name, std::ofstream& stream) const {
    std::vector<uint8_t> contents;
    if (!read_file(entry_name, contents)) {
        return false;
    }
    return write_zip_entry_to_stream(stream, 0, contents.data(), contents.size()) == contents.size();
}

size_t write_zip_entry_to_stream(std::ofstream& stream, uint64_t offset, const void* bytes, size_t count) {
    stream.seekp(static_cast<std::streamoff>(offset));
    stream.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    return stream ? count : 0;
}

} // namespace trelicui
