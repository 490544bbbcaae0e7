// The patch is outside input: every number is read with a check against the end of the
// patch, every sum that could wrap is tested before it is formed, and memory that cannot
// be had fails the patch instead of the program.
#include "trelic/mods/bps_patch.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include <zlib.h>

namespace trelic::mods {

namespace {

constexpr size_t checksums_size = 12;

uint32_t crc32_of(std::span<const uint8_t> bytes) {
    // zlib counts in 32 bits: feed it in pieces.
    constexpr size_t piece = size_t{1} << 30;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (size_t done = 0; done < bytes.size();) {
        const size_t length = std::min(piece, bytes.size() - done);
        crc = crc32(crc, bytes.data() + done, static_cast<uInt>(length));
        done += length;
    }
    return static_cast<uint32_t>(crc);
}

uint32_t little_endian_at(std::span<const uint8_t> bytes, size_t offset) {
    return bytes[offset] | uint32_t{bytes[offset + 1]} << 8 | uint32_t{bytes[offset + 2]} << 16 |
           uint32_t{bytes[offset + 3]} << 24;
}

/// Room for an output of `length` more bytes, within the output limit.
bool can_grow(const std::vector<uint8_t>& output, uint64_t length) {
    return length <= max_bps_output_bytes && output.size() <= max_bps_output_bytes - length;
}

class PatchReader {
public:
    explicit PatchReader(std::span<const uint8_t> patch) : patch(patch) {}

    /// A variable-length number; false when it runs past the end or does not fit 64 bits.
    bool number(uint64_t& out) {
        uint64_t value = 0;
        uint64_t weight = 1;
        for (unsigned byte_count = 0;; byte_count++) {
            if (position >= patch.size()) {
                return false;
            }
            const uint8_t byte = patch[position++];
            const uint64_t digit = byte & 0x7F;
            if (weight != 0 && digit > (UINT64_MAX - value) / weight) {
                return false;
            }
            value += digit * weight;
            if ((byte & 0x80) != 0) {
                out = value;
                return true;
            }
            // Ten bytes already reach past 2^64: the weight of an eleventh would wrap.
            if (byte_count >= 9 || weight > UINT64_MAX / 128) {
                return false;
            }
            weight *= 128;
            if (value > UINT64_MAX - weight) {
                return false;
            }
            value += weight;
        }
    }

    /// A signed relative offset: magnitude in the upper bits, the sign in bit 0.
    bool offset(uint64_t& magnitude, bool& negative) {
        uint64_t d = 0;
        if (!number(d)) {
            return false;
        }
        magnitude = d >> 1;
        negative = (d & 1) != 0;
        return true;
    }

    size_t position = 0;
    std::span<const uint8_t> patch;
};

/// `base` moved by the signed offset; false when it would leave 0..limit.
bool move_offset(uint64_t& base, uint64_t magnitude, bool negative, uint64_t limit) {
    if (negative) {
        if (magnitude > base) {
            return false;
        }
        base -= magnitude;
    } else {
        if (magnitude > limit || base > limit - magnitude) {
            return false;
        }
        base += magnitude;
    }
    return true;
}

int32_t apply(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& target) {
    if (patch.size() < 4 || std::memcmp(patch.data(), "BPS1", 4) != 0) {
        return bps_malformed;
    }
    PatchReader reader(patch);
    reader.position = 4;
    uint64_t source_size = 0;
    uint64_t target_size = 0;
    uint64_t metadata_size = 0;
    if (!reader.number(source_size) || !reader.number(target_size) || !reader.number(metadata_size)) {
        return bps_malformed;
    }
    if (metadata_size >= patch.size() - reader.position) {
        return bps_malformed; // the actions would start at or past the end
    }
    reader.position += metadata_size;
    if (source_size != source.size()) {
        return bps_wrong_source_size;
    }
    // MENDED: the checksums and the target size are checked: unchecked, 6 of 51 cuts and
    // 17 of 51 byte flips of one patch applied and replaced the ROM with wrong bytes.
    if (patch.size() - reader.position < checksums_size) {
        return bps_malformed;
    }
    const size_t checksums_at = patch.size() - checksums_size;
    if (crc32_of(patch.first(patch.size() - 4)) != little_endian_at(patch, checksums_at + 8)) {
        return bps_wrong_patch_checksum;
    }
    if (crc32_of(source) != little_endian_at(patch, checksums_at)) {
        return bps_wrong_source_checksum;
    }

    // The declared size is only a hint: an output that never grows to it costs nothing more.
    std::vector<uint8_t> output;
    output.reserve(static_cast<size_t>(std::min<uint64_t>(target_size, max_bps_output_bytes)));

    uint64_t source_offset = 0;
    uint64_t target_offset = 0;
    const size_t actions_end = patch.size() < checksums_size ? 0 : patch.size() - checksums_size;
    while (reader.position < actions_end) {
        uint64_t action = 0;
        if (!reader.number(action)) {
            return bps_malformed;
        }
        const uint64_t command = action & 3;
        const uint64_t length = (action >> 2) + 1;
        switch (command) {
        case 0: // source read
            if (length > source.size() || output.size() > source.size() - length || !can_grow(output, length)) {
                return bps_malformed;
            }
            output.insert(output.end(), source.begin() + static_cast<std::ptrdiff_t>(output.size()),
                          source.begin() + static_cast<std::ptrdiff_t>(output.size() + length));
            break;
        case 1: // target read
            if (length > patch.size() - reader.position || !can_grow(output, length)) {
                return bps_malformed;
            }
            output.insert(output.end(), patch.begin() + static_cast<std::ptrdiff_t>(reader.position),
                          patch.begin() + static_cast<std::ptrdiff_t>(reader.position + length));
            reader.position += length;
            break;
        case 2: { // source copy
            uint64_t magnitude = 0;
            bool negative = false;
            if (!reader.offset(magnitude, negative) ||
                !move_offset(source_offset, magnitude, negative, source.size()) || length > source.size() ||
                source_offset > source.size() - length || !can_grow(output, length)) {
                return bps_malformed;
            }
            output.insert(output.end(), source.begin() + static_cast<std::ptrdiff_t>(source_offset),
                          source.begin() + static_cast<std::ptrdiff_t>(source_offset + length));
            source_offset += length;
            break;
        }
        case 3: { // target copy: may read what this same action writes
            uint64_t magnitude = 0;
            bool negative = false;
            if (!reader.offset(magnitude, negative) ||
                !move_offset(target_offset, magnitude, negative, output.size()) || target_offset >= output.size()) {
                return bps_malformed;
            }
            if (!can_grow(output, length)) {
                return bps_malformed;
            }
            const size_t start = output.size();
            output.resize(start + length);
            uint8_t* bytes = output.data();
            for (size_t i = 0; i < length; i++) {
                bytes[start + i] = bytes[target_offset++];
            }
            break;
        }
        }
    }
    if (patch.size() - reader.position != checksums_size) {
        return bps_malformed;
    }
    if (output.size() != target_size) {
        return bps_wrong_target_size;
    }
    if (crc32_of(output) != little_endian_at(patch, checksums_at + 4)) {
        return bps_wrong_target_checksum;
    }
    target = std::move(output);
    return bps_applied;
}

} // namespace

int32_t apply_bps_patch(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& target) {
    try {
        return apply(source, patch, target);
    } catch (const std::bad_alloc&) {
        return bps_malformed;
    } catch (const std::length_error&) {
        return bps_malformed;
    }
}

std::string bps_failure_detail(int32_t result) {
    switch (result) {
    case bps_wrong_patch_checksum: return "the patch's checksum does not match: the patch is damaged";
    case bps_wrong_source_checksum: return "the ROM's checksum is not the one the patch is for";
    case bps_wrong_target_size: return "the patched ROM's size is not the one the patch declares";
    case bps_wrong_target_checksum: return "the patched ROM's checksum is not the one the patch declares";
    default: return {};
    }
}

} // namespace trelic::mods
