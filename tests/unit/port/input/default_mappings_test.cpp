// The default tables: their built-in contents, and that the first read freezes them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "trelicinput/default_mappings.h"

namespace default_mappings_test {

using namespace trelicinput;

// The first number of a binding, its kind; the second is the id within that kind. Axis ids start
// at 1 and carry the direction as their sign, since 0 could not have one: -4 is SDL axis 3 towards
// its negative end.
constexpr uint32_t key = 1, button = 3, axis = 4;

TEST(DefaultMappings, AnyReadFreezesBothTables) {
    DefaultMappings mappings;
    mappings.set_keyboard(GameInput::A, {{key, 27}, {key, 28}, {key, 29}});
    mappings.set_controller(GameInput::A, {});
    EXPECT_EQ(mappings.get(InputDevice::Keyboard, GameInput::A).size(), 3u);
    EXPECT_TRUE(mappings.get(InputDevice::Controller, GameInput::A).empty());

    // A second object is needed because the reads above have already frozen the first. Even a read
    // for device None, which finds nothing, must freeze both tables.
    DefaultMappings fresh;
    EXPECT_TRUE(fresh.get(InputDevice::None, GameInput::Y_AXIS_POS).empty());
    // EXPECT_THROW checks only the type, so the inner handler compares the message and then
    // rethrows for the outer check to see.
    EXPECT_THROW(
        {
            try {
                fresh.set_keyboard(GameInput::A, {{key, 27}});
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Cannot set default mapping after it has been used.");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THROW(fresh.set_controller(GameInput::A, {}), std::runtime_error);
    // The refused call must leave the table as it was: still 44, not 27.
    EXPECT_EQ(fresh.get(InputDevice::Keyboard, GameInput::A), (FieldList{{key, 44}}));
    EXPECT_TRUE(fresh.get(InputDevice::Keyboard, GameInput::None).empty());
}

TEST(DefaultMappings, BuiltInMenuKeysAndControllerPairs) {
    DefaultMappings mappings;
    struct Case {
        InputDevice device;
        GameInput input;
        FieldList expected;
    };
    // One key may serve several inputs, as 40 does for START and ACCEPT_MENU, and one input may
    // have two bindings, as C_UP has an axis direction and a button.
    const Case cases[] = {
        {InputDevice::Keyboard, GameInput::START, {{key, 40}}},
        {InputDevice::Keyboard, GameInput::ACCEPT_MENU, {{key, 40}}},
        {InputDevice::Keyboard, GameInput::BACK_MENU, {{key, 106}}},
        {InputDevice::Keyboard, GameInput::TAB_LEFT_MENU, {{key, 107}}},
        {InputDevice::Keyboard, GameInput::TAB_RIGHT_MENU, {{key, 108}}},
        {InputDevice::Keyboard, GameInput::B, {{key, 225}}},
        {InputDevice::Controller, GameInput::Y_AXIS_POS, {{axis, -2}}},
        {InputDevice::Controller, GameInput::R, {{axis, 6}}},
        {InputDevice::Controller, GameInput::C_UP, {{axis, -4}, {button, 8}}},
        {InputDevice::Controller, GameInput::C_RIGHT, {{axis, 3}, {button, 1}}},
        {InputDevice::Controller, GameInput::APPLY_MENU, {{button, 3}, {button, 6}}},
        {InputDevice::Controller, GameInput::TOGGLE_MENU, {{button, 4}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mappings.get(c.device, c.input), c.expected) << get_game_input_name(c.input);
    }
    // Every input needs a default on both devices, so a newly added one without an entry in either
    // table fails here with its index.
    for (uint32_t i = 0; i < game_input_count; ++i) {
        EXPECT_FALSE(mappings.get(InputDevice::Keyboard, game_input_at(i)).empty()) << i;
        EXPECT_FALSE(mappings.get(InputDevice::Controller, game_input_at(i)).empty()) << i;
    }
}

} // namespace default_mappings_test
