#pragma once
// Where everything lies in the game image, as the runtime's boot copy and the
// engine's ROM readers expect it.
#include <cstdint>

namespace synthetic_rom::layout {

/// The whole image: the size of the game's cartridge, so the boot block near its end is inside it.
constexpr uint32_t image_size = 0x1000000;

constexpr uint32_t header_size = 0x40;

/// The runtime copies this much ROM from boot_copy_rom to boot_copy_ram at every game start.
constexpr uint32_t boot_copy_rom = 0x1000;
constexpr uint32_t boot_copy_ram = 0x80000400u;
constexpr uint32_t boot_copy_size = 0x100000;

/// The resident main segment's code and initialised data (the boot stub sits before it).
constexpr uint32_t main_segment_rom = 0x1050;
constexpr uint32_t main_segment_ram = 0x80000450u;
constexpr uint32_t main_segment_end_ram = 0x80022BD0u; // its zero-initialised data starts here

constexpr uint32_t asset_directory_rom = 0x237D0;
constexpr uint32_t asset_directory_size = 0x2800;

/// Directory values count from here; asset files lie up to (not including) asset_area_end.
constexpr uint32_t asset_area_rom = 0x25FD0;
constexpr uint32_t asset_area_end = 0xF16160;
/// Asset files start on this alignment (the engine reads ROM from even offsets; 16 keeps DMA pieces whole).
constexpr uint32_t asset_file_alignment = 16;

/// 16 words the boot routine reads with the PI word read and hands to its first thread.
constexpr uint32_t boot_block_rom = 0xFFB000;
constexpr uint32_t boot_block_words = 16;

/// ROM offset of a main-segment guest address, through the boot copy.
constexpr uint32_t rom_offset_of(uint32_t guest_address) {
    return guest_address - boot_copy_ram + boot_copy_rom;
}

} // namespace synthetic_rom::layout
