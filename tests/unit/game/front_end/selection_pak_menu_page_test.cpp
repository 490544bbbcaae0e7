// The Controller Pak menu page: the pak tables (the items each pak status makes selectable and
// where the cursor lands, the lines and sound flags each status draws), the timed messages
// counted down to the title sequence or to a fresh examination of the pak, a pak change
// looking the note up again before a refresh at black, one select per press, the pak-change
// handler the poll registers, and the repair's messages.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/kit/guest_arguments.h"
#include "selection_world.h"

namespace selection_pak_menu_page_test {
namespace {

using namespace selection_test;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;

// The page under test, given as an offset into the image. The fixture's cell() turns such offsets
// into the addresses where the image is loaded.
constexpr uint32_t pak_menu_page = slct_state::page_1f5b4;
// The image's entry of five items for the page, and its position record.
constexpr uint32_t pak_menu_entry = 0x1EA40;
constexpr uint32_t pak_menu_position = 0x1EA4C;
// The second halfword of the position record, which the first test reads back from the image.
// Every expected line position is counted from it.
constexpr int16_t base_y = 37;
// The page's text_height field, which the first test checks against the image. It is added to the
// font's line height, so one row is 2 + 12 = 14 units.
constexpr int32_t gap = 2;
// This value comes from the line-height spy, not from the image, so changing it moves the expected
// rows and the message's vertical centre together.
constexpr int32_t height = 12;

// One print call to the font module, with its text copied out of guest memory at the time of the
// call. The copy matters because later lines may be formatted into the same guest buffer.
struct Drawn {
    int32_t x, y;
    std::string text;
};
// The spy behaviours capture nothing, so they reach the recorded calls and canned answers through
// these function-local statics. The statics outlive a test, and for that reason SetUp must reset
// each of them.
std::vector<Drawn>& drawn() {
    static std::vector<Drawn> d;
    return d;
}
// The answer to get_pak_flags. Bit 0 is the controller-pak bit: a note is looked up only when it
// is set.
uint32_t& pak_flags() {
    static uint32_t f = 0;
    return f;
}
// The answer to pak_find_file. Zero is a valid file number, and a negative answer is an error that
// the page stores as -1, whatever its value was.
int32_t& found_note() {
    static int32_t n = 0;
    return n;
}
// The answer to pak_repair: nonzero leads to message mode 5, zero to mode 6.
uint32_t& repair_answer() {
    static uint32_t r = 0;
    return r;
}

// Reads bytes up to the first zero, so the address must point to a terminated string. The
// terminator is not part of the result.
std::string guest_text(uint8_t* rdram, uint32_t address) {
    std::string text;
    for (uint32_t at = address; game::kit::guest_u8(rdram, at) != 0; ++at) {
        text += static_cast<char>(game::kit::guest_u8(rdram, at));
    }
    return text;
}

// Replaces the menu, controller, font and string services with small working versions, so that the
// page code runs against known answers and its output can be compared as text and coordinates.
class SelectionPakMenuPage : public SelectionWorld {
protected:
    // Leaves every test on the pak menu page with free latches, an unchanged controller pak in
    // port 0, no note, no full-pak error and no message. Tests then set just the cells they are
    // about.
    void SetUp() override {
        SelectionWorld::SetUp();
        drawn().clear();
        pak_flags() = 0;
        found_note() = 0;
        repair_answer() = 0;
        auto& behave = spy_behaviours();
        // The menu's first selectable item, as the menu module finds it in the entry.
        behave[{four_cc("menu"), menu_slot::first_normal_item}] = [](uint8_t* rdram, trelic_context* ctx) {
            // An entry starts with a signed 16-bit item count and holds a pointer to its items.
            // Each item takes 20 bytes and has its state in the halfword at +2, where 1 means
            // selectable.
            const uint32_t entry = game::kit::Arguments(rdram, ctx).word(0);
            const int16_t count = game::kit::guest_s16(rdram, entry);
            const uint32_t items = game::kit::guest_word(rdram, entry + slct::entry::items);
            // Stays -1 when no item is selectable, and the page reads a cursor of -1 as "no
            // cursor".
            int32_t first = -1;
            for (int16_t k = 0; k < count && first < 0; ++k) {
                if (game::kit::guest_s16(rdram, items + 20u * static_cast<uint32_t>(k) + 2) == 1) {
                    first = k;
                }
            }
            game::kit::return_signed(ctx, first);
        };
        behave[{four_cc("CONT"), cont_slot::get_pak_flags}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, pak_flags());
        };
        behave[{four_cc("CONT"), cont_slot::pak_find_file}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, found_note());
        };
        behave[{four_cc("CONT"), cont_slot::pak_repair}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, repair_answer());
        };
        // Each character is 7 units wide. The five-character test lines therefore measure 35, and
        // centring puts them at 160 - 35 / 2 = 160 - 17 = 143.
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, static_cast<uint32_t>(
                                                7 * guest_text(rdram, game::kit::Arguments(rdram, ctx).word(0)).size()));
        };
        behave[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, height);
        };
        behave[{four_cc("FONT"), font_slot::print}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            drawn().push_back({a.signed_word(0), a.signed_word(1), guest_text(rdram, a.word(2))});
        };
        behave[{four_cc("STRG"), strg_slot::print}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            std::string out = guest_text(rdram, a.word(1));
            const size_t at = out.find("%s");
            if (at != std::string::npos) {
                out.replace(at, 2, guest_text(rdram, a.word(2)));
            }
            // The loop runs one step past the last character to write the terminator, without
            // which guest_text would read on into old buffer contents.
            for (size_t k = 0; k <= out.size(); ++k) {
                game::kit::guest_put_u8(rdram, a.word(0) + static_cast<uint32_t>(k),
                                        k < out.size() ? static_cast<uint8_t>(out[k]) : 0);
            }
        };
        load();
        free_latches();
        show(pak_menu_page);
        // Selects the second text of each three-variant entry. The final 1 in the strings built by
        // line() stands for this variant, so the two must agree.
        ram.write_u32(slct_globals::text_variant, 1);
        ram.write_u32(slct_globals::pak_note_name, 0x80300000u);
        ram.write_u32(slct_globals::pak_note_extension, 0x80300010u);
        ram.write_u16(slct_globals::pak_company_code, 0x3457);
        ram.write_u32(slct_globals::pak_game_code, 0x4E565245u);
        // The changed flag has to start clear, since a set one makes the update take the
        // pak-change path and skip the menu input.
        set_pak_status(1, false);
        set_word(slct_state::pak_file_number, -1);
        // -1 means that no error is recorded. The page distinguishes 7 and 8 when it draws, while
        // either one closes SAVE and opens the fourth item.
        set_word(slct_state::pak_full_error, -1);
        set_word(slct_state::message_mode, 0);
    }

    void set_word(uint32_t offset, int32_t value) { ram.write_u32(cell(offset), static_cast<uint32_t>(value)); }
    int32_t word(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(cell(offset))); }
    float timer() { return ram.read_f32(cell(slct_state::message_timer)); }
    // Writes port 0's record: no multiple of the record size is added to the controllers' offset.
    void set_pak_status(uint16_t status, bool changed) {
        ram.write_u16(cell(slct_state::controllers + slct::controller_record::pak_status), status);
        ram.write_u16(cell(slct_state::controllers + slct::controller_record::pak_changed), changed ? 1 : 0);
    }
    // The page's own drawn field, which the update and draw handlers clear while a message is
    // showing and set again afterwards.
    uint32_t menu_shown() { return ram.read_u32(cell(pak_menu_page) + slct::page::drawn); }
    std::vector<int16_t> item_states() {
        std::vector<int16_t> states;
        for (int32_t k = 0; k < 5; ++k) {
            states.push_back(item_state(pak_menu_page, k));
        }
        return states;
    }
    uint32_t pending() { return ram.read_u32(cell(slct_state::pending_action)); }
    uint8_t fade() { return ram.read_u8(cell(slct_state::fade_state)); }
    /// The line that format `format` and text entry `text` (image offsets) give in variant 1.
    static std::string line(uint32_t format, uint32_t text) {
        // Formats lie 4 bytes apart and text entries 12, so each offset gives an index: the next
        // format moves one letter on and the next text one number. A wrong pairing of format and
        // text then shows up in the string. The table covers 38 formats.
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkl";
        char t[16];
        std::snprintf(t, sizeof t, "T%02u1", (text - slct_state::pak_texts) / 12);
        return std::string(1, letters[(format - slct_state::pak_formats) / 4]) + t;
    }
    /// The sound flags raised (+id) and cleared (-id), in order.
    std::vector<int32_t> sound_flags() {
        std::vector<int32_t> flags;
        // Walks the calls in the order they were made, so the expected lists fix the sequence of
        // the flags as well as the set. All other spied calls are skipped.
        for (const SpyCall& c : spy_calls()) {
            if (c.tag == four_cc("sndm") && c.slot == sndm_slot::suppress_cue) {
                flags.push_back(static_cast<int32_t>(c.word(0)));
            } else if (c.tag == four_cc("sndm") && c.slot == sndm_slot::allow_cue) {
                flags.push_back(-static_cast<int32_t>(c.word(0)));
            }
        }
        return flags;
    }
};

TEST_F(SelectionPakMenuPage, TheImagesPageLooksTheNoteUpAsItIsEnteredAndOffersSaveOnAFreshPakAndLoadWithTheNote) {
    const uint32_t page = cell(pak_menu_page);
    EXPECT_EQ(ram.read_u32(page + slct::page::entries), cell(pak_menu_entry));
    EXPECT_EQ(ram.read_u32(page + slct::page::positions), cell(pak_menu_position));
    EXPECT_EQ(ram.read_u32(page + slct::page::text_height), static_cast<uint32_t>(gap));
    EXPECT_EQ(ram.read_u32(page + slct::page::drawn), 1u);
    // Page fields hold signed 16-bit indices into the handler table instead of addresses, so an
    // index must be resolved before it can be compared with a function.
    const auto page_handler = [&](uint32_t field) { return handler(static_cast<int16_t>(ram.read_u16(page + field))); };
    EXPECT_EQ(page_handler(slct::page::update_handler), cell(slct::slct_updatePakMenuPage_offset));
    EXPECT_EQ(page_handler(slct::page::draw_handler), cell(slct::slct_drawPakMenuPage_offset));
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(cell(pak_menu_position) + 2)), base_y);

    struct Case {
        const char* what;
        int32_t found; // the pak file system's answer for the game's note
        std::vector<int16_t> states;
        int16_t cursor;
    };
    const Case cases[] = {{"a fresh pak: SAVE", -5, {2, 1, 1, 2, 2}, 1},
                          {"the note on the pak: LOAD", 3, {1, 1, 1, 2, 2}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spy_calls().clear();
        // Starts from another page, so that the later check of the current page proves that the
        // entry really changed it.
        show(slct_state::page_1ff2c);
        pak_flags() = 1;
        found_note() = c.found;
        // The file number 7, mode 4 and cursor 4 are leftovers that neither case expects, so each
        // must be overwritten by the entry itself.
        set_word(slct_state::pak_file_number, 7);
        set_word(slct_state::message_mode, 4);
        set_current_item(pak_menu_page, 4);
        run(slct::slct_enterPage_offset, {page});

        EXPECT_EQ(current_page(), page);
        EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::pak_find_file).size(), 1u);
        // The number is kept twice, in the module's state and in a global, and both copies must be
        // normalised: an answer of -5 becomes -1 in each.
        EXPECT_EQ(word(slct_state::pak_file_number), c.found < 0 ? -1 : c.found);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::pak_file_number)), c.found < 0 ? -1 : c.found);
        EXPECT_EQ(word(slct_state::message_mode), 0);
        EXPECT_EQ(item_states(), c.states);
        EXPECT_EQ(current_item(pak_menu_page), c.cursor);
        EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 1u);
        // The item states are already right at this point, and the refresh is still left as the
        // pending action.
        EXPECT_EQ(pending(), cell(slct::slct_refreshPakMenu_offset));
    }
}

TEST_F(SelectionPakMenuPage, EachPakStatusSetsItsItemsAndTheCursorLandsOnTheFirstSelectable) {
    struct Case {
        uint16_t status;
        int32_t file_number, full_error;
        std::vector<int16_t> states;
        bool no_pak_sound;
    };
    // The status is matched as a whole value here. 1 and 3 take the file number and error into
    // account, while 5 and 0x111 have bit 0 set and still count as no usable pak. A file number of
    // 0 counts as a found note, so {3, 0, 8} offers LOAD. For 9 and 17 the note and the error make
    // no difference.
    const Case cases[] = {
        {1, 4, -1, {1, 1, 1, 2, 2}, false},  {1, -1, 8, {2, 2, 1, 1, 2}, false},
        {3, -1, 7, {2, 2, 1, 1, 2}, false},  {1, -1, -1, {2, 1, 1, 2, 2}, false},
        {3, 0, 8, {1, 2, 1, 1, 2}, false},   {9, 4, -1, {2, 2, 1, 2, 1}, false},
        {17, 4, 8, {2, 1, 1, 2, 2}, false},  {0, 4, -1, {2, 2, 1, 2, 2}, true},
        {2, -1, -1, {2, 2, 1, 2, 2}, true},  {4, -1, -1, {2, 2, 1, 2, 2}, true},
        {32, -1, -1, {2, 2, 1, 2, 2}, true}, {5, -1, -1, {2, 2, 1, 2, 2}, true},
        {0x111, 4, -1, {2, 2, 1, 2, 2}, true}};
    for (const Case& c : cases) {
        spy_calls().clear();
        set_pak_status(c.status, false);
        set_word(slct_state::pak_file_number, c.file_number);
        set_word(slct_state::pak_full_error, c.full_error);
        run(slct::slct_refreshPakMenu_offset);
        EXPECT_EQ(item_states(), c.states) << c.status << " " << c.file_number << " " << c.full_error;
        int16_t first = -1;
        // Going from the last item down lets the lowest selectable index win. For {2, 2, 1, 1, 2}
        // it takes 3, then 2, and ends at 2. Item 2 is selectable in every row, so the result is
        // never -1.
        for (int16_t k = 4; k >= 0; --k) {
            first = c.states[static_cast<size_t>(k)] == 1 ? k : first;
        }
        EXPECT_EQ(current_item(pak_menu_page), first) << c.status;
        // The refresh publishes the status in this global, and it is the copy that the draw
        // handler reads.
        EXPECT_EQ(ram.read_u16(slct_globals::pak_status_copy), c.status);
        // Flag 12 is added only for the statuses without a usable pak.
        const std::vector<int32_t> sounds =
            c.no_pak_sound ? std::vector<int32_t>{219, 14, 12} : std::vector<int32_t>{219, 14};
        EXPECT_EQ(sound_flags(), sounds) << c.status;
    }
}

TEST_F(SelectionPakMenuPage, EachPakStatusDrawsItsLinesStackedUpwardsWithItsSounds) {
    struct Pair {
        uint32_t format, text;
    };
    struct Case {
        uint16_t status;
        int32_t file_number, full_error;
        std::vector<int32_t> sounds;
        std::vector<Pair> lines;
    };
    // A found note decides the lines before the error does: {1, 2, 8} draws the note's two lines
    // although error 8 is set. Without a note, errors 8 and 7 have four lines each and -1 has a
    // single line. Negative sounds are flags being cleared. Statuses 6 and 18 draw nothing and
    // touch no sound.
    const Case cases[] = {
        {0, 3, 8, {14, 12, 219}, {{0x1EED8, 0x205CC}, {0x1EEDC, 0x205D8}, {0x1EEE0, 0x205E4}}},
        {1, 2, 8, {14, 219, -12}, {{0x1EEE8, 0x205FC}, {0x1EEEC, 0x20608}}},
        {3, -1, 8, {}, {{0x1EEF0, 0x20614}, {0x1EEF4, 0x20620}, {0x1EEF8, 0x2062C}, {0x1EEFC, 0x20638}}},
        {1, -1, 7, {}, {{0x1EF00, 0x20644}, {0x1EF04, 0x20650}, {0x1EF08, 0x2065C}, {0x1EF0C, 0x20668}}},
        {1, -1, -1, {}, {{0x1EEE4, 0x205F0}}},
        {4, -1, -1, {14, 12, 219}, {{0x1EF28, 0x206BC}, {0x1EF2C, 0x206C8}, {0x1EF30, 0x206D4}, {0x1EF34, 0x206E0}}},
        {9, -1, -1, {14, 219}, {{0x1EF10, 0x20674}, {0x1EF14, 0x20680}, {0x1EF18, 0x2068C}, {0x1EF1C, 0x20698}}},
        {17, -1, -1, {}, {{0x1EF20, 0x206A4}, {0x1EF24, 0x206B0}}},
        {32, -1, -1, {171, 14, 12, 219}, {{0x1EF38, 0x206EC}, {0x1EF3C, 0x206F8}}},
        {6, -1, -1, {}, {}},
        {18, -1, -1, {}, {}}};
    for (const Case& c : cases) {
        spy_calls().clear();
        drawn().clear();
        // Only the copy is written, not the controller record, because drawing depends on what the
        // last refresh published.
        ram.write_u16(slct_globals::pak_status_copy, c.status);
        set_word(slct_state::pak_file_number, c.file_number);
        set_word(slct_state::pak_full_error, c.full_error);
        run(slct::slct_drawPakMenuPage_offset);
        EXPECT_EQ(sound_flags(), c.sounds) << c.status;
        // Must stop the test on a mismatch, since the loop below indexes drawn() by the expected
        // number of lines.
        ASSERT_EQ(drawn().size(), c.lines.size()) << c.status;
        const auto n = static_cast<int32_t>(c.lines.size());
        // Counts from 1 to fit the row formula n + 2 - i. The last line is always two rows above
        // the base, whatever the number of lines: with n = 2 the lines are at 3 * 14 + 37 = 79 and
        // 2 * 14 + 37 = 65.
        for (int32_t i = 1; i <= n; ++i) {
            const Pair& pair = c.lines[static_cast<size_t>(i - 1)];
            const Drawn& d = drawn()[static_cast<size_t>(i - 1)];
            const std::string text = line(pair.format, pair.text);
            EXPECT_EQ(d.text, text) << c.status << " line " << i;
            EXPECT_EQ(d.x, 160 - static_cast<int32_t>(7 * text.size()) / 2) << c.status;
            EXPECT_EQ(d.y, (n + 2 - i) * (gap + height) + base_y) << c.status << " line " << i;
        }
        // No message is pending, so drawing must leave the menu visible, also for the statuses
        // that draw no line.
        EXPECT_EQ(menu_shown(), 1u);
    }
    // Four lines with a gap of 2 and a line height of 12: base + 70, 56, 42, 28.
    ram.write_u16(slct_globals::pak_status_copy, 9);
    drawn().clear();
    run(slct::slct_drawPakMenuPage_offset);
    ASSERT_EQ(drawn().size(), 4u);
    EXPECT_EQ((std::vector<int32_t>{drawn()[0].y, drawn()[1].y, drawn()[2].y, drawn()[3].y}),
              (std::vector<int32_t>{base_y + 70, base_y + 56, base_y + 42, base_y + 28}));
}

TEST_F(SelectionPakMenuPage, AMessageShowsItsTwoPhasesCentredAndHidesTheMenu) {
    struct Case {
        int32_t mode;
        float timer;
        const char* text; // nullptr: nothing drawn
    };
    // The cases below keep plain pointers into these strings, so the strings must be named locals
    // that live as long as the table.
    const std::string saved_first = line(0x1EEB8, 0x20584), saved_second = line(0x1EEBC, 0x20590);
    const std::string loaded_first = line(0x1EEA8, 0x20560), not_repaired_second = line(0x1EED4, 0x205C0);
    // Above 1.5 the first phase shows, and between 0 and 1.5 the second. Exactly 1.5 belongs to
    // neither, and at 0 or below nothing is drawn. Mode 7 has no text at all.
    const Case cases[] = {{3, 3.0f, saved_first.c_str()},   {3, 1.0f, saved_second.c_str()},
                          {3, 1.5f, nullptr},               {3, 0.0f, nullptr},
                          {3, -0.5f, nullptr},              {1, 2.0f, loaded_first.c_str()},
                          {6, 0.25f, not_repaired_second.c_str()}, {7, 2.0f, nullptr}};
    for (const Case& c : cases) {
        spy_calls().clear();
        drawn().clear();
        // Set before each case, so that the 0 expected afterwards can only come from the draw
        // handler.
        ram.write_u32(cell(pak_menu_page) + slct::page::drawn, 1);
        set_word(slct_state::message_mode, c.mode);
        ram.write_f32(cell(slct_state::message_timer), c.timer);
        run(slct::slct_drawPakMenuPage_offset);
        EXPECT_EQ(menu_shown(), 0u) << c.mode;
        // The flags depend on the mode alone: mode 3 raises all four even at 1.5, where no text
        // appears. Mode 7 raises none but still hides the menu.
        const std::vector<int32_t> flags = c.mode <= 6 ? std::vector<int32_t>{171, 14, 12, 219} : std::vector<int32_t>{};
        EXPECT_EQ(sound_flags(), flags) << c.mode;
        if (c.text == nullptr) {
            EXPECT_TRUE(drawn().empty()) << c.mode << " " << c.timer;
            continue;
        }
        ASSERT_EQ(drawn().size(), 1u) << c.mode << " " << c.timer;
        EXPECT_EQ(drawn()[0].text, c.text);
        EXPECT_EQ(drawn()[0].x, 160 - static_cast<int32_t>(7 * std::string(c.text).size()) / 2);
        // Centred on the middle of the screen: 120 - 12 / 2 = 114.
        EXPECT_EQ(drawn()[0].y, 120 - height / 2);
    }
    // The call log was last cleared for mode 7, which draws no text, so these calls show that the
    // font and colour are set whatever the message is.
    EXPECT_EQ(calls_to(four_cc("FONT"), font_slot::set_colour).at(0).registers(),
              (std::array<uint32_t, 4>{30, 227, 255, 255}));
    EXPECT_EQ(calls_to(four_cc("FONT"), font_slot::set).at(0).word(0), 11u);
}

TEST_F(SelectionPakMenuPage, MessagesCountDownThenMoveOnOrExamineThePakAgain) {
    // A quarter is exact in binary floating point, so the countdown reaches its values without
    // rounding.
    ram.write_f32(slct_globals::frame_time, 0.25f);
    // Counting down hides the menu and changes nothing else.
    set_word(slct_state::message_mode, 4);
    ram.write_f32(cell(slct_state::message_timer), 1.0f);
    run(slct::slct_updatePakMenuPage_offset);
    EXPECT_FLOAT_EQ(timer(), 0.75f);
    EXPECT_EQ(menu_shown(), 0u);
    EXPECT_EQ(word(slct_state::message_mode), 4);

    // A failure at 0.0 (the test is above 0.0): the menu back, the pak examined, the menu refreshed.
    for (const int32_t mode : {2, 4, 5, 6}) {
        // These four modes stay on the pak page when they end. Mode 5, which a successful repair
        // sets, is among them: the pak has to be examined again before the items can be trusted to
        // match it.
        spy_calls().clear();
        set_word(slct_state::message_mode, mode);
        ram.write_f32(cell(slct_state::message_timer), 0.0f);
        pak_flags() = 1;
        found_note() = 6;
        run(slct::slct_updatePakMenuPage_offset);
        EXPECT_EQ(word(slct_state::message_mode), 0) << mode;
        EXPECT_EQ(menu_shown(), 1u) << mode;
        EXPECT_EQ(word(slct_state::pak_file_number), 6) << mode;
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::pak_file_number)), 6) << mode;
        EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 1u) << mode;
        EXPECT_EQ(pending(), cell(slct::slct_refreshPakMenu_offset)) << mode;
        EXPECT_EQ(item_states(), (std::vector<int16_t>{1, 1, 1, 2, 2})) << mode;
        EXPECT_EQ(current_page(), cell(pak_menu_page));
    }

    // Another mode only hides the menu.
    set_word(slct_state::message_mode, 9);
    ram.write_f32(cell(slct_state::message_timer), 0.0f);
    // Shown again by hand, because otherwise a menu hidden earlier would satisfy the check by
    // itself.
    ram.write_u32(cell(pak_menu_page) + slct::page::drawn, 1);
    run(slct::slct_updatePakMenuPage_offset);
    EXPECT_EQ(word(slct_state::message_mode), 9);
    EXPECT_EQ(menu_shown(), 0u);

    // A success ends on the title sequence page.
    for (const int32_t mode : {1, 3}) {
        // Needed on every pass, as the previous pass has left the pak menu page.
        show(pak_menu_page);
        set_word(slct_state::message_mode, mode);
        ram.write_f32(cell(slct_state::message_timer), 0.0f);
        run(slct::slct_updatePakMenuPage_offset);
        EXPECT_EQ(word(slct_state::message_mode), 0) << mode;
        // The title sequence entered (its enter handler goes on to the main page with the intro off).
        EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(slct_state::title_sequence_page)) << mode;
    }
}

TEST_F(SelectionPakMenuPage, APakChangeLooksTheNoteUpAgainAndRefreshesAtBlack) {
    struct Case {
        uint16_t status;
        int32_t found;
        int32_t file_number; // afterwards
    };
    // Without the controller-pak bit the file number keeps its old value.
    const Case cases[] = {{1, 3, 3}, {17, -7, -1}, {0, 5, 2}, {2, 5, 2}};
    for (const Case& c : cases) {
        spy_calls().clear();
        set_pak_status(c.status, true);
        set_word(slct_state::pak_file_number, 2);
        ram.write_u32(slct_globals::pak_file_number, 2);
        // An error recorded for the pak that was there before must not survive the change, so it
        // is reset to -1 for every status, also where no lookup is made.
        set_word(slct_state::pak_full_error, 8);
        found_note() = c.found;
        ram.write_u8(cell(slct_state::fade_state), 0);
        run(slct::slct_updatePakMenuPage_offset);
        EXPECT_EQ(word(slct_state::pak_full_error), -1) << c.status;
        EXPECT_EQ(word(slct_state::pak_file_number), c.file_number) << c.status;
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::pak_file_number)), c.file_number) << c.status;
        EXPECT_EQ(ram.read_u16(cell(slct_state::controllers + slct::controller_record::pak_changed)), 0u);
        EXPECT_EQ(pending(), cell(slct::slct_refreshPakMenu_offset));
        // The refresh is only queued: state 2 starts the fade, and the pending action is run once
        // the screen is black.
        EXPECT_EQ(fade(), 2u);
        // A frame that handles a pak change does not read the menu input, so an item cannot be
        // chosen from states that are about to be replaced.
        EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::confirm_or_back).empty());
        const auto finds = calls_to(four_cc("CONT"), cont_slot::pak_find_file);
        ASSERT_EQ(finds.size(), (c.status & 1) != 0 ? 1u : 0u) << c.status;
        if (!finds.empty()) {
            // The search goes to port 0 with the name and extension set up in SetUp. The fourth
            // register is compared with its own recorded value and so is left open.
            EXPECT_EQ(finds[0].registers(), (std::array<uint32_t, 4>{0, 0x80300000u, 0x80300010u, finds[0].word(3)}));
            const auto codes = calls_to(four_cc("CONT"), cont_slot::set_pak_ids).at(0);
            EXPECT_EQ(codes.word(0), 0x3457u);
            EXPECT_EQ(codes.word(1), 0x4E565245u);
        }
    }
    // While a message is pending the change waits.
    set_pak_status(1, true);
    // Mode 9 has no countdown end of its own, so the message stays pending and the changed flag
    // must still be set after the update.
    set_word(slct_state::message_mode, 9);
    run(slct::slct_updatePakMenuPage_offset);
    EXPECT_EQ(ram.read_u16(cell(slct_state::controllers + slct::controller_record::pak_changed)), 1u);
}

TEST_F(SelectionPakMenuPage, HoldingSelectRunsTheItemOnceAfterAFade) {
    set_current_item(pak_menu_page, 2);
    answers().action = slct::action::select;
    run(slct::slct_updatePakMenuPage_offset);
    EXPECT_EQ(pending(), handler(184)); // item 2's handler: the repair
    EXPECT_EQ(fade(), 2u);
    // The menu module gets port 0's latches and the page's entry. The fourth register is left open
    // in the same way as above.
    EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::navigate_vertical).at(0).registers(),
              (std::array<uint32_t, 4>{cell(slct_state::input_latches), 0, cell(pak_menu_entry),
                                       calls_to(four_cc("menu"), menu_slot::navigate_vertical)[0].word(3)}));
    // Cleared by hand, so that anything found after the next update would have to come from a
    // second selection.
    ram.write_u32(cell(slct_state::pending_action), 0);
    ram.write_u8(cell(slct_state::fade_state), 0);
    run(slct::slct_updatePakMenuPage_offset);
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(fade(), 0u);
    // Any action other than select gives the latch back. Without this frame the select that
    // follows would still count as the same press.
    answers().action = slct::action::back;
    run(slct::slct_updatePakMenuPage_offset);
    EXPECT_EQ(latch(0, slct::latch::select), 0u);
    answers().action = slct::action::select;
    run(slct::slct_updatePakMenuPage_offset);
    EXPECT_EQ(pending(), handler(184));
    // No cursor: no navigation, and select only takes the latch.
    spy_calls().clear();
    // The presses above leave the select latch taken, which would hide whether the update below
    // takes it.
    free_latches();
    ram.write_u32(cell(slct_state::pending_action), 0);
    set_current_item(pak_menu_page, -1);
    run(slct::slct_updatePakMenuPage_offset);
    EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::navigate_vertical).empty());
    EXPECT_EQ(latch(0, slct::latch::select), 1u);
    EXPECT_EQ(pending(), 0u);
}

TEST_F(SelectionPakMenuPage, ThePollRegistersThePakChangeHandlerWhichMarksThePort) {
    run(slct::slct_pollControllers_offset);
    const uint32_t handler_address = calls_to(four_cc("CONT"), cont_slot::set_pak_callback).at(0).word(0);
    EXPECT_EQ(handler_address, cell(slct::slct_onPakChanged_offset));
    // Calls the registered address directly, as the controller module would. The first word is the
    // port and the third is the new status. Port 2 is used so that a handler writing only to the
    // first record would fail.
    game::kit::GuestCall::call_with_words(rdram(), &ctx_, handler_address, {2, 1, 9});
    const uint32_t record = slct_state::controllers + 2 * slct::controller_record_bytes;
    EXPECT_EQ(ram.read_u16(cell(record + slct::controller_record::pak_status)), 9u);
    EXPECT_EQ(ram.read_u16(cell(record + slct::controller_record::pak_changed)), 1u);
}

TEST_F(SelectionPakMenuPage, TheRepairShowsItsMessageAndTakesThePakStatusAgain) {
    for (const uint32_t answer : {1u, 0u}) {
        repair_answer() = answer;
        // The status differs with the outcome, 1 after a successful repair and 9 after a failed
        // one, to prove that it is read again on both paths.
        pak_flags() = answer != 0 ? 1 : 9;
        set_word(slct_state::message_mode, 0);
        run(slct::slct_repairPak_offset);
        EXPECT_EQ(word(slct_state::message_mode), answer != 0 ? 5 : 6);
        // 3.0 gives each phase of the message 1.5, since the draw handler changes over at that
        // point.
        EXPECT_FLOAT_EQ(timer(), 3.0f);
        EXPECT_EQ(ram.read_u16(cell(slct_state::controllers + slct::controller_record::pak_status)), pak_flags());
        // The log is not cleared between the two passes, so the latest call is the one belonging
        // to this pass. Its first word is port 0.
        EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::pak_repair).back().word(0), 0u);
    }
}

TEST_F(SelectionPakMenuPage, SaveGoesToTheNotePageWhenTheNoteExists) {
    // Zero is the smallest valid file number, so this also guards against a test that takes 0 for
    // "no note".
    set_word(slct_state::pak_file_number, 0);
    run(slct::slct_pakSaveAction_offset);
    EXPECT_EQ(current_page(), cell(slct_state::page_201bc));
    show(pak_menu_page);
    run(slct::slct_toPage20218_offset);
    EXPECT_EQ(current_page(), cell(slct_state::page_20218));
    // Cleared first, so that the 1 expected below must have been written by the handler.
    ram.write_u16(cell(slct_state::clear_mode), 0);
    run(slct::slct_resetLatchesHandler_offset);
    EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 1u);
    // Looks at the last port, to show that the handler raises the latches beyond port 0. A raised
    // latch makes a button that is still held wait for its release.
    EXPECT_EQ(latch(3, slct::latch::right), 1u);
}

} // namespace
} // namespace selection_pak_menu_page_test
