// Loading a bitmap file: its 'COMM' chunk becomes a QzBitmap with a copy of the texels
// and one QzBitmapTile per tile, row by row.
// MENDED: a chunk that does not hold what its header says is refused: 0, the heap left as it was.
#include <array>

#include "game/engine/textures/bitmap_asset_layout.h"
#include "game/engine/textures/bitmap_assets.h"
#include "game/kit/chunk_cursor.h"
#include "game/kit/chunk_file_loading.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace bitmap_assets_load_cpp {

using namespace game::engine::bitmap_assets;
using game::kit::GuestRecord;

namespace {

constexpr uint32_t comm_tag = game::kit::four_cc("COMM");
constexpr uint32_t texel_alignment = 8;

BitmapHeader header_at(uint8_t* rdram, uint32_t chunk) {
    const GuestRecord fields(rdram, chunk);
    return {fields.u16(0), fields.u16(2), fields.u16(4), fields.u16(6), fields.u16(8), fields.u16(10), fields.u16(12)};
}

void free_bitmap(uint8_t* rdram, trelic_context* ctx, uint32_t address) {
    const GuestRecord record(rdram, address);
    game::kit::engine_heap_free(rdram, ctx, record.u32(bitmap::texels));
    game::kit::engine_heap_free(rdram, ctx, record.u32(bitmap::tiles));
    game::kit::engine_heap_free(rdram, ctx, address);
}

void fill_tiles(uint8_t* rdram, const BitmapLayout& layout, uint32_t tiles, uint32_t texels) {
    uint32_t block = texels;
    for (uint32_t y = 0; y < layout.tiles_y; ++y) {
        for (uint32_t x = 0; x < layout.tiles_x; ++x) {
            const GuestRecord tile(rdram, tiles + bitmap_tile::record_bytes * (y * layout.tiles_x + x));
            tile.set_u16(bitmap_tile::width, static_cast<uint16_t>(layout.column_width(x)));
            tile.set_u16(bitmap_tile::image_width, layout.header.tile_width);
            tile.set_u16(bitmap_tile::s, 0);
            tile.set_u16(bitmap_tile::t, 0);
            tile.set_u32(bitmap_tile::texels, block);
            tile.set_u16(bitmap_tile::height, static_cast<uint16_t>(layout.row_height(y)));
            tile.set_u16(bitmap_tile::palette_offset, 0);
            block += layout.block_bytes(y);
        }
    }
}

} // namespace

// (chunk data address, chunk size) -> QzBitmap, or 0 for a chunk that does not hold
// what its header says or a heap without room; the chunk's size is what the file gave.
TRELIC_FUNC void qzBitmapAssetParse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t chunk = args.word(0);
    const uint32_t chunk_bytes = args.word(1);
    const auto layout = chunk_bytes < header_bytes ? std::nullopt : plan_bitmap(header_at(rdram, chunk), chunk_bytes);
    if (!layout) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }

    const uint32_t address = game::kit::engine_heap_allocate(rdram, ctx, bitmap::record_bytes);
    if (address == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const GuestRecord record(rdram, address);
    record.set_u16(bitmap::format, layout->header.format);
    record.set_u16(bitmap::bits_per_texel, layout->header.bits_per_texel);
    record.set_u16(bitmap::width, layout->header.width);
    record.set_u16(bitmap::height, layout->header.height);
    record.set_u16(bitmap::tile_width, layout->header.tile_width);
    record.set_u16(bitmap::tile_height, layout->tile_height);
    record.set_u16(bitmap::tile_count, static_cast<uint16_t>(layout->tile_count()));

    const uint32_t texels =
        game::kit::engine_heap_allocate_aligned(rdram, ctx, layout->texel_bytes, texel_alignment);
    const uint32_t tiles = game::kit::engine_heap_allocate(
        rdram, ctx, static_cast<uint32_t>(record.s16(bitmap::tile_count)) * bitmap_tile::record_bytes);
    record.set_u32(bitmap::texels, texels);
    record.set_u32(bitmap::tiles, tiles);
    if (texels == 0 || tiles == 0) {
        free_bitmap(rdram, ctx, address);
        game::kit::return_unsigned(ctx, 0);
        return;
    }

    {
        game::kit::GuestStackFrame frame(ctx, game::kit::chunk_cursor_frame_bytes);
        game::kit::ChunkCursor(rdram, ctx, frame, chunk + header_bytes).read_to(texels, layout->texel_bytes);
    }
    fill_tiles(rdram, *layout, tiles, texels);
    game::kit::return_unsigned(ctx, address);
}

// (ROM location) -> QzBitmap of the file's last 'COMM' chunk; 0 for a file without one
// or with a chunk that cannot be loaded (whatever was built for it is freed).
TRELIC_FUNC void qzBitmapAssetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
    // A later chunk replaces an earlier one, which is not kept.
    const uint32_t kept = game::kit::load_chunk_file(
        rdram, ctx, location, {comm_tag, {.kept = game::kit::KeptRecord::last, .refusal_ends_file = true}},
        [&](uint32_t data, uint32_t size) {
            return module.call(rdram, ctx, qzBitmapAssetParse_offset, {data, size}).v0;
        },
        [&](uint32_t earlier) { free_bitmap(rdram, ctx, earlier); });
    game::kit::return_unsigned(ctx, kept);
}

// (QzBitmap) -> none: the texel copy, the tile array, then the record.
TRELIC_FUNC void qzBitmapAssetUnload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = game::kit::Arguments(rdram, ctx).word(0);
    if (address != 0) {
        free_bitmap(rdram, ctx, address);
    }
}

} // namespace bitmap_assets_load_cpp
