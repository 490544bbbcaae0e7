#pragma once
// The RDP and RSP commands of the 2D pass as F3DEX2 command words, named by the GBI
// macros that make them.
#include <cstdint>

#include "game/kit/display_list.h"

namespace game::engine::sprites::commands {

using Command = kit::DisplayCommand;

constexpr Command pipe_sync{0xE7000000u, 0};
constexpr Command load_sync{0xE6000000u, 0};
constexpr Command tile_sync{0xE8000000u, 0};
constexpr Command end_display_list{0xDF000000u, 0};
constexpr Command cycle_one{0xE3000A01u, 0x00000000u};
constexpr Command cycle_two{0xE3000A01u, 0x00100000u};
constexpr Command cycle_copy{0xE3000A01u, 0x00200000u};
constexpr Command cycle_fill{0xE3000A01u, 0x00300000u};
constexpr Command texture_on{0xD7000002u, 0x80008000u};
constexpr Command texture_off{0xD7000000u, 0x80008000u};
constexpr Command alpha_compare_none{0xE2001E01u, 0x00000000u};
constexpr Command alpha_compare_threshold{0xE2001E01u, 0x00000001u};
constexpr Command texture_persp_none{0xE3000C00u, 0x00000000u};
constexpr Command filter_point{0xE3001201u, 0x00000000u};
constexpr Command filter_bilerp{0xE3001201u, 0x00002000u};
constexpr Command filter_average{0xE3001201u, 0x00003000u};
constexpr Command convert_filt{0xE3001402u, 0x00000C00u};
constexpr Command convert_filtconv{0xE3001402u, 0x00000A00u};
constexpr Command convert_conv{0xE3001402u, 0x00000000u};
constexpr Command detail_clamp{0xE3000D01u, 0x00000000u};
constexpr Command lod_tile{0xE3000F00u, 0x00000000u};
constexpr Command lut_none{0xE3001001u, 0x00000000u};
constexpr Command lut_rgba16{0xE3001001u, 0x00008000u};
// Render modes: opaque pass-through with coverage (the pass's own), blended over memory,
// and the 3D passes' mode restored at the end.
constexpr Command render_mode_opaque{0xE200001Cu, 0x0F0A7008u};
constexpr Command render_mode_blended{0xE200001Cu, 0x00504240u};
constexpr Command render_mode_restored{0xE200001Cu, 0x0F0A4000u};
constexpr Command cut_out_blend_colour{0xF9000000u, 0xFFFFFF01u};
constexpr Command combine_shade{0xFCFFFFFFu, 0xFFFE793Cu};
constexpr Command combine_texel_alpha_times_primitive{0xFC119623u, 0xFF2FFFFFu};
constexpr Command combine_intensity{0xFC11FE23u, 0xFFFFF7FBu};
constexpr Command combine_texel_alpha{0xFC11FE23u, 0xFFFFF3F9u};
constexpr Command combine_yuv{0xFC27FFFFu, 0x7FFD7E38u};
constexpr Command combine_yuv_copy{0xFC17FE2Fu, 0x77FCF87Cu};
constexpr Command yuv_convert{0xEC15FD5Du, 0x3B78E42Au};

// Image sizes (G_IM_SIZ_*).
constexpr uint32_t size_8b = 1;
constexpr uint32_t size_16b = 2;
constexpr uint32_t size_32b = 3;
constexpr uint32_t format_i = 4;
constexpr uint32_t tile_load = 7;
constexpr uint32_t tile_render = 0;

/// A KSEG0 address as the RDP reads it.
constexpr uint32_t physical(uint32_t address) {
    return address & 0x1FFFFFFFu;
}

/// gDPSetTextureImage with an image width of 1.
constexpr Command set_texture_image(uint32_t format, uint32_t size, uint32_t address) {
    return {0xFD000000u | (format & 7) << 21 | (size & 3) << 19, physical(address)};
}

/// gDPSetTile clamped in s and t, no mask, no shift, palette 0.
constexpr Command set_tile(uint32_t format, uint32_t size, uint32_t line, uint32_t tmem, uint32_t tile) {
    return {0xF5000000u | (format & 7) << 21 | (size & 3) << 19 | (line & 0x1FF) << 9 | (tmem & 0x1FF),
            (tile & 7) << 24 | 0x00080200u};
}

/// gDPLoadBlock(tile, 0, 0, lrs, dxt).
constexpr Command load_block(uint32_t tile, uint32_t lrs, uint32_t dxt) {
    return {0xF3000000u, (tile & 7) << 24 | (lrs & 0xFFF) << 12 | (dxt & 0xFFF)};
}

/// gDPSetTileSize(tile, 0, 0, lrs, lrt) in 10.2 units.
constexpr Command set_tile_size(uint32_t tile, uint32_t lrs, uint32_t lrt) {
    return {0xF2000000u, (tile & 7) << 24 | (lrs & 0xFFF) << 12 | (lrt & 0xFFF)};
}

/// The dxt of a block load of `words` 64-bit words per row.
constexpr uint32_t block_dxt(int32_t words) {
    const int32_t per_row = words < 1 ? 1 : words;
    return static_cast<uint32_t>((per_row + 2047) / per_row);
}

} // namespace game::engine::sprites::commands
