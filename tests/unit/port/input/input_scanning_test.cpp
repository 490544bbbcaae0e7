// Binding by pressing: what starts, finishes and cancels a scan, and where the
// scanned input is stored.
#include <gtest/gtest.h>

#include <SDL.h>

#include "trelicinput/device_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/input_scanning.h"
#include "trelicinput/player_assignment.h"
#include "virtual_pad_support.h"

namespace input_scanning_test {

using namespace trelicinput;

// InputField is braced from an integer type and an integer code in the expectations below, so the
// enumerators are cast once here.
constexpr uint32_t keyboard = static_cast<uint32_t>(InputType::Keyboard);
constexpr uint32_t button = static_cast<uint32_t>(InputType::ControllerButton);
constexpr uint32_t axis = static_cast<uint32_t>(InputType::ControllerAxis);

// Every test starts with player 0 owning the pad mine and player 1 the pad theirs, outside
// single-player mode, with no scan running and the ended flag down. Player 0 has one profile for
// each device kind, and the scans store into whichever of the two matches the device being
// scanned.
class Scanning : public virtual_pad::VirtualPads {
protected:
    void SetUp() override {
        VirtualPads::SetUp();
        // The profile table is shared by the whole process, so it is emptied before the
        // single-player profiles are made anew; bindings stored by an earlier test would otherwise
        // remain.
        profile_table() = ProfileTable{};
        create_single_player_profiles(); // player 0 on the single-player profiles
        // The cancel comes before the clear because cancelling a scan raises the ended flag; in
        // the other order a scan left running would leave the flag set.
        cancel_scanning_input();
        clear_scan_ended();
        cancel_player_assignment();
        set_single_player_mode(false);
        set_player_counts(1, 4);
        mine = attach(0x4001, 0x0303);
        theirs = attach(0x4002, 0x0303);
        ASSERT_NE(theirs, nullptr);
        // The position in the array is the player number: mine goes to player 0, theirs to player
        // 1.
        PlayerSlot slots[2] = {{mine, true, 0}, {theirs, false, 0}};
        set_players_from_slots(slots, 2);
        pad_profile = get_default_controller_profile_index();
        key_profile = get_default_keyboard_profile_index();
        set_player_profile_index(0, pad_profile, InputDevice::Controller);
        set_player_profile_index(0, key_profile, InputDevice::Keyboard);
    }
    void TearDown() override {
        cancel_scanning_input();
        clear_scan_ended();
        // A single empty slot replaces both players, so the assignment does not keep the two
        // controller pointers past the test.
        const PlayerSlot none{};
        set_players_from_slots(&none, 1);
        VirtualPads::TearDown();
        profile_table() = ProfileTable{};
    }

    InputField binding(int32_t profile, GameInput input, uint32_t index) {
        return get_input_binding(profile, input, index);
    }

    SDL_GameController* mine = nullptr;
    SDL_GameController* theirs = nullptr;
    int32_t pad_profile = -1;
    int32_t key_profile = -1;
};

TEST_F(Scanning, CancelResetsTheStateAndRaisesEndedUntilCleared) {
    start_scanning_input(0, GameInput::B, 1, InputDevice::Controller);
    EXPECT_TRUE(is_scanning_input());
    EXPECT_EQ(get_scanning_game_input(), GameInput::B);
    EXPECT_EQ(get_scanning_device(), InputDevice::Controller);
    EXPECT_FALSE(has_scan_ended());
    // A new start replaces the scan; it is no end.
    start_scanning_input(0, GameInput::L, 0, InputDevice::Keyboard);
    EXPECT_EQ(get_scanning_game_input(), GameInput::L);
    EXPECT_FALSE(has_scan_ended());
    cancel_scanning_input();
    EXPECT_FALSE(is_scanning_input());
    EXPECT_EQ(get_scanning_game_input(), GameInput::None);
    EXPECT_EQ(get_scanning_device(), InputDevice::None);
    EXPECT_TRUE(has_scan_ended());
    // Asked twice on purpose: reading the flag must not lower it, only clear_scan_ended does.
    EXPECT_TRUE(has_scan_ended());
    clear_scan_ended();
    EXPECT_FALSE(has_scan_ended());
    EXPECT_FALSE(is_scan_target_controller(instance(mine))) << "no scan: no target";
}

TEST_F(Scanning, KeyboardScanTakesAnyKeyButEscape) {
    // The slot starts with another key, so finding Space in it later proves that the scan
    // overwrote it.
    set_input_binding(key_profile, GameInput::A, 1, {keyboard, SDL_SCANCODE_X});
    start_scanning_input(0, GameInput::A, 1, InputDevice::Keyboard);
    EXPECT_FALSE(scan_controller_button(instance(mine), SDL_CONTROLLER_BUTTON_A)) << "not a controller scan";
    EXPECT_TRUE(is_scanning_input());
    EXPECT_TRUE(scan_key_pressed(SDL_SCANCODE_SPACE));
    EXPECT_EQ(binding(key_profile, GameInput::A, 1), (InputField{keyboard, SDL_SCANCODE_SPACE}));
    EXPECT_FALSE(is_scanning_input());
    EXPECT_TRUE(has_scan_ended());
    EXPECT_FALSE(scan_key_pressed(SDL_SCANCODE_Q)) << "no scan running";

    start_scanning_input(0, GameInput::A, 1, InputDevice::Keyboard);
    // Escape returns true as well, since it ends the scan, but it stores nothing: the slot still
    // holds Space from the first scan.
    EXPECT_TRUE(scan_key_pressed(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(is_scanning_input());
    EXPECT_EQ(binding(key_profile, GameInput::A, 1), (InputField{keyboard, SDL_SCANCODE_SPACE}));
}

TEST_F(Scanning, ControllerScanTakesAStickPushPastHalfTravel) {
    start_scanning_input(0, GameInput::C_UP, 0, InputDevice::Controller);
    EXPECT_FALSE(scan_key_pressed(SDL_SCANCODE_K)) << "keys do not bind a controller scan";
    EXPECT_FALSE(scan_controller_axis(instance(mine), SDL_CONTROLLER_AXIS_RIGHTY, 13107)); // 0.4
    // The limit itself is not enough: -16384 / 32768 is exactly -0.5 and the scan goes on, while
    // -19661 / 32768 is about -0.6 and ends it.
    EXPECT_FALSE(scan_controller_axis(instance(mine), SDL_CONTROLLER_AXIS_RIGHTY, -16384)); // exactly -0.5
    EXPECT_TRUE(is_scanning_input());
    EXPECT_TRUE(scan_controller_axis(instance(mine), SDL_CONTROLLER_AXIS_RIGHTY, -19661)); // -0.6
    // An axis is stored as its SDL number plus one, with the sign giving the direction: RIGHTY is
    // 3, so a negative push gives -4, and TRIGGERLEFT is 4, so a pull gives 5. The plus one lets
    // axis 0 carry a sign too.
    EXPECT_EQ(binding(pad_profile, GameInput::C_UP, 0), (InputField{axis, -4}));

    start_scanning_input(0, GameInput::Z, 1, InputDevice::Controller);
    EXPECT_TRUE(scan_controller_axis(instance(mine), SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
    EXPECT_EQ(binding(pad_profile, GameInput::Z, 1), (InputField{axis, 5}));
}

TEST_F(Scanning, MenuInputsIgnoreTheDpadAndTheSticks) {
    // TOGGLE_MENU last: once bound to A, A cancels controller scans.
    for (GameInput menu : {GameInput::ACCEPT_MENU, GameInput::APPLY_MENU, GameInput::TOGGLE_MENU}) {
        start_scanning_input(0, menu, 0, InputDevice::Controller);
        // SDL numbers the four D-pad buttons consecutively, which is what lets the loop run from
        // UP to RIGHT.
        for (int dpad = SDL_CONTROLLER_BUTTON_DPAD_UP; dpad <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++dpad) {
            EXPECT_FALSE(scan_controller_button(instance(mine), dpad));
        }
        EXPECT_FALSE(scan_controller_axis(instance(mine), SDL_CONTROLLER_AXIS_LEFTX, 32767));
        EXPECT_TRUE(is_scanning_input());
        EXPECT_TRUE(scan_controller_button(instance(mine), SDL_CONTROLLER_BUTTON_A));
        EXPECT_EQ(binding(pad_profile, menu, 0), (InputField{button, SDL_CONTROLLER_BUTTON_A}));
    }
    // BACK_MENU is not one of them.
    start_scanning_input(0, GameInput::BACK_MENU, 0, InputDevice::Controller);
    // By now TOGGLE_MENU is bound to A, so A would cancel this scan; a D-pad button shows the
    // difference from the three inputs above.
    EXPECT_TRUE(scan_controller_button(instance(mine), SDL_CONTROLLER_BUTTON_DPAD_LEFT));
    EXPECT_EQ(binding(pad_profile, GameInput::BACK_MENU, 0), (InputField{button, SDL_CONTROLLER_BUTTON_DPAD_LEFT}));
}

TEST_F(Scanning, OnlyThePlayersOwnControllerOutsideSinglePlayerMode) {
    start_scanning_input(0, GameInput::A, 0, InputDevice::Controller);
    EXPECT_TRUE(is_scan_target_controller(instance(mine)));
    EXPECT_FALSE(is_scan_target_controller(instance(theirs)));
    EXPECT_FALSE(scan_controller_button(instance(theirs), SDL_CONTROLLER_BUTTON_X));
    EXPECT_FALSE(scan_controller_axis(instance(theirs), SDL_CONTROLLER_AXIS_LEFTX, 32767));
    EXPECT_TRUE(is_scanning_input());
    // The mode is switched while the scan is running, and the same scan then accepts the other
    // pad: ownership is judged when the input arrives, not when the scan starts. The result still
    // goes to player 0's profile.
    set_single_player_mode(true);
    EXPECT_TRUE(scan_controller_button(instance(theirs), SDL_CONTROLLER_BUTTON_X));
    EXPECT_EQ(binding(pad_profile, GameInput::A, 0), (InputField{button, SDL_CONTROLLER_BUTTON_X}));
    set_single_player_mode(false);
}

TEST_F(Scanning, TheToggleMenuButtonCancelsAControllerScan) {
    // TOGGLE_MENU sits in the second slot here, so the cancel has to look beyond slot 0.
    set_input_binding(pad_profile, GameInput::TOGGLE_MENU, 1, {button, SDL_CONTROLLER_BUTTON_START});
    set_input_binding(pad_profile, GameInput::B, 0, {button, SDL_CONTROLLER_BUTTON_B});
    start_scanning_input(0, GameInput::B, 0, InputDevice::Controller);
    // True means that the press was used up, not that it was bound; B keeps its old button.
    EXPECT_TRUE(scan_controller_button(instance(mine), SDL_CONTROLLER_BUTTON_START));
    EXPECT_FALSE(is_scanning_input());
    EXPECT_TRUE(has_scan_ended());
    EXPECT_EQ(binding(pad_profile, GameInput::B, 0), (InputField{button, SDL_CONTROLLER_BUTTON_B}));
}

TEST_F(Scanning, AFinishWithoutAProfileOfTheDeviceStoresNothing) {
    const std::vector<InputProfile> before = profile_table().records;
    start_scanning_input(1, GameInput::A, 0, InputDevice::Keyboard); // player 1 has no keyboard profile
    EXPECT_TRUE(scan_key_pressed(SDL_SCANCODE_Q));
    // The opposite case: player 0 has a keyboard profile, but None is no input to bind. The key
    // still ends the scan.
    start_scanning_input(0, GameInput::None, 0, InputDevice::Keyboard);
    EXPECT_TRUE(scan_key_pressed(SDL_SCANCODE_Q));
    EXPECT_FALSE(is_scanning_input());
    // The sizes are compared first, so that the loop stays inside both lists and a newly added
    // profile is noticed too.
    ASSERT_EQ(profile_table().records.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(profile_table().records[i].bindings, before[i].bindings) << i;
    }
}

} // namespace input_scanning_test
