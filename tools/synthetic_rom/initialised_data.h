#pragma once
// The values the main segment reads from the game image: its initialised data
// (guest addresses, placed in ROM through the boot copy) and the boot block.
// They are deliberately unusual, so a test that sees them in a result knows they
// were read from emulated RAM rather than built into the code; every value the
// image carries for the main segment is listed here and nowhere else.
//
// Each item lies at the address the game's map names it by (listed with the value).
// Left zero on purpose (their start values must be 0 for the game to run):
// qzFaultPending, qzFaultThreadId, the fault screen's walk depth, the controller set-up's
// bit pattern byte and the scheduler's retraceCount.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/main_segment/profiling.h"

namespace synthetic_rom::init_data {

// boot::main_stack_size: the main thread's stack, whose top is boot::main_stack_base + size - 16
// (8-aligned, below the module slots).
constexpr uint32_t main_stack_size = 0x2FE8u;

// halt_screen::text_lines: the halt screen's four text lines, pointers to the texts here.
constexpr std::array<uint32_t, 4> halt_text_addresses = {0x8001F660u, 0x8001F680u, 0x8001F6A0u, 0x8001F6C0u};
constexpr std::array<std::string_view, 4> halt_texts = {"NO CONTROLLER IN PORT 1", "SYNTHETIC TEST IMAGE",
                                                        "INSERT A CONTROLLER", "THEN RESET"};

// profiling::saved_mask must say "none saved"; profiling::mode is on without masking.
constexpr uint32_t no_saved_interrupt_mask = game::main_segment::profiling::nothing_saved;
constexpr uint32_t profiling_mode = 1;

// asset_globals' type caches start on type index 1 (a valid index, not the first).
constexpr uint32_t find_type_cache = 1;
constexpr uint32_t lookup_type_cache = 1;

// The heap's eight statistics words from heap::free_block_count, in address order.
constexpr std::array<uint32_t, 8> heap_statistics = {0x0000000Bu, 0x0000000Du, 0x00000111u, 0x00000222u,
                                                     0x00000333u, 0x00000444u, 0x00000055u, 0x00000666u};

// scheduler::frameDivider until the game module sets its own: a frame on time ends one
// field after the divider's count, four fields a frame (15 frames a second at 60 fields).
constexpr uint32_t frame_divider = 3;

// heap::fill_byte: written into free heap memory; non-zero also switches the fill on.
constexpr uint8_t heap_fill_byte = 0xA5;

// qzFirstInit: non-zero as a word, zero in its top and bottom bytes.
constexpr uint32_t first_init = 0x00000100u;

// 3x5 glyph masks: rows from bit 15 down, 3 bits each; bit 0 is ignored by the
// drawing and set here so code that reads it stands out.
constexpr uint16_t glyph_mask(uint16_t r0, uint16_t r1, uint16_t r2, uint16_t r3, uint16_t r4) {
    return static_cast<uint16_t>((r0 << 13) | (r1 << 10) | (r2 << 7) | (r3 << 4) | (r4 << 1) | 1);
}
// fault_screen::digit_glyphs.
constexpr std::array<uint16_t, 16> hex_glyphs = {
    glyph_mask(7, 5, 5, 5, 7), glyph_mask(2, 6, 2, 2, 7), glyph_mask(7, 1, 7, 4, 7), glyph_mask(7, 1, 7, 1, 7),
    glyph_mask(5, 5, 7, 1, 1), glyph_mask(7, 4, 7, 1, 7), glyph_mask(7, 4, 7, 5, 7), glyph_mask(7, 1, 1, 1, 1),
    glyph_mask(7, 5, 7, 5, 7), glyph_mask(7, 5, 7, 1, 7), glyph_mask(2, 5, 7, 5, 5), glyph_mask(6, 5, 6, 5, 6),
    glyph_mask(7, 4, 4, 4, 7), glyph_mask(6, 5, 5, 5, 6), glyph_mask(7, 4, 7, 4, 7), glyph_mask(7, 4, 7, 4, 4)};

// fault_screen::text_glyphs, 13 masks: "BAD", a new row, "F00D", a new row, "CAFE".
constexpr std::array<uint16_t, 13> fault_pattern = {
    hex_glyphs[0xB], hex_glyphs[0xA], hex_glyphs[0xD], 0, hex_glyphs[0xF], hex_glyphs[0x0], hex_glyphs[0x0],
    hex_glyphs[0xD], 0, hex_glyphs[0xC], hex_glyphs[0xA], hex_glyphs[0xF], hex_glyphs[0xE]};

// scheduler::vi_mode_table: the entries the scheduler picks for TV types 1, 0 and 2
// hold a 320x240 16-bit mode whose type byte is the index; the control word
// (resampling only, no divot) differs from the runtime's idle mode (0x311E).
constexpr std::array<uint32_t, 3> vi_mode_indices = {2, 16, 30};
constexpr uint32_t vi_mode_control = 0x0000320Eu;
// Words 1..19 of each mode (word 0 is the type byte in the top byte): comRegs, then both fields.
constexpr std::array<uint32_t, 19> vi_mode_registers = {
    vi_mode_control, 320, 0x03E52239u, 0x20D, 0xC15, 0x0C150C15u, 0x006C02ECu, 0x200, 0,
    0x280, 0x400, 0x002501FFu, 0x000E0204u, 2,
    0x280, 0x400, 0x002501FFu, 0x000E0204u, 2};

// game_state's float sources that qzMain copies into qzGameGlobals (+0x6FA0 and +0x080).
constexpr float globals_6fa0_source = 1.71875f;
constexpr float globals_080_source = 0.34375f;

// game_state::first_data_pointer and second_data_pointer, which the main routine puts in the
// game's globals as the name and extension of the game's note on the Controller Pak.
constexpr std::string_view pak_note_name = "VANTOR RALLY";
constexpr std::string_view pak_note_extension = "A";

// game_state::settle_margin of a state change: positive, so the settle loop is not entered.
constexpr float settle_margin = 0.046875f;

// The clock's conversion: counter rate R and seconds per counter period P = 2^32 / R
// (a 50 MHz counter, not the console's 46.875 MHz).
constexpr double counter_rate = 50000000.0;
constexpr double counter_period = 4294967296.0 / counter_rate;

// The graphics microcode the graphics manager's task names (graphics_manager::placement::
// gfx_ucode and gfx_ucode_data): made-up words, its text and data segment's first
// graphics_microcode_bytes each, that stand in for the game's F3DEX2; the end-to-end runs
// of the whole program name them F3DEX2 in the renderer's microcode database.
constexpr uint32_t graphics_microcode_bytes = 0x100;
std::vector<uint32_t> graphics_microcode_text();
std::vector<uint32_t> graphics_microcode_data();

// The boot block (ROM 0xFFB000, 16 words): handed to the idle and main threads, read by nobody.
constexpr uint32_t boot_block_word(uint32_t k) {
    return 0xB00C0000u | (k * 0x0101u);
}

/// Bytes in the console's order for one guest address range of initialised data.
struct InitialisedBytes {
    uint32_t guest_address;
    std::vector<uint8_t> bytes;
    std::string_view meaning;
};

/// Every item above, in address order, as it is written into the image.
std::vector<InitialisedBytes> initialised_data();

} // namespace synthetic_rom::init_data
