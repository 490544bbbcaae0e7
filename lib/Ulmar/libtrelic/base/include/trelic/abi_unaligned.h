#pragma once
// The console's big-endian partial-word loads and stores (LWL/LWR/SWL/SWR and
// their doubleword forms) on the host-order word layout of the emulated RAM.
// Each works on the aligned word or doubleword that holds the address; the
// argument order follows the memory accessors: offset, then the base register.
// Part of trelic/abi.h, which includes it.
#include <cstdint>

#include "trelic/abi.h"

// LWL: the word's bytes from the address to the end of the word fill the
// register from its top; the old value keeps the bytes below them.
inline gpr do_lwl(uint8_t* rdram, gpr initial_value, gpr offset, gpr reg) {
    const gpr address = reg + offset;
    const uint32_t word = ::trelic::mem_wu(rdram, address & ~gpr{3});
    const unsigned shift = static_cast<unsigned>(address & 3) * 8;
    const uint32_t kept = static_cast<uint32_t>(initial_value) & ((1u << shift) - 1);
    return ::trelic::sign_extend_word((word << shift) | kept);
}

// LWR: the word's bytes from its start up to the address fill the register from
// its bottom; the old value keeps the bytes above them.
inline gpr do_lwr(uint8_t* rdram, gpr initial_value, gpr offset, gpr reg) {
    const gpr address = reg + offset;
    const uint32_t word = ::trelic::mem_wu(rdram, address & ~gpr{3});
    const unsigned shift = (3 - static_cast<unsigned>(address & 3)) * 8;
    const uint32_t kept = static_cast<uint32_t>(initial_value) & ~(0xFFFFFFFFu >> shift);
    return ::trelic::sign_extend_word((word >> shift) | kept);
}

// SWL: the register's top bytes go to the address and the rest of its word.
inline void do_swl(uint8_t* rdram, gpr offset, gpr reg, gpr value) {
    const gpr address = reg + offset;
    uint32_t& word = ::trelic::mem_wu(rdram, address & ~gpr{3});
    const unsigned shift = static_cast<unsigned>(address & 3) * 8;
    const uint32_t written = 0xFFFFFFFFu >> shift;
    word = (word & ~written) | (static_cast<uint32_t>(value) >> shift);
}

// SWR: the register's bottom bytes go to the start of the word up to the address.
inline void do_swr(uint8_t* rdram, gpr offset, gpr reg, gpr value) {
    const gpr address = reg + offset;
    uint32_t& word = ::trelic::mem_wu(rdram, address & ~gpr{3});
    const unsigned shift = (3 - static_cast<unsigned>(address & 3)) * 8;
    const uint32_t written = 0xFFFFFFFFu << shift;
    word = (word & ~written) | (static_cast<uint32_t>(value) << shift);
}

inline gpr do_ldl(uint8_t* rdram, gpr initial_value, gpr offset, gpr reg) {
    const gpr address = reg + offset;
    const uint64_t doubleword = ::trelic::load_doubleword(rdram, address & ~gpr{7});
    const unsigned shift = static_cast<unsigned>(address & 7) * 8;
    const uint64_t kept = initial_value & ((uint64_t{1} << shift) - 1);
    return (doubleword << shift) | kept;
}

inline gpr do_ldr(uint8_t* rdram, gpr initial_value, gpr offset, gpr reg) {
    const gpr address = reg + offset;
    const uint64_t doubleword = ::trelic::load_doubleword(rdram, address & ~gpr{7});
    const unsigned shift = (7 - static_cast<unsigned>(address & 7)) * 8;
    const uint64_t kept = initial_value & ~(~uint64_t{0} >> shift);
    return (doubleword >> shift) | kept;
}

inline void do_sdl(uint8_t* rdram, gpr offset, gpr reg, gpr value) {
    const gpr address = reg + offset;
    const gpr aligned = address & ~gpr{7};
    const unsigned shift = static_cast<unsigned>(address & 7) * 8;
    const uint64_t written = ~uint64_t{0} >> shift;
    const uint64_t old = ::trelic::load_doubleword(rdram, aligned);
    ::trelic::store_doubleword(rdram, aligned, (old & ~written) | (value >> shift));
}

inline void do_sdr(uint8_t* rdram, gpr offset, gpr reg, gpr value) {
    const gpr address = reg + offset;
    const gpr aligned = address & ~gpr{7};
    const unsigned shift = (7 - static_cast<unsigned>(address & 7)) * 8;
    const uint64_t written = ~uint64_t{0} << shift;
    const uint64_t old = ::trelic::load_doubleword(rdram, aligned);
    ::trelic::store_doubleword(rdram, aligned, (old & ~written) | (value << shift));
}
