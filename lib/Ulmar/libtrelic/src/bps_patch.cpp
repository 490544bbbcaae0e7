// The patch is outside input: every number is read with a check against the end of the
// patch, every sum that could wrap is tested before it is formed, and memory that cannot
// be had fails the patch instead of the program.
#include "trelic/mods/bps_patch.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace trelic::mods {

namespace {

constexpr size_t checksums_size = 12;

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
        return 1;
    }
    PatchReader reader(patch);
    reader.position = 4;
    uint64_t source_size = 0;
    uint64_t target_size = 0;
    uint64_t metadata_size = 0;
    if (!reader.number(source_size) || !reader.number(target_size) || !reader.number(metadata_size)) {
        return 1;
    }
    if (metadata_size >= patch.size() - reader.position) {
        return 1; // the actions would start at or past the end
    }
    reader.position += metadata_size;
    if (source_size != source.size()) {
        return 2;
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
            return 1;
        }
        const uint64_t command = action & 3;
        const uint64_t length = (action >> 2) + 1;
        switch (command) {
        case 0: // source read
            if (length > source.size() || output.size() > source.size() - length || !can_grow(output, length)) {
                return 1;
            }
            output.insert(output.end(), source.begin() + static_cast<std::ptrdiff_t>(output.size()),
                          source.begin() + static_cast<std::ptrdiff_t>(output.size() + length));
            break;
        case 1: // target read
            if (length > patch.size() - reader.position || !can_grow(output, length)) {
                return 1;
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
                return 1;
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
                return 1;
            }
            if (!can_grow(output, length)) {
                return 1;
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
        return 1;
    }
    target = std::move(output);
    return 0;
}

} // namespace

int32_t apply_bps_patch(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& target) {
    try {
        return apply(source, patch, target);
    } catch (const std::bad_alloc&) {
        return 1;
    } catch (const std::length_error&) {
        return 1;
    }
}

} // namespace trelic::mods
