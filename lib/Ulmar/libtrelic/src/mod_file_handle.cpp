#include "trelic/mods/mod_file_handle.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <system_error>

#include "trelic/file_names.h"

namespace trelic::mods {

namespace {

std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The smallest zip: its end-of-directory record alone.
constexpr uint64_t end_record_size = 22;

} // namespace

ZipModFileHandle::ZipModFileHandle(const std::filesystem::path& path, ModOpenError& error) {
    std::error_code status_error;
    const auto file_size = std::filesystem::file_size(path, status_error);
    if (status_error || !std::ifstream(path, std::ios::binary).is_open()) {
        error = ModOpenError::FileError;
        return;
    }
    // Too small to hold a directory (an empty file cannot be mapped at all).
    if (file_size < end_record_size) {
        error = ModOpenError::InvalidZip;
        return;
    }
    if (!mapping.open(path)) {
        error = ModOpenError::FileError;
        return;
    }
    data = mapping.data();
    size = static_cast<uint64_t>(mapping.size());
    error = read_directory("Mod package " + utf8_of(path.filename()));
}

ZipModFileHandle::ZipModFileHandle(std::span<const uint8_t> bytes, ModOpenError& error)
    : data(bytes.data()), size(bytes.size()) {
    error = read_directory("Mod package in memory");
}

ModOpenError ZipModFileHandle::read_directory(const std::string& archive_label) {
    label = archive_label;
    archive = platform::readZipDirectory(data, size, "", label);
    return archive.valid ? ModOpenError::Good : ModOpenError::InvalidZip;
}

const std::pair<std::string, platform::ZipEntry>* ZipModFileHandle::find(const std::string& name) const {
    for (const auto& entry : archive.entries) {
        if (entry.first == name) {
            return &entry;
        }
    }
    return nullptr;
}

std::vector<char> ZipModFileHandle::read_file(const std::string& relative_name, bool& exists) {
    exists = false;
    if (!name_stays_inside(relative_name, false)) {
        return {};
    }
    const auto* entry = find(relative_name);
    if (entry == nullptr) {
        return {};
    }
    std::vector<char> contents;
    try {
        contents.resize(entry->second.uncompressedSize);
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
    // A package from a file is read through it: one cut while the program runs fails the read.
    const bool decoded =
        mapping.isOpen() ? platform::decodeMappedZipEntry(mapping, entry->second, contents.data(), label, entry->first)
                         : platform::decodeZipEntry(data, entry->second, contents.data(), label, entry->first);
    if (!decoded || !platform::zipEntryCrcMatches(entry->second, contents.data())) {
        return {};
    }
    exists = true;
    return contents;
}

bool ZipModFileHandle::file_exists(const std::string& relative_name) {
    return name_stays_inside(relative_name, false) && find(relative_name) != nullptr;
}

LooseModFileHandle::LooseModFileHandle(const std::filesystem::path& path, ModOpenError& error) : root_path(path) {
    std::error_code status_error;
    const std::filesystem::file_status status = std::filesystem::status(path, status_error);
    if (status_error) {
        error = ModOpenError::FileError;
    } else if (!std::filesystem::is_directory(status)) {
        error = ModOpenError::NotAFileOrFolder;
    } else {
        error = ModOpenError::Good;
    }
}

// MENDED: names are checked as the zip handle's are, and links are followed only within
// the folder: "../x", "/etc/passwd" or a link to a parent folder read files of the user's
// from outside the mod.
std::filesystem::path LooseModFileHandle::inside_file(const std::string& relative_name) const {
    if (!name_stays_inside(relative_name, false)) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(root_path, error);
    if (error) {
        return {};
    }
    std::filesystem::path file = std::filesystem::canonical(root_path / std::filesystem::path(relative_name), error);
    if (error) {
        return {};
    }
    const auto [root_end, file_at] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (root_end != root.end() || file_at == file.end()) {
        return {}; // outside the folder, or the folder itself
    }
    return file;
}

std::vector<char> LooseModFileHandle::read_file(const std::string& relative_name, bool& exists) {
    exists = false;
    const std::filesystem::path file = inside_file(relative_name);
    std::error_code status_error;
    if (file.empty() || !std::filesystem::is_regular_file(std::filesystem::status(file, status_error)) ||
        status_error) {
        return {};
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream.good()) {
        return {};
    }
    stream.seekg(0, std::ios::end);
    const std::streamoff length = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (length < 0) {
        return {};
    }
    std::vector<char> contents;
    try {
        contents.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
    stream.read(contents.data(), length);
    if (stream.gcount() != length) {
        return {};
    }
    exists = true;
    return contents;
}

bool LooseModFileHandle::file_exists(const std::string& relative_name) {
    const std::filesystem::path file = inside_file(relative_name);
    std::error_code status_error;
    const std::filesystem::file_status status = std::filesystem::status(file, status_error);
    return !file.empty() && !status_error && std::filesystem::is_regular_file(status);
}

} // namespace trelic::mods
