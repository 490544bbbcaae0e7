#pragma once
// The files of one mod, whether it is a zip package or a plain folder. Files are named
// relative to the mod's root ("mod.json", "thumb.png") and always read whole. Both kinds
// take names as names from mods (trelic::name_stays_inside): one that would leave the
// mod ("../x", "/etc/passwd") is never found.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_mapping.h"
#include "platform/zip_directory.h"
#include "trelic/mods/mod_errors.h"

namespace trelic::mods {

class ModFileHandle {
public:
    virtual ~ModFileHandle() = default;
    /// The whole file; `exists` is true only when it was found and read completely (an
    /// unreadable, damaged or encrypted entry reads as missing, with an empty vector).
    virtual std::vector<char> read_file(const std::string& relative_name, bool& exists) = 0;
    virtual bool file_exists(const std::string& relative_name) = 0;
};

/// A zip package, from a file (mapped read-only for the mod's lifetime) or from bytes
/// that outlive the handle. Names match the stored entry names exactly: case counts,
/// folder parts count, the first entry of the directory wins.
class ZipModFileHandle final : public ModFileHandle {
public:
    ZipModFileHandle(const std::filesystem::path& path, ModOpenError& error);
    ZipModFileHandle(std::span<const uint8_t> bytes, ModOpenError& error);

    std::vector<char> read_file(const std::string& relative_name, bool& exists) override;
    bool file_exists(const std::string& relative_name) override;

    /// The archive's checked directory, for archive-level queries.
    const platform::ZipDirectory& directory() const { return archive; }

private:
    const std::pair<std::string, platform::ZipEntry>* find(const std::string& name) const;
    ModOpenError read_directory(const std::string& label);

    platform::ReadOnlyFileMapping mapping;
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    std::string label; // begins the zip reader's messages
    platform::ZipDirectory archive;
};

/// A mod folder; names are joined to its path, so a folder part reaches a sub-folder. A
/// name that reaches outside the folder through a link is not found either.
class LooseModFileHandle final : public ModFileHandle {
public:
    LooseModFileHandle(const std::filesystem::path& path, ModOpenError& error);

    std::vector<char> read_file(const std::string& relative_name, bool& exists) override;
    bool file_exists(const std::string& relative_name) override;

private:
    /// The file the name reaches, with every link resolved; empty when there is none or
    /// it lies outside the mod's folder.
    std::filesystem::path inside_file(const std::string& relative_name) const;

    std::filesystem::path root_path;
};

} // namespace trelic::mods
