// The controller diagram's callouts: the exact stream of every callout routine (its grooves'
// rectangles and colours, its label's place, font and colour), the leaders' geometry with thin
// and negative thicknesses, the label lookup in the player's button map (presets, the custom
// map, a button two actions share, a damaged layout choice) and the frame's callouts in the
// table's order.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "selection_world.h"

namespace selection_callouts_test {
namespace {

using namespace selection_test;
using Stream = std::vector<std::string>;
namespace font_slot = game::engine::font::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace strg_slot = game::engine::strings::slot;

// An offset into the module's memory, turned into an address by cell(). Action 3 of variant 1 is
// string 11 + 3 = 14, which starts 112 bytes further on.
constexpr uint32_t labels = 0x1E400; // the fixture's label strings, 8 bytes each, 11 per variant
constexpr int32_t line_height = 9;   // odd, so its half rounds
constexpr int32_t thickness = 5;
// All six differ and their signs alternate, so an offset that is swapped, dropped or subtracted
// changes the expected coordinates.
constexpr int32_t offsets[] = {1, -2, 3, -4, 5, -6}; // leader x, leader y, h end, v end, label x, label y
// A table entry takes 8 bytes and begins with the button mask that the tests pass to the label
// lookup.
constexpr uint32_t callout_table_entries = 13;

// Spies on the geometry builder as well as the base's modules, so that each drawing call is
// recorded in order. SetUp gives the module known labels, thickness and offsets, and stream()
// turns the recorded calls into lines that can be compared with expected ones.
class SelectionCallouts : public SelectionWorld {
protected:
    // Static because its result is an argument to the base constructor, which runs before this
    // object's own part exists.
    static std::set<uint32_t> spies() {
        std::set<uint32_t> tags = spied();
        tags.insert(four_cc("GEOM"));
        return tags;
    }
    SelectionCallouts() : SelectionWorld(spies()) {}

    void SetUp() override {
        SelectionWorld::SetUp();
        // The module finds the geometry builder through a word in main data, so the acquired spy
        // has to be stored there before anything is drawn.
        const uint32_t geometry = acquire(four_cc("GEOM"));
        ASSERT_NE(geometry, 0u);
        ram.write_u32(slct_words::geometry, geometry);
        auto& behave = spy_behaviours();
        // Six units per character up to the terminating zero, so a right-aligned label's x depends
        // on its text: "JOINED" is 36 wide.
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            uint32_t length = 0;
            for (const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
                 game::kit::guest_u8(rdram, text + length) != 0; ++length) {
            }
            game::kit::return_unsigned(ctx, 6 * length);
        };
        behave[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, line_height);
        };
        // Stands in for the formatter by writing a fixed word to the buffer in argument 0. The
        // loop runs to k == size so that the terminating zero is written too.
        behave[{four_cc("STRG"), strg_slot::print}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t buffer = game::kit::Arguments(rdram, ctx).word(0);
            const std::string joined = "JOINED";
            for (size_t k = 0; k <= joined.size(); ++k) {
                game::kit::guest_put_u8(rdram, buffer + static_cast<uint32_t>(k),
                                        k < joined.size() ? static_cast<uint8_t>(joined[k]) : 0);
            }
        };
        load();
        // Fills the pointer table for all variants in one run: pointer k leads to string k, and
        // the strings are 8 bytes apart.
        for (uint32_t k = 0; k < slct::text_variants * 11; ++k) {
            ram.write_u32(cell(slct_state::control_labels + 4 * k), cell(labels + 8 * k));
        }
        ram.write_u32(cell(slct_state::callout_thickness), static_cast<uint32_t>(thickness));
        for (uint32_t k = 0; k < slct::callout_offset::count; ++k) {
            ram.write_u32(cell(slct_state::callout_offsets + 4 * k), static_cast<uint32_t>(offsets[k]));
        }
        ram.write_u16(cell(slct_state::current_player), 0);
        choose_layout(0, 0);
        ram.write_u32(slct_globals::text_variant, 0);
        // Loading may have left calls in the list; from here on it holds only what the test itself
        // causes.
        spy_calls().clear();
    }

    // Choices 0 to 2 select a preset and 3 the player's custom map. Other values are written by
    // the tests as damaged data.
    void choose_layout(uint32_t player, int32_t choice) {
        ram.write_u32(slct_globals::layout_choices + 4 * player, static_cast<uint32_t>(choice));
    }
    std::string label(uint32_t action, uint32_t variant = 0) { return text_at(cell(labels + 8 * (11 * variant + action))); }

    /// The drawing calls since the set-up: colours, rectangles, the label font, labels, flushes.
    Stream stream() {
        Stream out;
        for (const SpyCall& c : spy_calls()) {
            // Words are read as signed, so a coordinate left of or above zero prints as a negative
            // number and not as a huge one.
            const auto s = [&](size_t n) { return std::to_string(static_cast<int32_t>(c.word(n))); };
            // The first two floats arrive in f12 and f14, while the third and fourth are passed as
            // plain argument words and have to be read back as floats.
            if (c.tag == four_cc("GEOM") && c.slot == geom_slot::set_color) {
                out.push_back("colour " + std::to_string(c.f12) + " " + std::to_string(c.f14) + " " +
                              std::to_string(c.single_word(2)) + " " + std::to_string(c.single_word(3)));
            } else if (c.tag == four_cc("GEOM") && c.slot == geom_slot::fill_rect) {
                out.push_back("rect " + s(0) + " " + s(1) + " " + s(2) + " " + s(3));
            } else if (c.tag == four_cc("FONT") && c.slot == font_slot::set) {
                out.push_back("font " + s(0));
            } else if (c.tag == four_cc("FONT") && c.slot == font_slot::flush) {
                out.push_back("flush");
            } else if (c.tag == four_cc("menu") && c.slot == menu_slot::draw_text) {
                // Argument order is x, y, font, four colour parts, the text pointer and a last
                // word. The text itself is printed, so the expected lines need no addresses.
                out.push_back("text " + s(0) + " " + s(1) + " font " + s(2) + " " + s(3) + " " + s(4) + " " + s(5) +
                              " " + s(6) + " " + text_at(c.word(7)) + " " + s(8));
            }
        }
        return out;
    }
};

std::string colour(float level) {
    const std::string l = std::to_string(level);
    return "colour " + l + " " + l + " " + l + " " + std::to_string(1.0f);
}
std::string rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return "rect " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
           std::to_string(y1);
}

// The pieces of a callout and the calls each one makes with the set-up's thickness and offsets.
struct Piece {
    // The letters name the meaning of a, b and c in that order. L and R use only two, so the rows
    // below give 0 for c.
    char kind; // H(x0, x1, y), V(y0, y1, x), L(x, y), R(x, y)
    int32_t a, b, c;
};
// Works out a piece's expected calls independently of the module and appends them in drawing
// order. A leader makes three colour and rectangle pairs: light, dark, then the middle grey on
// top.
void expand(Stream& out, const Piece& p, const std::string& text, bool highlight) {
    const int32_t half = thickness / 2;
    const std::string grey = highlight ? "251 204 30 255" : "210 210 210 255";
    // Meaningful only for L and R, where b is the y anchor. For anchor 189 it is 189 - 6 - 4 =
    // 179, as half of 9 rounds down to 4.
    const int32_t label_y = p.b + offsets[5] - line_height / 2;
    switch (p.kind) {
    case 'H': {
        // For H(116, 163, 189), x runs from 117 to 166 and y from 185 to 189. The light copy lies
        // one lower and the dark one higher, both over the same x range.
        const int32_t xa = p.a + offsets[0], xb = p.b + offsets[2];
        const int32_t ya = p.c + offsets[1] - half, yb = p.c + offsets[1] + half;
        out.insert(out.end(), {colour(0.75f), rect(xa, ya + 1, xb, yb + 1), colour(0.25f), rect(xa, ya - 1, xb, yb - 1),
                               colour(0.5f), rect(xa, ya, xb, yb)});
        break;
    }
    case 'V': {
        // For V(134, 189, 163), x runs from 162 to 166 and y from 132 to 185. The light and dark
        // copies move sideways by one, but lose a row at the top or bottom instead of sticking out
        // beyond the ends.
        const int32_t xa = p.c - half + offsets[0], xb = p.c + half + offsets[0];
        const int32_t ya = p.a + offsets[1], yb = p.b + offsets[3];
        out.insert(out.end(), {colour(0.75f), rect(xa + 1, ya + 1, xb + 1, yb), colour(0.25f),
                               rect(xa - 1, ya, xb - 1, yb - 1), colour(0.5f), rect(xa, ya, xb, yb)});
        break;
    }
    default: {
        const int32_t width = 6 * static_cast<int32_t>(text.size());
        // A left label ends near its anchor, so its width is taken off: "JOINED" at 116 gives 116
        // - 36 + 5 - 3 = 82. A right label starts at its anchor: 205 + 5 + 5 = 215, whatever its
        // length.
        const int32_t x = p.kind == 'L' ? p.a - width + offsets[4] - 3 : p.a + offsets[4] + 5;
        out.insert(out.end(), {"font 11", "text " + std::to_string(x) + " " + std::to_string(label_y) + " font 11 " +
                                              grey + " " + text + " 1",
                               "flush"});
    }
    }
}

TEST_F(SelectionCallouts, EachCalloutDrawsItsLeadersAndLabelAtItsAnchors) {
    // One run of a callout routine with the pieces it must draw. Variant and highlight default to
    // the plain case, so only rows that depend on them name them.
    struct Row {
        uint32_t offset;
        std::vector<Piece> pieces;
        uint32_t variant = 0;
        bool highlight = false;
    };
    // The order of pieces matters, because whole streams are compared: callout 7 draws its
    // vertical leader first, callout 6 its horizontal one. Callouts 4 and 11 have no vertical
    // leader. In variant 2 the joined callout's left end moves from 116 to 140.
    const std::vector<Row> rows = {
        {slct::slct_callout1_offset, {{'H', 116, 163, 189}, {'V', 134, 189, 163}, {'L', 116, 189, 0}}},
        {slct::slct_callout2_offset, {{'H', 116, 142, 177}, {'V', 152, 177, 142}, {'L', 116, 177, 0}}},
        {slct::slct_callout3_offset, {{'H', 116, 136, 144}, {'V', 139, 144, 136}, {'L', 116, 144, 0}}},
        {slct::slct_callout4_offset, {{'H', 116, 128, 129}, {'L', 116, 129, 0}}},
        {slct::slct_callout5_offset, {{'H', 116, 136, 114}, {'V', 114, 118, 136}, {'L', 116, 114, 0}}},
        {slct::slct_callout6_offset, {{'H', 116, 145, 99}, {'V', 99, 125, 145}, {'L', 116, 99, 0}}},
        {slct::slct_callout7_offset, {{'V', 87, 92, 151}, {'H', 116, 151, 87}, {'L', 116, 87, 0}}},
        {slct::slct_callout8_offset, {{'H', 185, 205, 173}, {'V', 137, 173, 185}, {'R', 205, 173, 0}}},
        {slct::slct_callout9_offset, {{'H', 190, 205, 159}, {'V', 150, 159, 190}, {'R', 205, 159, 0}}},
        {slct::slct_callout10_offset, {{'V', 140, 145, 192}, {'H', 192, 205, 145}, {'R', 205, 145, 0}}},
        {slct::slct_callout11_offset, {{'H', 202, 205, 130}, {'R', 205, 130, 0}}},
        {slct::slct_callout12_offset, {{'V', 117, 121, 192}, {'H', 192, 205, 117}, {'R', 205, 117, 0}}},
        {slct::slct_callout13_offset, {{'V', 103, 113, 185}, {'H', 185, 205, 103}, {'R', 205, 103, 0}}},
        {slct::slct_callout14_offset, {{'V', 89, 119, 179}, {'H', 179, 205, 89}, {'R', 205, 89, 0}}},
        {slct::slct_callout14_offset, {{'V', 89, 119, 179}, {'H', 179, 205, 89}, {'R', 205, 89, 0}}, 0, true},
        {slct::slct_callout15_offset, {{'H', 163, 205, 74}, {'V', 74, 100, 163}, {'R', 205, 74, 0}}},
        {slct::slct_callout15_offset, {{'H', 163, 205, 74}, {'V', 74, 100, 163}, {'R', 205, 74, 0}}, 1},
        {slct::slct_callout16_offset, {{'H', 116, 163, 74}, {'V', 74, 100, 163}, {'L', 116, 74, 0}}},
        {slct::slct_callout16_offset, {{'H', 140, 163, 74}, {'V', 74, 100, 163}, {'L', 140, 74, 0}}, 2},
    };
    const uint32_t given = cell(labels + 8 * 3); // any text: the callouts draw what they are given
    for (const Row& row : rows) {
        SCOPED_TRACE("callout at 0x" + std::to_string(row.offset) + " variant " + std::to_string(row.variant));
        ram.write_u32(slct_globals::text_variant, row.variant);
        ram.write_u32(cell(slct_state::callout_highlight), row.highlight ? 0xFFFF0000u : 0);
        spy_calls().clear();
        run(row.offset, {given});
        // Callouts 15 and 16 ignore the text they are given. The first takes label 10 of the
        // current variant, the second the formatted buffer, which the spy fills with "JOINED".
        const std::string text = row.offset == slct::slct_callout15_offset   ? label(10, row.variant)
                                 : row.offset == slct::slct_callout16_offset ? "JOINED"
                                                                             : text_at(given);
        Stream expected;
        for (const Piece& p : row.pieces) {
            expand(expected, p, text, row.highlight);
        }
        EXPECT_EQ(stream(), expected);
    }
}

TEST_F(SelectionCallouts, TheJoinedCalloutFormatsTheFirstTwoLabelsOfTheTextVariant) {
    ram.write_u32(slct_globals::text_variant, 1);
    run(slct::slct_callout16_offset);
    // Variant 1 is set so that the two labels must come from strings 11 and 12, not from the start
    // of the table.
    const auto formats = calls_to(four_cc("STRG"), strg_slot::print);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(text_at(formats[0].word(1)), text_at(cell(slct_state::callout_format)));
    EXPECT_EQ(text_at(formats[0].word(2)), label(0, 1));
    EXPECT_EQ(text_at(formats[0].word(3)), label(1, 1));
    const auto drawn = calls_to(four_cc("menu"), menu_slot::draw_text);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].word(7), formats[0].word(0)); // the label is the formatted buffer
}

TEST_F(SelectionCallouts, LeadersKeepTheirMiddleGreyLastWhateverTheThickness) {
    // With the offsets at zero, the numbers below depend only on the anchors and the thickness.
    for (uint32_t k = 0; k < slct::callout_offset::count; ++k) {
        ram.write_u32(cell(slct_state::callout_offsets + 4 * k), 0);
    }
    struct Row {
        int32_t thickness;
        Stream horizontal, vertical; // H(10, 20, 30), V(40, 50, 60)
    };
    // Each stream lists the light, dark and middle rectangles. Half of 0 and of 1 is 0, so both
    // give the same flat leader; 6 gives 3, so H at y 30 spans 27 to 33.
    const Row rows[] = {
        {0,
         {rect(10, 31, 20, 31), rect(10, 29, 20, 29), rect(10, 30, 20, 30)},
         {rect(61, 41, 61, 50), rect(59, 40, 59, 49), rect(60, 40, 60, 50)}},
        {1,
         {rect(10, 31, 20, 31), rect(10, 29, 20, 29), rect(10, 30, 20, 30)},
         {rect(61, 41, 61, 50), rect(59, 40, 59, 49), rect(60, 40, 60, 50)}},
        {-3, // halves toward zero: -1, so the leader's corners swap
         {rect(10, 32, 20, 30), rect(10, 30, 20, 28), rect(10, 31, 20, 29)},
         {rect(62, 41, 60, 50), rect(60, 40, 58, 49), rect(61, 40, 59, 50)}},
        {6,
         {rect(10, 28, 20, 34), rect(10, 26, 20, 32), rect(10, 27, 20, 33)},
         {rect(58, 41, 64, 50), rect(56, 40, 62, 49), rect(57, 40, 63, 50)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("thickness " + std::to_string(row.thickness));
        ram.write_u32(cell(slct_state::callout_thickness), static_cast<uint32_t>(row.thickness));
        for (const bool horizontal : {true, false}) {
            spy_calls().clear();
            if (horizontal) {
                run(slct::slct_drawGrooveH_offset, {10, 20, 30});
            } else {
                run(slct::slct_drawGrooveV_offset, {40, 50, 60});
            }
            const Stream& r = horizontal ? row.horizontal : row.vertical;
            // The colours are put in here, between the row's rectangles, so each thickness is also
            // checked for drawing the middle grey last.
            EXPECT_EQ(stream(), (Stream{colour(0.75f), r[0], colour(0.25f), r[1], colour(0.5f), r[2]}));
        }
    }
}

TEST_F(SelectionCallouts, TheLabelIsTheFirstActionOfThePlayersMapUsingTheButton) {
    // The fixture's preset 0 gives actions 0..8 the masks 0x8000 0x4000 0x2000 0x1000 0x20 0x10 8 4 2.
    const uint32_t custom[] = {0x0001, 0x0800, 0x0001, 0x0100, 0x0200, 0x0400, 0x0080, 0x0040, 0x8000};
    // Player 1's masks are player 0's shifted up by one bit: action 0 has 0x0001 for player 0 and
    // 0x0002 for player 1. A lookup in the wrong player's map then gives a different answer.
    for (uint32_t player = 0; player < slct::layout_players; ++player) {
        for (uint32_t a = 0; a < slct::layout_action_count; ++a) {
            ram.write_u32(slct_globals::custom_button_maps + slct::preset_bytes * player + 4 * a,
                          custom[a] << player);
        }
    }
    // Reads the masks from the loaded module, so the rows name a preset and an action and do not
    // repeat the fixture's numbers.
    auto preset_mask = [&](uint32_t preset, uint32_t action) {
        return ram.read_u32(cell(slct_state::presets + slct::preset_bytes * preset + 4 * action));
    };
    struct Row {
        const char* what;
        uint32_t player;
        int32_t choice;
        uint32_t mask;
        int32_t action; // -1 no label
        uint32_t variant = 0;
    };
    // A button matches when it shares a bit with an action's mask: 0x2000 | 0x0010 fits actions 2
    // and 5, and the lower one wins. The rows without a map ask for 0xFFFF, which would hit some
    // action in any preset of the fixture, so a zero result means no map was searched.
    const Row rows[] = {
        {"preset 0, action 2's button", 0, 0, preset_mask(0, 2), 2},
        {"preset 1, action 7's button", 0, 1, preset_mask(1, 7), 7, 2},
        {"preset 2, action 8's button", 1, 2, preset_mask(2, 8), 8},
        {"a button of actions 2 and 5 shows action 2", 0, 0, preset_mask(0, 2) | preset_mask(0, 5), 2},
        {"a button no action uses", 0, 0, 0x0001, -1},
        {"the custom map, not the preset", 0, 3, 0x0800, 1},
        {"the custom map shared by actions 0 and 2", 0, 3, 0x0001, 0, 1},
        {"a preset's button the custom map lacks", 0, 3, 0x2000, -1},
        {"player 1's own custom map", 1, 3, 0x0002, 0},
        {"a preset whatever the custom map holds", 0, 0, 0x0800, -1},
        {"a damaged choice above 3 has no map", 0, 7, 0xFFFF, -1},
        {"a negative choice has no map", 0, -1, 0xFFFF, -1},
        {"a third player has no custom map", 2, 3, 0xFFFF, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ram.write_u16(cell(slct_state::current_player), static_cast<uint16_t>(row.player));
        choose_layout(row.player, row.choice);
        ram.write_u32(slct_globals::text_variant, row.variant);
        const uint32_t text = run(slct::slct_calloutText_offset, {row.mask}).v0;
        if (row.action < 0) {
            EXPECT_EQ(text, 0u);
        } else {
            // The result is the pointer from the label table. Action 7 of variant 2 is string 11 *
            // 2 + 7 = 29.
            EXPECT_EQ(text, cell(labels + 8 * (11 * row.variant + static_cast<uint32_t>(row.action))));
        }
    }
}

TEST_F(SelectionCallouts, TheFrameDrawsTheFixedCalloutsThenTheTablesInOrder) {
    // Each drawn callout shows by its label's text and height.
    auto labels_drawn = [&] {
        std::vector<std::string> out;
        // Undoes the label placement to get the anchor back: a label drawn at y 179 gives 179 + 6
        // + 4 = 189, callout 1's height. Text and height together identify the routine that ran.
        for (const SpyCall& c : calls_to(four_cc("menu"), menu_slot::draw_text)) {
            out.push_back(text_at(c.word(7)) + "@" + std::to_string(static_cast<int32_t>(c.word(1)) - offsets[5] +
                                                                     line_height / 2));
        }
        return out;
    };
    // The callout of each table entry, by the label height of its routine.
    const int32_t heights[] = {177, 144, 129, 114, 99, 87, 173, 159, 145, 130, 117, 103, 89};
    // Builds the expected list by asking the module's own lookup for each entry's mask, which the
    // test above checks separately. What is tested here is which entries are drawn, at which
    // height and in what order.
    auto table_labels = [&](uint32_t player) {
        std::vector<std::string> out;
        for (uint32_t k = 0; k < callout_table_entries; ++k) {
            ram.write_u16(cell(slct_state::current_player), static_cast<uint16_t>(player));
            const uint32_t text = run(slct::slct_calloutText_offset,
                                      {ram.read_u32(cell(slct_state::callout_table + 8 * k))})
                                      .v0;
            if (text != 0) {
                out.push_back(text_at(text) + "@" + std::to_string(heights[k]));
            }
        }
        return out;
    };
    for (const int32_t choice : {0, 1, 2, 3}) {
        SCOPED_TRACE("layout choice " + std::to_string(choice));
        choose_layout(1, choice);
        ram.write_u16(cell(slct_state::current_player), 1);
        for (uint32_t a = 0; a < slct::layout_action_count; ++a) {
            // The offset of one preset_bytes selects player 1's custom map. Its actions get bits 0
            // to 8, which choice 3 then looks up.
            ram.write_u32(slct_globals::custom_button_maps + slct::preset_bytes + 4 * a, 1u << a);
        }
        // Callouts 1 and 15 come first whatever the layout. The joined callout follows them only
        // for choice 2, ahead of the table's entries.
        std::vector<std::string> expected = {"FIXED@189", label(10) + "@74"};
        if (choice == 2) {
            expected.push_back("JOINED@74");
        }
        const auto table = table_labels(1);
        expected.insert(expected.end(), table.begin(), table.end());
        // Cleared after table_labels has run the lookup, so that the recorded calls belong to the
        // frame alone.
        spy_calls().clear();
        run(slct::slct_drawCallouts_offset);
        EXPECT_EQ(labels_drawn(), expected);
        EXPECT_GE(table.size(), 3u); // the fixture's table leaves some buttons without a label

        // stream() leaves out scale and text colour calls, so the frame's opening and close are
        // checked on the raw list: the scale is set first and last, with font 1 and opaque white
        // chosen right after the first.
        const auto calls = spy_calls();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front().tag, four_cc("FONT"));
        EXPECT_EQ(calls.front().slot, font_slot::set_scale);
        EXPECT_EQ(calls.back().slot, font_slot::set_scale);
        EXPECT_EQ(calls[1].slot, font_slot::set);
        EXPECT_EQ(calls[1].word(0), 1u);
        EXPECT_EQ(calls[2].slot, font_slot::set_colour);
        EXPECT_EQ(calls[2].registers(), (std::array<uint32_t, 4>{255, 255, 255, 255}));
    }
}

TEST_F(SelectionCallouts, AnEntryWithoutALabelDrawsNotEvenItsLeaders) {
    // Preset 0 uses none of entry 1's buttons: callout 3's leaders never show.
    choose_layout(0, 0);
    // Makes sure of the premise: entry 1, 8 bytes into the table, has no label under this layout.
    // If it had one, the loop below would test nothing useful.
    ASSERT_EQ(run(slct::slct_calloutText_offset, {ram.read_u32(cell(slct_state::callout_table + 8))}).v0, 0u);
    spy_calls().clear();
    run(slct::slct_drawCallouts_offset);
    for (const std::string& call : stream()) {
        // The middle grey rectangle of callout 3's horizontal leader, from (117, 140) to (139,
        // 144). The 2 is half the thickness of 5.
        EXPECT_NE(call, rect(116 + offsets[0], 144 + offsets[1] - 2, 136 + offsets[2], 144 + offsets[1] + 2));
    }
}

} // namespace
} // namespace selection_callouts_test
