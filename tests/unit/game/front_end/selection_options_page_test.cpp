// The options page's draw handler on the synthetic image: the picture, the three gauges and
// the rows in their order and places (rows a step apart down from the page's anchor, the
// values right of it by the width of the image's column text), each row's text chosen by its
// working byte and the text variant, the row under the cursor in the highlight colour, the
// three-way row made unselectable while the row above it is off, the toggle row flipped once
// per press and forced off with one controller, and the labels left of the anchor. The font
// answers a line height and widths of its own; the gauge stands in, logging where it is drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "selection_world.h"

namespace selection_options_page_test {
namespace {

using namespace selection_test;
namespace stat_slot = game::engine::render_state::slot;
namespace font_slot = game::engine::font::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

// With this height a row is 9 + 4 = 13 below the one before it, so row 3 stands 39 under the
// page's anchor.
constexpr int32_t line_height = 9;
constexpr int32_t glyph_width = 6; // the font spy's width of a character
constexpr uint32_t none = slct::action::none;
constexpr uint32_t left = slct::action::left;
constexpr uint32_t right = slct::action::right;

struct Gauge {
    // The length of the spy log when the gauge was drawn: a gauge with value k came after calls[k
    // - 1] and before calls[k].
    size_t after_spy_calls; // where it stands among the spy calls
    // The raw argument words. y is kept unsigned here and has to be cast back to int32_t before it
    // is printed or compared as a coordinate.
    uint32_t value, maximum, x, y;
};
std::vector<Gauge>& gauges() {
    static std::vector<Gauge> g;
    return g;
}
// Takes the place of the module's gauge routine and draws nothing, so no sprite calls of a gauge's
// own turn up between the three entries in the sequence test.
void draw_gauge(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    gauges().push_back({spy_calls().size(), a.word(0), a.word(1), a.word(2), a.word(3)});
}

struct Colour {
    uint32_t r, g, b, a;
};
// The first two differ in every colour channel but alpha, so a row's colour alone tells whether
// the handler took it for the row under the cursor.
constexpr Colour highlighted{251, 204, 30, 255}, at_rest{210, 210, 210, 255}, label_blue{30, 227, 255, 255};

class SelectionOptionsPage : public SelectionWorld {
protected:
    SelectionOptionsPage() { module_stand_ins_ = {{slct::module.tag(), slct::slct_drawGauge_offset, draw_gauge}}; }
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        show(slct_state::page_1f904);
        auto& behave = spy_behaviours();
        behave[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, line_height);
        };
        // Answers 6 for each byte before the terminating zero, so "VALUES" is 36 wide and an empty
        // text 0. width_of() must keep to the same rule, or the expected x of the values and
        // labels drifts from what the handler computes.
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
            uint32_t n = 0;
            while (game::kit::guest_u8(rdram, text + n) != 0) {
                ++n;
            }
            game::kit::return_unsigned(ctx, glyph_width * n);
        };
        // Two controllers by default, since with one the handler forces the toggle off while row 8
        // is highlighted. Tests of that case write 1 themselves.
        ram.write_u32(cell(slct_state::controller_count), 2);
        ram.write_u16(cell(slct_state::page_sprite), 14);
        // No direction is remembered from an earlier frame, so the first press of right in the
        // toggle test counts as a new one.
        ram.write_u32(cell(slct_state::options_toggle_direction), 0);
        // Row 3 is a text row away from both the three-way row and the toggle row, so tests of
        // those see them in the resting colour unless they move the cursor.
        set_cursor(3);
    }

    void set_cursor(int16_t row) { set_current_item(slct_state::page_1f904, row); }
    // Both logs are cleared together: a gauge's position counts the spy calls since this point,
    // and emptying just one of them would put the gauges in the wrong place. It also makes every
    // count of calls a count for one frame.
    void draw() {
        spy_calls().clear();
        gauges().clear();
        run(slct::slct_drawOptionsPage_offset);
    }

    // The page's anchor and the image's texts.
    uint32_t anchor() { return ram.read_u32(cell(slct_state::page_1f904) + slct::page::positions); }
    // The anchor is a pair of signed halfwords, x and then y two bytes on. The cast to int16_t
    // keeps a negative coordinate from reading as one near 65535.
    int32_t anchor_x() { return static_cast<int16_t>(ram.read_u16(anchor())); }
    int32_t anchor_y() { return static_cast<int16_t>(ram.read_u16(anchor() + 2)); }
    int32_t width_of(uint32_t text) { return glyph_width * static_cast<int32_t>(text_at(text).size()); }
    // The values' column starts where the column text would end if it were drawn at the anchor:
    // with "VALUES" that is the anchor's x plus 36.
    int32_t value_x() { return anchor_x() + width_of(cell(slct_state::options_value_column)); }
    // y counts upwards, so a higher row number gives a smaller y.
    static int32_t row_y(int32_t anchor, int32_t row) { return anchor - row * (line_height + 4); }
    uint32_t table_word(uint32_t offset) { return ram.read_u32(cell(offset)); }
    // The table holds pointers: 32 bytes a variant, made of four pairs of 4-byte words with the
    // "on" text first. Variant 1, pair 3, off is at 32 + 24 + 4 = 60.
    uint32_t pair_text(uint32_t variant, uint32_t n, bool on) {
        return table_word(slct_state::options_pair_texts + 32 * variant + 8 * n + (on ? 0 : 4));
    }
    // Three pointers, 12 bytes, a variant. The value must be 0 to 2, as 3 would already read the
    // next variant's first text; callers pass the limited value and not the stored byte.
    uint32_t three_way_text(uint32_t variant, uint32_t value) {
        return table_word(slct_state::options_three_way_texts + 12 * variant + 4 * value);
    }
    // These texts stand in the table itself, four bytes apart, so the entry's address is the text
    // and no pointer is read. The order is highlighted on, highlighted off, resting on, resting
    // off; resting and off is entry 3, at offset 12.
    uint32_t toggle_text(bool highlighted_row, bool on) {
        return cell(slct_state::options_toggle_texts + 4 * ((highlighted_row ? 0 : 2) + (on ? 0 : 1)));
    }

    /// The texts menu_drawText drew, as "x y font r g b a text enabled".
    std::vector<std::string> drawn_texts() {
        std::vector<std::string> texts;
        for (const SpyCall& call : calls_to(four_cc("menu"), menu_slot::draw_text)) {
            // x and y are cast to signed so that a text placed left of or below zero prints as a
            // negative number.
            texts.push_back(text_call(static_cast<int32_t>(call.word(0)), static_cast<int32_t>(call.word(1)),
                                      call.word(2), {call.word(3), call.word(4), call.word(5), call.word(6)},
                                      call.word(7)) +
                            " " + std::to_string(call.word(8)));
        }
        return texts;
    }
    // The text goes in by its content and not its address, which makes a failed comparison
    // readable; two addresses holding equal texts therefore count as the same.
    std::string text_call(int32_t x, int32_t y, uint32_t font, Colour c, uint32_t text) {
        return std::to_string(x) + " " + std::to_string(y) + " font " + std::to_string(font) + " " +
               std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) +
               " '" + text_at(text) + "'";
    }
    // A value row as drawn_texts() would print it: font 1, in the values' column, with the closing
    // 1 for enabled.
    std::string row_text(int32_t row, int16_t cursor, uint32_t text) {
        return text_call(value_x(), row_y(anchor_y(), row), 1, row == cursor ? highlighted : at_rest, text) + " 1";
    }
    // The arguments follow the order of the page's working bytes, which is not the order of the
    // options' names: 17B comes third and 179 last.
    void set_options(uint8_t o178, uint8_t o17c, uint8_t o17b, uint8_t o179) {
        ram.write_u8(slct_globals::option_178, o178);
        ram.write_u8(slct_globals::option_17c, o17c);
        ram.write_u8(slct_globals::option_17b, o17b);
        ram.write_u8(slct_globals::option_179, o179);
    }
};

// Checks one frame twice: first the whole sequence of calls with the gauges merged in, then the
// place, font and colour of each text, which the sequence leaves out.
TEST_F(SelectionOptionsPage, DrawsThePictureGaugesRowsAndLabelsInOrder) {
    const uint32_t variant = 1;
    // A variant other than 0, so that a handler ignoring the variant would pick its texts from the
    // wrong part of each table.
    ram.write_u32(slct_globals::text_variant, variant);
    // Three different levels, so that two gauges reading each other's setting would show in the
    // expected "0/8", "3/8", "8/8".
    ram.write_u32(slct_globals::emitter_group1_level, 0);
    ram.write_u32(slct_globals::emitter_group0_level, 3);
    ram.write_u32(slct_globals::music_level, 8);
    set_options(1, 1, 2, 0);
    ram.write_u16(cell(slct_state::options_toggle), 1);
    const int16_t cursor = 4;
    set_cursor(cursor);
    draw();

    EXPECT_EQ(ram.read_bytes(cell(slct_state::option_work_bytes), 4), (std::vector<uint8_t>{1, 1, 2, 0}))
        << "the working copies in the order 178, 17C, 17B, 179";

    // The calls in order, the gauges among them.
    std::vector<std::string> seen;
    size_t next_gauge = 0;
    const auto& calls = spy_calls();
    const auto gauge_text = [](const Gauge& g) {
        return "gauge " + std::to_string(g.value) + "/" + std::to_string(g.maximum) + " at " + std::to_string(g.x) +
               " " + std::to_string(static_cast<int32_t>(g.y));
    };
    // Runs one step past the last call so that a gauge drawn after it is still picked up; the
    // break below then keeps calls[k] within the log.
    for (size_t k = 0; k <= calls.size(); ++k) {
        // A loop and not a single test, because gauges drawn with no spy call between them share a
        // position. Here all three follow the twelfth call, the "clear" of the second push.
        while (next_gauge < gauges().size() && gauges()[next_gauge].after_spy_calls == k) {
            seen.push_back(gauge_text(gauges()[next_gauge++]));
        }
        if (k == calls.size()) {
            break;
        }
        const SpyCall& c = calls[k];
        if (c.tag == four_cc("STAT")) {
            seen.push_back(c.slot == stat_slot::push  ? "push"
                           : c.slot == stat_slot::pop ? "pop"
                           : c.slot == stat_slot::set_flags
                               ? "set " + std::to_string(c.word(0))
                               : (c.slot == stat_slot::clear_flags ? "clear " + std::to_string(c.word(0)) : "stat ?"));
        } else if (c.tag == four_cc("SPRT")) {
            seen.push_back("sprite " + std::to_string(c.slot) + " " + std::to_string(c.word(0)));
        } else if (c.tag == four_cc("FONT")) {
            std::string f = "font " + std::to_string(c.slot);
            if (c.slot == font_slot::set) {
                f += " " + std::to_string(c.word(0));
            } else if (c.slot == font_slot::set_scale) {
                // std::to_string prints six decimals, hence "1.000000" in the expected list.
                f += " " + std::to_string(c.f12_double) + " " + std::to_string(c.f14_double);
            } else if (c.slot == font_slot::get_text_width) {
                f += " '" + text_at(c.word(0)) + "'";
            }
            seen.push_back(f);
        } else if (c.tag == four_cc("menu") && c.slot == menu_slot::draw_text) {
            seen.push_back("text '" + text_at(c.word(7)) + "'");
        } else {
            // Calls to any other module or menu entry are recorded too, so an unexpected one fails
            // the comparison instead of passing unseen.
            seen.push_back("other " + std::to_string(c.tag) + " " + std::to_string(c.slot));
        }
    }
    const int32_t ay = anchor_y();
    const auto vx = std::to_string(value_x());
    const auto label = [&](uint32_t k) {
        return text_at(table_word(slct_state::options_labels + 12 * variant + 4 * k));
    };
    // The picture and the gauges each stand inside their own push and pop, and the rows' texts
    // come after the second pop. Row 8's toggle is drawn before row 7's fixed text, so the order
    // of drawing is not the order on the page.
    std::vector<std::string> expected = {"push",
                                         "set 8388608",
                                         "clear 3195797504",
                                         "sprite 4 14",
                                         "pop",
                                         "font 1 1",
                                         "font 2 1.000000 1.000000",
                                         "font 7",
                                         "font 6 'VALUES'",
                                         "push",
                                         "set 8388608",
                                         "clear 3195797504",
                                         "gauge 0/8 at " + vx + " " + std::to_string(row_y(ay, 0) - 1),
                                         "gauge 3/8 at " + vx + " " + std::to_string(row_y(ay, 1) - 1),
                                         "gauge 8/8 at " + vx + " " + std::to_string(row_y(ay, 2) - 1),
                                         "pop",
                                         "text '" + text_at(pair_text(variant, 0, true)) + "'",
                                         "text '" + text_at(pair_text(variant, 1, true)) + "'",
                                         "text '" + text_at(three_way_text(variant, 2)) + "'",
                                         "text '" + text_at(pair_text(variant, 3, false)) + "'",
                                         "text '" + text_at(toggle_text(false, true)) + "'",
                                         "text '" + text_at(table_word(slct_state::options_fixed_texts + 4 * variant)) +
                                             "'",
                                         "font 1 11"};
    for (uint32_t k = 0; k < 3; ++k) {
        // Each label is measured while font 11 is set, and font 1 is set again before the text is
        // drawn. Since the list above already ends in "font 1 11", that entry stands twice in a
        // row before the first label.
        for (const std::string& s : {std::string("font 1 11"), "font 6 '" + label(k) + "'", std::string("font 1 1"),
                                     std::string("font 7"), "text '" + label(k) + "'"}) {
            expected.push_back(s);
        }
    }
    expected.push_back("font 10");
    EXPECT_EQ(seen, expected);

    // Where each text stands and in which colour.
    std::vector<std::string> texts = {row_text(3, cursor, pair_text(variant, 0, true)),
                                      row_text(4, cursor, pair_text(variant, 1, true)),
                                      row_text(5, cursor, three_way_text(variant, 2)),
                                      row_text(6, cursor, pair_text(variant, 3, false)),
                                      row_text(8, cursor, toggle_text(false, true)),
                                      row_text(7, cursor, table_word(slct_state::options_fixed_texts + 4 * variant))};
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t text = table_word(slct_state::options_labels + 12 * variant + 4 * k);
        const auto beside = static_cast<int32_t>(table_word(slct_state::options_label_rows + 4 * k));
        // A label ends 10 left of the anchor: one of five characters starts at the anchor's x less
        // 30 + 10. Its row comes from the image's table and not from k.
        texts.push_back(text_call(anchor_x() - width_of(text) - 10, row_y(ay, beside), 11, label_blue, text) + " 1");
    }
    EXPECT_EQ(drawn_texts(), texts);
}

// With row 4 off, the working byte, the shown text and the item's state all go to 0 while the
// setting is left alone: a stored 2 still reads 2 afterwards, ready for when row 4 is on again.
TEST_F(SelectionOptionsPage, TheThreeWayRowFollowsTheRowAboveIt) {
    const struct {
        uint8_t row4, stored;
        uint32_t shown;
        int16_t state;
    } cases[] = {
        {0, 2, 0, 0},
        {0, 1, 0, 0},
        {1, 0, 0, 1},
        {1, 1, 1, 1},
        {1, 2, 2, 1},
        // A value past the three texts from a damaged save note shows the last.
        {1, 7, 2, 1},
    };
    // The first and third parts of the table; the sequence test covers the one between.
    for (const uint32_t variant : {0u, 2u}) {
        ram.write_u32(slct_globals::text_variant, variant);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "variant " << variant << ", row 4 " << int{c.row4} << ", byte " << int{c.stored});
            set_options(0, c.row4, c.stored, 0);
            draw();
            EXPECT_EQ(item_state(slct_state::page_1f904, 5), c.state);
            // Limiting applies to the text and not to the byte: a stored 7 stays 7 in the working
            // copy though text 2 is shown.
            EXPECT_EQ(ram.read_u8(cell(slct_state::option_work_bytes + 2)), c.row4 != 0 ? c.stored : 0);
            // Entry 2 is row 5, as the texts are drawn in the order 3, 4, 5, 6, 8, 7 and then the
            // labels.
            EXPECT_EQ(drawn_texts().at(2), row_text(5, 3, three_way_text(variant, c.shown)));
            EXPECT_EQ(ram.read_u8(slct_globals::option_17b), c.stored) << "the setting itself stays";
        }
    }
}

// The frames form one sequence, each starting from the toggle and remembered direction the last
// one left. Right held for a second frame keeps 1, and left held keeps 0, where a flip on every
// frame would have turned them back.
TEST_F(SelectionOptionsPage, TheToggleRowFlipsOncePerPressWhileItIsHighlighted) {
    set_cursor(8);
    ram.write_u16(cell(slct_state::options_toggle), 0);
    const struct {
        uint32_t direction;
        int16_t toggle;
    } frames[] = {{right, 1}, {right, 1}, {none, 1}, {left, 0}, {left, 0}, {none, 0}, {right, 1}};
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << "direction " << f.direction);
        // Not 0, so that the check of the first argument below cannot be met by an argument left
        // at zero.
        ram.write_u16(cell(slct_state::current_player), 1);
        answers().direction = f.direction;
        draw();
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(cell(slct_state::options_toggle))), f.toggle);
        // The direction is stored even when it is none; that release is what lets the next press
        // count as new.
        EXPECT_EQ(ram.read_u32(cell(slct_state::options_toggle_direction)), f.direction);
        const auto asked = calls_to(four_cc("menu"), menu_slot::horizontal_direction);
        // An ASSERT, because the lines below index the first call.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].word(0), 1u) << "the current player";
        EXPECT_EQ(asked[0].word(1), cell(slct_state::page_1f904));
        EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::allow_cue, 0), std::vector<uint32_t>{219})
            << "every highlighted frame";
        EXPECT_EQ(drawn_texts().at(4), row_text(8, 8, toggle_text(true, f.toggle != 0)));
    }
}

// The toggle starts at 1 so that forcing it off is visible, and an answer of right stands ready so
// that a handler which did ask would have a press to act on.
TEST_F(SelectionOptionsPage, OneControllerForcesTheToggleOffWithoutReadingTheDirection) {
    ram.write_u32(cell(slct_state::controller_count), 1);
    ram.write_u16(cell(slct_state::options_toggle), 1);
    ram.write_u32(cell(slct_state::options_toggle_direction), 2);
    answers().direction = right;
    set_cursor(8);
    draw();
    EXPECT_EQ(ram.read_u16(cell(slct_state::options_toggle)), 0);
    EXPECT_EQ(ram.read_u32(cell(slct_state::options_toggle_direction)), 2u);
    EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::horizontal_direction).empty());
    EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::allow_cue).empty());
    EXPECT_EQ(drawn_texts().at(4), row_text(8, 8, toggle_text(true, false)));
}

// One controller again, but the toggle stays 1: it is forced off just while the cursor is on row
// 8.
TEST_F(SelectionOptionsPage, ElsewhereTheToggleKeepsItsValueAndAGaugeRowHighlightsNoText) {
    ram.write_u32(cell(slct_state::controller_count), 1);
    ram.write_u16(cell(slct_state::options_toggle), 1);
    answers().direction = right;
    // Rows 0 to 2 are the gauges, which have no value text to highlight. Row 5 is there for
    // contrast, to show that the search for the gold colour does find a highlighted row.
    for (const int16_t cursor : {0, 1, 2, 5}) {
        SCOPED_TRACE(cursor);
        set_cursor(cursor);
        draw();
        EXPECT_EQ(ram.read_u16(cell(slct_state::options_toggle)), 1);
        EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::horizontal_direction).empty());
        // Red and green are enough to tell the colours apart: the others print as "210,210" and
        // "30,227".
        const std::string gold = std::to_string(highlighted.r) + "," + std::to_string(highlighted.g);
        const std::vector<std::string> texts = drawn_texts();
        // Goes over the labels as well, so a label drawn in gold would fail too.
        for (size_t k = 0; k < texts.size(); ++k) {
            const bool row_5 = k == 2;
            EXPECT_EQ(texts[k].find(gold) != std::string::npos, cursor == 5 && row_5) << texts[k];
        }
        EXPECT_EQ(texts.at(4), row_text(8, cursor, toggle_text(false, true)));
    }
}

} // namespace
} // namespace selection_options_page_test
