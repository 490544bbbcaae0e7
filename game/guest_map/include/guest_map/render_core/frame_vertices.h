#pragma once
// The frame vertex buffer 'DGEO': its state at offsets from its image start.
#include <cstdint>

namespace game::render_core::frame_vertices {

constexpr uint32_t image_bytes = 0x700;
constexpr uint32_t buffer_0 = 0x700;        // u32
constexpr uint32_t buffer_1 = 0x704;        // u32
constexpr uint32_t current_buffer = 0x708;  // u32
constexpr uint32_t buffer_index = 0x70C;    // s16
constexpr uint32_t count = 0x70E;           // s16
constexpr uint32_t strip_mark = 0x710;      // s16
constexpr uint32_t fan_mark = 0x712;        // s16
constexpr uint32_t grid_mark = 0x714;       // s16
constexpr uint32_t range_first = 0x716;     // s16, -1 when none
constexpr uint32_t range_end = 0x718;       // s16
constexpr uint32_t capacity = 0x71C;        // s32
constexpr uint32_t callbacks_module = 0x720; // handle of CBCK
constexpr uint32_t geometry_module = 0x724;  // handle of GEOM
constexpr uint32_t graphics_module = 0x728;  // handle of GMGR
constexpr uint32_t bss_bytes = 0x30;

} // namespace game::render_core::frame_vertices
