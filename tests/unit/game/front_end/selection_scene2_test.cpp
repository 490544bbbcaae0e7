// Scene 2: the camera placed from the camera block against the image's doubles computed in
// double precision; the enter's order and one car per player from the layout; the confirm
// flow over players and actions (confirm, take back, leave, the empty action, held buttons);
// the labels by confirm state; and the leave giving the world back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/font.h"
#include "selection_scene_log.h"

namespace selection_scene2_test {

using namespace selection_scene_log;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace font_slot = game::engine::font::slot;

constexpr uint32_t item_offset = slct::slct_chooseVariant0_offset; // a stand-in for the current item's handler
constexpr int16_t item_index = 150;
// One car variant per player, all different, so a refresh that reads another player's entry shows.
const int16_t player_variants[] = {17, 5, 9, 3};

/// menu_getAction's answer by player, set by the tests.
std::array<uint32_t, 4>& actions() {
    // One array shared by the whole process, so that the spy needs no capture. SetUp clears it, or
    // one test's answers would reach the next.
    static std::array<uint32_t, 4> a{};
    return a;
}

class SelectionScene2 : public SceneWorld {
protected:
    explicit SelectionScene2(bool place_camera_stands_in = true) {
        const uint32_t tag = slct::module.tag();
        module_stand_ins_.push_back({tag, item_offset, own_routine<item_offset>});
        if (place_camera_stands_in) {
            module_stand_ins_.push_back(
                {tag, slct::slct_placeCamera_offset, own_routine<slct::slct_placeCamera_offset>});
        }
    }
    void SetUp() override {
        SceneWorld::SetUp();
        actions() = {};
        spy_behaviours()[{four_cc("menu"), menu_slot::confirm_or_back}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t player = game::kit::Arguments(rdram, ctx).word(0);
            // A player number past the array answers 0, no action, and does not read outside it.
            game::kit::return_unsigned(ctx, player < 4 ? actions()[player] : 0);
        };
        // The answer for the first selectable item. It differs from the cursor's 2, so a cursor
        // found at 1 after an update has been moved there.
        answers().first_selectable = 1;
        show(slct_state::page_20104);
        // The shared menu: three items whose handler is the stand-in, the cursor on the last.
        items_ = game::kit::engine_heap_allocate(rdram(), &ctx_, 3 * slct::item::bytes);
        for (uint32_t k = 0; k < 3; ++k) {
            ram.write_u16(items_ + k * slct::item::bytes + slct::item::kind, 0);
            ram.write_u16(items_ + k * slct::item::bytes + slct::item::state, 1);
            ram.write_u16(items_ + k * slct::item::bytes + slct::item::handler, static_cast<uint16_t>(item_index));
        }
        ram.write_u32(menu() + slct::entry::items, items_);
        set_current_item(slct_state::page_20104, 2);
        // The table holds one address per handler, four bytes each, so the entry lies 600 bytes
        // in.
        ram.write_u32(cell(slct_state::page_handlers + 4 * item_index), cell(item_offset));
        for (uint32_t p = 0; p < 4; ++p) {
            // The players' entries are 6 bytes apart and the variant is a 16-bit field within
            // each.
            ram.write_u16(slct_globals::player_entries + 6 * p + slct_globals::car_variant,
                          static_cast<uint16_t>(player_variants[p]));
        }
        free_latches();
        spy_calls().clear();
    }
    uint32_t menu() { return page_entry(slct_state::page_20104); }
    void set_players(int32_t n) { ram.write_u32(slct_globals::players, static_cast<uint32_t>(n)); }
    uint8_t confirmed(uint32_t p) { return ram.read_u8(cell(slct_state::player_confirmed + p)); }
    void set_confirmed(uint32_t p, uint8_t value) { ram.write_u8(cell(slct_state::player_confirmed + p), value); }
    void update() { run(slct::slct_updateScene2_offset); }

    /// The car refresh that ends an update without a page change.
    std::vector<Call> cars_refreshed(uint32_t players) {
        // Two calls per player: a set with attribute 9 as 1 and attribute 8 as the player's
        // variant, closed by 0, then an update. The flow test counts on this when it expects two
        // calls per player.
        std::vector<Call> calls;
        for (uint32_t p = 0; p < players; ++p) {
            calls.push_back({four_cc("cara"),
                             cara_slot::set,
                             {first_car + p, 9, 1, 8, static_cast<uint32_t>(player_variants[p]), 0}});
            calls.push_back({four_cc("cara"), cara_slot::update, {first_car + p}});
        }
        return calls;
    }

    uint32_t items_ = 0;
};

// ---- The camera placement ----------------------------------------------------------------

class SelectionPlaceCamera : public SelectionScene2 {
protected:
    SelectionPlaceCamera() : SelectionScene2(false) {}
};

TEST_F(SelectionPlaceCamera, PlacesTheCameraFromTheBlockWithTheImageDoublesInDoublePrecision) {
    // Values that binary floats cannot hold exactly, chosen so that the place where a sum is
    // rounded changes the result.
    const float pivot[] = {1.1f, 2.6f, 0.7f};
    set_f32(slct_state::camera_pivot_x, pivot[0]);
    set_f32(slct_state::camera_pivot_z, pivot[1]);
    set_f32(slct_state::camera_pivot_third, pivot[2]);
    set_f32(slct_state::camera_height, 3.3f);
    set_f32(slct_state::camera_angle_z, 33.3f);
    set_f32(slct_state::camera_angle_x, 7.8f);
    run(slct::slct_placeCamera_offset);

    const auto d = [&](uint32_t offset) { return image_f64(offset); };
    const auto offset = [&](uint32_t k) { return image_f32(slct_state::camera_offset + 4 * k); };
    // These sums of pivot and offset are made between floats and rounded to single precision
    // before they widen. Only the steps after them run in double.
    const double p1 = pivot[0] + offset(0), p2 = pivot[1] + offset(1), p3 = pivot[2] + offset(2);
    const auto t1 = static_cast<float>(d(slct_state::camera_x_shift) + p1);
    const auto t2 = static_cast<float>(p2 - d(slct_state::camera_y_shift));
    // The inner shift is added first, then the outer one, with a single rounding at the end.
    // Floating-point addition depends on its order, so the brackets matter.
    const auto t3 =
        static_cast<float>(d(slct_state::camera_z_shift_outer) + (d(slct_state::camera_z_shift_inner) + p3));
    // double{3.3f} widens the float that the cell holds. Writing 3.3 as a double would be a
    // slightly different number and could miss the expected result by its last bit.
    const auto height = static_cast<float>(d(slct_state::camera_height_shift) + double{3.3f});
    const auto angle_z = static_cast<float>(d(slct_state::camera_angle_z_factor) *
                                            (d(slct_state::camera_angle_z_offset) + double{33.3f}));
    const auto angle_x = static_cast<float>(d(slct_state::camera_angle_x_factor) *
                                            (d(slct_state::camera_angle_x_offset) + double{7.8f}));
    // Each sum in single precision gives another value: a single-precision placement fails here.
    const auto f = [&](uint32_t o) { return static_cast<float>(d(o)); };
    // These lines test the inputs, not the module. If a changed pivot or image value made both
    // precisions agree, the test would no longer tell them apart, and it fails here to say so.
    EXPECT_NE(t1, f(slct_state::camera_x_shift) + float(p1));
    EXPECT_NE(t2, float(p2) - f(slct_state::camera_y_shift));
    EXPECT_NE(t3, f(slct_state::camera_z_shift_outer) + (f(slct_state::camera_z_shift_inner) + float(p3)));
    EXPECT_NE(height, f(slct_state::camera_height_shift) + 3.3f);
    EXPECT_NE(angle_z, f(slct_state::camera_angle_z_factor) * (f(slct_state::camera_angle_z_offset) + 33.3f));
    EXPECT_NE(angle_x, f(slct_state::camera_angle_x_factor) * (f(slct_state::camera_angle_x_offset) + 7.8f));

    const std::vector<uint32_t> m = identities();
    // Two matrices are reset, and the camera is built in the second. The first appears in no later
    // call of the expected list.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NE(m[0], m[1]);
    const double fov = d(slct_state::camera_fov_y);
    // The order is part of the check: the camera's matrix is handed over before the view matrix is
    // copied to the working one, turned about z, then x, lowered by the height and copied back.
    // The field of view goes as a double in two words, high word first.
    expect_calls({fmtx(fmtx_slot::identity, {m[0]}),
                  fmtx(fmtx_slot::identity, {m[1]}),
                  translate(m[1], t1, t2, t3),
                  {four_cc("camm"), camm_slot::set_view_matrix, {camera_, m[1]}},
                  {four_cc("camm"), camm_slot::set_attributes, {camera_, 9, high_word(fov), low_word(fov), 0}},
                  fmtx(fmtx_slot::copy, {working(), view()}),
                  rotate(working(), angle_z, 'z'),
                  rotate(working(), angle_x, 'x'),
                  translate(working(), 0.0f, -height, 0.0f),
                  fmtx(fmtx_slot::copy, {view(), working()})});
    // The pivot keeps the height as a positive number, while the translation above uses its
    // negative.
    EXPECT_EQ(pivot_height(), height);
}

// ---- Enter and leave ---------------------------------------------------------------------

TEST_F(SelectionScene2, EnterShowsTheWorldPlacesTheCameraThenOneCarPerPlayerFromTheLayout) {
    // Each table has 16 bytes, one float for each of four cars. Tables 0 to 2 are the place and 3
    // the z turn, so at(3, 2) reads 56 bytes into the layout.
    const auto at = [&](uint32_t k, uint32_t i) { return image_f32(slct_state::scene2_layout + 16 * k + 4 * i); };
    const float turn = image_f32(slct_state::scene2_turn);
    struct Case {
        int32_t players;
        uint32_t cars;
    };
    // MENDED: six players pose the layout's four cars, not cars past its tables.
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{6, 4}}) {
        SCOPED_TRACE(testing::Message() << c.players << " players");
        spy_calls().clear();
        set_players(c.players);
        run(slct::slct_enterScene2_offset);

        // One identity per car. The expected list uses m[0] for each of them, so the cars share
        // one matrix that is reset before the next pose.
        const std::vector<uint32_t> m = identities();
        ASSERT_EQ(m.size(), c.cars);
        // The cue player count receives the raw number of players, 6 in the last case, even though
        // only four cars are posed.
        std::vector<Call> expected = {
            own(slct::slct_applySoundOptions_offset),
            {four_cc("sndm"), sndm_slot::suppress_cue, {219}},
            {four_cc("sndm"), sndm_slot::set_cue_player_count, {static_cast<uint32_t>(c.players)}},
            own(slct::slct_resetFlagRecords_offset)};
        append(expected, world_shown(2, 11));
        expected.push_back(own(slct::slct_placeCamera_offset));
        for (uint32_t i = 0; i < c.cars; ++i) {
            append(expected,
                   {fmtx(fmtx_slot::identity, {m[0]}), translate(m[0], at(0, i), at(1, i), at(2, i)),
                    rotate(m[0], at(3, i) * turn, 'z'), pose(i, m[0], static_cast<int32_t>(i)), visible(i, true)});
        }
        expect_calls(expected);
        EXPECT_EQ(ram.read_u16(cell(slct_state::select_action)), 9u);
        EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 4u);
        EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 3u);
        EXPECT_EQ(camera_environment(), 11);
        // Leaving after each round gives the world back, so the next case enters from the same
        // state as the first.
        run(slct::slct_leaveScene2_offset);
    }
}

TEST_F(SelectionScene2, LeaveRestoresTheCameraAttributeHidesEveryCarAndGivesTheWorldBack) {
    run(slct::slct_enterScene2_offset);
    spy_calls().clear();
    run(slct::slct_leaveScene2_offset);
    // The image holds this value as a float, which is widened to a double for the call. The field
    // of view in the camera placement is read as a double.
    const double fov = image_f32(slct_state::scene2_leave_fov_y);
    std::vector<Call> expected = {
        {four_cc("camm"), camm_slot::set_attributes, {camera_, 9, high_word(fov), low_word(fov), 0}}};
    // The loop covers all preview cars, not just those of the current players, so the leave does
    // not depend on how many were shown.
    for (uint32_t i = 0; i < slct::preview_car_count; ++i) {
        expected.push_back(visible(i, false));
    }
    append(expected, world_given_back(2, 11));
    expect_calls(expected);
    EXPECT_EQ(camera_environment(), -1);
    // The enter's references and the leave's must cancel out. A count above 0 is an asset never
    // released, and one below 0 is an asset released twice.
    for (const auto& [asset, count] : references()) {
        EXPECT_EQ(count, 0) << describe(asset.first, asset.second, {});
    }
}

// ---- The update --------------------------------------------------------------------------

TEST_F(SelectionScene2, EachFramePlacesTheCameraAndEveryPlayerWorksTheSharedMenu) {
    set_players(2);
    update();
    const uint32_t latches = cell(slct_state::input_latches);
    std::vector<Call> expected = {own(slct::slct_placeCamera_offset)};
    for (uint32_t p = 0; p < 2; ++p) {
        // Each player goes through the complete sequence, moving the cursor, answering the menu
        // and running the current item's handler, before the next player starts. All of them work
        // on the same menu entry.
        append(expected, {{four_cc("menu"), menu_slot::navigate_vertical, {latches, p, menu()}},
                          {four_cc("menu"), menu_slot::confirm_or_back, {p, menu()}},
                          own(item_offset)});
    }
    append(expected, cars_refreshed(2));
    expect_calls(expected);
    // The update stores the number of the player it is serving, so the last one, 1, is left
    // behind.
    EXPECT_EQ(ram.read_u16(cell(slct_state::current_player)), 1u);

    // Without a cursor the menu neither moves nor runs an item; the players are still asked.
    set_current_item(slct_state::page_20104, -1);
    spy_calls().clear();
    update();
    expected = {own(slct::slct_placeCamera_offset),
                {four_cc("menu"), menu_slot::confirm_or_back, {0, menu()}},
                {four_cc("menu"), menu_slot::confirm_or_back, {1, menu()}}};
    append(expected, cars_refreshed(2));
    expect_calls(expected);

    // With no players, only the camera is placed. An empty set of players does not count as
    // everybody having confirmed.
    set_players(0);
    spy_calls().clear();
    update();
    expect_calls({own(slct::slct_placeCamera_offset)});
}

// One frame of the page: the state and answers before it, then what must have happened. The
// members with defaults come last, so that most rows can leave them out.
struct FlowCase {
    const char* name;
    int32_t players;
    std::array<uint8_t, 4> confirmed_before;
    std::array<uint32_t, 4> actions;
    // What the frame did.
    int32_t roll; // -1: no page change requested, 1 the select action, 0 back to the parent
    std::array<uint8_t, 4> confirmed_after;
    std::vector<uint32_t> unmuted;
    int16_t cursor_after;
    // False where the frame ends early, on a page change or on player 1's back without a parent
    // page. The refresh is the last step of an update and is then not reached.
    bool cars_refreshed;
    bool has_parent = true;
    // 9 is the action the enter stores. 0 is the empty action, with which a completed set of
    // confirms requests nothing.
    int16_t select_action = 9;
    bool select_held = false; // player 1's confirm latch still held from the last frame
};

TEST_F(SelectionScene2, ConfirmFlowOverPlayersAndActions) {
    // The answers of confirm_or_back as these rows use them: 8 confirms and 7 goes back.
    constexpr uint32_t none = 0, back = 7, ok = 8;
    // Only player 1 can leave the page, and only while not confirmed. In {back, ok} that ends the
    // frame before player 2 is served, so player 2's confirm stays 0. A back from a confirmed
    // player clears that player's byte, turns the cues on again and puts the cursor on item 1. A
    // byte of 2 is not treated as confirmed here.
    const FlowCase cases[] = {
        {"one player confirms and goes on at once", 1, {}, {ok}, 1, {1}, {}, 2, false},
        {"the first of two confirms", 2, {}, {ok, none}, -1, {1, 0}, {}, 2, true},
        {"the second of two completes the set", 2, {1, 0}, {none, ok}, 1, {1, 1}, {}, 2, false},
        {"both confirm in one frame", 2, {}, {ok, ok}, 1, {1, 1}, {}, 2, false},
        {"four confirm in one frame", 4, {}, {ok, ok, ok, ok}, 1, {1, 1, 1, 1}, {}, 2, false},
        {"MENDED: six players are served as four", 6, {}, {ok, ok, ok, ok}, 1, {1, 1, 1, 1}, {}, 2, false},
        {"an unconfirmed third backs while two have confirmed",
         3,
         {1, 1, 0},
         {none, none, back},
         -1,
         {1, 1, 0},
         {},
         2,
         true},
        {"a confirmed player takes it back", 3, {0, 1, 0}, {none, back, none}, -1, {0, 0, 0}, {1}, 1, true},
        {"a confirm byte of 2 is not taken back", 2, {0, 2}, {none, back}, -1, {0, 2}, {}, 2, true},
        {"player 2 backs while nobody has confirmed", 2, {}, {none, back}, -1, {0, 0}, {}, 2, true},
        {"player 1 backs while nobody has confirmed", 2, {}, {back, ok}, 0, {0, 0}, {}, 2, false},
        {"player 1 backs on a page without parent", 2, {}, {back, ok}, -1, {0, 0}, {}, 2, false, false},
        {"player 1 takes it back while player 2 has confirmed", 2, {1, 1}, {back, none}, -1, {0, 1}, {0}, 1, true},
        {"the empty action completes nothing", 1, {}, {ok}, -1, {1}, {}, 2, false, true, 0},
        {"a held confirm does nothing", 2, {}, {ok, none}, -1, {0, 0}, {}, 2, true, true, 9, true},
        {"no player confirms", 3, {}, {none, none, none}, -1, {0, 0, 0}, {}, 2, true},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        free_latches();
        if (c.select_held) {
            // Sets the latch as a confirm in an earlier frame would have left it. The same button
            // must then do nothing until a frame without it.
            ram.write_u8(cell(slct_state::input_latches + slct::latch::select), 1);
        }
        for (uint32_t p = 0; p < 4; ++p) {
            set_confirmed(p, c.confirmed_before[p]);
        }
        // The state past the four players' records, which the page must leave alone.
        ram.write_u32(cell(slct_state::player_confirmed + 4), 0xEEEEEEEE);
        ram.write_u32(cell(slct_state::input_latches + 4 * slct::latch::record_bytes), 0xEEEEEEEE);
        ram.write_u32(cell(slct_state::page_20104) + slct::page::parent,
                      c.has_parent ? cell(slct_state::main_page) : 0);
        ram.write_u16(cell(slct_state::select_action), static_cast<uint16_t>(c.select_action));
        ram.write_u32(cell(slct_state::action_request), 0);
        ram.write_u32(cell(slct_state::pending_action), 0);
        // 0x77 is neither of the two directions, so the expected 0 or 1 must have been written in
        // this frame.
        ram.write_u32(cell(slct_state::roll_direction), 0x77);
        set_current_item(slct_state::page_20104, 2);
        set_players(c.players);
        actions() = c.actions;
        spy_calls().clear();
        update();

        if (c.roll < 0) {
            EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 0u);
        } else {
            EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 1u);
            EXPECT_EQ(ram.read_u32(cell(slct_state::roll_direction)), static_cast<uint32_t>(c.roll));
            // Going on takes the entry of select_actions numbered by the select action, 9 in these
            // rows. Going back takes the handler with index 1.
            EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)),
                      c.roll == 1 ? ram.read_u32(cell(slct_state::select_actions + 4 * 9)) : handler(1));
        }
        for (uint32_t p = 0; p < 4; ++p) {
            EXPECT_EQ(confirmed(p), c.confirmed_after[p]) << "player " << p;
        }
        // Drawing a confirmed player turns that player's cues off, so taking the confirm back has
        // to turn them on again.
        EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::enable_player_cues, 0), c.unmuted);
        EXPECT_EQ(current_item(slct_state::page_20104), c.cursor_after);
        // Counts the set and the update for each player, for example 6 calls with three players.
        EXPECT_EQ(calls_to(four_cc("cara")).size(), c.cars_refreshed ? 2u * static_cast<uint32_t>(c.players) : 0u);
        // A single confirm is already complete, so the check over the players' bytes is left out.
        if (c.players == 1) {
            EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::all_bytes_set).empty()) << "one player asks nobody";
        }
        EXPECT_EQ(ram.read_u32(cell(slct_state::player_confirmed + 4)), 0xEEEEEEEEu);
        EXPECT_EQ(ram.read_u32(cell(slct_state::input_latches + 4 * slct::latch::record_bytes)), 0xEEEEEEEEu);
    }
}

TEST_F(SelectionScene2, AHeldButtonActsOnceAndAgainOnlyAfterAFrameWithout) {
    set_players(2);
    // Returns how often the confirm bytes were checked, which happens once for each confirm that
    // is accepted. Player 2 never confirms, so the set stays open and no page change ends the
    // sequence.
    const auto frames = [&](std::initializer_list<uint32_t> player1_actions) {
        set_confirmed(0, 0);
        set_confirmed(1, 0);
        free_latches();
        spy_calls().clear();
        for (const uint32_t a : player1_actions) {
            actions() = {a, 0, 0, 0};
            update();
        }
        return calls_to(four_cc("menu"), menu_slot::all_bytes_set).size();
    };
    // Held over three frames, the button counts once. With an empty frame between, the latch is
    // let go and the second press counts again.
    EXPECT_EQ(frames({8, 8, 8}), 1u);
    EXPECT_EQ(frames({8, 0, 8}), 2u);
    // Back: taken back once, then the held button does nothing until let go.
    set_confirmed(0, 1);
    set_confirmed(1, 1);
    free_latches();
    spy_calls().clear();
    for (const uint32_t a : {7u, 7u}) {
        actions() = {a, 0, 0, 0};
        update();
        // Confirms player 1 again after each frame. Without this the second back would find
        // nothing to take back, and the test would pass even if the latch did not hold.
        set_confirmed(0, 1);
    }
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::enable_player_cues, 0), std::vector<uint32_t>{0});
}

// ---- The draw ----------------------------------------------------------------------------

TEST_F(SelectionScene2, DrawsEachPlayersLabelOrTheConfirmedTextInItsQuarterAndMutesTheConfirmed) {
    constexpr uint32_t variant = 1;
    ram.write_u32(slct_globals::text_variant, variant);
    // Each text variant has four label addresses, 16 bytes, so variant 1 starts 16 bytes into the
    // table.
    const uint32_t labels = cell(slct_state::two_player_labels) + 16 * variant;
    ram.write_u32(labels + 8, cell(0x1C0C0)); // the image's labels 2 and 3 of this variant are empty words
    ram.write_u32(labels + 12, cell(0x1C0D0));
    std::map<uint32_t, uint32_t> widths;
    const uint32_t label_widths[] = {31, 44, 17, 60};
    for (uint32_t k = 0; k < 4; ++k) {
        // Widths are looked up by the text's address, which is why the four labels need different
        // addresses. An unknown text answers 999 and so moves its x position far from the expected
        // one.
        widths[ram.read_u32(labels + 4 * k)] = label_widths[k];
    }
    spy_behaviours()[{four_cc("FONT"), font_slot::get_text_width}] = [widths](uint8_t* rdram, trelic_context* ctx) {
        const auto found = widths.find(game::kit::Arguments(rdram, ctx).word(0));
        game::kit::return_unsigned(ctx, found == widths.end() ? 999 : found->second);
    };
    set_players(3);
    // The three states of the byte: 0 draws the label, 1 draws the confirmed text and mutes the
    // player, and 2 draws the confirmed text without muting. That is why the list below has a
    // single disable_player_cues call, for player 1.
    set_confirmed(0, 0);
    set_confirmed(1, 1);
    set_confirmed(2, 2);
    run(slct::slct_drawScene2_offset);

    const uint32_t label[] = {ram.read_u32(labels), ram.read_u32(labels + 4), ram.read_u32(labels + 8),
                              ram.read_u32(labels + 12)};
    const uint32_t done = ram.read_u32(cell(slct_state::confirm_texts + 4 * variant));
    // The arguments are x, y, a 1, the four colour parts, the text and a closing 1.
    const auto text = [](uint32_t x, uint32_t y, std::array<uint32_t, 4> c, uint32_t s) {
        return Call{four_cc("menu"), menu_slot::draw_text, {x, y, 1, c[0], c[1], c[2], c[3], s, 1}};
    };
    const std::array<uint32_t, 4> yellow{251, 204, 30, 255}, grey{210, 210, 210, 255};
    // All four labels are measured although three are drawn. A text starts at its column's 105 or
    // 275 minus the width, so 105 - 31 = 74 for the first. The confirmed text uses the width of
    // the label it replaces, not its own: 275 - 44 = 231 for player 1.
    expect_calls(
        {{four_cc("FONT"), font_slot::set, {1}},
         {four_cc("FONT"), font_slot::get_text_width, {label[0]}},
         {four_cc("FONT"), font_slot::get_text_width, {label[1]}},
         {four_cc("FONT"), font_slot::get_text_width, {label[2]}},
         {four_cc("FONT"), font_slot::get_text_width, {label[3]}},
         text(105 - 31, 42, yellow, label[0]),
         text(275 - 44, 42, grey, done),
         {four_cc("sndm"), sndm_slot::disable_player_cues, {1}},
         text(105 - 17, 186, grey, done),
         {four_cc("FONT"), font_slot::set, {11}},
         {four_cc("FONT"), font_slot::set_colour, {90, 90, 90, 255}},
         {four_cc("FONT"), font_slot::print, {44, 22, ram.read_u32(cell(slct_state::car_note_texts + 4 * variant))}}});

    // MENDED: six players draw the four quarters' labels, no more.
    set_players(6);
    spy_calls().clear();
    run(slct::slct_drawScene2_offset);
    const auto drawn = calls_to(four_cc("menu"), menu_slot::draw_text);
    // Counts texts, not players: the fourth quarter now gets its label too, and nothing is drawn
    // for the two players beyond it.
    ASSERT_EQ(drawn.size(), 4u);
    // registers() ends at the fourth argument, so 251, the first part of the yellow, is enough to
    // show that player 3 is drawn as not confirmed. The x is 275 - 60 = 215.
    EXPECT_EQ(drawn[3].registers(), (std::array<uint32_t, 4>{275 - 60, 186, 1, 251}));
}

} // namespace selection_scene2_test
