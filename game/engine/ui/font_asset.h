#pragma once
// QZFT, the asset-type module of fonts: it turns a font file into a QzFont record with
// its glyph table, character string and images (slot 1) and frees them (slot 2). The
// font module is the only reader of the records.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at their offsets in its image; no address of them is known.
#define FONT_ASSET_ROUTINES(routine)                  \
    routine(qzFontAssetEntry, 0x000u)      /* chosen */ \
    routine(qzFontAssetShutdown, 0x060u)   /* chosen */ \
    routine(qzFontAssetLoad, 0x068u)       /* chosen */ \
    routine(qzFontAssetFree, 0x2C0u)       /* chosen */
KIT_DECLARE_ROUTINES(FONT_ASSET_ROUTINES)

namespace game::engine::font_asset {

KIT_MODULE_ROUTINES(routines, FONT_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0x320;

extern const kit::GuestModule module;

/// Export slots (3): each slot's name and what it holds, in slot order.
#define FONT_ASSET_EXPORTS(slot)                                  \
    slot(shutdown, qzFontAssetShutdown)                           \
    slot(load, qzFontAssetLoad) /* (ROM location) -> QzFont, 0 */ \
    slot(unload, qzFontAssetFree) /* (QzFont) */
KIT_MODULE_EXPORTS(FONT_ASSET_EXPORTS)

/// The module's state, in its zero-initialised data from 0x320 (image offsets).
namespace state {
constexpr uint32_t last_loaded_font = 0x320; // u32: the QzFont loaded last; only written
constexpr uint32_t bss_bytes = 0x10;
} // namespace state

constexpr uint32_t font_type = kit::four_cc("QZFT");

/// QzFont (176 bytes).
namespace font {
constexpr uint32_t characters = 0x00;   // u32: zero-terminated, one byte a glyph
constexpr uint32_t image_count = 0x04;  // s32
constexpr uint32_t texel_format = 0x08; // byte: the sprite module's format code
constexpr uint32_t texel_size = 0x09;   // byte: its size code
constexpr uint32_t bitmaps = 0x0C;      // u32: QzSpriteBitmap[glyph count], the 'BITM' chunk's block
constexpr uint32_t images = 0x10;       // u32[max_images]: 8-aligned texel blocks in file order
constexpr uint32_t record_bytes = 176;
constexpr uint32_t max_images = 40;
} // namespace font

/// QzSpriteBitmap, one glyph (16 bytes; the sprite module reads the other fields).
namespace bitmap {
constexpr uint32_t width = 0x00; // s16: drawn width and advance
constexpr uint32_t image = 0x08; // u32: in the file an 'IMAG' index, loaded its block's address
constexpr uint32_t height = 0x0C; // s16: glyph 0's is the line height
constexpr uint32_t record_bytes = 16;
} // namespace bitmap

/// The file's chunks.
namespace chunk {
constexpr uint32_t bitmaps = kit::four_cc("BITM");
constexpr uint32_t format = kit::four_cc("FRMT");
constexpr uint32_t image = kit::four_cc("IMAG");
constexpr uint32_t characters = kit::four_cc("STRG");
constexpr uint32_t format_bytes = 8; // two words: texel format, texel size
constexpr uint32_t image_alignment = 8;
} // namespace chunk

} // namespace game::engine::font_asset
