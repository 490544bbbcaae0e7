#pragma once
// The numbers of the BPS patch format, written as its public description gives them, for
// the tests and benchmarks that build patches of their own.
#include <cstdint>
#include <span>
#include <vector>

namespace test {

/// A variable-length number: seven bits a byte, the last byte marked by its top bit, each
/// further byte's weight one more than the bits before could hold.
inline void put_bps_number(std::vector<uint8_t>& out, uint64_t value) {
    while (true) {
        const uint8_t low = value & 0x7F;
        value >>= 7;
        if (value == 0) {
            out.push_back(0x80 | low);
            return;
        }
        out.push_back(low);
        value--;
    }
}

/// A signed relative offset: the magnitude shifted up by one, the sign in bit 0.
inline void put_bps_offset(std::vector<uint8_t>& out, int64_t offset) {
    const uint64_t magnitude = offset < 0 ? uint64_t(0) - static_cast<uint64_t>(offset) : static_cast<uint64_t>(offset);
    put_bps_number(out, (magnitude << 1) | (offset < 0 ? 1 : 0));
}

/// The CRC-32 of zip and PNG (reflected, polynomial 0xEDB88320), bit by bit.
inline uint32_t bps_crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

/// The patch's end: the CRC-32 of the source, of the target, then of the patch so far
/// (these eight bytes included), each little-endian.
inline void put_bps_checksums(std::vector<uint8_t>& out, std::span<const uint8_t> source,
                              std::span<const uint8_t> target) {
    const auto put = [&out](uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    };
    put(bps_crc32(source));
    put(bps_crc32(target));
    put(bps_crc32(out));
}

} // namespace test
