#include "platform/zip_directory.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include <zlib.h>
#include <zstd.h>

#include "platform/file_mapping.h"
#include "platform/printable_name.h"

namespace platform {

namespace {

constexpr uint32_t localHeaderSignature = 0x04034B50;
constexpr uint32_t centralHeaderSignature = 0x02014B50;
constexpr uint32_t endRecordSignature = 0x06054B50;
constexpr uint32_t zip64EndRecordSignature = 0x06064B50;
constexpr uint32_t zip64LocatorSignature = 0x07064B50;
constexpr uint64_t endRecordSize = 22;
constexpr uint64_t centralHeaderSize = 46;
constexpr uint64_t localHeaderSize = 30;
constexpr uint64_t zip64EndRecordSize = 56;
constexpr uint64_t zip64LocatorSize = 20;
// Deflate cannot expand a byte more than 1032 times; a larger claim is a lie.
constexpr uint64_t deflateMaxRatio = 1032;
// Nor a Zstandard block (a 3-byte header and one byte repeated 128 KiB times) more than
// this, for frames that do not state their size.
constexpr uint64_t zstandardMaxRatio = 32768;

/// Little-endian fields of the mapped bytes; every read is checked against the size.
class Bytes {
public:
    Bytes(const uint8_t* data, uint64_t size) : data(data), size(size) {}

    bool fits(uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }
    uint16_t u16(uint64_t offset) const { return static_cast<uint16_t>(data[offset] | data[offset + 1] << 8); }
    uint32_t u32(uint64_t offset) const { return u16(offset) | static_cast<uint32_t>(u16(offset + 2)) << 16; }
    uint64_t u64(uint64_t offset) const { return u32(offset) | static_cast<uint64_t>(u32(offset + 4)) << 32; }
    const uint8_t* at(uint64_t offset) const { return data + offset; }

private:
    const uint8_t* data;
    uint64_t size;
};

void refuse(const std::string& label, const std::string& entryName, const char* reason) {
    std::fprintf(stderr, "%s: zip entry %s %s; it is skipped.\n", printableName(label).c_str(),
                 printableName(entryName).c_str(), reason);
}

/// A name stays inside the pack: not empty, no root, no drive letter, no "..".
bool staysInside(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    // MENDED: any "x:" start is refused, a drive letter or not: Windows reads it as a drive or a stream.
    if (name.size() >= 2 && name[1] == ':') {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = std::min(name.find('/', start), name.size());
        if (name.compare(start, slash - start, "..") == 0 && slash - start == 2) {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

struct EndRecord {
    uint64_t entryCount = 0;
    uint64_t directoryOffset = 0;
    uint64_t directorySize = 0;
    uint64_t position = 0; // of the record that ends the directory (the zip64 one when present)
};

std::optional<EndRecord> findEndRecord(const Bytes& bytes, uint64_t size) {
    if (size < endRecordSize) {
        return std::nullopt;
    }
    // The record is last but for a comment of up to 65535 bytes; the last candidate
    // whose comment reaches no further than the file is the one.
    const uint64_t lowest = size - endRecordSize > 0xFFFF ? size - endRecordSize - 0xFFFF : 0;
    for (uint64_t at = size - endRecordSize + 1; at-- > lowest;) {
        if (bytes.u32(at) != endRecordSignature || at + endRecordSize + bytes.u16(at + 20) > size) {
            continue;
        }
        if (bytes.u16(at + 4) != 0 || bytes.u16(at + 6) != 0) {
            return std::nullopt; // spread over several disks
        }
        EndRecord record{bytes.u16(at + 10), bytes.u32(at + 16), bytes.u32(at + 12), at};
        const bool zip64 =
            record.entryCount == 0xFFFF || record.directoryOffset == 0xFFFFFFFF || record.directorySize == 0xFFFFFFFF;
        if (zip64 && at >= zip64LocatorSize && bytes.u32(at - zip64LocatorSize) == zip64LocatorSignature) {
            const uint64_t zip64At = bytes.u64(at - zip64LocatorSize + 8);
            if (!bytes.fits(zip64At, zip64EndRecordSize) || bytes.u32(zip64At) != zip64EndRecordSignature ||
                zip64At > at - zip64LocatorSize) {
                return std::nullopt;
            }
            record = {bytes.u64(zip64At + 32), bytes.u64(zip64At + 48), bytes.u64(zip64At + 40), zip64At};
        }
        return record;
    }
    return std::nullopt;
}

/// The 64-bit values of the zip64 extra field, for those the record marks as such.
bool readZip64Extra(const Bytes& bytes, uint64_t extra, uint64_t extraLength, ZipEntry& entry) {
    uint64_t* wanted[3] = {nullptr, nullptr, nullptr};
    size_t count = 0;
    for (uint64_t* value : {&entry.uncompressedSize, &entry.compressedSize, &entry.localHeaderOffset}) {
        if (*value == 0xFFFFFFFF) {
            wanted[count++] = value;
        }
    }
    if (count == 0) {
        return true;
    }
    for (uint64_t at = extra; at + 4 <= extra + extraLength;) {
        const uint16_t id = bytes.u16(at);
        const uint16_t length = bytes.u16(at + 2);
        if (at + 4 + length > extra + extraLength) {
            break;
        }
        if (id == 0x0001) {
            if (length < count * 8) {
                return false;
            }
            for (size_t i = 0; i < count; i++) {
                *wanted[i] = bytes.u64(at + 4 + 8 * i);
            }
            return true;
        }
        at += 4 + length;
    }
    return false;
}

struct Candidate {
    std::string name;
    ZipEntry entry;
    uint64_t end = 0; // past the entry's data
    size_t order = 0; // in the directory
};

/// Why an entry's sizes cannot be believed, or none.
const char* checkSizes(const Bytes& bytes, const ZipEntry& entry) {
    if (entry.uncompressedSize > maxZipEntryBytes) {
        return "claims an absurd uncompressed size";
    }
    switch (entry.kind) {
    case ZipEntryKind::Stored:
        return entry.compressedSize == entry.uncompressedSize ? nullptr : "claims a size other than the one it stores";
    case ZipEntryKind::Deflate:
        return entry.uncompressedSize / deflateMaxRatio > entry.compressedSize
                   ? "claims more bytes than its deflate data can hold"
                   : nullptr;
    case ZipEntryKind::Zstandard: {
        // The frames' headers state their sizes (when the writer knew them).
        const uint8_t* frame = bytes.at(entry.dataOffset);
        uint64_t left = entry.compressedSize;
        uint64_t stated = 0;
        bool allStated = true;
        while (left > 0) {
            const unsigned long long content = ZSTD_getFrameContentSize(frame, left);
            const size_t frameSize = ZSTD_findFrameCompressedSize(frame, left);
            if (content == ZSTD_CONTENTSIZE_ERROR || ZSTD_isError(frameSize) || frameSize > left) {
                return "holds no Zstandard frames";
            }
            if (content == ZSTD_CONTENTSIZE_UNKNOWN) {
                allStated = false;
            } else {
                // Capped, so that the sum cannot wrap round to the claim.
                stated = std::min<uint64_t>(stated + std::min<uint64_t>(content, maxZipEntryBytes + 1),
                                            maxZipEntryBytes + 1);
            }
            frame += frameSize;
            left -= frameSize;
        }
        if (allStated && stated != entry.uncompressedSize) {
            return "claims a size other than its Zstandard frames give";
        }
        if (!allStated && entry.uncompressedSize / zstandardMaxRatio > entry.compressedSize) {
            return "claims more bytes than its Zstandard data can hold";
        }
        return nullptr;
    }
    }
    return nullptr;
}

/// The entry's data lies in the file, after a local header; sets `dataOffset`.
const char* checkLocalHeader(const Bytes& bytes, ZipEntry& entry, uint64_t& end) {
    if (!bytes.fits(entry.localHeaderOffset, localHeaderSize)) {
        return "has its local header past the end of the file";
    }
    if (bytes.u32(entry.localHeaderOffset) != localHeaderSignature) {
        return "has no local header where the directory says";
    }
    entry.dataOffset = entry.localHeaderOffset + localHeaderSize + bytes.u16(entry.localHeaderOffset + 26) +
                       bytes.u16(entry.localHeaderOffset + 28);
    if (!bytes.fits(entry.dataOffset, entry.compressedSize)) {
        return "has data past the end of the file";
    }
    end = entry.dataOffset + entry.compressedSize;
    return nullptr;
}

} // namespace

ZipDirectory readZipDirectory(const uint8_t* data, uint64_t size, const std::string& prefix, const std::string& label) {
    ZipDirectory directory;
    const Bytes bytes(data, size);
    const std::optional<EndRecord> end = findEndRecord(bytes, size);
    if (!end || end->directoryOffset > end->position) {
        return directory;
    }
    directory.valid = true;
    const std::string foldedPrefix = foldCase(prefix);
    // The directory lies before its end record; records past it are missing.
    const uint64_t directoryEnd = std::min(end->position, end->directoryOffset + std::min(end->directorySize, size));
    // MENDED: a directory cut short keeps the entries before the cut instead of refusing the whole archive.
    auto reportCut = [&](uint64_t read) {
        std::fprintf(stderr,
                     "%s: the zip directory ends after %" PRIu64 " of %" PRIu64 " entries; the rest are skipped.\n",
                     printableName(label).c_str(), read, end->entryCount);
    };
    std::vector<Candidate> candidates;
    uint64_t at = end->directoryOffset;
    for (uint64_t index = 0; index < end->entryCount; index++) {
        if (at + centralHeaderSize > directoryEnd || bytes.u32(at) != centralHeaderSignature) {
            reportCut(index);
            break;
        }
        const uint64_t nameLength = bytes.u16(at + 28);
        const uint64_t extraLength = bytes.u16(at + 30);
        const uint64_t recordSize = centralHeaderSize + nameLength + extraLength + bytes.u16(at + 32);
        if (at + recordSize > directoryEnd) {
            reportCut(index);
            break;
        }
        const uint64_t record = at;
        at += recordSize;

        std::string name(reinterpret_cast<const char*>(bytes.at(record + centralHeaderSize)), nameLength);
        std::replace(name.begin(), name.end(), '\\', '/');
        if (name.empty() || name.back() == '/') {
            continue; // a folder
        }
        if (!prefix.empty()) {
            if (foldCase(std::string_view(name).substr(0, prefix.size())) != foldedPrefix) {
                continue;
            }
            name.erase(0, prefix.size());
        }
        const uint16_t method = bytes.u16(record + 10);
        ZipEntry entry;
        if (method == 0) {
            entry.kind = ZipEntryKind::Stored;
        } else if (method == 8) {
            entry.kind = ZipEntryKind::Deflate;
        } else if (method == 93) {
            entry.kind = ZipEntryKind::Zstandard;
        } else {
            continue;
        }
        entry.crc32 = bytes.u32(record + 16);
        entry.compressedSize = bytes.u32(record + 20);
        entry.uncompressedSize = bytes.u32(record + 24);
        entry.localHeaderOffset = bytes.u32(record + 42);

        const char* problem = nullptr;
        uint64_t dataEnd = 0;
        if (!staysInside(name)) {
            problem = "leaves the pack";
            directory.leavingNames.push_back(name);
        } else if ((bytes.u16(record + 8) & 1) != 0) {
            problem = "is encrypted";
            directory.encryptedNames.push_back(name);
        } else if (!readZip64Extra(bytes, record + centralHeaderSize + nameLength, extraLength, entry)) {
            problem = "lacks the 64-bit sizes its record asks for";
        } else if ((problem = checkLocalHeader(bytes, entry, dataEnd)) == nullptr) {
            problem = checkSizes(bytes, entry);
        }
        if (problem != nullptr) {
            refuse(label, name, problem);
            continue;
        }
        candidates.push_back({std::move(name), entry, dataEnd, candidates.size()});
    }

    // Entries that share bytes (a zip bomb's trick): the first in the file keeps them.
    std::vector<Candidate*> byOffset;
    for (Candidate& candidate : candidates) {
        byOffset.push_back(&candidate);
    }
    std::stable_sort(byOffset.begin(), byOffset.end(), [](const Candidate* a, const Candidate* b) {
        return a->entry.localHeaderOffset < b->entry.localHeaderOffset;
    });
    std::vector<bool> overlapping(candidates.size(), false);
    uint64_t taken = 0;
    for (const Candidate* candidate : byOffset) {
        if (candidate->entry.localHeaderOffset < taken) {
            overlapping[candidate->order] = true;
        } else {
            taken = candidate->end;
        }
    }
    for (Candidate& candidate : candidates) {
        if (overlapping[candidate.order]) {
            refuse(label, candidate.name, "overlaps another entry");
        } else {
            directory.entries.emplace_back(std::move(candidate.name), candidate.entry);
        }
    }
    return directory;
}

namespace {

bool inflateRaw(const uint8_t* source, uint64_t sourceSize, uint8_t* out, uint64_t outSize, uint64_t& written) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return false;
    }
    // zlib counts in 32 bits: feed both sides in pieces.
    constexpr uint64_t piece = uint64_t{1} << 30;
    int status = Z_OK;
    uint64_t consumed = 0;
    written = 0;
    Bytef none = 0; // zlib refuses a null output even when there is nothing to write
    stream.next_out = &none;
    while (status == Z_OK) {
        if (stream.avail_in == 0 && consumed < sourceSize) {
            stream.next_in = const_cast<Bytef*>(source + consumed);
            stream.avail_in = static_cast<uInt>(std::min(piece, sourceSize - consumed));
            consumed += stream.avail_in;
        }
        if (stream.avail_out == 0 && written < outSize) {
            stream.next_out = out + written;
            stream.avail_out = static_cast<uInt>(std::min(piece, outSize - written));
        }
        const uInt before = stream.avail_out;
        status = inflate(&stream, Z_NO_FLUSH);
        written += before - stream.avail_out;
        if (status == Z_BUF_ERROR &&
            ((stream.avail_in == 0 && consumed < sourceSize) || (stream.avail_out == 0 && written < outSize))) {
            status = Z_OK; // only a piece ran out
        }
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

} // namespace

bool decodeZipEntry(const uint8_t* data, const ZipEntry& entry, void* buffer, const std::string& label,
                    const std::string& entryName) {
    const uint8_t* source = data + entry.dataOffset;
    auto* out = static_cast<uint8_t*>(buffer);
    switch (entry.kind) {
    case ZipEntryKind::Stored:
        if (entry.uncompressedSize > 0) {
            std::memcpy(out, source, entry.uncompressedSize);
        }
        return true;
    case ZipEntryKind::Deflate: {
        uint64_t written = 0;
        // MENDED: an entry that inflates to another size than it claims fails its load instead of passing.
        if (!inflateRaw(source, entry.compressedSize, out, entry.uncompressedSize, written) ||
            written != entry.uncompressedSize) {
            refuse(label, entryName, "does not inflate to the size it claims");
            return false;
        }
        return true;
    }
    case ZipEntryKind::Zstandard: {
        const size_t result = ZSTD_decompress(out, entry.uncompressedSize, source, entry.compressedSize);
        if (ZSTD_isError(result) || result != entry.uncompressedSize) {
            refuse(label, entryName, "does not decompress to the size it claims");
            return false;
        }
        return true;
    }
    }
    return false;
}

// MENDED: entries were decoded straight from the mapping, and a package cut while the
// program ran (copied over in place) ended it with SIGBUS at the first entry past the cut.
bool decodeMappedZipEntry(const ReadOnlyFileMapping& mapping, const ZipEntry& entry, void* buffer,
                          const std::string& label, const std::string& entryName) {
    constexpr const char* cut = "cannot be read: the file was cut short since it was opened";
    if (entry.kind == ZipEntryKind::Stored) {
        if (!mapping.read(entry.dataOffset, buffer, entry.uncompressedSize)) {
            refuse(label, entryName, cut);
            return false;
        }
        return true;
    }
    std::vector<uint8_t> packed;
    try {
        packed.resize(static_cast<size_t>(entry.compressedSize));
    } catch (const std::bad_alloc&) {
        refuse(label, entryName, "is too large to be held in memory");
        return false;
    }
    if (!mapping.read(entry.dataOffset, packed.data(), packed.size())) {
        refuse(label, entryName, cut);
        return false;
    }
    ZipEntry copied = entry;
    copied.dataOffset = 0;
    return decodeZipEntry(packed.data(), copied, buffer, label, entryName);
}

bool zipEntryCrcMatches(const ZipEntry& entry, const void* decoded) {
    // zlib counts in 32 bits: feed it in pieces.
    constexpr uint64_t piece = uint64_t{1} << 30;
    const auto* bytes = static_cast<const Bytef*>(decoded);
    uLong crc = crc32(0L, Z_NULL, 0);
    for (uint64_t done = 0; done < entry.uncompressedSize;) {
        const uint64_t length = std::min(piece, entry.uncompressedSize - done);
        crc = crc32(crc, bytes + done, static_cast<uInt>(length));
        done += length;
    }
    return static_cast<uint32_t>(crc) == entry.crc32;
}

} // namespace platform
