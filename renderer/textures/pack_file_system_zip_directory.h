#pragma once
// The zip format itself, over bytes in memory: the central directory read and checked
// entry by entry, and one entry's data copied or decoded. Problems are reported on
// standard error naming the pack and the entry.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "renderer/textures/pack_file_system_zip.h"

namespace Vexo {

/// No entry is larger than this: the caller allocates what an entry claims.
constexpr uint64_t maxZipEntryBytes = uint64_t{2} << 30;

struct ZipDirectory {
    std::vector<std::pair<std::string, ZipEntry>> entries; // in directory order, refused ones left out
    bool valid = false;                                    // the end record and the directory were found
    std::vector<std::string> leavingNames;                 // refused because they leave the pack
};

/// Reads the directory of the archive in `data`. With a non-empty `prefix` (a folder
/// followed by '/'), only the entries under it, named without it. Folders and entries
/// of other compression methods are left out silently.
ZipDirectory readZipDirectory(const uint8_t* data, uint64_t size, const std::string& prefix,
                              const std::string& packName);

/// Copies or decodes the entry (checked by `readZipDirectory` against the same bytes)
/// into `buffer`, which holds its uncompressed size; false when the data does not
/// decode to exactly that size.
bool decodeZipEntry(const uint8_t* data, const ZipEntry& entry, void* buffer, const std::string& packName,
                    const std::string& entryName);

} // namespace Vexo
