#pragma once
// Access to guest memory shared by the main segment's routines. Byte reads and
// writes go one byte at a time in the console's order: chunk data, LZ streams and
// strings sit at any byte offset, so those helpers assume no word alignment.
// Aligned words keep host order in the emulated RAM and are reached as a whole;
// 8-aligned doublewords and doubles are two such words, high word first.
#include <bit>
#include <cstdint>

#include "trelic/abi.h"

namespace game::main_segment {

inline uint8_t guest_u8(uint8_t* rdram, uint32_t address) {
    return trelic::mem_bu(rdram, trelic::sign_extend_word(address));
}

inline uint16_t guest_be16(uint8_t* rdram, uint32_t address) {
    return static_cast<uint16_t>((guest_u8(rdram, address) << 8) | guest_u8(rdram, address + 1));
}

inline uint32_t guest_be32(uint8_t* rdram, uint32_t address) {
    return (static_cast<uint32_t>(guest_u8(rdram, address)) << 24) |
           (static_cast<uint32_t>(guest_u8(rdram, address + 1)) << 16) |
           (static_cast<uint32_t>(guest_u8(rdram, address + 2)) << 8) |
           static_cast<uint32_t>(guest_u8(rdram, address + 3));
}

inline void guest_put_u8(uint8_t* rdram, uint32_t address, uint8_t value) {
    trelic::mem_bu(rdram, trelic::sign_extend_word(address)) = value;
}

/// The word at a 4-aligned guest address, to read or to assign.
inline uint32_t& guest_word(uint8_t* rdram, uint32_t address) {
    return trelic::mem_wu(rdram, trelic::sign_extend_word(address));
}

inline uint64_t guest_doubleword(uint8_t* rdram, uint32_t address) {
    return trelic::load_doubleword(rdram, trelic::sign_extend_word(address));
}

inline void guest_put_doubleword(uint8_t* rdram, uint32_t address, uint64_t value) {
    trelic::store_doubleword(rdram, trelic::sign_extend_word(address), value);
}

inline double guest_f64(uint8_t* rdram, uint32_t address) {
    return std::bit_cast<double>(guest_doubleword(rdram, address));
}

inline void guest_put_f64(uint8_t* rdram, uint32_t address, double value) {
    guest_put_doubleword(rdram, address, std::bit_cast<uint64_t>(value));
}

/// Copies lowest byte first, so a destination overlapping the source from above
/// repeats the source's start, as the console's byte loops do.
inline void copy_guest_bytes(uint8_t* rdram, uint32_t destination, uint32_t source, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        guest_put_u8(rdram, destination + i, guest_u8(rdram, source + i));
    }
}

inline void fill_guest_bytes(uint8_t* rdram, uint32_t address, uint32_t count, uint8_t value) {
    for (uint32_t i = 0; i < count; ++i) {
        guest_put_u8(rdram, address + i, value);
    }
}

} // namespace game::main_segment
