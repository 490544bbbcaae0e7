#pragma once
// Framebuffer bytes between RDRAM's layout (each 32-bit word a host-order integer)
// and the console's big-endian byte order that the GPU transfers read and write.
// Both directions stay inside RDRAM whatever extent a display list asked for.
#include <cstdint>
#include <vector>

namespace Vexo {

constexpr uint32_t FramebufferRDRAMSize = 0x800000;

/// How many of `length` bytes from `address` lie inside RDRAM.
constexpr uint32_t rdramBytesFrom(uint32_t address, uint64_t length) {
    if (address >= FramebufferRDRAMSize) {
        return 0;
    }
    const uint64_t room = FramebufferRDRAMSize - address;
    return static_cast<uint32_t>(length < room ? length : room);
}

/// Converts `length` bytes in RDRAM layout into console order at the start of
/// `hostBytes`, growing it (zero-filled) to at least `length`. `src` is a word-aligned
/// RDRAM address, or a copy of the bytes from one, and the bytes wanted start `skip`
/// (0 to 3) bytes into its first word: rows that start or end inside a word lie mirrored
/// in their words. `readable` bytes may be read from `src`, possibly past the bytes wanted.
void copyToConsoleOrder(const uint8_t* src, uint32_t skip, uint32_t length, uint32_t readable,
                        std::vector<uint8_t>& hostBytes);

/// As above from RDRAM at `address`, clamped to RDRAM; returns the bytes copied.
uint32_t copyRAMToConsoleOrder(const uint8_t* rdram, uint32_t address, uint64_t length,
                               std::vector<uint8_t>& hostBytes);

/// Writes `length` bytes in console order into RDRAM at `address`, clamped to RDRAM:
/// whole words are swapped into place; the bytes of a word written only in part (a
/// last word, or every word when `address` is not word-aligned) are merged into what
/// the word held, byte i going to position i ^ 3. Returns the bytes written.
uint32_t writeConsoleOrderToRAM(uint8_t* rdram, uint32_t address, const uint8_t* src, uint64_t length);

} // namespace Vexo
