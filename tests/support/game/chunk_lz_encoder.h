#pragma once
// The LZ encoder of packed chunks lives with the synthetic ROM builder; decoder
// tests reach it here under the names they use.
#include <cstdint>
#include <vector>

#include "synthetic_rom/lz_encoder.h"

namespace test {

inline void put_be32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value >> 24);
    out[at + 1] = static_cast<uint8_t>(value >> 16);
    out[at + 2] = static_cast<uint8_t>(value >> 8);
    out[at + 3] = static_cast<uint8_t>(value);
}

using synthetic_rom::lz_encode;

} // namespace test
