#pragma once
// Guest memory by 32-bit guest address, the one set every module of the game uses,
// on top of the runtime's accessors (trelic/abi.h). Aligned halves and words keep
// host order in the emulated RAM and are reached as a whole; 8-aligned doublewords
// and doubles are two such words, high word first. The unaligned reads go one byte
// at a time in the console's order: chunk data, LZ streams and strings sit at any
// byte offset.
#include <bit>
#include <cstdint>
#include <cstring>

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

// ---- Byte ranges ---------------------------------------------------------------------
// A byte range is worked a word at a time where it can be: an aligned word keeps its four
// bytes in host order, so between the unaligned ends whole words move as they are and a
// fill repeats its byte in each. The results are those of the console's byte loops.

namespace detail {

/// True when the host bytes of the guest range are one run: guest addresses map to host
/// offsets with the top bit flipped, so only a range across 0x80000000 comes apart.
inline bool is_one_host_run(uint32_t address, uint64_t bytes) {
    return static_cast<uint64_t>(address ^ trelic::kseg0_base) + bytes <= (uint64_t{1} << 32);
}

/// Word by word from the lowest, as a byte loop goes: the two share their alignment, so
/// a word never reads bytes it writes, and a destination overlapping the source from
/// above still repeats the source's start. The library's move gives the same bytes
/// everywhere else, where each range is one host run.
inline void copy_words_upward(uint8_t* rdram, uint32_t destination, uint32_t source, uint32_t words) {
    // A range that ends before its first aligned word leaves the addresses unaligned.
    if (words == 0) {
        return;
    }
    const uint64_t bytes = uint64_t{4} * words;
    const bool repeats = destination - source != 0 && destination - source < bytes;
    if (!repeats && is_one_host_run(destination, bytes) && is_one_host_run(source, bytes)) {
        std::memmove(&guest_word(rdram, destination), &guest_word(rdram, source), bytes);
        return;
    }
    for (uint32_t i = 0; i < words; ++i) {
        guest_word(rdram, destination + 4 * i) = guest_word(rdram, source + 4 * i);
    }
}

/// Word by word from the highest, ending at the given addresses; the library's move
/// again wherever it gives the same bytes.
inline void copy_words_downward(uint8_t* rdram, uint32_t destination_end, uint32_t source_end, uint32_t words) {
    if (words == 0) {
        return;
    }
    const uint64_t bytes = uint64_t{4} * words;
    const uint32_t destination = destination_end - static_cast<uint32_t>(bytes);
    const uint32_t source = source_end - static_cast<uint32_t>(bytes);
    const bool repeats = source - destination != 0 && source - destination < bytes;
    if (!repeats && is_one_host_run(destination, bytes) && is_one_host_run(source, bytes)) {
        std::memmove(&guest_word(rdram, destination), &guest_word(rdram, source), bytes);
        return;
    }
    for (uint32_t i = 1; i <= words; ++i) {
        guest_word(rdram, destination_end - 4 * i) = guest_word(rdram, source_end - 4 * i);
    }
}

} // namespace detail

/// Copies lowest byte first, so a destination overlapping the source from above
/// repeats the source's start, as the console's byte loops do.
inline void copy_guest_bytes(uint8_t* rdram, uint32_t destination, uint32_t source, uint32_t count) {
    if (((destination ^ source) & 3u) == 0) {
        for (; count > 0 && (destination & 3u) != 0; --count) {
            guest_put_u8(rdram, destination++, guest_u8(rdram, source++));
        }
        const uint32_t words = count / 4;
        detail::copy_words_upward(rdram, destination, source, words);
        destination += 4 * words;
        source += 4 * words;
        count -= 4 * words;
    }
    for (; count > 0; --count) {
        guest_put_u8(rdram, destination++, guest_u8(rdram, source++));
    }
}

/// Copies as memmove does: a destination overlapping the source from above is copied
/// from the highest byte down, so the source arrives whole.
inline void move_guest_bytes(uint8_t* rdram, uint32_t destination, uint32_t source, uint32_t count) {
    if (!(destination > source && destination - source < count)) {
        copy_guest_bytes(rdram, destination, source, count);
        return;
    }
    uint32_t destination_end = destination + count;
    uint32_t source_end = source + count;
    if (((destination ^ source) & 3u) == 0) {
        for (; count > 0 && (destination_end & 3u) != 0; --count) {
            guest_put_u8(rdram, --destination_end, guest_u8(rdram, --source_end));
        }
        const uint32_t words = count / 4;
        detail::copy_words_downward(rdram, destination_end, source_end, words);
        destination_end -= 4 * words;
        source_end -= 4 * words;
        count -= 4 * words;
    }
    for (; count > 0; --count) {
        guest_put_u8(rdram, --destination_end, guest_u8(rdram, --source_end));
    }
}

inline void fill_guest_bytes(uint8_t* rdram, uint32_t address, uint32_t count, uint8_t value) {
    for (; count > 0 && (address & 3u) != 0; --count) {
        guest_put_u8(rdram, address++, value);
    }
    const uint32_t words = count / 4;
    // With no whole word the address may still be unaligned, so it is never taken as one.
    if (words > 0 && detail::is_one_host_run(address, uint64_t{4} * words)) {
        std::memset(&guest_word(rdram, address), value, size_t{4} * words);
    } else {
        for (uint32_t i = 0; i < words; ++i) {
            guest_word(rdram, address + 4 * i) = 0x01010101u * value;
        }
    }
    address += 4 * words;
    count -= 4 * words;
    for (; count > 0; --count) {
        guest_put_u8(rdram, address++, value);
    }
}

} // namespace game::kit
