/*
 * Converts numbers to and from big-endian bytes by shifting, so the result does not depend on the
 * host's byte order. The store and load functions work at an offset among bytes that already
 * exist, while the append functions grow a vector; the floating-point ones go through the 32-bit
 * append.
 */
#pragma once
// Big-endian stores into byte buffers: every value in the game image is in the
// console's byte order.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace synthetic_rom {

// The range is not checked here: the caller must ensure that `at + 2` does not pass the end of
// `out`.
inline void store_be16(std::span<uint8_t> out, size_t at, uint16_t value) {
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
}

inline void store_be32(std::span<uint8_t> out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value >> 24);
    out[at + 1] = static_cast<uint8_t>(value >> 16);
    out[at + 2] = static_cast<uint8_t>(value >> 8);
    out[at + 3] = static_cast<uint8_t>(value);
}

inline void append_be16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

inline void append_be32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

inline void append_be_f32(std::vector<uint8_t>& out, float value) {
    // The bit pattern is kept as it is, so 1.0f becomes 3F 80 00 00.
    append_be32(out, std::bit_cast<uint32_t>(value));
}

/// A double as the console stores it: high word first.
inline void append_be_f64(std::vector<uint8_t>& out, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    append_be32(out, static_cast<uint32_t>(bits >> 32));
    append_be32(out, static_cast<uint32_t>(bits));
}

inline uint32_t load_be32(std::span<const uint8_t> in, size_t at) {
    // Widening to unsigned comes first, since a byte of 0x80 or more shifted by 24 does not fit a
    // promoted int.
    return (static_cast<uint32_t>(in[at]) << 24) | (static_cast<uint32_t>(in[at + 1]) << 16) |
           (static_cast<uint32_t>(in[at + 2]) << 8) | static_cast<uint32_t>(in[at + 3]);
}

} // namespace synthetic_rom
