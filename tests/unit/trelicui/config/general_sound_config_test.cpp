// The general and sound configurations: which options exist for each set of flags, their
// defaults, the getters before and after the tabs are made, and wrong-type reads.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "trelicui/config_modal.h"
#include "trelicui/general_config.h"
#include "trelicui/sound_config.h"

namespace general_sound_config_test {
namespace {

namespace config = trelicui::config;

// Checks which options the general and sound tabs offer, what their getters return and how they
// fail. The getters take no store argument: they read the tab last created through
// create_general_tab() or create_sound_tab(), which is state shared by the whole process. A test
// therefore creates the tab first, changes it through the returned store and reads it back through
// the getters. TearDown() forgets the modal and both tabs, so the next test starts with none.
class GeneralSoundConfigTest : public testing::Test {
protected:
    void TearDown() override {
        config::forget_config_modal();
        config::forget_general_tab();
        config::forget_sound_tab();
    }
    // Walks the schema by position, so comparing the result checks the order and the number of
    // options as well as their ids.
    static std::vector<std::string> option_ids(const trelic::config::Config& store) {
        std::vector<std::string> ids;
        for (size_t i = 0; i < store.get_schema().options.size(); ++i) ids.push_back(store.get_option(i).id);
        return ids;
    }
};

// One combination of the three flags with the ids it must produce. Three ids are in every
// combination; each flag that is set adds one more at its fixed place.
struct FlagsCase {
    config::GeneralTabOptions flags;
    std::vector<std::string> ids;
};

TEST_F(GeneralSoundConfigTest, TheFlagsChooseTheOptionalOptionsInTableOrder) {
    const FlagsCase cases[] = {
        {{false, false, false}, {"debug_mode", "joystick_deadzone", "background_input_mode"}},
        {{true, false, false}, {"debug_mode", "rumble_strength", "joystick_deadzone", "background_input_mode"}},
        {{true, true, true},
         {"debug_mode", "rumble_strength", "gyro_sensitivity", "mouse_sensitivity", "joystick_deadzone",
          "background_input_mode"}},
    };
    for (const FlagsCase& c : cases) {
        const trelic::config::Config& general = config::create_general_tab(c.flags, "General");
        EXPECT_EQ(option_ids(general), c.ids);
        EXPECT_EQ(config::has_rumble_strength(), c.flags.has_rumble_strength);
        EXPECT_EQ(config::has_gyro_sensitivity(), c.flags.has_gyro_sensitivity);
        EXPECT_EQ(config::has_mouse_sensitivity(), c.flags.has_mouse_sensitivity);
        // The debug option is part of the store in every case but hidden, so its getter works
        // although no row shows it.
        EXPECT_TRUE(general.get_option_by_id("debug_mode").hidden);
        EXPECT_FALSE(general.requires_confirmation());
        // Drops the registered store, so the next case builds its options from its own flags
        // instead of meeting the earlier entry.
        config::forget_config_modal();
    }
}

TEST_F(GeneralSoundConfigTest, GettersReadTheDefaultsAndFollowChanges) {
    trelic::config::Config& general = config::create_general_tab({true, true, true}, "General");
    EXPECT_EQ(config::get_rumble_strength(), 25.0);
    EXPECT_EQ(config::get_gyro_sensitivity(), 25.0);
    EXPECT_EQ(config::get_mouse_sensitivity(), 0.0) << "not a handheld: mouse aiming off";
    EXPECT_EQ(config::get_joystick_deadzone(), 5.0);
    EXPECT_FALSE(config::get_debug_mode());
    EXPECT_TRUE(config::get_background_input_mode()) << "\"On\" by default";
    EXPECT_EQ(&config::get_general_config(), &general);

    // Looked up by the same constant that the setter call below uses. The getter turns the chosen
    // position into a bool: choice 1, "On", reads as true.
    const auto& mode = general.get_option_by_id(config::background_input_mode_option_id);
    const auto& choices = std::get<trelic::config::EnumOptionData>(mode.data).options;
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].key, "Off");
    EXPECT_EQ(choices[1].name, "On");
    const auto& rumble = general.get_option_by_id("rumble_strength");
    EXPECT_EQ(rumble.description, "Controls the strength of rumble when using a controller that supports it. "
                                  "<b>Setting this to zero will disable rumble.</b>");
    // Only the length is compared, markup included, so a wording change that alters it needs a new
    // number here.
    EXPECT_EQ(general.get_option_by_id("gyro_sensitivity").description.size(), 271u);
    EXPECT_EQ(general.get_option_by_id("mouse_sensitivity").description.size(), 324u);

    // An enum option takes the uint32_t alternative of the value variant, hence the explicit type;
    // 0 is "Off".
    general.set_option_value(config::background_input_mode_option_id, uint32_t{0});
    general.set_option_value("debug_mode", true);
    general.set_option_value(config::joystick_deadzone_option_id, 12.0);
    EXPECT_FALSE(config::get_background_input_mode());
    EXPECT_TRUE(config::get_debug_mode());
    EXPECT_TRUE(config::get_general_bool_option("debug_mode"));
    EXPECT_EQ(config::get_joystick_deadzone(), 12.0);
}

// A missing option and one of another type give the same exception. With all flags off
// rumble_strength does not exist, while joystick_deadzone exists but holds a number.
TEST_F(GeneralSoundConfigTest, WrongOrMissingOptionsReadAsBadVariantAccess) {
    config::create_general_tab({false, false, false}, "General");
    EXPECT_THROW(config::get_rumble_strength(), std::bad_variant_access);
    EXPECT_THROW(config::get_general_bool_option("joystick_deadzone"), std::bad_variant_access);
    EXPECT_THROW(config::get_general_bool_option("no_such_option"), std::bad_variant_access);
}

// Depends on TearDown() having dropped the tabs of earlier tests in the same process.
TEST_F(GeneralSoundConfigTest, GettersRefuseBeforeTheirTabExists) {
    // Returns the text of the runtime_error that the call throws. A call that simply returns gives
    // "no error", so the comparison fails with a readable value; exceptions of other types pass
    // through to gtest.
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    const std::string general = "General config has not been created yet. Call create_general_tab() first.";
    EXPECT_EQ(message([] { config::get_debug_mode(); }), general);
    EXPECT_EQ(message([] { config::get_background_input_mode(); }), general);
    EXPECT_EQ(message([] { config::has_rumble_strength(); }), general);
    EXPECT_EQ(message([] { config::get_main_volume(); }),
              "sound config has not been created yet. Call create_sound_tab() first.");

    trelic::config::Config& sound = config::create_sound_tab("Sound");
    EXPECT_EQ(sound.get_id(), "sound");
    // The default holds as soon as the tab is created; nothing has to be loaded first.
    EXPECT_EQ(config::get_main_volume(), 100.0);
    sound.set_option_value("main_volume", 40.0);
    EXPECT_EQ(config::get_main_volume(), 40.0);
    EXPECT_EQ(&config::get_sound_config(), &sound);
}

} // namespace
} // namespace general_sound_config_test
