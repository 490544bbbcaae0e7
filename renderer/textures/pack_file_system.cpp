#include "renderer/textures/pack_file_system.h"

#include <exception>
#include <new>
#include <stdexcept>

namespace Vexo {

namespace {

// MENDED: a file of a pack that stood there but could not be read (a folder, a pipe, a
// device, an empty file) was passed over as if the pack had none, without a word, and
// a size no file has (a sparse file, a damaged entry) was allocated whole, which ended
// the program.
template <typename Bytes>
bool readWhole(FileSystem& fileSystem, const std::string& relativePath, Bytes& bytes, std::string& failure) {
    failure.clear();
    const uint64_t size = fileSystem.getSize(relativePath);
    if (size == 0) {
        bool present = false;
        try {
            present = fileSystem.exists(relativePath);
        } catch (const std::exception&) {
            present = true; // there, but its kind cannot be read (a link that loops)
        }
        if (present) {
            failure = "empty, or not a file that can be read";
        }
        return false;
    }
    if (size > LargestPackFile) {
        failure = "larger than " + std::to_string(LargestPackFile >> 30) + " GiB, the most a pack file may hold";
        return false;
    }
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        failure = "too large to be held in memory";
        return false;
    } catch (const std::length_error&) {
        failure = "too large to be held in memory";
        return false;
    }
    if (!fileSystem.load(relativePath, bytes.data(), size)) {
        failure = "could not be read";
        return false;
    }
    return true;
}

} // namespace

bool readPackFile(FileSystem& fileSystem, const std::string& relativePath, std::string& bytes, std::string& failure) {
    return readWhole(fileSystem, relativePath, bytes, failure);
}

bool readPackFile(FileSystem& fileSystem, const std::string& relativePath, std::vector<uint8_t>& bytes,
                  std::string& failure) {
    return readWhole(fileSystem, relativePath, bytes, failure);
}

std::string pathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path utf8ToPath(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

} // namespace Vexo
