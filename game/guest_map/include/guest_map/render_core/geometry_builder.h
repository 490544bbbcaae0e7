#pragma once
// The geometry list builder 'GEOM': its state at offsets from its image start and
// the QzGeomInfo record it fills for its callers.
#include <cstdint>

namespace game::render_core::geometry_builder {

// ---- Module data (offsets from the image start) ------------------------------------
// The code reaches past the fill-rectangle routine at the game's 0x1270; the data's
// place behind it is chosen.
constexpr uint32_t image_bytes = 0x17F0;
constexpr uint32_t pool_size = 0x17F0;       // u32: commands in the pool
constexpr uint32_t pool_start = 0x17F4;      // u32
constexpr uint32_t graphics_module = 0x17F8; // handle of GMGR
constexpr uint32_t pool_current = 0x17FC;    // u32: where the next pool list begins
constexpr uint32_t flags = 0x1800;           // u16: bit 0, the pool is the module's own
constexpr uint32_t bss_bytes = 0x20;

/// QzGeomInfo, 20 bytes, filled for the caller.
namespace info {
constexpr uint32_t record_bytes = 20;
constexpr uint32_t vertices = 0x00;    // u32
constexpr uint32_t kind = 0x04;        // u32, always 0x00160FFF
constexpr uint32_t commands = 0x08;    // u32: first command written
constexpr uint32_t marker = 0x0C;      // s16, -1
constexpr uint32_t count = 0x0E;       // s16
constexpr uint32_t loaded = 0x10;      // s16 (strips)
constexpr uint32_t triangles = 0x12;   // s16 (strips)
} // namespace info

} // namespace game::render_core::geometry_builder
