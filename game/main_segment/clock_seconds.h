#pragma once
// Times kept in guest RAM: doubles in the console's layout, high word first.
#include <bit>
#include <cstdint>

#include "trelic/abi.h"

namespace game::main_segment {

inline double guest_f64(uint8_t* rdram, uint32_t address) {
    return std::bit_cast<double>(trelic::load_doubleword(rdram, trelic::sign_extend_word(address)));
}

inline void guest_put_f64(uint8_t* rdram, uint32_t address, double value) {
    trelic::store_doubleword(rdram, trelic::sign_extend_word(address), std::bit_cast<uint64_t>(value));
}

} // namespace game::main_segment
