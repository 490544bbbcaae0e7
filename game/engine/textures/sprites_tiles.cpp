// One tile of a sprite: clipped to the scissor box, its block loaded into TMEM when it
// is not there yet (whole, or a YUV block in the split form), then its texture rectangle.
#include <algorithm>

#include "game/engine/textures/bitmap_assets.h"
#include "game/engine/textures/sprite_commands.h"
#include "game/engine/textures/sprites.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace sprites_tiles_cpp {

using namespace game::engine::sprites;
namespace cmd = game::engine::sprites::commands;
namespace qzbt = game::engine::bitmap_assets;
using game::kit::GuestRecord;

namespace {

// This is the highest texel index and not a count: 2048 texels give 2047, and so does any larger
// block.
constexpr int32_t max_block_texels = 2047;

using game::kit::append_command;

/// How a block of one texel size loads: as 16- or 32-bit texels, how many, its row in
/// 64-bit words (for dxt) and the render tile's line.
struct BlockShape {
    uint32_t load_size;
    int32_t load_texels;
    int32_t words;
    int32_t line;
};

// Texels of 4 and 8 bits are loaded as 16-bit ones: a 32 by 32 block of 4 bits loads as 256
// texels, with 2 words to a row and a line of 2. The row's words round down and the line rounds
// up, so they agree only when rows fill whole words. For 32-bit texels the line is half the row's
// words, since TMEM splits such texels between its two halves.
BlockShape block_shape(uint8_t texel_size, int32_t w, int32_t h) {
    switch (texel_size) {
    case 0: return {cmd::size_16b, (h * w + 3) >> 2, w >> 4, ((w >> 1) + 7) >> 3};
    case 1: return {cmd::size_16b, (h * w + 1) >> 1, w >> 3, (w + 7) >> 3};
    case 2: return {cmd::size_16b, h * w, (2 * w) >> 3, (2 * w + 7) >> 3};
    default: return {cmd::size_32b, h * w, (4 * w) >> 3, (2 * w + 7) >> 3};
    }
}

uint32_t last_texel(int32_t count) {
    return static_cast<uint32_t>(std::min(count - 1, max_block_texels));
}

/// A YUV block whose chroma lies `palette_offset` half-blocks on: the luma as 8-bit
/// intensity at TMEM 256, then the chroma rows two by two from the bottom up below it.
void load_split_yuv(uint8_t* rdram, uint32_t pointer, uint8_t format, const GuestRecord& tile, int32_t h) {
    const int32_t w = tile.s16(qzbt::bitmap_tile::image_width);
    const uint32_t texels = tile.u32(qzbt::bitmap_tile::texels);
    const int32_t n = w >> 3;
    append_command(rdram, pointer, cmd::set_texture_image(cmd::format_i, cmd::size_8b, texels));
    // YUV texels are read with luma in the upper half of TMEM, which starts at word 256, and
    // chroma in the lower half.
    append_command(rdram, pointer, cmd::set_tile(cmd::format_i, cmd::size_8b, 0, 256, cmd::tile_load));
    append_command(rdram, pointer, cmd::load_sync);
    append_command(rdram, pointer, cmd::load_block(cmd::tile_load, last_texel(h * w), cmd::block_dxt(n)));
    append_command(rdram, pointer, cmd::load_sync);

    // With w = h = 16 an offset of 2 means 128 * 2 = 256 bytes, so the chroma begins right after
    // the luma.
    const uint32_t base = texels + static_cast<uint32_t>((h * w) / 2 * tile.s16(qzbt::bitmap_tile::palette_offset));
    const int32_t half = h / 2;
    int32_t row = h - 2;
    for (int32_t k = 0; k <= half; ++k) {
        uint32_t source = base + static_cast<uint32_t>((half - k - 2) * w);
        int32_t tmem = n * row;
        int32_t count = 3 * w;
        row -= 2;
        if (tmem < 0) {
            source += static_cast<uint32_t>(-8 * tmem);
            count -= -8 * tmem;
            tmem = 0;
        }
        // The bottom pass has only two lines left; a third row would run past the tile's end.
        if (k == 0) {
            count = 2 * w;
        }
        append_command(rdram, pointer, cmd::set_texture_image(cmd::format_i, cmd::size_8b, source));
        append_command(
            rdram, pointer,
            cmd::set_tile(cmd::format_i, cmd::size_8b, 0, static_cast<uint32_t>(tmem) & 0x1FF, cmd::tile_load));
        append_command(rdram, pointer, cmd::load_sync);
        append_command(rdram, pointer, cmd::load_block(cmd::tile_load, last_texel(count), cmd::block_dxt(n)));
        append_command(rdram, pointer, cmd::load_sync);
    }
    append_command(rdram, pointer,
                   cmd::set_tile(format, cmd::size_16b, static_cast<uint32_t>((w + 7) >> 3), 0, cmd::tile_render));
    append_command(
        rdram, pointer,
        cmd::set_tile_size(cmd::tile_render, static_cast<uint32_t>((w - 1) << 2), static_cast<uint32_t>((h - 1) << 2)));
}

/// The tile's block, w texels wide and the record's load height high, as one block load.
void load_block(uint8_t* rdram, uint32_t pointer, const GuestRecord& draw, const GuestRecord& tile) {
    const uint8_t format = draw.u8(sprite_draw::format);
    const uint8_t texel_size = draw.u8(sprite_draw::texel_size);
    const uint16_t attributes = draw.u16(sprite_draw::attributes);
    const int32_t w = tile.s16(qzbt::bitmap_tile::image_width);
    const int32_t h = draw.s16(sprite_draw::load_height);
    if (texel_size > 3) {
        return;
    }
    const bool yuv = format == image_format::yuv && texel_size == 2;
    // Pictures made by qzSpriteUseTexture never come this way, as they carry dxt_zero and a zero
    // offset.
    if (yuv && (attributes & attribute::dxt_zero) == 0 && tile.s16(qzbt::bitmap_tile::palette_offset) != 0) {
        load_split_yuv(rdram, pointer, format, tile, h);
        return;
    }
    const BlockShape shape = block_shape(texel_size, w, h);
    const uint32_t dxt = (attributes & attribute::dxt_zero) != 0 ? 0 : cmd::block_dxt(shape.words);
    // Luma and chroma lie in separate halves of TMEM, so a YUV line covers one byte per texel: 2
    // words for w = 16, where other 16-bit texels need 4.
    const int32_t line = yuv ? (w + 7) >> 3 : shape.line;
    append_command(rdram, pointer,
                   cmd::set_texture_image(format, shape.load_size, tile.u32(qzbt::bitmap_tile::texels)));
    append_command(rdram, pointer, cmd::set_tile(format, shape.load_size, 0, 0, cmd::tile_load));
    append_command(rdram, pointer, cmd::load_sync);
    append_command(rdram, pointer, cmd::load_block(cmd::tile_load, last_texel(shape.load_texels), dxt));
    append_command(rdram, pointer, cmd::pipe_sync);
    // The render tile has the real texel size, though the block may have been loaded as 16-bit
    // texels. The pipe sync before it lets earlier work finish before the tile changes.
    append_command(rdram, pointer, cmd::set_tile(format, texel_size, static_cast<uint32_t>(line), 0, cmd::tile_render));
    append_command(
        rdram, pointer,
        cmd::set_tile_size(cmd::tile_render, static_cast<uint32_t>((w - 1) << 2), static_cast<uint32_t>((h - 1) << 2)));
}

} // namespace

// (pointer word, QzSpriteDraw, QzBitmapTile, left, top, right, bottom, s, t, dsdx, dtdy):
// screen edges in whole pixels, texture start in S10.5, steps in S5.10.
TRELIC_FUNC void qzSpriteDrawTile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t pointer = args.word(0);
    const GuestRecord draw(rdram, args.word(1));
    const GuestRecord tile(rdram, args.word(2));
    int32_t left = args.signed_word(3);
    int32_t top = args.signed_word(4);
    int32_t right = args.signed_word(5);
    int32_t bottom = args.signed_word(6);
    const int32_t s = args.signed_word(7);
    const int32_t t = args.signed_word(8);
    const int32_t dsdx = args.signed_word(9);
    const int32_t dtdy = args.signed_word(10);

    const GuestRecord cells = module.cells(rdram);
    const int32_t x_min = cells.s32(state::scissor_x_min);
    const int32_t y_min = cells.s32(state::scissor_y_min);
    const int32_t x_max = cells.s32(state::scissor_x_max);
    const int32_t y_max = cells.s32(state::scissor_y_max);
    // A tile starting at the box's right or bottom limit is dropped, while one ending exactly on
    // its left or top limit passes. Dropped tiles load nothing and leave last_texels alone.
    if (!(left < x_max && top < y_max && right >= x_min && bottom >= y_min)) {
        return;
    }
    int32_t s_start = (tile.s16(qzbt::bitmap_tile::s) << 5) + s;
    if (left < x_min) {
        // Pixels times an S5.10 step have ten fraction bits, and the shift leaves the five of
        // S10.5: 8 clipped pixels at a step of 1024 add 256, which is 8 texels. This must come
        // before left is moved.
        s_start += ((x_min - left) * dsdx) >> 5;
        left = x_min;
    }
    int32_t t_start = (tile.s16(qzbt::bitmap_tile::t) << 5) + t;
    if (top < y_min) {
        t_start += ((y_min - top) * dtdy) >> 5;
        top = y_min;
    }
    // Cutting the right and bottom edges needs no texture change, because s and t are counted from
    // the top left.
    right = right >= x_max ? x_max : right;
    bottom = bottom >= y_max ? y_max : bottom;

    const uint32_t texels = tile.u32(qzbt::bitmap_tile::texels);
    // Tiles in a row that share texels load once. The address alone decides, so new contents at
    // the same address, or other use of TMEM, go unnoticed unless this cell is changed.
    if (texels != cells.u32(state::last_texels)) {
        load_block(rdram, pointer, draw, tile);
        cells.set_u32(state::last_texels, texels);
    }

    const bool copy = (draw.u16(sprite_draw::attributes) & attribute::copy) != 0 &&
                      draw.u8(sprite_draw::format) != image_format::yuv;
    // Edges are in quarter pixels in 12 bits: 320 becomes 1280, and 1024 would wrap to 0.
    const auto edge = [](int32_t pixels) { return static_cast<uint32_t>(pixels * 4) & 0xFFF; };
    // The mask keeps a negative t from spilling into the s half of the word.
    const auto half = [](int32_t value) { return static_cast<uint32_t>(value) & 0xFFFF; };
    // The rectangle takes its texture start and steps from the two commands after it, so the three
    // must stay together.
    append_command(rdram, pointer, {0xE4000000u | edge(right) << 12 | edge(bottom), edge(left) << 12 | edge(top)});
    append_command(rdram, pointer, {0xE1000000u, half(s_start) << 16 | half(t_start)});
    // Copy mode draws four pixels at a time, so a step of 1024 is sent as 4096.
    append_command(rdram, pointer, {0xF1000000u, half(copy ? 4 * dsdx : dsdx) << 16 | half(dtdy)});
    append_command(rdram, pointer, cmd::pipe_sync);
}

} // namespace sprites_tiles_cpp
