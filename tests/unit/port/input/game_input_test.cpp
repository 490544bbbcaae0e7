// The static description of the 24 input actions: their file names, readable names and
// descriptions, which are menu actions, which may be cleared and which are hidden.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "trelicinput/game_input.h"

namespace game_input_test {
namespace {

using namespace trelicinput;

// Exercises the lookup functions of the input-action table from both sides of its bounds: text
// accessors throw past the end, while the clearable, menu and hidden queries answer for such
// values too. The table and the hidden set outlive a single test, so a test that changes a text or
// hides an action puts it back before it ends. Otherwise the later expectations on names and
// visibility would depend on the order of the tests.
TEST(GameInputTable, NamesTheFirstLastAndMenuInputsAsTheFileAndControlsPageDo) {
    EXPECT_EQ(get_game_input_name(GameInput::Y_AXIS_POS), "Y_AXIS_POS");
    EXPECT_EQ(get_game_input_name(GameInput::TAB_RIGHT_MENU), "TAB_RIGHT_MENU");
    EXPECT_EQ(get_game_input_display_name(GameInput::Y_AXIS_POS), "Up");
    EXPECT_EQ(get_game_input_display_name(GameInput::X_AXIS_NEG), "Left");
    EXPECT_EQ(get_game_input_display_name(GameInput::DPAD_RIGHT), "D-Pad Right");
    EXPECT_EQ(get_game_input_display_name(GameInput::TAB_RIGHT_MENU), "Tab Right (Menu)");
    EXPECT_EQ(get_game_input_description(GameInput::TOGGLE_MENU),
              "Open or close this configuration menu from in game.");
    EXPECT_EQ(get_game_input_description(GameInput::BACK_MENU),
              "In the trelic interface, returns to the header or backs out to a previous menu.");
    // The two loops meet at gameplay_input_count without a gap, so an action that moves across
    // that border must gain or lose its description.
    for (uint32_t i = 0; i < gameplay_input_count; ++i) {
        EXPECT_EQ(get_game_input_description(game_input_at(i)), "") << i;
    }
    for (uint32_t i = gameplay_input_count; i < game_input_count; ++i) {
        EXPECT_FALSE(get_game_input_description(game_input_at(i)).empty()) << i;
    }
}

TEST(GameInputTable, EveryTableAccessorRejectsTwentyFourWithTheArrayMessageAndChangesNothing) {
    const std::function<void(GameInput)> accessors[] = {
        [](GameInput input) { (void)get_game_input_name(input); },
        [](GameInput input) { (void)get_game_input_display_name(input); },
        [](GameInput input) { set_game_input_display_name(input, "x"); },
        [](GameInput input) { (void)get_game_input_description(input); },
        [](GameInput input) { set_game_input_description(input, "x"); },
    };
    for (const auto& accessor : accessors) {
        // 24 is the first index past entries 0 to 23. 0xFFFFFFFF would pass a bound check done on
        // a signed value, where it reads as -1.
        for (const uint32_t value : {24u, 25u, 0xFFFFFFFFu}) {
            try {
                accessor(game_input_at(value));
                // ADD_FAILURE does not leave the test, so the remaining values and accessors still
                // run.
                ADD_FAILURE() << "no throw for " << value;
            } catch (const std::out_of_range& error) {
                EXPECT_STREQ(error.what(), "invalid array<T, N> subscript");
            }
        }
    }
    // A setter that clamped 24 to the last entry would have left "x" here.
    EXPECT_EQ(get_game_input_display_name(GameInput::TAB_RIGHT_MENU), "Tab Right (Menu)");
}

TEST(GameInputTable, SettersReplaceTheTextsTheControlsPageShows) {
    // These must be copies, because the setters overwrite the texts before they are restored
    // below.
    const std::string name = get_game_input_display_name(GameInput::A);
    const std::string description = get_game_input_description(GameInput::A);
    set_game_input_display_name(GameInput::A, "Accelerate");
    set_game_input_description(GameInput::A, "Throttle");
    EXPECT_EQ(get_game_input_display_name(GameInput::A), "Accelerate");
    EXPECT_EQ(get_game_input_description(GameInput::A), "Throttle");
    EXPECT_EQ(get_game_input_display_name(GameInput::B), "B");
    set_game_input_display_name(GameInput::A, name);
    set_game_input_description(GameInput::A, description);
}

TEST(GameInputTable, OnlyToggleAndAcceptAreNotClearableAndMenuInputsAreEighteenToTwentyThree) {
    struct Case {
        uint32_t value;
        bool clearable;
        bool menu;
    };
    // The rows sit on the borders: 17 is the last gameplay action, 18 and 19 are the two fixed
    // ones, and 24 lies past the table yet must give clearable and not menu instead of throwing.
    const Case cases[] = {
        {0, true, false},   {17, true, false},  {18, false, true}, {19, false, true},
        {20, true, true},   {23, true, true},   {24, true, false}, {0xFFFFFFFFu, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_game_input_clearable(game_input_at(c.value)), c.clearable) << c.value;
        EXPECT_EQ(is_menu_game_input(game_input_at(c.value)), c.menu) << c.value;
    }
}

TEST(GameInputTable, NothingIsHiddenUntilAddedAndErasingRestoresIt) {
    // The bound is inclusive on purpose: index 24 must answer false and not throw.
    for (uint32_t i = 0; i <= game_input_count; ++i) {
        EXPECT_FALSE(is_game_input_hidden(game_input_at(i))) << i;
    }
    set_game_input_hidden(GameInput::Z, true);
    // Hiding an already hidden action is allowed, and Z must still be the only one hidden.
    set_game_input_hidden(GameInput::Z, true);
    for (uint32_t i = 0; i < game_input_count; ++i) {
        EXPECT_EQ(is_game_input_hidden(game_input_at(i)), game_input_at(i) == GameInput::Z) << i;
    }
    set_game_input_hidden(GameInput::Z, false);
    // Showing an action that is not hidden is allowed too.
    set_game_input_hidden(GameInput::Z, false);
    EXPECT_FALSE(is_game_input_hidden(GameInput::Z));
}

} // namespace
} // namespace game_input_test
