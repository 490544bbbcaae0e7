#pragma once
// Big-endian reads of guest memory one byte at a time: chunk data and LZ streams
// sit at any byte offset, so nothing here assumes word alignment.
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

} // namespace game::main_segment
