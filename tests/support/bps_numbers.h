#pragma once
// The numbers of the BPS patch format, written as its public description gives them, for
// the tests and benchmarks that build patches of their own.
#include <cstdint>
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

} // namespace test
