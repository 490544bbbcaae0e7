#pragma once
// Where everything lies in the game image, as the runtime's boot copy and the
// engine's ROM readers expect it: by the runtime's and the game's own names.
#include <cstdint>

#include "guest_map/main_segment/routines.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/sections/main_segment_functions.h"
#include "trelic/runtime_start.h"

namespace synthetic_rom::layout {

/// The whole image: the size of the game's cartridge, so the boot block near its end is inside it.
constexpr uint32_t image_size = 0x1000000;

constexpr uint32_t header_size = 0x40;

/// The runtime copies this much ROM from boot_copy_rom to boot_copy_ram at every game start.
constexpr uint32_t boot_copy_rom = trelic::boot_rom_offset;
constexpr uint32_t boot_copy_ram = game::main_segment::qzEntryPoint_address;
constexpr uint32_t boot_copy_size = trelic::boot_copy_size;

/// The resident main segment's code and initialised data (the boot stub sits before it).
constexpr uint32_t main_segment_rom = game::sections::main_segment_rom;
constexpr uint32_t main_segment_ram = game::main_segment::qzMain_address;
constexpr uint32_t main_segment_end_ram = game::main_segment::boot::zero_data_start; // its zero-initialised data

constexpr uint32_t asset_directory_rom = game::main_segment::asset_directory_rom;
constexpr uint32_t asset_directory_size = game::main_segment::asset_directory_bytes;

/// Directory values count from here; asset files lie up to (not including) asset_area_end.
constexpr uint32_t asset_area_rom = game::main_segment::asset_files_rom;
constexpr uint32_t asset_area_end = game::main_segment::asset_area_end_rom;
/// Asset files start on this alignment (the engine reads ROM from even offsets; 16 keeps DMA pieces whole).
constexpr uint32_t asset_file_alignment = 16;

/// 16 words the boot routine reads with the PI word read and hands to its first thread.
constexpr uint32_t boot_block_rom = game::main_segment::boot::boot_block_rom;
constexpr uint32_t boot_block_words = game::main_segment::boot::boot_block_words;

/// ROM offset of a main-segment guest address, through the boot copy.
constexpr uint32_t rom_offset_of(uint32_t guest_address) {
    return guest_address - boot_copy_ram + boot_copy_rom;
}

} // namespace synthetic_rom::layout
