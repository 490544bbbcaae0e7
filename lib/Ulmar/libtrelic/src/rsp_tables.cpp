#include "trelic/rsp.h"

#include <cmath>

namespace trelic {

namespace {

uint16_t reciprocal_table[rsp_table_size];
uint16_t inverse_sqrt_table[rsp_table_size];

// Entry i holds 1 / (512 + i) as a fraction whose leading 1 bit falls away.
uint16_t reciprocal_entry(uint32_t index) {
    if (index == 0) {
        return 0xFFFF;
    }
    const uint64_t quotient = (uint64_t{1} << 34) / (512 + index);
    return static_cast<uint16_t>((quotient + 1) >> 8);
}

// Entry i holds 1 / sqrt(a), with odd entries covering the other half octave
// (a halved). The value is the smallest b >= 2^17 with a * (b + 1)^2 >= 2^44; an
// integer square root finds it without counting up from 2^17.
uint16_t inverse_sqrt_entry(uint32_t index) {
    const uint64_t a = (index & 1) != 0 ? (512 + index) >> 1 : 512 + index;
    constexpr uint64_t limit = uint64_t{1} << 44;
    constexpr uint64_t lowest_c = (uint64_t{1} << 17) + 1;
    // c = b + 1: the smallest c >= 2^17 + 1 with a * c^2 >= 2^44.
    uint64_t c = static_cast<uint64_t>(std::sqrt(static_cast<double>(limit) / static_cast<double>(a)));
    if (c < lowest_c) {
        c = lowest_c;
    }
    while (a * c * c < limit) {
        ++c;
    }
    while (c > lowest_c && a * (c - 1) * (c - 1) >= limit) {
        --c;
    }
    const uint64_t b = c - 1;
    return static_cast<uint16_t>(b >> 1);
}

} // namespace

void init_rsp_tables() {
    for (uint32_t i = 0; i < rsp_table_size; ++i) {
        reciprocal_table[i] = reciprocal_entry(i);
        inverse_sqrt_table[i] = inverse_sqrt_entry(i);
    }
}

std::span<const uint16_t, rsp_table_size> rsp_reciprocal_table() {
    return std::span<const uint16_t, rsp_table_size>(reciprocal_table);
}

std::span<const uint16_t, rsp_table_size> rsp_inverse_sqrt_table() {
    return std::span<const uint16_t, rsp_table_size>(inverse_sqrt_table);
}

} // namespace trelic
