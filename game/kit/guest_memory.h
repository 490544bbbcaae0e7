#pragma once
// Guest memory by 32-bit guest address, the one set every module of the game uses,
// on top of the runtime's accessors (trelic/abi.h). Aligned halves and words keep
// host order in the emulated RAM and are reached as a whole; 8-aligned doublewords
// and doubles are two such words, high word first. The unaligned reads go one byte
// at a time in the console's order: chunk data, LZ streams and strings sit at any
// byte offset.
#include <bit>
#include <cstdint>

#include "trelic/abi.h"

namespace game::kit {

// ---- Bytes ---------------------------------------------------------------------
inline uint8_t guest_u8(uint8_t* rdram, uint32_t address) { return trelic::mem_bu(rdram, address); }
inline int8_t guest_s8(uint8_t* rdram, uint32_t address) { return trelic::mem_b(rdram, address); }
inline void guest_put_u8(uint8_t* rdram, uint32_t address, uint8_t value) { trelic::mem_bu(rdram, address) = value; }

// ---- Halves (2-aligned) ----------------------------------------------------------
inline uint16_t guest_u16(uint8_t* rdram, uint32_t address) { return trelic::mem_hu(rdram, address); }
inline int16_t guest_s16(uint8_t* rdram, uint32_t address) { return trelic::mem_h(rdram, address); }
inline void guest_put_u16(uint8_t* rdram, uint32_t address, uint16_t value) { trelic::mem_hu(rdram, address) = value; }

// ---- Words (4-aligned) -----------------------------------------------------------
/// The word at the address, to read or to assign.
inline uint32_t& guest_word(uint8_t* rdram, uint32_t address) { return trelic::mem_wu(rdram, address); }
inline int32_t guest_s32(uint8_t* rdram, uint32_t address) { return trelic::mem_w(rdram, address); }

inline float guest_f32(uint8_t* rdram, uint32_t address) { return std::bit_cast<float>(guest_word(rdram, address)); }
inline void guest_put_f32(uint8_t* rdram, uint32_t address, float value) {
    guest_word(rdram, address) = std::bit_cast<uint32_t>(value);
}

// ---- Doublewords (8-aligned) -------------------------------------------------------
inline uint64_t guest_doubleword(uint8_t* rdram, uint32_t address) { return trelic::load_doubleword(rdram, address); }
inline void guest_put_doubleword(uint8_t* rdram, uint32_t address, uint64_t value) {
    trelic::store_doubleword(rdram, address, value);
}

inline double guest_f64(uint8_t* rdram, uint32_t address) {
    return std::bit_cast<double>(guest_doubleword(rdram, address));
}
inline void guest_put_f64(uint8_t* rdram, uint32_t address, double value) {
    guest_put_doubleword(rdram, address, std::bit_cast<uint64_t>(value));
}

// ---- Any alignment, big-endian, byte by byte -----------------------------------------
inline uint16_t guest_be16(uint8_t* rdram, uint32_t address) {
    return static_cast<uint16_t>((guest_u8(rdram, address) << 8) | guest_u8(rdram, address + 1));
}

inline uint32_t guest_be32(uint8_t* rdram, uint32_t address) {
    return (static_cast<uint32_t>(guest_be16(rdram, address)) << 16) | guest_be16(rdram, address + 2);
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

} // namespace game::kit
