#include "renderer/textures/pack_file_system_directory.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

namespace Vexo {

namespace fs = std::filesystem;

namespace {

fs::path weaklyCanonical(const fs::path& path) {
    std::error_code error;
    fs::path out = fs::weakly_canonical(path, error);
    if (error) {
        throw fs::filesystem_error("weakly_canonical", path, error);
    }
    return out;
}

/// `full` relative to `folder` with links resolved; where a link leads out of the
/// folder, the path as the pack names it, which is the one a later read accepts.
std::optional<fs::path> relativeInside(const fs::path& full, const fs::path& canonicalFull,
                                       const fs::path& canonicalFolder, const fs::path& folder) {
    fs::path relative = canonicalFull.lexically_relative(canonicalFolder);
    if (relative.empty() || *relative.begin() == "..") {
        relative = full.lexically_relative(folder).lexically_normal();
    }
    if (relative.empty() || *relative.begin() == "..") {
        return std::nullopt;
    }
    return relative;
}

/// A pack's own path may not leave the pack.
/// MENDED: a root or ".." is refused; such a path read files outside the pack.
bool staysInside(const fs::path& relative) {
    if (relative.empty() || relative.has_root_path()) {
        return false;
    }
    for (const fs::path& part : relative) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

/// A pack made where case does not count: each part under any case, the exact name
/// first, then the names that differ only in case in byte order, until one leads to
/// an existing path.
fs::path resolveParts(const fs::path& current, const std::vector<fs::path>& parts, size_t index) {
    if (index == parts.size()) {
        return current;
    }
    std::error_code error;
    std::vector<std::string> names;
    const fs::path exact = current / parts[index];
    const std::string exactName = pathToUtf8(parts[index]);
    if (fs::exists(exact, error)) {
        names.push_back(exactName);
    }
    const std::string wanted = foldCase(exactName);
    std::vector<std::string> others;
    for (fs::directory_iterator it(current, error), end; !error && it != end; it.increment(error)) {
        const std::string name = pathToUtf8(it->path().filename());
        if (name != exactName && foldCase(name) == wanted) {
            others.push_back(name);
        }
    }
    std::sort(others.begin(), others.end());
    names.insert(names.end(), others.begin(), others.end());
    for (const std::string& name : names) {
        fs::path found = resolveParts(current / utf8ToPath(name), parts, index + 1);
        if (!found.empty()) {
            return found;
        }
    }
    return {};
}

} // namespace

FileSystemDirectoryIterator::FileSystemDirectoryIterator(const fs::path& folder) : folder(folder) {
    std::error_code error;
    walk = fs::recursive_directory_iterator(folder, error);
    if (error) {
        throw fs::filesystem_error("recursive_directory_iterator::recursive_directory_iterator", folder, error);
    }
    skipToRegularFile();
}

void FileSystemDirectoryIterator::skipToRegularFile() {
    while (walk != fs::recursive_directory_iterator()) {
        std::error_code error;
        const fs::file_status status = walk->status(error); // follows links
        // MENDED: a link that loops threw out of the walk, and its whole pack lost its index;
        // like a link to nothing it leads to no file, and is passed over.
        const bool leadsNowhere =
            error == std::errc::no_such_file_or_directory || error == std::errc::too_many_symbolic_link_levels;
        if (error && !leadsNowhere && status.type() != fs::file_type::unknown) {
            throw fs::filesystem_error("directory_entry::status", walk->path(), error);
        }
        if (!error && status.type() == fs::file_type::regular) {
            return;
        }
        walk.increment(error);
        if (error) {
            throw fs::filesystem_error("recursive_directory_iterator::operator++", error);
        }
    }
}

const std::string& FileSystemDirectoryIterator::value() {
    if (!cacheValid) {
        const fs::path& full = walk->path();
        const std::optional<fs::path> relative =
            relativeInside(full, weaklyCanonical(full), weaklyCanonical(folder), folder);
        cachedValue = relative ? pathToUtf8(*relative) : pathToUtf8(full.lexically_relative(folder));
        cacheValid = true;
    }
    return cachedValue;
}

void FileSystemDirectoryIterator::increment() {
    cacheValid = false;
    std::error_code error;
    walk.increment(error);
    if (error) {
        throw fs::filesystem_error("recursive_directory_iterator::operator++", error);
    }
    skipToRegularFile();
}

bool FileSystemDirectoryIterator::compare(const FileSystemIteratorImplementation& other) const {
    const auto* directory = dynamic_cast<const FileSystemDirectoryIterator*>(&other);
    return directory != nullptr && walk == directory->walk;
}

FileSystemDirectory::FileSystemDirectory(fs::path folder)
    : folder(std::move(folder)), endIterator(std::make_shared<FileSystemDirectoryIterator>()) {}

std::shared_ptr<FileSystemIteratorImplementation> FileSystemDirectory::begin() {
    return std::make_shared<FileSystemDirectoryIterator>(folder);
}

std::shared_ptr<FileSystemIteratorImplementation> FileSystemDirectory::end() {
    return endIterator;
}

fs::path FileSystemDirectory::resolve(const std::string& relativePath) const {
    const fs::path relative = utf8ToPath(relativePath);
    if (!staysInside(relative)) {
        return {};
    }
    std::error_code error;
    fs::path exact = folder / relative;
    if (fs::exists(exact, error)) {
        return exact;
    }
    std::vector<fs::path> parts;
    for (const fs::path& part : relative) {
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    return resolveParts(folder, parts, 0);
}

bool FileSystemDirectory::load(const std::string& relativePath, void* buffer, uint64_t bufferSize) {
    const fs::path path = resolve(relativePath);
    if (path.empty()) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    // MENDED: a file that shrank since its size was taken fails the load, not a half-filled buffer passed as whole.
    file.read(static_cast<char*>(buffer), static_cast<std::streamsize>(bufferSize));
    return !file.bad() && static_cast<uint64_t>(file.gcount()) == bufferSize;
}

uint64_t FileSystemDirectory::getSize(const std::string& relativePath) {
    const fs::path path = resolve(relativePath);
    if (path.empty()) {
        return 0;
    }
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

bool FileSystemDirectory::exists(const std::string& relativePath) {
    if (relativePath.empty() || !staysInside(utf8ToPath(relativePath))) {
        return false;
    }
    // A failure other than a missing file is the caller's to see.
    if (fs::exists(folder / utf8ToPath(relativePath))) {
        return true;
    }
    return !resolve(relativePath).empty();
}

std::string FileSystemDirectory::makeCanonical(const std::string& relativePath) {
    const fs::path path = resolve(relativePath);
    if (path.empty()) {
        return {};
    }
    std::error_code error;
    const fs::path canonicalPath = fs::canonical(path, error);
    if (error) {
        return {};
    }
    const fs::path canonicalFolder = fs::canonical(folder, error);
    if (error) {
        return {};
    }
    const std::optional<fs::path> relative = relativeInside(path, canonicalPath, canonicalFolder, folder);
    return relative ? pathToUtf8(*relative) : std::string();
}

} // namespace Vexo
