#pragma once
// What the graphics manager's routines share: its cells, the commands it appends
// at its own write pointer, and the calls it makes to the console library.
#include <cstdint>

#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/display_list.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "pallix/libultra_entry_points.h"
#include "renderer/common/console_graphics.h"

namespace game::engine::graphics_manager {

/// Appends a command at the write pointer when the current display-list buffer has
/// room for it besides the frame's closing commands; otherwise the command is dropped
/// and the overrun reported (once per load).
void append(uint8_t* rdram, uint32_t w0, uint32_t w1);

/// Closes the current display list with a full sync and its end, inside its buffer:
/// a list that drawing modules wrote past the room is cut at the room's end (and the
/// overrun reported). Returns the closed list's length in commands.
uint32_t close_list(uint8_t* rdram);

inline uint32_t to_physical(uint8_t* rdram, trelic_context* ctx, uint32_t address) {
    return kit::GuestCall(rdram, ctx).word(address).call(osVirtualToPhysical_trelic).v0;
}

/// The data-cache write-backs: empty on the host, kept as calls so the order of the frame reads as the game's.
inline void writeback_data_cache(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint32_t bytes) {
    kit::GuestCall(rdram, ctx).word(address).word(bytes).call(noop_entry_trelic);
}
inline void writeback_data_cache_all(uint8_t* rdram, trelic_context* ctx) {
    kit::GuestCall(rdram, ctx).call(noop_entry_trelic);
}

namespace command {
constexpr uint32_t pipe_sync = rcp::commandWord0(rcp::G_RDPPIPESYNC);
constexpr uint32_t full_sync = rcp::commandWord0(rcp::G_RDPFULLSYNC);
constexpr uint32_t end_list = rcp::commandWord0(rcp::f3dex2::G_ENDDL);
constexpr uint32_t call_list = rcp::commandWord0(rcp::f3dex2::G_DL) | rcp::DisplayListPush.place(rcp::G_DL_PUSH);
constexpr uint32_t segment_0 = rcp::f3dex2::moveWordWord0(rcp::G_MW_SEGMENT, 0);
constexpr uint32_t persp_norm = rcp::f3dex2::moveWordWord0(rcp::G_MW_PERSPNORM, 0);
constexpr uint32_t move_viewport = rcp::f3dex2::moveMemoryWord0(rcp::f3dex2::G_MV_VIEWPORT, 0, 16);
constexpr uint32_t cycle_type = rcp::f3dex2::otherModeWord0(rcp::f3dex2::G_SETOTHERMODE_H, rcp::G_MDSFT_CYCLETYPE, 2);
constexpr uint32_t cycle_fill = rcp::G_CYC_FILL;
constexpr uint32_t cycle_two = rcp::G_CYC_2CYCLE;
constexpr uint32_t depth_source = rcp::f3dex2::otherModeWord0(rcp::f3dex2::G_SETOTHERMODE_L, rcp::G_MDSFT_ZSRCSEL, 1);
constexpr uint32_t render_mode =
    rcp::f3dex2::otherModeWord0(rcp::f3dex2::G_SETOTHERMODE_L, rcp::G_MDSFT_RENDERMODE, 29);
constexpr uint32_t depth_clear_render_mode = rcp::G_RM_OPA_SURF | rcp::G_RM_OPA_SURF2;
constexpr uint32_t set_convert = rcp::commandWord0(rcp::G_SETCONVERT);
constexpr uint32_t scissor = rcp::commandWord0(rcp::G_SETSCISSOR);
constexpr uint32_t prim_depth = rcp::commandWord0(rcp::G_SETPRIMDEPTH);
constexpr uint32_t fill_rect = rcp::commandWord0(rcp::G_FILLRECT);
constexpr uint32_t fill_color = rcp::commandWord0(rcp::G_SETFILLCOLOR);
constexpr uint32_t prim_color = rcp::commandWord0(rcp::G_SETPRIMCOLOR);
constexpr uint32_t env_color = rcp::commandWord0(rcp::G_SETENVCOLOR);
constexpr uint32_t depth_image = rcp::commandWord0(rcp::G_SETZIMG);
constexpr uint32_t default_fill = 0x00010001u;
/// The farthest depth with no slope, twice: the fill colour of a depth clear.
constexpr uint32_t far_depth = rcp::GPACK_ZDZ(rcp::G_MAXFBZ, 0);
constexpr uint32_t far_depth_fill = (far_depth << 16) | far_depth;
} // namespace command

inline uint32_t color_image_word(uint16_t width) {
    return rcp::imageWord0(rcp::G_SETCIMG, rcp::G_IM_FMT_RGBA, rcp::G_IM_SIZ_16b, width);
}

} // namespace game::engine::graphics_manager
