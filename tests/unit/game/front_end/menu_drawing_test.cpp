// The menu module's drawing slots through FONT, STAT, GMGR, FMTX and DGEO spies: a page's
// lists chosen by the players and the layout, each item placed by its list's alignment,
// coloured by its kind, the cursor and the highlight, in the current language's text; a
// text's shadows by font and style; the title's place; the pulse's run from the image's
// start; the arrow row; and the rectangles' whole call sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/main_segment/game_globals.h"
#include "menu_world.h"

namespace front_end_test {
namespace menu_drawing_test {
namespace {

namespace fmtx_slot = game::engine::float_matrices::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace font_slot = game::engine::font::slot;

using Colour = std::array<uint32_t, 4>;
// Colours are red, green, blue, alpha. Both shadow colours are zero in the first three, which is
// what texts_only() relies on to tell a shadow from a text.
constexpr Colour black = {0, 0, 0, 255};
constexpr Colour soft = {0, 0, 0, 175};
constexpr Colour grey_blue = {120, 120, 190, 225};
constexpr Colour item = {210, 210, 210, 255};
constexpr Colour highlighted = {251, 204, 30, 255};

// The fixture reads results from drawn_, the log of strings, and from the spy log. Both grow with
// every call, so a test that loops over cases clears what it compares first.
class MenuDrawing : public MenuWorld {
protected:
    // This writes a word of the main data, so the number stays in force for the later calls of the
    // same test.
    void set_players(int32_t n) { ram.write_u32(game::front_end::menu::players, static_cast<uint32_t>(n)); }
    // Passes nine words: x, y, font, four colour words, the text's address and the style. The
    // colour words go in whole, so a value above 255 reaches the routine uncut.
    void draw_text(int32_t x, int32_t y, uint32_t font, Colour c, const std::string& t, uint32_t style) {
        menu_call(menu_slot::draw_text,
                  {static_cast<uint32_t>(x), static_cast<uint32_t>(y), font, c[0], c[1], c[2], c[3], text(t), style});
    }
    /// The strings drawn in full colour: each text's own line, not its shadows.
    std::vector<Drawn> texts_only() {
        std::vector<Drawn> out;
        for (const Drawn& d : drawn_) {
            // A text that is itself black would be dropped here too, which is why the title's test
            // reads drawn_ directly.
            if (d.colour[0] != 0 || d.colour[1] != 0 || d.colour[2] != 0) {
                out.push_back(d);
            }
        }
        return out;
    }
};

TEST_F(MenuDrawing, ATextsShadowsFollowItsFontAndStyle) {
    struct Case {
        const char* what;
        uint32_t font;
        uint32_t style;
        // In drawing order, shadows first and the text last, so that the text lies on top. A
        // shadow n off sits at x + n, y - n: for a text at (100, 50), 4 off gives (104, 46) and 1
        // off gives (101, 49).
        std::vector<Drawn> drawn;
        uint32_t selected_last;
    };
    const Colour c = {11, 22, 33, 44};
    const Case cases[] = {
        {"font 0: the soft shadow in font 2, 4 off",
         0,
         1,
         {{104, 46, "t", soft, 2}, {101, 49, "t", black, 0}, {100, 50, "t", c, 0}},
         0},
        {"another font: the soft shadow 2 off in it",
         5,
         1,
         {{102, 48, "t", soft, 5}, {101, 49, "t", black, 5}, {100, 50, "t", c, 5}},
         5},
        {"font 3 has no shadows", 3, 7, {{100, 50, "t", c, 3}}, 3},
        {"style 0: one black shadow, the fixed grey-blue",
         5,
         0,
         {{101, 49, "t", black, 5}, {100, 50, "t", grey_blue, 5}},
         5},
        {"style 0 in font 3 keeps its shadow", 3, 0, {{101, 49, "t", black, 3}, {100, 50, "t", grey_blue, 3}}, 3},
        {"style 0 in font 0", 0, 0, {{101, 49, "t", black, 0}, {100, 50, "t", grey_blue, 0}}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        drawn_.clear();
        spy_calls().clear();
        draw_text(100, 50, k.font, c, "t", k.style);
        // Compares the whole list, so an extra shadow or a changed order fails as well as a wrong
        // place or colour.
        EXPECT_EQ(drawn_, k.drawn);
        const std::vector<SpyCall> scales = calls_to(four_cc("FONT"), font_slot::set_scale);
        // The scale is set once per text, not once per shadow, and both factors arrive as doubles.
        ASSERT_EQ(scales.size(), 1u);
        EXPECT_EQ(scales[0].f12_double, 1.0);
        EXPECT_EQ(scales[0].f14_double, 1.0);
        const std::vector<SpyCall> selections = calls_to(four_cc("FONT"), font_slot::set);
        ASSERT_FALSE(selections.empty());
        // Font 0 selects font 2 first even in style 0, where no soft shadow is drawn and font 2
        // shows nothing.
        EXPECT_EQ(selections.front().word(0), k.font == 0 ? 2u : k.font);
        // FONT is left on the text's own font, whatever the shadows used.
        EXPECT_EQ(selections.back().word(0), k.selected_last);
    }
    drawn_.clear();
    // The negative coordinates must keep their sign through the word arguments. Of each colour
    // word the low eight bits count: 0x280 becomes 0x80 and 0x101 becomes 0x01.
    draw_text(-3, -4, 5, {0x1FF, 0x280, 0x3AB, 0x101}, "low", 1);
    EXPECT_EQ(drawn_.back(), (Drawn{-3, -4, "low", {0xFF, 0x80, 0xAB, 0x01}, 5})) << "the low bytes of the colour";
}

TEST_F(MenuDrawing, APageShowsTheListsItsLayoutAndThePlayersChoose) {
    struct Case {
        int32_t players;
        int16_t layout;
        std::vector<int32_t> x_of_lists; // each list drawn, by its position's x
    };
    // The seven positions have x = 100 + 10 * index. One list takes position 0, two lists take 1
    // and 2, and three or four take 3 onwards. Layout 1 leaves one list at position 0 for several
    // players, and layout 2 with three or four players leaves one at position 1.
    const Case cases[] = {
        {1, 0, {100}}, {1, 2, {100}}, {2, 1, {100}}, {2, 0, {110, 120}},      {2, 2, {110, 120}},
        {3, 1, {100}}, {4, 2, {110}}, {3, 2, {110}}, {3, 0, {130, 140, 150}}, {4, 5, {130, 140, 150, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("players " + std::to_string(c.players) + ", layout " + std::to_string(c.layout));
        drawn_.clear();
        set_players(c.players);
        // Four lists exist in every case, so a short result comes from the routine's choice and
        // not from a lack of lists.
        const uint32_t lists = alloc(4 * menu::list::bytes);
        for (uint32_t k = 0; k < 4; ++k) {
            // Alignment 3 is neither 0 (centred) nor 2 (right), so a text starts exactly at its
            // position's x and that x identifies the position.
            const uint32_t one = list({1}, 0, 3);
            // The four records share one item array, taken from the list just built.
            write_list(lists + menu::list::bytes * k, 1, 3, 0, ram.read_u32(one + menu::list::items));
        }
        const uint32_t p =
            page(c.layout, lists, {{100, 10}, {110, 20}, {120, 30}, {130, 40}, {140, 50}, {150, 60}, {160, 70}});
        menu_call(menu_slot::draw_page, {p, 0});
        std::vector<int32_t> xs;
        // With one item per list, each remaining text stands for one list; shadows would add
        // further x values.
        for (const Drawn& d : texts_only()) {
            xs.push_back(d.x);
            EXPECT_EQ(d.y, (d.x - 100) + 10) << "each list at its own position's y";
        }
        EXPECT_EQ(xs, c.x_of_lists);
    }
}

TEST_F(MenuDrawing, APagesItemsArePlacedAndColouredByAlignmentKindAndCursor) {
    set_players(1);
    // Language 1 selects the "b" texts. With one player and layout 0, the page shows its single
    // list at position 0.
    ram.write_u32(game::front_end::menu::language, 1);
    struct Case {
        const char* what;
        int16_t alignment;
        // An index into all items, the hidden one included: 3 means "b3" although it is the third
        // line shown. With -1 the list is inactive.
        int16_t cursor;
        uint32_t highlight;
        int32_t font;
        // From position (200, 120) and a width of 14, centring gives 200 - 7 = 193 and right
        // alignment 200 - 14 = 186. Lines go down in y by 14: 120, 106, and 92 for "b3", since the
        // hidden item before it leaves no gap.
        std::vector<Drawn> texts;
    };
    // Items: normal, inactive, hidden, normal; texts "b0".."b3" in language 1, 14 pixels wide.
    // Lines 11 + 3 apart; the hidden item takes none.
    const Case cases[] = {
        {"centred, the cursor highlighted",
         0,
         3,
         1,
         5,
         {{193, 120, "b0", item, 5}, {193, 106, "b1", grey_blue, 5}, {193, 92, "b3", highlighted, 5}}},
        {"right-aligned, no highlight",
         2,
         3,
         0,
         5,
         {{186, 120, "b0", item, 5}, {186, 106, "b1", grey_blue, 5}, {186, 92, "b3", item, 5}}},
        {"left-aligned by any other value",
         7,
         0,
         1,
         5,
         {{200, 120, "b0", highlighted, 5}, {200, 106, "b1", grey_blue, 5}, {200, 92, "b3", item, 5}}},
        {"an inactive list greys every item",
         1,
         -1,
         1,
         5,
         {{200, 120, "b0", grey_blue, 5}, {200, 106, "b1", grey_blue, 5}, {200, 92, "b3", grey_blue, 5}}},
        {"in font 3 inactive items are drawn as active ones",
         1,
         1,
         1,
         3,
         {{200, 120, "b0", item, 3}, {200, 106, "b1", highlighted, 3}, {200, 92, "b3", item, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawn_.clear();
        // The item kinds are 1 for normal, 0 for inactive and 2 for hidden.
        const uint32_t l = list({1, 0, 2, 1}, c.cursor, c.alignment);
        // The last argument, 3, is the spacing added to the line height of 11.
        const uint32_t p = page(0, l, {{200, 120}}, c.font, 3);
        menu_call(menu_slot::draw_page, {p, c.highlight});
        EXPECT_EQ(texts_only(), c.texts);
    }
    // Not visible: nothing at all.
    spy_calls().clear();
    const uint32_t hidden_page = page(0, list({1}, 0), {{0, 0}});
    ram.write_u32(hidden_page + menu::page::visible, 0);
    menu_call(menu_slot::draw_page, {hidden_page, 1});
    // Stricter than checking for no text: an invisible page must not even select a font or a
    // scale.
    EXPECT_TRUE(spy_calls().empty());
}

TEST_F(MenuDrawing, TheTitleCentresOnColumn159UnderRow218) {
    menu_call(menu_slot::draw_title, {text("TITLE")}); // 35 wide: half rounds toward zero
    // Exactly one string, so the title has no shadow. Its x is 159 - 35 / 2 = 159 - 17 = 142.
    ASSERT_EQ(drawn_.size(), 1u);
    EXPECT_EQ(drawn_[0], (Drawn{159 - 17, 218 - line_height, "TITLE", black, 0}));
}

TEST_F(MenuDrawing, ThePulseRunsFromTheImagesLevelAndHoldsAtEachTurn) {
    const uint32_t t = text("PRESS START");
    std::vector<uint32_t> alphas;
    // The level is kept in the module between calls, so the calls must follow one another without
    // a reload. 31 of them cover the fall (12), the repeat at 15 (1), the rise (15), the repeat at
    // 240 (1) and two steps down again.
    for (int call = 0; call < 31; ++call) {
        // No alpha is passed: the words are x, y, red, green, blue and the text. The upper halves
        // of x and y are filled to show that they are ignored, and 0x1F7 must come out as 0xF7.
        menu_call(menu_slot::draw_pulsing_text, {0xFFFF0005, 0x00010009, 0x1F7, 8, 9, t}); // x -> 5, y -> 9 as s16
        alphas.push_back(drawn_.back().colour[3]);
        ASSERT_EQ(drawn_.back().x, 5);
        ASSERT_EQ(drawn_.back().y, 9);
        ASSERT_EQ(drawn_.back().colour[0], 0xF7u);
    }
    std::vector<uint32_t> want;
    for (uint32_t v = 180; v >= 15; v -= 15) {
        want.push_back(v);
    }
    // At each turn the end value is shown for two calls before the direction changes, hence the
    // second 15 here and the second 240 below.
    want.push_back(15);
    for (uint32_t v = 30; v <= 240; v += 15) {
        want.push_back(v);
    }
    want.push_back(240);
    want.push_back(225);
    want.push_back(210);
    EXPECT_EQ(alphas, want);
}

TEST_F(MenuDrawing, TheArrowRowHoldsTheQuotientsArrows) {
    struct Case {
        int32_t value, divisor;
        std::string row;
    };
    // The count is the quotient rounded toward zero: 7 / 2 gives 3 arrows. A negative quotient,
    // from either sign, gives an empty row; 30 / 2 = 15 just fills the row, and 100 / 3 = 33 is
    // cut to 15.
    const Case cases[] = {{7, 2, ">>>"},
                          {-7, 2, ""},
                          {8, -2, ""},
                          {30, 2, std::string(15, '>')},
                          // MENDED behaviour: past 15 the row stops at the buffer's end, 0 divides into nothing.
                          {100, 3, std::string(15, '>')},
                          {5, 0, ""}};
    for (const Case& c : cases) {
        drawn_.clear();
        // The positions are read as 16 bits: 0x10014 gives 0x14 = 20 and 0x2001E gives 0x1E = 30.
        menu_call(menu_slot::draw_arrow_row,
                  {0x10014, 0x2001E, static_cast<uint32_t>(c.value), static_cast<uint32_t>(c.divisor)});
        // An empty row still makes one draw call, with an empty string.
        ASSERT_EQ(drawn_.size(), 1u);
        EXPECT_EQ(drawn_[0].text, c.row) << c.value << " / " << c.divisor;
        EXPECT_EQ(drawn_[0].x, 20);
        EXPECT_EQ(drawn_[0].y, 30);
    }
}

TEST_F(MenuDrawing, ARectangleIsOnePolygonBetweenAPushAndAPopOfTheRenderMode) {
    struct Case {
        const char* what;
        uint32_t slot;
        // The solid fill takes two corners and red, green, blue, alpha. The gradient takes two
        // corners and two colours without alpha, so its vertices must come out with 255. The
        // backdrop takes its alpha alone.
        std::vector<uint32_t> words;
        // Corners run (x0, y0), (x0, y1), (x1, y1), (x1, y0), around the outline as a fan needs.
        // In the gradient the first colour belongs to both y0 corners and the second to both y1
        // corners.
        std::array<std::array<uint32_t, 6>, 4> vertices; // x, y, r, g, b, a
    };
    const Case cases[] = {
        {"one colour",
         menu_slot::fill_rect,
         {10, 20, 30, 40, 0x101, 2, 3, 0x1FF},
         {{{10, 20, 1, 2, 3, 255}, {10, 40, 1, 2, 3, 255}, {30, 40, 1, 2, 3, 255}, {30, 20, 1, 2, 3, 255}}}},
        {"a gradient, opaque",
         menu_slot::fill_gradient_rect,
         {5, 6, 7, 8, 1, 2, 3, 0x104, 5, 6},
         {{{5, 6, 1, 2, 3, 255}, {5, 8, 4, 5, 6, 255}, {7, 8, 4, 5, 6, 255}, {7, 6, 1, 2, 3, 255}}}},
        {"the backdrop",
         menu_slot::draw_backdrop,
         {0x80},
         {{{22, 225, 0, 0, 0, 128}, {22, 16, 0, 0, 0, 128}, {298, 16, 0, 0, 0, 128}, {298, 225, 0, 0, 0, 128}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spy_calls().clear();
        // The slots take 8, 10 or 1 words, so the call is built word by word.
        game::kit::GuestCall call = caller();
        for (const uint32_t w : c.words) {
            call.word(w);
        }
        call.call_export(block_, c.slot);
        std::vector<std::pair<uint32_t, uint32_t>> order;
        for (const SpyCall& s : spy_calls()) {
            order.emplace_back(s.tag, s.slot);
        }
        const uint32_t stat = four_cc("STAT"), gmgr = four_cc("GMGR"), fmtx = four_cc("FMTX"), dgeo = four_cc("DGEO");
        const std::vector<std::pair<uint32_t, uint32_t>> want = {{stat, stat_slot::push},
                                                                 {stat, stat_slot::set_texture_index},
                                                                 {stat, stat_slot::set_fog},
                                                                 {stat, 15},
                                                                 {stat, stat_slot::set_flags},
                                                                 {stat, stat_slot::clear_flags},
                                                                 {gmgr, gmgr_slot::push_viewport},
                                                                 {fmtx, fmtx_slot::ortho_2d},
                                                                 {fmtx, fmtx_slot::set_projection},
                                                                 {fmtx, fmtx_slot::identity},
                                                                 {fmtx, fmtx_slot::set_view},
                                                                 {dgeo, dgeo_slot::mark_fan},
                                                                 {dgeo, 1},
                                                                 {dgeo, 1},
                                                                 {dgeo, 1},
                                                                 {dgeo, 1},
                                                                 {dgeo, dgeo_slot::draw_fan},
                                                                 {stat, stat_slot::pop}};
        EXPECT_EQ(order, want);
        // The checks below index the log by position, so a wrong length must end the test here;
        // the comparison above would let it run on.
        ASSERT_EQ(order.size(), want.size());
        // Indices follow the sequence above: 1 to 5 are the render state, 6 the viewport, 7 to 10
        // the matrices and 12 to 15 the vertices.
        const std::vector<SpyCall>& log = spy_calls();
        EXPECT_EQ(log[1].word(0), 0xFFFu);
        EXPECT_EQ(log[2].f12, 0.0f);
        EXPECT_EQ(log[2].f14, 0.0f);
        EXPECT_EQ(log[4].word(0), 0x04820000u);
        EXPECT_EQ(log[5].word(0), 0x337C0000u);
        EXPECT_EQ(log[6].registers(), (std::array<uint32_t, 4>{0, 320, 0, 240}));
        // Word 0 is the address of the matrix to fill; the four edges follow as singles and match
        // the 320 by 240 viewport.
        EXPECT_EQ(log[7].single_word(1), 0.0f);
        EXPECT_EQ(log[7].single_word(2), 320.0f);
        EXPECT_EQ(log[7].single_word(3), 0.0f);
        EXPECT_EQ(log[7].single_word(4), 240.0f);
        EXPECT_EQ(log[8].word(0), log[7].word(0)) << "the projection is the ortho matrix";
        EXPECT_EQ(log[10].word(0), log[9].word(0)) << "the screen space is the identity";
        for (uint32_t v = 0; v < 4; ++v) {
            const SpyCall& vertex = log[12 + v];
            const std::array<uint32_t, 9> got = {vertex.word(0), vertex.word(1), vertex.word(2),
                                                 vertex.word(3), vertex.word(4), vertex.word(5),
                                                 vertex.word(6), vertex.word(7), vertex.word(8)};
            const auto& w = c.vertices[v];
            // A vertex call has nine words: x, y, three zeros, then red, green, blue and alpha,
            // each colour already cut to its low byte (0x101 arrives as 1).
            EXPECT_EQ(got, (std::array<uint32_t, 9>{w[0], w[1], 0, 0, 0, w[2], w[3], w[4], w[5]})) << "corner " << v;
        }
    }
}

} // namespace
} // namespace menu_drawing_test
} // namespace front_end_test
