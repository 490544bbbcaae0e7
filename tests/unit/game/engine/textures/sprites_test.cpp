// The sprite pool and its keyed properties: the module at two addresses and afresh after
// a reload, the pool's size from the engine parameter, handing records out and back,
// the keys of the set list (values as 32-bit words, floats by their bit patterns, the
// list running on past the argument registers), and bitmap and texture pictures.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "game/engine/textures/bitmap_assets.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/engine_parameters.h"
#include "sprite_world.h"
#include "synthetic_rom/bitmap_asset_builder.h"

namespace engine_test {
namespace sprites_test {
namespace {

namespace sprt = game::engine::sprites;
namespace qzbt = game::engine::bitmap_assets;
using game::kit::GuestRecord;
using Prototype = game::kit::ArgumentLayout::Prototype;
using namespace sprt::sprite_draw;

constexpr uint32_t sprite_tag = four_cc("SPRT");

synthetic_rom::BitmapAsset bitmap_of(uint16_t format, uint16_t bits, uint16_t width, uint16_t height) {
    // The stored image width is the picture width rounded up to a multiple of 32: 100 becomes 131
    // / 32 * 32 = 128, while 64 stays 64.
    auto bitmap = synthetic_rom::BitmapAsset::of(format, bits, width, static_cast<uint16_t>((width + 31) / 32 * 32),
                                                 height, 32, 16);
    bitmap.with_patterned_texels(0x11);
    return bitmap;
}

class Sprites : public SpriteWorld {
protected:
    void SetUp() override {
        // Bitmaps: 0 the 100 x 40 IA16 example, 1 a 128 x 64 RGBA32 picture, 2 absent,
        // 3 an I8 picture, 4 a CI4 picture.
        bitmap_files_ = {synthetic_rom::write_bitmap_file(bitmap_of(3, 16, 100, 40)),
                         synthetic_rom::write_bitmap_file(bitmap_of(0, 32, 128, 64)), std::nullopt,
                         synthetic_rom::write_bitmap_file(bitmap_of(4, 8, 64, 16)),
                         synthetic_rom::write_bitmap_file(bitmap_of(2, 4, 64, 16))};
        SpriteWorld::SetUp();
    }

    /// qzSpriteSet(index, words...): every word after the index a key or a value.
    void set(int32_t index, std::initializer_list<uint32_t> words) {
        // Built word by word as a variadic call because the list has no count: the callee reads on
        // until the end key, which is appended here so that callers cannot leave it out.
        game::kit::GuestCall call(rdram(), &ctx_, Prototype::variadic);
        call.signed_word(index);
        for (const uint32_t word : words) {
            call.word(word);
        }
        call.word(sprt::key::end);
        call.call_export(sprt_, sprt::slot::set);
    }
    int32_t alloc_sprite() { return static_cast<int32_t>(sprite_slot(sprt::slot::alloc).v0); }
    GuestRecord draw_of(int32_t index) { return GuestRecord(rdram(), draw_record(index)); }
    GuestRecord sprite_of(int32_t index) { return GuestRecord(rdram(), record(index)); }
    int32_t pool_count() { return static_cast<int32_t>(ram.read_u32(cell(sprt::state::count))); }
};

TEST_F(Sprites, TheModuleLoadsAtTwoAddressesTakesItsNeighboursAndStartsAfreshOnReload) {
    EXPECT_NE(get(four_cc("GMGR")), 0u);
    EXPECT_NE(get(four_cc("STAT")), 0u);
    ASSERT_EQ(pool_count(), 20) << "without engine parameter 6";
    for (int32_t index = 0; index < pool_count(); ++index) {
        const GuestRecord sprite = sprite_of(index);
        EXPECT_EQ(sprite.u32(sprt::sprite::enabled), 0u);
        EXPECT_EQ(sprite.u16(sprt::sprite::image_id), sprt::no_image);
        EXPECT_EQ(sprite.u32(sprt::sprite::draw + red), 0xFFFFFFFFu) << "white and opaque";
    }
    // A record is left in use with a key applied, so index 0 coming back after the reload shows
    // that the pool was built anew and not kept.
    const int32_t used = alloc_sprite();
    set(used, {sprt::key::texture, 2});
    const uint32_t first = sprt_;
    release(sprite_tag);
    EXPECT_EQ(get(four_cc("GMGR")), 0u) << "both neighbours are given back";
    EXPECT_EQ(get(four_cc("STAT")), 0u);

    // Measured while the module is out, so the comparison at the end covers everything the second
    // load allocated. The spacer takes heap space so that the module lands at another address; it
    // is freed before the totals are compared, or they would differ by its block.
    const uint32_t free_before = free_total();
    const uint32_t spacer = alloc(0x200);
    sprt_ = acquire(sprite_tag);
    EXPECT_NE(sprt_, first);
    EXPECT_EQ(alloc_sprite(), 0) << "the reloaded pool is all free";
    release(sprite_tag);
    call(qzMemFree, {spacer});
    EXPECT_EQ(free_total(), free_before) << "shutdown returns the pool";
}

TEST_F(Sprites, ThePoolIsSizedByEngineParameterSixAndHandsOutTheFirstFreeRecord) {
    release(sprite_tag);
    // The parameter word holds an address, and the size is the word at that address. It is read
    // while the module starts, so each new value needs a release before and an acquire after it.
    const uint32_t block = alloc(4);
    ram.write_u32(game::main_segment::engine_parameter_word(sprt::pool_size_parameter), block);
    ram.write_u32(block, 0);
    sprt_ = acquire(sprite_tag);
    EXPECT_EQ(pool_count(), 20) << "a 0 word counts as unset";
    release(sprite_tag);

    ram.write_u32(block, 5);
    sprt_ = acquire(sprite_tag);
    ASSERT_EQ(pool_count(), 5);
    for (int32_t expected = 0; expected < 5; ++expected) {
        EXPECT_EQ(alloc_sprite(), expected);
    }
    EXPECT_EQ(alloc_sprite(), -1) << "the pool is full";

    set(3, {sprt::key::bitmap, 0, sprt::key::position, 7, 100, sprt::key::enabled, 1});
    sprite_slot(sprt::slot::free, {3});
    // Freeing clears the enabled byte but leaves picture and position, so a caller that takes a
    // record again has to set what it relies on.
    EXPECT_EQ(sprite_of(3).u8(sprt::sprite::enabled), 0);
    EXPECT_EQ(alloc_sprite(), 3);
    EXPECT_EQ(sprite_of(3).u16(sprt::sprite::image_id), sprt::bitmap_image) << "the old picture stays";
    EXPECT_EQ(draw_of(3).s16(x), 7) << "and so does the position";
    EXPECT_EQ(sprite_slot(sprt::slot::get_width, {3}).v0, 100u);
    EXPECT_EQ(sprite_slot(sprt::slot::get_height, {3}).v0, 40u);
    EXPECT_EQ(sprite_slot(sprt::slot::get_width, {5}).v0, 0u) << "an index past the pool";
    EXPECT_EQ(sprite_slot(sprt::slot::get_height, {5}).v0, 0u);
}

TEST_F(Sprites, KeysSetTheirFieldsAndKeysWithoutValuesConsumeNothing) {
    const int32_t index = alloc_sprite();
    set(index, {sprt::key::bitmap, 1}); // 128 x 64
    const GuestRecord draw = draw_of(index);
    const GuestRecord sprite = sprite_of(index);

    // A long list runs on from the argument registers into the stack argument area.
    set(index, {4, 5, 8, 15, 0x7FFF, sprt::key::enabled, 0x1201, sprt::key::visible, 0x302, sprt::key::colour,
                0x110, 0x220, 0x330, 0x4440, sprt::key::position, 20, 10, sprt::key::transparent, 9,
                sprt::key::cut_out, 1, sprt::key::external_modes, 1});
    // The list opens with five keys that take no value. Had one of them swallowed a word, every
    // later key would be read out of step and the checks below would fail. The enabled and visible
    // values are cut to a byte: 0x1201 gives 0x01 and 0x302 gives 0x02.
    EXPECT_EQ(sprite.u8(sprt::sprite::enabled), 0x01);
    EXPECT_EQ(sprite.u8(sprt::sprite::visible), 0x02);
    // Each colour value keeps its low byte: 0x110, 0x220, 0x330 and 0x4440 give 10, 20, 30 and 40
    // in hex.
    EXPECT_EQ(draw.u32(red), 0x10203040u);
    EXPECT_EQ(draw.s16(x), 20);
    EXPECT_EQ(draw.s16(y), 240 - 10 - 64) << "y counts up from the screen's bottom to the sprite's";
    // Three keys set one bit each. The 9 given for transparent shows that a value other than 0
    // counts as on.
    EXPECT_EQ(draw.u16(attributes), 0x0400 | 0x0002 | 0x0001);
    set(index, {sprt::key::transparent, 0, sprt::key::cut_out, 0, sprt::key::external_modes, 0});
    EXPECT_EQ(draw.u16(attributes), 0);

    // The braced lists in the array below live as long as the array itself; a copy of a case would
    // still point at those same words.
    struct ScaleCase {
        const char* name;
        std::initializer_list<uint32_t> words;
        float scale_x;
        float scale_y;
        bool scaled;
    };
    const uint32_t nan = std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN());
    // The picture is 128 x 64, so size 64 x 32 gives 64 / 128 = 0.5 and 32 / 64 = 0.5. The size is
    // read as signed and raised to 1, which is why 0 and -5 both end as one pixel.
    const ScaleCase cases[] = {
        {"half size", {sprt::key::size, 64, 32}, 0.5f, 0.5f, true},
        {"own size", {sprt::key::size, 128, 64}, 1.0f, 1.0f, false},
        {"sizes below 1 are 1", {sprt::key::size, 0, static_cast<uint32_t>(-5)}, 1.0f / 128, 1.0f / 64, true},
        {"scale by bit patterns", {sprt::key::scale, bits(2.0f), bits(0.75f)}, 2.0f, 0.75f, true},
        {"scale of one", {sprt::key::scale, bits(1.0f), bits(1.0f)}, 1.0f, 1.0f, false},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        set(index, c.words);
        EXPECT_EQ(draw.f32(scale_x), c.scale_x);
        EXPECT_EQ(draw.f32(scale_y), c.scale_y);
        // The bit is expected exactly when a factor differs from 1, so the two cases of 1.0 also
        // prove that an earlier scale's bit is cleared.
        EXPECT_EQ((draw.u16(attributes) & 0x0010) != 0, c.scaled);
    }
    set(index, {sprt::key::scale, nan, bits(1.0f)});
    EXPECT_TRUE(std::isnan(draw.f32(scale_x)));
    EXPECT_EQ(draw.u16(attributes) & 0x0010, 0x0010) << "a NaN scale is not 1";

    // An index past the pool reads no keys: a key 2 there would call for the screen height.
    const size_t calls_before = spy_calls().size();
    set(pool_count(), {sprt::key::position, 1, 1});
    EXPECT_EQ(spy_calls().size(), calls_before);
}

TEST_F(Sprites, ABitmapPictureTakesTheBitmapsTilesAndResetsTheDrawingRecord) {
    // The record is first given a colour, scale and position of its own, so that the reset values
    // checked below cannot pass by being what the record started with.
    const int32_t index = alloc_sprite();
    set(index, {sprt::key::colour, 1, 2, 3, 4, sprt::key::scale, bits(3.0f), bits(3.0f), sprt::key::position, 50, 50});
    set(index, {sprt::key::bitmap, 0});
    // qzAssetGet only looks the bitmap up, so the count of 1 checked next is the sprite's own
    // reference.
    const uint32_t bitmap = call(qzAssetGet, {four_cc("QZBT"), 0});
    ASSERT_NE(bitmap, 0u);
    EXPECT_EQ(call(qzAssetGetRefCount, {four_cc("QZBT"), 0}), 1u) << "the sprite loaded it with one reference";
    const GuestRecord draw = draw_of(index);
    const GuestRecord loaded(rdram(), bitmap);
    EXPECT_EQ(sprite_of(index).u16(sprt::sprite::image_id), sprt::bitmap_image);
    // The tile array is shared, not copied: the drawing record points into the loaded bitmap.
    EXPECT_EQ(draw.u32(tiles), loaded.u32(qzbt::bitmap::tiles));
    EXPECT_EQ(draw.s16(width), 100);
    EXPECT_EQ(draw.s16(height), 40);
    // Tiles of 32 x 16 need 4 columns for 100 pixels and 3 rows for 40, hence 12. The list size is
    // 12 for each tile plus 24, so 168 here and 36 for the single tile of a texture.
    EXPECT_EQ(draw.s16(tile_count), 12);
    EXPECT_EQ(draw.s16(list_size), 12 * 12 + 24);
    EXPECT_EQ(draw.s16(row_height), 16);
    EXPECT_EQ(draw.s16(load_height), 16);
    EXPECT_EQ(draw.u8(format), 3);
    EXPECT_EQ(draw.u8(texel_size), 2);
    EXPECT_EQ(draw.u16(attached_low), 0);
    EXPECT_EQ(draw.u16(attached_high), 1);
    EXPECT_EQ(draw.u16(attributes), 0x0200);
    EXPECT_EQ(draw.u32(x), 0u) << "x and y";
    EXPECT_EQ(draw.u32(spacing_x), 0u) << "spacing";
    EXPECT_EQ(draw.s16(depth), 0x1234);
    EXPECT_EQ(draw.u32(red), 0xFFFFFFFFu);
    EXPECT_EQ(draw.u32(palette_start), 0u);
    EXPECT_EQ(draw.u32(palette), 0u);
    EXPECT_EQ(draw.u32(frac_s), 0u);
    EXPECT_EQ(draw.f32(scale_x), 1.0f);
    EXPECT_EQ(draw.f32(scale_y), 1.0f);

    // A loaded bitmap takes no further reference; one that cannot load changes nothing.
    const int32_t other = alloc_sprite();
    set(other, {sprt::key::bitmap, 0});
    EXPECT_EQ(call(qzAssetGetRefCount, {four_cc("QZBT"), 0}), 1u);
    set(other, {sprt::key::bitmap, 2});
    EXPECT_EQ(draw_of(other).s16(width), 100);

    struct FormatCase {
        uint32_t id;
        uint8_t format;
        uint8_t texel_size;
        uint16_t attributes;
    };
    // RGBA32 gets 0; I8 gets dxt 0; CI keeps what the record had.
    for (const FormatCase& c : {FormatCase{1, 0, 3, 0}, FormatCase{3, 4, 1, 0x0200}, FormatCase{4, 2, 0, 0x0003}}) {
        SCOPED_TRACE("bitmap " + std::to_string(c.id));
        // Seeded with 3 before each bitmap, so that a field which is overwritten can be told from
        // one that is left alone: the CI4 picture must still show 3.
        draw.set_u16(attributes, 0x0003);
        set(index, {sprt::key::bitmap, c.id});
        EXPECT_EQ(draw.u8(format), c.format);
        EXPECT_EQ(draw.u8(texel_size), c.texel_size);
        EXPECT_EQ(draw.u16(attributes), c.attributes);
    }
}

TEST_F(Sprites, ATexturePictureIsOneTileWithoutItsLastColumnAndRow) {
    const int32_t index = alloc_sprite();
    set(index, {sprt::key::position, 30, 40});
    const uint32_t texels = alloc(2048);
    struct Case {
        TextureRecord texture;
        uint8_t format;
        uint16_t attributes;
        uint8_t texel_size;
    };
    // The four cases take different palette modes and texel sizes. 16, 8 and 4 bits give 2, 1 and
    // 0; the last pairs mode 7 with 32 bits and ends with the same format 0 and size 2 as the
    // first.
    const Case cases[] = {
        {{texels, 32, 32, 0, 16}, 0, 0x0201, 2},
        {{texels, 32, 16, 1, 8}, 4, 0x0200, 1},
        {{texels + 512, 16, 8, 2, 4}, 3, 0x0201, 0},
        {{texels, 8, 8, 7, 32}, 0, 0x0201, 2},
    };
    uint32_t tile_address = 0;
    for (uint32_t id = 0; id < std::size(cases); ++id) {
        SCOPED_TRACE("texture " + std::to_string(id));
        const Case& c = cases[id];
        load_texture(id, c.texture);
        set(index, {sprt::key::texture, 0xABCD0000u | id});
        const GuestRecord sprite = sprite_of(index);
        const GuestRecord draw = draw_of(index);
        // The value's upper half is ignored: 0xABCD0002 selects texture 2.
        EXPECT_EQ(sprite.u16(sprt::sprite::image_id), id);
        // A 32 x 16 texture is drawn as 31 x 15, while the load height stays 16.
        EXPECT_EQ(draw.s16(width), c.texture.width - 1);
        EXPECT_EQ(draw.s16(height), c.texture.height - 1);
        EXPECT_EQ(draw.s16(row_height), c.texture.height - 1);
        EXPECT_EQ(draw.s16(load_height), c.texture.height);
        EXPECT_EQ(draw.u8(format), c.format);
        EXPECT_EQ(draw.u16(attributes), c.attributes);
        EXPECT_EQ(draw.u8(texel_size), c.texel_size);
        EXPECT_EQ(draw.s16(tile_count), 1);
        EXPECT_EQ(draw.s16(list_size), 36);
        EXPECT_EQ(draw.s16(x), 30) << "the position stays";
        const uint32_t tile = sprite.u32(sprt::sprite::texture_tile);
        EXPECT_EQ(draw.u32(tiles), tile);
        if (tile_address == 0) {
            tile_address = tile;
        }
        EXPECT_EQ(tile, tile_address) << "the record's own tile is made once";
        const GuestRecord own(rdram(), tile);
        EXPECT_EQ(own.s16(qzbt::bitmap_tile::width), c.texture.width - 1);
        EXPECT_EQ(own.s16(qzbt::bitmap_tile::image_width), c.texture.width);
        EXPECT_EQ(own.u32(qzbt::bitmap_tile::s), 0u) << "s and t";
        EXPECT_EQ(own.u32(qzbt::bitmap_tile::texels), c.texture.texels);
        EXPECT_EQ(own.s16(qzbt::bitmap_tile::height), c.texture.height);
        EXPECT_EQ(own.s16(qzbt::bitmap_tile::palette_offset), 0);
    }

    set(index, {sprt::key::texture, 0x12340FFFu});
    EXPECT_EQ(sprite_of(index).u16(sprt::sprite::image_id), sprt::no_image) << "0x0FFF removes the picture";
    set(index, {sprt::key::texture, 3}); // loaded above
    EXPECT_EQ(sprite_of(index).u16(sprt::sprite::image_id), 3);
    // load_texture took the one reference, so this release unloads texture 3. The sprite holds
    // none of its own, and that is why setting the same id again finds nothing.
    call(qzAssetRelease, {four_cc("QZTX"), 3});
    set(index, {sprt::key::texture, 3});
    EXPECT_EQ(sprite_of(index).u16(sprt::sprite::image_id), sprt::no_image) << "a texture that is not loaded";
}

TEST_F(Sprites, DrawAllWithoutADrawableSpriteWritesTheBareTwoDimensionalPass) {
    // Each sprite fails one condition only: the first has a picture and is enabled but not
    // visible, the second is enabled and visible but has no picture.
    const int32_t hidden = alloc_sprite();
    set(hidden, {sprt::key::bitmap, 0, sprt::key::enabled, 1}); // not visible
    const int32_t bare = alloc_sprite();
    set(bare, {sprt::key::enabled, 1, sprt::key::visible, 1}); // no picture
    sprite_slot(sprt::slot::draw_all);
    const std::vector<Command> commands = commands_from(list_);
    ASSERT_EQ(commands.size(), 13u) << "begin's eleven commands and end's two, its end of list dropped";
    EXPECT_EQ(commands.front(), (Command{0xE7000000u, 0}));
    EXPECT_EQ(commands[10], (Command{0xE200001Cu, 0x0F0A7008u}));
    EXPECT_EQ(commands[11], (Command{0xD7000000u, 0x80008000u}));
    EXPECT_EQ(commands[12], (Command{0xFCFFFFFFu, 0xFFFE793Cu}));
    // The pointer stops after 13 commands, at byte 104, so the next writer overwrites this end of
    // list and the display list can go on.
    EXPECT_EQ(ram.read_u32(list_ + 13 * 8), 0xDF000000u) << "written, then left behind the pointer";
    EXPECT_EQ(calls_to(four_cc("STAT"), sprt::stat_slot::reset_combiner).size(), 1u);
}

} // namespace
} // namespace sprites_test
} // namespace engine_test
