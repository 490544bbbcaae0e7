#pragma once
// The view channel module 'CHAN': its cells at offsets from its image start and the
// 552-byte channel record that the drawing modules read directly.
#include <cstdint>

namespace game::render_core::view_channels {

// ---- Module data (offsets from the image start) ------------------------------------
constexpr uint32_t image_bytes = 0x1CD0;   // code and initialised data
constexpr uint32_t debug_view_near = 0x1CB0; // f32, initialised data
constexpr uint32_t debug_view_far = 0x1CB4;  // f32, initialised data
constexpr uint32_t channel_table = 0x1CD0;   // u32: address of count records
constexpr uint32_t channel_count = 0x1CD4;   // s32
constexpr uint32_t debug_view = 0x1CD8;      // u32: 0 while the overhead view is off
constexpr uint32_t callbacks_module = 0x1CDC; // handle of CBCK
constexpr uint32_t matrix_module = 0x1CE0;    // handle of FMTX
constexpr uint32_t vector_module = 0x1CE4;    // handle of FVEC
constexpr uint32_t math_module = 0x1CE8;      // handle of MATH (held, never called)
constexpr uint32_t graphics_module = 0x1CEC;  // handle of GMGR
constexpr uint32_t state_module = 0x1CF0;     // handle of STAT
constexpr uint32_t vertex_module = 0x1CF4;    // handle of DGEO
constexpr uint32_t geometry_module = 0x1CF8;  // handle of GEOM
constexpr uint32_t bss_bytes = 0x30;

/// QzChannel: one view channel, `record_bytes` apart in the channel table.
namespace channel {
constexpr uint32_t record_bytes = 552;
constexpr uint32_t in_use = 0x000;      // byte, bit 0
constexpr uint32_t flags = 0x001;       // byte: 0x02 drawn, 0x04 keep the depth buffer
constexpr uint32_t clip_ratio = 0x002;  // byte, 1 to 6
constexpr uint32_t projection = 0x004;  // f32[16]
constexpr uint32_t camera = 0x044;      // f32[16], camera to world
constexpr uint32_t view = 0x084;        // f32[16], world to camera
constexpr uint32_t eye = 0x0C4;         // f32[3]
constexpr uint32_t forward = 0x0D0;     // f32[3]
constexpr uint32_t frustum = 0x0DC;     // f32[6]: left, right, bottom, top, near, far
constexpr uint32_t points_camera = 0x0F4; // f32[6][3]
constexpr uint32_t points_world = 0x13C;  // f32[6][3]
constexpr uint32_t normals_camera = 0x184; // f32[6][3]
constexpr uint32_t normals_world = 0x1CC;  // f32[6][3]
constexpr uint32_t x0 = 0x214;          // u16
constexpr uint32_t x1 = 0x216;
constexpr uint32_t y0 = 0x218;
constexpr uint32_t y1 = 0x21A;
constexpr uint32_t callbacks = 0x21C;      // u32: CBCK list handle
constexpr uint32_t pre_callback = 0x220;   // u32 code address
constexpr uint32_t post_callback = 0x224;  // u32 code address
} // namespace channel

} // namespace game::render_core::view_channels
