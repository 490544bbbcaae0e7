#pragma once
// The fault screen's drawing: 3 x 5 glyphs of 2 x 2-pixel blocks written straight
// into both framebuffers, hexadecimal numbers, a code-address printer that names
// the module holding the address, and a stack walk that prints one address per
// frame. Nothing in the game draws the screen. Guest routines of the main segment
// at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The fault screen's routines at their guest addresses, for the main segment's function table.
#define FAULT_SCREEN_ROUTINES(routine)        \
    routine(qzFaultDrawGlyph, 0x80004CC0u)    \
    routine(qzFaultDrawHexDigit, 0x80004E18u) \
    routine(qzFaultDrawText, 0x80004E5Cu)     \
    routine(qzFaultDrawHex32, 0x80004F20u)    \
    routine(qzFaultDrawAddress, 0x80004FD8u)  \
    routine(qzFaultStackTrace, 0x80005074u)
KIT_DECLARE_ROUTINES(FAULT_SCREEN_ROUTINES)

namespace game::main_segment {

KIT_FIXED_ROUTINES(fault_screen_functions, FAULT_SCREEN_ROUTINES)

namespace fault_screen {
constexpr uint32_t framebuffers[] = {0x801DA800u, 0x80200000u};
constexpr int32_t width = 320;
constexpr int32_t height = 240;
constexpr uint32_t bytes_per_pixel = 2;

// Initialised data: one u16 glyph mask per hexadecimal digit, and the masks of the text.
constexpr uint32_t digit_glyphs = 0x8001F7E0u;
constexpr uint32_t text_glyphs = 0x8001F800u;
constexpr uint32_t text_glyph_count = 13;

// A glyph cell: 5 x 7 blocks of 2 x 2 pixels; the outer ring of blocks is background.
constexpr int32_t block_pixels = 2;
constexpr int32_t cell_blocks_wide = 5;
constexpr int32_t cell_blocks_high = 7;
constexpr int32_t glyph_advance = 10;
constexpr int32_t line_advance = 16;

constexpr uint16_t foreground = 0xFFFF;
constexpr uint16_t background = 0x0001;

// Columns of a printed code location. An address outside every module prints as its
// offset from the main segment's first routine, qzMain.
constexpr int32_t module_tag_x = 20;
constexpr int32_t offset_x = 120;

// The stack walk.
constexpr uint32_t walk_depth = 0x8001F81Cu;
constexpr int32_t max_walk_depth = 13;
/// Return address for the innermost frame when its code leaves ra untouched.
constexpr uint32_t innermost_return = 0x8002F750u;
} // namespace fault_screen

} // namespace game::main_segment
