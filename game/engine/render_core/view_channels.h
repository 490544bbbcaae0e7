#pragma once
// The view channel module 'CHAN': up to `count` views of the scene, each a screen
// rectangle with a camera, a frustum and the projection built from it, the
// frustum's points and plane normals in camera and world space, and an ordered
// callback list that draws everything shown in the view.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The view channel module 'CHAN': its cells at offsets from its image start and the
// 552-byte channel record that the drawing modules read directly.

namespace game::engine::view_channels {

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

} // namespace game::engine::view_channels

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define VIEW_CHANNEL_ROUTINES(routine)                   \
    routine(qzChanInit, 0x0000u) /* chosen */            \
    routine(qzChanShutdown, 0x0180u) /* chosen */        \
    routine(qzChanGet, 0x0288u) /* func_CHAN_00400288 */ \
    routine(qzChanSet, 0x0600u) /* chosen */             \
    routine(qzChanSetFlags, 0x0B00u) /* chosen */        \
    routine(qzChanSetFrustum, 0x0B40u) /* chosen */      \
    routine(qzChanSetViewport, 0x0BC0u) /* chosen */     \
    routine(qzChanSetDrawCallback, 0x0C10u) /* chosen */ \
    routine(qzChanOpen, 0x0D00u) /* chosen */            \
    routine(qzChanClose, 0x0E40u) /* chosen */           \
    routine(qzChanDraw, 0x0EC0u) /* chosen */            \
    routine(qzChanSetCamera, 0x1080u) /* chosen */       \
    routine(qzChanSphereVisible, 0x1140u) /* chosen */   \
    routine(qzChanBeginDraw, 0x1300u) /* chosen */       \
    routine(qzChanUpdateFrustum, 0x13C0u) /* chosen */   \
    routine(qzChanDebugViewBegin, 0x1900u) /* chosen */  \
    routine(qzChanDebugViewDraw, 0x1AA0u) /* chosen */
KIT_DECLARE_ROUTINES(VIEW_CHANNEL_ROUTINES)

namespace game::engine::view_channels {

KIT_MODULE_ROUTINES(routines, VIEW_CHANNEL_ROUTINES)
constexpr uint32_t code_bytes = 0x1CA0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (12): each slot's name and what it holds, in slot order.
#define VIEW_CHANNEL_EXPORTS(slot)                 \
    slot(shutdown, qzChanShutdown)                 \
    slot(get, qzChanGet)                           \
    slot(set, qzChanSet)                           \
    slot(set_flags, qzChanSetFlags)                \
    slot(set_frustum, qzChanSetFrustum)            \
    slot(set_viewport, qzChanSetViewport)          \
    slot(set_draw_callback, qzChanSetDrawCallback) \
    slot(open, qzChanOpen)                         \
    slot(close, qzChanClose)                       \
    slot(draw, qzChanDraw)                         \
    slot(set_camera, qzChanSetCamera)              \
    slot(sphere_visible, qzChanSphereVisible)
KIT_MODULE_EXPORTS(VIEW_CHANNEL_EXPORTS)

/// Keys of the keyed getter and setter; a list ends with `end`.
namespace key {
constexpr uint32_t end = 0;
constexpr uint32_t projection = 1;
constexpr uint32_t view = 2;
constexpr uint32_t camera = 3;
constexpr uint32_t frustum = 4;
constexpr uint32_t rectangle = 5;
constexpr uint32_t callbacks = 6;
constexpr uint32_t eye = 7;
constexpr uint32_t forward = 8;
constexpr uint32_t points_camera = 9;
constexpr uint32_t points_world = 10;
constexpr uint32_t normals_camera = 11;
constexpr uint32_t normals_world = 12;
constexpr uint32_t count = 13;
constexpr uint32_t flags = 14;
constexpr uint32_t clip_ratio = 15;
constexpr uint32_t debug_view = 16;
} // namespace key

namespace flag {
constexpr uint8_t drawn = 0x02;
constexpr uint8_t keep_depth = 0x04;
} // namespace flag

/// Callback orders in a channel's list.
namespace order {
constexpr int32_t pre_callback = 1;
constexpr int32_t debug_view_begin = 25;
constexpr int32_t set_up_first = 30;
constexpr int32_t set_up_second = 200;
constexpr int32_t debug_view_draw = 250;
constexpr int32_t post_callback = 255;
} // namespace order

constexpr int32_t default_channel_count = 4;
constexpr int32_t default_list_capacity = 20;
constexpr float persp_norm_numerator = 131072.0f;

/// The guest address of channel `index`, or 0 when the index is not below the count.
uint32_t channel_address(uint8_t* rdram, int32_t index);

} // namespace game::engine::view_channels
