#pragma once
// The 8-bit CRC that the PIF attaches to every 32-byte Controller Pak transfer:
// the game's own pak code computes it (__osContDataCrc) and the port's PIF answers
// with it, both through this one implementation.
#include <cstdint>

namespace pallix {

/// CRC of 32 data bytes: generator 0x85, initial value 0, bits fed from the most
/// significant, followed by eight zero bits.
uint8_t pak_data_crc(const uint8_t* data);

} // namespace pallix
