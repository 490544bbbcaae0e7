#pragma once
// Mod packages for the installer's tests: zip archives of stored entries written byte by
// byte, so that a test can name entries any way it likes (the zip tool refuses to store
// names that climb out of the archive), and manifests with chosen ids, names, versions.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>; // name, contents

inline uint32_t crc32_of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline void put16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

/// The archive's bytes: local headers and data, then the central directory and its end.
inline std::string stored_zip_bytes(const ZipEntries& entries) {
    std::string archive;
    std::string directory;
    for (const auto& [name, contents] : entries) {
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        const uint32_t crc = crc32_of(contents);
        const auto size = static_cast<uint32_t>(contents.size());
        put32(archive, 0x04034b50);
        put16(archive, 20);
        put16(archive, 0); // flags
        put16(archive, 0); // stored
        put32(archive, 0); // time and date
        put32(archive, crc);
        put32(archive, size);
        put32(archive, size);
        put16(archive, static_cast<uint32_t>(name.size()));
        put16(archive, 0);
        archive += name;
        archive += contents;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, static_cast<uint32_t>(name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += name;
    }
    const auto directory_offset = static_cast<uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<uint32_t>(entries.size()));
    put16(archive, static_cast<uint32_t>(entries.size()));
    put32(archive, static_cast<uint32_t>(directory.size()));
    put32(archive, directory_offset);
    put16(archive, 0);
    return archive;
}

inline void write_text(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

inline void write_stored_zip(const std::filesystem::path& path, const ZipEntries& entries) {
    write_text(path, stored_zip_bytes(entries));
}

inline std::string manifest_json(const std::string& id, const std::string& name, const std::string& version) {
    return R"({"game_id": "vantor", "id": ")" + id + R"(", "display_name": ")" + name + R"(", "version": ")" +
           version + R"(", "authors": ["someone"], "minimum_trelic_version": "0.1.0"})";
}

/// A mod package's bytes: its manifest and one file of code.
inline std::string mod_package_bytes(const std::string& id, const std::string& name, const std::string& version) {
    return stored_zip_bytes({{"mod.json", manifest_json(id, name, version)}, {"mod_binary.bin", "code of " + id}});
}

} // namespace test
