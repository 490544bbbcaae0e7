// The cheat list page on the synthetic image: the lookup of player 1's action by button, the
// update (the menu update, then the sound preview while the cursor rests on the sound cheat's
// item and silence otherwise, decided after the menu moved the cursor), and the drawing: the
// background, the header, one row per revealed cheat at its fixed place with the text of its
// setting and the text variant, the row under the cursor highlighted, list 1's flush after
// item 15's place and the sound cheat's two formats. The formatter and the menu module are spies.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "selection_world.h"

namespace selection_cheat_page_test {
namespace {

using namespace selection_test;
namespace stat_slot = game::engine::render_state::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;

// Checks the cheat page's routines from three sides, with a fixture for each. The button lookup is
// called directly and judged by its return value. For the update, host functions replace the
// routines it calls and append their names to the static events(), so one comparison shows both
// the choice and the order. For the drawing, the spied calls are turned into short text lines and
// compared as a whole list, so a missing, extra or misplaced call fails. Expected lines come from
// the same helpers and the rows table, with text pointers read from the image.
class SelectionCheatActionLookup : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
    }
    // The result register is read as signed, so that "no action" compares as -1 and not as
    // 0xFFFFFFFF.
    int32_t find(uint32_t mask) { return static_cast<int32_t>(run(slct::slct_findActionOfMask_offset, {mask}).v0); }
};

TEST_F(SelectionCheatActionLookup, AMaskGivesTheLowestActionOfPlayer1sMapThatUsesOneOfItsButtons) {
    // Action 3 has two buttons, 0x4000 and 0x0001, so that a mask with just one of them must still
    // find it. Bits 0x0100 and 0x0200 belong to no action.
    const uint32_t map[9] = {0x0010, 0x8000, 0x0020, 0x4000 | 0x0001, 0x0002, 0x2000, 0x0800, 0x0400, 0x0008};
    for (uint32_t i = 0; i < 9; ++i) {
        ram.write_u32(slct_globals::button_maps + 4 * i, map[i]);
        // The second map begins 36 bytes on, after nine words. Filled with 0xFFFF it would match
        // nearly any mask, so a scan running past action 8 would return 9 or more where -1 is
        // expected.
        ram.write_u32(slct_globals::button_maps + 36 + 4 * i, 0xFFFF); // player 2's map answers nothing
    }
    const struct {
        uint32_t mask;
        int32_t action;
    } cases[] = {
        {0x8000, 1},          {0x0001, 3}, {0x0008, 8}, {0x0400 | 0x8000, 1},
        {0x0002 | 0x0020, 2}, {0xFFFF, 0}, {0, -1},     {0x0200 | 0x0100, -1},
    };
    // The lowest action wins, not the lowest bit: 0x0400 is action 7 and 0x8000 is action 1, so
    // together they give 1. An empty mask matches nothing and gives -1.
    for (const auto& c : cases) {
        EXPECT_EQ(find(c.mask), c.action) << "mask 0x" << std::hex << c.mask;
    }
}

/// What the update's stood-in routines did, in order.
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}
// Cursor position that the stood-in menu update will store. A case sets it before the run; -1
// stands for no cursor.
int16_t& cursor_after_menu() {
    static int16_t c = 0;
    return c;
}
// Imitates a menu update that moves the cursor: it follows the current page to its first entry and
// overwrites the current item there. The update under test can see the new position only if it
// reads the cursor after this call.
void run_menu_page(uint8_t* rdram, trelic_context*) {
    events().push_back("menu");
    const uint32_t page = slct::module.cells(rdram).u32(slct_state::current_page);
    const uint32_t entry = game::kit::guest_word(rdram, page + slct::page::entries);
    game::kit::guest_put_u16(rdram, entry + slct::entry::current_item, static_cast<uint16_t>(cursor_after_menu()));
}
void preview(uint8_t*, trelic_context*) {
    events().push_back("preview");
}
void stop(uint8_t*, trelic_context*) {
    events().push_back("stop");
}

class SelectionCheatPageUpdate : public SelectionWorld {
protected:
    // Replaces the menu update, the preview and the stop, so the cases see just the decision
    // between them and no emitter is involved.
    SelectionCheatPageUpdate() {
        const uint32_t tag = slct::module.tag();
        module_stand_ins_ = {{tag, slct::slct_runMenuPage_offset, run_menu_page},
                             {tag, slct::slct_previewSelectedSound_offset, preview},
                             {tag, slct::slct_stopEmitter_offset, stop}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        show(slct_state::cheat_page);
        events().clear();
        // The game's records give the sound cheat's item handler 183 (in the fixture's table
        // that entry is another routine, which the stood-in menu update never runs).
        ram.write_u16(item(slct_state::cheat_page, 17) + slct::item::handler, 183);
    }
};

// The position before the menu update must not matter: from 16 to 17 plays the preview, from 17 to
// 18 stops it.
TEST_F(SelectionCheatPageUpdate, ThePreviewPlaysOnlyWhileTheCursorIsOnTheSoundCheatAfterTheMenuMoved) {
    const struct {
        const char* name;
        int16_t before, after;
        const char* then;
    } cases[] = {
        {"resting on the sound cheat", 17, 17, "preview"},
        {"moved onto it this frame", 16, 17, "preview"},
        {"moved off it this frame", 17, 18, "stop"},
        {"on the header", 0, 0, "stop"},
        {"no cursor", -1, -1, "stop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events().clear();
        set_current_item(slct_state::cheat_page, c.before);
        cursor_after_menu() = c.after;
        run(slct::slct_updateCheatPage_offset);
        // Comparing the whole list also proves that the menu ran first and that exactly one of the
        // two others followed, once.
        EXPECT_EQ(events(), (std::vector<std::string>{"menu", c.then}));
    }
}

/// The cheat rows as the page shows them: item, list, setting, value texts (n a variant), format, place.
struct Row {
    int32_t item;
    // Guest address of the setting in main data; `word` tells whether it is four bytes or one.
    uint32_t setting;
    bool word;
    // `texts` is the module offset of a table of text pointers with `count` entries per variant.
    // For item 2 at setting 7 in variant 2 the index is 8 * 2 + 7 = 23, so the pointer lies at
    // 0x2086C + 92 = 0x208C8. `format` is a module offset as well.
    uint32_t texts, count, format;
    // Number of line steps below the header. It is fixed per item, so a hidden row leaves a gap
    // and the rows after it do not move up.
    int32_t place;
};
// Must stay in item order without gaps from item 2, because row() finds an entry by item - 2.
// Items 10 and 15 share one text table. Item 17 has two texts per variant, since its text depends
// on zero or non-zero and the number is printed separately.
const Row rows[] = {
    {2, slct_globals::cheat_word_cd74, true, 0x2086C, 8, 0x1EE48, 2},    {3, slct_globals::cheat_word_cd84, true, 0x208CC, 4, 0x1EE4C, 3},
    {4, slct_globals::cheat_word_cd7c, true, 0x208FC, 4, 0x1EE50, 4},    {5, slct_globals::cheat_word_cd78, true, 0x2092C, 9, 0x1EE54, 5},
    {6, slct_globals::cheat_word_cd80, true, 0x20998, 7, 0x1EE58, 6},    {7, slct_globals::cheat_word_cd8c, true, 0x209EC, 2, 0x1EE5C, 7},
    {8, slct_globals::cheat_word_cd90, true, 0x20A1C, 4, 0x1EE60, 8},    {9, slct_globals::cheat_word_cd88, true, 0x20A4C, 4, 0x1EE64, 9},
    {10, slct_globals::cheat_bytes, false, 0x20A04, 2, 0x1EE68, 2},  {11, slct_globals::cheat_bytes + 1, false, 0x20B54, 3, 0x1EE6C, 3},
    {12, slct_globals::cheat_bytes + 2, false, 0x20B78, 3, 0x1EE70, 4},  {13, slct_globals::cheat_bytes + 3, false, 0x20B9C, 7, 0x1EE74, 5},
    {14, slct_globals::cheat_bytes + 4, false, 0x20BF0, 5, 0x1EE78, 6},  {15, slct_globals::cheat_bytes + 5, false, 0x20A04, 2, 0x1EE7C, 7},
    {16, slct_globals::cheat_bytes + 6, false, 0x20C2C, 3, 0x1EE80, 8},  {17, slct_globals::cheat_bytes + 7, false, 0x20C50, 2, 0x1EE84, 9},
    {18, slct_globals::cheat_bytes + 8, false, 0x20C68, 2, 0x1EE90, 10}, {19, slct_globals::cheat_bytes + 9, false, 0x20C80, 3, 0x1EE94, 11},
};
// Table of header text pointers, two lists per variant: 8 bytes for a variant, 4 for a list.
// Variant 2 with list 0 is at 0x20854 + 16 = 0x20864.
constexpr uint32_t headers = 0x20854;
constexpr uint32_t sound_off_format = 0x1EE8C;
// Answer of the font spy; together with the page's text height it makes the distance between rows.
constexpr int32_t line_height = 9;
constexpr int16_t sprite = 0x2B;

class SelectionCheatPageDraw : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        show(slct_state::cheat_page);
        spy_behaviours()[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, line_height);
        };
        ram.write_u16(cell(slct_state::page_sprite), static_cast<uint16_t>(sprite));
        ram.write_u32(slct_globals::text_variant, 0);
        // All 18 flags start hidden, so a row is drawn only when a test reveals it.
        for (uint32_t k = 0; k < 18; ++k) {
            ram.write_u8(slct_globals::cheat_revealed_flags + k, 0);
        }
        // Item 1 is neither the header (item 0) nor a cheat row (items 2 to 19), so nothing is
        // highlighted until a test moves the cursor.
        set_current_item(slct_state::cheat_page, 1);
    }
    void set_list(int32_t list) { ram.write_u32(cell(slct_state::cheat_list_page), static_cast<uint32_t>(list)); }
    // Flags start at item 2. The value is 3 and not 1, so the drawing has to take a flag other
    // than 1 as revealed.
    void reveal(int32_t item) { ram.write_u8(slct_globals::cheat_revealed_flags + static_cast<uint32_t>(item - 2), 3); }
    // The width matters: a word written to one of the byte settings would overwrite the three that
    // follow it.
    void set_setting(const Row& row, uint32_t value) {
        if (row.word) {
            ram.write_u32(row.setting, value);
        } else {
            ram.write_u8(row.setting, static_cast<uint8_t>(value));
        }
    }
    // Valid for items 2 to 19 only; there is no bounds check.
    static const Row& row(int32_t item) { return rows[item - 2]; }
    // The y is the second halfword of the page's first position, read as signed.
    int32_t header_y() {
        const uint32_t positions = ram.read_u32(cell(slct_state::cheat_page) + slct::page::positions);
        return static_cast<int16_t>(ram.read_u16(positions + 2));
    }
    int32_t step() {
        return static_cast<int32_t>(ram.read_u32(cell(slct_state::cheat_page) + slct::page::text_height)) + line_height;
    }
    // Gives the address relative to the start of the module, so expected lines do not depend on
    // where the image was loaded.
    std::string image(uint32_t address) {
        std::ostringstream s;
        s << "0x" << std::hex << address - cell(0);
        return s.str();
    }
    // Follows one pointer: `offset` is where the pointer is stored, the result names the text it
    // points to.
    std::string text_word(uint32_t offset) { return image(ram.read_u32(cell(offset))); }

    /// The draw's calls after the background and the font set-up, as short lines.
    std::vector<std::string> draw() {
        // Drops the calls of earlier draws, so a test can draw several times and compare each
        // frame alone.
        spy_calls().clear();
        run(slct::slct_drawCheatPage_offset);
        const std::vector<SpyCall> calls = spy_calls();
        // An EXPECT, because GoogleTest's ASSERT macros need a function returning void. The loops
        // below are therefore bounded by the number of calls, and a short list fails without being
        // read past its end.
        EXPECT_GE(calls.size(), 7u);
        const auto call_line = [](uint32_t tag, uint32_t slot, uint32_t word) {
            std::ostringstream s;
            s << tag << " " << slot << " " << std::hex << word;
            return s.str();
        };
        // The background, then the font: push, pop and the line height take no word.
        const std::vector<std::tuple<uint32_t, uint32_t, uint32_t, bool>> background = {
            {four_cc("STAT"), stat_slot::push, 0, false},
            {four_cc("STAT"), stat_slot::set_flags, 0x04800000, true},
            {four_cc("STAT"), stat_slot::clear_flags, 0x00600000, true},
            {four_cc("SPRT"), sprt_slot::draw_one, static_cast<uint32_t>(sprite), true},
            {four_cc("STAT"), stat_slot::pop, 0, false},
            {four_cc("FONT"), font_slot::set, 11, true},
            {four_cc("FONT"), font_slot::get_line_height, 0, false}};
        std::vector<std::string> head, expected_head;
        for (size_t k = 0; k < background.size() && k < calls.size(); ++k) {
            const auto& [tag, slot, word, has_word] = background[k];
            expected_head.push_back(call_line(tag, slot, word));
            head.push_back(call_line(calls[k].tag, calls[k].slot, has_word ? calls[k].word(0) : 0));
        }
        EXPECT_EQ(head, expected_head);

        std::vector<std::string> lines;
        uint32_t buffer = 0;
        // Starts after the seven calls already checked as background and font set-up.
        for (size_t k = 7; k < calls.size(); ++k) {
            const SpyCall& c = calls[k];
            if (c.tag == four_cc("STRG") && c.slot == strg_slot::print) {
                // Remembers where the latest text was formatted. A draw_text with that address is
                // printed as "row", so the expected lines need not know the buffer, yet a row
                // drawn from another address still fails.
                buffer = c.word(0);
                std::string line = "format " + image(c.word(1)) + " " + image(c.word(2));
                // Only the sound cheat's numbered format has a further argument, so the fourth
                // word is looked at for that format alone.
                if (c.word(1) == cell(row(17).format)) {
                    line += " " + std::to_string(c.word(3));
                }
                lines.push_back(line);
            } else if (c.tag == four_cc("menu") && c.slot == menu_slot::draw_text) {
                const std::string text = c.word(7) == buffer ? "row" : image(c.word(7));
                lines.push_back(text_line(static_cast<int32_t>(c.word(0)), static_cast<int32_t>(c.word(1)), c.word(2),
                                          c.word(3) == 251, text, c.word(4), c.word(5), c.word(6), c.word(8)));
            } else if (c.tag == four_cc("FONT") && c.slot == font_slot::flush) {
                lines.push_back("flush");
            } else {
                // Calls of any other kind stay in the list and make the comparison fail instead of
                // being dropped.
                lines.push_back("other " + call_line(c.tag, c.slot, c.word(0)));
            }
        }
        return lines;
    }
    // Puts position, font, highlight, text and the last argument into one line. The colour is
    // reduced to lit or rest, and the words WRONG COLOUR appear when the remaining components do
    // not fit that choice: 204, 30, 255 when lit, 210, 210, 255 at rest.
    static std::string text_line(int32_t x, int32_t y, uint32_t font, bool lit, const std::string& text, uint32_t g,
                                 uint32_t b, uint32_t a, uint32_t styled) {
        const bool colour_right = lit ? (g == 204 && b == 30 && a == 255) : (g == 210 && b == 210 && a == 255);
        return "text " + std::to_string(x) + " " + std::to_string(y) + " font " + std::to_string(font) +
               (lit ? " lit " : " rest ") + (colour_right ? "" : "WRONG COLOUR ") + text + " " + std::to_string(styled);
    }
    std::string header_line(uint32_t variant, uint32_t list, bool lit) {
        return text_line(190, header_y(), 11, lit, text_word(headers + 8 * variant + 4 * list), lit ? 204 : 210,
                         lit ? 30 : 210, 255, 1);
    }
    // Appends the two calls of a row in their order, formatting first and drawing second. The y
    // falls by one step per place: with the header at 203 and a step of 12, item 6 at place 6 is
    // drawn at 203 - 72 = 131.
    std::string row_lines(int32_t item, uint32_t variant, uint32_t index, bool lit, std::vector<std::string>& out) {
        const Row& r = row(item);
        out.push_back("format " + image(cell(r.format)) + " " + text_word(r.texts + 4 * (r.count * variant + index)));
        out.push_back(
            text_line(190, header_y() - step() * r.place, 11, lit, "row", lit ? 204 : 210, lit ? 30 : 210, 255, 1));
        return out.back();
    }
};

TEST_F(SelectionCheatPageDraw, List0DrawsTheHeaderAndTheRevealedRowsAtTheirPlacesWithTheirSettingsTexts) {
    // Pins the geometry of the image, so that a wrong position or text height is reported here and
    // not as a shift in every row. The step of 12 is a text height of 3 plus the spy's line height
    // of 9.
    ASSERT_EQ(header_y(), 203);
    ASSERT_EQ(step(), 12);
    set_list(0);
    // Every list 0 row but item 4's, each at a setting of its own; the cursor on item 6.
    const uint32_t settings[] = {7, 3, 2, 8, 6, 1, 2, 3};
    for (int32_t k = 2; k <= 9; ++k) {
        set_setting(row(k), settings[k - 2]);
        if (k != 4) {
            reveal(k);
        }
    }
    reveal(12); // list 1's rows stay out of list 0
    set_current_item(slct_state::cheat_page, 6);
    // Variant 0 alone would not show whether the count is multiplied in; variant 2 moves each text
    // index by twice the row's count.
    for (const uint32_t variant : {0u, 2u}) {
        SCOPED_TRACE(testing::Message() << "text variant " << variant);
        ram.write_u32(slct_globals::text_variant, variant);
        std::vector<std::string> expected = {header_line(variant, 0, false)};
        for (int32_t k = 2; k <= 9; ++k) {
            if (k != 4) {
                row_lines(k, variant, settings[k - 2], k == 6, expected);
            }
        }
        expected.push_back("flush");
        EXPECT_EQ(draw(), expected);
    }
}

TEST_F(SelectionCheatPageDraw, List1FlushesAfterItem15sPlaceAndTheSoundRowCarriesItsNumber) {
    set_list(1);
    ram.write_u32(slct_globals::text_variant, 1);
    // Leaves gaps on both sides of item 15, which is itself hidden, so its flush is seen to depend
    // on the place in the list and not on a drawn row.
    for (const int32_t k : {10, 14, 16, 17, 19}) {
        reveal(k);
    }
    set_setting(row(10), 1);
    set_setting(row(14), 4);
    set_setting(row(16), 2);
    set_setting(row(19), 2);
    set_current_item(slct_state::cheat_page, 19);
    // A non-zero sound selects the second text of the variant and prints the number; 0 selects the
    // first text, uses the other format and passes no number.
    for (const uint32_t sound : {3u, 0u}) {
        SCOPED_TRACE(testing::Message() << "sound " << sound);
        set_setting(row(17), sound);
        std::vector<std::string> expected = {header_line(1, 1, false)};
        row_lines(10, 1, 1, false, expected);
        row_lines(14, 1, 4, false, expected);
        expected.push_back("flush"); // item 15 is hidden, its place still flushes
        row_lines(16, 1, 2, false, expected);
        if (sound != 0) {
            expected.push_back("format " + image(cell(row(17).format)) + " " + text_word(0x20C50 + 4 * (2 * 1 + 1)) +
                               " " + std::to_string(sound));
        } else {
            expected.push_back("format " + image(cell(sound_off_format)) + " " + text_word(0x20C50 + 4 * (2 * 1 + 0)));
        }
        // Written out because the sound row's text index is not its setting, so row_lines() does
        // not fit. Place 9 puts it at 203 - 108 = 95.
        expected.push_back(text_line(190, header_y() - 9 * step(), 11, false, "row", 210, 210, 255, 1));
        row_lines(19, 1, 2, true, expected);
        expected.push_back("flush");
        EXPECT_EQ(draw(), expected);
    }
}

// The highlight follows the item number, not the drawn position: a cursor on hidden item 5 or on
// item 12 of the other list lights nothing, not even the header.
TEST_F(SelectionCheatPageDraw, TheCursorHighlightsTheHeaderOrItsOwnRowOnly) {
    set_list(0);
    reveal(2);
    reveal(3);
    const struct {
        const char* name;
        int16_t cursor;
        bool header, item2, item3;
    } cases[] = {
        {"the header", 0, true, false, false},     {"a row", 3, false, false, true},
        {"a hidden item", 5, false, false, false}, {"an item of the other list", 12, false, false, false},
        {"no cursor", -1, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_current_item(slct_state::cheat_page, c.cursor);
        std::vector<std::string> expected = {header_line(0, 0, c.header)};
        row_lines(2, 0, 0, c.item2, expected);
        row_lines(3, 0, 0, c.item3, expected);
        expected.push_back("flush");
        EXPECT_EQ(draw(), expected);
    }
}

TEST_F(SelectionCheatPageDraw, NothingRevealedOrAnUnknownListLeavesTheHeaderAlone) {
    set_list(1);
    // List 1 flushes twice even when it is empty, once at item 15's place and once at the end;
    // list 0 below flushes once.
    EXPECT_EQ(draw(), (std::vector<std::string>{header_line(0, 1, false), "flush", "flush"}))
        << "list 1's place of item 15 flushes too";
    set_list(0);
    EXPECT_EQ(draw(), (std::vector<std::string>{header_line(0, 0, false), "flush"}));
    // A list the switch has not brought back to 0 yet: list 0's header, no rows, no flush.
    reveal(2);
    // One cheat of each list is revealed, so the missing rows come from the list value 5 and not
    // from the flags.
    reveal(10);
    set_list(5);
    EXPECT_EQ(draw(), (std::vector<std::string>{header_line(0, 0, false)}));
}

} // namespace
} // namespace selection_cheat_page_test
