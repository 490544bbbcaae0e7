// The segment-font printer: glyph size and colour, where strings, numbers and the
// formatted print place their glyphs, and which of the font's display lists each
// glyph calls.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <set>
#include <string>

#include "game/engine/render_core/segment_text.h"
#include "render_core_world.h"

namespace segment_text_test {

using namespace render_core_test;
namespace rc = game::engine;
namespace st = game::engine::segment_text;
using Prototype = game::kit::ArgumentLayout::Prototype;

// Export slot numbers for call_slot and call_export, counted up from print = 1, so the order of
// the names is significant: set_cursor is 5 and printf_slot is 8.
enum Slot : uint32_t { print = 1, print_dec, print_bin, print_hex, set_cursor, set_size, set_color, printf_slot };

/// One glyph as the display list receives it: the model matrix's position and
/// scale, then the font lists it calls, by name ("g1", "g2", "g3", "-", "s<n>").
struct Glyph {
    float x, y, scale_x, scale_y;
    // Stays empty when a glyph loads its matrix but calls no font list, which is how the tests
    // recognise a blank cell.
    std::vector<std::string> lists;
};

// Loads the font module for each test and turns the recorded calls back into glyphs, so
// expectations can be written as positions and list names rather than addresses.
class SegmentText : public RenderCoreWorld {
protected:
    // A failed ASSERT here keeps the test body from running, so no test makes calls through a zero
    // module handle.
    void SetUp() override {
        RenderCoreWorld::SetUp();
        uled_ = acquire(four_cc("ULED"));
        ASSERT_NE(uled_, 0u);
        // Holds the strings to print. The formatted-print test also keeps its %s arguments at
        // offsets 0x80 and 0x90, so a format there must end before 0x80.
        text_ = alloc(0x100);
    }

    // The record starts at offset 0 of the module, so the st:: offsets serve directly as field
    // offsets.
    game::kit::GuestRecord cells() { return st::module.record(rdram(), 0); }

    // Turns a list address back into its short name. The group lists and the minus are compared by
    // module address, the segment lists through the pointer table read from RAM at the time of the
    // call.
    std::string list_name(uint32_t address) {
        if (address == st::module.address_of(st::group_1_list)) return "g1";
        if (address == st::module.address_of(st::group_2_list)) return "g2";
        if (address == st::module.address_of(st::group_3_list)) return "g3";
        if (address == st::module.address_of(st::minus_list)) return "-";
        for (uint32_t k = 0; k < 14; ++k) {
            if (address == ram.read_u32(st::module.address_of(st::segment_list_table) + 4 * k)) return "s" + std::to_string(k);
        }
        // An address the font does not own gets a name no expectation contains, so a stray list
        // call fails the comparison instead of vanishing.
        return "?";
    }

    // Rebuilds the glyphs from the recorded calls, in order: an FMTX load opens a new glyph and
    // each GMGR list call after it belongs to that glyph until the next load. It reads whatever
    // has been recorded, so clear the display list before the print under test.
    std::vector<Glyph> glyphs() {
        std::vector<Glyph> found;
        for (const SpyCall& call : spy_calls()) {
            if (call.tag == four_cc("FMTX") && call.slot == rc::fmtx_slot::load) {
                EXPECT_EQ(call.word(1), 2u) << "load, model-view, no push";
                // Elements 12 and 13 of the matrix are the x and y translation, 0 and 5 the x and
                // y scale on the diagonal.
                found.push_back({call.matrix[12], call.matrix[13], call.matrix[0], call.matrix[5], {}});
            } else if (call.tag == four_cc("GMGR") && call.slot == rc::gmgr_slot::call_list && !found.empty()) {
                // The emptiness check in the condition above matters: back() on an empty vector is
                // undefined, so list calls before the first load are passed over.
                found.back().lists.push_back(list_name(call.word(0)));
            }
        }
        return found;
    }
    std::vector<float> xs() {
        std::vector<float> positions;
        for (const Glyph& g : glyphs()) {
            positions.push_back(g.x);
        }
        return positions;
    }

    /// The lists a glyph with this mask calls: a digit's group 1 only, a character's all three.
    std::vector<std::string> lists_of(uint32_t mask, bool character) {
        // Group 1 is expected whatever the mask holds. Bits 0 to 6 follow it, bits 7 to 11 follow
        // g2 and bits 12 and 13 follow g3. As a character, mask 0x2080 gives g1, g2, s7, g3, s13;
        // as a digit, 0x41 gives g1, s0, s6.
        std::vector<std::string> lists = {"g1"};
        for (uint32_t k = 0; k < 14; ++k) {
            if (k == 7) {
                // A digit stops before bit 7, so neither g2 nor g3 is expected for it.
                if (!character) break;
                lists.push_back("g2");
            }
            // Comes before the bit test, so g3 precedes s12 and is listed even when bits 12 and 13
            // are both clear.
            if (k == 12) lists.push_back("g3");
            if (mask >> k & 1) lists.push_back("s" + std::to_string(k));
        }
        return lists;
    }
    // One byte per digit, with d running from 0 to 15 so that the hexadecimal letters are covered.
    uint32_t digit_mask(uint32_t d) { return ram.read_u8(st::module.address_of(st::digit_masks) + d); }
    // Two bytes per character, starting at '*' (42): 'A' (65) is entry 23, at byte 46. Characters
    // below '*' have no entry and must not be passed.
    uint32_t char_mask(char c) { return ram.read_u16(st::module.address_of(st::character_masks) + 2 * (c - '*')); }

    // Width and height are floats, so the call is built with single() rather than with call_slot's
    // integer words.
    void size(float w, float h) { caller().single(w).single(h).call_export(uled_, set_size); }
    void cursor(int32_t x, int32_t y) { call_slot(uled_, set_cursor, {static_cast<uint32_t>(x), static_cast<uint32_t>(y)}); }
    // Read as signed 16-bit, the width in which the module keeps the cursor.
    int16_t cursor_x() { return cells().s16(st::cursor_x); }
    int16_t cursor_y() { return cells().s16(st::cursor_y); }

    uint32_t uled_ = 0, text_ = 0;
};

// Checks the state straight after loading, then what set_size derives from a width and height.
TEST_F(SegmentText, StartsAtTheTopLeftAndSizesGlyphsInDoublePrecision) {
    EXPECT_EQ(cursor_x(), 0);
    // One line height below the top of the 240-high screen: 224. Larger y is higher up.
    EXPECT_EQ(cursor_y(), 240 - 16);
    EXPECT_EQ(cells().s16(st::advance), 12);
    EXPECT_EQ(cells().s16(st::line_height), 16);
    // No size has been set yet, so the scale is zero although the advance and line height already
    // have values.
    EXPECT_EQ(cells().f32(st::scale_x), 0.0f);

    struct SizeCase {
        float w, h, sx, sy;
        int16_t advance, line;
    };
    // The scale is the size over a 10 by 14 design cell, the advance is width + 2 and the line
    // height is height + 3. For 12 by 16 that gives 1.2, 16/14, 14 and 19. The quotient is taken
    // in double and rounded to float once, and the comparison is exact, so a single-precision
    // shortcut that rounds differently would fail.
    const SizeCase sizes[] = {{10, 14, 1.0f, 1.0f, 12, 17}, {12, 16, 1.2f, static_cast<float>(16.0 / 14.0), 14, 19},
                              {5, 7, 0.5f, 0.5f, 7, 10}};
    for (const SizeCase& c : sizes) {
        size(c.w, c.h);
        EXPECT_EQ(cells().f32(st::scale_x), c.sx);
        EXPECT_EQ(cells().f32(st::scale_y), c.sy);
        EXPECT_EQ(cells().s16(st::advance), c.advance);
        EXPECT_EQ(cells().s16(st::line_height), c.line);
    }
}

// With an advance of 12, 305 printed from x = 5 puts its first digit at 17 and its last at 41. The
// digits are drawn from the right, so the recorded positions run 41, 29, 17.
TEST_F(SegmentText, NumbersStartOneCellRightOfTheCursorWhichEndsOnTheLastDigit) {
    size(10, 14);
    struct NumberCase {
        Slot slot;
        int32_t value;
        // Cursor x before the print.
        int16_t from;
        std::vector<float> positions; // in the order drawn: least significant first, the minus last
        std::string digits;           // most significant first
    };
    const NumberCase numbers[] = {
        {print_dec, 305, 5, {41, 29, 17}, "305"},
        {print_dec, -42, 41, {77, 65, 53}, "-42"},
        {print_dec, 0, 0, {12}, "0"},
        {print_hex, 0x7FFFFFFF, 0, {96, 84, 72, 60, 48, 36, 24, 12}, "7FFFFFFF"},
    };
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(c.digits);
        cursor(c.from, 100);
        // Leaves only this case's calls to look at, which is also why the projection count after
        // the loop is one and not four.
        clear_display_list();
        call_slot(uled_, c.slot, {static_cast<uint32_t>(c.value)});
        EXPECT_EQ(xs(), c.positions);
        const std::vector<Glyph> drawn = glyphs();
        for (size_t k = 0; k < drawn.size(); ++k) {
            // Glyph 0 is the last character of the text: for "305", k = 0 picks '5'.
            const char d = c.digits[c.digits.size() - 1 - k];
            // The minus calls its own list with no group list before it. Other characters are
            // parsed in base 16, so 'F' selects mask 15.
            const std::vector<std::string> expected =
                d == '-' ? std::vector<std::string>{"-"} : lists_of(digit_mask(static_cast<uint32_t>(std::stoi(std::string(1, d), nullptr, 16))), false);
            EXPECT_EQ(drawn[k].lists, expected) << k;
            EXPECT_EQ(drawn[k].y, 100.0f);
        }
        // The cursor stops on the last digit and not past it: 41 for 305 printed from 5.
        EXPECT_EQ(cursor_x(), c.positions.front());
    }
    // Every print sets up the screen's projection first.
    const std::vector<SpyCall> ortho = calls_to(four_cc("FMTX"), rc::fmtx_slot::ortho_2d);
    ASSERT_EQ(ortho.size(), 1u);
    // Words 1 to 4 are the bounds: x from 0 to 320, y from 0 to 240, so glyph positions are screen
    // units with y growing upwards.
    EXPECT_EQ((std::vector<float>{ortho[0].single_word(1), ortho[0].single_word(2), ortho[0].single_word(3),
                                  ortho[0].single_word(4)}),
              (std::vector<float>{0.0f, 320.0f, 0.0f, 240.0f}));
    EXPECT_EQ(calls_to(four_cc("FMTX"), rc::fmtx_slot::set_projection).size(), 1u);

    // Every digit of the widest values: ten in base 10, 32 in base 2 (with the minus).
    const std::pair<Slot, int32_t> widest[] = {{print_dec, INT_MAX}, {print_dec, INT_MIN}, {print_bin, INT_MIN}};
    // 2147483647 has ten digits, and INT_MIN adds the minus for eleven. In base 2 its magnitude, 2
    // to the 31st, takes 32 digits plus the minus.
    const size_t glyph_counts[] = {10, 11, 33};
    for (size_t k = 0; k < std::size(widest); ++k) {
        cursor(0, 0);
        clear_display_list();
        call_slot(uled_, widest[k].first, {static_cast<uint32_t>(widest[k].second)});
        EXPECT_EQ(glyphs().size(), glyph_counts[k]) << k;
        // The minus counts as a cell here. The 33 cells of the binary case end at 396, beyond the
        // 320-wide screen, so the position is neither wrapped nor clamped.
        EXPECT_EQ(cursor_x(), static_cast<int16_t>(12 * glyph_counts[k]));
    }
    // Looks at the last case only, binary INT_MIN, whose final glyph has to be the minus.
    EXPECT_EQ(glyphs().back().lists, std::vector<std::string>{"-"});
}

// A string starts on the cursor itself, unlike a number. Width 12 gives an advance of 14, hence
// 30, 44, 58 and so on.
TEST_F(SegmentText, StringsTakeACellPerByteAndFoldLowerCase) {
    size(12, 16);
    cursor(30, 50);
    // Picked around the edges of the table: 'z' must fold to 'Z', '[' directly follows 'Z', the
    // space lies below the first entry and '*' is entry 0.
    ram.write_string(text_, "Az[ *");
    clear_display_list();
    call_slot(uled_, print, {text_});
    const std::vector<Glyph> drawn = glyphs();
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(xs(), (std::vector<float>{30, 44, 58, 72, 86}));
    EXPECT_EQ(drawn[0].lists, lists_of(char_mask('A'), true));
    EXPECT_EQ(drawn[1].lists, lists_of(char_mask('Z'), true));
    // The glyph is still recorded, with its matrix load but no lists, so the cell is used up and
    // the next character moves on.
    EXPECT_TRUE(drawn[2].lists.empty()) << "'[' draws nothing";
    EXPECT_TRUE(drawn[3].lists.empty()) << "' ' draws nothing";
    EXPECT_EQ(drawn[4].lists, lists_of(char_mask('*'), true));
    EXPECT_EQ(drawn[0].scale_x, 1.2f);
    EXPECT_EQ(drawn[0].scale_y, static_cast<float>(16.0 / 14.0));
    EXPECT_EQ(cursor_x(), 30) << "a string leaves the cursor";
    EXPECT_EQ(cursor_y(), 50);
}

// Lower case folds by subtracting 32, and '`' (96) minus 32 is '@' (64). The fold therefore has to
// start at 'a' (97); the '@' beside it shows what a wrong fold would draw.
TEST_F(SegmentText, TheBackquotePrintsNothingRatherThanFoldingToTheAtSign) {
    size(12, 16);
    ram.write_string(text_, "`@");
    clear_display_list();
    call_slot(uled_, print, {text_});
    const std::vector<Glyph> drawn = glyphs();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(drawn[0].lists.empty()) << "'`' (96) is not lower case";
    EXPECT_EQ(drawn[1].lists, lists_of(char_mask('@'), true));
}

TEST_F(SegmentText, GlyphsComeFromTheMasksInTheModulesData) {
    size(10, 14);
    // A mask changed in RAM is the one drawn: nothing about the font is built in.
    ram.write_u8(st::module.address_of(st::digit_masks) + 1, 0x41);
    // Entry 39, as 'Q' is 81 and the table starts at 42. The value sets bits 7 and 13, one in
    // group 2 and one in group 3, while the digit mask 0x41 above sets bits 0 and 6.
    ram.write_u16(st::module.address_of(st::character_masks) + 2 * ('Q' - '*'), 0x2000 | 0x80);
    clear_display_list();
    call_slot(uled_, print_dec, {1});
    ram.write_string(text_, "q");
    // No clear between the two prints, so one pass over the calls finds the digit first and the
    // letter second. The lower-case q also has to fold to reach the changed entry.
    call_slot(uled_, print, {text_});
    const std::vector<Glyph> drawn = glyphs();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].lists, (std::vector<std::string>{"g1", "s0", "s6"}));
    EXPECT_EQ(drawn[1].lists, (std::vector<std::string>{"g1", "g2", "s7", "g3", "s13"}));
    // Before a size is set, glyphs are placed at scale 0.
    release(four_cc("ULED"));
    // Loading the module again brings back its initial data, so the scale set by size(10, 14) is
    // gone.
    uled_ = acquire(four_cc("ULED"));
    clear_display_list();
    call_slot(uled_, print_dec, {8});
    ASSERT_EQ(glyphs().size(), 1u);
    EXPECT_EQ(glyphs()[0].scale_x, 0.0f);
    // The initial advance of 12 still applies, so the digit is placed one cell right of the cursor
    // at 0 even though it has no size.
    EXPECT_EQ(glyphs()[0].x, 12.0f);
}

TEST_F(SegmentText, FormattedPrintPlacesEveryFormatCharacterAndConsumesAWordPerDirective) {
    size(10, 14);
    // Prints a format from (x, y) and returns the x and lists of the cells that drew something.
    const auto printf_at = [&](int32_t x, int32_t y, const std::string& format, std::initializer_list<uint32_t> args) {
        cursor(x, y);
        ram.write_string(text_, format);
        clear_display_list();
        // The words after the format are variadic arguments, so the call needs the variadic
        // layout.
        game::kit::GuestCall call(rdram(), &ctx_, Prototype::variadic);
        call.word(text_);
        for (const uint32_t a : args) {
            call.word(a);
        }
        call.call_export(uled_, printf_slot);
        std::vector<std::pair<float, std::vector<std::string>>> drawn;
        for (const Glyph& g : glyphs()) {
            // Blank cells are dropped from the result and show only as a gap in the x positions.
            if (!g.lists.empty()) {
                drawn.emplace_back(g.x, g.lists);
            }
        }
        return drawn;
    };
    using Drawn = std::vector<std::pair<float, std::vector<std::string>>>;
    const std::vector<std::string> a = lists_of(char_mask('A'), true), b = lists_of(char_mask('B'), true);
    const std::vector<std::string> seven = lists_of(digit_mask(7), false);

    // 'A' takes cell 0, the 7 takes the directive's cell at 12 and 'B' the one at 24. The cursor
    // moves on to 36, the cell after the last one, where a plain string would have left it.
    EXPECT_EQ(printf_at(0, 100, "A%dB", {7}), (Drawn{{0, a}, {12, seven}, {24, b}}));
    EXPECT_EQ(cursor_x(), 36);
    EXPECT_EQ(cursor_y(), 100);

    // A newline goes back to x = 0, not to the starting x of 50, and down by the line height: 100
    // - 17 = 83.
    EXPECT_EQ(printf_at(50, 100, "A\nB", {}), (Drawn{{50, a}, {0, b}}));
    EXPECT_EQ(glyphs().back().y, 83.0f);
    EXPECT_EQ(cursor_x(), 12);
    EXPECT_EQ(cursor_y(), 83);

    // %% and %f leave an empty cell and each take a word: the %d prints the third.
    EXPECT_EQ(printf_at(0, 10, "%%%f%dA", {1, 2, 7}), (Drawn{{24, seven}, {36, a}}));
    // %s draws its string from the directive's cell; an empty one leaves the position there.
    ram.write_string(text_ + 0x80, "AB");
    // Both arguments sit in the format's own buffer. "AB" fills the cells at 0 and 12, the empty
    // string adds none, so the final 'B' lands at 24.
    ram.write_string(text_ + 0x90, "");
    EXPECT_EQ(printf_at(0, 10, "%s%sB", {text_ + 0x80, text_ + 0x90}), (Drawn{{0, a}, {12, b}, {24, b}}));
    // A format ending in '%' ends there.
    EXPECT_EQ(printf_at(0, 10, "A%", {}), (Drawn{{0, a}}));
    // The trailing '%' adds no cell: only the 'A' moved the cursor.
    EXPECT_EQ(cursor_x(), 12);
}

// Each component keeps its low byte: 0x1FF gives FF, 0x280 gives 80, 0x07 stays and 0xFFFFFF40
// gives 40, packed as 0xFF800740.
TEST_F(SegmentText, TheColourIsWrittenIntoEveryGlyphVertex) {
    call_slot(uled_, set_color, {0x1FF, 0x280, 0x07, 0xFFFFFF40u});
    // Vertices are 16 bytes long with the colour in the last word, at offset 12.
    for (uint32_t k = 0; k < st::glyph_vertex_count; ++k) {
        EXPECT_EQ(ram.read_u32(st::module.address_of(st::glyph_vertices) + 16 * k + 12), 0xFF800740u) << k;
    }
    // Positions are untouched: the first vertex is the top-left corner (1, 14) of the design cell.
    EXPECT_EQ(ram.read_u32(st::module.address_of(st::glyph_vertices)), 0x0001000Eu);
}

// Decodes the font's own display lists, with no print call involved.
TEST_F(SegmentText, TheFontsListsDrawOnlyFromTheVerticesTheirGroupLoaded) {
    // Each group list loads from the glyph vertex table (as relocated for this load)
    // and ends; each segment list and the minus draw triangles of loaded slots only.
    const uint32_t table = st::module.address_of(st::glyph_vertices);
    struct Group {
        uint32_t list;
        std::vector<uint32_t> segments;
    };
    // The same split of segments as in lists_of: a segment may only use the vertices of the group
    // list called before it.
    const Group groups[] = {{st::group_1_list, {0, 1, 2, 3, 4, 5, 6}}, {st::group_2_list, {7, 8, 9, 10, 11}},
                            {st::group_3_list, {12, 13}}};
    // Runs on across the groups, while loaded starts again at 0 for each, because every group list
    // fills the vertex slots from the beginning.
    uint32_t next_vertex = 0;
    for (const Group& g : groups) {
        uint32_t loaded = 0;
        uint32_t at = st::module.address_of(g.list);
        // Commands are 8 bytes long, and 0xDF000000 ends a list.
        for (; ram.read_u32(at) != 0xDF000000u; at += 8) {
            const uint32_t w0 = ram.read_u32(at);
            // The only command allowed in a group list is a vertex load, opcode 0x01.
            ASSERT_EQ(w0 >> 24, 0x01u);
            const uint32_t n = (w0 >> 12) & 0xFF;
            // The low byte is twice the slot after the last one loaded. For 0x01003006, n is 3 and
            // 6 / 2 - 3 = 0, so that load starts at slot 0.
            EXPECT_EQ(((w0 & 0xFF) >> 1) - n, loaded) << "loads fill the slots in turn";
            EXPECT_EQ(ram.read_u32(at + 4), table + 16 * next_vertex);
            loaded += n;
            next_vertex += n;
        }
        std::vector<uint32_t> lists;
        for (const uint32_t segment : g.segments) {
            lists.push_back(ram.read_u32(st::module.address_of(st::segment_list_table) + 4 * segment));
        }
        // The minus list loads no vertices itself. In a print it follows the last digit drawn and
        // uses the slots that digit's g1 filled, so it is checked against group 1.
        if (g.list == st::group_1_list) {
            lists.push_back(st::module.address_of(st::minus_list));
        }
        for (const uint32_t list : lists) {
            uint32_t triangles = 0;
            for (uint32_t cmd = list; ram.read_u32(cmd) != 0xDF000000u; cmd += 8) {
                const uint32_t w0 = ram.read_u32(cmd), w1 = ram.read_u32(cmd + 4);
                // Opcode 0x05 draws one triangle and 0x06 two. A load here would overwrite the
                // group's slots, so it is not accepted.
                ASSERT_TRUE(w0 >> 24 == 0x05 || w0 >> 24 == 0x06) << std::hex << w0;
                for (const uint32_t index : {(w0 >> 16) & 0xFF, (w0 >> 8) & 0xFF, w0 & 0xFF}) {
                    // Commands hold each slot number doubled, hence the halving: byte 4 means slot
                    // 2.
                    EXPECT_LT(index / 2, loaded);
                }
                // The second triangle's slots are in the second word, which is examined only for
                // the two-triangle command.
                if (w0 >> 24 == 0x06) {
                    for (const uint32_t index : {(w1 >> 16) & 0xFF, (w1 >> 8) & 0xFF, w1 & 0xFF}) {
                        EXPECT_LT(index / 2, loaded);
                    }
                }
                ++triangles;
            }
            // Without this an empty list would pass, as the loop above would have nothing to
            // check.
            EXPECT_GT(triangles, 0u);
        }
    }
    // Together with the address check on every load, this shows that the group lists cover the
    // whole vertex table, each vertex once and in order.
    EXPECT_EQ(next_vertex, st::glyph_vertex_count);
    // Digits use the seven segments of group 1 only, each a different shape.
    std::set<uint32_t> shapes;
    for (uint32_t d = 0; d < 16; ++d) {
        // A bit above 6 would name a segment outside group 1, whose vertices a digit never loads.
        EXPECT_EQ(digit_mask(d) & ~0x7Fu, 0u) << d;
        shapes.insert(digit_mask(d));
    }
    // The set drops duplicates, so two digits sharing a mask would leave fewer than 16.
    EXPECT_EQ(shapes.size(), 16u);
    // The minus lies to the left of the digit's cell, where the cell before it is.
    for (uint32_t k = 12; k < 16; ++k) {
        // Read as signed, since x is a 16-bit coordinate. Vertices 12 to 15 are those checked as
        // the minus.
        EXPECT_LT(static_cast<int16_t>(ram.read_u16(table + 16 * k)), 0) << k;
    }
}

} // namespace segment_text_test
