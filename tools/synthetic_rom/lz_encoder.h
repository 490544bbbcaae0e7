#pragma once
// A greedy encoder for the LZ stream of packed chunks (the MIO0 layout): a
// 16-byte header (magic, unpacked size, offsets of the back-reference and
// literal streams), flag words read from bit 31 down (1 = literal), 16-bit
// back-references of length 3..18 and distance 1..4096, then the literals.
#include <cstdint>
#include <span>
#include <vector>

namespace synthetic_rom {

constexpr uint32_t lz_magic = 0x4D494F30u; // "MIO0"

std::vector<uint8_t> lz_encode(std::span<const uint8_t> input);

} // namespace synthetic_rom
