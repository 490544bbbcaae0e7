/*
 * Packs bytes into an LZ stream by taking, at each position, the longest earlier match it can
 * find. Flags, back-references and literals collect in three separate buffers, because the header
 * needs their sizes before any of them can be written out. The search is brute force over the
 * window, which costs time on large inputs but needs no tables.
 */
#include "synthetic_rom/lz_encoder.h"

#include <algorithm>

#include "synthetic_rom/big_endian.h"

namespace synthetic_rom {

namespace {

// A reference keeps length minus 3 in its top four bits, so 0 to 15 stand for 3 to 18. The low
// twelve bits keep distance minus 1, which sets the window at 4096.
constexpr size_t min_match = 3;
constexpr size_t max_match = 18;
constexpr size_t window = 4096;

struct Match {
    size_t length = 0;
    size_t distance = 0;
};

// Returns length 0 when nothing matches, as at position 0, where reach is 0. The strict comparison
// below keeps the nearest of equally long matches.
Match longest_match(std::span<const uint8_t> input, size_t pos) {
    Match best;
    const size_t reach = std::min(pos, window);
    for (size_t distance = 1; distance <= reach; ++distance) {
        size_t length = 0;
        // A match may run into the bytes it produces, as the decoder copies one byte at a time.
        while (length < max_match && pos + length < input.size() &&
               input[pos + length] == input[pos + length - distance]) {
            ++length;
        }
        if (length > best.length) {
            best = {length, distance};
            if (length == max_match) {
                break;
            }
        }
    }
    return best;
}

} // namespace

// Five bytes "AAAAA" become one literal and a match of length 4 at distance 1, stored as 0x1000.
// The flag word is 0x80000000, the references start at 20 and the literals at 22, and the stream
// is 23 bytes long. Empty input gives the bare header with both offsets 16.
std::vector<uint8_t> lz_encode(std::span<const uint8_t> input) {
    std::vector<uint32_t> flag_words;
    std::vector<uint8_t> references;
    std::vector<uint8_t> literals;
    uint32_t flags = 0;
    int bits = 0;
    auto push_flag = [&](bool literal) {
        flags |= (literal ? 1u : 0u) << (31 - bits);
        if (++bits == 32) {
            flag_words.push_back(flags);
            flags = 0;
            bits = 0;
        }
    };

    size_t pos = 0;
    while (pos < input.size()) {
        const Match match = longest_match(input, pos);
        if (match.length >= min_match) {
            append_be16(references, static_cast<uint16_t>(((match.length - min_match) << 12) | (match.distance - 1)));
            push_flag(false);
            pos += match.length;
        } else {
            literals.push_back(input[pos]);
            push_flag(true);
            ++pos;
        }
    }
    // The unused low bits stay 0, which is also the mark of a reference, so a decoder has to stop
    // at the unpacked size. After exactly 32 flags nothing is left over and no extra word is
    // added.
    if (bits != 0) {
        flag_words.push_back(flags);
    }

    const size_t reference_offset = 16 + 4 * flag_words.size();
    const size_t literal_offset = reference_offset + references.size();
    std::vector<uint8_t> out;
    out.reserve(literal_offset + literals.size());
    append_be32(out, lz_magic);
    append_be32(out, static_cast<uint32_t>(input.size()));
    append_be32(out, static_cast<uint32_t>(reference_offset));
    append_be32(out, static_cast<uint32_t>(literal_offset));
    for (const uint32_t word : flag_words) {
        append_be32(out, word);
    }
    out.insert(out.end(), references.begin(), references.end());
    out.insert(out.end(), literals.begin(), literals.end());
    return out;
}

} // namespace synthetic_rom
