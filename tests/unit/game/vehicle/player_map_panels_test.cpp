// The map panels: the close-up map drawn by the track data into the work buffer and copied
// into the panel's texture with the odd rows' words swapped, the textures it refuses, the
// rows it keeps within the texture's bytes, its marker and frame; and the course overview
// with its map, the car module's cars and the players' cars.
#include <gtest/gtest.h>

#include "player_step_world.h"

namespace vehicle_test {
namespace player_map_panels_test {
namespace {

namespace car_record = game::car::car::car_record;

// A row is 64 texels of 4 bits, that is 32 bytes or 8 words. Six rows use 192 of the 256 bytes
// allocated for the texels and for the buffer, leaving two rows to reveal writes past the end.
constexpr uint32_t rows = 6;

// The fixture hand-builds a texture the close-up map accepts, and replaces the track data's
// drawing with numbered words, so that each word can be followed from the work buffer into the
// texels.
class MapPanels : public PlayerStepWorld {
protected:
    void SetUp() override {
        PlayerStepWorld::SetUp();
        with_track_data();
        // The close-up routine is called with channel 0 and finds its player through this first
        // entry.
        ram.write_u32(cell(plyr_state::players_by_channel), record_);
        texture_ = alloc(0x28);
        ram.fill(texture_, 0x28, 0);
        texels_ = alloc(32 * 8);
        // The texels and the buffer get different fill patterns, so an untouched word also tells
        // which of the two it belongs to.
        ram.fill(texels_, 32 * 8, 0xAB);
        buffer_ = alloc(32 * 8);
        ram.fill(buffer_, 32 * 8, 0xCD);
        // The fields the panel relies on are the texel address at 0x0C, the size in bytes at 0x1A,
        // the width at 0x1C, the rows at 0x1E and the bits per texel at 0x24. The byte at 0x21
        // must not be 0, which stands for a texture with palettes.
        ram.write_u32(texture_ + 0x0C, texels_);
        ram.write_u16(texture_ + 0x1A, 32 * rows);
        ram.write_u16(texture_ + 0x1C, 64);
        ram.write_u16(texture_ + 0x1E, rows);
        ram.write_u8(texture_ + 0x21, 1);
        ram.write_u8(texture_ + 0x24, 4);
        step_textures()[251] = texture_;
        ram.write_u32(cell(plyr_state::solo_buffer), buffer_);
        // The track data draws word k as k + 1 into every word it has room for.
        spy_behaviours()[{four_cc("tdta"), plyr::track_slot::draw_track_map}] = [this](uint8_t* rdram,
                                                                                       trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // The fourth argument is the row count, so eight words a row are written and nothing
            // beyond the rows asked for.
            for (uint32_t k = 0; k < 8 * args.word(3); ++k) {
                ram.write_u32(args.word(1) + 4 * k, k + 1);
            }
        };
        spy_behaviours()[{four_cc("cara"), plyr::cara_slot::get_colour}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // Indices from 21 up answer white, which lets a test tell a car with a colour of its
            // own from one outside the table.
            const bool known = args.word(0) < 21;
            ram.write_u8(args.word(1), known ? 200 : 255);
            ram.write_u8(args.word(2), known ? 100 : 255);
            ram.write_u8(args.word(3), known ? 40 : 255);
        };
        ram.write_u32(car_object_ + car_record::colour_index, 4);
    }
    // The arguments are the channel and the panel's left and top edge; the map's rectangle starts
    // at (235, 36).
    void close_up() { routine(plyr::plyr_drawCloseUpMap_offset, {0, 235, 36}); }
    struct Rect {
        uint32_t texture;
        std::array<int32_t, 4> corners;
        bool operator==(const Rect&) const = default;
    };
    std::vector<Rect> rects() {
        std::vector<Rect> out;
        // Rectangles carry no texture of their own, so the walk goes through the calls in order
        // and pairs each rectangle with the texture set last.
        uint32_t texture = 0;
        for (const SpyCall& c : spy_calls()) {
            if (c.tag == four_cc("STAT") && c.slot == plyr::stat_slot::set_texture_index) {
                texture = c.word(0);
            }
            if (c.tag == four_cc("STAT") && c.slot == plyr::stat_slot::draw_rect) {
                out.push_back({texture,
                               {static_cast<int32_t>(c.word(0)), static_cast<int32_t>(c.word(1)),
                                static_cast<int32_t>(c.word(2)), static_cast<int32_t>(c.word(3))}});
            }
        }
        return out;
    }
    std::vector<std::array<float, 4>> colours() {
        std::vector<std::array<float, 4>> out;
        for (const SpyCall& c : calls_to(four_cc("GMGR"), plyr::gmgr_slot::set_prim_fill_color_f)) {
            out.push_back({c.f12, c.f14, c.single_word(2), c.single_word(3)});
        }
        return out;
    }

    uint32_t texture_ = 0, texels_ = 0, buffer_ = 0;
};

TEST_F(MapPanels, TheCloseUpMapIsCopiedIntoItsTextureWithTheOddRowsWordsSwapped) {
    close_up();
    const SpyCall drawn = calls_to(four_cc("tdta"), plyr::track_slot::draw_track_map).at(0);
    EXPECT_EQ(drawn.registers(), (std::array<uint32_t, 4>{record_, buffer_, 64, rows}));
    // N64 texture memory expects the two words of each 64-bit group exchanged on odd rows. In row
    // 1, word 0 therefore holds the buffer's word 9, with value 10, and word 1 holds word 8, with
    // value 9.
    for (uint32_t q = 0; q < rows; ++q) {
        for (uint32_t w = 0; w < 8; ++w) {
            const uint32_t from = (q % 2 == 0) ? w : (w ^ 1u);
            EXPECT_EQ(ram.read_u32(texels_ + 32 * q + 4 * w), 8 * q + from + 1) << "row " << q << ", word " << w;
        }
    }
    EXPECT_EQ(ram.read_u32(texels_ + 32 * rows), 0xABABABABu) << "nothing past the texture's rows";
    // Corners are inclusive: 64 texels from 235 end at 298 and 6 rows from 36 end at 41. The order
    // matters because later pictures cover earlier ones: the map, then the marker, then the frame
    // over the same area as the map.
    const std::vector<Rect> expected = {{251, {235, 298, 36, 41}}, {55, {260, 265, 49, 54}}, {54, {235, 298, 36, 41}}};
    EXPECT_EQ(rects(), expected);
    const float k = 0.625f;
    // The car's colour bytes are scaled by 0.625, so 200, 100 and 40 become 125, 62.5 and 25.
    EXPECT_EQ(colours(), (std::vector<std::array<float, 4>>{{200 * k, 100 * k, 40 * k, 1.0f}}));
    const std::vector<std::pair<char, int32_t>> timed = {{'+', 24}, {'-', 24}};
    EXPECT_EQ(player_main_segment().profile_events, timed) << "the drawing timed in its section";
}

TEST_F(MapPanels, ATextureWithMoreRowsThanItsBytesHoldCopiesOnlyTheRowsThatFit) {
    ram.write_u16(texture_ + 0x1E, 8);
    // The texture claims 8 rows but has 128 bytes, enough for 4, and the byte size has to win.
    ram.write_u16(texture_ + 0x1A, 32 * 4);
    close_up();
    // Row 3 is the last that fits and is odd, so its word 1 comes from the buffer's word 24, which
    // holds 25.
    EXPECT_EQ(ram.read_u32(texels_ + 32 * 3 + 4), 8 * 3 + 0 + 1);
    EXPECT_EQ(ram.read_u32(texels_ + 32 * 4), 0xABABABABu);
    EXPECT_EQ(ram.read_u32(buffer_ + 32 * 4), 0xCDCDCDCDu) << "the buffer cleared and drawn only as far as it holds";
    EXPECT_EQ(ram.read_u32(buffer_ + 32 * 3 + 28), 32u);
}

TEST_F(MapPanels, TheCloseUpMapIsNotDrawnForATextureItCannotFill) {
    struct Case {
        const char* what;
        uint32_t field;
        uint32_t bytes;
        uint32_t value;
    };
    // Cases with a byte count overwrite that field of the texture. With a count of 0 the field
    // number is only a selector: 0 removes the work buffer, 1 makes the shared buffer the panel's
    // own texels, and 2 removes the texture.
    const Case cases[] = {{"no texels", 0x0C, 4, 0},
                          {"palettes", 0x21, 1, 0},
                          {"eight-bit texels", 0x24, 1, 8},
                          {"no work buffer", 0, 0, 0},
                          {"the texels shared this frame", 1, 0, 0},
                          {"no texture", 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spy_calls().clear();
        if (c.bytes == 4) {
            ram.write_u32(texture_ + c.field, c.value);
        } else if (c.bytes == 1) {
            ram.write_u8(texture_ + c.field, static_cast<uint8_t>(c.value));
        } else if (c.field == 0) {
            ram.write_u32(cell(plyr_state::solo_buffer), 0);
        } else if (c.field == 1) {
            spy_behaviours()[{four_cc("TEXT"), plyr::text_slot::peek_shared_buffer}] =
                [this](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, texels_); };
        } else {
            step_textures().clear();
        }
        close_up();
        EXPECT_TRUE(rects().empty());
        EXPECT_TRUE(calls_to(four_cc("tdta")).empty());
        // The buffer keeps its fill pattern, so the refusal comes before the buffer is cleared as
        // well as before anything is drawn.
        EXPECT_EQ(ram.read_u32(buffer_), 0xCDCDCDCDu) << "the buffer untouched";
        // As it was for the next case.
        ram.write_u32(texture_ + 0x0C, texels_);
        // Every field a case may have changed is put back, otherwise a later case could be refused
        // for an earlier one's reason.
        ram.write_u8(texture_ + 0x21, 1);
        ram.write_u8(texture_ + 0x24, 4);
        ram.write_u32(cell(plyr_state::solo_buffer), buffer_);
        spy_behaviours().erase({four_cc("TEXT"), plyr::text_slot::peek_shared_buffer});
        step_textures()[251] = texture_;
    }
    // A shared buffer other than the panel's texels does not stop it.
    spy_behaviours()[{four_cc("TEXT"), plyr::text_slot::peek_shared_buffer}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 0x80200000u);
    };
    close_up();
    EXPECT_EQ(rects().size(), 3u);
}

TEST_F(MapPanels, TheOverviewShowsTheSceneMapWithTheCarsOfTheCarModuleAndThePlayersCars) {
    ram.write_u32(scene_ + 0x0C, 2); // map 243, scale 0.09375, at (202, 152) with one player
    picture_sizes_[243] = {80, 60};
    picture_sizes_[1357] = {5, 3};
    picture_sizes_[55] = {7, 9};
    const uint32_t listed[] = {alloc(car_record::size), alloc(car_record::size)};
    for (const uint32_t car : listed) {
        ram.fill(car, car_record::size, 0);
    }
    ram.write_u32(listed[1], 1); // not marked in the first list
    // The position is read from the matrix's translation, which starts at 0x30.
    put_floats(listed[0] + car_record::world_matrix + 0x30, {100.0f, -50.0f});
    // Index 30 lies outside the 21 colours the spy knows, so this car comes out white.
    ram.write_u32(listed[0] + car_record::colour_index, 30);
    put_floats(car_object_ + car_record::world_matrix + 0x30, {-20.0f, 40.0f});
    spy_behaviours()[{four_cc("cara"), plyr::cara_slot::list_cars}] = [&listed, this](uint8_t* rdram,
                                                                                     trelic_context* ctx) {
        const uint32_t out = game::kit::Arguments(rdram, ctx).word(0);
        ram.write_u32(out, listed[0]);
        ram.write_u32(out + 4, listed[1]);
        game::kit::return_unsigned(ctx, 2);
    };
    routine(plyr::plyr_drawOverviewMap_offset);
    // The car at (100, -50) is 9.375, -4.6875 map pixels off the map's centre (242, 182).
    const std::vector<Rect> expected = {{243, {202, 281, 152, 211}},
                                        {1357, {40 + 202 + 9 - 2, 40 + 202 + 9 - 2 + 4, 30 + 152 - 4 - 1, 30 + 152 - 4 - 1 + 2}},
                                        {55, {40 + 202 - 1 - 3, 40 + 202 - 1 - 3 + 6, 30 + 152 + 3 - 4, 30 + 152 + 3 - 4 + 8}}};
    // Offsets are cut toward zero and half the picture's size is taken off. The listed car's 9.375
    // and -4.6875 become 9 and -4, so its 5 x 3 picture starts at (249, 177). The player's car at
    // (-20, 40) is -1.875 and 3.75 off, cut to -1 and 3, so its 7 x 9 picture starts at (238,
    // 181).
    EXPECT_EQ(rects(), expected);
    const float grey = 0.8125f;
    const std::vector<std::array<float, 4>> tints = {
        {grey, grey, grey, 0.7f}, {255 * 0.5f, 255 * 0.5f, 255 * 0.5f, grey}, {200 * 0.9375f, 100 * 0.9375f, 40 * 0.9375f, grey}};
    EXPECT_EQ(colours(), tints) << "white for a colour outside the table";

    // Two players: the other place on the screen.
    spy_calls().clear();
    ram.write_u32(cell(plyr_state::player_count), 2);
    routine(plyr::plyr_drawOverviewMap_offset);
    // Only the origin moves, to (212, 22); the 80 x 60 map still ends 79 and 59 further on.
    EXPECT_EQ(rects().at(0), (Rect{243, {212, 291, 22, 81}}));
    // No map for the scene: nothing.
    spy_calls().clear();
    ram.write_u32(scene_ + 0x0C, static_cast<uint32_t>(-1));
    routine(plyr::plyr_drawOverviewMap_offset);
    // No neighbour is called at all, so the routine leaves before it sets any render state.
    EXPECT_TRUE(spy_calls().empty());
}

} // namespace
} // namespace player_map_panels_test
} // namespace vehicle_test
