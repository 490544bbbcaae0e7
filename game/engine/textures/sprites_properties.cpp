// A sprite's keyed properties and its picture: a tiled bitmap ('QZBT') or a texture
// ('QZTX') laid flat, each filling the record's drawing record afresh.
#include <algorithm>

#include "game/engine/textures/bitmap_assets.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/textures/sprites_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace sprites_properties_cpp {

using namespace game::engine::sprites;
namespace qzbt = game::engine::bitmap_assets;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

// Texture pictures are only looked up among loaded assets under this tag. Unlike a bitmap, a
// texture that is not loaded is not acquired here.
constexpr uint32_t texture_asset_tag = game::kit::four_cc("QZTX");

/// The fields of a loaded texture (QzTexture) that a texture picture takes.
namespace texture {
constexpr uint32_t texels = 0x0C;       // u32
constexpr uint32_t width = 0x1C;        // u16
constexpr uint32_t height = 0x1E;       // u16
constexpr uint32_t palette_mode = 0x21; // byte: 1 intensity, 2 intensity-alpha, else RGBA
constexpr uint32_t texel_bits = 0x24;   // byte
} // namespace texture

/// The tile record's size in the texture picture's tile count (fields the drawing never reads).
constexpr int16_t list_bytes_per_tile = 12;
// Six tiles give 12 * 6 + 24 = 96, and a texture picture, with its single tile, gives 36.
constexpr int16_t list_bytes_fixed = 24;

// Changes one bit and leaves the others, unlike the picture routines below, which write the whole
// attribute word.
void set_attribute(const GuestRecord& draw, uint16_t bit, bool on) {
    const uint16_t attributes = draw.u16(sprite_draw::attributes);
    draw.set_u16(sprite_draw::attributes, on ? attributes | bit : attributes & ~bit);
}

/// Scaled exactly when either scale is not 1.0 (a NaN is not).
void apply_scale_rule(const GuestRecord& draw) {
    set_attribute(draw, attribute::scaled, draw.f32(sprite_draw::scale_x) != 1.0f || draw.f32(sprite_draw::scale_y) != 1.0f);
}

/// What attaching any picture resets: spacing, depth, colour, palette, offsets, scale.
void reset_picture_fields(const GuestRecord& draw) {
    // The attribute word is not touched here, so each caller settles it itself. Colour, scale and
    // the rest go back to their defaults, so in one qzSpriteSet call the picture key must come
    // before the keys that adjust the picture, or their values are lost.
    draw.set_u16(sprite_draw::spacing_x, 0);
    draw.set_u16(sprite_draw::spacing_y, 0);
    draw.set_u16(sprite_draw::depth, static_cast<uint16_t>(attached_depth));
    for (const uint32_t colour : {sprite_draw::red, sprite_draw::green, sprite_draw::blue, sprite_draw::alpha}) {
        draw.set_u8(colour, 0xFF);
    }
    draw.set_u16(sprite_draw::palette_start, 0);
    draw.set_u16(sprite_draw::palette_count, 0);
    draw.set_u32(sprite_draw::palette, 0);
    draw.set_u16(sprite_draw::attached_low, 0);
    draw.set_u16(sprite_draw::attached_high, 1);
    draw.set_u16(sprite_draw::frac_s, 0);
    draw.set_u16(sprite_draw::frac_t, 0);
    draw.set_f32(sprite_draw::scale_x, 1.0f);
    draw.set_f32(sprite_draw::scale_y, 1.0f);
}

// Only the low 16 bits of the id count. A texture that is not loaded leaves the sprite without a
// picture, where a bitmap that cannot be had leaves the old one in place.
void use_texture_picture(uint8_t* rdram, trelic_context* ctx, const GuestRecord& record, uint32_t id) {
    if ((id & 0xFFFF) == no_image) {
        // The image id alone takes the picture away: the drawing record keeps its old fields, and
        // the pool's drawing passes over any record marked so.
        record.set_u16(sprite::image_id, no_image);
        return;
    }
    record.set_u16(sprite::image_id, static_cast<uint16_t>(id));
    const uint32_t found = game::kit::engine_asset_get(rdram, ctx, texture_asset_tag, id & 0xFFFF);
    if (found == 0) {
        record.set_u16(sprite::image_id, no_image);
        return;
    }
    // The tile must be made first, because qzSpriteUseTexture copies its address out of the
    // record.
    module.call(rdram, ctx, qzSpriteTextureTile_offset, {record.address(), found});
    module.call(rdram, ctx, qzSpriteUseTexture_offset, {record.address(), found});
}

} // namespace

// (pool record, bitmap id): the bitmap, loaded with a reference of the caller's when it
// is not loaded yet, becomes the picture; a bitmap that cannot be had changes nothing.
TRELIC_FUNC void qzSpriteUseBitmap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    const uint32_t id = args.word(1);
    uint32_t found = game::kit::engine_asset_get(rdram, ctx, qzbt::bitmap_asset_tag, id);
    if (found == 0) {
        found = game::kit::engine_asset_acquire(rdram, ctx, qzbt::bitmap_asset_tag, id);
    }
    if (found == 0) {
        return;
    }
    // A fixed marker is stored and not the bitmap's id, so the record does not tell which bitmap
    // it shows.
    record.set_u16(sprite::image_id, bitmap_image);
    const GuestRecord bitmap(rdram, found);
    const GuestRecord draw(rdram, record.address() + sprite::draw);
    // The tiles are shared by address and not copied, so the bitmap has to stay loaded for as long
    // as the sprite may be drawn.
    draw.set_u32(sprite_draw::tiles, bitmap.u32(qzbt::bitmap::tiles));
    draw.set_u16(sprite_draw::width, bitmap.u16(qzbt::bitmap::width));
    draw.set_u16(sprite_draw::height, bitmap.u16(qzbt::bitmap::height));
    const uint16_t tile_count = bitmap.u16(qzbt::bitmap::tile_count);
    draw.set_u16(sprite_draw::tile_count, tile_count);
    draw.set_u16(sprite_draw::list_size, static_cast<uint16_t>(list_bytes_per_tile * tile_count + list_bytes_fixed));
    draw.set_u16(sprite_draw::row_height, bitmap.u16(qzbt::bitmap::tile_height));
    draw.set_u16(sprite_draw::load_height, bitmap.u16(qzbt::bitmap::tile_height));
    const auto format = static_cast<uint8_t>(bitmap.u16(qzbt::bitmap::format));
    draw.set_u8(sprite_draw::format, format);
    const uint16_t bits = bitmap.u16(qzbt::bitmap::bits_per_texel);
    // The size code counts doublings from 4 bits: 4, 8, 16 and 32 bits become 0, 1, 2 and 3, the
    // codes load_block later picks the block's shape by.
    switch (bits) {
    case 4: draw.set_u8(sprite_draw::texel_size, 0); break;
    case 8: draw.set_u8(sprite_draw::texel_size, 1); break;
    case 16: draw.set_u8(sprite_draw::texel_size, 2); break;
    case 32: draw.set_u8(sprite_draw::texel_size, 3); break;
    default: break; // the size code stays
    }
    // These formats load with a dxt of 0. Either branch writes the whole word, so transparent,
    // cut-out and scaled bits set earlier are dropped; a format that matches neither branch, such
    // as YUV, keeps the bits it had.
    if (format == image_format::intensity_alpha || format == image_format::intensity ||
        (format == image_format::rgba && bits == 16)) {
        draw.set_u16(sprite_draw::attributes, attribute::dxt_zero);
    } else if (format == image_format::rgba) {
        draw.set_u16(sprite_draw::attributes, 0);
    }
    // A bitmap moves the sprite to the top left corner, while a texture leaves it where it is. A
    // position key therefore belongs after the bitmap key.
    draw.set_u16(sprite_draw::x, 0);
    draw.set_u16(sprite_draw::y, 0);
    reset_picture_fields(draw);
}

// (pool record, QzTexture): the record's own tile, made on its first texture, covering
// the texture's texels.
TRELIC_FUNC void qzSpriteTextureTile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    const GuestRecord found(rdram, args.word(1));
    // Zero means no tile yet. Once made, the tile stays with the record through later textures and
    // through qzSpriteFree, which leaves it alone; qzSpriteShutdown gives it back.
    if (record.u32(sprite::texture_tile) == 0) {
        record.set_u32(sprite::texture_tile, game::kit::engine_heap_allocate(rdram, ctx, qzbt::bitmap_tile::record_bytes));
    }
    const GuestRecord tile(rdram, record.u32(sprite::texture_tile));
    const uint16_t width = found.u16(texture::width);
    // The drawn width is one less than the stored row: a texture 32 wide gives 31 here and 32 in
    // image_width, so the load still steps over full rows.
    tile.set_u16(qzbt::bitmap_tile::width, static_cast<uint16_t>(width - 1));
    tile.set_u16(qzbt::bitmap_tile::image_width, width);
    tile.set_u16(qzbt::bitmap_tile::s, 0);
    tile.set_u16(qzbt::bitmap_tile::t, 0);
    // The texels stay in the texture's own memory, so it must remain loaded while the sprite uses
    // it.
    tile.set_u32(qzbt::bitmap_tile::texels, found.u32(texture::texels));
    tile.set_u16(qzbt::bitmap_tile::height, found.u16(texture::height));
    // A zero offset also keeps load_block on its whole-block path, as the split YUV form needs a
    // nonzero one.
    tile.set_u16(qzbt::bitmap_tile::palette_offset, 0);
}

// (pool record, QzTexture): the texture as a one-tile picture without its last column
// and row; the position stays.
TRELIC_FUNC void qzSpriteUseTexture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    const GuestRecord found(rdram, args.word(1));
    const GuestRecord draw(rdram, record.address() + sprite::draw);
    const uint16_t width = found.u16(texture::width);
    const uint16_t height = found.u16(texture::height);
    // A 64 by 32 texture draws as 63 by 31, while load_height stays 32 so that the whole block is
    // loaded.
    draw.set_u16(sprite_draw::width, static_cast<uint16_t>(width - 1));
    draw.set_u16(sprite_draw::height, static_cast<uint16_t>(height - 1));
    draw.set_u16(sprite_draw::row_height, static_cast<uint16_t>(height - 1));
    draw.set_u16(sprite_draw::load_height, height);
    // Each case replaces all the attribute bits. Intensity starts opaque and the other two start
    // transparent; a later transparent key can change either.
    switch (found.u8(texture::palette_mode)) {
    case 1:
        draw.set_u8(sprite_draw::format, image_format::intensity);
        draw.set_u16(sprite_draw::attributes, attribute::dxt_zero);
        break;
    case 2:
        draw.set_u8(sprite_draw::format, image_format::intensity_alpha);
        draw.set_u16(sprite_draw::attributes, attribute::dxt_zero | attribute::transparent);
        break;
    default:
        draw.set_u8(sprite_draw::format, image_format::rgba);
        draw.set_u16(sprite_draw::attributes, attribute::dxt_zero | attribute::transparent);
        break;
    }
    const uint8_t bits = found.u8(texture::texel_bits);
    // Any depth other than 4 or 8 is taken as 16 bits.
    draw.set_u8(sprite_draw::texel_size, bits == 4 ? 0 : bits == 8 ? 1 : 2);
    reset_picture_fields(draw);
    draw.set_u16(sprite_draw::tile_count, 1);
    draw.set_u16(sprite_draw::list_size, static_cast<uint16_t>(list_bytes_per_tile + list_bytes_fixed));
    // This is the address qzSpriteTextureTile left in the record, so that routine has to run
    // before this one.
    draw.set_u32(sprite_draw::tiles, record.u32(sprite::texture_tile));
}

// (index, then keys and their values, ended by key 0); values are 32-bit words, a float
// by its bit pattern. An index outside the pool reads no keys.
TRELIC_FUNC void qzSpriteSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx, game::kit::ArgumentList::Prototype::variadic);
    const int32_t index = args.signed_word();
    if (!in_pool(rdram, index)) {
        return;
    }
    const GuestRecord record = pool_record(rdram, index);
    const GuestRecord draw(rdram, record.address() + sprite::draw);
    // Keys take effect at once and in order, so a later key sees what an earlier one wrote. Each
    // case must read exactly as many words as its key carries, or the following value would be
    // taken for a key.
    for (uint32_t key = args.word(); key != key::end; key = args.word()) {
        switch (key) {
        // The wanted size is kept as a scale against the picture's own size: 64 asked of a picture
        // 32 wide gives 2.0. Sizes below 1 count as 1, so the scale never becomes zero or negative
        // here, and a picture side of 0 or less leaves that scale as it was, which avoids dividing
        // by zero.
        case key::size: {
            const int32_t width = std::max(args.signed_word(), 1);
            const int32_t height = std::max(args.signed_word(), 1);
            const int16_t own_width = draw.s16(sprite_draw::width);
            const int16_t own_height = draw.s16(sprite_draw::height);
            if (own_width > 0) {
                draw.set_f32(sprite_draw::scale_x, static_cast<float>(width) / static_cast<float>(own_width));
            }
            if (own_height > 0) {
                draw.set_f32(sprite_draw::scale_y, static_cast<float>(height) / static_cast<float>(own_height));
            }
            apply_scale_rule(draw);
            break;
        }
        case key::position: {
            const int32_t x = args.signed_word();
            const int32_t y = args.signed_word();
            // y counts upward from the screen's bottom edge to the sprite's.
            draw.set_u16(sprite_draw::x, static_cast<uint16_t>(x));
            // On a screen 240 high, y = 20 with a picture 32 high gives 240 - 20 - 32 = 188. The
            // picture's unscaled height is used as it stands now; a later picture or size key does
            // not work y out again.
            draw.set_u16(sprite_draw::y, static_cast<uint16_t>(screen_height(rdram, ctx) - y - draw.s16(sprite_draw::height)));
            break;
        }
        case key::enabled: record.set_u8(sprite::enabled, static_cast<uint8_t>(args.word())); break;
        case key::visible: record.set_u8(sprite::visible, static_cast<uint8_t>(args.word())); break;
        case key::colour:
            // Four words are read in the order red, green, blue, alpha, and each keeps only its
            // low byte, so 255 stays 255 but 256 becomes 0.
            for (const uint32_t colour : {sprite_draw::red, sprite_draw::green, sprite_draw::blue, sprite_draw::alpha}) {
                draw.set_u8(colour, static_cast<uint8_t>(args.word()));
            }
            break;
        case key::bitmap: {
            const uint32_t id = args.word();
            module.call(rdram, ctx, qzSpriteUseBitmap_offset, {record.address(), id});
            break;
        }
        case key::texture: use_texture_picture(rdram, ctx, record, args.word()); break;
        case key::transparent: set_attribute(draw, attribute::transparent, args.word() != 0); break;
        case key::cut_out: set_attribute(draw, attribute::cut_out, args.word() != 0); break;
        case key::scale:
            // The words are stored untouched as float bit patterns and read back as floats by the
            // scale rule. Unlike the size key, nothing is clamped, so zero and negative scales are
            // kept.
            draw.set_u32(sprite_draw::scale_x, args.word());
            draw.set_u32(sprite_draw::scale_y, args.word());
            apply_scale_rule(draw);
            break;
        case key::external_modes: set_attribute(draw, attribute::external_modes, args.word() != 0); break;
        // A key that lands here consumes nothing further, so a value passed along with it would be
        // read as the next key.
        default: break; // keys 4, 5, 8 and 15 up carry no value
        }
    }
}

} // namespace sprites_properties_cpp
