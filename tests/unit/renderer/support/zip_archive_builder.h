#pragma once
// Zip archives written field by field, for the entries no archiver writes: Zstandard
// entries where Python's zipfile cannot make them, and the lying, overlapping and
// escaping entries a hostile texture pack may hold.
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct ZipBuilderEntry {
    std::string name;
    uint16_t method = 0;           // 0 stored, 8 deflate, 93 Zstandard, or any other
    std::string data;              // as the archive holds it
    std::optional<uint32_t> size;  // the claimed uncompressed size; the original's by default
    std::optional<uint32_t> compressedSize;
    std::optional<uint32_t> localHeaderOffset; // where the directory says the entry starts
    uint16_t flags = 0;
    std::string original; // the uncompressed bytes, for the size and the CRC
};

inline ZipBuilderEntry storedEntry(const std::string& name, const std::string& bytes) {
    return {name, 0, bytes, std::nullopt, std::nullopt, std::nullopt, 0, bytes};
}

/// Raw deflate (no zlib header), as zip entries hold it.
inline ZipBuilderEntry deflatedEntry(const std::string& name, const std::string& bytes) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return {name, 8, out, std::nullopt, std::nullopt, std::nullopt, 0, bytes};
}

/// One Zstandard frame; `statedSize` false leaves the size out of the frame's header.
inline ZipBuilderEntry zstandardEntry(const std::string& name, const std::string& bytes, bool statedSize = true) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    size_t written = 0;
    if (statedSize) {
        written = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3);
    } else {
        ZSTD_CCtx* context = ZSTD_createCCtx();
        ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 0);
        ZSTD_inBuffer in{bytes.data(), bytes.size(), 0};
        ZSTD_outBuffer target{out.data(), out.size(), 0};
        ZSTD_compressStream2(context, &target, &in, ZSTD_e_end);
        written = target.pos;
        ZSTD_freeCCtx(context);
    }
    out.resize(written);
    return {name, 93, out, std::nullopt, std::nullopt, std::nullopt, 0, bytes};
}

struct ZipBuilderOptions {
    std::optional<uint16_t> statedEntryCount; // in the end record
    size_t directoryBytesDropped = 0;         // cut from the directory's end, the end record kept
};

inline std::string buildZip(const std::vector<ZipBuilderEntry>& entries, const ZipBuilderOptions& options = {}) {
    std::string out;
    auto u16 = [](std::string& to, uint32_t v) {
        to.push_back(static_cast<char>(v & 0xFF));
        to.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    auto u32 = [&](std::string& to, uint32_t v) {
        u16(to, v & 0xFFFF);
        u16(to, v >> 16);
    };
    std::vector<uint32_t> offsets;
    for (const ZipBuilderEntry& entry : entries) {
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.original.data()), static_cast<uInt>(entry.original.size())));
        offsets.push_back(static_cast<uint32_t>(out.size()));
        u32(out, 0x04034B50);
        u16(out, 20);
        u16(out, entry.flags);
        u16(out, entry.method);
        u32(out, 0); // time and date
        u32(out, crc);
        u32(out, entry.compressedSize.value_or(static_cast<uint32_t>(entry.data.size())));
        u32(out, entry.size.value_or(static_cast<uint32_t>(entry.original.size())));
        u16(out, static_cast<uint32_t>(entry.name.size()));
        u16(out, 0);
        out += entry.name;
        out += entry.data;
    }
    const auto directoryOffset = static_cast<uint32_t>(out.size());
    std::string directory;
    for (size_t i = 0; i < entries.size(); i++) {
        const ZipBuilderEntry& entry = entries[i];
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.original.data()), static_cast<uInt>(entry.original.size())));
        u32(directory, 0x02014B50);
        u16(directory, 0x031E);
        u16(directory, 20);
        u16(directory, entry.flags);
        u16(directory, entry.method);
        u32(directory, 0);
        u32(directory, crc);
        u32(directory, entry.compressedSize.value_or(static_cast<uint32_t>(entry.data.size())));
        u32(directory, entry.size.value_or(static_cast<uint32_t>(entry.original.size())));
        u16(directory, static_cast<uint32_t>(entry.name.size()));
        u16(directory, 0); // extra
        u16(directory, 0); // comment
        u16(directory, 0); // disk
        u16(directory, 0); // internal attributes
        u32(directory, 0); // external attributes
        u32(directory, entry.localHeaderOffset.value_or(offsets[i]));
        directory += entry.name;
    }
    directory.resize(directory.size() - std::min(directory.size(), options.directoryBytesDropped));
    out += directory;
    const uint16_t count = options.statedEntryCount.value_or(static_cast<uint16_t>(entries.size()));
    u32(out, 0x06054B50);
    u16(out, 0);
    u16(out, 0);
    u16(out, count);
    u16(out, count);
    u32(out, static_cast<uint32_t>(directory.size()));
    u32(out, directoryOffset);
    u16(out, 0);
    return out;
}

} // namespace test
