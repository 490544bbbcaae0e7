// The selection module's page input handlers: the one-menu page (what back and confirm make
// pending for a plain and an adjustable item, once per press), the confirm-only page (back
// through the film roll, confirm through a fade), the page with a menu per player (confirming
// in turn, withdrawing with two players, the camera and the cars), and the wait for a confirm
// button or a time-out.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "selection_world.h"

namespace selection_page_input_test {
namespace {

using namespace selection_test;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace cara_tag = game::car::car::tag;

constexpr uint32_t back = slct::action::back;
constexpr uint32_t select = slct::action::select;

// Stand-ins at offsets of the module: a probe item handler, a probe select action, and the
// camera aim the players' page calls.
constexpr uint32_t item_probe_offset = 0x1AF00;
constexpr uint32_t action_probe_offset = 0x1AF08;
// Items name their handler by index, not by address. SetUp puts the probe's address at this index
// of the handler table.
constexpr int16_t item_probe_handler = 150; // a handler table entry the fixture does not use
constexpr int16_t action_probe_select = 3;  // the select action the tests point at the probe

struct Aim {
    float x, z, pitch;
};
std::vector<int16_t> item_probe_players; // slctCurrentPlayer at each run of the probe item handler
std::vector<Aim> aims;
std::array<uint32_t, 4> player_actions; // what the menu's confirm_or_back answers each player
uint32_t held_buttons = 0;              // the buttons controller 0 holds

// Noting the current player at each run gives the tests the number of runs, their order and whom
// each was for.
void item_probe(uint8_t* rdram, trelic_context*) {
    item_probe_players.push_back(slct::module.cells(rdram).s16(slct_state::current_player));
}
// Does nothing, because the tests only look for its address in the pending action.
void action_probe(uint8_t*, trelic_context*) {}
void aim_stand_in(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    // Under the MIPS o32 convention the first two leading floats travel in floating-point
    // registers and the third in a general one, so the pitch arrives as a plain word whose bits
    // are turned back into a float.
    aims.push_back({a.single(0), a.single(1), std::bit_cast<float>(a.word(2))});
}

// Drives the page handlers with scripted menu and controller answers. A test sets up a page, fills
// player_actions or held_buttons, runs one frame, and reads the pending action, request, roll and
// fade from the module's memory.
class SelectionPageInput : public SelectionWorld {
protected:
    SelectionPageInput() {
        // Filled in the constructor, so the list is complete before SetUp loads the module.
        module_stand_ins_ = {{slct::module.tag(), slct::slct_aimCamera_offset, aim_stand_in},
                             {slct::module.tag(), item_probe_offset, item_probe},
                             {slct::module.tag(), action_probe_offset, action_probe}};
    }
    void SetUp() override {
        item_probe_players.clear();
        aims.clear();
        player_actions = {};
        held_buttons = 0;
        SelectionWorld::SetUp();
        auto& behave = spy_behaviours();
        // The menu's answer is scripted per player. A player number past 3 gets 0, which keeps the
        // lookup inside the array.
        behave[{four_cc("menu"), menu_slot::confirm_or_back}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t player = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::return_unsigned(ctx, player < 4 ? player_actions[player] : 0);
        };
        // Only controller 0 holds anything, and one shared bit is enough: with 0x1000 held, asking
        // for 0x8000 answers 0 and asking for 0x1000 answers 1.
        behave[{four_cc("CONT"), cont_slot::is_held}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::return_unsigned(ctx, a.word(0) == 0 && (held_buttons & a.word(1)) != 0 ? 1 : 0);
        };
        load();
        // The car module as slct_init takes it.
        if (ram.read_u32(cell(slct_state::car_module)) == 0) {
            ram.write_u32(cell(slct_state::car_module), acquire(four_cc("cara")));
        }
        // Both tables hold 32-bit addresses, so handler 150 lies 600 bytes in and select action 3
        // lies 12 bytes in. They belong to the module, so they are patched after load().
        ram.write_u32(cell(slct_state::page_handlers + 4 * item_probe_handler), cell(item_probe_offset));
        ram.write_u32(cell(slct_state::select_actions + 4 * action_probe_select), cell(action_probe_offset));
        select_action(action_probe_select);
        // Comes last, so the calls made while loading and acquiring do not show up in a test's
        // counts.
        spy_calls().clear();
    }
    void TearDown() override {
        SelectionWorld::TearDown();
        item_probe_players.clear();
        aims.clear();
    }

    // Stores an index into the select action table, so a test can switch between the probe and the
    // empty action without touching the table.
    void select_action(int16_t index) { ram.write_u16(cell(slct_state::select_action), static_cast<uint16_t>(index)); }
    /// The one-menu page with its first item of `kind` and the probe handler, current.
    void one_menu_page(int16_t kind, bool with_parent, int16_t current = 0) {
        show(slct_state::page_1fc38);
        const uint32_t first = item(slct_state::page_1fc38, 0);
        ram.write_u16(first + slct::item::kind, static_cast<uint16_t>(kind));
        ram.write_u16(first + slct::item::handler, static_cast<uint16_t>(item_probe_handler));
        // A parent of 0 means the page has none, and going back then has no target.
        ram.write_u32(cell(slct_state::page_1fc38) + slct::page::parent, with_parent ? cell(slct_state::main_page) : 0);
        // An index of -1 stands for a page without a cursor.
        set_current_item(slct_state::page_1fc38, current);
    }
    /// The players' page, its entries sharing one item with the probe handler.
    void players_page(int32_t players) {
        // Puts the page in its starting state again, so that tests can call it once per case. It
        // does not clear the pending action or the request; clear_request does that.
        show(slct_state::page_1fed0);
        ram.write_u16(item(slct_state::page_1fed0, 0) + slct::item::handler, static_cast<uint16_t>(item_probe_handler));
        ram.write_u32(slct_globals::players, static_cast<uint32_t>(players));
        for (uint32_t p = 0; p < 4; ++p) {
            // Each player's car, choice and variant are distinct, and choices rise while variants
            // fall: player index 2 has car 0x702, choice 5 and variant 15. A mixed-up player or a
            // swapped pair would show.
            ram.write_u32(cell(slct_state::preview_cars + 4 * p), 0x700 + p);
            const uint32_t entry = slct_globals::player_entries + slct_globals::player_entry_bytes * p;
            ram.write_u16(entry + slct_globals::car_choice, static_cast<uint16_t>(3 + p));
            ram.write_u16(entry + slct_globals::car_variant, static_cast<uint16_t>(17 - p));
        }
        // Two floats in a row: 0.5 is added to the camera's x in the expected aims, and 3.0 comes
        // back as their z.
        put_floats(cell(slct_state::camera_pivot_x), {0.5f, 3.0f});
        free_latches();
        for (uint32_t p = 0; p < 2; ++p) {
            // The count starts at 1 so that it differs from both marks the handler may write here,
            // -1 for a confirmation and 2 for a withdrawal.
            ram.write_u16(cell(slct_state::player_entries) + p * slct::entry::bytes + slct::entry::item_count, 1);
        }
        for (uint32_t p = 0; p < 4; ++p) {
            ram.write_u8(cell(slct_state::player_confirmed + p), 0);
        }
    }
    void clear_request() {
        ram.write_u32(cell(slct_state::action_request), 0);
        ram.write_u32(cell(slct_state::pending_action), 0);
        // 0x55 is neither of the directions the tests expect, 0 or 1, so a roll check cannot pass
        // on an old value.
        ram.write_u32(cell(slct_state::roll_direction), 0x55);
    }
    uint32_t pending() { return ram.read_u32(cell(slct_state::pending_action)); }
    bool requested() { return ram.read_u32(cell(slct_state::action_request)) != 0; }
    int32_t roll() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::roll_direction))); }
    uint8_t fade_state() { return ram.read_u8(cell(slct_state::fade_state)); }
    uint8_t confirmed(uint32_t player) { return ram.read_u8(cell(slct_state::player_confirmed + player)); }
    // The mark shares the entry's item count field and is read as signed, because a confirmed
    // player's entry holds -1.
    int16_t mark(uint32_t player) {
        return static_cast<int16_t>(
            ram.read_u16(cell(slct_state::player_entries) + player * slct::entry::bytes + slct::entry::item_count));
    }
    uint32_t go_back() { return handler(slct::go_back_handler); }
    // Calls the routine with two doubles as guest code would, and returns v0, which is 1 when the
    // wait is over.
    uint32_t wait(double minimum, double maximum) {
        return game::kit::GuestCall(rdram(), &ctx_)
            .double_precision(minimum)
            .double_precision(maximum)
            .call(cell(slct::slct_waitConfirmOrTimeout_offset))
            .v0;
    }
};

// An adjustable item's handler runs within the frame itself, while a plain item's handler is only
// made pending by a confirm. The table keeps the two apart by checking the pending action and the
// number of runs separately.
TEST_F(SelectionPageInput, TheOneMenuPageMakesPendingWhatItsItemAndPageCallFor) {
    constexpr int16_t plain = 0, adjustable = 1, no_cursor = -1;
    struct Case {
        const char* name;
        int16_t kind;
        int16_t current;
        bool parent;
        int16_t select_action;
        uint32_t action;
        // Picks the entry of the expected array built after the run.
        uint32_t expected_pending; // 1 go back, 2 the item's handler, 3 the select action, 0 nothing
        size_t item_runs;
    };
    const Case cases[] = {
        {"plain item confirmed runs its handler next", plain, 0, true, action_probe_select, select, 2, 0},
        {"plain item, back goes to the parent", plain, 0, true, action_probe_select, back, 1, 0},
        {"plain item, back without a parent", plain, 0, false, action_probe_select, back, 0, 0},
        {"adjustable item confirmed runs the select action", adjustable, 0, true, action_probe_select, select, 3, 1},
        {"adjustable item with the empty select action", adjustable, 0, true, fixture_select_action::empty, select, 0,
         1},
        {"adjustable item, back goes to the parent", adjustable, 0, true, action_probe_select, back, 1, 1},
        {"adjustable item, back without a parent", adjustable, 0, false, action_probe_select, back, 0, 1},
        {"adjustable item without input runs only its handler", adjustable, 0, true, action_probe_select, 0, 0, 1},
        {"no cursor: back still goes to the parent", plain, no_cursor, true, action_probe_select, back, 1, 0},
        {"no cursor: a confirm consults no item", adjustable, no_cursor, true, action_probe_select, select, 0, 0},
    };
    for (const Case& c : cases) {
        one_menu_page(c.kind, c.parent, c.current);
        select_action(c.select_action);
        // Without this, a confirm in one case would leave its latch set and the confirm of the
        // next case would count as still held.
        free_latches();
        clear_request();
        item_probe_players.clear();
        // Player 3 and the page value below are deliberately wrong, so the checks after the run
        // prove that the handler wrote both words, even when nothing became pending.
        ram.write_u16(cell(slct_state::current_player), 3);
        ram.write_u32(cell(slct_state::previous_page), 0x1234);
        player_actions[0] = c.action;
        run(slct::slct_runMenuPage_offset);
        const uint32_t expected[] = {0, go_back(), cell(item_probe_offset), cell(action_probe_offset)};
        EXPECT_EQ(pending(), expected[c.expected_pending]) << c.name;
        EXPECT_EQ(requested(), c.expected_pending != 0) << c.name;
        if (c.expected_pending != 0) {
            EXPECT_EQ(roll(), 1) << c.name << ": every change of this page rolls forward";
        }
        EXPECT_EQ(item_probe_players.size(), c.item_runs) << c.name;
        EXPECT_EQ(ram.read_u16(cell(slct_state::current_player)), 0) << c.name;
        // This also holds for the cases without a parent, where the previous page becomes 0 in
        // place of 0x1234.
        EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), parent_of(slct_state::page_1fc38)) << c.name;
    }
}

// The latches carry over from frame to frame here, so unlike in the table tests they are freed
// only once per routine.
TEST_F(SelectionPageInput, HeldBackOrConfirmActsOnceAndLettingGoReArmsIt) {
    // The answers frame by frame and the frames that act, for the one-menu and the confirm-only page.
    const uint32_t answers_by_frame[] = {select, select, select, 0, select, back, back, select, back};
    // Frame 0 acts and frames 1 and 2 are the same press. Frame 3 lets go, so frame 4 acts again.
    // Frame 5 acts although confirm was down just before, because back has a latch of its own, and
    // frame 6 repeats it. Frames 7 and 8 act since each switch of button released the other.
    const bool acts[] = {true, false, false, false, true, true, false, true, true};
    for (const uint32_t routine : {slct::slct_runMenuPage_offset, slct::slct_runConfirmOnlyPage_offset}) {
        one_menu_page(0, true);
        free_latches();
        for (size_t k = 0; k < std::size(answers_by_frame); ++k) {
            clear_request();
            // Cleared before each frame, so a fade state of 2 can only come from that frame.
            ram.write_u8(cell(slct_state::fade_state), 0);
            player_actions[0] = answers_by_frame[k];
            run(routine);
            // The two pages show an action differently: a request for the one-menu page and for
            // back, a fade state of 2 for a confirm on the confirm-only page.
            const bool acted = requested() || fade_state() == 2;
            EXPECT_EQ(acted, acts[k]) << "routine 0x" << std::hex << routine << std::dec << ", frame " << k;
        }
    }
}

// With a plain item, a back answer releases the confirm latch; with an adjustable one the latch
// keeps its value.
TEST_F(SelectionPageInput, BackOnAnAdjustableItemLeavesTheConfirmLatchAsItWas) {
    for (const int16_t kind : {int16_t{1}, int16_t{0}}) {
        one_menu_page(kind, true);
        free_latches();
        // Set by hand to look like a confirm held from an earlier frame, so the run shows whether
        // it is released.
        ram.write_u8(cell(slct_state::input_latches + slct::latch::select), 1);
        player_actions[0] = back;
        run(slct::slct_runMenuPage_offset);
        EXPECT_EQ(pending(), go_back());
        EXPECT_EQ(latch(0, slct::latch::back), 1);
        EXPECT_EQ(latch(0, slct::latch::select), kind != 0 ? 1 : 0) << "kind " << kind;
    }
}

// Two frames are run, with and without a cursor. Both ask the menu for confirm or back, but only
// the first moves the cursor, hence one move and two questions.
TEST_F(SelectionPageInput, TheOneMenuPageMovesOnlyACursorThatIsThere) {
    one_menu_page(0, true, 0);
    run(slct::slct_runMenuPage_offset);
    one_menu_page(0, true, -1);
    run(slct::slct_runMenuPage_offset);
    const auto moves = calls_to(four_cc("menu"), menu_slot::navigate_vertical);
    ASSERT_EQ(moves.size(), 1u);
    // The move gets the first player's latch record, the player number and that player's page
    // entry.
    EXPECT_EQ(moves[0].word(0), cell(slct_state::input_latches));
    EXPECT_EQ(moves[0].word(1), 0u);
    EXPECT_EQ(moves[0].word(2), page_entry(slct_state::page_1fc38));
    const auto asked = calls_to(four_cc("menu"), menu_slot::confirm_or_back);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].word(0), 0u);
    EXPECT_EQ(asked[0].word(1), page_entry(slct_state::page_1fc38));
}

// The two ways out work differently: back asks for the film roll at once, while confirm stores the
// action and starts a fade without that request.
TEST_F(SelectionPageInput, TheConfirmOnlyPageGoesBackByFilmRollAndConfirmsThroughAFade) {
    struct Case {
        const char* name;
        bool parent;
        int16_t select_action;
        uint32_t action;
        uint32_t expected_pending; // 1 go back, 2 the select action, 3 the empty action, 0 nothing
        uint8_t expected_fade;
    };
    const Case cases[] = {
        {"confirm fades to the select action", true, action_probe_select, select, 2, 2},
        {"confirm fades even to the empty action", true, fixture_select_action::empty, select, 3, 2},
        {"back rolls back to the parent", true, action_probe_select, back, 1, 0},
        {"back without a parent does nothing", false, action_probe_select, back, 0, 0},
        {"no input stops a running fade", true, action_probe_select, 0, 0, 0},
    };
    for (const Case& c : cases) {
        one_menu_page(0, c.parent);
        select_action(c.select_action);
        free_latches();
        clear_request();
        // The fade starts out running, at state 1 and alpha 140, so each outcome leaves a trace: a
        // confirm gives state 2 and alpha 0, the rest give state 0 with the alpha still at 140.
        ram.write_u8(cell(slct_state::fade_state), 1);
        ram.write_u16(cell(slct_state::fade_alpha), 140);
        ram.write_u16(cell(slct_state::current_player), 2);
        player_actions[0] = c.action;
        run(slct::slct_runConfirmOnlyPage_offset);
        // The empty action has an address of its own here, because this page makes it pending,
        // while the one-menu page leaves nothing pending for it.
        const uint32_t expected[] = {0, go_back(), cell(action_probe_offset), cell(slct::empty_select_action)};
        EXPECT_EQ(pending(), expected[c.expected_pending]) << c.name;
        EXPECT_EQ(requested(), c.expected_pending == 1) << c.name << ": only back asks for the film roll";
        if (c.expected_pending == 1) {
            EXPECT_EQ(roll(), 0) << c.name;
        }
        EXPECT_EQ(fade_state(), c.expected_fade) << c.name;
        EXPECT_EQ(ram.read_u16(cell(slct_state::fade_alpha)), c.expected_fade == 2 ? 0 : 140) << c.name;
        EXPECT_EQ(ram.read_u16(cell(slct_state::current_player)), 0) << c.name;
    }
    // The recorded calls are not cleared between the cases, so this covers all of them.
    EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::navigate_vertical).empty()) << "the page has no cursor";
}

// Both frames run on the same state: the first confirmation has to survive into the second frame,
// where the other player completes the page.
TEST_F(SelectionPageInput, TwoPlayersConfirmInTurnAndThePageIsDoneWhenBothHave) {
    players_page(2);
    player_actions = {select, 0, 0, 0};
    run(slct::slct_runPlayersMenuPage_offset);
    EXPECT_EQ(confirmed(0), 1);
    EXPECT_EQ(confirmed(1), 0);
    // The confirmed player's mark goes to -1 and the other player's stays at the 1 that
    // players_page wrote.
    EXPECT_EQ(mark(0), -1);
    EXPECT_EQ(mark(1), 1);
    EXPECT_FALSE(requested());
    EXPECT_EQ(aims.size(), 1u) << "the frame ends with the camera and the cars";
    // The probe ran once for each player, with the current player switched to 0 and then to 1.
    EXPECT_EQ(item_probe_players, (std::vector<int16_t>{0, 1}));

    spy_calls().clear();
    item_probe_players.clear();
    // Player 1's confirm is still held from the first frame, and only player 2's is new.
    player_actions = {select, select, 0, 0};
    run(slct::slct_runPlayersMenuPage_offset);
    EXPECT_EQ(confirmed(1), 1);
    EXPECT_EQ(mark(1), -1);
    EXPECT_TRUE(requested());
    EXPECT_EQ(pending(), cell(action_probe_offset));
    EXPECT_EQ(roll(), 1);
    EXPECT_EQ(aims.size(), 1u) << "no camera in the frame the page is confirmed";
    EXPECT_TRUE(calls_to(four_cc("cara")).empty());
    // A confirmed player's menu stands still, but the selected item's handler still runs.
    const auto moves = calls_to(four_cc("menu"), menu_slot::navigate_vertical);
    // Only the second player's menu moves, as that player had not confirmed when the frame began.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].word(0), cell(slct_state::input_latches));
    EXPECT_EQ(moves[0].word(1), 1u);
    EXPECT_EQ(moves[0].word(2), page_entry(slct_state::page_1fed0, 1));
    EXPECT_EQ(item_probe_players, (std::vector<int16_t>{0, 1}));
}

// The confirmation is recorded in both cases, but with the empty select action nothing becomes
// pending and no request is made.
TEST_F(SelectionPageInput, OnePlayerConfirmsThePageAtOnceUnlessTheSelectActionIsEmpty) {
    for (const int16_t action : {action_probe_select, fixture_select_action::empty}) {
        players_page(1);
        select_action(action);
        free_latches();
        clear_request();
        aims.clear();
        spy_calls().clear();
        player_actions = {select, 0, 0, 0};
        run(slct::slct_runPlayersMenuPage_offset);
        EXPECT_EQ(confirmed(0), 1);
        EXPECT_EQ(requested(), action == action_probe_select);
        EXPECT_EQ(pending(), action == action_probe_select ? cell(action_probe_offset) : 0u);
        EXPECT_TRUE(aims.empty()) << "the handler ends with the confirmation";
        EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::all_bytes_set).empty()) << "one player needs no count";
        // The mark keeps its starting 1 even though the player confirmed, where a two-player page
        // would show -1.
        EXPECT_EQ(mark(0), 1) << "the marks are for two players";
    }
}

TEST_F(SelectionPageInput, BackWithdrawsAConfirmationOnlyWithTwoPlayers) {
    for (const int32_t players : {2, 3}) {
        players_page(players);
        free_latches();
        // The confirmation is written straight into memory, so the mark still holds its starting 1
        // and a change to 2 must come from the withdrawal.
        ram.write_u8(cell(slct_state::player_confirmed + 1), 1);
        aims.clear();
        spy_calls().clear();
        player_actions = {0, back, 0, 0};
        run(slct::slct_runPlayersMenuPage_offset);
        // Collects the first argument of each call, the player whose cues are enabled again.
        const auto unmuted = calls_words(four_cc("sndm"), sndm_slot::enable_player_cues, 0);
        if (players == 2) {
            EXPECT_EQ(confirmed(1), 0);
            EXPECT_EQ(mark(1), 2);
            EXPECT_EQ(unmuted, (std::vector<uint32_t>{1}));
        } else {
            EXPECT_EQ(confirmed(1), 1) << "with three players a confirmation stands";
            EXPECT_EQ(mark(1), 1);
            EXPECT_TRUE(unmuted.empty());
        }
        EXPECT_EQ(mark(0), 1);
        EXPECT_FALSE(requested());
        EXPECT_EQ(aims.size(), 1u) << "the frame goes on to the camera";
    }
}

// Back means leaving when no confirmation is there to withdraw, and only the first player may do
// it. Without a parent that player's back still ends the frame, but makes no request.
TEST_F(SelectionPageInput, BackWithNobodyConfirmedLeavesOnlyForTheFirstPlayer) {
    struct Case {
        const char* name;
        bool parent;
        std::array<uint32_t, 4> actions;
        bool leaves;
        bool camera;
    };
    const Case cases[] = {
        {"player 1 leaves to the parent", true, {back, 0, 0, 0}, true, false},
        {"player 1 without a parent ends the frame", false, {back, 0, 0, 0}, false, false},
        {"player 2 does nothing", true, {0, back, 0, 0}, false, true},
    };
    for (const Case& c : cases) {
        players_page(2);
        ram.write_u32(cell(slct_state::page_1fed0) + slct::page::parent, c.parent ? cell(slct_state::main_page) : 0);
        free_latches();
        clear_request();
        aims.clear();
        spy_calls().clear();
        player_actions = c.actions;
        run(slct::slct_runPlayersMenuPage_offset);
        EXPECT_EQ(requested(), c.leaves) << c.name;
        if (c.leaves) {
            EXPECT_EQ(pending(), go_back()) << c.name;
            EXPECT_EQ(roll(), 0) << c.name;
        }
        EXPECT_EQ(!aims.empty(), c.camera) << c.name;
        // The first player's back ends the frame before the second player is asked, so there is
        // one question. When the second player presses back, both have been asked.
        EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::confirm_or_back).size(), c.camera ? 2u : 1u) << c.name;
    }
}

// The camera has two positions, one for up to one player and one for more, while the number of
// cars follows the player count up to four.
TEST_F(SelectionPageInput, ThePlayersPageAimsTheCameraAndShowsEachPlayersCar) {
    struct Case {
        int32_t players;
        // The x is a fixed distance plus the pivot's 0.5, so 1.75 for one player and -2.0 for two
        // or more.
        Aim aim;
        uint32_t cars;
    };
    const Case cases[] = {
        {0, {1.25f + 0.5f, 3.0f, -17.5f}, 0}, // nobody: the one-player camera, no car
        {1, {1.25f + 0.5f, 3.0f, -17.5f}, 1},
        {2, {-2.5f + 0.5f, 3.0f, -18.5f}, 2},
        {4, {-2.5f + 0.5f, 3.0f, -18.5f}, 4},
        {6, {-2.5f + 0.5f, 3.0f, -18.5f}, 4}, // never past the four players' records
    };
    for (const Case& c : cases) {
        players_page(c.players);
        aims.clear();
        spy_calls().clear();
        for (uint32_t b = 0; b < 8; ++b) {
            // Marks the space where a fifth and later latch record would lie. With a player count
            // of 6, a loop not held to four players would write there.
            ram.write_u8(cell(slct_state::input_latches + 4 * slct::latch::record_bytes + b), 0x5A);
        }
        run(slct::slct_runPlayersMenuPage_offset);
        // Stops the test before the next lines index an empty list.
        ASSERT_EQ(aims.size(), 1u) << c.players;
        EXPECT_FLOAT_EQ(aims[0].x, c.aim.x) << c.players;
        EXPECT_FLOAT_EQ(aims[0].z, c.aim.z) << c.players;
        EXPECT_FLOAT_EQ(aims[0].pitch, c.aim.pitch) << c.players;
        const auto sets = calls_to(four_cc("cara"), cara_slot::set);
        const auto updates = calls_to(four_cc("cara"), cara_slot::update);
        ASSERT_EQ(sets.size(), c.cars) << c.players;
        ASSERT_EQ(updates.size(), c.cars) << c.players;
        for (uint32_t p = 0; p < c.cars; ++p) {
            // The call gets the car's handle and then pairs of a tag and a value, closed by a 0,
            // so six words cover it.
            const std::vector<uint32_t> words(sets[p].words.begin(), sets[p].words.begin() + 6);
            EXPECT_EQ(words, (std::vector<uint32_t>{0x700 + p, static_cast<uint32_t>(cara_tag::type), 3 + p,
                                                    static_cast<uint32_t>(cara_tag::colour), 17 - p, 0}))
                << c.players << " players, car " << p;
            EXPECT_EQ(updates[p].word(0), 0x700 + p);
        }
        // One question per car: none with nobody playing, and four even for a count of 6.
        EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::confirm_or_back).size(), c.cars);
        for (uint32_t b = 0; b < 8; ++b) {
            EXPECT_EQ(ram.read_u8(cell(slct_state::input_latches + 4 * slct::latch::record_bytes + b)), 0x5A)
                << "the bytes after the four latch records";
        }
    }
}

// Each call adds the frame time to a clock kept in the module, so the calls of one run depend on
// each other and must stay in order.
TEST_F(SelectionPageInput, TheWaitEndsWithAConfirmButtonAfterTheMinimumOrAtTheMaximum) {
    constexpr uint32_t a = 0x8000, start = 0x1000, none = 0;
    struct Call {
        // The frame times are exact binary fractions, so their sums are exact and the case at
        // exactly the minimum is not blurred by rounding.
        float frame_time;
        uint32_t held;
        double minimum, maximum;
        uint32_t expected;
        double clock_after;
    };
    // In the first run the clock reaches 1.0 on the third call, where start is ignored because 1.0
    // is not above the minimum. It reaches 1.5 on the fifth, which ends the wait and clears it. In
    // the second run three frames make 1.125, past the maximum of 1.0.
    const std::vector<std::vector<Call>> runs = {
        // A button ends the wait once the clock is above the minimum, and the clock starts again.
        {{0.25f, a, 1.0, 2.0, 0, 0.25},
         {0.25f, none, 1.0, 2.0, 0, 0.5},
         {0.5f, start, 1.0, 2.0, 0, 1.0}, // at the minimum, not above it
         {0.25f, none, 1.0, 2.0, 0, 1.25},
         {0.25f, start, 1.0, 2.0, 1, 0.0},
         {0.25f, a, 1.0, 2.0, 0, 0.25}},
        // Past the maximum it ends by itself.
        {{0.375f, none, 0.5, 1.0, 0, 0.375}, {0.375f, none, 0.5, 1.0, 0, 0.75}, {0.375f, none, 0.5, 1.0, 1, 0.0}},
        // A minimum and a maximum of 0 end it at the first call.
        {{0.015625f, none, 0.0, 0.0, 1, 0.0}},
        // A negative maximum asks for the buttons alone and leaves the clock.
        {{0.25f, none, 5.0, -1.0, 0, 0.5}, {0.25f, a, 5.0, -1.0, 1, 0.5}, {0.25f, start, 5.0, -0.5, 1, 0.5}},
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        // The last run starts at 0.5, so a clock that is left alone differs from one that was
        // cleared or advanced.
        ram.write_f64(cell(slct_state::wait_clock), r == 3 ? 0.5 : 0.0);
        for (size_t k = 0; k < runs[r].size(); ++k) {
            const Call& c = runs[r][k];
            // The frame time is a single-precision value in memory, so its bit pattern is stored.
            ram.write_u32(slct_globals::frame_time, bits(c.frame_time));
            held_buttons = c.held;
            EXPECT_EQ(wait(c.minimum, c.maximum), c.expected) << "run " << r << ", call " << k;
            EXPECT_DOUBLE_EQ(ram.read_f64(cell(slct_state::wait_clock)), c.clock_after)
                << "run " << r << ", call " << k;
        }
    }
    // The buttons are asked for one at a time, first a and then start, both on controller 0.
    const auto reads = calls_to(four_cc("CONT"), cont_slot::is_held);
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads[0].registers()[0], 0u);
    EXPECT_EQ(reads[0].word(1), a);
    EXPECT_EQ(reads[1].registers()[0], 0u);
    EXPECT_EQ(reads[1].word(1), start);
}

} // namespace
} // namespace selection_page_input_test
