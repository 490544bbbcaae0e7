#pragma once
// QZBT, the asset-type module of tiled bitmaps: screen pictures larger than TMEM, kept
// cut into tiles. The asset directory calls its load slot with the ROM location of a
// bitmap file and its unload slot with the loaded QzBitmap; the sprite module draws the
// QzBitmapTile array built here tile by tile.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at their offsets in its image; no address of them is known.
#define BITMAP_ASSET_ROUTINES(routine)                  \
    routine(qzBitmapAssetInit, 0x000u)     /* chosen */ \
        routine(qzBitmapAssetShutdown, 0x060u) /* chosen */ \
        routine(qzBitmapAssetLoad, 0x068u)     /* chosen */ \
        routine(qzBitmapAssetUnload, 0x130u)   /* chosen */ \
        routine(qzBitmapAssetParse, 0x180u)    /* chosen */
KIT_DECLARE_ROUTINES(BITMAP_ASSET_ROUTINES)

namespace game::engine::bitmap_assets {

KIT_MODULE_ROUTINES(routines, BITMAP_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0x4A0;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define BITMAP_ASSET_EXPORTS(slot)        \
    slot(shutdown, qzBitmapAssetShutdown) \
    slot(load, qzBitmapAssetLoad)         \
    slot(unload, qzBitmapAssetUnload)
KIT_MODULE_EXPORTS(BITMAP_ASSET_EXPORTS)

/// QzBitmap, the loaded bitmap (24 bytes).
namespace bitmap {
constexpr uint32_t record_bytes = 24;
constexpr uint32_t format = 0x02;          // u16: RDP image format
constexpr uint32_t bits_per_texel = 0x04;  // u16
constexpr uint32_t width = 0x06;           // u16: visible texels per row
constexpr uint32_t height = 0x08;          // u16
constexpr uint32_t tile_width = 0x0A;      // u16
constexpr uint32_t tile_height = 0x0C;     // u16
constexpr uint32_t tile_count = 0x0E;      // u16
constexpr uint32_t texels = 0x10;          // u32: the texel copy, 8-aligned
constexpr uint32_t tiles = 0x14;           // u32: tile_count QzBitmapTile records
} // namespace bitmap

/// QzBitmapTile, one tile of a picture as the sprite drawing walks it (16 bytes).
namespace bitmap_tile {
constexpr uint32_t record_bytes = 16;
constexpr uint32_t width = 0x00;          // s16: texels drawn from the tile
constexpr uint32_t image_width = 0x02;    // s16: texels per row of its block
constexpr uint32_t s = 0x04;              // s16: first texel column drawn
constexpr uint32_t t = 0x06;              // s16: first texel row drawn
constexpr uint32_t texels = 0x08;         // u32: its block
constexpr uint32_t height = 0x0C;         // s16: rows of the tile
constexpr uint32_t palette_offset = 0x0E; // s16: chroma half of a split YUV block
} // namespace bitmap_tile

/// The type tag of bitmap assets (also the module's tag).
constexpr uint32_t bitmap_asset_tag = 0x515A4254u; // 'QZBT'

} // namespace game::engine::bitmap_assets
