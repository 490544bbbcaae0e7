// The menu page update of player 0 and the title page: cursor, item handlers, back and select
// once per press, the requests they leave for the next update, and the title page's re-poll,
// idle timer, cursor cue, preview cars and camera.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/kit/guest_arguments.h"
#include "selection_world.h"

namespace selection_menu_update_test {

using namespace selection_test;

/// A routine of the module standing in for another helper's or for an item handler: what
/// reached it.
struct ProbeCall {
    // Image offset the probe was instantiated with; probes_at selects on it, so one shared log
    // serves the six probes.
    uint32_t offset;
    // The first four integer argument words as they stood on entry. A routine that takes fewer
    // arguments leaves leftovers in the rest, so tests compare just the words they know.
    std::array<uint32_t, 4> words;
    float f12;
    float f14;
    uint32_t action_request; // slctActionRequest when it ran
};
// Probes are plain functions with no fixture to write to, so their log is a function-local static.
// It outlives a test, which is why SetUp empties it after the load.
std::vector<ProbeCall>& probe_calls() {
    static std::vector<ProbeCall> calls;
    return calls;
}
// Zero means that no image address is known yet, and a probe then records a request of 0 instead
// of reading guest memory at an address built from a wrong base.
uint32_t& image_now() {
    static uint32_t image = 0;
    return image;
}
template <uint32_t Offset>
void probe(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    probe_calls().push_back({Offset,
                             {a.word(0), a.word(1), a.word(2), a.word(3)},
                             a.single(0),
                             a.single(1),
                             // The module's load runs some of these before the test knows its image.
                             image_now() == 0 ? 0u : game::kit::guest_word(rdram, image_now() + slct_state::action_request)});
}

constexpr uint32_t item_probe_offset = 0x1000; // no routine of the module stands there
constexpr int16_t item_probe_handler = 150;    // the handler table entry the tests point at it
constexpr uint32_t menu_page = slct_state::page_1ff2c; // a plain menu page; its parent is the main page
constexpr uint32_t title_page = slct_state::main_page; // no parent, five plain items

// Runs the page updates on a loaded module whose neighbouring routines are replaced by probes. A
// test prepares page items, latches and the menu module's answers, runs one or more updates, then
// reads the request words, the latches and the two logs: probe_calls for routines inside the
// module, spy_calls for calls into other modules.
class SelectionMenuUpdate : public SelectionWorld {
protected:
    SelectionMenuUpdate() {
        const uint32_t tag = slct::module.tag();
        // The list is filled in the constructor because SetUp loads the module, and the load
        // already runs some of these routines. The assignment replaces whatever list the base
        // class had built.
        module_stand_ins_ = {{tag, item_probe_offset, probe<item_probe_offset>},
                             {tag, slct::slct_pollControllers_offset, probe<slct::slct_pollControllers_offset>},
                             {tag, slct::slct_disableMultiPadItems_offset, probe<slct::slct_disableMultiPadItems_offset>},
                             {tag, slct::slct_enableMultiPadItems_offset, probe<slct::slct_enableMultiPadItems_offset>},
                             {tag, slct::slct_startRunMode_offset, probe<slct::slct_startRunMode_offset>},
                             {tag, slct::slct_aimCamera_offset, probe<slct::slct_aimCamera_offset>}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        // The static still holds the previous test's image at this point. Without the reset, a
        // probe run during load() would read the request word relative to that old address.
        image_now() = 0;
        load();
        image_now() = image_;
        // The first page's enter handler raised every latch and the load made the preview cars:
        // the tests start from free buttons and follow only the calls of the update they run.
        free_latches();
        spy_calls().clear();
        probe_calls().clear();
        // The table holds four-byte guest addresses, so entry 150 lies 600 bytes into it. The
        // write has to follow load(), since the table is part of the loaded image.
        ram.write_u32(cell(slct_state::page_handlers + 4 * item_probe_handler), cell(item_probe_offset));
        // With the word at zero, any other value found later was put there by the update under
        // test.
        ram.write_u32(cell(slct_state::pending_action), 0);
    }

    // Kind 0 is a plain item, whose handler is requested on select; kind 1 is an adjustable item,
    // whose handler the update calls itself. The handler is an index into the handler table, not
    // an address.
    void put_item(uint32_t page_offset, int32_t index, int16_t kind, int16_t handler) {
        ram.write_u16(item(page_offset, index) + slct::item::kind, static_cast<uint16_t>(kind));
        ram.write_u16(item(page_offset, index) + slct::item::handler, static_cast<uint16_t>(handler));
    }
    // Writes a latch of player 0, the one the tests read back with latch(0, which). A value of 1
    // means the button still counts as held, so the update ignores that press.
    void set_latch(uint32_t which, uint8_t value) {
        ram.write_u8(cell(slct_state::input_latches + which), value);
    }
    // Stores an index into the select action table; select_action_address turns the same index
    // into the address expected in the pending word.
    void set_select_action(int16_t index) {
        ram.write_u16(cell(slct_state::select_action), static_cast<uint16_t>(index));
    }
    void update_menu() { run(slct::slct_updateMenuForPlayer0_offset); }
    void update_title() { run(slct::slct_updateTitlePage_offset); }
    // Plays the part of whoever takes the request, so that a 1 seen afterwards must come from a
    // later update.
    void no_request() { ram.write_u32(cell(slct_state::action_request), 0); }

    uint32_t pending() { return ram.read_u32(cell(slct_state::pending_action)); }
    int32_t request() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::action_request))); }
    int32_t roll() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::roll_direction))); }
    // Returns copies in call order, so the result stays as it is when later updates add to the
    // log.
    std::vector<ProbeCall> probes_at(uint32_t offset) {
        std::vector<ProbeCall> found;
        for (const ProbeCall& call : probe_calls()) {
            if (call.offset == offset) {
                found.push_back(call);
            }
        }
        return found;
    }
    // Entries are four-byte addresses: index 2 is read 8 bytes into the table. The index must not
    // be negative, as the cast would wrap it.
    uint32_t select_action_address(int16_t index) {
        return ram.read_u32(cell(slct_state::select_actions) + 4 * static_cast<uint32_t>(index));
    }
};

// ---- slct_updateMenuForPlayer0 ------------------------------------------------------------

TEST_F(SelectionMenuUpdate, EveryFrameTakesPlayer0ClearsTheFadeAndRecordsTheParentAsPreviousPage) {
    show(menu_page);
    // Player 3 and fade state 2 are values the update has to overwrite; starting from 0 would let
    // the checks below pass without any write.
    ram.write_u16(cell(slct_state::current_player), 3);
    ram.write_u8(cell(slct_state::fade_state), 2);
    update_menu();
    EXPECT_EQ(ram.read_u16(cell(slct_state::current_player)), 0);
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 0);
    EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(title_page));
    const auto moves = calls_to(four_cc("menu"), menu_slot::navigate_vertical);
    ASSERT_EQ(moves.size(), 1u);
    // The fourth register is compared with itself, so the check covers the first three: the
    // latches, 0 and the page's entry list.
    EXPECT_EQ(moves[0].registers(), (std::array<uint32_t, 4>{cell(slct_state::input_latches), 0,
                                                              page_entry(menu_page), moves[0].word(3)}));
    const auto actions = calls_to(four_cc("menu"), menu_slot::confirm_or_back);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].word(0), 0u);
    EXPECT_EQ(actions[0].word(1), page_entry(menu_page));
}

// One update of a plain item: the menu module's answer and both latches going in, the request and
// both latches coming out.
struct PlainCase {
    const char* name;
    // The answer of the menu module's confirm_or_back: 8 is select, 7 is back, 0 is neither.
    uint32_t action;
    uint8_t select_latch, back_latch;
    // False clears the page's parent link, which leaves back with nowhere to go.
    bool parent;
    int32_t handler_requested; // -1 nothing requested
    // Compared just in the rows that expect a request; the others check that the earlier value
    // survived.
    int32_t roll;
    uint8_t select_after, back_after;
};
class SelectionPlainItem : public SelectionMenuUpdate, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(SelectionPlainItem, ActsOncePerPressAndRequestsTheAction) {
    const PlainCase& c = GetParam();
    show(menu_page);
    put_item(menu_page, 0, 0, fixture_handler::open_setup_page);
    if (!c.parent) {
        ram.write_u32(cell(menu_page) + slct::page::parent, 0);
    }
    set_latch(slct::latch::select, c.select_latch);
    set_latch(slct::latch::back, c.back_latch);
    // The update writes 1 for select and 0 for back, so 9 can survive only if it writes nothing.
    ram.write_u32(cell(slct_state::roll_direction), 9);
    answers().action = c.action;
    update_menu();
    // Without a request the three words must all keep what was in them, not merely the request
    // flag.
    if (c.handler_requested < 0) {
        EXPECT_EQ(request(), 0);
        EXPECT_EQ(pending(), 0u);
        EXPECT_EQ(roll(), 9);
    } else {
        EXPECT_EQ(request(), 1);
        EXPECT_EQ(pending(), handler(c.handler_requested));
        EXPECT_EQ(roll(), c.roll);
    }
    EXPECT_EQ(latch(0, slct::latch::select), c.select_after);
    EXPECT_EQ(latch(0, slct::latch::back), c.back_after);
}

// In the first row select arrives with its latch at 0 and back's at 1. The item's handler is
// requested with roll direction 1, select's latch becomes 1, and back's falls to 0 because back is
// not pressed in this frame. The second row differs in select's latch being 1 already, so the same
// answer counts as the old press and requests nothing. The rows for back mirror this with roll
// direction 0 and the go_back handler.
INSTANTIATE_TEST_SUITE_P(
    Selection, SelectionPlainItem,
    ::testing::Values(PlainCase{"SelectRunsTheItemsHandlerForward", 8, 0, 1, true, fixture_handler::open_setup_page, 1, 1, 0},
                      PlainCase{"SelectStillHeldDoesNothing", 8, 1, 0, true, -1, 0, 1, 0},
                      PlainCase{"BackGoesBackToTheParent", 7, 1, 0, true, fixture_handler::go_back, 0, 0, 1},
                      PlainCase{"BackStillHeldDoesNothing", 7, 0, 1, true, -1, 0, 0, 1},
                      PlainCase{"BackWithoutParentOnlyLatches", 7, 0, 0, false, -1, 0, 0, 1},
                      PlainCase{"NoEventLetsBothLatchesGo", 0, 1, 1, true, -1, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionMenuUpdate, HoldingSelectRequestsOnceUntilItIsLetGoForAFrame) {
    show(menu_page);
    put_item(menu_page, 0, 0, fixture_handler::choose_one_player);
    answers().action = 8;
    update_menu();
    EXPECT_EQ(request(), 1);
    EXPECT_EQ(pending(), handler(fixture_handler::choose_one_player));
    // The answer stays at 8, so the latch set by the first update is what blocks these three
    // frames. The request is cleared before each one so that a repeated request would show.
    for (int frame = 0; frame < 3; ++frame) {
        no_request();
        update_menu();
        EXPECT_EQ(request(), 0) << "frame " << frame << " of the same press";
    }
    // One frame with no action drops the latch; the 8 that follows then counts as a new press.
    answers().action = 0;
    update_menu();
    answers().action = 8;
    update_menu();
    EXPECT_EQ(request(), 1) << "a new press";
}

TEST_F(SelectionMenuUpdate, AdjustableItemRunsItsHandlerEveryFrameWithPageItemEntriesAndLatches) {
    show(menu_page);
    put_item(menu_page, 0, 1, item_probe_handler);
    // Neither update has an action to answer, so the two runs show that the handler does not wait
    // for select.
    update_menu();
    update_menu();
    const auto runs = probes_at(item_probe_offset);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].words, (std::array<uint32_t, 4>{cell(menu_page), item(menu_page, 0), page_entry(menu_page),
                                                       cell(slct_state::input_latches)}));
}

TEST_F(SelectionMenuUpdate, AdjustableItemGoesBackAfterItsHandlerAndLeavesSelectAlone) {
    show(menu_page);
    put_item(menu_page, 0, 1, item_probe_handler);
    // Set beforehand so that the two paths can be told apart: an update that looks at select while
    // the answer is 7 would clear this latch.
    set_latch(slct::latch::select, 1);
    answers().action = 7;
    update_menu();
    const auto runs = probes_at(item_probe_offset);
    ASSERT_EQ(runs.size(), 1u);
    // The probe noted the request word at the moment it ran. Reading it after the update would
    // give 1 and say nothing about the order.
    EXPECT_EQ(runs[0].action_request, 0u) << "the handler runs before the request is made";
    EXPECT_EQ(request(), 1);
    EXPECT_EQ(pending(), handler(fixture_handler::go_back));
    EXPECT_EQ(roll(), 0);
    EXPECT_EQ(latch(0, slct::latch::back), 1);
    EXPECT_EQ(latch(0, slct::latch::select), 1) << "select is not looked at in the frame that goes back";

    // Without a parent nothing is asked, and select is looked at: B lets its latch go.
    ram.write_u32(cell(menu_page) + slct::page::parent, 0);
    // Back's latch was set by the update above. Left at 1, it would block the press by itself and
    // the missing parent would not be what is tested.
    set_latch(slct::latch::back, 0);
    no_request();
    update_menu();
    EXPECT_EQ(request(), 0);
    EXPECT_EQ(latch(0, slct::latch::select), 0);
}

TEST_F(SelectionMenuUpdate, ConfirmingAnAdjustableItemRunsThePagesSelectActionUnlessItIsEmpty) {
    show(menu_page);
    put_item(menu_page, 0, 1, item_probe_handler);
    answers().action = 8;
    set_select_action(fixture_select_action::start_race);
    // Zero is the direction for back, so the 1 expected below has to be written by this confirm.
    ram.write_u32(cell(slct_state::roll_direction), 0);
    update_menu();
    EXPECT_EQ(request(), 1);
    EXPECT_EQ(pending(), select_action_address(fixture_select_action::start_race));
    // On an adjustable item select requests the page's action, not the item's own handler, which
    // already runs as part of the update.
    EXPECT_NE(pending(), handler(item_probe_handler));
    EXPECT_EQ(roll(), 1);

    // The first confirm left the latch at 1. Unless it is freed, the second would be ignored as
    // held and the empty action would never be reached.
    set_latch(slct::latch::select, 0);
    no_request();
    ram.write_u32(cell(slct_state::pending_action), 0);
    set_select_action(fixture_select_action::empty);
    // Guards the fixture itself: the entry must really point at the routine that counts as empty,
    // or the checks after it would prove nothing.
    ASSERT_EQ(select_action_address(fixture_select_action::empty), cell(slct::empty_select_action));
    update_menu();
    EXPECT_EQ(request(), 0);
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(latch(0, slct::latch::select), 1) << "only the latch is set";
}

TEST_F(SelectionMenuUpdate, WithoutACursorNoItemRunsAndBackActsAsOnAPlainItem) {
    show(menu_page);
    // An index of -1 means that the page has no cursor. Used as an ordinary index it would land
    // one item before the list, which is the trap laid below.
    set_current_item(menu_page, -1);
    // The 20 bytes before the item list look like an adjustable item: they are no item.
    const uint32_t before = item(menu_page, -1);
    ram.write_u16(before + slct::item::kind, 1);
    ram.write_u16(before + slct::item::handler, static_cast<uint16_t>(item_probe_handler));
    set_select_action(fixture_select_action::start_race);
    answers().action = 8; // the real menu module answers 0 here; nothing may come of it
    update_menu();
    EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::navigate_vertical).empty());
    EXPECT_TRUE(probes_at(item_probe_offset).empty());
    EXPECT_EQ(request(), 0);
    // The press is still latched although there is no item for it to act on.
    EXPECT_EQ(latch(0, slct::latch::select), 1);

    // Select's latch is 1 from the update before. On an adjustable item going back would leave it
    // so; here it is released in the same frame.
    answers().action = 7;
    update_menu();
    EXPECT_EQ(request(), 1);
    EXPECT_EQ(pending(), handler(fixture_handler::go_back));
    EXPECT_EQ(latch(0, slct::latch::select), 0) << "as on a plain item, select is looked at";
}

// ---- slct_updateTitlePage -----------------------------------------------------------------

class SelectionTitlePage : public SelectionMenuUpdate {
protected:
    // A frame time of zero keeps the idle timer still, so only tests that set a frame time make it
    // advance.
    void SetUp() override {
        SelectionMenuUpdate::SetUp();
        show(title_page);
        ram.write_u32(slct_globals::frame_time, bits(0.0f));
    }
    float idle() { return float_at(cell(slct_state::idle_timer)); }
};

TEST_F(SelectionTitlePage, EveryThirtyFirstFrameRepollsAndSetsTheMultiPadItemsByTheCount) {
    // The rows show that just a count of one switches the items off: 0 takes the same branch as 2.
    // The count survives the re-poll because the poll routine is a probe that writes nothing.
    for (const auto& [count, expected] : {std::pair{1, slct::slct_disableMultiPadItems_offset},
                                          std::pair{2, slct::slct_enableMultiPadItems_offset},
                                          std::pair{0, slct::slct_enableMultiPadItems_offset}}) {
        probe_calls().clear();
        ram.write_u32(cell(slct_state::controller_count), static_cast<uint32_t>(count));
        // Thirty updates bring the counter to 30 without a poll. The next one passes the limit,
        // polls and puts the counter back to 0, which is also what lets the following row start
        // afresh.
        for (int frame = 1; frame <= 30; ++frame) {
            update_title();
        }
        EXPECT_TRUE(probes_at(slct::slct_pollControllers_offset).empty()) << count;
        EXPECT_EQ(ram.read_u32(cell(slct_state::poll_counter)), 30u);
        update_title();
        std::vector<uint32_t> order;
        for (const ProbeCall& call : probe_calls()) {
            // The camera aim is a probe as well and runs in ordinary frames, so it is left out;
            // what remains must be the poll first and the item switch second.
            if (call.offset != slct::slct_aimCamera_offset) {
                order.push_back(call.offset);
            }
        }
        EXPECT_EQ(order, (std::vector<uint32_t>{slct::slct_pollControllers_offset, expected})) << count;
        EXPECT_EQ(ram.read_u32(cell(slct_state::poll_counter)), 0u);
    }
}

TEST_F(SelectionTitlePage, ThirtySecondsWithoutInputStartTheAttractRunWhileNoSlideRuns) {
    // Four frames of 7.5 s add up to exactly 30.0 in binary floating point, so the limit can be
    // tested with plain equality.
    ram.write_u32(slct_globals::frame_time, bits(7.5f));
    for (int frame = 0; frame < 4; ++frame) {
        update_title();
    }
    EXPECT_EQ(idle(), 30.0f);
    EXPECT_TRUE(probes_at(slct::slct_startRunMode_offset).empty()) << "30 s exactly is not past the limit";
    // A slide holds the timer, and the menu work with it.
    ram.write_u8(cell(slct_state::sliding), 1);
    answers().action = 8;
    // Taken before the update, since the four frames above have already asked the menu module; an
    // unchanged total shows that the sliding frame did not.
    const size_t asked = calls_to(four_cc("menu"), menu_slot::confirm_or_back).size();
    update_title();
    EXPECT_EQ(idle(), 30.0f);
    EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::confirm_or_back).size(), asked);
    EXPECT_EQ(request(), 0);
    // A remaining action would count as input and set the timer back to zero instead of letting it
    // pass the limit.
    answers().action = 0;
    ram.write_u8(cell(slct_state::sliding), 0);
    // The timer goes from 30 to 37.5 s, past the limit, so the run is started with argument 2 and
    // the timer begins again at 0.
    update_title();
    const auto runs = probes_at(slct::slct_startRunMode_offset);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].words[0], 2u);
    EXPECT_EQ(idle(), 0.0f);
}

TEST_F(SelectionTitlePage, NavigationOrAnyActionStartsTheIdleTimeAgain) {
    ram.write_u32(slct_globals::frame_time, bits(2.0f));
    update_title();
    EXPECT_EQ(idle(), 2.0f);
    answers().navigation = 4;
    update_title();
    EXPECT_EQ(idle(), 0.0f);
    answers().navigation = 0;
    // A quiet frame moves the timer off zero again, so the zero expected after the next update is
    // the work of action 7.
    update_title();
    answers().action = 7;
    update_title();
    EXPECT_EQ(idle(), 0.0f);
    answers().action = 0;
    // Without a cursor the menu is not moved, so its answer does not count.
    set_current_item(title_page, -1);
    // Navigation would reset the timer if it were asked for, but without a cursor the call is not
    // made and the frame adds its 2 s to the zero left above.
    answers().navigation = 3;
    update_title();
    EXPECT_EQ(idle(), 2.0f);
}

TEST_F(SelectionTitlePage, AMovedCursorArmsCue1) {
    ram.write_u32(cell(slct_state::cue_words + 4), 0);
    update_title();
    EXPECT_EQ(ram.read_u32(cell(slct_state::cue_words + 4)), 0u) << "a still cursor arms nothing";
    // Acts as a menu module that moves the cursor: it writes item 2 into the entry list passed as
    // the third argument and answers 4. A fixed answer alone would leave the cursor where it was.
    spy_behaviours()[{four_cc("menu"), menu_slot::navigate_vertical}] = [](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t entries = game::kit::Arguments(rdram, ctx).word(2);
        game::kit::guest_put_u16(rdram, entries + slct::entry::current_item, 2);
        game::kit::return_unsigned(ctx, 4);
    };
    update_title();
    EXPECT_EQ(current_item(title_page), 2);
    EXPECT_EQ(ram.read_u32(cell(slct_state::cue_words + 4)), 1u);
    EXPECT_EQ(ram.read_u32(cell(slct_state::cue_words)), 1u) << "only entry 1 is written";
}

TEST_F(SelectionTitlePage, SelectingAPlainItemRequestsItsHandlerAndLeavesTheRollDirection) {
    put_item(title_page, 0, 0, fixture_handler::choose_two_players);
    // The menu page update sets the direction to 1 on select; the title page has to leave this 0
    // alone.
    ram.write_u32(cell(slct_state::roll_direction), 0);
    answers().action = 8;
    update_title();
    EXPECT_EQ(pending(), handler(fixture_handler::choose_two_players));
    EXPECT_EQ(request(), 1);
    EXPECT_EQ(roll(), 0);
    no_request();
    update_title();
    EXPECT_EQ(request(), 0) << "held, it acts once";
}

TEST_F(SelectionTitlePage, BackNeitherActsNorTouchesItsLatch) {
    // Starting from a set latch, neither pressing nor releasing back may clear it. The part after
    // the loop starts from a free latch and shows that pressing does not set it either.
    for (const uint32_t action : {7u, 0u}) {
        set_latch(slct::latch::back, 1);
        answers().action = action;
        update_title();
        EXPECT_EQ(request(), 0);
        EXPECT_EQ(pending(), 0u);
        EXPECT_EQ(latch(0, slct::latch::back), 1) << action;
    }
    set_latch(slct::latch::back, 0);
    answers().action = 7;
    update_title();
    EXPECT_EQ(latch(0, slct::latch::back), 0);
}

TEST_F(SelectionTitlePage, ConfirmingAnAdjustableItemLeavesItsActionToTheFadeAndSkipsCarsAndCamera) {
    // Two players give two preview car updates in the frame that goes on, and none in the frame
    // that is cut short.
    ram.write_u32(slct_globals::players, 2);
    put_item(title_page, 0, 1, item_probe_handler);
    set_select_action(fixture_select_action::open_setup_page);
    answers().action = 8;
    update_title();
    const auto runs = probes_at(item_probe_offset);
    ASSERT_EQ(runs.size(), 1u);
    // The fourth word is the action itself, 8, where the menu page update passes the address of
    // the latches. An item handler therefore cannot read that argument the same way on both pages.
    EXPECT_EQ(runs[0].words, (std::array<uint32_t, 4>{cell(title_page), item(title_page, 0), page_entry(title_page), 8}));
    EXPECT_EQ(pending(), select_action_address(fixture_select_action::open_setup_page));
    // The action's address is left in the pending word but the request flag is not raised, unlike
    // the menu page, where both are written together.
    EXPECT_EQ(request(), 0) << "the fade the handler started runs it";
    EXPECT_TRUE(calls_to(four_cc("cara"), cara_slot::update).empty());
    EXPECT_TRUE(probes_at(slct::slct_aimCamera_offset).empty());

    // With the empty select action only the latch is set, and the frame goes on.
    set_latch(slct::latch::select, 0);
    ram.write_u32(cell(slct_state::pending_action), 0);
    set_select_action(fixture_select_action::empty);
    update_title();
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(latch(0, slct::latch::select), 1);
    // The log was not cleared between the updates. As the first made no car update, both calls
    // belong to the second, one for each of the two players.
    EXPECT_EQ(calls_to(four_cc("cara"), cara_slot::update).size(), 2u);
}

TEST_F(SelectionTitlePage, UpdatesThePlayersPreviewCarsThenAimsTheCamera) {
    ram.write_u32(slct_globals::players, 3);
    // Distinct values per slot let the expected list check which cars were updated and in what
    // order; with three players the updates must stop after 0x502.
    for (uint32_t i = 0; i < slct::preview_car_count; ++i) {
        ram.write_u32(cell(slct_state::preview_cars + 4 * i), 0x500 + i);
    }
    update_title();
    EXPECT_EQ(calls_words(four_cc("cara"), cara_slot::update, 0), (std::vector<uint32_t>{0x500, 0x501, 0x502}));
    const auto aims = probes_at(slct::slct_aimCamera_offset);
    ASSERT_EQ(aims.size(), 1u);
    EXPECT_EQ(aims[0].f12, 1.5f);
    EXPECT_EQ(aims[0].f14, 0.0f);
    // Under the MIPS o32 calling convention the first two leading floats travel in f12 and f14,
    // while a third goes in an integer register. It is therefore compared as the bit pattern in
    // the third word.
    EXPECT_EQ(aims[0].words[2], bits(-17.5f));
}

} // namespace selection_menu_update_test
