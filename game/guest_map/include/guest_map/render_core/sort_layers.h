#pragma once
// The draw sort module 'SORT': its cells at offsets from its image start, the layer
// record and the item record.
#include <cstdint>

namespace game::render_core::sort_layers {

// ---- Module data (offsets from the image start) ------------------------------------
constexpr uint32_t image_bytes = 0xC00;
constexpr uint32_t floor = 0xBE0;          // f32, initialised data
constexpr uint32_t draw_position = 0xBF0;  // s32, initialised data; -1 disables drawing
constexpr uint32_t callbacks_module = 0xC00; // handle of CBCK
constexpr uint32_t channels_module = 0xC04;  // handle of CHAN
constexpr uint32_t graphics_module = 0xC08;  // handle of GMGR
constexpr uint32_t capacity = 0xC0C;         // s32: items per layer
constexpr uint32_t layer_count = 0xC10;      // s32
constexpr uint32_t layer_table = 0xC14;      // u32: address of layer_count records
constexpr uint32_t channel_mask = 0xC18;     // u32: bit c once channel c is attached
constexpr uint32_t channel_count = 0xC1C;    // s32
constexpr uint32_t bss_bytes = 0x20;

/// QzSortLayer, 20 bytes.
namespace layer {
constexpr uint32_t record_bytes = 20;
constexpr uint32_t reserved_a = 0x00;
constexpr uint32_t reserved_b = 0x04;
constexpr uint32_t id = 0x08;          // byte
constexpr uint32_t in_use = 0x09;      // byte
constexpr uint32_t flags = 0x0A;       // byte: 0x01 keep submission order, 0x02 ordered
constexpr uint32_t order_entry = 0x0B; // byte k of the module's layer order; 255 ends it
constexpr uint32_t items = 0x0C;       // u32
constexpr uint32_t count = 0x10;       // u16
} // namespace layer

/// QzSortItem, 16 bytes.
namespace item {
constexpr uint32_t record_bytes = 16;
constexpr uint32_t function = 0x00;   // u32
constexpr uint32_t user = 0x04;       // u32
constexpr uint32_t key = 0x08;        // f32
constexpr uint32_t order_entry = 0x0C; // byte k of the layer's draw order
} // namespace item

} // namespace game::render_core::sort_layers
