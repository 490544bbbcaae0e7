#pragma once
// The zip format itself, over bytes in memory: the central directory read and checked
// entry by entry, and one entry's data copied or decoded. Archives come from players
// (texture packs, mod packages): an entry that would read outside the bytes, leave the
// folder it is unpacked into, overlap another or lie about its size is refused with a
// message on standard error naming the archive (as its caller labels it) and the entry.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class ReadOnlyFileMapping;

enum class ZipEntryKind : uint32_t {
    Stored = 0,
    Deflate = 1,
    Zstandard = 2,
};

struct ZipEntry {
    uint64_t localHeaderOffset = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint32_t crc32 = 0; // as the directory says; zipEntryCrcMatches checks decoded data against it
    ZipEntryKind kind = ZipEntryKind::Stored;
    uint64_t dataOffset = 0; // past the local header, checked to lie in the file
};

/// No entry is larger than this: the caller allocates what an entry claims.
constexpr uint64_t maxZipEntryBytes = uint64_t{2} << 30;

struct ZipDirectory {
    std::vector<std::pair<std::string, ZipEntry>> entries; // in directory order, refused ones left out
    bool valid = false;                                    // the end record and the directory were found
    std::vector<std::string> leavingNames;                 // refused because they leave the archive
    std::vector<std::string> encryptedNames;               // refused because they are encrypted
};

/// Reads the directory of the archive in `data`. With a non-empty `prefix` (a folder
/// followed by '/'), only the entries under it, named without it. Folders and entries
/// of other compression methods are left out silently. `label` begins every message
/// ("Texture pack x.vxz").
ZipDirectory readZipDirectory(const uint8_t* data, uint64_t size, const std::string& prefix, const std::string& label);

/// Copies or decodes the entry (checked by `readZipDirectory` against the same bytes)
/// into `buffer`, which holds its uncompressed size; false when the data does not
/// decode to exactly that size.
bool decodeZipEntry(const uint8_t* data, const ZipEntry& entry, void* buffer, const std::string& label,
                    const std::string& entryName);

/// The same for an entry of the archive `mapping` holds, read through the file: false,
/// with a message, when the file no longer holds the entry's bytes.
bool decodeMappedZipEntry(const ReadOnlyFileMapping& mapping, const ZipEntry& entry, void* buffer,
                          const std::string& label, const std::string& entryName);

/// Whether the decoded bytes of the entry (its uncompressed size of them) have the CRC-32
/// its directory record gives.
bool zipEntryCrcMatches(const ZipEntry& entry, const void* decoded);

} // namespace platform
