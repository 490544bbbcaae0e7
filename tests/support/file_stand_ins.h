#pragma once
// Things that can stand where a program reads one of its own files, and that must
// be refused without harm: a folder (opens, then fails every read), a FIFO without
// a writer (its open would block for ever), a link to an endless device and a huge
// sparse file (reading either whole exhausts memory). Each test makes them with
// make() and checks with fingerprint() that they were left exactly as they were.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace test {

struct FileStandIn {
    const char* description;
    void (*make)(const std::filesystem::path& path);
    const char* problem; // how the program's file reader names what it found
};

inline void make_folder_stand_in(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    // Not empty, so that a stray remove() could not make it vanish unnoticed.
    std::ofstream(path / "keep.txt") << "the user's\n";
}

inline void make_fifo_stand_in(const std::filesystem::path& path) { ::mkfifo(path.c_str(), 0644); }

inline void make_endless_device_stand_in(const std::filesystem::path& path) {
    std::filesystem::create_symlink("/dev/zero", path);
}

inline void make_huge_sparse_stand_in(const std::filesystem::path& path) {
    std::ofstream(path) << "{";
    std::filesystem::resize_file(path, std::uintmax_t{64} << 30);
}

inline constexpr FileStandIn file_stand_ins[] = {
    {"a folder", make_folder_stand_in, "is a folder"},
    {"a FIFO with no writer", make_fifo_stand_in, "not a regular file"},
    {"a link to /dev/zero", make_endless_device_stand_in, "not a regular file"},
    {"a 64 GiB sparse file", make_huge_sparse_stand_in, "larger than"},
};

/// Short bytes as they are, longer ones by their hash (so that a failure stays readable).
inline std::string describe_bytes(const std::string& bytes) {
    if (bytes.size() <= 64) {
        return bytes;
    }
    std::ostringstream text;
    text << "bytes hashing to " << std::hex << std::hash<std::string>{}(bytes);
    return text.str();
}

/// What stands at `path`: its kind, and for a link its target, for a folder its
/// entries, for a file its size, permissions and bytes (up to 1 MiB).
inline std::string fingerprint(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    std::ostringstream text;
    switch (status.type()) {
    case fs::file_type::not_found:
        return "nothing";
    case fs::file_type::symlink:
        return "link to " + fs::read_symlink(path, error).string();
    case fs::file_type::fifo:
        return "fifo";
    case fs::file_type::directory: {
        std::set<fs::path> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
            names.insert(entry.path().filename());
        }
        text << "folder, mode " << std::oct << static_cast<unsigned>(status.permissions()) << ":";
        for (const fs::path& name : names) {
            text << ' ' << name.string() << '=' << fingerprint(path / name);
        }
        return text.str();
    }
    case fs::file_type::regular: {
        const std::uintmax_t size = fs::file_size(path, error);
        text << "file of " << std::dec << size << " bytes, mode " << std::oct
             << static_cast<unsigned>(status.permissions()) << ": ";
        if (size <= (1u << 20)) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            text << describe_bytes(bytes.str());
        }
        return text.str();
    }
    default:
        return "other";
    }
}

} // namespace test
