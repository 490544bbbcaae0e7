// The selection module's shared drawing: the ratio gauge cut to its fraction, the page banner
// by index and text variant (with the layout page's player marker), the screen frame with the
// title sprites, the two track pictures, and the car stat panels of the players still choosing,
// read as the calls the render-state, sprite, texture, graphics, matrix and font modules get.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/texture_binding.h"
#include "game/engine/ui/font.h"
#include "selection_world.h"

namespace selection_drawing_test {
namespace {

using namespace selection_test;
using Log = std::vector<std::string>;
namespace stat_slot = game::engine::render_state::slot;
namespace text_slot = game::engine::texture_binding::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace font_slot = game::engine::font::slot;

struct Size {
    uint32_t width, height;
};
/// The sizes the texture module's spy answers, by texture number; others answer nothing.
std::map<uint32_t, Size>& texture_sizes() {
    // One static map serves all the tests of the process, so a size changed by one test would last
    // into the next; SetUp assigns the whole map anew to prevent that.
    static std::map<uint32_t, Size> sizes;
    return sizes;
}

std::string number(float value) {
    char text[32];
    // Six significant digits hide float error, so 0.33f prints as 0.33, yet a fraction taken from
    // whole pixels, 21/64, would print as 0.328125 and be noticed.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}
std::string signed_number(uint32_t word) {
    // Coordinates and sprite numbers are logged as unsigned words; read as signed, 0xFFFFFFFC
    // prints as -4.
    return std::to_string(static_cast<int32_t>(word));
}

class SelectionDrawing : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        // Textures 17 and 18 are the gauge's frame and fill; 1452, 1449 and 1448 are the stat
        // panel for text variants 0, 1 and 2. The expected rectangles below are worked out from
        // these sizes, so changing one means working them out again.
        texture_sizes() = {{17, {70, 9}}, {18, {64, 5}}, {1452, {90, 40}}, {1449, {80, 36}}, {1448, {76, 30}}};
        spy_behaviours()[{four_cc("TEXT"), text_slot::get_info}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            const auto found = texture_sizes().find(a.word(0));
            // A texture missing from the map, or a second argument other than 1, leaves the
            // caller's two words untouched.
            if (found != texture_sizes().end() && a.word(1) == 1) {
                game::kit::guest_word(rdram, a.word(2)) = found->second.width;
                game::kit::guest_word(rdram, a.word(3)) = found->second.height;
            }
        };
        load();
        spy_calls().clear();
    }

    /// The drawing calls since the last clear, one line each.
    static Log drawing() {
        // Turns the calls into text in the order they were made, so that a test can compare a
        // whole drawing at once. A slot without a name of its own still gives a line with its
        // number, so an extra call breaks the comparison instead of passing unseen.
        Log log;
        for (const SpyCall& c : spy_calls()) {
            if (c.tag == four_cc("STAT")) {
                switch (c.slot) {
                case stat_slot::push: log.push_back("push"); break;
                case stat_slot::pop: log.push_back("pop"); break;
                case stat_slot::set_flags: log.push_back("set " + hex(c.word(0))); break;
                case stat_slot::clear_flags: log.push_back("clear " + hex(c.word(0))); break;
                case stat_slot::set_texture_index: log.push_back("texture " + std::to_string(c.word(0))); break;
                case stat_slot::draw_rect:
                    // The words are left, right, top and bottom, followed by the texture
                    // coordinates in the same order. For the gauge both ends are included: a 70 x
                    // 9 picture at (30, 50) gives 30 99 50 58.
                    log.push_back("rect " + signed_number(c.word(0)) + " " + signed_number(c.word(1)) + " " +
                                  signed_number(c.word(2)) + " " + signed_number(c.word(3)) + " : " +
                                  number(c.single_word(4)) + " " + number(c.single_word(5)) + " " +
                                  number(c.single_word(6)) + " " + number(c.single_word(7)));
                    break;
                default: log.push_back("STAT " + std::to_string(c.slot)); break;
                }
            } else if (c.tag == four_cc("SPRT")) {
                if (c.slot == sprt_slot::draw_one) {
                    log.push_back("sprite " + signed_number(c.word(0)));
                } else if (c.slot == sprt_slot::set) {
                    std::string line = "sprite " + signed_number(c.word(0)) + " set";
                    // The attributes are pairs of key and value, ended by a key of 0. Only keys
                    // are tested, so a value of 0, as in 12=0, does not end the list.
                    for (size_t k = 1; c.word(k) != 0; k += 2) {
                        line += " " + std::to_string(c.word(k)) + "=" + std::to_string(c.word(k + 1));
                    }
                    log.push_back(line);
                } else {
                    log.push_back("SPRT " + std::to_string(c.slot));
                }
            } else if (c.tag == four_cc("GMGR") && c.slot == gmgr_slot::set_prim_fill_color_f) {
                // The first two floats travel in f12 and f14 and the others in the argument words,
                // so the colour has to be gathered from both places.
                log.push_back("prim " + number(c.f12) + " " + number(c.f14) + " " + number(c.single_word(2)) + " " +
                              number(c.single_word(3)));
            } else if (c.tag == four_cc("FMTX")) {
                log.push_back(c.slot == fmtx_slot::identity   ? "identity"
                              : c.slot == fmtx_slot::set_view ? "view"
                                                              : "FMTX " + std::to_string(c.slot));
            } else if (c.tag == four_cc("FONT")) {
                log.push_back(c.slot == font_slot::set ? "font " + std::to_string(c.word(0))
                              : c.slot == font_slot::set_colour
                                  ? "colour " + std::to_string(c.word(0)) + " " + std::to_string(c.word(1)) + " " +
                                        std::to_string(c.word(2)) + " " + std::to_string(c.word(3))
                                  : "FONT " + std::to_string(c.slot));
            } else if (c.tag != four_cc("TEXT")) {
                // Calls to TEXT are the only ones dropped. A call to another module, or to a GMGR
                // slot other than the one above, ends up here and spoils an exact comparison.
                log.push_back("other call");
            }
        }
        return log;
    }
    static std::string hex(uint32_t word) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", word);
        return text;
    }
    /// The rectangles drawn while `texture` was the one selected.
    static Log rects_of(const Log& log, uint32_t texture) {
        Log rects;
        const std::string selected = "texture " + std::to_string(texture);
        bool current = false;
        for (const std::string& line : log) {
            if (line.starts_with("texture ")) {
                // The choice holds until the next texture line. Whole lines are compared, so
                // asking for 17 does not also match a longer number that begins with 17.
                current = line == selected;
            } else if (current && line.starts_with("rect")) {
                rects.push_back(line);
            }
        }
        return rects;
    }

    void gauge(int32_t value, int32_t maximum, int32_t x, int32_t y) {
        run(slct::slct_drawGauge_offset, {static_cast<uint32_t>(value), static_cast<uint32_t>(maximum),
                                          static_cast<uint32_t>(x), static_cast<uint32_t>(y)});
    }
    void choose_car(uint32_t player, int16_t choice) {
        // The choice is a signed half-word inside the player's entry, so a negative one is stored
        // in its 16-bit form.
        ram.write_u16(slct_globals::player_entries + player * slct_globals::player_entry_bytes +
                          slct_globals::car_choice,
                      static_cast<uint16_t>(choice));
    }
    void set_stats(uint32_t record, int32_t a, int32_t b, int32_t c) {
        for (uint32_t k = 0; k < 3; ++k) {
            const int32_t v = k == 0 ? a : k == 1 ? b : c;
            // A record is three words, 12 bytes, so record 2 has its ratings at offsets 24, 28 and
            // 32 from car_stats.
            ram.write_u32(cell(slct_state::car_stats + 12 * record + 4 * k), static_cast<uint32_t>(v));
        }
    }
};

// ---- The ratio gauge ---------------------------------------------------------------------

TEST_F(SelectionDrawing, TheGaugeDrawsItsFrameAndTheFillCutToTheFraction) {
    // For 33 of 100, 64 x 33 / 100 is 21.12, cut to 21 columns, so the fill runs from 30 to 30 +
    // 21 - 1 = 50. The texture coordinate keeps the uncut 0.33, not 21/64.
    struct Case {
        int32_t value, maximum;
        const char* fill;
    };
    // The fill is 64 x 5: n = 64 x value / maximum truncated, two rows further in y.
    const Case cases[] = {
        {100, 100, "rect 30 93 52 56 : 0 1 0 1"},
        {33, 100, "rect 30 50 52 56 : 0 0.33 0 1"}, // 21.12
        {0, 100, "rect 30 29 52 56 : 0 0 0 1"},     // from x to x - 1
        {5, 8, "rect 30 69 52 56 : 0 0.625 0 1"},
    };
    for (const Case& c : cases) {
        spy_calls().clear();
        gauge(c.value, c.maximum, 30, 50);
        EXPECT_EQ(drawing(), (Log{"texture 17", "rect 30 99 50 58 : 0 1 0 1", "texture 18", c.fill}))
            << c.value << " of " << c.maximum;
    }
}

TEST_F(SelectionDrawing, TheGaugeTakesEachPicturesSizeAtEveryCall) {
    // The sizes change after load, so one remembered from start-up would show. The frame ends at
    // -4 + 12 - 1 = 7, and half of 10 is 5 columns, ending at 0. The fill still starts two rows
    // down, though it is now the taller picture.
    texture_sizes()[17] = {12, 3};
    texture_sizes()[18] = {10, 7};
    gauge(1, 2, -4, 200);
    EXPECT_EQ(drawing(),
              (Log{"texture 17", "rect -4 7 200 202 : 0 1 0 1", "texture 18", "rect -4 0 202 208 : 0 0.5 0 1"}));
}

// ---- The page banner ---------------------------------------------------------------------

TEST_F(SelectionDrawing, TheBannerIsTheIndexsPictureOfTheTextVariant) {
    struct Case {
        int32_t index;
        uint32_t variant;
        const char* texture;
        const char* rect;
    };
    // Index 14 has one picture for the three variants; in variant 1, indices 3 and 11 share a
    // picture, and so do 4 and 5. The top left corner stays at (43, 206) and only the size varies.
    const Case cases[] = {
        {14, 0, "texture 68", "rect 43 118 206 222 : 0 1 0 1"},
        {14, 1, "texture 68", "rect 43 118 206 222 : 0 1 0 1"},
        {14, 2, "texture 68", "rect 43 118 206 222 : 0 1 0 1"},
        {0, 2, "texture 1403", "rect 43 131 206 224 : 0 1 0 1"},
        {1, 1, "texture 1441", "rect 43 156 206 221 : 0 1 0 1"},
        {3, 1, "texture 1433", "rect 43 95 206 224 : 0 1 0 1"},
        {11, 1, "texture 1433", "rect 43 95 206 224 : 0 1 0 1"},
        {4, 1, "texture 1423", "rect 43 144 206 220 : 0 1 0 1"},
        {5, 1, "texture 1423", "rect 43 144 206 220 : 0 1 0 1"},
        {8, 0, "texture 28", "rect 43 162 206 218 : 0 1 0 1"},
        {15, 0, "texture 1391", "rect 43 127 206 224 : 0 1 0 1"},
    };
    for (const Case& c : cases) {
        spy_calls().clear();
        ram.write_u32(cell(slct_state::banner_index), static_cast<uint32_t>(c.index));
        ram.write_u32(slct_globals::text_variant, c.variant);
        run(slct::slct_drawPageBanner_offset);
        EXPECT_EQ(drawing(), (Log{"push", "set 0x800000", "clear 0x1E600000", c.texture, c.rect, "pop"}))
            << "banner " << c.index << ", variant " << c.variant;
    }
}

TEST_F(SelectionDrawing, TheLayoutBannerMarksWhetherTheFirstPlayersLayoutIsShown) {
    struct Case {
        uint32_t variant;
        int16_t player;
        const char* texture;
        const char* marker;
    };
    // Player 0 gets marker 1462, players 1 and 3 get 1463. The second is two rows taller, 208 to
    // 222 against 209 to 221, so both are centred on row 215.
    const Case cases[] = {
        {2, 0, "texture 1462", "rect 106 116 209 221 : 0 1 0 1"}, // pulled 15 to the left
        {0, 0, "texture 1462", "rect 121 131 209 221 : 0 1 0 1"},
        {1, 1, "texture 1463", "rect 121 131 208 222 : 0 1 0 1"},
        {0, 3, "texture 1463", "rect 121 131 208 222 : 0 1 0 1"},
    };
    ram.write_u32(cell(slct_state::banner_index), 13);
    for (const Case& c : cases) {
        spy_calls().clear();
        ram.write_u32(slct_globals::text_variant, c.variant);
        ram.write_u16(cell(slct_state::current_player), static_cast<uint16_t>(c.player));
        run(slct::slct_drawPageBanner_offset);
        const std::string banner = c.variant == 0 ? "texture 24" : c.variant == 1 ? "texture 1427" : "texture 1426";
        EXPECT_EQ(drawing(), (Log{"push", "set 0x800000", "clear 0x1E600000", banner, "rect 43 119 206 223 : 0 1 0 1",
                                  c.texture, c.marker, "pop"}))
            << "variant " << c.variant << ", player " << c.player;
    }
}

TEST_F(SelectionDrawing, ABannerOutsideTheTableOnlyPushesAndPops) {
    // 16 is one past the last index and 3 one past the last variant. Each is paired with a valid
    // partner, so both limits are tested separately. No flags are changed either, but the push
    // must still have its pop.
    const std::pair<int32_t, uint32_t> cases[] = {{16, 0}, {-1, 0}, {13, 3}, {0, 0xFFFFFFFFu}};
    for (const auto& [index, variant] : cases) {
        spy_calls().clear();
        ram.write_u32(cell(slct_state::banner_index), static_cast<uint32_t>(index));
        ram.write_u32(slct_globals::text_variant, variant);
        run(slct::slct_drawPageBanner_offset);
        EXPECT_EQ(drawing(), (Log{"push", "pop"})) << "banner " << index << ", variant " << variant;
    }
}

// ---- The screen frame and the track pictures ----------------------------------------------

TEST_F(SelectionDrawing, TheScreenFrameDrawsCornersEdgesThenTheTitleSprites) {
    ram.write_u32(cell(slct_state::title_sprites), 7);
    ram.write_u32(cell(slct_state::title_sprites + 4), 19);
    run(slct::slct_drawScreenFrame_offset);
    // The corners are one picture, texture 30, mirrored by swapping its coordinates: 1 0 across on
    // the right, 1 0 down at the top. The top and bottom edges repeat theirs 13 times over the 208
    // columns from 56 to 264. The edges' mask 0x1EE00000 also clears the 0x800000 set earlier, so
    // the sprites get a push of their own and set it again.
    EXPECT_EQ(drawing(), (Log{"push",
                              "set 0x800000",
                              "clear 0x1E600000",
                              "texture 30",
                              "rect 0 56 188 240 : 0 1 0 1",
                              "rect 264 320 188 240 : 1 0 0 1",
                              "rect 0 56 0 52 : 0 1 1 0",
                              "rect 264 320 0 52 : 1 0 1 0",
                              "clear 0x1EE00000",
                              "texture 33",
                              "rect 0 42 52 188 : 0 1 0 2",
                              "rect 278 319 52 188 : 1 0 0 2",
                              "texture 34",
                              "rect 56 264 202 240 : 0 13 0 1",
                              "rect 56 264 0 37 : 0 13 0 1",
                              "pop",
                              "push",
                              "set 0x800000",
                              "clear 0x1E600000",
                              "sprite 7",
                              "sprite 19",
                              "pop"}));
}

TEST_F(SelectionDrawing, TheTrackPicturesDrawTheSecondOverTheFirstsBackground) {
    // Sprite numbers are signed half-words: -3 is stored as 0xFFFD and has to come out as -3, not
    // 65533.
    ram.write_u16(cell(slct_state::record_sprites), static_cast<uint16_t>(-3));
    ram.write_u16(cell(slct_state::record_sprites + 2), 12);
    run(slct::slct_drawTrackPictures_offset);
    // Sprite 12 gets its attributes before the push and is drawn ahead of sprite -3, although it
    // is the second entry.
    EXPECT_EQ(drawing(), (Log{"sprite 12 set 3=1 11=1 12=0", "push", "set 0x800000", "clear 0xBE7C0000", "sprite 12",
                              "sprite -3", "pop"}));
}

// ---- The car stat panels ------------------------------------------------------------------

TEST_F(SelectionDrawing, AStatPanelShowsTheChosenCarsThreeRatings) {
    ram.write_u32(slct_globals::players, 1);
    ram.write_u32(slct_globals::text_variant, 0);
    ram.write_u8(cell(slct_state::player_confirmed), 1); // one player keeps the panel
    // Choices count from 1, so car 3 reads record 2, which the next line fills.
    choose_car(0, 3);
    // Against a maximum of 100 the ratings give fills of 32, 16 and 64 columns, ending at x 295,
    // 279 and 327. The first rating is the lowest gauge on the screen.
    set_stats(2, 50, 25, 100);
    run(slct::slct_drawCarStatPanels_offset);
    // Panel 90 x 40 at (170, 45); the gauges at x 170 + 90 + 4 and y 45 + 40 - 10 - 11k.
    EXPECT_EQ(drawing(), (Log{"font 1",
                              "colour 255 255 255 255",
                              "push",
                              "set 0x800000",
                              "clear 0xBE7C0000",
                              "identity",
                              "view",
                              "texture 1452",
                              "prim 1 1 1 1",
                              "rect 170 259 45 84 : 0 1 0 1",
                              "texture 17",
                              "rect 264 333 75 83 : 0 1 0 1",
                              "texture 18",
                              "rect 264 295 77 81 : 0 0.5 0 1",
                              "texture 17",
                              "rect 264 333 64 72 : 0 1 0 1",
                              "texture 18",
                              "rect 264 279 66 70 : 0 0.25 0 1",
                              "texture 17",
                              "rect 264 333 53 61 : 0 1 0 1",
                              "texture 18",
                              "rect 264 327 55 59 : 0 1 0 1",
                              "pop"}));
    // The view matrix installed is the one just made the identity.
    const auto identity = calls_to(four_cc("FMTX"), fmtx_slot::identity);
    const auto view = calls_to(four_cc("FMTX"), fmtx_slot::set_view);
    ASSERT_EQ(identity.size(), 1u);
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(identity[0].word(0), view[0].word(0));
}

TEST_F(SelectionDrawing, PanelsStandByPlayerAndVariantAndGoWhenTheirPlayerConfirms) {
    struct Case {
        int32_t players;
        uint8_t confirmed[4];
        uint32_t variant;
        uint32_t texture;
        Log panels;
    };
    // With two or four players, player 0's panel stands at y 164 and player 1's at 45; a single
    // player's stands at 45. Confirming removes a player's own panel and does not move the other.
    // The left edge is 170 in variant 0 and 148 in variants 1 and 2.
    const Case cases[] = {
        {1, {0, 0, 0, 0}, 1, 1449, {"rect 148 227 45 80 : 0 1 0 1"}},
        {2, {0, 0, 0, 0}, 2, 1448, {"rect 148 223 164 193 : 0 1 0 1", "rect 148 223 45 74 : 0 1 0 1"}},
        {2, {1, 0, 0, 0}, 0, 1452, {"rect 170 259 45 84 : 0 1 0 1"}},
        {2, {0, 1, 0, 0}, 0, 1452, {"rect 170 259 164 203 : 0 1 0 1"}},
        {2, {1, 1, 0, 0}, 0, 1452, {}},
        // Two panel places only: the third and fourth players get none.
        {4, {0, 0, 0, 0}, 0, 1452, {"rect 170 259 164 203 : 0 1 0 1", "rect 170 259 45 84 : 0 1 0 1"}},
        {3, {1, 0, 0, 0}, 0, 1452, {"rect 170 259 45 84 : 0 1 0 1"}},
        {0, {0, 0, 0, 0}, 0, 1452, {}},
    };
    for (const Case& c : cases) {
        spy_calls().clear();
        ram.write_u32(slct_globals::players, static_cast<uint32_t>(c.players));
        ram.write_u32(slct_globals::text_variant, c.variant);
        // All four entries are written in each pass, whatever the player count, so a flag left by
        // the case before cannot remove a panel.
        for (uint32_t p = 0; p < 4; ++p) {
            ram.write_u8(cell(slct_state::player_confirmed + p), c.confirmed[p]);
            choose_car(p, 1);
        }
        run(slct::slct_drawCarStatPanels_offset);
        const Log log = drawing();
        EXPECT_EQ(rects_of(log, c.texture), c.panels) << c.players << " players, variant " << c.variant;
        // Texture 17 is drawn once for each gauge, so counting it also shows that no gauge appears
        // without its panel.
        EXPECT_EQ(rects_of(log, 17).size(), 3 * c.panels.size()) << "three gauges a panel";
        // The font set-up and the closing pop do not depend on the panels: they are there even
        // with no players or when both have confirmed.
        EXPECT_EQ(log.front(), "font 1");
        EXPECT_EQ(log.back(), "pop");
    }
}

TEST_F(SelectionDrawing, ACarChoiceOutsideTheStatTableReadsItsNearestRecord) {
    ram.write_u32(slct_globals::players, 1);
    // Both records hold the same three ratings in a different order, so the fills tell which was
    // read: 64, 32 and 16 columns for record 0, and 16, 64 and 32 for record 10.
    set_stats(0, 100, 50, 25);
    set_stats(10, 25, 100, 50); // the last of the eleven records before the handler table
    struct Case {
        int16_t choice;
        Log fills;
    };
    // The record is the choice less 1, held to 0 to 10: 0 and -7 are raised to record 0, 11 gives
    // record 10 by itself, and 12 and 400 are brought down to it.
    const Case cases[] = {
        {1, {"rect 264 327 77 81 : 0 1 0 1", "rect 264 295 66 70 : 0 0.5 0 1", "rect 264 279 55 59 : 0 0.25 0 1"}},
        {0, {"rect 264 327 77 81 : 0 1 0 1", "rect 264 295 66 70 : 0 0.5 0 1", "rect 264 279 55 59 : 0 0.25 0 1"}},
        {-7, {"rect 264 327 77 81 : 0 1 0 1", "rect 264 295 66 70 : 0 0.5 0 1", "rect 264 279 55 59 : 0 0.25 0 1"}},
        {11, {"rect 264 279 77 81 : 0 0.25 0 1", "rect 264 327 66 70 : 0 1 0 1", "rect 264 295 55 59 : 0 0.5 0 1"}},
        {12, {"rect 264 279 77 81 : 0 0.25 0 1", "rect 264 327 66 70 : 0 1 0 1", "rect 264 295 55 59 : 0 0.5 0 1"}},
        {400, {"rect 264 279 77 81 : 0 0.25 0 1", "rect 264 327 66 70 : 0 1 0 1", "rect 264 295 55 59 : 0 0.5 0 1"}},
    };
    for (const Case& c : cases) {
        spy_calls().clear();
        choose_car(0, c.choice);
        // The left edge of 264 is 170 + 90 + 4, so these cases need the fixture to leave the text
        // variant at 0. The confirmed flag does not matter with a single player.
        run(slct::slct_drawCarStatPanels_offset);
        EXPECT_EQ(rects_of(drawing(), 18), c.fills) << "car choice " << c.choice;
    }
}

} // namespace
} // namespace selection_drawing_test
