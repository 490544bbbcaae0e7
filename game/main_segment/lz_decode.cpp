/*
 * Rebuilds packed data from three streams read side by side: each flag bit chooses between one
 * literal byte and a back-reference into the output made so far. Each stream advances its own
 * offset, counted from the start of the source, and is checked against the source size before a
 * read. An error ends the decode at once; bytes already stored stay at the destination and are
 * counted in the result.
 */
#include "game/main_segment/lz_decode.h"

#include <algorithm>

#include "game/kit/guest_memory.h"

using game::kit::copy_guest_bytes;
using game::kit::guest_be16;
using game::kit::guest_be32;
using game::kit::guest_put_u8;
using game::kit::guest_u8;

namespace game::main_segment {

LzResult lz_decode(uint8_t* rdram, uint32_t source, uint32_t source_size, uint32_t destination,
                   uint32_t destination_capacity) {
    if (source_size < lz_header_size) {
        return {LzStatus::truncated_header, 0, 0};
    }
    const uint32_t unpacked_size = guest_be32(rdram, source + 4);
    if (unpacked_size > destination_capacity) {
        return {LzStatus::output_too_large, unpacked_size, 0};
    }
    // Offsets are kept 64-bit so a hostile header cannot wrap them back into range.
    uint64_t reference_offset = guest_be32(rdram, source + 8);
    uint64_t literal_offset = guest_be32(rdram, source + 12);
    uint64_t flag_offset = lz_header_size;

    uint32_t written = 0;
    uint32_t flags = 0;
    int flag_bits_left = 0;
    while (written < unpacked_size) {
        if (flag_bits_left == 0) {
            // A new flag word is fetched only when another step needs it, so output that ends on
            // the 32nd bit asks for no further word.
            if (flag_offset + 4 > source_size) {
                return {LzStatus::truncated_flags, unpacked_size, written};
            }
            flags = guest_be32(rdram, source + static_cast<uint32_t>(flag_offset));
            flag_offset += 4;
            flag_bits_left = 32;
        }
        const bool literal = (flags & 0x80000000u) != 0;
        // Flags are used from the top bit down, so the shift brings the next one into place.
        flags <<= 1;
        --flag_bits_left;

        if (literal) {
            if (literal_offset >= source_size) {
                return {LzStatus::truncated_literals, unpacked_size, written};
            }
            guest_put_u8(rdram, destination + written,
                         guest_u8(rdram, source + static_cast<uint32_t>(literal_offset)));
            ++literal_offset;
            ++written;
            continue;
        }

        if (reference_offset + 2 > source_size) {
            return {LzStatus::truncated_references, unpacked_size, written};
        }
        const uint16_t reference = guest_be16(rdram, source + static_cast<uint32_t>(reference_offset));
        reference_offset += 2;
        // The top 4 bits give a length of 3 to 18 and the low 12 a distance of 1 to 4096: 0x2005
        // copies 5 bytes from 6 back.
        const uint32_t length = (reference >> 12) + 3u;
        const uint32_t distance = (reference & 0xFFFu) + 1u;
        // A distance equal to written is still valid and reaches the first output byte.
        if (distance > written) {
            return {LzStatus::reference_before_start, unpacked_size, written};
        }
        // Lowest byte first: a reference may overlap the bytes it is producing.
        const uint32_t end = written + std::min(length, unpacked_size - written);
        copy_guest_bytes(rdram, destination + written, destination + written - distance, end - written);
        written = end;
    }
    return {LzStatus::ok, unpacked_size, written};
}

const char* lz_status_name(LzStatus status) {
    switch (status) {
    case LzStatus::ok: return "ok";
    case LzStatus::truncated_header: return "truncated header";
    case LzStatus::output_too_large: return "output too large";
    case LzStatus::truncated_flags: return "truncated flags";
    case LzStatus::truncated_literals: return "truncated literals";
    case LzStatus::truncated_references: return "truncated references";
    case LzStatus::reference_before_start: return "reference before start";
    }
    // Reached only by a value that matches no enumerator.
    return "unknown";
}

} // namespace game::main_segment
