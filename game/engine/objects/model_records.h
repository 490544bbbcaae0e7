#pragma once
// The loaded model as several modules read it: one heap block holding the vertices,
// the materials with their finished display lists, the model record, its levels of
// detail, their parts and the part matrices; beside it the optional extra record.
// Offsets of the big-endian records, and the packed command words of a model file.
#include <cstdint>

#include "game/kit/four_cc.h"

namespace game::engine::model_records {

/// QzModel: the asset's data pointer.
namespace model {
constexpr uint32_t bytes = 36;
constexpr uint32_t levels = 0;         // address of the QzModelLevel array
constexpr uint32_t level_count = 4;    // byte
constexpr uint32_t flags = 5;          // byte: the file's flags
constexpr uint32_t matrix_count = 6;   // byte
constexpr uint32_t near_levels = 7;    // byte: levels below it are drawn as near
constexpr uint32_t matrices = 8;       // address of the part matrices
constexpr uint32_t radius = 12;        // f32: bounding radius
constexpr uint32_t bounds_scale = 16;  // f32
constexpr uint32_t colour_weight = 20; // f32
constexpr uint32_t block = 24;         // address of the block (its vertex area); what unload frees
constexpr uint32_t vertex_count = 28;  // u16: every vertex of the block
constexpr uint32_t extra = 32;         // address of the QzModelExtra, 0 when none
} // namespace model

/// Flag bits of QzModel +5.
constexpr uint8_t extra_record_flag = 0x80;

/// QzModelLevel.
namespace level {
constexpr uint32_t bytes = 12;
constexpr uint32_t parts = 0;           // address of the first QzModelPart
constexpr uint32_t switch_distance = 4; // f32: squared
constexpr uint32_t part_count = 8;      // byte
constexpr uint32_t facing = 9;          // byte: non-zero draws the level turned to the eye
} // namespace level

/// QzModelPart.
namespace part {
constexpr uint32_t bytes = 44;
constexpr uint32_t materials = 0;      // address of the first QzMaterial, 0 when none
constexpr uint32_t material_count = 4; // byte
constexpr uint32_t joint = 5;          // byte: index of the matrix the part follows
constexpr uint32_t depth = 6;          // byte: depth in the part tree
constexpr uint32_t part_flags = 7;     // byte
constexpr uint32_t box = 8;            // six f32: min x, y, z, max x, y, z, scaled
constexpr uint32_t marked = 32;        // byte: 1 when a material has state bit 27
} // namespace part

/// QzMaterial.
namespace material {
constexpr uint32_t bytes = 24;
constexpr uint32_t vertices = 0;        // KSEG0 address of the first vertex
constexpr uint32_t state = 4;           // u32 state word
constexpr uint32_t display_list = 8;    // physical address of the list
constexpr uint32_t light_response = 12; // s16
constexpr uint32_t vertex_count = 14;   // s16
constexpr uint32_t count_b = 16;        // s16
constexpr uint32_t count_a = 18;        // s16
constexpr uint32_t count_c = 20;        // s16
} // namespace material

/// Bits of a material's state word.
namespace state_bits {
constexpr uint32_t texture_id = 0xFFF;
constexpr uint32_t no_texture = 0xFFF;
constexpr uint32_t lit = 1u << 18;
constexpr uint32_t reported = 1u << 25; // what the model's information key 5 tells
constexpr uint32_t marks_part = 1u << 27;
} // namespace state_bits

/// The light-response index of a material that is not lit, or whose response could not be had.
constexpr int16_t no_light_response = -1;

/// QzModelExtra (its own allocation).
namespace extra {
constexpr uint32_t bytes = 60;
constexpr uint32_t words = 0; // w0..w9 at +0..+36
constexpr uint32_t word_count = 10;
constexpr uint32_t range = 4;         // w1
constexpr uint32_t final_byte = 40;   // byte
constexpr uint32_t first_model = 44;  // s32: a 'QZMD' id or -1
constexpr uint32_t second_model = 48; // s32: a 'QZMD' id or -1
constexpr uint32_t effect = 52;       // s32: a 'QZPX' id or -1
constexpr uint32_t value = 56;        // f32: set through the model module
} // namespace extra

/// The assets an extra record names (each unless -1), in the order they are acquired
/// at load and released at unload.
struct ExtraAsset {
    uint32_t type;
    uint32_t field;
};
inline constexpr ExtraAsset extra_assets[] = {
    {kit::four_cc("QZMD"), extra::first_model},
    {kit::four_cc("QZMD"), extra::second_model},
    {kit::four_cc("QZPX"), extra::effect},
};

/// The offsets of the extra record's words that are scaled at load, by constant.
constexpr uint32_t extra_k0_words[] = {0, 4, 12, 16};
constexpr uint32_t extra_k1_word = 24;
constexpr uint32_t extra_k2_word = 28;

/// An asset id of the extra record that names nothing.
constexpr int32_t no_asset_id = -1;

/// A console vertex as the block keeps it.
constexpr uint32_t vertex_bytes = 16;
/// A part matrix (QzMtxF).
constexpr uint32_t matrix_bytes = 64;
/// One display-list command.
constexpr uint32_t command_bytes = 8;
/// Added to a KSEG0 address (as a 32-bit sum) gives the physical address a command carries.
constexpr uint32_t kseg0_to_physical = 0x80000000u;

/// The packed command words of a model file: bit 15 set, a triangle of three 5-bit
/// vertex slots (first in bits 10-14); clear, a vertex load of a first index (bits 0-12)
/// and the high two bits of count - 1 (bits 13-14), followed by a byte holding the low
/// three bits of count - 1 (bits 5-7) and the destination slot (bits 0-4).
namespace packed {
constexpr uint16_t triangle_flag = 0x8000;
constexpr uint32_t slot_mask = 0x1F;
constexpr uint32_t first_slot_shift = 10;
constexpr uint32_t second_slot_shift = 5;
constexpr uint32_t vertex_index_mask = 0x1FFF;
constexpr uint32_t count_high_shift = 13;
constexpr uint32_t count_high_mask = 0x3;
constexpr uint32_t count_low_shift = 5;

constexpr bool is_triangle(uint16_t word) {
    return (word & triangle_flag) != 0;
}
constexpr uint32_t load_count(uint16_t word, uint8_t byte) {
    return ((static_cast<uint32_t>(byte) >> count_low_shift) | (((word >> count_high_shift) & count_high_mask) << 3)) +
           1;
}
constexpr uint32_t load_slot(uint8_t byte) {
    return byte & slot_mask;
}
constexpr uint32_t load_index(uint16_t word) {
    return word & vertex_index_mask;
}
} // namespace packed

} // namespace game::engine::model_records
