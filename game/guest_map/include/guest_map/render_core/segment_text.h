#pragma once
// The segment-font printer 'ULED': its font tables in the initialised data and its
// state in the zero-initialised data, at offsets from its image start.
#include <cstdint>

namespace game::render_core::segment_text {

// ---- Initialised data: the font ------------------------------------------------------
constexpr uint32_t character_masks = 0x800;  // u16[49], codes '*' to 'Z'
constexpr uint32_t digit_masks = 0x868;      // u8[16]
constexpr uint32_t glyph_vertices = 0x880;   // 38 vertex records
// Three display lists that load the vertices of segment groups 1, 2 and 3: 16, 24
// and 16 bytes.
constexpr uint32_t group_1_list = 0xAE0;
constexpr uint32_t group_2_list = 0xAF0;
constexpr uint32_t group_3_list = 0xB08;
constexpr uint32_t minus_list = 0xB18;
constexpr uint32_t segment_list_table = 0xB28; // u32[14]
constexpr uint32_t segment_lists = 0xB60;       // 14 display lists, in segment order
constexpr uint32_t image_bytes = 0xD00;        // code and initialised data
constexpr uint32_t glyph_vertex_count = 38;
constexpr uint32_t first_character = 42;       // '*'
constexpr uint32_t last_character = 90;        // 'Z'

// ---- Zero-initialised data -------------------------------------------------------------
constexpr uint32_t cursor_x = 0xD00;        // s16
constexpr uint32_t cursor_y = 0xD02;        // s16
constexpr uint32_t scale_x = 0xD04;         // f32
constexpr uint32_t scale_y = 0xD08;         // f32
constexpr uint32_t advance = 0xD0C;         // s16
constexpr uint32_t line_height = 0xD0E;     // s16
constexpr uint32_t matrix_module = 0xD10;   // handle of FMTX
constexpr uint32_t graphics_module = 0xD14; // handle of GMGR
constexpr uint32_t bss_bytes = 0x20;

} // namespace game::render_core::segment_text
