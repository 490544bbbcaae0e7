/*
 * Packs a byte vector in one greedy pass: at each position the longest earlier match is taken, or
 * one byte goes out as a literal. Flag words, references and literals collect in separate lists
 * and are joined at the end, since the header's two offsets depend on how long the first two lists
 * grew.
 */
#pragma once
// A small greedy encoder for the LZ stream layout the game's packed chunks use
// (header, flag words, back-references, literals), so decoder tests can round-trip
// any data.
#include <cstdint>
#include <vector>

namespace test {

// Overwrites four bytes that must already exist: the vector is not grown, so size it to at least
// at + 4 first.
inline void put_be32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value >> 24);
    out[at + 1] = static_cast<uint8_t>(value >> 16);
    out[at + 2] = static_cast<uint8_t>(value >> 8);
    out[at + 3] = static_cast<uint8_t>(value);
}

inline std::vector<uint8_t> lz_encode(const std::vector<uint8_t>& input) {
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
        size_t best_length = 0;
        size_t best_distance = 0;
        // The reference keeps distance - 1 in twelve bits, so 4096 is the farthest it can reach.
        const size_t window = pos < 4096 ? pos : 4096;
        for (size_t distance = 1; distance <= window; ++distance) {
            size_t length = 0;
            // Matches may run into the bytes they produce, as the decoder allows.
            while (length < 18 && pos + length < input.size() &&
                   input[pos + length] == input[pos + length - distance]) {
                ++length;
            }
            if (length > best_length) {
                best_length = length;
                best_distance = distance;
                if (length == 18) {
                    break;
                }
            }
        }
        // Below three bytes, length - 3 would wrap. Six equal bytes become one literal, then
        // length 5 at distance 1: (2 << 12) | 0 = 0x2000.
        if (best_length >= 3) {
            const uint16_t v = static_cast<uint16_t>(((best_length - 3) << 12) | (best_distance - 1));
            references.push_back(static_cast<uint8_t>(v >> 8));
            references.push_back(static_cast<uint8_t>(v));
            push_flag(false);
            pos += best_length;
        } else {
            literals.push_back(input[pos]);
            push_flag(true);
            ++pos;
        }
    }
    if (bits != 0) {
        flag_words.push_back(flags);
    }
    // For those six bytes the references start at 20, the literals at 22, and 23 bytes come out.
    const size_t reference_offset = 16 + 4 * flag_words.size();
    const size_t literal_offset = reference_offset + references.size();
    std::vector<uint8_t> out(literal_offset + literals.size());
    put_be32(out, 0, 0x4D494F30u); // "MIO0"
    put_be32(out, 4, static_cast<uint32_t>(input.size()));
    put_be32(out, 8, static_cast<uint32_t>(reference_offset));
    put_be32(out, 12, static_cast<uint32_t>(literal_offset));
    for (size_t i = 0; i < flag_words.size(); ++i) {
        put_be32(out, 16 + 4 * i, flag_words[i]);
    }
    std::copy(references.begin(), references.end(), out.begin() + static_cast<long>(reference_offset));
    std::copy(literals.begin(), literals.end(), out.begin() + static_cast<long>(literal_offset));
    return out;
}

} // namespace test
