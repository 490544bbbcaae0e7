#pragma once
// Main-segment routines that the port starts or stands in for, by guest address.
#include <cstdint>

namespace game::main_segment {

/// qzEntryPoint: where the boot code starts, the program's entry.
constexpr uint32_t qzEntryPoint_address = 0x80000400u;

/// qzDoModuleRelocs: relocates a module just loaded; the port's module hook stands
/// here and calls the routine itself.
constexpr uint32_t qzDoModuleRelocs_address = 0x80003790u;

/// The PI read of one ROM word that the ROM copy calls for an unaligned head; the
/// port's replacement stands here.
constexpr uint32_t rom_word_read_address = 0x800056E0u;

} // namespace game::main_segment
