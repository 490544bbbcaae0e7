// The menu page handlers: the latches and transitions of the three updates (back and select
// fading to black, select alone, back and select through the film roll), the calls each makes
// every frame, the caption and the three info lines as the font, string and menu modules get
// them, the enter handler, and the empty handler; one update and the enter reached through
// the handler table as a page of the data names them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/kit/guest_arguments.h"
#include "selection_world.h"

namespace selection_menu_pages_test {
namespace {

using namespace selection_test;
using Log = std::vector<std::string>;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;

constexpr uint32_t menu_page = slct_state::page_1ff2c;            // a plain menu page; its parent is the main page
// The middle item's handler differs from its neighbours', so the queued handler shows which item
// an update read.
constexpr int16_t item_action = fixture_handler::open_setup_page; // the current item's handler
constexpr int16_t other_action = fixture_handler::choose_one_player; // the items beside it
// Tests overwrite these two entries of the table in RAM; a page refers to them by index, not by
// address.
constexpr int16_t page_handler_slot = 150; // handler table entries the tests point at a handler
constexpr int16_t enter_handler_slot = 151;

// Copies a zero-terminated string out of guest memory one byte at a time. The walk has no length
// limit, so the address must lead to a terminator; a zero first byte gives an empty string.
std::string guest_text(uint8_t* rdram, uint32_t address) {
    std::string text;
    for (uint32_t at = address; game::kit::guest_u8(rdram, at) != 0; ++at) {
        text += static_cast<char>(game::kit::guest_u8(rdram, at));
    }
    return text;
}
// Arguments arrive as unsigned 32-bit words. The cast reads them as two's complement, so
// 0xFFFFFFD8 prints as -40 rather than 4294967256.
std::string signed_text(uint32_t word) {
    return std::to_string(static_cast<int32_t>(word));
}

// Shared fixture: one menu page with three items and a known value in each state cell that the
// updates may write. Tests change a single condition, run a handler and read the cells back
// through the small accessors below.
class SelectionMenuPages : public SelectionWorld {
protected:
    // The order matters: the base fixture and the module must be up before memory is allocated and
    // cells are written, and the page is shown only once its entry has items and a cursor.
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        // Three items, the cursor on the middle one, so the current item's action is told apart.
        items_ = game::kit::engine_heap_allocate(rdram(), &ctx_, 3 * slct::item::bytes);
        // Each item gets kind 0, state 1 and a handler index; only item 1 gets item_action.
        for (int32_t k = 0; k < 3; ++k) {
            const uint32_t at = items_ + static_cast<uint32_t>(k) * slct::item::bytes;
            ram.write_u16(at + slct::item::kind, 0);
            ram.write_u16(at + slct::item::state, 1);
            ram.write_u16(at + slct::item::handler, static_cast<uint16_t>(k == 1 ? item_action : other_action));
        }
        // The page's entry is pointed at the new array, replacing the items it had from the loaded
        // data.
        ram.write_u32(page_entry(menu_page) + slct::entry::items, items_);
        set_current_item(menu_page, 1);
        show(menu_page);
        free_latches();
        // Pending action and request start at zero, so a nonzero value afterwards was written by
        // the handler under test.
        ram.write_u32(cell(slct_state::pending_action), 0);
        ram.write_u32(cell(slct_state::action_request), 0);
        // 9 is neither of the directions the tests expect, 1 forward and 0 back, so a 9 afterwards
        // proves that the roll was not started.
        ram.write_u32(cell(slct_state::roll_direction), 9);
        ram.write_u8(cell(slct_state::fade_state), 0);
        // A fade start sets this to 0, so 77 works as the mark of an untouched value.
        ram.write_u16(cell(slct_state::fade_alpha), 77);
        // Cleared last, so that calls made during the setup above do not show up in a test's log.
        spy_calls().clear();
    }

    // Writes a latch of player 0, whose latches come first in the array: 1 means the button is
    // still held from an earlier frame, 0 means that a press may act.
    void set_latch(uint32_t which, uint8_t value) { ram.write_u8(cell(slct_state::input_latches + which), value); }
    uint32_t pending() { return ram.read_u32(cell(slct_state::pending_action)); }
    int32_t request() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::action_request))); }
    int32_t roll() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::roll_direction))); }
    uint8_t fade_state() { return ram.read_u8(cell(slct_state::fade_state)); }
    int16_t fade_alpha() { return static_cast<int16_t>(ram.read_u16(cell(slct_state::fade_alpha))); }
    // Zeroes the page's parent pointer in RAM. A test that needs the parent again must save it
    // beforehand.
    void no_parent() { ram.write_u32(cell(menu_page) + slct::page::parent, 0); }

    // Guest address of the three-item array, not a host pointer.
    uint32_t items_ = 0;
};

// ---- The updates' latch and transition tables ---------------------------------------------

enum class Update { with_back, plain, roll };
// What a frame may start. The test turns each value into the expected pending action, fade state,
// fade alpha, request and roll direction.
enum class Outcome {
    nothing,        // no pending action, no request, no fade
    fade_to_item,   // the current item's handler at full black
    fade_back,      // the go-back handler at full black
    roll_forward,   // the page at 0x20074 through the film roll, forward
    roll_back,      // the go-back handler through the film roll, back
};
// One frame of one update: the latches before it, the action reported, and what must hold after
// it. A false parent clears the page's parent pointer, and a false cursor sets the current item to
// -1.
struct LatchCase {
    const char* name;
    Update update;
    uint32_t action;
    uint8_t select_before, back_before;
    bool parent;
    bool cursor;
    Outcome outcome;
    uint8_t select_after, back_after;
};
// A class of its own, so the table parameter applies to the latch test alone and the other tests
// can stay plain TEST_F cases on the base fixture.
class SelectionMenuPageLatches : public SelectionMenuPages, public ::testing::WithParamInterface<LatchCase> {};

// Applies the row's preconditions, runs the chosen update once, then checks all the transition
// cells and both latches. Checking every cell in every row also catches a fade that sets the
// request, or a roll that touches the fade.
TEST_P(SelectionMenuPageLatches, ActOncePerPressAndStartTheirTransition) {
    const LatchCase& c = GetParam();
    if (!c.parent) {
        no_parent();
    }
    if (!c.cursor) {
        set_current_item(menu_page, -1);
    }
    set_latch(slct::latch::select, c.select_before);
    set_latch(slct::latch::back, c.back_before);
    ram.write_u8(cell(slct_state::fade_state), 1); // every update clears the fade state first
    // The action code that the update gets when it asks the menu module during this frame.
    answers().action = c.action;
    run(c.update == Update::with_back ? slct::slct_updateMenuPageWithBack_offset
        : c.update == Update::plain   ? slct::slct_updateMenuPage_offset
                                      : slct::slct_updateRollMenuPage_offset);

    // Fade and roll exclude each other here; for an outcome of nothing both are false and each
    // expectation falls back to its resting value.
    const bool fades = c.outcome == Outcome::fade_to_item || c.outcome == Outcome::fade_back;
    const bool rolls = c.outcome == Outcome::roll_forward || c.outcome == Outcome::roll_back;
    // Going back queues the same handler by fade or by roll, so this value cannot tell the two
    // apart; the fade and request checks do. The forward roll expects a function's address in the
    // module, not an item's handler.
    const uint32_t expected_pending = c.outcome == Outcome::fade_to_item ? handler(item_action)
                                      : c.outcome == Outcome::fade_back || c.outcome == Outcome::roll_back
                                          ? handler(fixture_handler::go_back)
                                      : c.outcome == Outcome::roll_forward
                                          ? cell(slct::slct_openPage20074Cleared_offset)
                                          : 0u;
    EXPECT_EQ(pending(), expected_pending);
    // The state was 1 before the run, so 0 shows the clearing and 2 shows a fade started after it.
    EXPECT_EQ(fade_state(), fades ? 2 : 0);
    EXPECT_EQ(fade_alpha(), fades ? 0 : 77);
    EXPECT_EQ(request(), rolls ? 1 : 0);
    // Three results: 1 for forward, 0 for back, and the initial 9 when no roll began.
    EXPECT_EQ(roll(), c.outcome == Outcome::roll_forward ? 1 : c.outcome == Outcome::roll_back ? 0 : 9);
    EXPECT_EQ(latch(0, slct::latch::select), c.select_after);
    EXPECT_EQ(latch(0, slct::latch::back), c.back_after);
}

// The action codes the updates react to, as handed to them through answers().action.
constexpr uint32_t none = 0, back = 7, select = 8;
// Each row reads: name, update, action, select and back latch before, parent, cursor, outcome,
// select and back latch after. Mind the select latch on a back press: the with-back update leaves
// it at 1 when it starts the fade, but drops it to 0 when back is held or there is no parent,
// while the roll update drops it in all its back rows. The name doubles as the test's name, so it
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Selection, SelectionMenuPageLatches,
    ::testing::Values(
        // With back: both fade to black.
        LatchCase{"WithBackSelectFadesToTheCurrentItem", Update::with_back, select, 0, 1, true, true,
                  Outcome::fade_to_item, 1, 0},
        LatchCase{"WithBackSelectHeld", Update::with_back, select, 1, 0, true, true, Outcome::nothing, 1, 0},
        LatchCase{"WithBackBackFadesToTheParentAndLeavesSelectAlone", Update::with_back, back, 1, 0, true, true,
                  Outcome::fade_back, 1, 1},
        LatchCase{"WithBackBackHeldLetsSelectGo", Update::with_back, back, 1, 1, true, true, Outcome::nothing, 0, 1},
        LatchCase{"WithBackBackWithoutParentOnlyLatches", Update::with_back, back, 1, 0, false, true,
                  Outcome::nothing, 0, 1},
        LatchCase{"WithBackNoEventLetsBothGo", Update::with_back, none, 1, 1, true, true, Outcome::nothing, 0, 0},
        // Without back: B is no event of its own, and its latch stays as it is.
        LatchCase{"PlainSelectFadesToTheCurrentItem", Update::plain, select, 0, 0, true, true,
                  Outcome::fade_to_item, 1, 0},
        LatchCase{"PlainSelectHeld", Update::plain, select, 1, 1, true, true, Outcome::nothing, 1, 1},
        LatchCase{"PlainBackDoesNotGoBack", Update::plain, back, 1, 0, true, true, Outcome::nothing, 0, 0},
        LatchCase{"PlainNoEventLeavesTheBackLatch", Update::plain, none, 1, 1, true, true, Outcome::nothing, 0, 1},
        // Through the film roll.
        LatchCase{"RollSelectOpensThePage20074", Update::roll, select, 0, 1, true, true, Outcome::roll_forward, 1,
                  0},
        LatchCase{"RollSelectWithoutCursorOnlyLatches", Update::roll, select, 0, 0, true, false, Outcome::nothing,
                  1, 0},
        LatchCase{"RollSelectHeld", Update::roll, select, 1, 0, true, true, Outcome::nothing, 1, 0},
        LatchCase{"RollBackGoesBackAndLetsSelectGo", Update::roll, back, 1, 0, true, true, Outcome::roll_back, 0,
                  1},
        LatchCase{"RollBackHeld", Update::roll, back, 0, 1, true, true, Outcome::nothing, 0, 1},
        LatchCase{"RollBackWithoutParentOnlyLatches", Update::roll, back, 0, 0, false, true, Outcome::nothing, 0,
                  1},
        LatchCase{"RollNoEventLetsBothGo", Update::roll, none, 1, 1, true, true, Outcome::nothing, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- What the updates call ----------------------------------------------------------------

/// The sound manager's and menu module's calls since the last clear, one line each.
Log update_calls() {
    // Keeps the calls in the order they were made, so comparing logs checks order and count as
    // well as presence.
    Log log;
    for (const SpyCall& c : spy_calls()) {
        if (c.tag == four_cc("sndm")) {
            // Only the flag line carries its sound number. A slot not named here is logged by
            // number, so an unexpected call breaks the comparison and shows which one it was.
            log.push_back(c.slot == sndm_slot::allow_all_cues ? "clear sound flags"
                          : c.slot == sndm_slot::suppress_cue ? "flag " + std::to_string(c.word(0))
                                                              : "sndm " + std::to_string(c.slot));
        } else if (c.tag == four_cc("menu")) {
            log.push_back(c.slot == menu_slot::navigate_vertical ? "navigate"
                          : c.slot == menu_slot::confirm_or_back ? "action"
                                                                 : "menu " + std::to_string(c.slot));
        } else {
            // A call into another module still takes a line, so it cannot slip past the
            // comparison.
            log.push_back("other call");
        }
    }
    return log;
}

// The log comparison fixes which calls are made and in what order; the loops after it check the
// arguments.
TEST_F(SelectionMenuPages, EachUpdateMakesItsCallsEveryFrameForPlayer0AndThePagesEntries) {
    const struct {
        uint32_t offset;
        Log calls;
    } cases[] = {
        {slct::slct_updateMenuPageWithBack_offset, {"clear sound flags", "flag 14", "flag 219", "navigate", "action"}},
        {slct::slct_updateMenuPage_offset, {"navigate", "action"}},
        {slct::slct_updateRollMenuPage_offset, {"action"}},
    };
    for (const auto& c : cases) {
        // With no cursor too: the cursor is moved whether or not the entry has one.
        for (const int16_t cursor : {int16_t{1}, int16_t{-1}}) {
            set_current_item(menu_page, cursor);
            // Clears the previous run's calls, since six runs share this one test: three updates
            // with two cursors each.
            spy_calls().clear();
            run(c.offset);
            EXPECT_EQ(update_calls(), c.calls) << c.offset << " cursor " << cursor;
            // For the roll update this loop has no calls to visit; the log comparison above
            // already proves that navigation is absent there and present in the other two.
            for (const SpyCall& call : calls_to(four_cc("menu"), menu_slot::navigate_vertical)) {
                // Navigation gets the address of the latch array, player 0 and the page's entry.
                EXPECT_EQ(call.word(0), cell(slct_state::input_latches));
                EXPECT_EQ(call.word(1), 0u);
                EXPECT_EQ(call.word(2), page_entry(menu_page));
            }
            for (const SpyCall& call : calls_to(four_cc("menu"), menu_slot::confirm_or_back)) {
                // The action query takes no latch address: just player 0 and the entry.
                EXPECT_EQ(call.word(0), 0u);
                EXPECT_EQ(call.word(1), page_entry(menu_page));
            }
        }
    }
}

// Runs several frames in a row without touching the latches by hand, so the latch left by one
// update is what the next one sees.
TEST_F(SelectionMenuPages, HoldingAFadesOnceAndAFreshPressFadesAgain) {
    answers().action = select;
    run(slct::slct_updateMenuPage_offset);
    EXPECT_EQ(pending(), handler(item_action));
    EXPECT_EQ(fade_state(), 2);
    for (int frame = 0; frame < 3; ++frame) {
        // Emptied before every frame; otherwise the first press's handler would still be there and
        // a second queuing could not be told from it.
        ram.write_u32(cell(slct_state::pending_action), 0);
        run(slct::slct_updateMenuPage_offset);
        EXPECT_EQ(pending(), 0u) << "frame " << frame << " of the same press";
        // The first frame left 2 here, and a held frame brings it back to 0 without starting a new
        // fade.
        EXPECT_EQ(fade_state(), 0);
    }
    answers().action = none;
    // This frame without an action releases the select latch, which makes the next select a fresh
    // press.
    run(slct::slct_updateMenuPage_offset);
    answers().action = select;
    // The cursor moves to an item with the other handler, so the check below fails if the update
    // kept the handler of the first press.
    set_current_item(menu_page, 0);
    run(slct::slct_updateMenuPage_offset);
    EXPECT_EQ(pending(), handler(other_action)) << "a new press, on the item under the cursor now";
}

TEST_F(SelectionMenuPages, BackWithoutAParentActsOnlyAfterItIsLetGoAndTheParentIsBack) {
    // Must be read before no_parent() overwrites the pointer, because it is written back further
    // down.
    const uint32_t parent = parent_of(menu_page);
    no_parent();
    answers().action = back;
    // Nothing is queued, yet the back latch is set, and the next step depends on that.
    run(slct::slct_updateMenuPageWithBack_offset);
    EXPECT_EQ(pending(), 0u);
    // The parent returns while back is still down. The press has already been used up by the
    // latch, so it must not start a fade late.
    ram.write_u32(cell(menu_page) + slct::page::parent, parent);
    run(slct::slct_updateMenuPageWithBack_offset);
    EXPECT_EQ(pending(), 0u) << "the same press is still held";
    answers().action = none;
    // Releases the back latch; the press after it finds both a parent and a free latch.
    run(slct::slct_updateMenuPageWithBack_offset);
    answers().action = back;
    run(slct::slct_updateMenuPageWithBack_offset);
    EXPECT_EQ(pending(), handler(fixture_handler::go_back));
    EXPECT_EQ(fade_state(), 2);
}

// ---- Reached through the handler table ----------------------------------------------------

TEST_F(SelectionMenuPages, APageNamingTheHandlersIsEnteredAndUpdatedThroughTheTable) {
    // Table entries are 4-byte guest addresses, so index 150 lies 600 bytes into the table.
    ram.write_u32(cell(slct_state::page_handlers + 4 * page_handler_slot), cell(slct::slct_updateMenuPageWithBack_offset));
    ram.write_u32(cell(slct_state::page_handlers + 4 * enter_handler_slot), cell(slct::slct_enterMenuPage_offset));
    // The page stores its handlers as 16-bit table indexes, which is why the functions must be put
    // into the table first.
    ram.write_u16(cell(menu_page) + slct::page::update_handler, static_cast<uint16_t>(page_handler_slot));
    ram.write_u16(cell(menu_page) + slct::page::enter_handler, static_cast<uint16_t>(enter_handler_slot));
    // A nonzero pending action and a confirmed flag for player 2 are planted so that the enter
    // handler's clearing of them can be seen.
    ram.write_u32(cell(slct_state::pending_action), 0x1234);
    ram.write_u8(cell(slct_state::player_confirmed + 2), 1);

    run(slct::slct_enterPage_offset, {cell(menu_page)});
    EXPECT_EQ(current_page(), cell(menu_page));
    EXPECT_EQ(pending(), 0u);
    // Entering sets every latch of every player to 1, so a button held from the previous page
    // counts as already used. The confirmed flags go to 0 in the same step.
    for (uint32_t player = 0; player < slct::player_slots; ++player) {
        for (uint32_t which = 0; which < slct::latch::count; ++which) {
            EXPECT_EQ(latch(player, which), 1) << "player " << player << " latch " << which;
        }
        EXPECT_EQ(ram.read_u8(cell(slct_state::player_confirmed + player)), 0) << player;
    }

    // The held latches keep the first frame's A from acting; once let go, A fades to black.
    answers().action = select;
    // Goes through the module's own update slot, so the update handler is found by way of the
    // current page and the table instead of being run directly.
    slct_call(slct::slot::update);
    EXPECT_EQ(pending(), 0u);
    answers().action = none;
    slct_call(slct::slot::update);
    answers().action = select;
    slct_call(slct::slot::update);
    EXPECT_EQ(pending(), handler(item_action));
    EXPECT_EQ(fade_state(), 2);
    EXPECT_EQ(fade_alpha(), 0);
}

// Takes a copy of the module's image up to the end of its bss and compares it byte for byte after
// the run. The empty call log relies on SetUp having cleared it.
TEST_F(SelectionMenuPages, TheEmptyHandlerChangesNothing) {
    const std::vector<uint8_t> before = ram.read_bytes(image_, slct_state::bss_end);
    run(slct::slct_emptyHandler1A208_offset);
    EXPECT_EQ(ram.read_bytes(image_, slct_state::bss_end), before);
    EXPECT_TRUE(spy_calls().empty());
}

// ---- The draw handlers --------------------------------------------------------------------

class SelectionMenuPageTexts : public SelectionMenuPages {
protected:
    // Adds working font and string calls to the menu fixture, so that positions derived from
    // widths and heights can be checked as exact numbers.
    void SetUp() override {
        SelectionMenuPages::SetUp();
        // A text is 6 pixels a character; each line height asked is 2 more than the last.
        heights_ = 10;
        // Measures the text actually passed: 9 characters give 54, so measuring the wrong string
        // changes the resulting x.
        spy_behaviours()[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::return_unsigned(ctx, static_cast<uint32_t>(6 * guest_text(rdram, text).size()));
        };
        // Heights come out as 10, 12, 14 and so on, which makes a y value reveal which height call
        // it was built from. The counter lives in the fixture and has to be reset before each run
        // whose y is checked.
        spy_behaviours()[{four_cc("FONT"), font_slot::get_line_height}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, static_cast<uint32_t>(heights_));
            heights_ += 2;
        };
        // The string module's format takes one %s.
        spy_behaviours()[{four_cc("STRG"), strg_slot::print}] = [](uint8_t* rdram, trelic_context* ctx) {
            // Word 0 is the destination, word 1 the format and word 2 the text to insert.
            const game::kit::Arguments a(rdram, ctx);
            std::string out = guest_text(rdram, a.word(1));
            const size_t at = out.find("%s");
            if (at != std::string::npos) {
                out.replace(at, 2, guest_text(rdram, a.word(2)));
            }
            // Runs one step past the last character to write the terminator, without which
            // guest_text would read on into older bytes of the buffer.
            for (size_t k = 0; k <= out.size(); ++k) {
                game::kit::guest_put_u8(rdram, a.word(0) + static_cast<uint32_t>(k),
                                        k < out.size() ? static_cast<uint8_t>(out[k]) : 0);
            }
        };
        // The text drawn, read when it is queued: the buffer is the handler's own.
        spy_behaviours()[{four_cc("FONT"), font_slot::print}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            printed_.push_back(signed_text(a.word(0)) + " " + signed_text(a.word(1)) + " " +
                               guest_text(rdram, a.word(2)));
        };
        // The position is a pair of 16-bit values, x then y. The negative x checks that the
        // handlers sign-extend it: read as unsigned, -13 would be 65523.
        const uint32_t position = ram.read_u32(cell(menu_page) + slct::page::positions);
        ram.write_u16(position, static_cast<uint16_t>(-13));
        ram.write_u16(position + 2, 40);
        ram.write_u32(cell(menu_page) + slct::page::text_height, 3);
    }

    /// The font and menu calls, one line each, with the texts queued.
    Log drawing() {
        // Turns the call log into lines. The nth print call is paired with the nth entry of
        // printed_, so both lists must be cleared together before a run that prints; at() throws
        // if they get out of step.
        Log log;
        size_t printed = 0;
        for (const SpyCall& c : spy_calls()) {
            if (c.tag == four_cc("FONT")) {
                switch (c.slot) {
                case font_slot::set: log.push_back("font " + std::to_string(c.word(0))); break;
                case font_slot::set_colour:
                    log.push_back("colour " + std::to_string(c.word(0)) + " " + std::to_string(c.word(1)) + " " +
                                  std::to_string(c.word(2)) + " " + std::to_string(c.word(3)));
                    break;
                case font_slot::get_text_width: log.push_back("width"); break;
                case font_slot::get_line_height: log.push_back("height"); break;
                case font_slot::print: log.push_back("print " + printed_.at(printed++)); break;
                default: log.push_back("FONT " + std::to_string(c.slot)); break;
                }
            } else if (c.tag == four_cc("STRG") && c.slot == strg_slot::print) {
                // The format is read from memory now, after the run, which works because the tests
                // leave the format strings unchanged until then.
                log.push_back("format " + text_at(c.word(1)));
            } else if (c.tag == four_cc("menu") && c.slot == menu_slot::draw_text) {
                // The first seven words are numbers, printed signed so that an x of -40 stays
                // readable; word 7 is the text's address and word 8 a last number.
                std::string line = "menu text";
                for (size_t k = 0; k < 7; ++k) {
                    line += " " + signed_text(c.word(k));
                }
                log.push_back(line + " " + text_at(c.word(7)) + " " + std::to_string(c.word(8)));
            } else {
                log.push_back("other call");
            }
        }
        return log;
    }

    // The height the next line-height call returns.
    int32_t heights_ = 0;
    // Position and text of each print call, captured while the call ran.
    Log printed_;
};

// The two strings differ in length, so centring on the drawn caption would show: 7 characters are
// 42 pixels, giving x = -34 instead of -40.
TEST_F(SelectionMenuPageTexts, TheCaptionIsCentredByTheWidthOfTheOtherText) {
    ram.write_string(cell(slct_state::caption_width_text), "WIDE TEXT"); // 9 characters, 54 pixels
    ram.write_string(cell(slct_state::caption_text), "CAPTION");
    run(slct::slct_drawPageCaption_offset);
    EXPECT_EQ(drawing(), (Log{"font 1", "width", "height",
                              // x = -13 - 54 / 2, y = 2 x (3 + 10) + 40
                              "menu text -40 66 1 30 227 255 255 CAPTION 1"}));
    const auto widths = calls_to(four_cc("FONT"), font_slot::get_text_width);
    ASSERT_EQ(widths.size(), 1u);
    // Confirms by address that the width asked for is that of the other text.
    EXPECT_EQ(widths[0].word(0), cell(slct_state::caption_width_text));

    // A width that is odd halves toward zero, below zero too.
    spy_behaviours()[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t*, trelic_context* ctx) {
        // -7 / 2 is -3, so x = -13 + 3 = -10; an arithmetic shift would give -4 and x = -9.
        game::kit::return_signed(ctx, -7);
    };
    // The first run moved the height on to 12, which would make y 2 x (3 + 12) + 40 = 70 instead
    // of 66.
    heights_ = 10;
    spy_calls().clear();
    run(slct::slct_drawPageCaption_offset);
    EXPECT_EQ(drawing().back(), "menu text -10 66 1 30 227 255 255 CAPTION 1");
}

TEST_F(SelectionMenuPageTexts, TheInfoLinesAreFormattedInTheTextVariantAndStepUpByTheGapAndEachHeight) {
    // The formats start 4 bytes apart, so three characters and the terminator fill each one
    // exactly.
    ram.write_string(cell(slct_state::info_line_formats), "A%s");
    ram.write_string(cell(slct_state::info_line_formats + 4), "B%s");
    ram.write_string(cell(slct_state::info_line_formats + 8), "%sC");
    // Nine texts, three lines by three variants, in 8 bytes each; a name such as l0v0 takes 5 with
    // its terminator.
    const uint32_t texts = game::kit::engine_heap_allocate(rdram(), &ctx_, 9 * 8);
    for (uint32_t line = 0; line < 3; ++line) {
        for (uint32_t variant = 0; variant < 3; ++variant) {
            const uint32_t at = texts + 8 * (3 * line + variant);
            ram.write_string(at, "l" + std::to_string(line) + "v" + std::to_string(variant));
            ram.write_u32(cell(slct_state::info_line_texts + 12 * line + 4 * variant), at);
        }
    }
    // Variant 0 draws in font 1; variants 1 and 2 both use font 11.
    const struct {
        uint32_t variant;
        const char* font;
    } cases[] = {{0, "font 1"}, {1, "font 11"}, {2, "font 11"}};
    for (const auto& c : cases) {
        ram.write_u32(slct_globals::text_variant, c.variant);
        // Height counter, captured texts and call log are all reset, or the second variant would
        // start from the heights and prints of the first.
        heights_ = 10;
        printed_.clear();
        spy_calls().clear();
        run(slct::slct_drawInfoLines_offset);
        const std::string v = std::to_string(c.variant);
        // Lines of 5 characters are 30 pixels wide: x = 160 - 15. y = 40 + 4 x (3 + 10) = 92,
        // then less 3 + 12 and 3 + 14.
        EXPECT_EQ(drawing(), (Log{"colour 30 227 255 255", c.font, "height",
                                  "format A%s", "width", "print 145 92 Al0v" + v, "height",
                                  "format B%s", "width", "print 145 77 Bl1v" + v, "height",
                                  "format %sC", "width", "print 145 60 l2v" + v + "C", "height"}))
            << "variant " << c.variant;
        // All three formats write to the address that the first print read. Since the lines
        // overwrite one another there, their texts had to be captured during the print calls.
        for (const SpyCall& call : calls_to(four_cc("STRG"), strg_slot::print)) {
            EXPECT_EQ(call.word(0), calls_to(four_cc("FONT"), font_slot::print)[0].word(2)) << "one buffer";
        }
    }
}

} // namespace
} // namespace selection_menu_pages_test
