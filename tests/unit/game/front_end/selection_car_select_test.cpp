// The car selection page's update: each player's car stepper, A confirming once per press, B
// taking a confirmation back or (player 0, nobody confirmed) leaving, the select action when
// the last player confirms, and the camera and preview cars of a frame that goes on.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_arguments.h"
#include "selection_world.h"

namespace selection_car_select_test {

using namespace selection_test;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace cara_tag = game::car::car::tag;

// Runs the car page's update one frame at a time on the synthetic image and compares guest memory
// and the recorded calls with what the frame should leave. Host functions registered in the
// fixture's constructor take the place of the car stepper, the second cue and the camera, and a
// spy on the menu module answers with the action set for the asking player. They all write into
// the static log(), which outlives a test, so SetUp empties it last. A test then sets players,
// latches, confirmations and items, calls update() and reads the cells back.
constexpr uint32_t car_page = slct_state::page_1fe60;
constexpr uint32_t car_menus = slct_state::car_choice_entries; // two, right before the page record

/// What the stand-ins saw and what the menu spy answers, by player.
struct Log {
    // Action the menu spy returns, indexed by player. In the case table 8 is A, 7 is B and 0 is no
    // press.
    std::array<uint32_t, 4> actions{};
    std::vector<std::array<uint32_t, 2>> action_calls; // (player, menu array)
    std::vector<uint16_t> stepped;                     // slctCurrentPlayer at each stepper call
    // Kept apart from `stepped` so that a test can tell which of two handlers ran, not just that
    // one did.
    std::vector<uint16_t> probed;                      // the same for the probe handler
    uint32_t cue2_calls = 0;
    struct Aim {
        float x, z, pitch;
    };
    std::vector<Aim> aims;
};
Log& log() {
    static Log l;
    return l;
}
// The player a handler works for is read from the module's own cell at the moment of the call, so
// the recorded order shows for whom the update called it.
uint16_t current_player(uint8_t* rdram) {
    return slct::module.cells(rdram).u16(slct_state::current_player);
}
void stepper(uint8_t* rdram, trelic_context*) {
    log().stepped.push_back(current_player(rdram));
}
void probe(uint8_t* rdram, trelic_context*) {
    log().probed.push_back(current_player(rdram));
}
void cue2(uint8_t*, trelic_context*) {
    ++log().cue2_calls;
}
// The first two arguments are read as floats, the third as a raw word whose bits are the float:
// 0xC18C0000 becomes -17.5. A numeric conversion in place of the bit cast would give a huge
// number.
void aim(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    log().aims.push_back({a.single(0), a.single(1), std::bit_cast<float>(a.word(2))});
}

constexpr uint32_t probe_offset = 0x1000; // no routine of the module stands there
// Index into the module's handler table, where SetUp plants the probe's address: entry 150 lies
// 600 bytes in, at four bytes an entry.
constexpr int16_t probe_handler = 150;

class SelectionCarSelect : public SelectionWorld {
protected:
    SelectionCarSelect() {
        const uint32_t tag = slct::module.tag();
        // Filled in the constructor, which GoogleTest runs before SetUp, so the list is complete
        // when the base fixture's SetUp begins. An entry pairs a module tag and a routine offset
        // with the function to run there.
        module_stand_ins_ = {{tag, slct::slct_stepCarVariant_offset, stepper},
                             {tag, probe_offset, probe},
                             {tag, slct::slct_playCue2_offset, cue2},
                             {tag, slct::slct_aimCamera_offset, aim}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        // Records the two arguments, then answers by the player index in the first. The answer
        // stays the same however often a frame asks, and at() throws on an index above 3 instead
        // of reading past the array.
        spy_behaviours()[{four_cc("menu"), menu_slot::confirm_or_back}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            log().action_calls.push_back({a.word(0), a.word(1)});
            game::kit::return_unsigned(ctx, log().actions.at(a.word(0)));
        };
        // Loading and showing the page come before the writes below, so the values written here
        // are the ones a test starts from.
        load();
        show(car_page);
        free_latches();
        ram.write_u32(cell(slct_state::page_handlers + 4 * probe_handler), cell(probe_offset));
        ram.write_u32(cell(slct_state::pending_action), 0);
        ram.write_u32(cell(slct_state::action_request), 0);
        // 7 is neither the 1 expected with a select request nor the 0 expected with back, so
        // finding one of those afterwards proves that the update wrote it.
        ram.write_u32(cell(slct_state::roll_direction), 7);
        set_select_action(fixture_select_action::start_race);
        // Cleared after all the set-up, so calls made while loading and showing the page never
        // count as the frame's own.
        spy_calls().clear();
        log() = Log{};
    }

    void update() { run(slct::slct_updateCarSelectPage_offset); }
    void set_select_action(int16_t index) {
        ram.write_u16(cell(slct_state::select_action), static_cast<uint16_t>(index));
    }
    uint8_t confirmed(uint32_t player) { return ram.read_u8(cell(slct_state::player_confirmed + player)); }
    void set_confirmed(uint32_t player, uint8_t value) {
        ram.write_u8(cell(slct_state::player_confirmed + player), value);
    }
    // A player's latches form one record; `which` is the byte offset inside it, such as
    // slct::latch::select or slct::latch::back.
    void set_latch(uint32_t player, uint32_t which, uint8_t value) {
        ram.write_u8(cell(slct_state::input_latches + player * slct::latch::record_bytes + which), value);
    }
    // Address of the player's menu entry. Just two car menus exist, so index 2 is already the
    // start of the page record: good for checking which address is passed, not for writing.
    uint32_t car_menu(uint32_t player) { return cell(car_menus) + player * slct::entry::bytes; }
    // The confirmation mark sits in the menu's item count field and is signed: the table expects
    // -1 for a confirmed player's menu and 1 for an open one.
    int16_t mark(uint32_t player) {
        return static_cast<int16_t>(ram.read_u16(car_menu(player) + slct::entry::item_count));
    }
    void set_mark(uint32_t player, int16_t value) {
        ram.write_u16(car_menu(player) + slct::entry::item_count, static_cast<uint16_t>(value));
    }
    /// Item `index` of the car choice items both car menus address.
    uint32_t car_item(int32_t index) {
        // Goes through the items pointer of menu 0 at every call, so it follows the image's own
        // data instead of a fixed address.
        return ram.read_u32(car_menu(0) + slct::entry::items) + static_cast<uint32_t>(index) * slct::item::bytes;
    }
    // As the case table uses them, state 1 is selectable, 2 is shown but skipped and 0 is hidden.
    // The handler is an index into the handler table, not an address.
    void set_car_item(int32_t index, int16_t state, int16_t handler) {
        ram.write_u16(car_item(index) + slct::item::state, static_cast<uint16_t>(state));
        ram.write_u16(car_item(index) + slct::item::handler, static_cast<uint16_t>(handler));
    }
    // The table holds one word per select action, and the request is expected to carry that word
    // itself, not the index.
    uint32_t select_action_address(int16_t index) {
        return ram.read_u32(cell(slct_state::select_actions) + 4 * static_cast<uint32_t>(index));
    }
    // Copies the record that follows the two car menus word by word. A mark written for a third or
    // fourth player as if it had a menu would land here and show as a difference.
    std::vector<uint32_t> page_record() {
        std::vector<uint32_t> words;
        for (uint32_t k = 0; k < slct::page::bytes; k += 4) {
            words.push_back(ram.read_u32(cell(car_page) + k));
        }
        return words;
    }
};

enum class Request { none, select, back };

/// One frame of the update from a given state of the players.
struct ConfirmCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    int32_t players;
    // Rows may give fewer than four values; aggregate initialisation sets the rest to zero, so {8}
    // means player 0 presses A and the others nothing.
    std::array<uint32_t, 4> actions;
    std::array<uint8_t, 4> confirmed_before;
    std::array<uint8_t, 4> select_before, back_before;
    std::array<int16_t, 2> marks_before;
    // Expected.
    std::array<uint8_t, 4> confirmed_after;
    std::array<uint8_t, 4> select_after, back_after;
    std::array<int16_t, 2> marks_after;
    Request request;
    uint32_t cue2_calls;
    // First argument of the calls to enable_player_cues, in order: the players whose confirmation
    // was taken back.
    std::vector<uint32_t> unmuted;
    // Players for whom the stepper ran, in order. A confirmed player is missing from it, and so
    // are players 2 and 3, who have no car menu.
    std::vector<uint16_t> stepped;
    bool ends = false; // the frame ends without a request: no camera or cars
    // The set-up around the players.
    int16_t item_state = 1;
    // Rows are filled by position, so one that changes this field must spell out `ends` and
    // `item_state` before it, as OneMenuPageKeepsTheConfirmation does with false, 1, 1.
    int16_t page_menus = 2;
    bool parent = true;
    int16_t select_action = fixture_select_action::start_race;
};
class SelectionCarSelectConfirm : public SelectionCarSelect, public ::testing::WithParamInterface<ConfirmCase> {};

// Writes the row's state, runs a single frame and checks everything it may touch. In
// TwoPlayersSecondACompletes player 0 is already confirmed and player 1 presses A: both end
// confirmed, both marks are -1, the select action is requested and the stepper ran for player 1
// alone.
TEST_P(SelectionCarSelectConfirm, ConfirmsTakesBackAndFinishesAsTheTableSays) {
    const ConfirmCase& c = GetParam();
    ram.write_u32(slct_globals::players, static_cast<uint32_t>(c.players));
    // SetUp has just replaced the log, so the answers have to be put in here, after it and before
    // the update.
    log().actions = c.actions;
    for (uint32_t p = 0; p < 4; ++p) {
        set_confirmed(p, c.confirmed_before[p]);
        set_latch(p, slct::latch::select, c.select_before[p]);
        set_latch(p, slct::latch::back, c.back_before[p]);
    }
    set_mark(0, c.marks_before[0]);
    set_mark(1, c.marks_before[1]);
    // Both items get the same state and handler, so in this table a stepper call depends on the
    // player and not on which item was consulted.
    set_car_item(0, c.item_state, fixture_handler::step_car_variant);
    set_car_item(1, c.item_state, fixture_handler::step_car_variant);
    ram.write_u16(cell(car_page) + slct::page::entry_count, static_cast<uint16_t>(c.page_menus));
    if (!c.parent) {
        ram.write_u32(cell(car_page) + slct::page::parent, 0);
    }
    set_select_action(c.select_action);
    // Taken after the entry count and the parent are written; an earlier copy would report the
    // row's own set-up as a change made by the update.
    const std::vector<uint32_t> record_before = page_record();

    update();

    // Goes through all four players whatever the count, so a write for a player who is not in the
    // game fails too.
    for (uint32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(confirmed(p), c.confirmed_after[p]) << "player " << p;
        EXPECT_EQ(latch(p, slct::latch::select), c.select_after[p]) << "player " << p;
        EXPECT_EQ(latch(p, slct::latch::back), c.back_after[p]) << "player " << p;
    }
    EXPECT_EQ(mark(0), c.marks_after[0]);
    EXPECT_EQ(mark(1), c.marks_after[1]);
    // No player's work reaches into the page record after the two car menus.
    EXPECT_EQ(page_record(), record_before);
    switch (c.request) {
    case Request::none:
        // SetUp zeroed both cells, so zero here means that the frame requested nothing.
        EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 0u);
        EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), 0u);
        break;
    case Request::select:
        EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 1u);
        EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), select_action_address(c.select_action));
        EXPECT_EQ(ram.read_u32(cell(slct_state::roll_direction)), 1u);
        break;
    case Request::back:
        EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 1u);
        EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), handler(fixture_handler::go_back));
        EXPECT_EQ(ram.read_u32(cell(slct_state::roll_direction)), 0u);
        break;
    }
    EXPECT_EQ(log().cue2_calls, c.cue2_calls);
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::enable_player_cues, 0), c.unmuted);
    EXPECT_EQ(log().stepped, c.stepped);
    // A frame that ends with a request or with player 0's back moves neither camera nor cars.
    const bool ended = c.request != Request::none || c.ends;
    // Aim and car updates are tied to the same condition: a frame that goes on aims once and
    // updates one car per player, an ended one does neither.
    EXPECT_EQ(log().aims.size(), ended ? 0u : 1u);
    EXPECT_EQ(calls_to(four_cc("cara"), cara_slot::update).size(), ended ? 0u : static_cast<size_t>(c.players));
}

using A = std::array<uint8_t, 4>;
// Four zeros for the byte arrays of a row: nobody confirmed, or no latch held.
constexpr A none{0, 0, 0, 0};
// One row per case: the table reads across.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Selection, SelectionCarSelectConfirm,
    ::testing::Values(
        ConfirmCase{"OnePlayerAPlaysCue2AndSelectsInTheSameFrame", 1, {8}, none, none, none, {1, 1},
                    {1}, {1}, none, {1, 1}, Request::select, 1, {}, {0}},
        ConfirmCase{"OnePlayerAStillHeldOnlyLetsBackGo", 1, {8}, none, {1}, {1}, {1, 1},
                    none, {1}, none, {1, 1}, Request::none, 0, {}, {0}},
        ConfirmCase{"NoPressLetsBothLatchesGo", 1, {0}, none, {1}, {1}, {1, 1},
                    none, none, none, {1, 1}, Request::none, 0, {}, {0}},
        ConfirmCase{"EmptySelectActionRequestsNothingButEndsTheFrame", 1, {8}, none, none, none, {1, 1},
                    {1}, {1}, none, {1, 1}, Request::none, 1, {}, {0}, true, 1, 2, true, fixture_select_action::empty},
        ConfirmCase{"ShownButSkippedItemRunsNoStepper", 1, {0}, none, {1}, none, {1, 1},
                    none, none, none, {1, 1}, Request::none, 0, {}, {}, false, 2},
        ConfirmCase{"HiddenItemRunsNoStepperYetAConfirms", 1, {8}, none, none, none, {1, 1},
                    {1}, {1}, none, {1, 1}, Request::select, 1, {}, {}, false, 0},
        ConfirmCase{"TwoPlayersFirstAMarksThatMenuAndWaits", 2, {8, 0}, none, none, none, {1, 1},
                    {1}, {1}, none, {-1, 1}, Request::none, 0, {}, {0, 1}},
        ConfirmCase{"TwoPlayersSecondACompletes", 2, {0, 8}, {1}, none, {0, 0}, {-1, 1},
                    {1, 1}, {0, 1}, none, {-1, -1}, Request::select, 0, {}, {1}},
        ConfirmCase{"TwoPlayersConfirmedPlayerIgnoresA", 2, {8, 0}, {1}, {1}, {1}, {-1, 1},
                    {1}, {1}, none, {-1, 1}, Request::none, 0, {}, {1}},
        ConfirmCase{"BackByPlayer0WithNobodyConfirmedLeavesAndEndsTheFrame", 2, {7, 8}, none, {1}, none, {1, 1},
                    none, none, {1}, {1, 1}, Request::back, 0, {}, {0}},
        ConfirmCase{"BackByPlayer0WithoutParentStillEndsTheFrame", 2, {7, 8}, none, none, none, {1, 1},
                    none, none, {1}, {1, 1}, Request::none, 0, {}, {0}, true, 1, 2, false},
        ConfirmCase{"BackStillHeldByPlayer0DoesNothing", 2, {7, 0}, none, {1}, {1}, {1, 1},
                    none, none, {1}, {1, 1}, Request::none, 0, {}, {0, 1}},
        ConfirmCase{"BackByPlayer1WithNobodyConfirmedDoesNothing", 2, {0, 7}, none, none, none, {1, 1},
                    none, none, {0, 1}, {1, 1}, Request::none, 0, {}, {0, 1}},
        ConfirmCase{"TwoPlayersBackTakesPlayer1sConfirmationBack", 2, {0, 7}, {0, 1}, none, none, {1, -1},
                    none, none, {0, 1}, {1, 1}, Request::none, 0, {1}, {0}},
        ConfirmCase{"OneMenuPageKeepsTheConfirmation", 2, {0, 7}, {0, 1}, none, none, {1, -1},
                    {0, 1}, none, {0, 1}, {1, -1}, Request::none, 0, {}, {0}, false, 1, 1},
        ConfirmCase{"OnlyAConfirmationOf1IsTakenBack", 2, {0, 7}, {0, 2}, none, none, {1, -1},
                    {0, 2}, none, {0, 1}, {1, -1}, Request::none, 0, {}, {0}},
        ConfirmCase{"ThreePlayersConfirmingLeavesTheMarks", 3, {8, 0, 8}, none, none, none, {1, 1},
                    {1, 0, 1}, {1, 0, 1}, none, {1, 1}, Request::none, 0, {}, {0, 1}},
        ConfirmCase{"ThreePlayersTakingBackMarks1", 3, {7, 0, 0}, {1, 0, 1}, none, none, {-1, -1},
                    {0, 0, 1}, none, {1}, {1, -1}, Request::none, 0, {0}, {1}},
        ConfirmCase{"FourPlayersLastACompletes", 4, {0, 0, 0, 8}, {1, 1, 1, 0}, none, none, {1, 1},
                    {1, 1, 1, 1}, {0, 0, 0, 1}, none, {1, 1}, Request::select, 0, {}, {}},
        ConfirmCase{"FourPlayersFourthTakesBackWithoutAMenuToMark", 4, {0, 0, 0, 7}, {0, 1, 0, 1}, none, none,
                    {1, -1}, {0, 1, 0, 0}, none, {0, 0, 0, 1}, {1, -1}, Request::none, 0, {3}, {0}}),
    [](const ::testing::TestParamInfo<ConfirmCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SelectionCarSelect, EachPlayerAsksTheMenuWithItsOwnMenuAndItsOwnIndex) {
    // Three players is the smallest count with one who has no menu entry of its own.
    ram.write_u32(slct_globals::players, 3);
    update();
    // The menu module indexes the array by the player again: the game hands it both.
    const std::vector<std::array<uint32_t, 2>> expected = {{0, car_menu(0)}, {1, car_menu(1)}, {2, car_menu(2)}};
    EXPECT_EQ(log().action_calls, expected);
    // The cell is left at the last player handled; the update does not set it back to 0.
    EXPECT_EQ(ram.read_u16(cell(slct_state::current_player)), 2u);
}

// The handler comes from item 0 for both players, the state from the item with the player's own
// index. In the second frame item 0 is hidden, yet player 1 runs its probe handler, and item 1's
// own stepper stays unused.
TEST_F(SelectionCarSelect, APlayerStepsWithItem0sHandlerWhileItsOwnItemIsSelectable) {
    ram.write_u32(slct_globals::players, 2);
    set_car_item(0, 1, probe_handler);
    set_car_item(1, 0, fixture_handler::step_car_variant);
    update();
    EXPECT_EQ(log().probed, (std::vector<uint16_t>{0}));
    EXPECT_TRUE(log().stepped.empty());

    // The new log also has all actions at 0, so nobody confirms and the second frame differs from
    // the first in the items alone.
    log() = Log{};
    set_car_item(0, 0, probe_handler);
    set_car_item(1, 1, fixture_handler::step_car_variant);
    update();
    EXPECT_EQ(log().probed, (std::vector<uint16_t>{1}));
    EXPECT_TRUE(log().stepped.empty());
}

struct CameraCase {
    int32_t players;
    uint32_t x_offset; // the image's constant added to the pivot x
    float pitch;
};
// Counts 0 and 1 share one x constant and pitch, 2 and 4 the other, so the choice turns on more
// than one player. The pivot's z goes through unchanged.
TEST_F(SelectionCarSelect, AimsAtThePivotByThePlayerCount) {
    ram.write_u32(cell(slct_state::camera_pivot_x), bits(2.5f));
    ram.write_u32(cell(slct_state::camera_pivot_z), bits(-4.0f));
    for (const CameraCase& c : {CameraCase{0, slct_state::car_select_camera_x_one, -17.5f},
                                CameraCase{1, slct_state::car_select_camera_x_one, -17.5f},
                                CameraCase{2, slct_state::car_select_camera_x_more, -18.5f},
                                CameraCase{4, slct_state::car_select_camera_x_more, -18.5f}}) {
        log() = Log{};
        ram.write_u32(slct_globals::players, static_cast<uint32_t>(c.players));
        update();
        // Stops the test here when no aim was recorded, since the next lines index the first one.
        ASSERT_EQ(log().aims.size(), 1u) << c.players;
        // Exact comparison is fine: the expected value is the same single addition of the same two
        // floats.
        EXPECT_EQ(log().aims[0].x, 2.5f + float_at(cell(c.x_offset))) << c.players;
        EXPECT_EQ(log().aims[0].z, -4.0f) << c.players;
        EXPECT_EQ(log().aims[0].pitch, c.pitch) << c.players;
    }
}

TEST_F(SelectionCarSelect, EachCarShowsItsPlayersChoiceWithTheFixedColoursOfCars10And11) {
    ram.write_u32(slct_globals::players, 3);
    // Car and variant per player. Cars 10 and 11 both come in with variant 7 and leave with 1 and
    // 6; car 3 keeps its 9, so the override depends on the car.
    const std::array<std::array<int16_t, 2>, 3> entries = {{{10, 7}, {11, 7}, {3, 9}}};
    for (uint32_t p = 0; p < 3; ++p) {
        ram.write_u16(slct_globals::player_entries + 6 * p + slct_globals::car_choice,
                      static_cast<uint16_t>(entries[p][0]));
        ram.write_u16(slct_globals::player_entries + 6 * p + slct_globals::car_variant,
                      static_cast<uint16_t>(entries[p][1]));
    }
    update();
    const std::array<int16_t, 3> variants = {1, 6, 9};
    const auto sets = calls_to(four_cc("cara"), cara_slot::set);
    const auto updates = calls_to(four_cc("cara"), cara_slot::update);
    ASSERT_EQ(sets.size(), 3u);
    ASSERT_EQ(updates.size(), 3u);
    for (uint32_t p = 0; p < 3; ++p) {
        // The fixed colour is written back to the player's entry, not just passed on to the
        // preview car. Entries are 6 bytes apart.
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(slct_globals::player_entries + 6 * p + slct_globals::car_variant)),
                  variants[p]);
        const uint32_t car = ram.read_u32(cell(slct_state::preview_cars + 4 * p));
        // The call names the car, then the type tag with the choice and the colour tag with the
        // variant. Four words are in registers, the variant and the closing 0 follow as words 4
        // and 5.
        EXPECT_EQ(sets[p].registers(), (std::array<uint32_t, 4>{car, static_cast<uint32_t>(cara_tag::type),
                                                                static_cast<uint32_t>(entries[p][0]),
                                                                static_cast<uint32_t>(cara_tag::colour)}));
        EXPECT_EQ(sets[p].word(4), static_cast<uint32_t>(variants[p]));
        EXPECT_EQ(sets[p].word(5), 0u);
        EXPECT_EQ(updates[p].word(0), car);
    }
}

} // namespace selection_car_select_test
