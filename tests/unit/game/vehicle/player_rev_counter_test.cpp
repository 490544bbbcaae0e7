// The rev counter: the dial moved so that the needle's end stays in the 32 x 32 window
// (pinned at the dial's edge when the end reaches past it), each tile's scroll record held
// still and offset to the window, only the tiles the window sees drawn, the needle and its
// shadow in the dial's matrix, and the frame on top.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/engine/textures/texture_scrolling.h"
#include "player_step_world.h"

namespace vehicle_test {
namespace player_rev_counter_test {
namespace {

namespace scroll = game::engine::texture_scrolling::scroll;

// The fixture answers the matrix calls with real arithmetic, gives tiles 231 and 232 a scroll
// record each, and runs the drawing routine at its offset in the module. The tests then rebuild
// what was drawn from the spied STAT, DGEO and FMTX calls and read the scroll records back from
// memory. Most expected numbers follow from one geometry: a window 32 pixels wide and high at (25,
// 188) over a dial whose centre is 45 from its corner and whose two tiles meet at row 45.
constexpr float needle_offset = 2.25f;

class RevCounter : public PlayerStepWorld {
protected:
    void SetUp() override {
        PlayerStepWorld::SetUp();
        // Has the spy keep the matrix that set_view points to, so that a test can read it as
        // view.matrix after the routine has returned.
        test::spies::matrix_argument_slots().insert({four_cc("FMTX"), plyr::fmtx_slot::set_view});
        auto& behave = spy_behaviours();
        // A rotation about z of row vectors, and the point through it.
        behave[{four_cc("FMTX"), plyr::fmtx_slot::rotate}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const float a = std::bit_cast<float>(args.word(1));
            // The angle arrives as the raw bits of a float. The sixteen floats are written row by
            // row, with the translation in elements 12 to 14 left at zero.
            put_floats(args.word(0), {std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        };
        behave[{four_cc("FMTX"), plyr::fmtx_slot::transform_point}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t m = args.word(0);
            // The point is read in full before the result is written, so a call whose source and
            // destination are the same address still works.
            const std::vector<float> in = floats_at(args.word(2), 3);
            std::vector<float> out(3);
            // Each result takes a column of the matrix plus the translation at +48. A half turn
            // sends (1.5, -31) to (-1.5, 31), the two needle ends the tests work with.
            for (uint32_t j = 0; j < 3; ++j) {
                out[j] = in[0] * float_at(m + 4 * j) + in[1] * float_at(m + 16 + 4 * j) + in[2] * float_at(m + 32 + 4 * j) +
                         float_at(m + 48 + 4 * j);
            }
            put_all(args.word(1), out);
        };
        for (const uint32_t tile : {231u, 232u}) {
            const uint32_t record = alloc(0x28);
            const uint32_t scrolling = alloc(scroll::record_size);
            // The filler makes an unwritten field visible: a mode, speed or offset that the
            // routine leaves alone still reads as 0xEE bytes, which is how an untouched offset is
            // recognised.
            ram.fill(scrolling, scroll::record_size, 0xEE);
            ram.write_u32(record + 0x08, scrolling);
            step_textures()[tile] = record;
            scrolls_[tile] = scrolling;
        }
    }
    /// The dial at the HUD's one-player gauge place, turned by `turn` from its rest.
    void draw(float turn) {
        // The angle is passed as float bits in an integer word. The offset is taken off first, so
        // a turn of 0 passes -2.25, the needle's rest.
        routine(plyr::plyr_drawRevCounter_offset, {25, 188, bits(-needle_offset - turn)});
    }
    struct Rect {
        uint32_t texture;
        std::array<int32_t, 4> corners;
        std::array<float, 4> uv;
        bool operator==(const Rect&) const = default;
    };
    // A rectangle does not name its texture, so the last index set before it is carried along.
    // Corners and texture coordinates both run left, right, top, bottom, and the corners are
    // inclusive: 25 to 56 is 32 columns.
    std::vector<Rect> rects() {
        std::vector<Rect> out;
        uint32_t texture = 0;
        for (const SpyCall& c : spy_calls()) {
            if (c.tag == four_cc("STAT") && c.slot == plyr::stat_slot::set_texture_index) {
                texture = c.word(0);
            }
            if (c.tag == four_cc("STAT") && c.slot == plyr::stat_slot::draw_rect) {
                out.push_back({texture,
                               {static_cast<int32_t>(c.word(0)), static_cast<int32_t>(c.word(1)),
                                static_cast<int32_t>(c.word(2)), static_cast<int32_t>(c.word(3))},
                               {c.single_word(4), c.single_word(5), c.single_word(6), c.single_word(7)}});
            }
        }
        return out;
    }
    // Used for the tile out of sight as well: both records are stilled, though only the visible
    // tile gets new offsets.
    void expect_held_still(uint32_t tile) {
        EXPECT_EQ(ram.read_u8(scrolls_[tile] + scroll::mode_s), 3u) << tile;
        EXPECT_EQ(ram.read_u8(scrolls_[tile] + scroll::mode_t), 3u);
        EXPECT_EQ(float_at(scrolls_[tile] + scroll::speed_s), 0.0f);
        EXPECT_EQ(float_at(scrolls_[tile] + scroll::speed_t), 0.0f);
    }
    std::map<uint32_t, uint32_t> scrolls_;
};

TEST_F(RevCounter, AtRestTheNeedlesEndPinsTheDialsTopEdgeAndOnlyTheUpperTileShows) {
    // The 30.5 is 45 + 1.5 - 16, the end measured from the dial's corner less half the window. In
    // y the same sum is 45 - 31 - 16 = -2, which is pinned to 0. The corner's x of -5.5 is cut to
    // -5, so the window starts 25 + 5 = 30 columns in.
    draw(0.0f);
    // The end (1.5, -31) reaches past the dial's 29: its y is pinned at 0, so the dial's
    // top-left corner stands at (25 - 30.5, 188 - 0).
    const std::vector<Rect> expected = {
        {231, {25, 56, 188, 219}, {30.0f / 89.0f, 61.0f / 89.0f, 0.0f, 31.0f / 44.0f}},
        {73, {25, 76, 188, 219}, {0.0f, 1.0f, 0.0f, 1.0f}},
    };
    EXPECT_EQ(rects(), expected);
    EXPECT_EQ(float_at(scrolls_[231] + scroll::offset_s), 2.0f * 30.0f / 32.0f) << "30 columns into the dial";
    EXPECT_EQ(float_at(scrolls_[231] + scroll::offset_t), 0.0f) << "the window's top on the tile's";
    expect_held_still(231);
    expect_held_still(232);
    EXPECT_EQ(ram.read_u32(scrolls_[232] + scroll::offset_s), 0xEEEEEEEEu) << "a tile out of sight keeps its offsets";
    const SpyCall view = calls_to(four_cc("FMTX"), plyr::fmtx_slot::set_view).at(0);
    EXPECT_EQ(view.matrix[12], -5.5f + 45.0f) << "the dial's centre";
    EXPECT_EQ(view.matrix[13], 188.0f + 45.0f);
}

TEST_F(RevCounter, TurnedHalfWayTheDialPinsAtItsBottomEdgeAndOnlyTheLowerTileShows) {
    // In y, 45 + 31 - 16 = 60 is pinned to 58, the last row from which 32 rows still fit in 90.
    // The window then covers rows 58 to 89, all below the seam at 45, so the upper tile is not
    // drawn.
    draw(std::numbers::pi_v<float>);
    const std::vector<Rect> drawn = rects();
    ASSERT_EQ(drawn.size(), 2u);
    // The end at (-1.5, 31): x 27.5, y pinned at 58; the dial's top at 130, the lower tile's at 175.
    EXPECT_EQ(drawn[0].texture, 232u);
    EXPECT_EQ(drawn[0].corners, (std::array<int32_t, 4>{25, 56, 188, 219}));
    // The window's top is 188 - 175 = 13 rows into the lower tile and its last row is 13 + 31 =
    // 44, the tile's last.
    EXPECT_FLOAT_EQ(drawn[0].uv[2], 13.0f / 44.0f);
    EXPECT_FLOAT_EQ(drawn[0].uv[3], 44.0f / 44.0f);
    // Twice the 13 rows over 32, the same scale as the columns.
    EXPECT_EQ(float_at(scrolls_[232] + scroll::offset_t), 26.0f / 32.0f);
    EXPECT_EQ(float_at(scrolls_[232] + scroll::offset_s), 54.0f / 32.0f) << "27 columns: tx 25 - (-2)";
    expect_held_still(231);
}

TEST_F(RevCounter, TheNeedleIsTwoFansInTheDialsMatrixOverTheWholeScreen) {
    draw(0.0f);
    const auto ortho = calls_to(four_cc("FMTX"), plyr::fmtx_slot::ortho_2d).at(0);
    EXPECT_EQ((std::vector<uint32_t>{ortho.word(1), ortho.word(2), ortho.word(3), ortho.word(4)}),
              (std::vector<uint32_t>{bits(0.0f), bits(319.0f), bits(0.0f), bits(239.0f)}));
    const SpyCall moved = calls_to(four_cc("FMTX"), plyr::fmtx_slot::translate).at(0);
    EXPECT_EQ((std::vector<uint32_t>{moved.word(1), moved.word(2), moved.word(3)}),
              (std::vector<uint32_t>{bits(0.0f), bits(-14.0f), bits(0.0f)}));
    std::vector<std::vector<int32_t>> vertices;
    std::vector<char> order;
    for (const SpyCall& c : calls_to(four_cc("DGEO"))) {
        if (c.slot == plyr::dgeo_slot::add_vertex) {
            // Keeps x, y and words 5 and 8, which are enough to tell the shadow (0, 128) from the
            // needle (200, 255).
            vertices.push_back({static_cast<int32_t>(c.word(0)), static_cast<int32_t>(c.word(1)),
                                static_cast<int32_t>(c.word(5)), static_cast<int32_t>(c.word(8))});
            order.push_back('v');
        } else {
            // Another DGEO call becomes a '?', so the comparison with the expected string fails on
            // it.
            order.push_back(c.slot == plyr::dgeo_slot::mark_fan ? 'm' : (c.slot == plyr::dgeo_slot::draw_fan ? 'd' : '?'));
        }
    }
    EXPECT_EQ(std::string(order.begin(), order.end()), "mvvvdmvvvd");
    // The shadow is the needle's triangle moved 2 to the left. It has to be drawn first, or it
    // would cover the needle.
    const std::vector<std::vector<int32_t>> expected = {{-1, 0, 0, 128},   {-3, 0, 0, 128},   {-2, -21, 0, 128},
                                                        {1, 0, 200, 255},  {-1, 0, 200, 255}, {0, -21, 200, 255}};
    EXPECT_EQ(vertices, expected) << "the shadow, then the red needle";
    EXPECT_EQ(calls_to(four_cc("STAT"), plyr::stat_slot::set_flags).at(0).word(0), 0x00400000u);
    EXPECT_EQ(calls_to(four_cc("STAT"), plyr::stat_slot::clear_flags).at(0).word(0), 0x00400000u);
}

TEST_F(RevCounter, ATileTheDirectoryLacksIsNotDrawnAndTheRestStill) {
    // Tile 231 is the one in sight at rest, so without it the frame, texture 73, is the one
    // rectangle left.
    step_textures().erase(231);
    draw(0.0f);
    const std::vector<Rect> drawn = rects();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texture, 73u);
}

} // namespace
} // namespace player_rev_counter_test
} // namespace vehicle_test
