#pragma once
// A zip archive the player hands the installer, read from a read-only mapping of the
// file or from bytes in memory. Its directory is checked when it is opened: entries
// that would leave the folder they are unpacked into are listed apart and never served.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "renderer/textures/pack_file_system_mapping.h"
#include "renderer/textures/pack_file_system_zip_directory.h"

namespace trelicui {

class ModPackageArchive {
public:
    /// None when the file cannot be read or holds no zip directory (folders included).
    static std::unique_ptr<ModPackageArchive> open_file(const std::filesystem::path& path);
    /// The same over a copy of the bytes.
    static std::unique_ptr<ModPackageArchive> open_bytes(std::vector<uint8_t> bytes, const std::string& name);

    /// Entry names in the order of the central directory, folders left out.
    std::vector<std::string> entry_names() const;
    /// Names that are absolute or climb out with "..": the archive is not to be unpacked.
    const std::vector<std::string>& leaving_names() const { return directory.leavingNames; }
    /// The entry of exactly this name, decoded; false when there is none or it does not decode.
    bool read_file(const std::string& name, std::vector<uint8_t>& contents) const;
    /// The uncompressed size the directory gives for the entry of exactly this name, 0 when
    /// there is none; decoding never yields more.
    uint64_t entry_size(const std::string& name) const;
    /// Whether an entry has this name, compared without regard to ASCII case.
    bool has_entry_ignoring_case(const std::string& name) const;
    /// Decodes the entry into the stream at its start; false when the entry does not
    /// decode or the stream refuses the bytes.
    bool extract_to_stream(const std::string& name, std::ofstream& stream) const;

private:
    ModPackageArchive() = default;
    bool read_directory();
    const std::pair<std::string, Vexo::ZipEntry>* find(const std::string& name) const;

    Vexo::ReadOnlyFileMapping mapping;
    std::vector<uint8_t> owned_bytes;
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    std::string name;
    Vexo::ZipDirectory directory;
};

/// The sink an entry is extracted through: moves the write position to `offset` and
/// writes the bytes; their count, or 0 when the stream has gone bad.
size_t write_zip_entry_to_stream(std::ofstream& stream, uint64_t offset, const void* bytes, size_t count);

} // namespace trelicui
