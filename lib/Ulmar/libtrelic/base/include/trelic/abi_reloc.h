#pragma once
// HI16/LO16 address pairs in code sections loaded at a run-time address: the
// address is rebuilt from the section's current place, and the upper half is
// rounded so that adding the signed lower half gives the address back, as the
// console's lui/addiu pair does. Part of trelic/abi.h, which includes it.
#include <cstdint>

#include "trelic/abi.h"

/// The current RAM address of every section index; read by relocated code and
/// kept by the runtime's code-section table as sections load and move.
extern uint32_t* section_addresses;

namespace trelic {

/// The upper half as lui leaves it in a register: sign-extended.
inline gpr reloc_hi16(uint32_t section_address, uint32_t offset) {
    const uint32_t target = section_address + offset;
    return sign_extend_word((target + 0x8000u) & 0xFFFF0000u);
}

/// The lower half as a signed 16-bit immediate.
inline int16_t reloc_lo16(uint32_t section_address, uint32_t offset) {
    const uint32_t target = section_address + offset;
    return static_cast<int16_t>(target & 0xFFFFu);
}

} // namespace trelic

#define RELOC_HI16(section, offset) (::trelic::reloc_hi16(section_addresses[(section)], (uint32_t)(offset)))
#define RELOC_LO16(section, offset) (::trelic::reloc_lo16(section_addresses[(section)], (uint32_t)(offset)))
