// The battle's HUD: weapon icons with their uses by layout, the letter columns with the
// held kinds bright, and the player marker's placement per view (scale 0 in the owner's
// own view, the turn towards the viewer) and its blink.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "battle_world.h"
#include "game/car/camera.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "neighbour_stand_ins.h"

namespace battle_hud_test {
namespace {

using namespace battle_test;
using namespace game::battle::battle; // the routine offsets
namespace kit = game::kit;
namespace camm = game::car::camera;
namespace hud_data = game::battle::battle::hud_data;
namespace letter_set = game::battle::battle::letter_set;
namespace letter = game::battle::battle::letter;
namespace object_field = game::battle::battle::player_object;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;

// Channels start at 20, the cars' display objects at 40 and markers at 60. The ranges stay apart
// for up to four players, so a routine that passes one number in place of another fails the
// comparison.
constexpr uint32_t first_channel = 20;
constexpr uint32_t first_marker = 60;

/// The view rectangle of channel `c`: left, right, top, bottom.
std::array<int32_t, 4> rectangle_of(uint32_t c) {
    // Each channel gets its own rectangle, so a drawn position tells which view it belongs to.
    // Channel 21 gives {64, 205, 107, 204}: 141 wide and 97 high, like every other channel.
    const auto n = static_cast<int32_t>(c);
    return {3 * n + 1, 3 * n + 142, 5 * n + 2, 5 * n + 99};
}

/// One rectangle drawn, with the texture and colour selected when it was.
struct Rect {
    uint32_t texture;
    // One number stands for red, green, blue and alpha, because rects() expects the four to be
    // equal.
    float level;
    int32_t x0, x1, y0, y1;
    std::array<float, 4> st;
};

std::set<uint32_t> hud_spies() {
    // The set is copied and then extended. MATH and CHAN become spies here because SetUp supplies
    // their answers: a square root and a rectangle per channel.
    std::set<uint32_t> tags = BattleWorld::spied();
    tags.insert(four_cc("MATH"));
    tags.insert(four_cc("CHAN"));
    return tags;
}

class BattleHud : public BattleWorld {
protected:
    BattleHud() : BattleWorld(hud_spies()) {}

    void SetUp() override {
        BattleWorld::SetUp();
        ram.write_u32(slot_words::view_channels, acquire(four_cc("CHAN")));
        test::neighbours::stand_in_float_matrices();
        auto& b = spy_behaviours();
        // Words 0 and 1 are the channel and the key, words 2 to 5 are the addresses that take the
        // result, and word 6 must be 0. A failed ASSERT leaves just this lambda: the four results
        // stay unwritten and the test runs on with the failure recorded.
        b[{four_cc("CHAN"), chan_slot::get}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            ASSERT_EQ(a.word(1), game::engine::view_channels::key::rectangle);
            ASSERT_EQ(a.word(6), 0u);
            const auto r = rectangle_of(a.word(0));
            for (int k = 0; k < 4; ++k) {
                kit::guest_word(rdram, a.word(2 + k)) = static_cast<uint32_t>(r[static_cast<size_t>(k)]);
            }
        };
        // The marker's scale and turn are built from this root, so the spy has to return a real
        // one. Negative input gives 0, which keeps a NaN out of the matrix.
        b[{four_cc("MATH"), math_slot::sqrt}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, ctx->f12.fl < 0.0f ? 0.0f : std::sqrt(ctx->f12.fl));
        };
        // Each car's node 0: a turned matrix at (10 + object, -20, 30).
        b[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // All sixteen elements get a value that no expectation uses, then 12 to 14 are
            // overwritten with the position. A marker that copied the car's turn along with its
            // place would show 0.25, 1.25 and so on, where the test expects an identity or the
            // turn towards the viewer. Object 41 stands at x = 51.
            for (uint32_t e = 0; e < 16; ++e) {
                kit::guest_put_f32(rdram, a.word(2) + 4 * e, 0.25f + static_cast<float>(e));
            }
            kit::guest_put_f32(rdram, a.word(2) + 48, 10.0f + static_cast<float>(a.word(0)));
            kit::guest_put_f32(rdram, a.word(2) + 52, -20.0f);
            kit::guest_put_f32(rdram, a.word(2) + 56, 30.0f);
        };
        // This records the matrix as it is on entry and leaves it unscaled. The turn and position
        // can then be checked even in the owner's view, where the scale is 0. The vector is
        // cleared first, so it describes the latest call.
        b[{four_cc("FMTX"), fmtx_slot::scale}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            scaled_ = a.word(0);
            before_scale_.clear();
            for (uint32_t e = 0; e < 16; ++e) {
                before_scale_.push_back(kit::guest_f32(rdram, a.word(0) + 4 * e));
            }
        };
        load();
        // A fatal failure inside load() returns from load() alone, so SetUp has to ask for it
        // before it uses addresses that loading sets up.
        if (HasFatalFailure()) {
            return;
        }
        ram.write_u32(battle(battle_state::letters + letter_set::target), 6);
        // The word behind camm's export 12 holds the camera being drawn.
        drawn_camera_word_ = zeroed(4);
        // The export entry receives the word's address, not a camera's. A test then changes the
        // drawn camera by storing a record's address in that word, and the table stays as it is.
        ram.write_u32(ram.read_u32(batl_words::camera) + 4 * camm::slot::current_camera, drawn_camera_word_);
        set_players(2);
        // Calls made while loading would otherwise be counted by the first test that looks at the
        // log.
        spy_calls().clear();
    }

    uint32_t zeroed(uint32_t bytes) {
        // The loop writes whole words, so the size has to be a multiple of four: 4 clears one
        // word, 0x80 clears 32.
        const uint32_t block = alloc(bytes);
        for (uint32_t b = 0; b < bytes; b += 4) {
            ram.write_u32(block + b, 0);
        }
        return block;
    }
    /// `count` players; player i's camera on channel 20 + i, its car object 40 + i, its marker 60 + i.
    void set_players(uint32_t count) {
        // Each call gives the players fresh cars and cameras and takes away their boxes and
        // letters, so a loop over cases can start from here. The blink phase, the uses left and
        // the old letter pointers stay as they were; a test that depends on the phase writes it
        // itself.
        ram.write_u32(battle(battle_state::player_count), count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t car = zeroed(0x80), camera = zeroed(camm::record::size);
            ram.write_u32(car + object_field::camera, camera);
            ram.write_u32(car + object_field::display_object, 40 + i);
            // The channel is a 16-bit field, so it is written as a halfword and its neighbour in
            // the same word is left alone.
            ram.write_u16(camera + camm::record::channel, static_cast<uint16_t>(first_channel + i));
            ram.write_u32(player(i, battle_player::object), car);
            ram.write_u32(player(i, battle_player::marker), first_marker + i);
            // A zero pointer means that no box is held, and a score of 0 means that no letter is
            // held, whatever the letter slots still contain.
            ram.write_u32(player(i, battle_player::held_box), 0);
            ram.write_u32(player(i, battle_player::score), 0);
        }
    }
    /// Player `i` holds a box of `kind` (BoxSet record i) with `uses` left.
    void hold_box(uint32_t i, uint32_t kind, uint32_t uses) {
        // Box records are 40 bytes apart with the kind in the first word, so player 2's box begins
        // 80 bytes into the array. One record per player keeps two players from sharing a kind.
        const uint32_t box = battle(battle_state::boxes + i * 40);
        ram.write_u32(box, kind);
        ram.write_u32(player(i, battle_player::held_box), box);
        ram.write_u32(player(i, battle_player::box_uses_left), uses);
    }
    /// Player `i` holds letters of `kinds` (letter records from 7 * i on).
    void hold_letters(uint32_t i, std::vector<uint32_t> kinds) {
        for (uint32_t j = 0; j < kinds.size(); ++j) {
            // Seven records per player keep the holdings apart: player 0 uses 0 to 6 and player 1
            // starts at 7. A player given eight letters runs into the next player's first record,
            // which does no harm when that player has none or comes last.
            const uint32_t l = battle(battle_state::letters + letter_set::records + (7 * i + j) * letter::bytes);
            ram.write_u32(l + letter::kind, kinds[j]);
            ram.write_u32(player(i, battle_player::letters + 4 * j), l);
        }
        // The score is the number of letters held. Slots past it keep pointers from an earlier
        // call and must not count as holdings.
        ram.write_u32(player(i, battle_player::score), static_cast<uint32_t>(kinds.size()));
    }

    /// The rectangles drawn, in order.
    static std::vector<Rect> rects() {
        std::vector<Rect> drawn;
        uint32_t texture = 0;
        // No expected brightness is negative, so a rectangle drawn before any colour was set fails
        // its check. The texture and level carry over from one rectangle to the next, as the
        // drawing state does, and the log is therefore replayed in call order.
        float level = -1.0f;
        for (const SpyCall& c : spy_calls()) {
            if (c.tag == four_cc("STAT") && c.slot == stat_slot::set_texture_index) {
                texture = c.word(0);
            } else if (c.tag == four_cc("GMGR") && c.slot == gmgr_slot::set_prim_fill_color_f) {
                // The first two components arrive in the float registers f12 and f14, the other
                // two as float bits in argument words 2 and 3. Half brightness therefore means
                // half alpha as well.
                EXPECT_TRUE(c.f12 == c.f14 && c.single_word(2) == c.f12 && c.single_word(3) == c.f12);
                level = c.f12;
            } else if (c.tag == four_cc("STAT") && c.slot == stat_slot::draw_rect) {
                // The draw call takes both x values before both y values, then four floats for the
                // texture coordinates. The fields of Rect follow that order, so the initialiser
                // must not be rearranged.
                drawn.push_back({texture, level, static_cast<int32_t>(c.word(0)), static_cast<int32_t>(c.word(1)),
                                 static_cast<int32_t>(c.word(2)), static_cast<int32_t>(c.word(3)),
                                 {c.single_word(4), c.single_word(5), c.single_word(6), c.single_word(7)}});
            }
        }
        return drawn;
    }
    /// The screen-space bracket: the identity handed to FMTX's view set first, its pop last.
    static void expect_screen_space() {
        const auto views = calls_to(four_cc("FMTX"), fmtx_slot::set_view);
        ASSERT_EQ(views.size(), 1u);
        // In a 4 by 4 matrix stored in a row, the diagonal is at 0, 5, 10 and 15, the indices that
        // divide by five.
        for (uint32_t e = 0; e < 16; ++e) {
            EXPECT_EQ(views[0].matrix[e], e % 5 == 0 ? 1.0f : 0.0f);
        }
        // back() on an empty log is undefined behaviour, so the check has to stop here. The fatal
        // failure ends this helper, not the test that called it.
        ASSERT_FALSE(spy_calls().empty());
        EXPECT_EQ(spy_calls().back().tag, four_cc("FMTX"));
        EXPECT_EQ(spy_calls().back().slot, fmtx_slot::pop);
    }

    uint32_t drawn_camera_word_ = 0;
    // Address of the matrix last handed to scale. The marker test compares it with the matrix
    // given to the display object, which shows that the scaled matrix is the one placed.
    uint32_t scaled_ = 0;
    std::vector<float> before_scale_;
};

TEST_F(BattleHud, WeaponIconsSitInTheirViewsCornerByLayout) {
    struct Case {
        uint32_t players;
        std::vector<int32_t> kinds; // -1 holds nothing
        // Per drawn icon: player, whether right (else left) and bottom (else top).
        std::vector<std::array<uint32_t, 3>> icons;
    };
    // Player 1 shows why the count matters: bottom left among three or four players, top right
    // among two. An icon is expected for each player with a kind, in player order, and the last
    // case expects none although the text and view setup still runs.
    const Case cases[] = {
        {4, {2, 0, 5, 6}, {{0, 1, 1}, {1, 0, 1}, {2, 1, 0}, {3, 0, 0}}},
        {3, {-1, 3, 1}, {{1, 0, 1}, {2, 1, 0}}},
        {2, {4, 2}, {{0, 1, 1}, {1, 1, 0}}},
        {1, {6}, {{0, 1, 1}}},
        {2, {-1, -1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        set_players(c.players);
        for (uint32_t i = 0; i < c.players; ++i) {
            // set_players has just cleared the held boxes, so a kind of -1 needs no write of its
            // own.
            if (c.kinds[i] >= 0) {
                hold_box(i, static_cast<uint32_t>(c.kinds[i]), 7);
            }
        }
        spy_calls().clear();
        run(batl_drawWeaponIcons_offset);

        // The first selection is the one made before any icon. rects() sees it too, but each
        // icon's own texture replaces it before the rectangle is drawn.
        EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_texture_index).at(0).word(0), 0xFFFu);
        const auto fonts = calls_to(four_cc("FONT"), font_slot::set);
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(fonts[0].word(0), 8u);
        const auto scales = calls_to(four_cc("FONT"), font_slot::set_scale);
        ASSERT_EQ(scales.size(), 1u);
        // The scale is passed as two doubles, so the register pairs are compared and not the
        // single halves.
        EXPECT_EQ(scales[0].f12_double, 1.0);
        EXPECT_EQ(scales[0].f14_double, 1.0);
        expect_screen_space();
        // Every player's view is asked for, whether it holds a weapon or not.
        EXPECT_EQ(calls_to(four_cc("CHAN"), chan_slot::get).size(), c.players);

        const auto drawn = rects();
        // This has to be fatal: the loop below uses the same index for the expected icons and
        // would read past their end if too many were drawn.
        ASSERT_EQ(drawn.size(), c.icons.size());
        for (size_t n = 0; n < drawn.size(); ++n) {
            const auto [i, right, bottom] = c.icons[n];
            const auto r = rectangle_of(first_channel + i);
            // Player 1 of four has channel 21 and the rectangle {64, 205, 107, 204}. At the bottom
            // left its icon starts at x = 64 + 4 = 68 and y = 204 - 34 = 170, and so covers 68 to
            // 99 and 170 to 201. On the right it would start at 205 - 36 = 169.
            const int32_t x = right != 0 ? r[1] - 36 : r[0] + 4;
            const int32_t y = bottom != 0 ? r[3] - 34 : r[2] + 4;
            const auto kind = static_cast<uint32_t>(c.kinds[i]);
            // The table holds one word per kind, so kind 5 is read 20 bytes in.
            EXPECT_EQ(drawn[n].texture, data_word(hud_data::weapon_textures + 4 * kind)) << n;
            EXPECT_EQ(drawn[n].level, 1.0f);
            EXPECT_EQ((std::array{drawn[n].x0, drawn[n].x1, drawn[n].y0, drawn[n].y1}),
                      (std::array{x, x + 31, y, y + 31}))
                << n;
            EXPECT_EQ(drawn[n].st, (std::array{0.0f, 1.0f, 0.0f, 1.0f}));
        }
    }
}

TEST_F(BattleHud, UsesTextShowsOnlyForKindsOfTwoUsesOrMore) {
    // The image's uses table: kinds 1 and 4 are single-use, the others have two or more.
    ASSERT_EQ(data_word(batl_state::box_uses + 4 * 1), 1u);
    ASSERT_GE(data_word(batl_state::box_uses + 4 * 5), 2u);
    for (const uint32_t kind : {1u, 5u}) {
        SCOPED_TRACE(kind);
        set_players(2);
        hold_box(1, kind, 3);
        spy_calls().clear();
        run(batl_drawWeaponIcons_offset);
        const auto formats = calls_to(four_cc("STRG"), strg_slot::print);
        const auto texts = calls_to(four_cc("FONT"), font_slot::print);
        if (data_word(batl_state::box_uses + 4 * kind) < 2) {
            EXPECT_TRUE(formats.empty());
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(formats.size(), 1u);
        EXPECT_EQ(formats[0].word(1), cell(hud_data::uses_format));
        // The number printed is what the player has left, here 3, and not the kind's full count
        // from the table.
        EXPECT_EQ(formats[0].word(2), 3u);
        const auto colours = calls_to(four_cc("FONT"), font_slot::set_colour);
        ASSERT_EQ(colours.size(), 1u);
        EXPECT_EQ(colours[0].registers(), (std::array<uint32_t, 4>{200, 200, 200, 255}));
        ASSERT_EQ(texts.size(), 1u);
        const auto r = rectangle_of(first_channel + 1);
        // The text hangs on the icon: 24 right of its left edge and 4 above its top. For player 1
        // of two, on channel 21, that is x = 205 - 36 + 24 = 193 and y = 107 + 4 - 4 = 107.
        EXPECT_EQ(static_cast<int32_t>(texts[0].word(0)), r[1] - 36 + 24);
        EXPECT_EQ(static_cast<int32_t>(texts[0].word(1)), r[2] + 4 - 4);
        // The text drawn must come from the buffer that the format call has just filled.
        EXPECT_EQ(texts[0].word(2), formats[0].word(0));
        EXPECT_EQ(calls_to(four_cc("FONT"), font_slot::flush).size(), 1u);
    }
}

TEST_F(BattleHud, LetterColumnShowsSixKindsHeldOnesBrightByLayout) {
    struct Case {
        uint32_t players;
        uint32_t player;
        bool right;
    };
    // The column's side depends on both numbers. Player 1 has it on the right among three or four
    // players but on the left among two, and player 2 of four has it on the left.
    for (const Case c : {Case{4, 1, true}, Case{4, 3, true}, Case{4, 2, false}, Case{3, 1, true}, Case{2, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.players << " players, player " << c.player);
        set_players(c.players);
        // Every other player holds all six kinds with the column in its hidden half.
        for (uint32_t i = 0; i < c.players; ++i) {
            hold_letters(i, {0, 1, 2, 3, 4, 5});
            put_floats(player(i, battle_player::marker_blink), {-0.5f});
        }
        // Three letters of two kinds: the column still has six rows, and the repeated 4 adds none.
        // The slots after the third still point at kinds 3, 4 and 5 from the loop above, so rows 3
        // and 5 staying dim shows that the score bounds the search. The phase is -0.5 here too,
        // but three letters are fewer than the target.
        hold_letters(c.player, {4, 1, 4});
        spy_calls().clear();
        run(batl_drawLetterColumns_offset);

        EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_texture_index).at(0).word(0), 0xFFFu);
        expect_screen_space();
        const auto drawn = rects();
        ASSERT_EQ(drawn.size(), 6u);
        const auto r = rectangle_of(first_channel + c.player);
        const int32_t x = c.right ? r[1] - 25 : r[0] + 10;
        for (uint32_t k = 0; k < 6; ++k) {
            EXPECT_EQ(drawn[k].texture, data_word(hud_data::letter_textures + 4 * k)) << k;
            EXPECT_EQ(drawn[k].level, k == 1 || k == 4 ? 1.0f : 0.5f) << k;
            // Rows are 15 apart and 15 high, so they touch. With the view's top at 107, row 0
            // covers 111 to 126 and row 2 covers 141 to 156.
            const int32_t y = r[2] + 15 * static_cast<int32_t>(k);
            EXPECT_EQ((std::array{drawn[k].x0, drawn[k].x1, drawn[k].y0, drawn[k].y1}),
                      (std::array{x, x + 15, y + 4, y + 19}))
                << k;
            EXPECT_EQ(drawn[k].st, (std::array{0.0f, 1.0f, 0.0f, 1.0f}));
        }
    }
}

TEST_F(BattleHud, LetterColumnShowsWhileCollectingOrInTheBlinksShownHalf) {
    struct Case {
        uint32_t target;
        uint32_t held;
        float phase;
        bool shown;
    };
    // The column is drawn when fewer letters are held than the target or when the phase is above
    // 0. A phase of exactly 0 belongs to the hidden half, and below the target the phase does not
    // matter.
    const Case cases[] = {
        {6, 5, -1.0f, true},  {6, 6, -1.0f, false}, {6, 6, 0.0f, false},
        {6, 6, 0.25f, true},  {3, 3, -0.5f, false}, {3, 2, -0.5f, true},
        {8, 7, -1.0f, true}, // a target past six still shows six kinds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.held << " " << c.phase);
        ram.write_u32(battle(battle_state::letters + letter_set::target), c.target);
        std::vector<uint32_t> kinds;
        for (uint32_t k = 0; k < c.held; ++k) {
            kinds.push_back(k);
        }
        hold_letters(0, kinds);
        put_floats(player(0, battle_player::marker_blink), {c.phase});
        // Eight letters reach even the largest target used here, and a phase of -1 hides the
        // column. Player 1 thus adds no rectangle, and the count below is player 0's alone. Its
        // records begin at 7, just past the seven that player 0 may use.
        hold_letters(1, {0, 1, 2, 3, 4, 5, 6, 7});
        put_floats(player(1, battle_player::marker_blink), {-1.0f});
        spy_calls().clear();
        run(batl_drawLetterColumns_offset);
        EXPECT_EQ(rects().size(), c.shown ? 6u : 0u);
        EXPECT_EQ(float_at(player(0, battle_player::marker_blink)), c.phase); // the column writes no phase
    }
}

TEST_F(BattleHud, MarkerScaleAndTurnPerView) {
    const uint32_t camera = zeroed(camm::record::size);
    ram.write_u32(drawn_camera_word_, camera);
    // Player 1's car stands at (51, -20, 30); the marker 2.0 above it.
    constexpr float mx = 51.0f, my = -20.0f, mz = 32.0f;
    struct Case {
        const char* view;
        uint32_t channel;
        std::array<float, 3> eye;
    };
    // The second eye is (3, -4, 12) away from the marker, which is 13 in length and gives a scale
    // of 1.3. Its flat part has length 5, so the direction is (0.6, -0.8) and the matrix starts
    // 0.8, 0.6. The third is (0.25, -0.5, 30) away, with a flat length of about 0.56.
    const Case cases[] = {
        {"own view: the drawn camera's channel is the player number", 1, {48.0f, -16.0f, 20.0f}},
        {"another view far", 0, {48.0f, -16.0f, 20.0f}},
        {"another view near", 3, {50.75f, -19.5f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        ram.write_u16(camera + camm::record::channel, static_cast<uint16_t>(c.channel));
        put_floats(camera + camm::record::view_position, {c.eye[0], c.eye[1], c.eye[2]});
        spy_calls().clear();
        run(batl_placePlayerMarker_offset, {1});

        const auto scales = calls_to(four_cc("FMTX"), fmtx_slot::scale);
        ASSERT_EQ(scales.size(), 1u);
        const float s = scales[0].single_word(1);
        EXPECT_EQ(scales[0].single_word(2), s);
        EXPECT_EQ(scales[0].single_word(3), s);
        // Position sits in elements 12 to 14. In the owner's own view the turn stays the identity,
        // so these values are the whole expectation.
        std::array<float, 16> expected{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, mx, my, mz, 1};
        float expected_scale = 0.0f;
        if (c.channel != 1) {
            const float dx = mx - c.eye[0], dy = my - c.eye[1], dz = mz - c.eye[2];
            expected_scale = std::sqrt(dx * dx + dy * dy + dz * dz) / 10.0f;
            const float h = std::sqrt(dx * dx + dy * dy);
            // Below a flat length of 1 the offset is not divided by it, so a viewer right above or
            // below the marker causes no division by zero. The turn's part of the matrix is then
            // shorter than unit length.
            const float ux = h >= 1.0f ? dx / h : dx, uy = h >= 1.0f ? dy / h : dy;
            expected[0] = -uy;
            expected[1] = ux;
            expected[4] = -ux;
            expected[5] = -uy;
        }
        // An exact comparison works because the spied square root is the same std::sqrt and the
        // test repeats the sum in the same order. The matrix elements below are compared with a
        // small tolerance.
        EXPECT_EQ(s, expected_scale);
        for (uint32_t e = 0; e < 16; ++e) {
            EXPECT_FLOAT_EQ(before_scale_.at(e), expected[e]) << e;
        }
        const auto placed = calls_to(four_cc("DOBJ"), dobj_slot::set_joint_matrix);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].word(0), first_marker + 1);
        EXPECT_EQ(placed[0].word(1), 0u);
        EXPECT_EQ(placed[0].word(2), scaled_);
        // The car's node 0 is read from its own display object.
        EXPECT_EQ(calls_to(four_cc("DOBJ"), dobj_slot::get_joint_matrix).at(0).word(0), 41u);
    }
    // The near view's offset (0.25, -0.5) is shorter than 1.0: the turn takes it as it is.
    EXPECT_FLOAT_EQ(before_scale_[0], 0.5f);
    EXPECT_FLOAT_EQ(before_scale_[1], 0.25f);
}

TEST_F(BattleHud, MarkerBlinksHalfASecondEachWayOnceEveryKindIsHeld) {
    ram.write_u32(batl_globals::frame_time, bits(0.125f));
    // The routine looks at the drawn camera, so the word must point at a record. Its channel is 0,
    // which makes this player 0's own view; the blink runs there as well.
    ram.write_u32(drawn_camera_word_, zeroed(camm::record::size));
    struct Step {
        uint32_t held;
        float before;
        bool drawn;
        float after;
    };
    // The phase moves by twice the frame time, here 0.25 per run, so a stretch of 1.0 lasts half a
    // second. Whether the marker is drawn follows from the phase before the step: -0.25 is hidden
    // although it ends at 1.0, and 0.25 is drawn although it ends at -1.
    const Step steps[] = {
        // Still collecting: always drawn, the phase rests at -1.
        {5, -1.0f, true, -1.0f},
        {5, 0.5f, true, 0.25f},
        // Every kind held: hidden while the phase climbs to 0, then drawn while it falls.
        {6, -1.0f, false, -0.75f},
        {6, -0.25f, false, 1.0f},
        {6, 1.0f, true, 0.75f},
        {6, 0.25f, true, -1.0f},
        {6, 0.0f, false, 1.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.held << " " << step.before);
        std::vector<uint32_t> kinds;
        for (uint32_t k = 0; k < step.held; ++k) {
            kinds.push_back(k);
        }
        hold_letters(0, kinds);
        put_floats(player(0, battle_player::marker_blink), {step.before});
        spy_calls().clear();
        run(batl_placePlayerMarker_offset, {0});
        const auto shown = calls_to(four_cc("DOBJ"), dobj_slot::add_flags);
        const auto hidden = calls_to(four_cc("DOBJ"), dobj_slot::clear_flags);
        // Just one of the two calls may happen per run, which also makes the at(0) on the next
        // line valid.
        ASSERT_EQ(shown.size() + hidden.size(), 1u);
        const SpyCall& flag = step.drawn ? shown.at(0) : hidden.at(0);
        EXPECT_EQ(flag.word(0), first_marker);
        EXPECT_EQ(flag.word(1), 2u);
        // Every phase and step is a multiple of a quarter, which a float holds exactly, so no
        // tolerance is needed.
        EXPECT_EQ(float_at(player(0, battle_player::marker_blink)), step.after);
    }
}

} // namespace
} // namespace battle_hud_test
