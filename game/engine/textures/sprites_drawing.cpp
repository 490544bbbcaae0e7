// Drawing records into 2D passes: the pass's set-up and closing commands, and a record's
// modes, colour, combiner and palette, then its picture as a filled rectangle or tile by
// tile, each edge placed by the module's position biases and truncated to whole pixels.
#include <algorithm>

#include "game/engine/textures/bitmap_assets.h"
#include "game/engine/textures/sprite_commands.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/textures/sprites_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/engine/render_core/console_float.h"
#include "qev/translated_function.h"

namespace sprites_drawing_cpp {

using namespace game::engine::sprites;
namespace cmd = game::engine::sprites::commands;
namespace qzbt = game::engine::bitmap_assets;
using game::kit::GuestCall;
using game::kit::GuestRecord;
using game::engine::truncate_to_word;

namespace {

constexpr int32_t screen_width = 320;
// Within this namespace the constant hides the function screen_height() of sprites_calls.h, so
// qzSpriteBegin sets a fixed 320 by 240 box without asking GMGR.
constexpr int32_t screen_height = 240;

using game::kit::append_command;

/// The mode groups that differ between this record and the one before it.
void write_mode_changes(uint8_t* rdram, uint32_t pointer, uint16_t now, uint16_t before) {
    // A group is written only when its bit differs between the two words, so the caller steers the
    // output through `before`: an equal word writes nothing, the complement of `now` writes all
    // three groups.
    const auto turned_on = [&](uint16_t bit) { return (now & bit) != 0 && (before & bit) == 0; };
    const auto turned_off = [&](uint16_t bit) { return (now & bit) == 0 && (before & bit) != 0; };
    if (turned_on(attribute::transparent)) {
        append_command(rdram, pointer, cmd::render_mode_blended);
    } else if (turned_off(attribute::transparent)) {
        append_command(rdram, pointer, cmd::render_mode_opaque);
    }
    // The threshold compare takes its limit from the blend colour's alpha, here 1, so turning the
    // bit on needs both commands, while turning it off needs only the compare mode.
    if (turned_on(attribute::cut_out)) {
        append_command(rdram, pointer, cmd::cut_out_blend_colour);
        append_command(rdram, pointer, cmd::alpha_compare_threshold);
    } else if (turned_off(attribute::cut_out)) {
        append_command(rdram, pointer, cmd::alpha_compare_none);
    }
    if (turned_on(attribute::half_texel)) {
        append_command(rdram, pointer, cmd::filter_average);
    } else if (turned_off(attribute::half_texel)) {
        append_command(rdram, pointer, cmd::filter_bilerp);
    }
}

// The format decides first; alpha counts only for formats other than the two intensity ones. A YUV
// record gets a combiner here too, which write_yuv_modes then replaces.
cmd::Command combiner_for(uint8_t format, uint8_t alpha) {
    if (format == image_format::intensity_alpha) {
        return cmd::combine_texel_alpha_times_primitive;
    }
    if (format == image_format::intensity) {
        return cmd::combine_intensity;
    }
    // At 0xFF a multiplication by the primitive alpha would change nothing, so the texel's alpha
    // is used alone; a value such as 0x80 needs the product to fade the picture.
    return alpha == 0xFF ? cmd::combine_texel_alpha : cmd::combine_texel_alpha_times_primitive;
}

// Copies a 16-bit palette into TMEM through the load tile and switches the lookup on. It has to
// precede the record's tiles, and qzSpriteDraw switches the lookup off again after them.
void load_palette(uint8_t* rdram, uint32_t pointer, const GuestRecord& draw) {
    // Palettes live in the upper half of TMEM, from 64-bit word 256, and a loaded entry fills one
    // whole word, so an entry number is also a word offset: a start of 16 gives word 272.
    const auto tmem = static_cast<uint32_t>(256 + draw.s16(sprite_draw::palette_start)) & 0x1FF;
    // The load command takes the index of the last entry, not the count: 256 entries give 255. The
    // shift by 14 below puts it in the whole part of a 10.2 field.
    const auto last = static_cast<uint32_t>(draw.s16(sprite_draw::palette_count) - 1) & 0x3FF;
    append_command(rdram, pointer, cmd::lut_rgba16);
    append_command(rdram, pointer, cmd::set_texture_image(0, cmd::size_16b, draw.u32(sprite_draw::palette)));
    append_command(rdram, pointer, cmd::tile_sync);
    // The load command names only a tile, so the TMEM address must be in that tile's descriptor
    // before the load is issued.
    append_command(rdram, pointer, {0xF5000000u | tmem, cmd::tile_load << 24});
    append_command(rdram, pointer, cmd::load_sync);
    append_command(rdram, pointer, {0xF0000000u, cmd::tile_load << 24 | last << 14});
    append_command(rdram, pointer, cmd::pipe_sync);
    append_command(rdram, pointer, cmd::load_sync);
}

void write_yuv_modes(uint8_t* rdram, uint32_t pointer, bool copy) {
    // Without the copy bit the conversion takes two cycles, so that filtering and conversion both
    // happen. With it the pass stays in one-cycle mode with point sampling, because walk_tiles
    // never selects the RDP's copy mode for YUV.
    if (!copy) {
        append_command(rdram, pointer, cmd::cycle_two);
        append_command(rdram, pointer, cmd::filter_bilerp);
        append_command(rdram, pointer, cmd::convert_filtconv);
        append_command(rdram, pointer, cmd::yuv_convert);
        append_command(rdram, pointer, cmd::combine_yuv);
    } else {
        append_command(rdram, pointer, cmd::convert_conv);
        append_command(rdram, pointer, cmd::filter_point);
        append_command(rdram, pointer, cmd::combine_yuv_copy);
        append_command(rdram, pointer, cmd::yuv_convert);
    }
}

/// A record without tiles: its box in the fill colour, clipped to the scissor box.
void fill_rectangle(uint8_t* rdram, uint32_t pointer, const GuestRecord& draw, float sx, float sy) {
    const GuestRecord cells = module.cells(rdram);
    int32_t x = draw.s16(sprite_draw::x);
    int32_t y = draw.s16(sprite_draw::y);
    // The far edges are inclusive, hence the 1 taken off: x = 10, width 20 and scale 1.5 give 10 +
    // 30 - 1 = 39.
    int32_t x2 = truncate_to_word(sx * static_cast<float>(draw.s16(sprite_draw::width)) + static_cast<float>(x) - 1.0f);
    int32_t y2 = truncate_to_word(sy * static_cast<float>(draw.s16(sprite_draw::height)) + static_cast<float>(y) - 1.0f);
    const int32_t x_min = cells.s32(state::scissor_x_min);
    const int32_t y_min = cells.s32(state::scissor_y_min);
    const int32_t x_max = cells.s32(state::scissor_x_max);
    const int32_t y_max = cells.s32(state::scissor_y_max);
    // A box wholly outside the scissor box writes no commands at all. The near edges are compared
    // with the exclusive maxima, the inclusive far edges with the minima.
    if (!(x < x_max && y < y_max && x2 >= x_min && y2 >= y_min)) {
        return;
    }
    x = std::max(x, x_min);
    y = std::max(y, y_min);
    x2 = x2 >= x_max ? x_max - 1 : x2;
    y2 = y2 >= y_max ? y_max - 1 : y2;
    // Fill mode takes a 16-bit 5-5-5-1 colour: the top five bits of each channel and the top bit
    // of alpha, so alpha 127 gives 0 and 128 gives 1. The command carries it twice, once for each
    // pixel of a 32-bit word.
    const uint32_t c = (uint32_t{draw.u8(sprite_draw::red)} >> 3) << 11 | (uint32_t{draw.u8(sprite_draw::green)} >> 3) << 6 |
                       (uint32_t{draw.u8(sprite_draw::blue)} >> 3) << 1 | (uint32_t{draw.u8(sprite_draw::alpha)} >> 7);
    // Edges are whole pixels in ten bits; the shifts by 14 and 2 below place them above the two
    // fraction bits of the command's 10.2 fields.
    const auto edge = [](int32_t v) { return static_cast<uint32_t>(v) & 0x3FF; };
    append_command(rdram, pointer, cmd::texture_off);
    append_command(rdram, pointer, cmd::cycle_fill);
    append_command(rdram, pointer, {0xF7000000u, c << 16 | c});
    append_command(rdram, pointer, {0xF6000000u | edge(x2) << 14 | edge(y2) << 2, edge(x) << 14 | edge(y) << 2});
    // Returns to the cycle type and texture state that qzSpriteBegin set, which later records
    // count on.
    append_command(rdram, pointer, cmd::cycle_one);
    append_command(rdram, pointer, cmd::texture_on);
}

/// (texel start of the edge - the edge's exact place) in S10.5, from a truncated edge.
int32_t texel_start(int32_t edge, float exact, int32_t step, uint16_t attributes, int16_t fraction) {
    // The step has ten fraction bits and the result five, so 16 is added for rounding before the
    // shift. Edge 10 with exact place 10.5 and step 1024 gives -512, then -496 >> 5 = -16: half a
    // texel before the edge.
    int32_t start = (truncate_to_word((static_cast<float>(edge) - exact) * static_cast<float>(step)) + 16) >> 5;
    if ((attributes & attribute::half_texel) != 0) {
        // Sixteen is half a texel in S10.5.
        start += 16;
    }
    if ((attributes & attribute::fractional) != 0) {
        start += fraction;
    }
    return start;
}

/// The picture's tiles, row by row, each placed by the scale and the spacing.
void walk_tiles(uint8_t* rdram, trelic_context* ctx, uint32_t pointer, const GuestRecord& draw, float sx, float sy) {
    const GuestRecord cells = module.cells(rdram);
    const uint16_t attributes = draw.u16(sprite_draw::attributes);
    // YUV texels need the conversion, which copy mode bypasses, so the copy bit does not select
    // that mode for them.
    const bool copy = (attributes & attribute::copy) != 0 && draw.u8(sprite_draw::format) != image_format::yuv;
    // In copy mode the RDP includes a rectangle's right and bottom edges, so both are drawn one
    // pixel less.
    const int32_t copy_less = copy ? 1 : 0;
    if (copy) {
        append_command(rdram, pointer, cmd::cycle_copy);
    }
    const auto x = static_cast<float>(draw.s16(sprite_draw::x));
    const auto y = static_cast<float>(draw.s16(sprite_draw::y));
    const int32_t width = draw.s16(sprite_draw::width);
    const int32_t height = draw.s16(sprite_draw::height);
    const int32_t row_height = draw.s16(sprite_draw::row_height);
    const int16_t frac_s = draw.s16(sprite_draw::frac_s);
    const int16_t frac_t = draw.s16(sprite_draw::frac_t);

    const float bias0 = cells.f32(state::position_bias0);
    // Texels per pixel with ten fraction bits, rounded to nearest: a scale of 2 gives 512, a scale
    // of 1.5 gives 683.
    const int32_t dtdy = truncate_to_word(1024.0f / sy + 0.5f);
    int32_t row_top = truncate_to_word(bias0 + y);
    int32_t t = texel_start(row_top, y, dtdy, attributes, frac_t);
    int32_t row_bottom = truncate_to_word((y + static_cast<float>(row_height) * sy) + bias0) - copy_less;

    int32_t row_texel = 0;
    int32_t column_texel = 0;
    int32_t gap_x = 0;
    int32_t gap_y = 0;
    // The second bias holds until a tile has really been drawn; the third takes over after the
    // first qzSpriteDrawTile call.
    float bias = cells.f32(state::position_bias1);
    int32_t tile_count = draw.s16(sprite_draw::tile_count);
    const uint32_t tiles = draw.u32(sprite_draw::tiles);
    for (int32_t i = 0; i < tile_count; ++i) {
        const GuestRecord tile(rdram, tiles + static_cast<uint32_t>(i) * qzbt::bitmap_tile::record_bytes);
        const int32_t tile_width = tile.s16(qzbt::bitmap_tile::width);
        const int32_t tile_height = tile.s16(qzbt::bitmap_tile::height);
        // A tile without a positive width ends the whole walk, whatever the count says.
        if (tile_width <= 0) {
            break;
        }
        // Rows are not stored; they follow from the widths. In a picture 80 wide, tiles of 32, 32
        // and 16 fill a row, and the next 32 would reach 112 and so wraps.
        if (column_texel + tile_width > width) {
            // The tile starts the next row.
            row_texel += row_height;
            gap_y += draw.s16(sprite_draw::spacing_y);
            column_texel = 0;
            gap_x = 0;
            const float top = static_cast<float>(row_texel) * sy + y;
            const int32_t top_edge = truncate_to_word(top + bias);
            // Spacing is added after truncation, so it stays in whole pixels and is not scaled.
            // The texel start below uses the edge without the gap; otherwise spacing would shift
            // the picture inside its tiles.
            row_top = top_edge + gap_y;
            t = texel_start(top_edge, top, dtdy, attributes, frac_t);
            row_bottom =
                truncate_to_word((static_cast<float>(row_texel + row_height) * sy + y) + bias) + gap_y - copy_less;
            // A row that would pass the picture's height ends the walk, even if tiles remain. A
            // tile height of 0 stands for the record's row height.
            if (row_texel + (tile_height != 0 ? tile_height : row_height) > height) {
                break;
            }
        }
        const int32_t dsdx = truncate_to_word(1024.0f / sx + 0.5f);
        const float left_exact = static_cast<float>(column_texel) * sx + x;
        const int32_t left = truncate_to_word(left_exact + bias);
        const int32_t s = texel_start(left, left_exact, dsdx, attributes, frac_s);
        // The right edge is computed like the next tile's left edge, so with an equal bias
        // neighbours meet without a seam: at scale 1.5, x = 0 and no bias, texel 33 gives 49 for
        // both.
        const int32_t right = truncate_to_word((static_cast<float>(column_texel + tile_width) * sx + x) + bias);
        int32_t bottom = row_bottom;
        if (tile_height != 0) {
            bottom = truncate_to_word((static_cast<float>(row_texel + tile_height) * sy + y) + bias) + gap_y - copy_less;
        }
        // A tile without texels draws nothing but still takes up its column and spacing below,
        // leaving a hole of the right size.
        if (tile.u32(qzbt::bitmap_tile::texels) != 0) {
            // The call receives the address of the pointer word, not its value, just as
            // append_command does, so the tile's commands can continue the same list.
            module.call(GuestCall(rdram, ctx)
                            .word(pointer)
                            .word(draw.address())
                            .word(tile.address())
                            .signed_word(left + gap_x)
                            .signed_word(row_top)
                            .signed_word(right + gap_x - copy_less)
                            .signed_word(bottom)
                            .signed_word(s)
                            .signed_word(t)
                            .signed_word(dsdx)
                            .signed_word(dtdy),
                        qzSpriteDrawTile_offset);
            bias = cells.f32(state::position_bias2);
            // The count is read again after the call, so the loop's bound follows what the record
            // holds by then.
            tile_count = draw.s16(sprite_draw::tile_count);
        }
        column_texel += tile_width;
        gap_x += draw.s16(sprite_draw::spacing_x);
    }
}

} // namespace

// (pointer word): the 2D pass's set-up; the scissor box is the standard screen.
TRELIC_FUNC void qzSpriteBegin(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t pointer = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord cells = module.cells(rdram);
    // Zero has to agree with the commands below: opaque, no alpha compare and bilinear filtering
    // are the modes of a record with no attribute bits. The first record writes only its
    // differences from that state.
    cells.set_u16(state::last_attributes, 0);
    cells.set_s32(state::scissor_x_min, 0);
    cells.set_s32(state::scissor_y_min, 0);
    cells.set_s32(state::scissor_x_max, screen_width);
    cells.set_s32(state::scissor_y_max, screen_height);
    for (const cmd::Command& command :
         {cmd::pipe_sync, cmd::cycle_one, cmd::texture_on, cmd::alpha_compare_none, cmd::texture_persp_none,
          cmd::filter_bilerp, cmd::convert_filt, cmd::detail_clamp, cmd::lod_tile, cmd::lut_none,
          cmd::render_mode_opaque}) {
        append_command(rdram, pointer, command);
    }
}

// (pointer word): the pass's closing commands, undoing what the last record changed.
TRELIC_FUNC void qzSpriteEnd(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t pointer = game::kit::Arguments(rdram, ctx).word(0);
    // Hidden records do not touch this cell, so it describes the last record that wrote commands.
    const uint16_t last = module.cells(rdram).u16(state::last_attributes);
    append_command(rdram, pointer, cmd::texture_off);
    append_command(rdram, pointer, cmd::combine_shade);
    if ((last & attribute::transparent) != 0) {
        append_command(rdram, pointer, cmd::render_mode_restored);
    }
    if ((last & attribute::cut_out) != 0) {
        append_command(rdram, pointer, cmd::alpha_compare_none);
    }
    append_command(rdram, pointer, cmd::end_display_list);
}

// (QzSpriteDraw) -> the address of its first command, or 0 for a hidden record.
TRELIC_FUNC void qzSpriteDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord draw(rdram, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord cells = module.cells(rdram);
    const uint16_t attributes = draw.u16(sprite_draw::attributes);
    if ((attributes & attribute::hidden) != 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // Nothing loaded for an earlier record may count as still being in TMEM.
    cells.set_u32(state::last_texels, 0);
    game::kit::GuestStackFrame frame(ctx, 8);
    // The list position is kept in guest memory rather than in a local variable, because
    // append_command and qzSpriteDrawTile reach it by guest address.
    const uint32_t pointer = frame.reserve(4);
    const uint32_t next = draw.u32(sprite_draw::list_next);
    // A record drawn before continues behind its earlier commands; list_start serves only while
    // list_next is 0.
    const uint32_t start = next != 0 ? next : draw.u32(sprite_draw::list_start);
    game::kit::guest_word(rdram, pointer) = start;

    // A record with external modes leaves every group to the next record to write.
    uint16_t last = cells.u16(state::last_attributes);
    if ((last & attribute::external_modes) != 0) {
        // The complement makes every bit differ. For attributes 0x0001 it is 0xFFFE, so blending
        // is switched on and the alpha compare and filter groups are written in their off state.
        last = static_cast<uint16_t>(~attributes);
    }
    // This check comes second so that it wins when both records have external modes: equal words
    // write no group.
    if ((attributes & attribute::external_modes) != 0) {
        last = attributes;
    }
    if (attributes != last) {
        write_mode_changes(rdram, pointer, attributes, last);
    }
    cells.set_u16(state::last_attributes, attributes);

    if ((attributes & attribute::depth) != 0) {
        // The depth fills the upper half of the primitive depth word; the depth delta in the lower
        // half stays 0.
        append_command(rdram, pointer, {0xEE000000u, static_cast<uint32_t>(draw.u16(sprite_draw::depth)) << 16});
    }
    const uint8_t alpha = draw.u8(sprite_draw::alpha);
    append_command(rdram, pointer,
                   {0xFA000000u, uint32_t{draw.u8(sprite_draw::red)} << 24 |
                                     uint32_t{draw.u8(sprite_draw::green)} << 16 |
                                     uint32_t{draw.u8(sprite_draw::blue)} << 8 | alpha});
    const uint8_t format = draw.u8(sprite_draw::format);
    append_command(rdram, pointer, combiner_for(format, alpha));
    if (format == image_format::colour_indexed) {
        load_palette(rdram, pointer, draw);
    }
    const bool copy = (attributes & attribute::copy) != 0;
    // This must follow the combiner chosen above, since it sets a combiner of its own for the
    // conversion.
    if (format == image_format::yuv) {
        write_yuv_modes(rdram, pointer, copy);
    }

    const bool scaled = (attributes & attribute::scaled) != 0;
    // Without the scaled bit the record's scale fields are ignored, whatever they hold.
    const float sx = scaled ? draw.f32(sprite_draw::scale_x) : 1.0f;
    const float sy = scaled ? draw.f32(sprite_draw::scale_y) : 1.0f;
    if (draw.u32(sprite_draw::tiles) == 0) {
        fill_rectangle(rdram, pointer, draw, sx, sy);
    } else {
        walk_tiles(rdram, ctx, pointer, draw, sx, sy);
        if (copy) {
            append_command(rdram, pointer, cmd::cycle_one);
        }
        // Puts back the cycle type, filter and conversion that qzSpriteBegin set, because the
        // attribute comparison for the next record does not cover YUV modes.
        if (format == image_format::yuv) {
            append_command(rdram, pointer, cmd::cycle_one);
            append_command(rdram, pointer, cmd::filter_bilerp);
            append_command(rdram, pointer, cmd::convert_filt);
        }
    }
    if (format == image_format::colour_indexed) {
        append_command(rdram, pointer, cmd::lut_none);
    }
    append_command(rdram, pointer, cmd::end_display_list);
    // Stored after the end command, so the next draw starts behind this list. The caller gets the
    // start, which makes each draw a list of its own.
    draw.set_u32(sprite_draw::list_next, game::kit::guest_word(rdram, pointer));
    game::kit::return_unsigned(ctx, start);
}

} // namespace sprites_drawing_cpp
