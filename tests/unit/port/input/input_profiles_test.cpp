// The profile table: binding access at its limits, the key rules of adding and
// removing profiles, the single-player profiles and the per-player indices.
#include <gtest/gtest.h>

#include <stdexcept>

#include "trelicinput/input_profiles.h"

namespace input_profiles_test {

using namespace trelicinput;

// Tests the global profile table, in which each profile is addressed by the index that add_profile
// returns and holds its bindings per game input. The fixture puts an empty table in place before
// and after each test, so indices and counts start afresh and nothing reaches other tests. Most
// tests add one or two profiles, try calls at or past a limit, then read the table back to show
// that a refused call changed nothing. An index stays bound to its record even after removal, and
// the per-player indices depend on this.
class ProfileTableTest : public ::testing::Test {
protected:
    void SetUp() override { profile_table() = ProfileTable{}; }
    void TearDown() override { profile_table() = ProfileTable{}; }
};

// A game input has two bindings, 0 and 1. An index past them is tolerated: reading gives an empty
// field and writing does nothing.
TEST_F(ProfileTableTest, BindingIndexTwoReadsEmptyAndWritesNothing) {
    const int32_t p = add_profile("k", "K", InputDevice::Keyboard, false);
    set_input_binding(p, GameInput::A, 0, {1, 44});
    set_input_binding(p, GameInput::A, 2, {1, 9});
    EXPECT_EQ(get_input_binding(p, GameInput::A, 2), (InputField{0, 0}));
    // A write through the shared field must not show up in any profile nor stick.
    get_input_binding(p, GameInput::A, 2) = {3, 3};
    EXPECT_EQ(get_input_binding(p, GameInput::A, 3), (InputField{0, 0}));
    EXPECT_EQ(get_input_binding(p, GameInput::A, 0), (InputField{1, 44}));
    EXPECT_EQ(get_input_binding(p, GameInput::A, 1), (InputField{0, 0}));
}

TEST_F(ProfileTableTest, GameInputAbove23RaisesAndChangesNothing) {
    const int32_t p = add_profile("k", "K", InputDevice::Keyboard, false);
    set_input_binding(p, GameInput::TAB_RIGHT_MENU, 0, {1, 5});
    // 24 is the first value past the last game input.
    const auto beyond = game_input_at(24);
    // Unlike a binding index out of range, which is quietly ignored, a game input out of range
    // throws from each of these four calls.
    EXPECT_THROW(get_input_binding(p, beyond, 0), std::out_of_range);
    EXPECT_THROW(set_input_binding(p, beyond, 0, {1, 1}), std::out_of_range);
    EXPECT_THROW(clear_input_binding(p, beyond), std::out_of_range);
    EXPECT_THROW(get_game_input_name(beyond), std::out_of_range);
    // The binding set before the throwing calls is still {1, 5}, so none of them wrote to it.
    EXPECT_EQ(get_input_binding(p, GameInput::TAB_RIGHT_MENU, 0), (InputField{1, 5}));
    clear_input_binding(p, GameInput::TAB_RIGHT_MENU);
    EXPECT_EQ(get_input_binding(p, GameInput::TAB_RIGHT_MENU, 0), (InputField{}));
}

TEST_F(ProfileTableTest, AddingAnExistingKeyKeepsTheRecordOrRefusesTheOtherDevice) {
    const int32_t p = add_profile("pad", "First", InputDevice::Controller, false);
    // Adding a known key for the same device returns the existing index and ignores the new name
    // and custom flag, so the call can be repeated.
    EXPECT_EQ(add_profile("pad", "Second", InputDevice::Controller, true), p);
    EXPECT_EQ(get_profile_name(p), "First");
    EXPECT_FALSE(is_custom_profile(p));
    // Three refusals, each giving -1: the key belongs to a profile of the other device, the key is
    // empty, or the device is None.
    EXPECT_EQ(add_profile("pad", "Second", InputDevice::Keyboard, false), -1);
    EXPECT_EQ(add_profile("", "Empty", InputDevice::Keyboard, false), -1);
    EXPECT_EQ(add_profile("odd", "Odd", InputDevice::None, false), -1);
    // The count is still 1, so neither the repeated add nor the refused ones left a record.
    EXPECT_EQ(get_profile_count(), 1);
}

TEST_F(ProfileTableTest, ARemovedKeyComesBackUnderANewIndex) {
    const int32_t old_index = add_profile("custom_keyboard_1", "Mine", InputDevice::Keyboard, true);
    EXPECT_EQ(get_profile_indices(InputDevice::Keyboard), std::vector<int32_t>{old_index});
    // Removal only marks the record. Its index is not given out again, so an old index held
    // elsewhere cannot come to mean another profile.
    mark_profile_removed(old_index);
    EXPECT_FALSE(is_valid_profile(old_index));
    EXPECT_FALSE(is_custom_profile(old_index));
    EXPECT_EQ(find_profile("custom_keyboard_1"), -1);
    EXPECT_TRUE(get_profile_indices(InputDevice::Keyboard).empty());

    const int32_t new_index = add_profile("custom_keyboard_1", "Again", InputDevice::Keyboard, true);
    EXPECT_GT(new_index, old_index);
    // The count includes the removed record: one removed and one live make 2. To list only live
    // profiles use get_profile_indices.
    EXPECT_EQ(get_profile_count(), 2);
    EXPECT_FALSE(is_valid_profile(old_index));
    EXPECT_TRUE(get_profile_indices(InputDevice::None).empty());
}

TEST_F(ProfileTableTest, SinglePlayerProfilesAreCreatedOnceAndGivenToPlayerZero) {
    create_single_player_profiles();
    const int32_t keyboard = get_default_keyboard_profile_index();
    const int32_t controller = get_default_controller_profile_index();
    ASSERT_GE(keyboard, 0);
    ASSERT_GE(controller, 0);
    EXPECT_EQ(get_profile(keyboard).key, "keyboard_sp");
    EXPECT_EQ(get_profile_name(keyboard), "Keyboard (SP)");
    EXPECT_EQ(get_profile_device(controller), InputDevice::Controller);
    EXPECT_EQ(get_profile_name(controller), "Controller (SP)");
    EXPECT_EQ(get_player_profile_index(0, InputDevice::Keyboard), keyboard);
    EXPECT_EQ(get_player_profile_index(0, InputDevice::Controller), controller);
    // Only player 0 gets the new profiles; other players keep -1, which means none.
    EXPECT_EQ(get_player_profile_index(1, InputDevice::Controller), -1);

    // The second call finds both keys present, so the indices stay the same and no third record
    // appears.
    create_single_player_profiles();
    EXPECT_EQ(get_default_keyboard_profile_index(), keyboard);
    EXPECT_EQ(get_profile_count(), 2);
}

TEST_F(ProfileTableTest, PlayerProfileIndicesTakeOnlyValidProfilesOfTheirDevice) {
    const int32_t pad = add_profile("pad", "Pad", InputDevice::Controller, false);
    const int32_t keys = add_profile("keys", "Keys", InputDevice::Keyboard, true);
    // 127 is the highest player index. It gets a valid profile first, so that a refused call below
    // would show if it replaced the value.
    set_player_profile_index(127, pad, InputDevice::Controller);
    EXPECT_EQ(get_player_profile_index(127, InputDevice::Controller), pad);

    set_player_profile_index(127, keys, InputDevice::Controller); // other device
    set_player_profile_index(127, 99, InputDevice::Controller);   // out of range
    set_player_profile_index(128, pad, InputDevice::Controller);  // no such player
    set_player_profile_index(-1, pad, InputDevice::Controller);
    // The four calls above were refused without an error, and player 127 still has the pad
    // profile.
    EXPECT_EQ(get_player_profile_index(127, InputDevice::Controller), pad);

    set_player_profile_index(3, keys, InputDevice::Keyboard);
    mark_profile_removed(keys);
    set_player_profile_index(4, keys, InputDevice::Keyboard); // removed
    EXPECT_EQ(get_player_profile_index(4, InputDevice::Keyboard), -1);
    // -1 is the one value outside the table that is accepted: it clears the player's profile.
    set_player_profile_index(127, -1, InputDevice::Controller);
    EXPECT_EQ(get_player_profile_index(127, InputDevice::Controller), -1);

    // Reading for a player out of range or for device None gives -1 and does not throw.
    EXPECT_EQ(get_player_profile_index(128, InputDevice::Controller), -1);
    EXPECT_EQ(get_player_profile_index(-1, InputDevice::Controller), -1);
    EXPECT_EQ(get_player_profile_index(0, InputDevice::None), -1);
}

} // namespace input_profiles_test
