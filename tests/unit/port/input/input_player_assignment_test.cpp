// Players and their assignment: the active and assignment tables with their
// counts, the assignment state machine driven by SDL events and the modal's
// buttons, and the profiles a confirmed assignment hands out.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <thread>
#include <vector>

#include "trelicinput/controller_identity.h"
#include "trelicinput/device_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_scanning.h"
#include "trelicinput/input_ui_services.h"
#include "trelicinput/player_assignment.h"
#include "sdl_event_records.h"
#include "virtual_pad_support.h"

namespace input_player_assignment_test {

using namespace trelicinput;

// Exercises two player tables: the active one, which the game reads, and the assignment one, which
// is edited while an assignment runs. The accessors choose between them with a flag, where true
// means the assignment table. Starting an assignment begins with an empty table and editing begins
// with a copy of the active one; button presses, keys or direct calls then fill it. Committing
// copies the result to the active table and hands out profiles, while Escape or a cancel leaves
// the active table alone. Both tables are process-wide, so the fixture resets them around each
// test.
SDL_Event button_down(SDL_JoystickID instance) {
    return sdl_events::controller_button(SDL_CONTROLLERBUTTONDOWN, instance, SDL_CONTROLLER_BUTTON_A);
}

using sdl_events::key_down;

class PlayerAssignment : public virtual_pad::VirtualPads {
protected:
    void SetUp() override {
        VirtualPads::SetUp();
        profile_table() = ProfileTable{};
        create_single_player_profiles();
        // Has to come before the active table is emptied below, since set_players_from_slots does
        // nothing while an assignment runs.
        cancel_player_assignment();
        set_single_player_mode(false);
        set_player_counts(1, 4);
        // A default slot has neither controller nor keyboard, so a list of one such slot clears
        // every player.
        const PlayerSlot none{};
        set_players_from_slots(&none, 1); // an empty active table
        closed_ = 0;
        InputUiServices services;
        services.close_assign_players_modal = [this] { ++closed_; };
        install_input_ui_services(services);
        // Consume any finished signal a previous test left.
        handle_assignment_event(SDL_Event{});
        // Handling the empty event may have called the close callback for an older signal; that
        // call must not count for this test.
        closed_ = 0;
    }
    void TearDown() override {
        // Comes first for the same reason as in SetUp: a running assignment would block the reset
        // of the active table.
        cancel_player_assignment();
        // The registry holds handles that attach opened, so the entries go before the base class
        // tears down. This also covers tests that stopped early at a failed assertion.
        for (SDL_JoystickID id : registered_) {
            remove_controller(id);
        }
        install_input_ui_services({});
        // The player state of a fresh process, which the tests change.
        const PlayerSlot none{};
        set_players_from_slots(&none, 1);
        set_single_player_mode(false);
        set_player_counts(1, 4);
        VirtualPads::TearDown();
        profile_table() = ProfileTable{};
    }

    // A virtual pad registered as the hot-plug handling would.
    SDL_GameController* pad(uint16_t vendor) {
        // The product number is fixed, so tests pass a different vendor for each pad to give it an
        // identity of its own.
        SDL_GameController* controller = attach(vendor, 0x0101);
        // A failed attach registers nothing and returns null. Tests with several pads check just
        // the last one they need.
        if (controller != nullptr) {
            add_controller(instance(controller), controller);
            registered_.push_back(instance(controller));
        }
        return controller;
    }

    // Goes straight to the assignment state machine without the general dispatcher. The pad must
    // be registered, as an unknown instance is ignored.
    void press(SDL_GameController* controller) { handle_assignment_event(button_down(instance(controller))); }

    int closed_ = 0;

private:
    std::vector<SDL_JoystickID> registered_;
};

TEST_F(PlayerAssignment, ActiveTableCountsUpToTheHighestPlayerWithADevice) {
    SDL_GameController* a = pad(0x2001);
    ASSERT_NE(a, nullptr);
    PlayerSlot slots[4]{};
    slots[0].controller = a;
    set_players_from_slots(slots, 4);
    // The count is the highest occupied index plus one, not the number of devices: slot 0 alone
    // gives 1, and slots 0 and 2 give 3 further down.
    EXPECT_EQ(get_player_table_count(false), 1u);
    EXPECT_TRUE(player_has_device(0, false));
    EXPECT_FALSE(player_has_device(2, false));
    // Indices outside the table are answered with false, on either side.
    EXPECT_FALSE(player_has_device(128, false));
    EXPECT_FALSE(player_has_device(-1, false));
    // The kinds seen here are 0 for a controller, 1 for the keyboard alone and 2 for no device.
    EXPECT_EQ(get_player_device_kind(0, false), 0);
    EXPECT_EQ(get_player_device_kind(1, false), 2);

    slots[2].keyboard = true;
    set_players_from_slots(slots, 4);
    EXPECT_EQ(get_player_table_count(false), 3u);
    EXPECT_EQ(get_player_device_kind(2, false), 1);
    // The requirement is compared with players that have a device, here 2, and not with the table
    // count of 3.
    set_required_players(3);
    EXPECT_FALSE(has_required_players()) << "two players with a device";
    set_required_players(2);
    EXPECT_TRUE(has_required_players());

    // Slots beyond the number of players are not copied.
    set_num_players(2);
    set_players_from_slots(slots, 4);
    EXPECT_FALSE(player_has_device(2, false));
    set_single_player_mode(true);
    // Single-player mode reports one player even though the number was just set to 2.
    EXPECT_EQ(get_num_players(), 1u);
}

TEST_F(PlayerAssignment, ButtonsAndKeysFillTheNextFreePlayers) {
    SDL_GameController* a = pad(0x2002);
    SDL_GameController* b = pad(0x2003);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(next_player_to_assign(), -1) << "not assigning";
    start_player_assignment();
    EXPECT_TRUE(is_waiting_for_players());
    EXPECT_TRUE(is_input_claimed());
    EXPECT_TRUE(is_next_player_to_assign(0));

    press(a);
    // Remembered so that the second press can be told apart from a new assignment.
    const uint64_t first_time = get_player_slot(0, true).assigned_at;
    press(a); // already a player: only its time moves
    // Not strictly greater, because both presses may fall within the same clock tick.
    EXPECT_GE(get_player_slot(0, true).assigned_at, first_time);
    EXPECT_EQ(count_assigned_players(), 1u);
    EXPECT_FALSE(is_waiting_for_players());
    press(b);
    EXPECT_EQ(get_player_slot(1, true).controller, b);
    EXPECT_EQ(next_player_to_assign(), 2);

    // The modal's navigation keys never assign the keyboard.
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_TAB, SDL_SCANCODE_SPACE,
                             SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN, SDL_SCANCODE_UP,
                             SDL_SCANCODE_KP_ENTER}) {
        handle_assignment_event(key_down(key));
    }
    EXPECT_FALSE(is_keyboard_assigned());
    handle_assignment_event(key_down(SDL_SCANCODE_K));
    EXPECT_TRUE(get_player_slot(2, true).keyboard);
    // The keyboard already has player 2 to itself, so neither another key nor the button's call
    // may give it player 3; the count stays at 3.
    handle_assignment_event(key_down(SDL_SCANCODE_J)); // joins once
    assign_keyboard_to_next_player();
    EXPECT_EQ(count_assigned_players(), 3u);
    EXPECT_FALSE(get_player_slot(3, true).keyboard);

    // A fourth pad takes the last player; a fifth finds none free.
    SDL_GameController* c = pad(0x2004);
    SDL_GameController* d = pad(0x2005);
    ASSERT_NE(d, nullptr);
    press(c);
    press(d);
    EXPECT_EQ(count_assigned_players(), 4u);
    // -1 also stands for a full table, not only for no assignment running.
    EXPECT_EQ(next_player_to_assign(), -1);
    for (int32_t player = 0; player < 4; ++player) {
        EXPECT_NE(get_player_slot(player, true).controller, d);
    }
    EXPECT_GT(get_time_since_assigned(0), 0u);
    // Player 4 lies beyond the four players and gets 0, not an error.
    EXPECT_EQ(get_time_since_assigned(4), 0u);

    // An unregistered instance does nothing.
    unassign_player(3);
    handle_assignment_event(button_down(12345));
    EXPECT_EQ(count_assigned_players(), 3u);
}

TEST_F(PlayerAssignment, EscapeEndsWithoutTouchingTheActiveTableAndTheNextEventClosesTheModal) {
    SDL_GameController* a = pad(0x2006);
    ASSERT_NE(a, nullptr);
    start_player_assignment();
    press(a);
    handle_assignment_event(key_down(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(is_assigning_players());
    EXPECT_FALSE(player_has_device(0, false));
    // Escape only leaves a signal. The callback runs when the next event of any kind is handled,
    // even an empty one.
    EXPECT_EQ(closed_, 0);
    handle_assignment_event(SDL_Event{});
    EXPECT_EQ(closed_, 1);
    handle_assignment_event(SDL_Event{});
    EXPECT_EQ(closed_, 1) << "the signal is consumed once";

    // Cancelling raises no signal.
    start_player_assignment();
    // A cancel must not leave that signal behind, so the count stays at 1 after the next event.
    cancel_player_assignment();
    handle_assignment_event(SDL_Event{});
    EXPECT_EQ(closed_, 1);
}

TEST_F(PlayerAssignment, AddKeyboardMovesItOffAControllerPlayer) {
    SDL_GameController* a = pad(0x2007);
    ASSERT_NE(a, nullptr);
    PlayerSlot slots[1]{};
    // The fields are controller, keyboard and time of assignment, so this player holds both
    // devices.
    slots[0] = {a, true, 0};
    set_players_from_slots(slots, 1);
    // Copies the active table into the assignment table, so player 0 starts out with both devices.
    edit_player_assignment();
    // The keyboard counts as assigned only when a player has it without a controller.
    EXPECT_FALSE(is_keyboard_assigned()) << "the keyboard shares player 0 with a controller";
    // Moves the keyboard from player 0 to the next free player, 1, and leaves the controller where
    // it was.
    assign_keyboard_to_next_player();
    EXPECT_FALSE(get_player_slot(0, true).keyboard);
    EXPECT_EQ(get_player_slot(0, true).controller, a);
    EXPECT_TRUE(get_player_slot(1, true).keyboard);
    EXPECT_TRUE(is_keyboard_assigned());
}

TEST_F(PlayerAssignment, UnassignRecountsAndSwapCarriesTheUndoOrder) {
    SDL_GameController* a = pad(0x2008);
    SDL_GameController* b = pad(0x2009);
    SDL_GameController* c = pad(0x200A);
    ASSERT_NE(c, nullptr);
    start_player_assignment();
    press(a);
    press(b);
    press(c);
    unassign_player(1);
    // Removing the middle player leaves a gap: player 2 still sets the table count at 3, two
    // players remain, and the gap at 1 is the next to be filled.
    EXPECT_EQ(get_player_table_count(true), 3u);
    EXPECT_EQ(count_assigned_players(), 2u);
    EXPECT_EQ(next_player_to_assign(), 1);
    unassign_player(2);
    // With player 2 gone the count drops from 3 straight to 1, as it skips the gap at player 1.
    EXPECT_EQ(get_player_table_count(true), 1u);
    EXPECT_FALSE(player_has_device(2, true));
    EXPECT_EQ(get_player_device_kind(1, true), 2);

    // Starting again empties the assignment table, so the pads land on players 0 and 1.
    start_player_assignment();
    press(a);
    press(b); // b is the latest
    // The times of assignment move along with the devices. If they stayed with the players, the
    // undo below would remove a instead of b.
    swap_player_assignments(0, 1);
    EXPECT_EQ(get_player_slot(0, true).controller, b);
    EXPECT_EQ(get_player_slot(1, true).controller, a);
    // Undo picks the latest time of assignment, not the highest player number.
    undo_player_assignment(); // removes b, now on player 0
    EXPECT_EQ(get_player_slot(0, true).controller, nullptr);
    EXPECT_EQ(get_player_slot(1, true).controller, a);
    EXPECT_TRUE(can_undo_player_assignment());
    undo_player_assignment();
    EXPECT_FALSE(can_undo_player_assignment());
    EXPECT_EQ(count_assigned_players(), 0u);

    // Swaps that do nothing: the same player, a player beyond the number of players.
    press(a);
    swap_player_assignments(0, 0);
    // 4 is the first index past the four players; both this and -1 must leave the table as it is.
    swap_player_assignments(0, 4);
    swap_player_assignments(-1, 0);
    EXPECT_EQ(get_player_slot(0, true).controller, a);
}

TEST_F(PlayerAssignment, ConfirmGivesEachPlayerTheProfileOfItsDevice) {
    SDL_GameController* a = pad(0x200B);
    ASSERT_NE(a, nullptr);
    const int32_t pad_profile = add_profile("pad_200b", "Controller", InputDevice::Controller, false);
    // Ties the profile to the pad's identity, which is where the commit finds it. A negative
    // result would mean that it was not stored.
    ASSERT_GE(set_controller_profile(get_controller_identity(a), pad_profile), 0);

    PlayerSlot slots[2]{};
    slots[0] = {a, true, 0}; // a controller and the keyboard
    slots[1] = {nullptr, true, 0};
    set_players_from_slots(slots, 2);
    edit_player_assignment();
    // Makes the edited table the active one and chooses the profiles. For a player with both
    // devices the controller wins, so player 0 gets no keyboard profile.
    commit_player_assignment();
    EXPECT_FALSE(is_assigning_players());
    EXPECT_EQ(get_player_profile_index(0, InputDevice::Controller), pad_profile);
    EXPECT_EQ(get_player_profile_index(0, InputDevice::Keyboard), -1);
    EXPECT_EQ(get_player_profile_index(1, InputDevice::Controller), -1);
    EXPECT_EQ(get_player_profile_index(1, InputDevice::Keyboard), get_default_keyboard_profile_index());
    EXPECT_TRUE(player_has_device(1, false));
}

TEST_F(PlayerAssignment, LayoutWritesTheActiveTableWithLegacyKeyboardProfiles) {
    SDL_GameController* a = pad(0x200C);
    ASSERT_NE(a, nullptr);
    // The number in the key matches the zero-based player index: player 1 picks this profile up,
    // while player 2 has no such profile and falls back to the default.
    const int32_t legacy = add_profile("legacy_port_1_keyboard", "Keyboard", InputDevice::Keyboard, false);
    PlayerSlot slots[3]{};
    slots[0] = {a, false, 0};
    slots[1] = {nullptr, true, 0};
    slots[2] = {nullptr, true, 0};
    set_players_from_slots(slots, 3);
    EXPECT_EQ(get_player_profile_index(0, InputDevice::Controller), -1) << "a controller never remembered";
    EXPECT_EQ(get_player_profile_index(1, InputDevice::Keyboard), legacy);
    EXPECT_EQ(get_player_profile_index(2, InputDevice::Keyboard), get_default_keyboard_profile_index());

    // Nothing moves while an assignment runs, nor for a null list.
    start_player_assignment();
    // Had this call worked, it would have left only player 0 in the table. Player 2 still having
    // its keyboard below shows that neither this nor the null list changed anything.
    set_players_from_slots(slots, 1);
    cancel_player_assignment();
    set_players_from_slots(nullptr, 1);
    EXPECT_TRUE(player_has_device(2, false));

    // From controllers: null handles skipped; no controller at all gives player 0 the keyboard.
    SDL_GameController* list[3] = {nullptr, a, nullptr};
    // The pad sits at index 1 of the list but becomes player 0, because skipped null entries take
    // up no player.
    set_players_from_controllers(list, 3);
    EXPECT_EQ(get_player_slot(0, false).controller, a);
    EXPECT_FALSE(player_has_device(1, false));
    // Player 0 is given the default keyboard profile along with its controller, unlike a player
    // with a controller in a confirmed assignment.
    EXPECT_EQ(get_player_profile_index(0, InputDevice::Keyboard), get_default_keyboard_profile_index());
    // A count of 1 covers just the leading null entry, so the list holds no controller at all.
    set_players_from_controllers(list, 1);
    EXPECT_EQ(get_player_device_kind(0, false), 1);
    // The keyboard profile player 2 had from the slots is gone, so old profiles do not outlive the
    // new table.
    EXPECT_EQ(get_player_profile_index(2, InputDevice::Keyboard), -1);
}

TEST_F(PlayerAssignment, ActivityAndControllerNumbers) {
    SDL_GameController* a = pad(0x200D);
    SDL_GameController* b = pad(0x200E);
    ASSERT_NE(b, nullptr);
    // Numbers start at 1 and here follow the order in which the pads were registered; 0 is left to
    // mean no controller.
    EXPECT_EQ(get_controller_number(a), 1);
    EXPECT_EQ(get_controller_number(b), 2);
    EXPECT_EQ(get_controller_number(nullptr), 0);

    set_axis(b, SDL_CONTROLLER_AXIS_LEFTX, 16384); // exactly half: not active
    // Activity is a snapshot taken by this call, so it is needed after each change to a pad and
    // before the checks.
    update_active_controllers();
    EXPECT_FALSE(is_controller_active(b));
    // One step past half travel, and in the other direction, so the size of the push counts and
    // not its sign.
    set_axis(b, SDL_CONTROLLER_AXIS_LEFTX, -16385);
    set_button(a, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    update_active_controllers();
    EXPECT_TRUE(is_controller_active(a));
    EXPECT_TRUE(is_controller_active(b));
    EXPECT_FALSE(is_controller_active(nullptr));
    set_button(a, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    update_active_controllers();
    EXPECT_FALSE(is_controller_active(a));
}

TEST_F(PlayerAssignment, LeavingSinglePlayerModeCreatesPendingProfilesFirst) {
    int calls = 0;
    bool mode_at_call = false;
    set_pending_controller_profiles_handler([&] {
        ++calls;
        // Noted from inside the handler, as only there can the test see whether the mode is still
        // on while the profiles are being created.
        mode_at_call = is_single_player_mode();
    });
    // The mode is already off, so this is no change. Neither it nor entering the mode may call the
    // handler; only the step from on to off does.
    set_single_player_mode(false);
    set_single_player_mode(true);
    EXPECT_EQ(calls, 0);
    set_single_player_mode(false);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(mode_at_call);
    // The handler refers to local variables of this test, so it has to be removed before they go
    // out of scope.
    set_pending_controller_profiles_handler({});
}

TEST_F(PlayerAssignment, AScanForABindingClaimsTheInput) {
    EXPECT_FALSE(is_input_claimed());
    // A scan claims the input with no assignment running, so either of the two is enough.
    start_scanning_input(0, GameInput::A, 0, InputDevice::Keyboard);
    EXPECT_TRUE(is_input_claimed());
    cancel_scanning_input();
    clear_scan_ended();
    EXPECT_FALSE(is_input_claimed());
}

// The modal's buttons run on the UI's thread while the main thread feeds events
// and reads the active table: every table stays whole, and a controller never
// sits on two players.
TEST_F(PlayerAssignment, UiThreadAndMainThreadKeepTheTablesWhole) {
    SDL_GameController* a = pad(0x200F);
    SDL_GameController* b = pad(0x2010);
    ASSERT_NE(b, nullptr);
    std::atomic<bool> done{false};
    std::thread ui([&] {
        // The main thread's events fall between these calls at random, so the result of a round is
        // not fixed. The test therefore checks only rules that hold for any order.
        for (int round = 0; round < 2000; ++round) {
            start_player_assignment();
            assign_keyboard_to_next_player();
            swap_player_assignments(0, 1);
            undo_player_assignment();
            unassign_player(2);
            commit_player_assignment();
        }
        // Set after the last commit, and atomic because the main thread polls it without a lock.
        done = true;
    });
    // Reads under the tables' lock never see a table half copied.
    int torn = 0;
    while (!done) {
        press(a);
        press(b);
        handle_assignment_event(key_down(SDL_SCANCODE_K));
        (void)get_controller_button(0, SDL_CONTROLLER_BUTTON_A);
        // Held over all four reads, so no commit can move a pad between looking at player 0 and
        // player 3. It is released at the end of each pass, which lets the UI thread go on.
        const auto lock = lock_player_tables();
        int seen_a = 0, seen_b = 0;
        for (int32_t player = 0; player < 4; ++player) {
            seen_a += get_player_slot(player, false).controller == a ? 1 : 0;
            seen_b += get_player_slot(player, false).controller == b ? 1 : 0;
        }
        // A pad seen on two players at once means that a copy was caught halfway.
        torn += (seen_a > 1 || seen_b > 1) ? 1 : 0;
    }
    // After the join no other thread changes the tables, so the checks below read them without the
    // lock.
    ui.join();
    EXPECT_EQ(torn, 0);

    for (bool assignment : {false, true}) {
        const uint64_t count = get_player_table_count(assignment);
        EXPECT_LE(count, 4u);
        int seen_a = 0, seen_b = 0;
        for (int32_t player = 0; player < max_players; ++player) {
            const PlayerSlot& slot = get_player_slot(player, assignment);
            // Rows from the count upwards must be empty: with a count of 2, no player from 2 on
            // may still hold a device.
            if (static_cast<uint64_t>(player) >= count) {
                EXPECT_TRUE(slot.controller == nullptr && !slot.keyboard) << player;
            }
            seen_a += slot.controller == a ? 1 : 0;
            seen_b += slot.controller == b ? 1 : 0;
        }
        EXPECT_LE(seen_a, 1);
        EXPECT_LE(seen_b, 1);
    }
}

} // namespace input_player_assignment_test
