// The controller-pak page: the pak check on entry (no pak, a rumble pak, the note found or
// not), the menu's select once per press through the fade, the saved and not-saved messages
// counted down to the next page, and the drawing of the page's lines and of the two phases of
// each message.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "selection_world.h"

namespace selection_pak_page_test {
namespace {

using namespace selection_test;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;

/// The fixture's page for the controller-pak page: a plain menu page of its own.
constexpr uint32_t pak_page = slct_state::page_20218;
// Where the page sends the player when port 0 has no usable controller pak, and also after the
// not-saved message.
constexpr uint32_t pak_menu_page = slct_state::page_1f5b4;

// What the controller module reports for port 0. The defaults describe a controller pak that holds
// the note as file 3, so a test only changes the field it is about.
struct PakAnswers {
    uint32_t status = 1;
    int32_t found = 3;
};
// Shared with the spy behaviours, which capture nothing. It survives from test to test, so SetUp
// assigns a fresh value.
PakAnswers& pak() {
    static PakAnswers p;
    return p;
}

// Puts the real update, draw and entry handlers on a page of the fixture, so that they can be
// tested with a menu whose items and positions are known.
class PakPage : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        pak() = PakAnswers{};
        auto& behave = spy_behaviours();
        behave[{four_cc("CONT"), cont_slot::get_pak_flags}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, pak().status);
        };
        behave[{four_cc("CONT"), cont_slot::pak_find_file}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, pak().found);
        };
        load();
        const uint32_t page = cell(pak_page);
        // The page stores 16-bit handler indices, so the functions are attached through their
        // places in the handler table and not by address.
        ram.write_u16(page + slct::page::update_handler, static_cast<uint16_t>(fixture_handler::update_pak_page));
        ram.write_u16(page + slct::page::draw_handler, static_cast<uint16_t>(fixture_handler::draw_pak_page));
        ram.write_u16(page + slct::page::enter_handler, static_cast<uint16_t>(fixture_handler::enter_pak_check));
        // The title sequence's own entry would move on at once; here it is only entered.
        ram.write_u16(cell(slct_state::title_sequence_page) + slct::page::enter_handler,
                      static_cast<uint16_t>(fixture_handler::empty));
        show(pak_page);
        ram.write_u32(slct_globals::pak_note_name, 0x80300000u);
        ram.write_u32(slct_globals::pak_note_extension, 0x80300010u);
        ram.write_u16(slct_globals::pak_company_code, 0x3459);
        ram.write_u32(slct_globals::pak_game_code, 0x4E565245u);
        // 77 is a marker that no answer in these tests produces. If it is still there afterwards,
        // the global has not been written.
        ram.write_u32(slct_globals::pak_file_number, 77);
        // Must come last, so that calls made while loading and showing the page are not counted by
        // the tests.
        spy_calls().clear();
    }
    int32_t word_cell(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(cell(offset))); }
    void set_mode(int32_t mode, float timer) {
        ram.write_u32(cell(slct_state::message_mode), static_cast<uint32_t>(mode));
        ram.write_f32(cell(slct_state::message_timer), timer);
    }
    // The page's drawn field, which says whether its menu is visible.
    uint32_t drawn() { return ram.read_u32(cell(pak_page) + slct::page::drawn); }
    // A text table is a row of 4-byte pointers, one per variant, so variant 2 is read from table +
    // 8.
    uint32_t variant_text(uint32_t table, uint32_t variant) { return ram.read_u32(cell(table + 4 * variant)); }
};

// What the pak in port 0 answers on entry, and where the page stands afterwards.
struct EntryCase {
    const char* name;
    uint32_t present_ports;
    uint32_t status;
    int32_t found;
    bool stays;
    int32_t file_number; // both copies; unchanged (77, and the cell's start) when the page leaves
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of its raw bytes.
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}
class PakPageEntry : public PakPage, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(PakPageEntry, ChecksThePakAndLooksTheNoteUp) {
    const EntryCase c = GetParam();
    // One bit per port: 0xF has all four controllers, and 0xE lacks the one in port 0.
    answers().present_ports = c.present_ports;
    pak().status = c.status;
    pak().found = c.found;
    // Cleared so that the entry has to set it. It does so even when the page is left at once.
    ram.write_u32(cell(pak_page) + slct::page::drawn, 0);
    // Port 0's status as the pak-change handler left it (0 once a controller is pulled out);
    // the poll renews it only for a controller that is present.
    ram.write_u16(cell(slct_state::controllers + slct::controller_record::pak_status), 0);
    // Remembered because a page that leaves must not touch the cell, whose starting value is the
    // image's own.
    const int32_t start = word_cell(slct_state::pak_file_number);
    run(slct::slct_enterPage_offset, {cell(pak_page)});

    EXPECT_EQ(drawn(), 1u);
    EXPECT_EQ(latch(0, slct::latch::select), 1) << "the latches are raised first";
    EXPECT_FALSE(calls_to(four_cc("CONT"), cont_slot::update).empty()) << "the controllers are polled";
    const auto ids = calls_to(four_cc("CONT"), cont_slot::set_pak_ids);
    const auto finds = calls_to(four_cc("CONT"), cont_slot::pak_find_file);
    if (!c.stays) {
        // With no usable pak the player ends up on the pak menu page, and neither page asks for
        // the note on the way, so both copies of the file number keep their old values.
        EXPECT_EQ(current_page(), cell(pak_menu_page));
        EXPECT_TRUE(ids.empty());
        EXPECT_TRUE(finds.empty());
        EXPECT_EQ(word_cell(slct_state::pak_file_number), start);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::pak_file_number)), 77);
        return;
    }
    EXPECT_EQ(current_page(), cell(pak_page));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].word(0), 0x3459u);
    EXPECT_EQ(ids[0].word(1), 0x4E565245u);
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].registers(), (std::array<uint32_t, 4>{0, 0x80300000u, 0x80300010u, finds[0].word(3)}));
    // Both copies take the same normalised number: 3 stays 3, 0 stays 0 and -2 becomes -1.
    EXPECT_EQ(word_cell(slct_state::pak_file_number), c.file_number);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::pak_file_number)), c.file_number);
}
// NoController answers status 1 but has no controller in port 0, so the stored 0 decides and the
// page leaves. NoteFoundFirst combines status 3, where only bit 0 matters, with file 0, which is a
// valid find. RumblePak's status 2 lacks bit 0 and is treated like no pak.
INSTANTIATE_TEST_SUITE_P(Paks, PakPageEntry,
                         ::testing::Values(EntryCase{"NoController", 0xE, 1, 3, false, 0},
                                           EntryCase{"NoPak", 0xF, 0, 3, false, 0},
                                           EntryCase{"RumblePak", 0xF, 2, 3, false, 0},
                                           EntryCase{"NoteFound", 0xF, 1, 3, true, 3},
                                           EntryCase{"NoteFoundFirst", 0xF, 3, 0, true, 0},
                                           EntryCase{"NoNote", 0xF, 1, -2, true, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PakPage, SelectRunsTheItemAtBlackOncePerPress) {
    // A latch still raised from an earlier entry would swallow the first select.
    free_latches();
    set_current_item(pak_page, 0);
    answers().action = slct::action::select;
    // Read from the item itself, so the test follows the fixture's menu instead of repeating a
    // handler number.
    const int16_t handler_index =
        static_cast<int16_t>(ram.read_u16(item(pak_page, 0) + slct::item::handler));
    run(slct::slct_updatePakPage_offset);
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 2);
    // The item's handler is only stored here. It runs later, when the fade that state 2 begins has
    // reached black.
    EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), handler(handler_index));
    EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::navigate_vertical).size(), 1u);

    run(slct::slct_updatePakPage_offset);
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 0) << "held: no second select, the fade word cleared";

    answers().action = slct::action::back;
    run(slct::slct_updatePakPage_offset);
    EXPECT_EQ(latch(0, slct::latch::select), 0) << "any other action lets go";
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 0) << "back does nothing here";
    answers().action = slct::action::select;
    run(slct::slct_updatePakPage_offset);
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 2) << "pressed again, selected again";
}

// A cursor of -1 means that there is nothing to move or run. The select still takes its latch, so
// the same press cannot act later if a cursor appears.
TEST_F(PakPage, NoCursorNoMovementAndNoAction) {
    free_latches();
    set_current_item(pak_page, -1);
    answers().action = slct::action::select;
    run(slct::slct_updatePakPage_offset);
    EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::navigate_vertical).empty());
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 0);
    EXPECT_EQ(latch(0, slct::latch::select), 1);
}

// A message counted down: the frames until the page moves on, and where to.
struct MessageCase {
    const char* name;
    int32_t mode;
    float timer;
    float frame_time;
    int frames_before_leaving; // -1: it never leaves
    uint32_t next_page;
    int32_t mode_after;
};
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}
class PakPageMessage : public PakPage, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(PakPageMessage, CountsDownThenMovesOn) {
    // Runs whole updates instead of one, because the frame on which the page leaves is part of
    // what is tested.
    const MessageCase c = GetParam();
    ram.write_f32(slct_globals::frame_time, c.frame_time);
    set_mode(c.mode, c.timer);
    // Eight updates are more than any case needs, so a page that never leaves ends the loop
    // without hanging the test.
    for (int frame = 0; frame < 8; ++frame) {
        run(slct::slct_updatePakPage_offset);
        // Holds on every frame, including the one that moves on, since the menu is hidden before
        // the timer is looked at or the page changes.
        EXPECT_EQ(drawn(), 0u) << "the menu is hidden while a message shows";
        if (current_page() != cell(pak_page)) {
            EXPECT_EQ(frame, c.frames_before_leaving);
            break;
        }
    }
    // For such a mode the timer must not move either: it still has its starting value after eight
    // updates.
    if (c.frames_before_leaving < 0) {
        EXPECT_EQ(current_page(), cell(pak_page));
        EXPECT_FLOAT_EQ(float_at(cell(slct_state::message_timer)), c.timer);
        return;
    }
    EXPECT_EQ(current_page(), cell(c.next_page));
    // The timer is left at exactly 0.0, also when it started at -1.0, so no negative remainder is
    // carried over to the next page.
    EXPECT_EQ(float_at(cell(slct_state::message_timer)), 0.0f);
    EXPECT_EQ(word_cell(slct_state::message_mode), c.mode_after);
}
// Modes 3 and 4 count down and part ways at the end. For mode 1 the test returns before it reads
// the last two values, so the 0 and 1 there are only fillers.
INSTANTIATE_TEST_SUITE_P(Modes, PakPageMessage,
                         ::testing::Values(
                             // 0.5 - 0.25 - 0.25 reaches exactly 0.0: one more update moves on.
                             MessageCase{"SavedToTitle", 3, 0.5f, 0.25f, 2, slct_state::title_sequence_page, 0},
                             // The page leaves the mode at 4; the image's pak menu looks the pak over as it is
                             // entered, which ends the message.
                             MessageCase{"NotSavedToThePakMenuWhichExaminesThePakAgain", 4, 0.5f, 0.25f, 2,
                                         slct_state::page_1f5b4, 0},
                             MessageCase{"OverdueAtOnce", 3, -1.0f, 0.25f, 0, slct_state::title_sequence_page, 0},
                             MessageCase{"LoadedOnlyHidesTheMenu", 1, 0.5f, 0.25f, -1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PakPage, MenuDrawingSetsTheTitleAndThreeLinesOnThePageGrid) {
    ram.write_u32(slct_globals::text_variant, 2);
    // Each height request gets a value one higher than the last, so every expected position shows
    // which request it was computed from. The spy holds a reference to this local, so it must not
    // be called after the test body ends.
    int32_t height = 7;
    spy_behaviours()[{four_cc("FONT"), font_slot::get_line_height}] = [&height](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, static_cast<uint32_t>(height++));
    };
    // An odd width shows the rounding: 31 / 2 is 15, which puts every line at 160 - 15 = 145.
    spy_behaviours()[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 31);
    };
    run(slct::slct_drawPakPage_offset);
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), (std::vector<uint32_t>{14, 219}));
    const uint32_t page = cell(pak_page);
    const int32_t gap = static_cast<int32_t>(ram.read_u32(page + slct::page::text_height));
    // The base is the signed second halfword of the position record, so it may also be negative.
    const int32_t base = static_cast<int16_t>(ram.read_u16(ram.read_u32(page + slct::page::positions) + 2));
    const auto prints = calls_to(four_cc("FONT"), font_slot::print);
    ASSERT_EQ(prints.size(), 4u);
    // Heights 7 (the title's, in font 1), then 8, 9, 10 before each line.
    const int32_t expected_y[] = {5 * (gap + 7) + base, 4 * (gap + 8) + base, 3 * (gap + 9) + base,
                                  2 * (gap + 10) + base};
    // The three line tables follow each other at 12 bytes, which is three variants of 4 bytes
    // each. With variant 2 the texts come from offsets 8, 20 and 32.
    const uint32_t expected_text[] = {variant_text(slct_state::pak_page_title_texts, 2),
                                      variant_text(slct_state::pak_page_line_texts, 2),
                                      variant_text(slct_state::pak_page_line_texts + 12, 2),
                                      variant_text(slct_state::pak_page_line_texts + 24, 2)};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(static_cast<int32_t>(prints[k].word(0)), 160 - 15) << k;
        EXPECT_EQ(static_cast<int32_t>(prints[k].word(1)), expected_y[k]) << k;
        EXPECT_EQ(prints[k].word(2), expected_text[k]) << k;
    }
    // Font 1 is for the title, and one change to font 0 serves all three lines. Font 11 is set
    // before and after them.
    EXPECT_EQ(calls_words(four_cc("FONT"), font_slot::set, 0), (std::vector<uint32_t>{11, 1, 0, 11}));
}

// The message's text by mode and time left: the format and the text it is given, or nothing.
struct PhaseCase {
    // A format of 0 marks the cases that expect no text, and the table is then not read.
    const char* name;
    int32_t mode;
    float timer;
    uint32_t format; // 0: nothing drawn
    uint32_t table;
};
void PrintTo(const PhaseCase& c, std::ostream* os) {
    *os << c.name;
}
class PakPagePhase : public PakPage, public ::testing::WithParamInterface<PhaseCase> {};

// Checks the formatter's arguments as well as the final print, so that a phase drawn with the
// other phase's format or text is noticed.
TEST_P(PakPagePhase, DrawsThePhaseOfTheTimeLeft) {
    const PhaseCase c = GetParam();
    ram.write_u32(slct_globals::text_variant, 1);
    // Shown first, because the test must tell a menu hidden by the draw from one left alone.
    ram.write_u32(cell(pak_page) + slct::page::drawn, 1);
    set_mode(c.mode, c.timer);
    run(slct::slct_drawPakPage_offset);
    // The draw handler is narrower than the update: mode 1 makes the update hide the menu, while
    // here modes other than 3 and 4 leave it visible.
    EXPECT_EQ(drawn(), c.mode == 3 || c.mode == 4 ? 0u : 1u) << "only the two messages hide the menu here";
    EXPECT_EQ(calls_words(four_cc("FONT"), font_slot::set, 0), (std::vector<uint32_t>{11}));
    const auto formats = calls_to(four_cc("STRG"), strg_slot::print);
    const auto prints = calls_to(four_cc("FONT"), font_slot::print);
    if (c.format == 0) {
        EXPECT_TRUE(formats.empty());
        EXPECT_TRUE(prints.empty());
        return;
    }
    ASSERT_EQ(formats.size(), 1u);
    // The format is passed by its own address, as the strings lie in the image 4 bytes apart. The
    // text is fetched through the table's pointer for variant 1.
    EXPECT_EQ(formats[0].word(1), cell(c.format));
    EXPECT_EQ(formats[0].word(2), variant_text(c.table, 1));
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].word(2), formats[0].word(0)) << "the formatted line is drawn";
}
INSTANTIATE_TEST_SUITE_P(
    Phases, PakPagePhase,
    ::testing::Values(PhaseCase{"SavedFirst", 3, 2.0f, slct_state::pak_saved_formats, slct_state::pak_message_texts},
                      PhaseCase{"SavedSecond", 3, 1.0f, slct_state::pak_saved_formats + 4, slct_state::pak_saved_texts},
                      PhaseCase{"NotSavedFirst", 4, 1.75f, slct_state::pak_not_saved_formats,
                                slct_state::pak_message_texts},
                      PhaseCase{"NotSavedSecond", 4, 0.25f, slct_state::pak_not_saved_formats + 4,
                                slct_state::pak_not_saved_texts},
                      PhaseCase{"ExactlyOneAndAHalf", 3, 1.5f, 0, 0}, PhaseCase{"RunOut", 4, 0.0f, 0, 0},
                      PhaseCase{"OtherModesDrawNothing", 2, 2.0f, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PakPage, OpeningThePakMenuPageChangesPage) {
    run(slct::slct_openPakMenuPage_offset);
    EXPECT_EQ(current_page(), cell(pak_menu_page));
    // The page that was left must be recorded as the previous one, which shows that the action
    // goes through the normal page change.
    EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(pak_page));
}

} // namespace
} // namespace selection_pak_page_test
