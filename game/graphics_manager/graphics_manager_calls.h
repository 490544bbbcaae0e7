#pragma once
// What the graphics manager's routines share: its cells, the commands it appends
// at its own write pointer, and the calls it makes to the console library.
#include <cstdint>

#include "game/graphics_manager/graphics_manager.h"
#include "game/kit/display_list.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "pallix/libultra_entry_points.h"

namespace game::graphics_manager {

/// The module's cells, by image offset.
inline kit::GuestRecord cells(uint8_t* rdram) {
    return module.record(rdram, 0);
}

inline void append(uint8_t* rdram, uint32_t w0, uint32_t w1) {
    kit::append_command(rdram, module.address_of(state::list_pointer), w0, w1);
}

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
constexpr uint32_t pipe_sync = 0xE7000000u;
constexpr uint32_t full_sync = 0xE9000000u;
constexpr uint32_t end_list = 0xDF000000u;
constexpr uint32_t call_list = 0xDE000000u;
constexpr uint32_t segment_0 = 0xDB060000u;
constexpr uint32_t persp_norm = 0xDB0E0000u;
constexpr uint32_t move_viewport = 0xDC080008u;
constexpr uint32_t cycle_type = 0xE3000A01u;
constexpr uint32_t cycle_fill = 0x00300000u;
constexpr uint32_t cycle_two = 0x00100000u;
constexpr uint32_t depth_source = 0xE2001D00u;
constexpr uint32_t render_mode = 0xE200001Cu;
constexpr uint32_t depth_clear_render_mode = 0x0F0A4000u;
constexpr uint32_t set_convert = 0xEC000000u;
constexpr uint32_t scissor = 0xED000000u;
constexpr uint32_t prim_depth = 0xEE000000u;
constexpr uint32_t fill_rect = 0xF6000000u;
constexpr uint32_t fill_color = 0xF7000000u;
constexpr uint32_t prim_color = 0xFA000000u;
constexpr uint32_t env_color = 0xFB000000u;
constexpr uint32_t color_image = 0xFF100000u; // RGBA, 16 bits a pixel; low 12 bits width - 1
constexpr uint32_t depth_image = 0xFE000000u;
constexpr uint32_t default_fill = 0x00010001u;
constexpr uint32_t far_depth_fill = 0xFFFCFFFCu;
} // namespace command

inline uint32_t color_image_word(uint16_t width) {
    return command::color_image | ((static_cast<uint32_t>(width) - 1) & 0xFFF);
}

} // namespace game::graphics_manager
