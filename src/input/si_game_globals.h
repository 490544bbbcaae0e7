#pragma once
// The game's own words in main data that the SI handler reads and writes, and
// byte access to emulated RAM by guest address.
#include <cstdint>

#include "trelic/abi.h"

namespace qev::si_globals {

inline constexpr uint32_t max_controllers = 0x80032231;   // byte
inline constexpr uint32_t current_game_state = 0x80025D94; // s32
inline constexpr uint32_t race_phase = 0x80025D78;         // s16
inline constexpr uint32_t paused = 0x80025D76;             // s16
inline constexpr uint32_t replay = 0x80025D8C;             // s16
inline constexpr uint32_t cars = 0x80025D88;               // 4 bytes, byte i for player i
inline constexpr uint32_t players = 0x80025D14;            // s32
inline constexpr uint32_t frame_divider = 0x8001F7C0;      // s32
inline constexpr uint32_t next_game_state = 0x80025CF8;    // s32

inline uint8_t& guest_byte(uint8_t* rdram, uint32_t address) {
    return trelic::mem_bu(rdram, address);
}
inline int16_t& guest_s16(uint8_t* rdram, uint32_t address) {
    return trelic::mem_h(rdram, address);
}
inline int32_t& guest_s32(uint8_t* rdram, uint32_t address) {
    return trelic::mem_w(rdram, address);
}
inline uint32_t& guest_u32(uint8_t* rdram, uint32_t address) {
    return trelic::mem_wu(rdram, address);
}

} // namespace qev::si_globals
