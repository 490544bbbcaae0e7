/*
 * Computes an 8-bit CRC over 32 bytes, highest bit first, from a register that starts at zero.
 */
#include "pallix/pak_data_crc.h"

namespace pallix {

namespace {

constexpr uint8_t generator = 0x85;
constexpr int data_bytes = 32;

// The bit shifted out takes part in the division, so `generator` holds just the lower eight bits.
// Example: 0x80 with a zero bit shifts to 0x00, then becomes 0x85.
uint8_t shift_in(uint8_t crc, bool bit) {
    const bool carry = (crc & 0x80) != 0;
    crc = static_cast<uint8_t>((crc << 1) | (bit ? 1 : 0));
    return carry ? static_cast<uint8_t>(crc ^ generator) : crc;
}

} // namespace

uint8_t pak_data_crc(const uint8_t* data) {
    uint8_t crc = 0;
    for (int i = 0; i < data_bytes; ++i) {
        for (int bit = 7; bit >= 0; --bit) {
            crc = shift_in(crc, ((data[i] >> bit) & 1) != 0);
        }
    }
    // Eight zero bits flush the register, as the PIF does.
    for (int bit = 0; bit < 8; ++bit) {
        crc = shift_in(crc, false);
    }
    return crc;
}

} // namespace pallix
