#pragma once
// What TEXT's routines share: its cells, the record of a texture id as the asset
// directory holds it, and the commands it appends at the graphics manager's write pointer.
#include <cstdint>

#include "game/engine/textures/texture_binding.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_record.h"
#include "trelic/abi.h"

namespace game::engine::texture_binding {

/// The QzTexture of a 'QZTX' id as the directory's entry holds it; 0 when it is not loaded.
uint32_t texture_of(uint8_t* rdram, uint32_t id);

/// The cell that holds the graphics manager's display-list write pointer.
uint32_t list_cursor(uint8_t* rdram, trelic_context* ctx);

/// Physical address of a KSEG0 block, as commands carry it.
inline uint32_t physical(uint32_t address) {
    return address + 0x80000000u;
}

/// trunc.w.s, the console's conversion.
using engine::truncate_to_word;

/// The command words TEXT writes (F3DEX2).
namespace command {
constexpr uint32_t display_list = 0xDE000000u;
constexpr uint32_t set_tile_size = 0xF2000000u;
constexpr uint32_t texture = 0xD7000000u;
constexpr uint32_t texture_level_bits = 0x00FF0000u;
constexpr uint32_t alpha_compare = 0xE2001E01u;
constexpr uint32_t alpha_compare_none = 0x00000000u;
constexpr uint32_t alpha_compare_threshold = 0x00000001u;
constexpr uint32_t blend_colour = 0xF9000000u;
constexpr uint32_t blend_colour_white = 0xFFFFFF00u;
constexpr uint32_t texture_lut = 0xE3001001u;
constexpr uint32_t texture_lut_none = 0x00000000u;
constexpr uint32_t palette_image = 0xFD100000u; // RGBA, 16 bits, width 1
constexpr uint32_t tile_sync = 0xE8000000u;
constexpr uint32_t palette_tile = 0xF5000000u;
constexpr uint32_t palette_tile_descriptor = 0x07000000u; // tile 7
constexpr uint32_t load_sync = 0xE6000000u;
constexpr uint32_t load_tlut = 0xF0000000u;
constexpr uint32_t load_tlut_16 = 0x0703C000u; // tile 7, 16 entries
constexpr uint32_t pipe_sync = 0xE7000000u;
} // namespace command

/// Tile 2 holds the second texture's scroll.
constexpr uint32_t second_texture_tile = 2;

} // namespace game::engine::texture_binding
