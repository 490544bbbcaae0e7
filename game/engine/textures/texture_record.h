#pragma once
// QzTexture, the loaded form of a 'QZTX' texture asset, and its scroll records: built by
// the texture loader (QZTX), read in place by the binding module (TEXT), the scrolling,
// sprite and colour grading modules and the game's own modules. Big-endian in guest RAM.
#include <cstdint>

namespace game::engine::textures {

/// 'QZTX' ids are 12 bits; 0xFFF is no texture.
constexpr uint32_t id_mask = 0xFFFu;
constexpr uint32_t no_texture = 0xFFFu;

/// QzTexture (40 bytes, one heap block per loaded id).
namespace texture {
constexpr uint32_t record_size = 0x28;
constexpr uint32_t display_list = 0x00; // u32: the load list, 8-aligned, its image addresses patched in
constexpr uint32_t scroll_a = 0x04;     // u32: QzTexScroll of the texture's own tiles, or 0
constexpr uint32_t scroll_b = 0x08;     // u32: QzTexScroll of the second texture's tile, or 0
constexpr uint32_t texels = 0x0C;       // u32: its own texel block or TEXT's shared buffer
constexpr uint32_t palettes = 0x10;     // u32: palette block (16-aligned, 128 bytes a palette), or 0
constexpr uint32_t flags = 0x14;        // u32: bits 0-11 its own id, bit 19 first frame of a sequence
constexpr uint32_t other_id = 0x18;     // u16: the texture whose texels later image commands use
constexpr uint32_t texel_size = 0x1A;   // u16: at most 4096
constexpr uint32_t width = 0x1C;        // u16
constexpr uint32_t height = 0x1E;       // u16
constexpr uint32_t seq_slot = 0x20;     // byte: playback slot of its sequence, 0xFF none
constexpr uint32_t palette_mode = 0x21; // byte: 0 = has palettes
constexpr uint32_t level_count = 0x22;  // byte: render tiles and, with palettes, palettes
constexpr uint32_t alpha_threshold = 0x23; // byte: 0xFF = no alpha compare
constexpr uint32_t texel_bits = 0x24;      // byte
constexpr uint32_t file_bytes = 0x25;      // byte x 2: kept as the file has them
constexpr uint32_t kind = 0x27;            // byte: per-texture class
} // namespace texture

/// Bits of QzTexture's flags word.
namespace texture_flags {
constexpr uint32_t own_id = 0xFFFu;
constexpr uint32_t sequence_start = 0x00080000u;
constexpr uint32_t carried = 0xFFFFF000u; // into the binding module's state word
} // namespace texture_flags

constexpr uint8_t no_sequence_slot = 0xFF;
constexpr uint8_t no_alpha_compare = 0xFF;

/// QzTexScroll (28 bytes, one heap block each).
namespace scroll {
constexpr uint32_t record_size = 0x1C;
constexpr uint32_t scale_s = 0x00;  // f32, 1.0 at load
constexpr uint32_t scale_t = 0x04;  // f32, 1.0 at load
constexpr uint32_t speed_s = 0x08;  // f32: offset change per unit of frame time
constexpr uint32_t speed_t = 0x0C;  // f32
constexpr uint32_t offset_s = 0x10; // f32: fraction of the width
constexpr uint32_t offset_t = 0x14; // f32: fraction of the height
constexpr uint32_t mode_s = 0x18;   // byte, 0 (wrap) at load
constexpr uint32_t mode_t = 0x19;   // byte
constexpr uint32_t enabled = 0x1A;  // byte, 1 at load
} // namespace scroll

/// Palette block: each palette (16 entries of 16 bits) four times over, 128 bytes a palette.
constexpr uint32_t palette_bytes = 32;
constexpr uint32_t palette_stride = 128;
constexpr uint32_t max_palettes = 7;

/// TEXT's one texel buffer, handed to textures past the loader's limit.
constexpr uint32_t shared_buffer_bytes = 4096;

} // namespace game::engine::textures
