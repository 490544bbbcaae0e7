// Drawing sprite records: the exact command words of the 2D pass, decoded into texture
// rectangles and block loads for the 100 x 40 example, the position biases of the image,
// scaling, clipping, copy mode, the mode memory between records, filled rectangles,
// palettes, the split YUV load, and pool passes inlined into the frame's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/engine/textures/bitmap_assets.h"
#include "game/kit/guest_record.h"
#include "sprite_world.h"
#include "synthetic_rom/bitmap_asset_builder.h"

namespace engine_test {
namespace sprite_drawing_test {
namespace {

namespace sprt = game::engine::sprites;
namespace qzbt = game::engine::bitmap_assets;
using game::kit::GuestRecord;
using Prototype = game::kit::ArgumentLayout::Prototype;
using namespace sprt::sprite_draw;

constexpr uint32_t physical(uint32_t address) {
    // Drops the segment bits of a CPU address, 0x80123450 becoming 0x00123450, the form in which
    // the expected commands carry their image addresses.
    return address & 0x1FFFFFFFu;
}

/// A texture rectangle as the RDP reads it: edges in 10.2, s and t in S10.5, steps in S5.10.
struct Rectangle {
    // Edges count quarter pixels, so pixel 10 is 40. In s and t one texel is 32, and a step of
    // 1024 is one texel per pixel.
    uint32_t left;
    uint32_t top;
    uint32_t right;
    uint32_t bottom;
    int16_t s;
    int16_t t;
    int16_t dsdx;
    int16_t dtdy;
    bool operator==(const Rectangle&) const = default;
};

/// A block load into TMEM by load tile 7: the image, its format and size, the last texel, dxt.
struct BlockLoad {
    uint32_t format;
    uint32_t size;
    uint32_t address;
    // The index of the last texel, one less than the count: 511 for a 32 x 16 block.
    uint32_t last_texel;
    uint32_t dxt;
    bool operator==(const BlockLoad&) const = default;
};

std::vector<Rectangle> rectangles_in(const std::vector<Command>& list) {
    std::vector<Rectangle> found;
    // A texture rectangle takes three commands, so the search stops two before the end; adding to
    // `i` rather than subtracting from the size keeps a short list from wrapping round.
    for (size_t i = 0; i + 2 < list.size(); ++i) {
        const auto [w0, w1] = list[i];
        if (w0 >> 24 != 0xE4 || list[i + 1].first != 0xE1000000u || list[i + 2].first != 0xF1000000u) {
            continue;
        }
        // The first word holds the lower right corner and the second the upper left. 0xE40A8090
        // with 0x00028050 reads as right 168, bottom 144, left 40 and top 80, which is pixels 10
        // to 42 by 20 to 36.
        found.push_back({(w1 >> 12) & 0xFFF, w1 & 0xFFF, (w0 >> 12) & 0xFFF, w0 & 0xFFF,
                         static_cast<int16_t>(list[i + 1].second >> 16), static_cast<int16_t>(list[i + 1].second),
                         static_cast<int16_t>(list[i + 2].second >> 16), static_cast<int16_t>(list[i + 2].second)});
    }
    return found;
}

std::vector<BlockLoad> block_loads_in(const std::vector<Command>& list) {
    std::vector<BlockLoad> found;
    uint32_t image = 0;
    uint32_t address = 0;
    for (const auto& [w0, w1] : list) {
        if (w0 >> 24 == 0xFD) {
            // The image is remembered until the next one is set, because a load command names no
            // source itself. In 0xFD700000 the format is 3 and the size 2.
            image = w0;
            address = w1;
        } else if (w0 >> 24 == 0xF3 && (w1 >> 24) == 7) {
            found.push_back({(image >> 21) & 7, (image >> 19) & 3, address, (w1 >> 12) & 0xFFF, w1 & 0xFFF});
        }
    }
    return found;
}

/// A caller's own drawing record.
struct RecordSpec {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint16_t attributes = 0;
    uint32_t colour = 0xFFFFFFFFu;
    // In the RDP's coding, format 0 with size 2 is 16-bit RGBA.
    uint8_t format = 0;
    uint8_t texel_size = 2;
    int16_t row_height = 0;
    int16_t load_height = 0;
    // With no tiles the record is drawn as a filled rectangle in its colour.
    uint32_t tiles = 0;
    int16_t tile_count = 0;
};

class SpriteDrawing : public SpriteWorld {
protected:
    void SetUp() override {
        auto example = synthetic_rom::BitmapAsset::of(3, 16, 100, 128, 40, 32, 16);
        example.with_patterned_texels(0x42);
        // Set before the base class builds the world, which needs the file for 'QZBT' id 0.
        bitmap_files_ = {synthetic_rom::write_bitmap_file(example)};
        SpriteWorld::SetUp();
        // Room for 64 records at the 0x80 spacing make_record() uses.
        records_ = alloc(0x2000);
    }

    void begin() { sprite_slot(sprt::slot::begin, {pointer_word_}); }
    void end() { sprite_slot(sprt::slot::end, {pointer_word_}); }
    /// Draws `draw` at `at`; the commands it wrote.
    std::vector<Command> draw_at(uint32_t draw, uint32_t at) {
        const GuestRecord record(rdram(), draw);
        // `list_start` tells the drawing where to write and `list_next` receives where it stopped.
        // Clearing the latter keeps a value from an earlier draw from passing as a result.
        record.set_u32(list_start, at);
        record.set_u32(list_next, 0);
        // A drawn record answers with its start. A hidden one answers 0, so it cannot go through
        // this helper.
        EXPECT_EQ(sprite_slot(sprt::slot::draw, {draw}).v0, at);
        return commands_between(at, record.u32(list_next));
    }
    // Each draw reuses the same spot, well beyond the pass's own commands, so the list behind
    // `pointer_word_` holds only what begin and end wrote.
    std::vector<Command> draw(uint32_t record) { return draw_at(record, list_ + 0x4000); }

    /// Pool sprite 0 showing the example bitmap at (x, y).
    uint32_t example_sprite(int16_t x, int16_t y) {
        // The first call yields sprite 0 and a second call the next one. The position is written
        // straight into the record, and the casts keep negative values as their 16-bit pattern.
        const int32_t index = static_cast<int32_t>(sprite_slot(sprt::slot::alloc).v0);
        call_slot(sprt_, sprt::slot::set, {static_cast<uint32_t>(index), sprt::key::bitmap, 0, 0});
        const GuestRecord record(rdram(), draw_record(index));
        record.set_u16(sprt::sprite_draw::x, static_cast<uint16_t>(x));
        record.set_u16(sprt::sprite_draw::y, static_cast<uint16_t>(y));
        return record.address();
    }
    uint32_t make_record(const RecordSpec& blueprint) {
        const uint32_t address = records_ + 0x80 * next_record_++;
        // Clears the fields the blueprint does not cover, such as the palette's, so no record
        // starts with leftovers.
        ram.fill(address, 68, 0);
        const GuestRecord record(rdram(), address);
        record.set_u16(x, static_cast<uint16_t>(blueprint.x));
        record.set_u16(y, static_cast<uint16_t>(blueprint.y));
        record.set_u16(width, static_cast<uint16_t>(blueprint.width));
        record.set_u16(height, static_cast<uint16_t>(blueprint.height));
        record.set_f32(scale_x, 1.0f);
        record.set_f32(scale_y, 1.0f);
        record.set_u16(attributes, blueprint.attributes);
        // One 32-bit store fills red, green, blue and alpha together.
        record.set_u32(red, blueprint.colour);
        record.set_u8(format, blueprint.format);
        record.set_u8(texel_size, blueprint.texel_size);
        record.set_u16(row_height, static_cast<uint16_t>(blueprint.row_height));
        record.set_u16(load_height, static_cast<uint16_t>(blueprint.load_height));
        record.set_u32(tiles, blueprint.tiles);
        record.set_u16(tile_count, static_cast<uint16_t>(blueprint.tile_count));
        return address;
    }
    /// One tile record: (width, imageWidth, texels, height, paletteOffset).
    uint32_t make_tile(int16_t tile_width, int16_t image_width, uint32_t texels, int16_t tile_height,
                       int16_t palette_offset) {
        const uint32_t address = alloc(16);
        const GuestRecord tile(rdram(), address);
        tile.set_u16(qzbt::bitmap_tile::width, static_cast<uint16_t>(tile_width));
        tile.set_u16(qzbt::bitmap_tile::image_width, static_cast<uint16_t>(image_width));
        // Clears s and, in the same store, the 16-bit t behind it.
        tile.set_u32(qzbt::bitmap_tile::s, 0);
        tile.set_u32(qzbt::bitmap_tile::texels, texels);
        tile.set_u16(qzbt::bitmap_tile::height, static_cast<uint16_t>(tile_height));
        tile.set_u16(qzbt::bitmap_tile::palette_offset, static_cast<uint16_t>(palette_offset));
        return address;
    }

    uint32_t records_ = 0;
    // Not reset by SetUp(), so a test that sets the world up again continues with the next record
    // place.
    uint32_t next_record_ = 0;
};

TEST_F(SpriteDrawing, BeginAndEndWriteTheTwoDimensionalPassesFrame) {
    begin();
    // The modes a pass starts from: one-cycle mode, texturing on, no alpha compare, no perspective
    // correction, bilinear filtering and no palette. Records later write only their differences
    // from this state, so a change here shifts what they must emit.
    EXPECT_EQ(commands_from(list_),
              (std::vector<Command>{{0xE7000000u, 0},
                                    {0xE3000A01u, 0},
                                    {0xD7000002u, 0x80008000u},
                                    {0xE2001E01u, 0},
                                    {0xE3000C00u, 0},
                                    {0xE3001201u, 0x00002000u},
                                    {0xE3001402u, 0x00000C00u},
                                    {0xE3000D01u, 0},
                                    {0xE3000F00u, 0},
                                    {0xE3001001u, 0},
                                    {0xE200001Cu, 0x0F0A7008u}}));
    EXPECT_EQ(ram.read_u32(cell(sprt::state::scissor_x_max)), 320u);
    EXPECT_EQ(ram.read_u32(cell(sprt::state::scissor_y_max)), 240u);

    // The last record's blending and alpha compare are put back.
    const uint32_t after_begin = ram.read_u32(pointer_word_);
    // Attributes 0x0003 turn on blending and alpha compare, which gives end() something to
    // restore. The record's own commands go elsewhere, so what follows `after_begin` comes from
    // end() alone.
    draw(make_record({.width = 4, .height = 4, .attributes = 0x0003}));
    end();
    EXPECT_EQ(commands_from(after_begin), (std::vector<Command>{{0xD7000000u, 0x80008000u},
                                                                {0xFCFFFFFFu, 0xFFFE793Cu},
                                                                {0xE200001Cu, 0x0F0A4000u},
                                                                {0xE2001E01u, 0},
                                                                {0xDF000000u, 0}}));
}

TEST_F(SpriteDrawing, TheExamplePictureIsDrawnTileByTileWithOneBlockLoadEach) {
    // Zero biases put the edges on whole pixels.
    set_biases(0.0f, 0.0f, 0.0f);
    begin();
    const uint32_t record = example_sprite(10, 20);
    const std::vector<Command> list = draw(record);
    const uint32_t tiles_at = GuestRecord(rdram(), record).u32(tiles);
    const uint32_t texels0 = ram.read_u32(tiles_at + qzbt::bitmap_tile::texels);

    // The record's opening and its first tile, word for word.
    ASSERT_GE(list.size(), 15u);
    // The first tile traced: the load covers texels 0 to 0x1FF, the drawing tile has lines of 8
    // words (32 texels * 2 bytes), its size is 31 by 15 in quarter units (0x7C, 0x3C), and the
    // rectangle spans pixels 10 to 42 by 20 to 36. The next tile's image begins 1024 bytes further
    // on.
    const std::vector<Command> opening(list.begin(), list.begin() + 15);
    EXPECT_EQ(opening, (std::vector<Command>{{0xFA000000u, 0xFFFFFFFFu},
                                             {0xFC119623u, 0xFF2FFFFFu},
                                             {0xFD700000u, physical(texels0)},
                                             {0xF5700000u, 0x07080200u},
                                             {0xE6000000u, 0},
                                             {0xF3000000u, 0x071FF000u},
                                             {0xE7000000u, 0},
                                             {0xF5701000u, 0x00080200u},
                                             {0xF2000000u, 0x0007C03Cu},
                                             {0xE40A8090u, 0x00028050u},
                                             {0xE1000000u, 0},
                                             {0xF1000000u, 0x04000400u},
                                             {0xE7000000u, 0},
                                             {0xFD700000u, physical(texels0 + 1024)},
                                             {0xF5700000u, 0x07080200u}}));
    // Colour and combiner once, eleven commands for each of the twelve tiles, then the end of the
    // list: 135 in all.
    EXPECT_EQ(list.size(), 2u + 12 * 11 + 1);
    EXPECT_EQ(list.back(), (Command{0xDF000000u, 0}));

    // Columns 10, 42, 74, 106 (the last 4 wide), rows 20, 36, 52 (the last 8 high).
    std::vector<Rectangle> expected;
    // One more edge than there are columns or rows, so that each tile ends exactly where its
    // neighbour begins: 106 + 4 = 110 and 52 + 8 = 60.
    const uint32_t lefts[] = {10, 42, 74, 106, 110};
    const uint32_t tops[] = {20, 36, 52, 60};
    for (uint32_t row = 0; row < 3; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            expected.push_back({4 * lefts[column], 4 * tops[row], 4 * lefts[column + 1], 4 * tops[row + 1], 0, 0,
                                1024, 1024});
        }
    }
    EXPECT_EQ(rectangles_in(list), expected);
    std::vector<BlockLoad> loads;
    for (uint32_t tile = 0; tile < 12; ++tile) {
        const uint32_t texels = ram.read_u32(tiles_at + 16 * tile + qzbt::bitmap_tile::texels);
        loads.push_back({3, 2, physical(texels), 511, 0}); // 32 x 16 texels, dxt 0 for IA
    }
    EXPECT_EQ(block_loads_in(list), loads);
    // `list_next` points just past the end command, 135 * 8 bytes after the start. A caller that
    // wants to continue the list has to step back over that command.
    EXPECT_EQ(GuestRecord(rdram(), record).u32(list_next), list_ + 0x4000 + 8 * static_cast<uint32_t>(list.size()));
}

TEST_F(SpriteDrawing, PositionBiasesScaleAndClippingPlaceTheEdges) {
    struct Case {
        const char* name;
        bool image_biases;
        int16_t x;
        float scale;
        // The steps are 1024 / scale, so 1.1 gives 931 and 2 gives 512. A tile cut at the left
        // edge starts further into its texels: at x = -10 the rectangle begins at 0 with s = 10 *
        // 32 = 320.
        Rectangle first;
        uint32_t second_left;
        // At x = -40 the first column ends at -8, so its three tiles are dropped and nine remain.
        // The second column then starts at -8, which gives s = 8 * 32 = 256 and a right edge of
        // 24.
        size_t count;
    };
    // With the image's biases (0.375, 0.8125, 0.1875) at scale 1.1 the first tile's right
    // edge is trunc(45.2 + 0.8125) and the second's left trunc(45.2 + 0.1875).
    const Case cases[] = {
        {"image biases", true, 10, 1.1f, {40, 80, 184, 152, 0, 0, 931, 931}, 4 * 45, 12},
        {"no biases", false, 10, 1.1f, {40, 80, 180, 148, 0, 0, 931, 931}, 4 * 45, 12},
        {"scale 2", false, 10, 2.0f, {40, 80, 296, 208, 0, 0, 512, 512}, 4 * 74, 12},
        {"left of the box", false, -10, 1.0f, {0, 80, 88, 144, 320, 0, 1024, 1024}, 4 * 22, 12},
        {"first column outside", false, -40, 1.0f, {0, 80, 96, 144, 256, 0, 1024, 1024}, 4 * 24, 9},
    };
    // The first case depends on the bias stored in the module's image, so that value is checked
    // before the table is trusted.
    ASSERT_EQ(image_word(four_cc("SPRT"), sprt::state::position_bias1), bits(0.8125f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.image_biases) {
            set_biases(0.0f, 0.0f, 0.0f);
        }
        begin();
        const uint32_t record = example_sprite(c.x, 20);
        // Scales sprite 0, the one example_sprite() just took from a fresh pool.
        call_slot(sprt_, sprt::slot::set, {0, sprt::key::scale, bits(c.scale), bits(c.scale), 0});
        const std::vector<Rectangle> found = rectangles_in(draw(record));
        ASSERT_EQ(found.size(), c.count);
        EXPECT_EQ(found[0], c.first);
        EXPECT_EQ(found[1].left, c.second_left);
        sprite_slot(sprt::slot::free, {0});
        // Each case gets a new world, because overwritten biases and the mode memory would
        // otherwise carry over. After the last case a live world is left for the test framework's
        // own TearDown().
        TearDown();
        SpriteDrawing::SetUp();
    }
}

TEST_F(SpriteDrawing, CopyModeStepsFourTexelsAndDrawsOnePixelLess) {
    set_biases(0.0f, 0.0f, 0.0f);
    begin();
    const uint32_t texels = alloc(512);
    // The tile's own height is 0, yet eight rows are loaded and drawn: the rows come from the
    // record.
    const uint32_t tile = make_tile(16, 16, texels, 0, 0);
    const uint32_t record = make_record({.x = 5, .y = 6, .width = 16, .height = 8, .attributes = 0x0020,
                                         .format = 0, .texel_size = 2, .row_height = 8, .load_height = 8,
                                         .tiles = tile, .tile_count = 1});
    // The RDP's copy mode handles four pixels at a time, hence the s step of 0x1000, four texels,
    // beside a t step of 0x400, one. Right and bottom edges are included in this mode, so they sit
    // one pixel lower: 5 + 16 - 1 = 20 and 6 + 8 - 1 = 13, or 0x50 and 0x34 in quarter pixels.
    // One-cycle mode is restored before the list ends.
    EXPECT_EQ(draw(record), (std::vector<Command>{{0xFA000000u, 0xFFFFFFFFu},
                                                  {0xFC11FE23u, 0xFFFFF3F9u},
                                                  {0xE3000A01u, 0x00200000u},
                                                  {0xFD100000u, physical(texels)},
                                                  {0xF5100000u, 0x07080200u},
                                                  {0xE6000000u, 0},
                                                  {0xF3000000u, 0x0707F200u},
                                                  {0xE7000000u, 0},
                                                  {0xF5100800u, 0x00080200u},
                                                  {0xF2000000u, 0x0003C01Cu},
                                                  {0xE4050034u, 0x00014018u},
                                                  {0xE1000000u, 0},
                                                  {0xF1000000u, 0x10000400u},
                                                  {0xE7000000u, 0},
                                                  {0xE3000A01u, 0},
                                                  {0xDF000000u, 0}}));
}

TEST_F(SpriteDrawing, RecordsWriteOnlyTheModesThatChangedSinceTheLastOne) {
    begin();
    const auto modes_of = [this](uint16_t attributes) {
        const std::vector<Command> list = draw(make_record({.width = 2, .height = 2, .attributes = attributes}));
        std::vector<Command> modes;
        for (const Command& command : list) {
            // Mode changes come ahead of the colour command, so everything before it is what this
            // record had to switch.
            if (command.first == 0xFA000000u) {
                break;
            }
            modes.push_back(command);
        }
        return modes;
    };
    // Render mode, the blend colour whose alpha of 1 is the threshold, and alpha compare. The
    // filter is missing because begin() already set the one this record wants.
    const std::vector<Command> all_on = {{0xE200001Cu, 0x00504240u}, {0xF9000000u, 0xFFFFFF01u}, {0xE2001E01u, 1}};
    EXPECT_EQ(modes_of(0x0003), all_on);
    EXPECT_EQ(modes_of(0x0003), std::vector<Command>{}) << "the same attributes again";
    // The draws in this test build on one another, so their order matters. This one writes no
    // modes although 0x0080 alone selects another filter, as the last check shows, and it makes
    // the next record write every group again.
    EXPECT_EQ(modes_of(0x0483), std::vector<Command>{}) << "external modes write nothing";
    std::vector<Command> every_group = all_on;
    every_group.push_back({0xE3001201u, 0x00002000u});
    EXPECT_EQ(modes_of(0x0003), every_group) << "after external modes every group counts as changed";
    // Blending and alpha compare go off and the filter changes to 0x3000. The blend colour is not
    // rewritten, since it has no effect with alpha compare off.
    EXPECT_EQ(modes_of(0x0080), (std::vector<Command>{{0xE200001Cu, 0x0F0A7008u}, {0xE2001E01u, 0},
                                                     {0xE3001201u, 0x00003000u}}));

    // A hidden record writes nothing and changes nothing.
    const uint32_t hidden = make_record({.width = 2, .height = 2, .attributes = 0x0004});
    // Marker values: both must survive, which shows that the hidden record left its output field
    // and the module's memory alone.
    GuestRecord(rdram(), hidden).set_u32(list_next, 0x80123450u);
    ram.write_u32(cell(sprt::state::last_texels), 0x1234u);
    EXPECT_EQ(sprite_slot(sprt::slot::draw, {hidden}).v0, 0u);
    EXPECT_EQ(GuestRecord(rdram(), hidden).u32(list_next), 0x80123450u);
    EXPECT_EQ(ram.read_u32(cell(sprt::state::last_texels)), 0x1234u);
    // The attributes are a halfword, so they are found in the upper half of the big-endian word.
    // They are still those of the last record drawn.
    EXPECT_EQ(ram.read_u32(cell(sprt::state::last_attributes)) >> 16, 0x0080u);
}

TEST_F(SpriteDrawing, ARecordWithoutTilesFillsItsBoxAndAColourIndexedOneLoadsItsPalette) {
    begin();
    struct Case {
        uint32_t colour;
        uint32_t fill;
        Command combiner;
    };
    // Fill colours are packed to 5-5-5-1 bits and doubled, as a fill word covers two 16-bit
    // pixels. 0xFF8008C8 gives 31, 16, 1 and alpha 1, which is 0xFC03. In 0x08F8107F the alpha
    // 0x7F is below half and becomes 0, giving 0x0FC4.
    for (const Case& c : {Case{0xFF8008C8u, 0xFC03FC03u, {0xFC119623u, 0xFF2FFFFFu}},
                          Case{0x08F8107Fu, 0x0FC40FC4u, {0xFC119623u, 0xFF2FFFFFu}}}) {
        SCOPED_TRACE(std::to_string(c.colour));
        const uint32_t record = make_record({.x = 10, .y = 20, .width = 30, .height = 5, .colour = c.colour});
        // Fill mode includes its right and bottom edges, so the box ends at 10 + 30 - 1 = 39 and
        // 20 + 5 - 1 = 24, or 0x9C and 0x60 in quarter pixels. Texturing goes off and the cycle
        // type changes for the fill, and both are put back afterwards.
        EXPECT_EQ(draw(record), (std::vector<Command>{{0xFA000000u, c.colour},
                                                      c.combiner,
                                                      {0xD7000000u, 0x80008000u},
                                                      {0xE3000A01u, 0x00300000u},
                                                      {0xF7000000u, c.fill},
                                                      {0xF609C060u, 0x00028050u},
                                                      {0xE3000A01u, 0},
                                                      {0xD7000002u, 0x80008000u},
                                                      {0xDF000000u, 0}}));
    }
    // Wholly outside the box: no fill.
    EXPECT_EQ(draw(make_record({.x = 330, .y = 20, .width = 30, .height = 5})).size(), 3u);

    const uint32_t palette = alloc(64);
    const uint32_t indexed = make_record({.x = 0, .y = 0, .width = 1, .height = 1, .format = 2});
    // The start moves the destination, not the source: the colours are read from the palette's
    // first entry and go to TMEM word 256 + 16 = 0x110. The count appears as its last index, 15,
    // in 0x0703C000.
    GuestRecord(rdram(), indexed).set_u16(palette_start, 16);
    GuestRecord(rdram(), indexed).set_u16(palette_count, 16);
    GuestRecord(rdram(), indexed).set_u32(sprt::sprite_draw::palette, palette);
    const std::vector<Command> list = draw(indexed);
    ASSERT_GE(list.size(), 10u);
    // Skips the colour and the combiner. The palette mode is switched on before the load and back
    // off just ahead of the end command, so it does not leak into the next record.
    EXPECT_EQ(std::vector<Command>(list.begin() + 2, list.begin() + 10),
              (std::vector<Command>{{0xE3001001u, 0x00008000u},
                                    {0xFD100000u, physical(palette)},
                                    {0xE8000000u, 0},
                                    {0xF5000110u, 0x07000000u},
                                    {0xE6000000u, 0},
                                    {0xF0000000u, 0x0703C000u},
                                    {0xE7000000u, 0},
                                    {0xE6000000u, 0}}));
    EXPECT_EQ(list[list.size() - 2], (Command{0xE3001001u, 0}));
}

TEST_F(SpriteDrawing, AYuvTileWithItsChromaApartIsLoadedInTheSplitForm) {
    set_biases(0.0f, 0.0f, 0.0f);
    begin();
    const uint32_t texels = alloc(256);
    // The last argument, a palette offset of 1, is what marks this YUV tile as stored with its
    // chroma apart.
    const uint32_t tile = make_tile(16, 16, texels, 0, 1);
    const uint32_t record = make_record({.width = 16, .height = 4, .format = 1, .texel_size = 2, .row_height = 4,
                                         .load_height = 4, .tiles = tile, .tile_count = 1});
    const std::vector<Command> list = draw(record);
    // Conversion to RGB needs two-cycle mode, the filter-and-convert setting, the coefficients in
    // 0xEC and a combiner of its own.
    EXPECT_EQ(std::vector<Command>(list.begin() + 2, list.begin() + 7),
              (std::vector<Command>{{0xE3000A01u, 0x00100000u},
                                    {0xE3001201u, 0x00002000u},
                                    {0xE3001402u, 0x00000A00u},
                                    {0xEC15FD5Du, 0x3B78E42Au},
                                    {0xFC27FFFFu, 0x7FFD7E38u}}));
    // The luma at TMEM 256, then three chroma loads from base = texels + 32 down.
    const uint32_t base = texels + 32;
    // The five commands of one load. The image is declared as 8-bit intensity, so `count` is in
    // bytes, and a dxt of 0x400 makes a line two TMEM words, or 16 bytes.
    const auto load = [](uint32_t source, uint32_t tmem, uint32_t count) {
        return std::vector<Command>{{0xFD880000u, physical(source)},
                                    {0xF5880000u | tmem, 0x07080200u},
                                    {0xE6000000u, 0},
                                    {0xF3000000u, 0x07000400u | (count - 1) << 12},
                                    {0xE6000000u, 0}};
    };
    std::vector<Command> expected = load(texels, 256, 64);
    // The order matters, as later loads overwrite earlier ones. The first puts base to base + 31
    // in words 4 to 7, the second covers words 0 to 5 from base - 16, and the third puts base to
    // base + 15 in words 0 and 1. What stays is each 16-byte chroma line twice in a row, one for
    // every luma line.
    for (const auto& part : {load(base, 4, 32), load(base - 16, 0, 48), load(base, 0, 16)}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    // The tile is then drawn as 16-bit YUV with lines of two words, 16 by 4 texels.
    expected.push_back({0xF5300400u, 0x00080200u});
    expected.push_back({0xF2000000u, 0x0003C00Cu});
    ASSERT_GE(list.size(), 7 + expected.size());
    EXPECT_EQ(std::vector<Command>(list.begin() + 7, list.begin() + 7 + static_cast<long>(expected.size())), expected);
    // Cycle type, filter and conversion return to the values begin() set, which the next record
    // takes for granted.
    EXPECT_EQ(std::vector<Command>(list.end() - 4, list.end()),
              (std::vector<Command>{{0xE3000A01u, 0}, {0xE3001201u, 0x00002000u}, {0xE3001402u, 0x00000C00u},
                                    {0xDF000000u, 0}}));
}

TEST_F(SpriteDrawing, PoolPassesInlineTheirRecordsIntoTheFramesList) {
    set_biases(0.0f, 0.0f, 0.0f);
    const uint32_t first = example_sprite(10, 20);
    const uint32_t second = example_sprite(150, 100);
    // The attributes contain the 0x0020 bit that selected copy mode in the test above, yet no
    // cycle type change may appear in the list below.
    GuestRecord(rdram(), second).set_u16(attributes, 0x0220); // copy mode is dropped in pool passes
    call_slot(sprt_, sprt::slot::set, {0, sprt::key::enabled, 1, sprt::key::visible, 1, 0});
    call_slot(sprt_, sprt::slot::set, {1, sprt::key::enabled, 1, sprt::key::visible, 1, 0});
    sprite_slot(sprt::slot::draw_all);
    const std::vector<Command> list = commands_from(list_);
    // Eleven opening commands, 134 for each sprite and two to close make 281. A sprite drawn alone
    // has 135; the missing one is its end command, which would stop the frame's list halfway.
    EXPECT_EQ(list.size(), 11u + 2 * (2 + 12 * 11) + 2) << "each record's end of list is written over";
    EXPECT_EQ(std::count(list.begin(), list.end(), Command{0xDF000000u, 0}), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), Command{0xE3000A01u, 0x00200000u}), 0);
    EXPECT_EQ(rectangles_in(list).size(), 24u);
    // The first record starts right behind the eleven commands that open the pass, 88 bytes in.
    EXPECT_EQ(GuestRecord(rdram(), first).u32(list_start), list_ + 11 * 8);
    // One reset for the whole pass, not one for each sprite.
    EXPECT_EQ(calls_to(four_cc("STAT"), sprt::stat_slot::reset_combiner).size(), 1u);

    // One sprite alone, enabled or not; an index past the pool draws nothing.
    call_slot(sprt_, sprt::slot::set, {1, sprt::key::enabled, 0, 0});
    const uint32_t before = ram.read_u32(pointer_word_);
    sprite_slot(sprt::slot::draw_one, {1});
    // Twelve tiles although the sprite was just disabled: drawing one sprite does not look at that
    // flag.
    EXPECT_EQ(rectangles_in(commands_from(before)).size(), 12u);
    const uint32_t after = ram.read_u32(pointer_word_);
    sprite_slot(sprt::slot::draw_one, {20});
    // The pointer has not moved, so not even the opening of a pass was written.
    EXPECT_EQ(ram.read_u32(pointer_word_), after);
    // The one-sprite pass added a single reset, and the index past the pool added none.
    EXPECT_EQ(calls_to(four_cc("STAT"), sprt::stat_slot::reset_combiner).size(), 2u);
}

} // namespace
} // namespace sprite_drawing_test
} // namespace engine_test
