#pragma once
// The 64-byte cartridge header of the synthetic image. The runtime's import
// detects the byte order from the first word and compares the internal name at
// 0x20 with the registered game's; the boot address is the game entry's.
#include <cstdint>
#include <span>
#include <string_view>

#include "guest_map/main_segment/routines.h"

namespace synthetic_rom::header {

constexpr uint32_t pi_settings = 0x80371240u; // also the big-endian byte-order mark
constexpr uint32_t clock_rate = 0x0000000Fu;
constexpr uint32_t boot_address = game::main_segment::qzEntryPoint_address;
constexpr uint32_t release = 0x0000144Bu;
constexpr uint32_t name_offset = 0x20;
constexpr uint32_t name_length = 20;
/// The internal name a test game registers; not the real game's, so the image is never taken for it.
constexpr std::string_view internal_name = "Vantor Synthetic ROM";
static_assert(internal_name.size() == name_length);
constexpr uint8_t media_format = 'N';
constexpr char cartridge_id[2] = {'V', 'S'};
constexpr uint8_t region = 'E';

/// Writes the header into the first 64 bytes of `image`. The checksum words stay
/// 0: nothing here runs the console's boot code that would check them.
void write_rom_header(std::span<uint8_t> image);

} // namespace synthetic_rom::header
