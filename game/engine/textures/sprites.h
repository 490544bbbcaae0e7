#pragma once
// SPRT, the engine's 2D pictures: a pool of sprites that game modules allocate,
// describe with keyed lists (position, size or scale, colour, flags and a picture: a
// tiled bitmap or a texture) and draw into the frame's display list; and the drawing of
// a sprite record into RDP texture rectangles, tile by tile, with TMEM block loads.
#include <cstdint>

#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at their offsets in its image; no address of them is known.
#define SPRITE_ROUTINES(routine)                        \
    routine(qzSpriteInit, 0x000u)            /* chosen */ \
        routine(qzSpriteShutdown, 0x140u)    /* chosen */ \
        routine(qzSpriteAlloc, 0x170u)       /* chosen */ \
        routine(qzSpriteFree, 0x1D0u)        /* chosen */ \
        routine(qzSpriteDrawAll, 0x200u)     /* chosen */ \
        routine(qzSpriteDrawOne, 0x2D0u)     /* chosen */ \
        routine(qzSpriteGetWidth, 0x390u)    /* chosen */ \
        routine(qzSpriteGetHeight, 0x3C0u)   /* chosen */ \
        routine(qzSpriteSet, 0x3F0u)         /* chosen */ \
        routine(qzSpriteUseBitmap, 0x7A0u)   /* chosen */ \
        routine(qzSpriteTextureTile, 0x930u) /* chosen */ \
        routine(qzSpriteUseTexture, 0x9C0u)  /* chosen */ \
        routine(qzSpriteDrawPooled, 0xB20u)  /* chosen */ \
        routine(qzSpriteBegin, 0xB90u)       /* chosen */ \
        routine(qzSpriteEnd, 0xD10u)         /* chosen */ \
        routine(qzSpriteDraw, 0xDF0u)        /* chosen */ \
        routine(qzSpriteDrawTile, 0x1800u)   /* chosen */
KIT_DECLARE_ROUTINES(SPRITE_ROUTINES)

namespace game::engine::sprites {

KIT_MODULE_ROUTINES(routines, SPRITE_ROUTINES)
constexpr uint32_t code_bytes = 0x1E00;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define SPRITE_EXPORTS(slot)            \
    slot(shutdown, qzSpriteShutdown)    \
    slot(alloc, qzSpriteAlloc)          \
    slot(free, qzSpriteFree)            \
    slot(draw_all, qzSpriteDrawAll)     \
    slot(draw_one, qzSpriteDrawOne)     \
    slot(get_width, qzSpriteGetWidth)   \
    slot(get_height, qzSpriteGetHeight) \
    slot(set, qzSpriteSet)              \
    slot(begin, qzSpriteBegin)          \
    slot(draw, qzSpriteDraw)            \
    slot(end, qzSpriteEnd)
KIT_MODULE_EXPORTS(SPRITE_EXPORTS)

/// The module's cells, as offsets in its image: initialised data from 0x1E00,
/// zero-initialised data from 0x1E10.
namespace state {
constexpr uint32_t position_bias0 = 0x1E00;  // f32: added to the first row's top and bottom
constexpr uint32_t position_bias1 = 0x1E04;  // f32: added to edges until the first tile is drawn
constexpr uint32_t position_bias2 = 0x1E08;  // f32: added to edges after it
constexpr uint32_t last_attributes = 0x1E0C; // u16: attributes of the record drawn last
constexpr uint32_t data_end = 0x1E10;
constexpr uint32_t pool = 0x1E10;             // u32: count QzSprite records
constexpr uint32_t count = 0x1E14;            // s32
constexpr uint32_t graphics_manager = 0x1E18; // u32: GMGR's export table
constexpr uint32_t render_state = 0x1E1C;     // u32: STAT's export table
constexpr uint32_t scissor_x_max = 0x1E20;    // s32, the box is x_min <= x < x_max
constexpr uint32_t scissor_y_max = 0x1E24;    // s32
constexpr uint32_t scissor_x_min = 0x1E28;    // s32
constexpr uint32_t scissor_y_min = 0x1E2C;    // s32
constexpr uint32_t last_texels = 0x1E30;      // u32: the block in TMEM
constexpr uint32_t bss_end = 0x1E40;
} // namespace state

/// QzSprite, one pool record (84 bytes).
namespace sprite {
constexpr uint32_t record_bytes = 84;
constexpr uint32_t enabled = 0x00;      // byte
constexpr uint32_t allocated = 0x01;    // byte
constexpr uint32_t visible = 0x02;      // byte
constexpr uint32_t image_id = 0x08;     // u16: no_image, bitmap_image or a 'QZTX' id
constexpr uint32_t texture_tile = 0x0C; // u32: the record's own QzBitmapTile for textures
constexpr uint32_t draw = 0x10;         // QzSpriteDraw
} // namespace sprite

constexpr uint16_t no_image = 0x0FFF;
constexpr uint16_t bitmap_image = 0xFFFF;

/// QzSpriteDraw, the drawing record (68 bytes).
namespace sprite_draw {
constexpr uint32_t record_bytes = 68;
constexpr uint32_t x = 0x00;              // s16
constexpr uint32_t y = 0x02;              // s16
constexpr uint32_t width = 0x04;          // s16: texels
constexpr uint32_t height = 0x06;         // s16: texel rows
constexpr uint32_t scale_x = 0x08;        // f32
constexpr uint32_t scale_y = 0x0C;        // f32
constexpr uint32_t spacing_x = 0x10;      // s16
constexpr uint32_t spacing_y = 0x12;      // s16
constexpr uint32_t attributes = 0x14;     // u16: attribute bits below
constexpr uint32_t depth = 0x16;          // s16
constexpr uint32_t red = 0x18;            // byte, then green, blue, alpha
constexpr uint32_t green = 0x19;
constexpr uint32_t blue = 0x1A;
constexpr uint32_t alpha = 0x1B;
constexpr uint32_t palette_start = 0x1C;  // s16
constexpr uint32_t palette_count = 0x1E;  // s16
constexpr uint32_t palette = 0x20;        // u32
constexpr uint32_t attached_low = 0x24;   // u16: 0 once a picture is attached
constexpr uint32_t attached_high = 0x26;  // u16: 1 once a picture is attached
constexpr uint32_t tile_count = 0x28;     // s16
constexpr uint32_t list_size = 0x2A;      // s16
constexpr uint32_t row_height = 0x2C;     // s16
constexpr uint32_t load_height = 0x2E;    // s16
constexpr uint32_t format = 0x30;         // byte: RDP image format
constexpr uint32_t texel_size = 0x31;     // byte: RDP size code
constexpr uint32_t tiles = 0x34;          // u32: QzBitmapTile array, 0 for a filled rectangle
constexpr uint32_t list_start = 0x38;     // u32
constexpr uint32_t list_next = 0x3C;      // u32
constexpr uint32_t frac_s = 0x40;         // s16
constexpr uint32_t frac_t = 0x42;         // s16
} // namespace sprite_draw

/// Attribute bits of QzSpriteDraw.
namespace attribute {
constexpr uint16_t transparent = 0x0001;
constexpr uint16_t cut_out = 0x0002;
constexpr uint16_t hidden = 0x0004;
constexpr uint16_t depth = 0x0008;
constexpr uint16_t scaled = 0x0010;
constexpr uint16_t copy = 0x0020;
constexpr uint16_t half_texel = 0x0080;
constexpr uint16_t fractional = 0x0100;
constexpr uint16_t dxt_zero = 0x0200;
constexpr uint16_t external_modes = 0x0400;
} // namespace attribute

/// RDP image formats and size codes the module tells apart.
namespace image_format {
constexpr uint8_t rgba = 0;
constexpr uint8_t yuv = 1;
constexpr uint8_t colour_indexed = 2;
constexpr uint8_t intensity_alpha = 3;
constexpr uint8_t intensity = 4;
} // namespace image_format

/// Keys of qzSpriteSet.
namespace key {
constexpr uint32_t end = 0;
constexpr uint32_t size = 1;
constexpr uint32_t position = 2;
constexpr uint32_t enabled = 3;
constexpr uint32_t visible = 6;
constexpr uint32_t colour = 7;
constexpr uint32_t bitmap = 9;
constexpr uint32_t texture = 10;
constexpr uint32_t transparent = 11;
constexpr uint32_t cut_out = 12;
constexpr uint32_t scale = 13;
constexpr uint32_t external_modes = 14;
} // namespace key

/// Neighbours' export slots the module calls.
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;

/// Engine parameter of the pool size, and the size without it.
constexpr int32_t pool_size_parameter = 6;
constexpr int32_t default_pool_size = 20;

/// The primitive depth a picture starts with.
constexpr int16_t attached_depth = 0x1234;

} // namespace game::engine::sprites
