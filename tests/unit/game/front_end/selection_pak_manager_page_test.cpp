// The Controller Pak manager page: the sixteen slots filled from the pak (and never a slot
// past them), the list read again after a pak change only while the pak is usable, back and
// select once per press, the delete question and its answers, and the drawing of the sizes,
// slot numbers, free pages, question and the page without a pak.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "selection_world.h"

namespace selection_pak_manager_page_test {
namespace {

using namespace selection_test;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;
namespace file_info = game::engine::controller::file_info;

// Runs the enter, update, draw and goto routines of the pak manager page against guest memory, and
// checks the state they leave there and the service calls they make. The base fixture replaces the
// controller's pak queries with spies that answer from one shared Pak, writes a sixteen-item list
// into the guest heap and hangs it on the page record. A test then sets up the pak, the menu
// answers and the state cells, runs a routine by its offset, and reads back cells and the recorded
// calls. The derived fixtures start from a pending delete question, or add fixed font metrics so
// that drawn positions can be worked out by hand. The Pak and the cells persist between runs
// within a test, so consecutive runs act as consecutive frames.
constexpr uint32_t manager_page = slct_state::page_1f728;
constexpr uint32_t pak_menu_page = slct_state::page_1f5b4;
constexpr int32_t slots = 16;
constexpr uint32_t text_bytes = 32;

/// The pak the controller spy answers for: a size per slot holding a note.
struct Pak {
    // An empty optional is a slot without a note, which differs from a note of size 0: the query
    // answers 0 for the first and 1 for the second.
    std::array<std::optional<uint32_t>, slots> notes{};
    uint32_t status = 1;
    // Counted in bytes, while the page shows pages of 256 bytes, so the default stands for 40 free
    // pages.
    int32_t free_bytes = 40 * 256;
    std::vector<int32_t> asked; // the slots the file-state query was asked about
};
// The spy lambdas capture nothing, so they reach the pak through this function. The one static
// instance outlives each test, which is why SetUp has to assign a fresh Pak before anything runs.
Pak& pak() {
    static Pak p;
    return p;
}

class PakManager : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        pak() = Pak{};
        auto& behave = spy_behaviours();
        behave[{four_cc("CONT"), cont_slot::get_pak_flags}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, pak().status);
        };
        behave[{four_cc("CONT"), cont_slot::pak_file_state}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            const int32_t n = a.signed_word(1);
            // The slot is recorded before the lookup, so the list keeps the order of the queries.
            // A negative slot becomes a huge size_t in the cast below and is rejected by at() just
            // like slot 16.
            pak().asked.push_back(n);
            // A slot past the sixteen would read past the answers: the test fails on it.
            const auto& note = pak().notes.at(static_cast<size_t>(n));
            // The size is written to the caller's record only when there is a note. For an empty
            // slot the record keeps its old contents, so the routine has to go by the return value
            // and not by the size.
            if (note) {
                game::kit::guest_word(rdram, a.word(2) + file_info::file_size) = *note;
            }
            game::kit::return_unsigned(ctx, note ? 1 : 0);
        };
        behave[{four_cc("CONT"), cont_slot::get_free_space}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::guest_word(rdram, a.word(1)) = static_cast<uint32_t>(pak().free_bytes);
            game::kit::return_unsigned(ctx, 1);
        };
        load();
        // The order matters: build_list writes through the page's cell and allocates from the
        // engine heap, so it follows load, and the page is shown once its list is in place.
        // Clearing the calls last leaves the tests counting only what their own runs do.
        build_list();
        show(manager_page);
        spy_calls().clear();
    }

    /// The page's sixteen items, each with a text buffer per variant and the question as its
    /// action, over the image's page record.
    void build_list() {
        // One block holds the entry header, then the 16 items, then 16 * 3 text buffers of 32
        // bytes, 1536 bytes of text in all. The size here, the items address below and text() all
        // rely on this same layout and must change together.
        const uint32_t bytes = slct::entry::bytes + slots * slct::item::bytes + slots * 3 * text_bytes;
        entry_ = game::kit::engine_heap_allocate(rdram(), &ctx_, bytes);
        ASSERT_NE(entry_, 0u);
        const uint32_t items = entry_ + slct::entry::bytes;
        ram.write_u16(entry_ + slct::entry::item_count, slots);
        ram.write_u16(entry_ + slct::entry::current_item, 0);
        ram.write_u32(entry_ + slct::entry::items, items);
        for (int32_t n = 0; n < slots; ++n) {
            const uint32_t at = items + static_cast<uint32_t>(n) * slct::item::bytes;
            ram.write_u16(at + slct::item::kind, 0);
            ram.write_u16(at + slct::item::state, 0);
            // Select on an item runs this handler, which is how the select test gets from the list
            // into the delete question.
            ram.write_u16(at + slct::item::handler, static_cast<uint16_t>(fixture_handler::ask_delete_pak_note));
            for (uint32_t v = 0; v < 3; ++v) {
                ram.write_u32(at + slct::item::texts + 4 * v, text(n, v));
            }
        }
        ram.write_u32(cell(manager_page) + slct::page::entries, entry_);
        // The image's record at the page's offset serves another page: its handlers are this one's.
        const uint32_t page = cell(manager_page);
        ram.write_u16(page + slct::page::update_handler, static_cast<uint16_t>(fixture_handler::update_pak_manager_page));
        ram.write_u16(page + slct::page::draw_handler, static_cast<uint16_t>(fixture_handler::draw_pak_manager_page));
        ram.write_u16(page + slct::page::enter_handler, static_cast<uint16_t>(fixture_handler::enter_pak_manager_page));
        ram.write_u16(page + slct::page::leave_handler, static_cast<uint16_t>(fixture_handler::empty));
    }
    // Address of the buffer for slot n and a variant from 0 to 2. Buffers are grouped by slot:
    // slot 5, variant 1 is buffer 5 * 3 + 1 = 16, so it starts 512 bytes into the text area. There
    // is no range check, so n must stay within 0 to 15.
    uint32_t text(int32_t n, uint32_t variant) const {
        return entry_ + slct::entry::bytes + slots * slct::item::bytes +
               (static_cast<uint32_t>(n) * 3 + variant) * text_bytes;
    }
    int16_t state_of(int32_t n) { return item_state(manager_page, n); }
    uint32_t note_cell() { return cell(slct_state::pak_note); }
    // The tables hold one 4-byte text pointer per variant. Variant 2 reads the pointer at table +
    // 8 and returns the address it holds, which can be compared directly with the words of a
    // recorded call.
    uint32_t variant_text(uint32_t table, uint32_t variant) { return ram.read_u32(cell(table + 4 * variant)); }

    void set_word_cell(uint32_t offset, int32_t value) { ram.write_u32(cell(offset), static_cast<uint32_t>(value)); }
    int32_t word_cell(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(cell(offset))); }
    uint32_t port0(uint32_t field) { return cell(slct_state::controllers + field); }

    std::vector<SpyCall> formats() { return calls_to(four_cc("STRG"), strg_slot::print); }
    /// The format calls with the format at image offset `format`.
    std::vector<SpyCall> formats_with(uint32_t format) {
        std::vector<SpyCall> found;
        for (const SpyCall& call : formats()) {
            if (call.word(1) == cell(format)) {
                found.push_back(call);
            }
        }
        return found;
    }

    uint32_t entry_ = 0;
};

// Notes in slots 0, 5 and 15 cover both ends of the list and the middle. The cursor is expected on
// 5 although slot 0 also holds a note, because it must come from the menu service's answer. The
// pending action and the delete choice start out nonzero so that their clearing can be seen.
TEST_F(PakManager, EnterFillsTheSixteenSlotsFromThePakAndReturnsToThePakMenu) {
    ram.write_u32(slct_globals::text_variant, 1);
    pak().notes[0] = 300;
    pak().notes[5] = 1024;
    pak().notes[15] = 1;
    answers().first_selectable = 5;
    set_word_cell(slct_state::pak_delete_choice, 1);
    ram.write_u32(cell(slct_state::pending_action), 0x1234);
    run(slct::slct_enterPakManagerPage_offset);

    EXPECT_EQ(current_page(), cell(manager_page));
    EXPECT_EQ(parent_of(manager_page), cell(pak_menu_page));
    EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), 0u);
    EXPECT_EQ(word_cell(slct_state::pak_delete_choice), 0);
    EXPECT_EQ(pak().asked, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}))
        << "sixteen slots, no more";
    const auto calls = formats();
    ASSERT_EQ(calls.size(), 16u);
    for (int32_t n = 0; n < slots; ++n) {
        SCOPED_TRACE(n);
        const SpyCall& call = calls[static_cast<size_t>(n)];
        EXPECT_EQ(call.word(0), text(n, 1)) << "the item's text of the current variant";
        if (pak().notes[static_cast<size_t>(n)]) {
            EXPECT_EQ(state_of(n), slct::item::selectable);
            // Entering the page uses its own pair of formats; the reread after a pak change uses
            // the pak_note_item and pak_empty_item formats, checked in the rebuild test.
            EXPECT_EQ(call.word(1), cell(slct_state::pak_open_note_format));
            EXPECT_EQ(call.word(2), note_cell() + file_info::name);
            EXPECT_EQ(call.word(3), note_cell() + file_info::extension);
        } else {
            EXPECT_EQ(state_of(n), slct::item::hidden);
            EXPECT_EQ(call.word(1), cell(slct_state::pak_open_empty_format));
            EXPECT_EQ(call.word(2), variant_text(slct_state::empty_note_texts, 1));
        }
    }
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), (std::vector<uint32_t>{219}));
    EXPECT_EQ(current_item(manager_page), 5);
    EXPECT_EQ(latch(0, slct::latch::select), 1);
    EXPECT_EQ(latch(1, slct::latch::back), 1) << "every latch raised";
    EXPECT_EQ(calls_words(four_cc("FONT"), font_slot::set, 0).back(), 3u);
}

// With no selectable item the answer of -1 is stored as the cursor itself, and cue 12 is
// suppressed after 219. The previous test, with a slot to select, expects 219 alone.
TEST_F(PakManager, EnterOnAPakWithoutNotesFlagsTheEmptyListSound) {
    answers().first_selectable = -1;
    run(slct::slct_enterPakManagerPage_offset);
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), (std::vector<uint32_t>{219, 12}));
    EXPECT_EQ(current_item(manager_page), -1);
}

// A pak change: the status the controller gives and whether the list is read again.
struct RebuildCase {
    uint32_t status;
    bool rebuilt;
};
class PakManagerRebuild : public PakManager, public ::testing::WithParamInterface<RebuildCase> {};

// The drawn flag, the error value 8 and the cursor at 7 are set to values the update has to
// change. The error goes back to -1 for any of the statuses, but only a usable pak sets drawn and
// clears pak_changed. For an unusable one pak_changed stays 1, so a later update tries again
// without any slot having been queried now.
TEST_P(PakManagerRebuild, ReadsTheListAgainOnlyForAUsablePak) {
    const RebuildCase c = GetParam();
    pak().status = c.status;
    pak().notes[2] = 512;
    ram.write_u16(port0(slct::controller_record::pak_changed), 1);
    ram.write_u32(cell(manager_page) + slct::page::drawn, 1);
    set_word_cell(slct_state::pak_full_error, 8);
    answers().first_selectable = 2;
    set_current_item(manager_page, 7);
    run(slct::slct_updatePakManagerPage_offset);

    EXPECT_EQ(ram.read_u16(port0(slct::controller_record::pak_status)), c.status);
    EXPECT_EQ(word_cell(slct_state::pak_full_error), -1);
    EXPECT_EQ(ram.read_u32(cell(manager_page) + slct::page::drawn), c.rebuilt ? 1u : 0u);
    EXPECT_EQ(ram.read_u16(port0(slct::controller_record::pak_changed)), c.rebuilt ? 0u : 1u);
    if (!c.rebuilt) {
        EXPECT_TRUE(pak().asked.empty());
        return;
    }
    EXPECT_EQ(formats_with(slct_state::pak_note_item_format).size(), 1u);
    EXPECT_EQ(formats_with(slct_state::pak_empty_item_format).size(), 15u);
    EXPECT_EQ(state_of(2), slct::item::selectable);
    EXPECT_EQ(current_item(manager_page), 2);
    // The empty-list sound follows the slots in order: let go for a note, flagged for a gap.
    std::vector<std::pair<uint32_t, uint32_t>> cues;
    // Both kinds of call go into one list because their relative order is what counts. With a note
    // only in slot 2 the sequence is two suppressions, one release and thirteen more suppressions,
    // sixteen in all.
    for (const SpyCall& call : calls_to(four_cc("sndm"))) {
        if (call.slot == sndm_slot::allow_cue || call.slot == sndm_slot::suppress_cue) {
            cues.emplace_back(call.slot, call.word(0));
        }
    }
    ASSERT_EQ(cues.size(), 16u);
    for (size_t n = 0; n < cues.size(); ++n) {
        EXPECT_EQ(cues[n], std::make_pair(n == 2 ? uint32_t{sndm_slot::allow_cue} : uint32_t{sndm_slot::suppress_cue},
                                          uint32_t{12}))
            << n;
    }
}
// Statuses 1 and 3 count as usable; 0, 2 and 9 do not. Having both 2 and 3 in the list rules out a
// simple threshold as well as a test for 1 alone.
INSTANTIATE_TEST_SUITE_P(Statuses, PakManagerRebuild,
                         ::testing::Values(RebuildCase{1, true}, RebuildCase{3, true}, RebuildCase{0, false},
                                           RebuildCase{2, false}, RebuildCase{9, false}));

TEST_F(PakManager, BackFadesToTheParentOncePerPressAndNotWithoutOne) {
    free_latches();
    answers().action = slct::action::back;
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 2);
    EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), handler(fixture_handler::go_back));
    EXPECT_EQ(latch(0, slct::latch::back), 1);

    // The fade is put back to 0 by hand while the back latch stays raised. If the held press acted
    // again, the fade would return to 2.
    ram.write_u8(cell(slct_state::fade_state), 0);
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 0) << "a held back acts once";

    // For a fresh press without a parent, the pending action is cleared too, since the first press
    // left go_back there. The latch must still be raised even though no fade starts.
    free_latches();
    ram.write_u32(cell(manager_page) + slct::page::parent, 0);
    ram.write_u32(cell(slct_state::pending_action), 0);
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(latch(0, slct::latch::back), 1);
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 0);
    EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), 0u);
}

// The pak status is written straight into the controller record, because no pak change is flagged
// here and the update does not have to fetch it. Either answer would clear pak_delete_asked, so
// its staying 1 after the second run shows that the press which opened the question cannot also
// answer it.
TEST_F(PakManager, SelectAsksAboutTheNoteUnderTheCursorOncePerPress) {
    ram.write_u16(port0(slct::controller_record::pak_status), 1);
    free_latches();
    set_current_item(manager_page, 4);
    answers().action = slct::action::select;
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(word_cell(slct_state::pak_delete_asked), 1);
    EXPECT_EQ(word_cell(slct_state::pak_note_to_delete), 4);
    EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::navigate_vertical).size(), 1u);

    // Held on: now in question mode, where the held press does not answer.
    set_word_cell(slct_state::pak_delete_choice, 1);
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(word_cell(slct_state::pak_delete_asked), 1);
}

// A cursor of -1 means that no item is selected, so there is no handler to run and nothing to move
// from. The update has to check for it before using the cursor as an index.
TEST_F(PakManager, ListWithoutCursorIsNotNavigatedAndSelectRunsNothing) {
    free_latches();
    set_current_item(manager_page, -1);
    answers().action = slct::action::select;
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::navigate_vertical).empty());
    EXPECT_EQ(word_cell(slct_state::pak_delete_asked), 0);
}

// Starts with the question already open on slot 3, as if select had been pressed there and let go.
// The usable status is needed as well: without it the update handles list input instead of the
// question. The freed latches let the first press of each test count.
class PakManagerQuestion : public PakManager {
protected:
    void SetUp() override {
        PakManager::SetUp();
        ram.write_u16(port0(slct::controller_record::pak_status), 1);
        pak().notes[3] = 256;
        set_current_item(manager_page, 3);
        ram.write_u16(item(manager_page, 3) + slct::item::state, 1);
        set_word_cell(slct_state::pak_note_to_delete, 3);
        set_word_cell(slct_state::pak_delete_asked, 1);
        free_latches();
    }
};

TEST_F(PakManagerQuestion, LeftAndRightToggleTheAnswerAndBackKeepsTheNote) {
    answers().direction = slct::action::right;
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(word_cell(slct_state::pak_delete_choice), 1);
    EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::navigate_vertical).empty()) << "no cursor movement";
    // The run with no direction is the release between two presses. Without it the second right
    // would count as held, and the choice would stay at 1 instead of wrapping to 0.
    answers().direction = 0;
    run(slct::slct_updatePakManagerPage_offset);
    answers().direction = slct::action::right;
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(word_cell(slct_state::pak_delete_choice), 0) << "one step per press, wrapping";
    set_word_cell(slct_state::pak_delete_choice, 1);

    answers().direction = 0;
    answers().action = slct::action::back;
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(word_cell(slct_state::pak_delete_asked), 0);
    EXPECT_EQ(state_of(3), slct::item::selectable);
    EXPECT_EQ(word_cell(slct_state::pak_delete_choice), 1) << "back keeps the last answer";
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 0) << "back closes the question, not the page";
}

// The choice is still 0 here, which means keep. The slot becomes selectable again, and the absence
// of format calls shows that its text was left alone.
TEST_F(PakManagerQuestion, SelectWithKeepClosesTheQuestion) {
    answers().action = slct::action::select;
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(word_cell(slct_state::pak_delete_asked), 0);
    EXPECT_EQ(state_of(3), slct::item::selectable);
    EXPECT_TRUE(formats().empty());
}

// Choice 1 means delete. Only the buffer of the current variant is rewritten, here slot 3, variant
// 2, and the cursor moves to the service's answer of 9 because its own slot is now hidden.
TEST_F(PakManagerQuestion, SelectWithDeleteHidesTheSlotWithTheEmptyText) {
    ram.write_u32(slct_globals::text_variant, 2);
    set_word_cell(slct_state::pak_delete_choice, 1);
    answers().first_selectable = 9;
    answers().action = slct::action::select;
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(word_cell(slct_state::pak_delete_asked), 0);
    EXPECT_EQ(state_of(3), slct::item::hidden);
    const auto calls = formats();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].word(0), text(3, 2));
    EXPECT_EQ(calls[0].word(1), variant_text(slct_state::empty_note_texts, 2)) << "the empty text is its own format";
    EXPECT_EQ(current_item(manager_page), 9);

    // Held: no second answer.
    set_word_cell(slct_state::pak_delete_asked, 1);
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(word_cell(slct_state::pak_delete_asked), 1);
}

// Item -1 would lie one item size before the list, inside or ahead of the entry header. The word
// there is saved and compared afterwards, so hiding an item through the -1 cursor would show up as
// a change. The question still closes.
TEST_F(PakManagerQuestion, DeleteWithNoCurrentItemTouchesNothingBeforeTheList) {
    set_word_cell(slct_state::pak_delete_choice, 1);
    set_current_item(manager_page, -1);
    const uint32_t before = entry_ + slct::entry::bytes - slct::item::bytes; // where item -1 would lie
    const uint32_t guard = ram.read_u32(before + slct::item::kind);
    answers().action = slct::action::select;
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(word_cell(slct_state::pak_delete_asked), 0);
    EXPECT_EQ(ram.read_u32(before + slct::item::kind), guard);
    EXPECT_TRUE(formats().empty());
}

// Question mode needs both the pending question and a usable pak. With status 2 the same back
// press goes to the page and starts the fade, while pak_delete_asked is left as it was.
TEST_F(PakManagerQuestion, WithoutAUsablePakTheListInputRunsAndTheQuestionWaits) {
    ram.write_u16(port0(slct::controller_record::pak_status), 2);
    answers().action = slct::action::back;
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(word_cell(slct_state::pak_delete_asked), 1) << "still pending";
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 2) << "back leaves the page";
}

class PakManagerDraw : public PakManager {
protected:
    void SetUp() override {
        PakManager::SetUp();
        ram.write_u32(cell(manager_page) + slct::page::drawn, 1);
        auto& behave = spy_behaviours();
        behave[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 9);
        };
        // Every formatted line comes out empty, and every text is 6 pixels a character.
        behave[{four_cc("STRG"), strg_slot::print}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::guest_put_u8(rdram, game::kit::Arguments(rdram, ctx).word(0), 0);
        };
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t address = game::kit::Arguments(rdram, ctx).word(0);
            uint32_t length = 0;
            while (length < 64 && game::kit::guest_u8(rdram, address + length) != 0) {
                ++length;
            }
            game::kit::return_unsigned(ctx, 6 * length);
        };
    }
    struct Print {
        int32_t x, y;
        uint32_t text;
        std::array<uint32_t, 4> colour;
    };
    /// The texts drawn, each with the colour set last before it.
    std::vector<Print> prints() {
        // The calls are replayed in order and the last colour is carried forward, since a print
        // call holds only position and text. A print before any colour call gets all zeros.
        std::vector<Print> out;
        std::array<uint32_t, 4> colour{};
        for (const SpyCall& call : spy_calls()) {
            if (call.tag != four_cc("FONT")) {
                continue;
            }
            if (call.slot == font_slot::set_colour) {
                colour = {call.word(0), call.word(1), call.word(2), call.word(3)};
            } else if (call.slot == font_slot::print) {
                out.push_back({static_cast<int32_t>(call.word(0)), static_cast<int32_t>(call.word(1)), call.word(2),
                               colour});
            }
        }
        return out;
    }
    // Gives the first print of that text address. Texts formatted into one shared buffer have the
    // same address, so this suits fixed image texts; rows have to be picked out by colour and
    // position.
    std::optional<Print> print_of(uint32_t text) {
        for (const Print& p : prints()) {
            if (p.text == text) {
                return p;
            }
        }
        return std::nullopt;
    }
    // The page record holds a pointer to its positions, hence the two reads. Each field is a
    // signed 16-bit value, x at 0 and y at 2, and the cast keeps negative coordinates negative.
    int32_t position(uint32_t field) {
        return static_cast<int16_t>(ram.read_u16(ram.read_u32(cell(manager_page) + slct::page::positions) + field));
    }
    // Guest doubles are stored with the high word first, so the word at the offset supplies the
    // upper 32 bits and the one 4 bytes on the lower.
    double image_double(uint32_t offset) {
        return std::bit_cast<double>(static_cast<uint64_t>(ram.read_u32(cell(offset))) << 32 |
                                     ram.read_u32(cell(offset) + 4));
    }
};

// Sizes of 1 and 256 bytes take 1 page and 257 takes 2. The largest size, 0xFFFFFFFF, must give
// 0x1000000; adding 255 in 32 bits before dividing would wrap to 254 and give 0. Slots without a
// note show 0 pages.
TEST_F(PakManagerDraw, RowsShowPagesRoundedUpAndSlotsCountedFromOne) {
    pak().notes[0] = 1;
    pak().notes[1] = 256;
    pak().notes[2] = 257;
    pak().notes[3] = 0xFFFFFFFFu; // no overflow on the largest size
    run(slct::slct_drawPakManagerPage_offset);
    const auto pages = formats_with(slct_state::pak_pages_format);
    const auto numbers = formats_with(slct_state::pak_slot_format);
    ASSERT_EQ(pages.size(), 16u);
    ASSERT_EQ(numbers.size(), 16u);
    const uint32_t expected[] = {1, 1, 2, 0x1000000u};
    for (int32_t n = 0; n < slots; ++n) {
        EXPECT_EQ(pages[static_cast<size_t>(n)].word(2), n < 4 ? expected[n] : 0u) << n;
        EXPECT_EQ(numbers[static_cast<size_t>(n)].word(2), static_cast<uint32_t>(n + 1));
    }
    EXPECT_EQ(pak().asked.size(), 16u);
    // Row n stands lh + 2 lower than the one before; the titles 13 above the first.
    const auto all = prints();
    const int32_t y = position(2);
    const int32_t x = position(0);
    const auto left = print_of(variant_text(slct_state::pak_left_title_texts, 0));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->x, x);
    EXPECT_EQ(left->y, y + 13);
    EXPECT_EQ(left->colour, (std::array<uint32_t, 4>{30, 227, 255, 255}));
    const auto right = print_of(variant_text(slct_state::pak_right_title_texts, 0));
    ASSERT_TRUE(right);
    const int32_t width = 6 * static_cast<int32_t>(text_at(cell(slct_state::pak_right_title_width_text)).size());
    EXPECT_EQ(right->x, static_cast<int32_t>(image_double(slct_state::pak_right_title_centre) - width / 2));
    std::vector<int32_t> row_ys;
    for (const Print& p : all) {
        // Colour alone is not enough, as other texts may share it; the x two pixels left of the
        // title picks out one text per row. With 9 + 2 = 11 per row and y falling down the screen,
        // the last row stands at y - 165.
        if (p.colour == std::array<uint32_t, 4>{210, 210, 210, 255} && p.x == x - 2) {
            row_ys.push_back(p.y);
        }
    }
    ASSERT_EQ(row_ys.size(), 16u);
    for (int32_t n = 0; n < slots; ++n) {
        EXPECT_EQ(row_ys[static_cast<size_t>(n)], y - 11 * n);
    }
    EXPECT_EQ(all[2].x, static_cast<int32_t>(image_double(slct_state::pak_pages_centre))) << "an empty buffer, centred";
}

// Free bytes: the count the line is formatted with, and the one shown.
struct FreeCase {
    int32_t free_bytes;
    uint32_t formatted, shown;
};
class PakManagerFreePages : public PakManagerDraw, public ::testing::WithParamInterface<FreeCase> {};

// The count is formatted twice: once in a whole line with the label, using the count as computed,
// and once alone with the count to show. The two differ as soon as the count leaves the accepted
// range.
TEST_P(PakManagerFreePages, ShowsZeroOutsideWhatAPakHoldsAndCentresOnTheCountItGot) {
    const FreeCase c = GetParam();
    pak().free_bytes = c.free_bytes;
    run(slct::slct_drawPakManagerPage_offset);
    const auto line = formats_with(slct_state::pak_free_line_format);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].word(2), variant_text(slct_state::pak_free_label_texts, 0));
    EXPECT_EQ(line[0].word(3), c.formatted);
    const auto alone = formats_with(slct_state::pak_free_pages_format);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].word(2), c.shown);
    const auto label = print_of(variant_text(slct_state::pak_free_label_texts, 0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->y, 22);
}
// The first two cases sit on either side of the limit: 31743 bytes are 123 pages and shown, 31744
// are 124 and shown as 0. For negative counts -256 gives -1, while -255 gives 0, so the division
// rounds toward zero; an arithmetic shift would give -1 for both.
INSTANTIATE_TEST_SUITE_P(Counts, PakManagerFreePages,
                         ::testing::Values(FreeCase{123 * 256 + 255, 123, 123}, FreeCase{124 * 256, 124, 0},
                                           FreeCase{-256, static_cast<uint32_t>(-1), 0},
                                           FreeCase{-255, 0, 0}, FreeCase{0, 0, 0}));

TEST_F(PakManagerDraw, QuestionHighlightsTheChosenAnswer) {
    ram.write_u32(slct_globals::text_variant, 1);
    set_word_cell(slct_state::pak_delete_asked, 1);
    for (const int32_t choice : {0, 1}) {
        SCOPED_TRACE(choice);
        // Without this the second pass would find the prints of the first one, since print_of
        // returns the earliest match.
        spy_calls().clear();
        set_word_cell(slct_state::pak_delete_choice, choice);
        run(slct::slct_drawPakManagerPage_offset);
        const auto question = formats_with(slct_state::pak_question_format);
        ASSERT_EQ(question.size(), 1u);
        EXPECT_EQ(question[0].word(2), variant_text(slct_state::pak_question_texts, 1));
        EXPECT_EQ(question[0].word(3), cell(slct_state::pak_question_literal));
        const int32_t bottom = position(2) - 17 * 9 - 34;
        // The answers are stored as pairs of pointers, 8 bytes per variant, so variant 1 starts at
        // + 8 with yes first and no 4 bytes later. Choice 1 lights yes and choice 0 lights no.
        const uint32_t answers = cell(slct_state::pak_answer_texts + 8);
        const auto asked = print_of(variant_text(slct_state::pak_question_texts, 1));
        const auto yes = print_of(ram.read_u32(answers));
        const auto no = print_of(ram.read_u32(answers + 4));
        ASSERT_TRUE(asked && yes && no);
        EXPECT_EQ(asked->x, 160) << "the spy's formatted line measures 0";
        EXPECT_EQ(asked->y, bottom);
        EXPECT_EQ(asked->colour, (std::array<uint32_t, 4>{255, 127, 30, 255}));
        const std::array<uint32_t, 4> lit{251, 204, 30, 255}, rest{210, 210, 210, 255};
        EXPECT_EQ(yes->colour, choice == 1 ? lit : rest);
        EXPECT_EQ(no->colour, choice == 0 ? lit : rest);
        const int32_t wide = 6 * static_cast<int32_t>(text_at(variant_text(slct_state::pak_answer_width_texts, 1)).size());
        EXPECT_EQ(yes->x, 160 - wide);
        EXPECT_EQ(no->x, 160 - 6 * static_cast<int32_t>(text_at(ram.read_u32(answers + 4)).size()));
        EXPECT_FALSE(print_of(variant_text(slct_state::pak_hint_texts, 1))) << "no hints under the question";
    }
}

// Centring takes off half the width, which is 3 pixels per character at 6 pixels each. The second
// hint stands one line height plus 2 lower, so 11 below the first. The 18 flushes are 1 for the
// titles, 16 for the rows and 1 for the rest.
TEST_F(PakManagerDraw, HintsUnderTheListWithoutAQuestion) {
    run(slct::slct_drawPakManagerPage_offset);
    const int32_t bottom = position(2) - 17 * 9 - 34;
    const auto first = print_of(variant_text(slct_state::pak_hint_texts, 0));
    const auto second = print_of(variant_text(slct_state::pak_second_hint_texts, 0));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->y, bottom);
    EXPECT_EQ(second->y, bottom - 9 - 2);
    EXPECT_EQ(first->x, 160 - 3 * static_cast<int32_t>(text_at(first->text).size()));
    EXPECT_EQ(second->colour, (std::array<uint32_t, 4>{251, 204, 30, 255}));
    EXPECT_EQ(calls_to(four_cc("FONT"), font_slot::flush).size(), 18u) << "titles, each row, then the rest";
}

// Drawing and updating work together here: the draw without a list raises pak_changed, and the
// next update takes that as a pak change. As the fake pak reports status 1, that update rereads
// the list and sets drawn again. The message is centred on 120 with integer division, 120 - 4 =
// 116.
TEST_F(PakManagerDraw, WithoutAUsablePakShowsTheMessageAndAsksForTheListAgain) {
    ram.write_u32(cell(manager_page) + slct::page::drawn, 0);
    ram.write_u32(slct_globals::text_variant, 2);
    run(slct::slct_drawPakManagerPage_offset);
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), (std::vector<uint32_t>{12, 171}));
    const auto message = print_of(variant_text(slct_state::no_pak_texts, 2));
    const auto hint = print_of(variant_text(slct_state::pak_hint_texts, 2));
    ASSERT_TRUE(message && hint);
    EXPECT_EQ(message->y, 120 - 9 / 2);
    EXPECT_EQ(hint->y, position(2) - 17 * 9 - 34);
    EXPECT_EQ(ram.read_u16(port0(slct::controller_record::pak_changed)), 1u);
    EXPECT_TRUE(pak().asked.empty());
    EXPECT_TRUE(calls_to(four_cc("FONT"), font_slot::flush).empty()) << "the frame flushes";

    // The next update reads the pak again, and shows the list once it is usable.
    run(slct::slct_updatePakManagerPage_offset);
    EXPECT_EQ(ram.read_u32(cell(manager_page) + slct::page::drawn), 1u);
}

// The pak menu is shown first so that previous_page has a known page to record; the fixture itself
// starts on the manager page.
TEST_F(PakManager, GoingToThePageEntersItThroughThePageMechanism) {
    show(pak_menu_page);
    run(slct::slct_gotoPakManagerPage_offset);
    EXPECT_EQ(current_page(), cell(manager_page));
    EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(pak_menu_page));
}

} // namespace
} // namespace selection_pak_manager_page_test
