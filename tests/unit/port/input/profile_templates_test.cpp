// Templates and working profiles: the name rule, key generation, saving over and
// deleting templates that players and remembered controllers still use, and
// applying templates without touching the menu bindings.
#include <gtest/gtest.h>

#include <string>

#include "trelicinput/controller_identity.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "trelicinput/profile_templates.h"
#include "virtual_pad_support.h"

namespace profile_templates_test {

using namespace trelicinput;

constexpr uint32_t key = 1, button = 3;

// Fills every binding of a profile with values derived from `seed`.
void fill(int32_t profile, int32_t seed) {
    // The field type follows the profile's device, so one helper serves both keyboard and
    // controller profiles.
    const uint32_t type = get_profile_device(profile) == InputDevice::Keyboard ? key : button;
    for (uint32_t i = 0; i < game_input_count; ++i) {
        // GameInput::A has index 4, so seed 10 gives it 14 in slot 0 and 24 in slot 1. Profiles
        // filled with different seeds differ in every slot, which lets a test tell whose bindings
        // a copy holds.
        set_input_binding(profile, game_input_at(i), 0, {type, seed + static_cast<int32_t>(i)});
        set_input_binding(profile, game_input_at(i), 1, {type, seed * 2 + static_cast<int32_t>(i)});
    }
}

class TemplatesTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Runs before and after the test because profiles and players are global. Tests that expect
    // generated keys numbered from 1 depend on starting with a fresh table.
    static void reset() {
        profile_table() = ProfileTable{};
        const PlayerSlot none{};
        set_players_from_slots(&none, 1);
    }
    // Player 0 with the keyboard alone in the active table.
    static void keyboard_player_zero() {
        // No controller and the keyboard flag set. Since the list has one entry, player 1 and
        // above count as players without a device.
        const PlayerSlot slot{nullptr, true, 0};
        set_players_from_slots(&slot, 1);
    }
};

TEST_F(TemplatesTest, NameRule) {
    struct Case {
        std::string name;
        bool valid;
        std::string trimmed;
    };
    // 64 characters is the longest name accepted. The length is measured after trimming, so the
    // same word between two blanks passes, while one more letter fails.
    const std::string word64(64, 'w');
    const Case cases[] = {
        {"  Word  ", true, "Word"},
        {"\t\r\n\f\vTwo words\v", true, "Two words"},
        {"", false, ""},
        {" \t \t", false, ""},
        {" " + word64 + " ", true, word64},
        {word64 + "x", false, word64 + "x"},
        {"bad\x01name", false, "bad\x01name"},
        {"del\x7f", false, "del\x7f"},
        {"Räder", true, "Räder"},
    };
    for (const auto& c : cases) {
        // The output is written on failure as well: a blank name must turn "stale" into an empty
        // string, and a rejected name comes back trimmed but otherwise unchanged. Blanks inside a
        // name are kept.
        std::string trimmed = "stale";
        EXPECT_EQ(validate_profile_name(c.name, trimmed), c.valid) << c.name;
        EXPECT_EQ(trimmed, c.trimmed) << c.name;
    }
}

TEST_F(TemplatesTest, NamesClashByDeviceWithAsciiCaseFolded) {
    const int32_t keys = add_profile("keys", "Keys", InputDevice::Keyboard, false);
    const int32_t pad = add_profile("pad", "Pad", InputDevice::Controller, false);
    fill(keys, 10);
    fill(pad, 20);
    int32_t keyboard_template = -1, controller_template = -1, index = -1;
    ASSERT_TRUE(save_profile_as_template(keys, " Fast ", keyboard_template, false));
    // The same name is free here because names are compared within one device.
    ASSERT_TRUE(save_profile_as_template(pad, "Fast", controller_template, false));
    EXPECT_EQ(get_profile_name(keyboard_template), "Fast");
    EXPECT_TRUE(is_custom_profile(keyboard_template));
    // The list holds templates alone, so the working profile "Keys" is missing from it although it
    // is a keyboard profile too.
    EXPECT_EQ(get_profile_indices(InputDevice::Keyboard), std::vector<int32_t>{keyboard_template});

    const int32_t other = add_profile("other", "Other", InputDevice::Keyboard, false);
    fill(other, 30);
    // "fAST" folds to the same name as "Fast". Without replace the save is refused, the output
    // index stays -1 and the template keeps its bindings, so A still reads 14.
    EXPECT_FALSE(save_profile_as_template(other, "fAST", index, false));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(get_input_binding(keyboard_template, GameInput::A, 0).input_id, 10 + 4);

    // With replace the template is overwritten in place: it keeps its index, takes the new
    // spelling of the name, and A changes from 14 to 34. The controller template of that name is
    // left alone.
    ASSERT_TRUE(save_profile_as_template(other, "fAST", index, true));
    EXPECT_EQ(index, keyboard_template);
    EXPECT_EQ(get_profile_name(keyboard_template), "fAST");
    EXPECT_EQ(get_input_binding(keyboard_template, GameInput::A, 0).input_id, 30 + 4);
    EXPECT_EQ(get_profile_name(controller_template), "Fast");
    EXPECT_EQ(get_input_binding(controller_template, GameInput::A, 0).input_id, 20 + 4);

    // A working profile of the name is never overwritten, even with replace.
    EXPECT_FALSE(save_profile_as_template(other, "keys", index, true));
    // "Räder" and "rÄder" differ: only ASCII letters fold.
    ASSERT_TRUE(save_profile_as_template(keys, "Räder", index, false));
    EXPECT_TRUE(save_profile_as_template(keys, "rÄder", index, false));

    // Renaming follows the same clash rule; the profile's own name does not clash.
    EXPECT_TRUE(rename_profile(keyboard_template, " FAST "));
    EXPECT_EQ(get_profile_name(keyboard_template), "FAST");
    // Working profiles take part in the clash as well: "OTHER" folds to the name of the working
    // profile "Other".
    EXPECT_FALSE(rename_profile(keyboard_template, "OTHER"));
    EXPECT_FALSE(rename_profile(keys, "Anything")); // not a template
    add_profile("SERIAL_X_VID_1_PID_2_VERSION_0_CRC16_0", "Controller", InputDevice::Controller, false);
    EXPECT_FALSE(rename_profile(controller_template, "controller"));
    EXPECT_TRUE(rename_profile(controller_template, "Keys")); // a keyboard profile's name
}

TEST_F(TemplatesTest, GeneratedKeysNeverRepeatInARun) {
    const int32_t keys = add_profile("keys", "Keys", InputDevice::Keyboard, false);
    int32_t first = -1, second = -1;
    ASSERT_TRUE(save_profile_as_template(keys, "One", first, false));
    EXPECT_EQ(get_profile(first).key, "custom_keyboard_1");
    ASSERT_TRUE(delete_profile(first));
    // The index stops being valid once its profile is deleted, so deleting it a second time
    // reports failure instead of removing something else.
    EXPECT_FALSE(is_valid_profile(first));
    EXPECT_FALSE(delete_profile(first));
    ASSERT_TRUE(save_profile_as_template(keys, "One", second, false));
    // The deleted template's number is not handed out again, even though its key is free.
    EXPECT_EQ(get_profile(second).key, "custom_keyboard_2");
    // A key already taken is skipped.
    add_profile("working_controller_3", "Taken", InputDevice::Controller, false);
    // The numbers are shared by templates and working profiles of both devices. The two templates
    // above used 1 and 2, and 3 is taken by the profile just added, which leaves 4.
    EXPECT_EQ(make_profile_key(InputDevice::Controller, false), "working_controller_4");
}

TEST_F(TemplatesTest, DeletingATemplateLeavesItsPlayersOnPrivateCopies) {
    keyboard_player_zero();
    const int32_t source = add_profile("keys", "Keys", InputDevice::Keyboard, false);
    fill(source, 40);
    int32_t t = -1;
    ASSERT_TRUE(save_profile_as_template(source, "Mine", t, false));
    set_player_profile_index(0, t, InputDevice::Keyboard);
    // Player 5 is outside the one-player list but still has a profile assigned, so deleting the
    // template must move that player as well.
    set_player_profile_index(5, t, InputDevice::Keyboard);

    ASSERT_TRUE(delete_profile(t));
    // The player is moved to a working profile whose key is built from the player index and the
    // device. It starts with the template's bindings, which are still those of the source, so the
    // controls do not change for the player.
    const int32_t copy = get_player_profile_index(0, InputDevice::Keyboard);
    EXPECT_EQ(get_profile(copy).key, "working_player_0_keyboard");
    EXPECT_EQ(get_profile_name(copy), "Keyboard");
    EXPECT_FALSE(is_custom_profile(copy));
    EXPECT_EQ(get_profile(copy).bindings, get_profile(source).bindings);
    EXPECT_EQ(get_profile(get_player_profile_index(5, InputDevice::Keyboard)).key, "working_player_5_keyboard");
    EXPECT_FALSE(is_valid_profile(t));
    EXPECT_TRUE(get_profile_indices(InputDevice::Keyboard).empty());
    // get_profile still returns a record for the deleted index, but a lookup by that record's key
    // no longer finds a profile.
    EXPECT_EQ(find_profile(get_profile(t).key), -1);
}

TEST_F(TemplatesTest, OverwritingATemplateFirstDetachesItsRememberedControllers) {
    const int32_t pad = add_profile("pad", "Pad", InputDevice::Controller, false);
    fill(pad, 50);
    int32_t t = -1;
    ASSERT_TRUE(save_profile_as_template(pad, "Race", t, false));
    // The controller key expected below is built from the fields after the first: "ABC", 1406,
    // 8201 and the two zeros, with the numbers in decimal.
    const ControllerIdentity identity{0x1234, "ABC", 1406, 8201, 0, 0};
    const int32_t entry = set_controller_profile(identity, t);
    ASSERT_GE(entry, 0);
    set_player_profile_index(2, t, InputDevice::Controller); // a player without a device

    // This must be a copy by value, because the save below overwrites the template's bindings in
    // place and the detached profiles are compared with the earlier ones.
    const ProfileBindings old_bindings = get_profile(t).bindings;
    const int32_t newer = add_profile("newer", "Newer", InputDevice::Controller, false);
    fill(newer, 60);
    int32_t index = -1;
    ASSERT_TRUE(save_profile_as_template(newer, "race", index, true));
    // The later checks need the template to have kept its index, so the test stops here if a new
    // one was made.
    ASSERT_EQ(index, t);

    // The remembered controller now points to a profile under its own key. It must hold the
    // bindings from before the overwrite, which shows that the copy is taken before the new
    // bindings are written.
    const int32_t detached = get_controller_entry(entry).profile;
    ASSERT_NE(detached, t);
    EXPECT_EQ(get_profile(detached).key, "SERIAL_ABC_VID_1406_PID_8201_VERSION_0_CRC16_0");
    EXPECT_EQ(get_profile_name(detached), "Controller");
    EXPECT_EQ(get_profile(detached).bindings, old_bindings);
    EXPECT_EQ(get_profile(t).bindings, get_profile(newer).bindings);
    // A player without a device has no controller key to use, so the copy gets a key made from the
    // player index.
    const int32_t player_copy = get_player_profile_index(2, InputDevice::Controller);
    EXPECT_EQ(get_profile(player_copy).key, "working_player_2_controller");
    EXPECT_EQ(get_profile(player_copy).bindings, old_bindings);
}

TEST_F(TemplatesTest, ApplyingAKeyboardTemplateCopiesOnlyGameplayInputs) {
    keyboard_player_zero();
    create_single_player_profiles();
    const int32_t sp = get_default_keyboard_profile_index();
    fill(sp, 100);
    // Taken by value because applying the template changes this profile itself.
    const ProfileBindings sp_before = get_profile(sp).bindings;
    const int32_t source = add_profile("keys", "Keys", InputDevice::Keyboard, false);
    fill(source, 200);
    int32_t t = -1;
    ASSERT_TRUE(save_profile_as_template(source, "Tpl", t, false));
    set_player_profile_index(0, sp, InputDevice::Keyboard);

    // On the single-player profile: that profile itself changes.
    ASSERT_TRUE(apply_profile_template(0, t));
    EXPECT_EQ(get_player_profile_index(0, InputDevice::Keyboard), sp);
    for (uint32_t i = 0; i < game_input_count; ++i) {
        // Inputs below gameplay_input_count come from the template and the rest, the menu inputs,
        // keep what they had. For A, slot 0 goes from 104 to 204.
        const auto& expected = i < gameplay_input_count ? get_profile(t).bindings[i] : sp_before[i];
        EXPECT_EQ(get_profile(sp).bindings[i], expected) << i;
    }

    // On a template: the player gets "keyboard_mp_player_0", the template stays.
    int32_t other = -1;
    ASSERT_TRUE(save_profile_as_template(sp, "Other", other, false));
    // The template was saved from the single-player profile, so it is refilled with its own seed.
    // Otherwise a menu binding could not be traced to one of the two.
    fill(other, 300);
    const ProfileBindings other_before = get_profile(other).bindings;
    set_player_profile_index(0, other, InputDevice::Keyboard);
    ASSERT_TRUE(apply_profile_template(0, t));
    // Templates are not edited by applying another one to a player who uses them. The player's own
    // profile takes gameplay inputs from the applied template and menu inputs from the template
    // the player was on.
    const int32_t mp = get_player_profile_index(0, InputDevice::Keyboard);
    EXPECT_EQ(get_profile(mp).key, "keyboard_mp_player_0");
    EXPECT_EQ(get_profile_name(mp), "Keyboard (Player 1)");
    EXPECT_EQ(get_profile(other).bindings, other_before);
    EXPECT_EQ(get_profile(mp).bindings[to_index(GameInput::A)], get_profile(t).bindings[to_index(GameInput::A)]);
    EXPECT_EQ(get_profile(mp).bindings[to_index(GameInput::TOGGLE_MENU)],
              other_before[to_index(GameInput::TOGGLE_MENU)]);

    // Refused: a player without a device, a player beyond 127, a removed template.
    EXPECT_FALSE(apply_profile_template(1, t));
    EXPECT_FALSE(apply_profile_template(128, t));
    // Player 0 has already moved to "keyboard_mp_player_0", so this deletion does not affect that
    // player's profile.
    ASSERT_TRUE(delete_profile(other));
    EXPECT_FALSE(apply_profile_template(0, other));
}

TEST_F(TemplatesTest, CopiesAndKeyboardPlayerProfiles) {
    const int32_t keys = add_profile("keys", "Keys", InputDevice::Keyboard, false);
    const int32_t pad = add_profile("pad", "Pad", InputDevice::Controller, false);
    fill(keys, 1);
    // Bindings cannot be copied between devices, and an index without a profile is refused in the
    // same way.
    EXPECT_FALSE(copy_profile_bindings(keys, pad, true));
    EXPECT_FALSE(copy_profile_bindings(keys, 99, true));

    // The first call creates the profile and the next one returns the same index. As elsewhere,
    // the key counts players from 0 and the name from 1.
    const int32_t mp = get_keyboard_player_profile(3);
    EXPECT_EQ(get_profile(mp).key, "keyboard_mp_player_3");
    EXPECT_EQ(get_profile_name(mp), "Keyboard (Player 4)");
    EXPECT_EQ(get_keyboard_player_profile(3), mp);
    ASSERT_TRUE(copy_profile_bindings(keys, mp, true));
    EXPECT_EQ(get_profile(mp).bindings, get_profile(keys).bindings);
    clear_button_and_menu_bindings(mp);
    for (uint32_t i = 0; i < game_input_count; ++i) {
        // Inputs before A, indices 0 to 3, survive the clearing, and from A on both slots are
        // empty. The conditional yields a temporary, whose lifetime the const reference extends to
        // the end of the loop body.
        const auto& expected = i < to_index(GameInput::A) ? get_profile(keys).bindings[i] : ProfileBindings::value_type{};
        EXPECT_EQ(get_profile(mp).bindings[i], expected) << i;
    }

    // Storing into a key held by a template or the other device picks a fresh working key.
    int32_t t = -1;
    ASSERT_TRUE(save_profile_as_template(keys, "T", t, false));
    // A template must not be overwritten by storing a working profile under its key. The template
    // took number 1, so the fresh key gets 2.
    const int32_t stored = store_working_profile(keys, get_profile(t).key, "Copy");
    EXPECT_EQ(get_profile(stored).key, "working_keyboard_2");
    // The key "pad" belongs to a controller profile, so this keyboard copy also becomes a new
    // profile, at the next index.
    EXPECT_EQ(store_working_profile(keys, "pad", "Copy2"), stored + 1);
    // An existing working profile of the key keeps its name.
    EXPECT_EQ(store_working_profile(keys, "keyboard_mp_player_3", "Renamed"), mp);
    EXPECT_EQ(get_profile_name(mp), "Keyboard (Player 4)");
}

// Adds fresh profiles and players to the virtual controllers supplied by the base fixture.
class ControllerTemplatesTest : public virtual_pad::VirtualPads {
protected:
    void SetUp() override {
        VirtualPads::SetUp();
        profile_table() = ProfileTable{};
    }
    void TearDown() override {
        const PlayerSlot none{};
        // Players are cleared before the base class tears down, so the player list no longer
        // refers to a pad obtained from attach().
        set_players_from_slots(&none, 1);
        profile_table() = ProfileTable{};
        VirtualPads::TearDown();
    }
};

TEST_F(ControllerTemplatesTest, ApplyingAndDeletingFollowTheRememberedController) {
    create_single_player_profiles();
    const int32_t sp = get_default_controller_profile_index();
    fill(sp, 10);
    SDL_GameController* pad = attach(0x0F0D, 0x00C1);
    ASSERT_NE(pad, nullptr);
    const ControllerIdentity identity = get_controller_identity(pad);
    set_players_from_controllers(&pad, 1);

    const int32_t source = add_profile("pad", "Pad", InputDevice::Controller, false);
    fill(source, 70);
    int32_t t = -1;
    ASSERT_TRUE(save_profile_as_template(source, "Rally", t, false));

    // Not remembered yet: nothing to apply to.
    EXPECT_FALSE(apply_profile_template(0, t));
    // Remembers the controller on the shared single-player profile, which gives the template
    // something to be applied to.
    const int32_t entry = set_controller_profile(identity, sp);
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(apply_profile_template(0, t));
    // Unlike the keyboard case, the single-player profile is not edited. The controller gets a
    // profile under its own key, with gameplay inputs from the template and menu inputs from the
    // single-player profile, and the player is moved along with it. A reads 74 there and stays 14
    // in the shared profile.
    const int32_t own = get_controller_entry(entry).profile;
    EXPECT_EQ(get_profile(own).key, make_controller_key(identity));
    EXPECT_EQ(get_player_profile_index(0, InputDevice::Controller), own);
    EXPECT_EQ(get_profile(own).bindings[to_index(GameInput::A)], get_profile(t).bindings[to_index(GameInput::A)]);
    EXPECT_EQ(get_profile(own).bindings[to_index(GameInput::TOGGLE_MENU)],
              get_profile(sp).bindings[to_index(GameInput::TOGGLE_MENU)]);
    EXPECT_EQ(get_profile(sp).bindings[to_index(GameInput::A)].front().input_id, 10 + 4); // untouched

    // The controller and its player both on the template: deleting it moves the
    // controller onto its own copy, and the player follows the controller.
    set_controller_profile(identity, t);
    set_player_profile_index(0, t, InputDevice::Controller);
    set_player_profile_index(1, t, InputDevice::Controller); // no device
    ASSERT_TRUE(delete_profile(t));
    // A profile under the controller's key already exists from the apply above, so it is reused
    // and its index stays the same.
    EXPECT_EQ(get_controller_entry(entry).profile, own);
    EXPECT_EQ(get_player_profile_index(0, InputDevice::Controller), own);
    // Deleting copies the whole set, menu inputs included, whereas applying copies gameplay inputs
    // alone. The bindings of the deleted template can still be read through its index.
    EXPECT_EQ(get_profile(own).bindings, get_profile(t).bindings);
    EXPECT_EQ(get_profile(get_player_profile_index(1, InputDevice::Controller)).key, "working_player_1_controller");

    // A keyboard template needs a keyboard profile on a controller-only player.
    const int32_t keys = add_profile("keys", "Keys", InputDevice::Keyboard, true);
    // Index -1 leaves the player without a keyboard profile, so there is nothing to apply a
    // keyboard template to. Assigning one is enough for the second attempt, even though the player
    // has just a controller.
    set_player_profile_index(0, -1, InputDevice::Keyboard);
    EXPECT_FALSE(apply_profile_template(0, keys));
    set_player_profile_index(0, get_default_keyboard_profile_index(), InputDevice::Keyboard);
    EXPECT_TRUE(apply_profile_template(0, keys));
}

} // namespace profile_templates_test
