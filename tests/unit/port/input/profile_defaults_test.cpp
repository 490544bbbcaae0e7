// Resetting bindings: lists of any length from the default tables, the keyboard
// profiles of multi-player keyboard players, and the host's per-controller override
// on a real (virtual) SDL game controller.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "trelicinput/controller_identity.h"
#include "trelicinput/default_mappings.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"

namespace profile_defaults_test {

using namespace trelicinput;

// The first member of an InputField gives the kind of input, key in keyboard bindings and button
// in controller bindings, and the second is the id within that kind. A value-initialized
// InputField{} is what an unbound slot reads as.
constexpr uint32_t key = 1, button = 3;

// The profile table, default mappings, player list and override are global state, so they are put
// back to fresh values around the test.
class ResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Multi-player keyboard profiles count as in use only outside single-player mode.
        set_single_player_mode(false);
        set_player_counts(1, 4);
        profile_table() = ProfileTable{};
        default_mappings() = DefaultMappings{};
    }
    void TearDown() override {
        // OverrideTest installs a lambda that captures a local vector by reference. Were it still
        // installed after that test, a later reset could call it and write to a vector that no
        // longer exists.
        set_controller_default_override({});
        const PlayerSlot none{};
        set_players_from_slots(&none, 1);
        profile_table() = ProfileTable{};
        default_mappings() = DefaultMappings{};
    }
};

TEST_F(ResetTest, ListsLongerOrShorterThanTwo) {
    // An input has two binding slots, so of these three fields 4 and 5 are used and 6 is dropped.
    set_default_keyboard_mapping(GameInput::A, {{key, 4}, {key, 5}, {key, 6}});
    set_default_keyboard_mapping(GameInput::B, {});
    const int32_t p = add_profile("keys", "Keys", InputDevice::Keyboard, false);
    // Filling the slots first makes the empty fields expected below prove that the reset cleared
    // them. B loses 9 and 10 to its empty list, and START loses 11 because its default fills slot
    // 0 alone.
    set_input_binding(p, GameInput::B, 0, {key, 9});
    set_input_binding(p, GameInput::B, 1, {key, 10});
    set_input_binding(p, GameInput::START, 1, {key, 11});
    reset_profile_bindings(p, InputDevice::Keyboard);
    EXPECT_EQ(get_input_binding(p, GameInput::A, 0), (InputField{key, 4}));
    EXPECT_EQ(get_input_binding(p, GameInput::A, 1), (InputField{key, 5}));
    EXPECT_EQ(get_input_binding(p, GameInput::B, 0), InputField{});
    EXPECT_EQ(get_input_binding(p, GameInput::B, 1), InputField{});
    EXPECT_EQ(get_input_binding(p, GameInput::START, 0), (InputField{key, 40}));
    EXPECT_EQ(get_input_binding(p, GameInput::START, 1), InputField{});
    EXPECT_EQ(get_input_binding(p, GameInput::ACCEPT_MENU, 0), (InputField{key, 40}));
    EXPECT_EQ(get_input_binding(p, GameInput::BACK_MENU, 0), (InputField{key, 106}));
    EXPECT_EQ(get_input_binding(p, GameInput::TAB_LEFT_MENU, 0), (InputField{key, 107}));
    EXPECT_EQ(get_input_binding(p, GameInput::TAB_RIGHT_MENU, 0), (InputField{key, 108}));
    // EXPECT_THROW also covers evaluating the arguments, so the exception may come from
    // game_input_at or from reset_input_binding.
    EXPECT_THROW(reset_input_binding(p, InputDevice::Keyboard, game_input_at(24)), std::out_of_range);
    // An empty list was accepted for B above. What differs here is that A already has a list and a
    // reset has since used the defaults.
    EXPECT_THROW(set_default_keyboard_mapping(GameInput::A, {}), std::runtime_error);
}

TEST_F(ResetTest, AMultiPlayerKeyboardProfileInUseResetsToNothing) {
    // The key counts players from 0 and the display name from 1, so this profile belongs to the
    // second player in the list below.
    const int32_t p = add_profile("keyboard_mp_player_1", "Keyboard (Player 2)", InputDevice::Keyboard, false);
    const PlayerSlot two[] = {{nullptr, true, 0}, {nullptr, true, 0}};
    set_players_from_slots(two, 2);
    reset_profile_bindings(p, InputDevice::Keyboard);
    for (uint32_t i = 0; i < game_input_count; ++i) {
        EXPECT_EQ(get_input_binding(p, game_input_at(i), 0), InputField{}) << i;
    }
    // With one player in use, player 1's profile is an ordinary keyboard profile.
    set_players_from_slots(two, 1);
    // Whether the profile is in use is judged at the time of the reset. The same call now yields
    // the table defaults because player 1 has left the list.
    reset_profile_bindings(p, InputDevice::Keyboard);
    EXPECT_EQ(get_input_binding(p, GameInput::Y_AXIS_POS, 0), (InputField{key, 26}));
    EXPECT_EQ(get_input_binding(p, GameInput::TOGGLE_MENU, 0), (InputField{key, 41}));
}

class OverrideTest : public ResetTest {
protected:
    // A failed ASSERT returns from SetUp early. GoogleTest then skips the test body but still runs
    // TearDown, which has to cope with a half-built fixture.
    void SetUp() override {
        ResetTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 15;
        desc.vendor_id = 0x1234;
        desc.product_id = 0x5678;
        desc.name = "override pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index_, 0) << SDL_GetError();
        controller_ = SDL_GameControllerOpen(index_);
        ASSERT_NE(controller_, nullptr) << SDL_GetError();
    }
    // Undoes SetUp in reverse: the controller is closed before its device is detached, and both
    // happen before the subsystem quits. The initial -1 and nullptr tell which steps were never
    // reached.
    void TearDown() override {
        if (controller_ != nullptr) {
            SDL_GameControllerClose(controller_);
        }
        if (index_ >= 0) {
            SDL_JoystickDetachVirtual(index_);
        }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        ResetTest::TearDown();
    }
    int index_ = -1;
    SDL_GameController* controller_ = nullptr;
};

TEST_F(OverrideTest, TheControllerThatRemembersTheProfileSuppliesItsDefaults) {
    const int32_t remembered = add_profile("pad", "Controller", InputDevice::Controller, false);
    const int32_t other = add_profile("other", "Controller", InputDevice::Controller, false);
    ASSERT_GE(set_controller_profile(get_controller_identity(controller_), remembered), 0);
    std::vector<SDL_GameController*> asked;
    // Returning false keeps the table defaults for that input, and returning true makes the list
    // replace them entirely. C_UP therefore ends with an empty slot 1, although its table default
    // has button 8 there.
    set_controller_default_override([&](SDL_GameController* controller, GameInput input, std::vector<InputField>& list) {
        asked.push_back(controller);
        if (input != GameInput::C_UP) {
            return false;
        }
        list = {{button, 3}};
        return true;
    });
    reset_profile_bindings(remembered, InputDevice::Controller);
    EXPECT_EQ(get_input_binding(remembered, GameInput::C_UP, 0), (InputField{button, 3}));
    EXPECT_EQ(get_input_binding(remembered, GameInput::C_UP, 1), InputField{});
    EXPECT_EQ(get_input_binding(remembered, GameInput::C_DOWN, 1), (InputField{button, 10}));
    // The callback is consulted for inputs it declines too, so the number of calls equals the
    // number of inputs.
    EXPECT_EQ(asked.size(), game_input_count);
    EXPECT_EQ(asked.front(), controller_);

    asked.clear();
    // No controller remembers this profile, so there is none to pass to the callback and the table
    // defaults apply.
    reset_profile_bindings(other, InputDevice::Controller);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(get_input_binding(other, GameInput::C_UP, 1), (InputField{button, 8}));
    // Keyboard defaults never ask.
    reset_input_binding(add_profile("keys", "Keys", InputDevice::Keyboard, false), InputDevice::Keyboard, GameInput::C_UP);
    EXPECT_TRUE(asked.empty());
}

} // namespace profile_defaults_test
