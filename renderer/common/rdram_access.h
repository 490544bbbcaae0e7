#pragma once
// The one way the renderer touches emulated RAM.
// MENDED: what leaves the 8 MiB is refused or clamped, never host memory beyond the game's.
// The runtime's reservation is far
// larger than the console's 8 MiB, so an address or length that leaves the 8 MiB
// would not fault: it would quietly read or write host memory that is not the
// game's. Every read and write of the renderer (display lists, vertices, matrices,
// lights, loads, replays, writes back) goes through these checks; what leaves the
// 8 MiB is refused (reads give 0, writes do nothing) or clamped to its end.
//
// Emulated RAM keeps each 32-bit word in host order: the console's byte a is host
// byte a ^ 3 and its halfword a is host halfword a ^ 2.
#include <cstdint>
#include <cstring>

namespace Vexo {

/// Size of the console's RDRAM image.
constexpr uint32_t RDRAMSize = 0x800000;

/// Whether the `length` bytes from `address` lie wholly inside the image.
constexpr bool rdramContains(uint32_t address, uint32_t length) {
    return address <= RDRAMSize && length <= RDRAMSize - address;
}

/// How many of the `length` bytes from `address` lie inside the image (0 when the address is outside).
constexpr uint32_t rdramClampLength(uint32_t address, uint32_t length) {
    if (address >= RDRAMSize) {
        return 0;
    }
    return length <= RDRAMSize - address ? length : RDRAMSize - address;
}

/// The console word holding `address` (its low two bits are ignored); 0 outside the image.
inline uint32_t rdramReadWord(const uint8_t* rdram, uint32_t address) {
    const uint32_t aligned = address & ~3u;
    if (!rdramContains(aligned, 4)) {
        return 0;
    }
    uint32_t value;
    std::memcpy(&value, rdram + aligned, sizeof(value));
    return value;
}

/// The console halfword holding `address` (its low bit is ignored); 0 outside the image.
inline uint16_t rdramReadHalfword(const uint8_t* rdram, uint32_t address) {
    const uint32_t aligned = address & ~1u;
    if (!rdramContains(aligned, 2)) {
        return 0;
    }
    uint16_t value;
    std::memcpy(&value, rdram + (aligned ^ 2u), sizeof(value));
    return value;
}

/// The console byte at `address`; 0 outside the image.
inline uint8_t rdramReadByte(const uint8_t* rdram, uint32_t address) {
    return rdramContains(address, 1) ? rdram[address ^ 3u] : uint8_t{0};
}

/// Writes the console word holding `address`; false (nothing written) outside the image.
inline bool rdramWriteWord(uint8_t* rdram, uint32_t address, uint32_t value) {
    const uint32_t aligned = address & ~3u;
    if (!rdramContains(aligned, 4)) {
        return false;
    }
    std::memcpy(rdram + aligned, &value, sizeof(value));
    return true;
}

inline bool rdramWriteHalfword(uint8_t* rdram, uint32_t address, uint16_t value) {
    const uint32_t aligned = address & ~1u;
    if (!rdramContains(aligned, 2)) {
        return false;
    }
    std::memcpy(rdram + (aligned ^ 2u), &value, sizeof(value));
    return true;
}

inline bool rdramWriteByte(uint8_t* rdram, uint32_t address, uint8_t value) {
    if (!rdramContains(address, 1)) {
        return false;
    }
    rdram[address ^ 3u] = value;
    return true;
}

/// The host bytes of a block that lies wholly inside the image (in host word order,
/// as the image keeps them); null when any byte of it is outside.
inline uint8_t* rdramBlock(uint8_t* rdram, uint32_t address, uint32_t length) {
    return rdramContains(address, length) ? rdram + address : nullptr;
}
inline const uint8_t* rdramBlock(const uint8_t* rdram, uint32_t address, uint32_t length) {
    return rdramContains(address, length) ? rdram + address : nullptr;
}

/// Copies `length` bytes from `address` (in host word order, as the image keeps them);
/// the part that lies outside the image is filled with zeros. Returns the bytes copied
/// from inside.
inline uint32_t rdramCopy(const uint8_t* rdram, uint32_t address, void* destination, uint32_t length) {
    const uint32_t inside = rdramClampLength(address, length);
    auto* bytes = static_cast<uint8_t*>(destination);
    if (inside != 0) {
        std::memcpy(bytes, rdram + address, inside);
    }
    std::memset(bytes + inside, 0, length - inside);
    return inside;
}

/// The byte offset of a host pointer from the image's start, computed without
/// comparing unrelated pointers; values far outside wrap to large offsets.
inline uint64_t rdramOffsetOf(const uint8_t* rdram, const void* pointer) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer) - reinterpret_cast<uintptr_t>(rdram));
}

} // namespace Vexo
