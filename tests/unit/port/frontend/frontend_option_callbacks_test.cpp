// The settings UI's change callbacks and hooks: graphics values reach the renderer
// only when not Temporary, the stored hr_option texts, paks saved once and then
// published, cheats saved, the draw-distance table, the volume, and the two
// raphnet adapter hooks on virtual SDL controllers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "pallix/graphics_config.h"
#include "qev/audio/audio_output.h"
#include "qev/cheats/cheats.h"
#include "qev/frontend/option_callbacks.h"
#include "qev/hooks/frustum_state.h"
#include "qev/input/input_config.h"
#include "qev/input/raphnet_adapter.h"
#include "qev/settings/config_folder.h"
#include "qev/settings/input_settings_file.h"
#include "settings_test_support.h"
#include "trelic/config/config.h"
#include "trelic/game_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicui/config_modal.h"

namespace frontend_option_callbacks_test {
namespace {

namespace fs = std::filesystem;
using namespace qev::frontend;
using trelic::config::OptionChangeContext;
using trelic::config::OptionValue;
using trelicinput::GameInput;
using trelicinput::InputField;

// The tests write settings files: the folder must be a temporary one.
void require_temporary_config_folder() {
    // Both paths are resolved first, so a temporary folder reached through a symbolic link still
    // compares equal; the weak form also accepts a folder that doesn't exist yet.
    const fs::path folder = fs::weakly_canonical(qev::get_config_dir());
    const fs::path temp = fs::weakly_canonical(fs::temp_directory_path());
    // rfind with position 0 can match only at the start, so this asks whether the settings
    // folder's path begins with the temporary folder's path.
    ASSERT_EQ(folder.string().rfind(temp.string(), 0), 0u) << folder << " is not a temporary folder";
    trelic::register_config_path(qev::get_config_dir());
}

// ---- graphics ------------------------------------------------------------------

class GraphicsOptionCallback : public ::testing::Test {
protected:
    // The renderer's configuration belongs to the whole process. It is kept here and put back in
    // TearDown, and each test starts from a default-constructed one, which the tests expect to
    // hold Pillarbox and Auto.
    void SetUp() override {
        before_ = pallix::renderer::get_graphics_config();
        pallix::renderer::GraphicsConfig start;
        pallix::renderer::set_graphics_config(start);
        // The default choice 2 agrees with the renderer's starting Pillarbox, so a later
        // difference can only come from a callback.
        store_.add_enum_option("present_fill_mode", "Window Fit", "", {{0, "Crop", "Crop"}, {1, "Stretch", "Stretch"}, {2, "Pillarbox", "Pillarbox"}}, 2);
        store_.add_enum_option("divot_option", "VI Divot Filter", "", {{0, "Auto", "Auto"}, {1, "On", "On"}, {2, "Off", "Off"}}, 0);
        store_.set_option_change_callback("present_fill_mode", make_graphics_option_callback("present_fill_mode"));
        store_.set_option_change_callback("divot_option", make_graphics_option_callback("divot_option"));
    }
    void TearDown() override { pallix::renderer::set_graphics_config(before_); }

    static pallix::renderer::PresentFillMode fill() { return pallix::renderer::get_graphics_config().present_fill_mode; }

    // The tests rely on this store keeping a set value pending until it is applied or reverted.
    trelic::config::Config store_{"Graphics", "graphics", true};
    pallix::renderer::GraphicsConfig before_;
};

TEST_F(GraphicsOptionCallback, StretchDiscardedLeavesTheRendererAndAppliedSetsIt) {
    using pallix::renderer::PresentFillMode;
    // Choice 1 is only pending here. Had the callback passed it on, fill() would already read
    // Stretch.
    store_.set_option_value("present_fill_mode", uint32_t{1});
    EXPECT_EQ(fill(), PresentFillMode::Pillarbox);
    store_.revert_pending_values();
    EXPECT_EQ(fill(), PresentFillMode::Pillarbox);

    // The revert dropped the pending 1, so it has to be set again before there is anything to
    // apply.
    store_.set_option_value("present_fill_mode", uint32_t{1});
    store_.apply_option_value("present_fill_mode");
    EXPECT_EQ(fill(), PresentFillMode::Stretch);
    // Applying the fill mode must leave its neighbour alone: the callback changes one field of the
    // current configuration instead of writing a fresh one.
    EXPECT_EQ(pallix::renderer::get_graphics_config().divot_option, pallix::renderer::DivotFilter::Auto);
}

TEST_F(GraphicsOptionCallback, EachIdWritesItsOwnFieldAndOtherAlternativesAreIgnored) {
    auto divot = make_graphics_option_callback("divot_option");
    // The callback is called directly, without the store: new value, previous value, context. Load
    // counts as a real change, so 2 reaches the renderer as Off.
    divot(uint32_t{2}, uint32_t{0}, OptionChangeContext::Load);
    EXPECT_EQ(pallix::renderer::get_graphics_config().divot_option, pallix::renderer::DivotFilter::Off);
    EXPECT_EQ(fill(), pallix::renderer::PresentFillMode::Pillarbox);

    auto present = make_graphics_option_callback("present_fill_mode");
    // The enum callback takes only the uint32_t alternative. If true were converted to 1, the fill
    // mode would become Stretch.
    present(true, uint32_t{0}, OptionChangeContext::Permanent);
    present(2.0, uint32_t{0}, OptionChangeContext::Permanent);
    EXPECT_EQ(fill(), pallix::renderer::PresentFillMode::Pillarbox);
    // A refused value doesn't disable the callback: the same object still accepts 0 and sets Crop.
    present(uint32_t{0}, uint32_t{2}, OptionChangeContext::Permanent);
    EXPECT_EQ(fill(), pallix::renderer::PresentFillMode::Crop);
}

// Matching is by exact text, and whatever isn't recognised falls back to 2. So "original" gives 2
// and not 0, the number 1 gives 2 and not 1, and an array holding "Original" isn't looked into. An
// empty string and null take the same fallback without throwing.
TEST(HrOptionParser, StoredTextsAndEverythingElse) {
    const struct {
        nlohmann::json stored;
        uint32_t expected;
    } cases[] = {
        {"Original", 0}, {"16:9", 1}, {"Clamp16x9", 1}, {"Full", 2}, {"Expand", 2},
        {"full", 2},     {"original", 2}, {"", 2},      {7, 2},      {1, 2},
        {nullptr, 2},    {nlohmann::json::array({"Original"}), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        EXPECT_EQ(parse_hr_option(c.stored), OptionValue(c.expected));
    }
}

// ---- sound -----------------------------------------------------------------------

TEST(SoundCallbacks, TheVolumeFollowsEveryChangeWhateverTheContext) {
    ::testing::internal::CaptureStderr();
    // Zero has its own message. It must appear even for a Temporary change, unlike the graphics
    // callbacks, which hold such values back.
    on_main_volume_changed(0.0, 50.0, OptionChangeContext::Temporary);
    on_main_volume_changed(std::string("80"), 0.0, OptionChangeContext::Permanent); // not a double: ignored
    // The log shows whole percents, so 42.4 appears as 42%.
    on_main_volume_changed(42.4, 0.0, OptionChangeContext::Load);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("main volume: 0% -- the game will be silent"), std::string::npos) << log;
    EXPECT_NE(log.find("main volume: 42%\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("80%"), std::string::npos) << log;
    // The volume outlives this test, so it is set back to 100. The capture ended above, so a line
    // logged here isn't part of the checked text.
    on_main_volume_changed(100.0, 0.0, OptionChangeContext::Load);

}

// ---- paks and cheats ---------------------------------------------------------------

class SettingsFileCallbacks : public ::testing::Test {
protected:
    // The folder check comes first because the next steps delete and write input.json. The
    // starting state has ControllerPak on port 1, both saved and published. The file is then
    // removed again, so its mere existence later shows that a callback saved something.
    void SetUp() override {
        require_temporary_config_folder();
        input_path_ = qev::get_config_dir() / "input.json";
        fs::remove(input_path_);
        qev::input_config::InputConfig config;
        config.ports[1].pak = qev::input_config::PakType::ControllerPak;
        ASSERT_TRUE(qev::input_config::save_input_config(config));
        // Saving and publishing are separate steps; without this one, published_pak(1) wouldn't be
        // sure to start at ControllerPak.
        qev::input_config::apply_input_config(config);
        fs::remove(input_path_);
    }
    // The cheat switches and both input configurations are shared by the whole process, so they
    // are reset here along with the files. The error_code overloads keep a failed removal from
    // throwing out of the teardown.
    void TearDown() override {
        std::error_code ignored;
        fs::remove(input_path_, ignored);
        fs::remove(qev::cheats::cheats_path(), ignored);
        for (unsigned i = 0; i < qev::cheats::cheat_count; ++i) {
            qev::cheats::set_cheat_enabled(i, false);
        }
        qev::input_config::replace_saved_input_config({});
        qev::input_config::apply_input_config({});
    }

    // Reads the configuration in use, not the saved one, so a test can tell a pak that was only
    // saved from one that was also published.
    static qev::input_config::PakType published_pak(uint32_t port) {
        return qev::input_config::get_current_input_config()->ports[port].pak;
    }

    fs::path input_path_;
};

TEST_F(SettingsFileCallbacks, APakChangeIsSavedOnceThenPublishedAndRepeatsWriteNothing) {
    using qev::input_config::PakType;
    // The argument is a port index counted from 0, so 1 stands for player 2.
    auto player_2 = make_pak_option_callback(1);
    // Three refusals in a row: a Temporary change, a choice of 3 and a bool. Each would otherwise
    // write input.json or move port 1 away from ControllerPak.
    player_2(uint32_t{2}, uint32_t{1}, OptionChangeContext::Temporary);
    player_2(uint32_t{3}, uint32_t{1}, OptionChangeContext::Permanent);
    player_2(true, uint32_t{1}, OptionChangeContext::Permanent);
    EXPECT_FALSE(fs::exists(input_path_));
    EXPECT_EQ(published_pak(1), PakType::ControllerPak);

    // Choice 2 becomes RumblePak in three places: by name in the file, in the saved configuration
    // and in the published one. Port 0 must come through unchanged, since the whole configuration
    // is written for one port's change.
    player_2(uint32_t{2}, uint32_t{1}, OptionChangeContext::Permanent);
    ASSERT_TRUE(fs::exists(input_path_));
    EXPECT_EQ(nlohmann::json::parse(settings_test::read_file(input_path_))["ports"][1]["pak"], "RumblePak");
    EXPECT_EQ(qev::input_config::get_saved_input_config().ports[1].pak, PakType::RumblePak);
    EXPECT_EQ(published_pak(1), PakType::RumblePak);
    EXPECT_EQ(published_pak(0), PakType::ControllerPak);

    // With the file gone, even a rewrite with identical contents would be noticed. Choosing 2
    // again must not bring it back, whether Permanent or at Load.
    fs::remove(input_path_);
    player_2(uint32_t{2}, uint32_t{2}, OptionChangeContext::Permanent);
    player_2(uint32_t{2}, uint32_t{2}, OptionChangeContext::Load);
    EXPECT_FALSE(fs::exists(input_path_));
}

TEST_F(SettingsFileCallbacks, ACheatIsSwitchedAndCheatsCfgRewrittenUnlessTemporaryOrUnchangedAtLoad) {
    const fs::path path = qev::cheats::cheats_path();
    // A file left from earlier would make the existence check below meaningless.
    fs::remove(path);
    auto super_speed = make_cheat_option_callback(5);
    // Neither call may switch the cheat: the first is Temporary, and the second carries the
    // integer 1 where a bool is required.
    super_speed(true, false, OptionChangeContext::Temporary);
    super_speed(uint32_t{1}, false, OptionChangeContext::Permanent);
    EXPECT_FALSE(qev::cheats::is_cheat_enabled(5));
    EXPECT_FALSE(fs::exists(path));

    super_speed(true, false, OptionChangeContext::Permanent);
    EXPECT_TRUE(qev::cheats::is_cheat_enabled(5));
    EXPECT_NE(settings_test::read_file(path).find("super_speed=1\n"), std::string::npos);
    // Load isn't ignored as such: the cheat is on and the loaded value is off, so it is switched
    // and the file rewritten with 0.
    super_speed(false, true, OptionChangeContext::Load);
    EXPECT_FALSE(qev::cheats::is_cheat_enabled(5));
    EXPECT_NE(settings_test::read_file(path).find("super_speed=0\n"), std::string::npos);

    // A loaded value that agrees with cheats.cfg leaves the file alone.
    settings_test::write_file(path, "a file the port could not read\n");
    super_speed(false, false, OptionChangeContext::Load);
    EXPECT_EQ(settings_test::read_file(path), "a file the port could not read\n");
}

// ---- draw distance -------------------------------------------------------------------

TEST(DrawDistance, ChoicesGiveTheirMultipliersAndThreeOrMoreGiveFour) {
    const struct {
        uint32_t choice;
        float multiplier;
    } cases[] = {{0, 1.0f}, {1, 1.5f}, {2, 2.0f}, {3, 4.0f}, {4, 4.0f}, {0xFFFFFFFFu, 4.0f}};
    // The largest uint32_t checks that a choice beyond the table gets 4 and isn't used as an
    // index. All the multipliers are exact in binary, so comparing floats with EXPECT_EQ is sound.
    for (const auto& c : cases) {
        EXPECT_EQ(draw_distance_multiplier(c.choice), c.multiplier) << c.choice;
    }
}

// In a child: the frustum hook reads its trace switch once, at the first change.
TEST(DrawDistance, TheGraphicsStoresChoiceReachesTheGame) {
    const test::ChildResult result = test::run_in_child([] {
        trelicui::config::forget_config_modal();
        trelic::config::Config& graphics = trelicui::config::create_config_tab("Graphics", "graphics", true);
        graphics.add_enum_option("draw_distance", "Draw Distance", "",
                                 {{0, "1x", "1x"}, {1, "1.5x", "1.5x"}, {2, "2x", "2x"}, {3, "4x", "4x"}}, 0);
        // The first step already differs from the default choice 0, and each later one differs
        // from the step before, so a value left standing can't pass. Ending on 0 shows that the
        // distance also goes back down.
        const struct {
            uint32_t choice;
            float multiplier;
        } steps[] = {{1, 1.5f}, {3, 4.0f}, {0, 1.0f}};
        for (const auto& step : steps) {
            graphics.set_option_value("draw_distance", step.choice);
            graphics.apply_option_value("draw_distance");
            // It takes no argument, so the choice must come from the graphics tab created above.
            // The value has to be applied there first, because a set value may still be pending.
            apply_draw_distance();
            EXPECT_EQ(qev::frustum_state::draw_distance.load(), step.multiplier) << step.choice;
        }
        // Failed expectations are recorded in the child's own memory, where the parent can't see
        // them, so the exit code carries the verdict. _Exit also skips static destructors and exit
        // handlers.
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

// ---- raphnet adapter hooks --------------------------------------------------------------

class RaphnetHooks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        trelicinput::profile_table() = trelicinput::ProfileTable{};
    }
    // The order matters: handles are closed before their devices go, and the subsystem is shut
    // down last because the calls before it need it. Device indices move down after a detach, so
    // index 0 is the next one each time. The flush drops device events that a later test could
    // otherwise receive.
    void TearDown() override {
        for (SDL_GameController* controller : opened_) {
            SDL_GameControllerClose(controller);
        }
        while (SDL_NumJoysticks() > 0) {
            SDL_JoystickDetachVirtual(0);
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        trelicinput::profile_table() = trelicinput::ProfileTable{};
    }

    // The adapter as it shows itself (a plain joystick that our mapping makes a game
    // controller), or an ordinary game controller.
    SDL_GameController* attach(bool raphnet) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = raphnet ? SDL_JOYSTICK_TYPE_UNKNOWN : SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = raphnet ? 2 : SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = raphnet ? 14 : SDL_CONTROLLER_BUTTON_MAX;
        // The vendor and product ids are what the adapter check and the mapping have to go by; the
        // pad gets a different pair so that it isn't taken for an adapter.
        desc.vendor_id = raphnet ? qev::raphnet::raphnet_vendor_id : 0x045E;
        desc.product_id = raphnet ? qev::raphnet::raphnet_product_ids[0] : 0x028E;
        desc.name = raphnet ? "raphnet adapter" : "ordinary pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        if (raphnet) {
            // This must come before the open: SDL opens a joystick as a game controller only if it
            // has a mapping, and one of unknown type gets none by itself.
            qev::raphnet::register_raphnet_mappings();
        }
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        // A function that returns a value can't use ASSERT, so a failed open is reported and null
        // is returned. SDL_GameControllerClose ignores null, so storing it does no harm.
        EXPECT_NE(controller, nullptr) << SDL_GetError();
        opened_.push_back(controller);
        return controller;
    }

    // Returns both binding slots of an input, so that a comparison also catches a change to the
    // second slot.
    static std::vector<InputField> bindings(int32_t profile, GameInput input) {
        return {trelicinput::get_input_binding(profile, input, 0), trelicinput::get_input_binding(profile, input, 1)};
    }

    // Owns the opened handles; TearDown closes them.
    std::vector<SDL_GameController*> opened_;
};

// Type 3 is how a field names a controller button, with the SDL button number as its index.
constexpr InputField button(int32_t index) { return {3, index}; }

TEST_F(RaphnetHooks, AnAdaptersNewProfileGetsItsCButtonsAndBackOthersKeepTheirs) {
    SDL_GameController* adapter = attach(true);
    SDL_GameController* pad = attach(false);
    // Checks the fixture itself: if the two devices weren't told apart, the rest of the test would
    // prove nothing.
    ASSERT_TRUE(qev::raphnet::is_raphnet_adapter(adapter));
    ASSERT_FALSE(qev::raphnet::is_raphnet_adapter(pad));

    const int32_t adapter_profile = trelicinput::add_profile("adapter", "Controller", trelicinput::InputDevice::Controller, false);
    const int32_t pad_profile = trelicinput::add_profile("pad", "Controller", trelicinput::InputDevice::Controller, false);
    // Both slots of each input get marker values that differ from the hook's own bindings, so
    // whatever the hook writes or clears shows up below.
    for (const int32_t profile : {adapter_profile, pad_profile}) {
        for (uint32_t input = 0; input < trelicinput::game_input_count; ++input) {
            trelicinput::set_input_binding(profile, static_cast<GameInput>(input), 0, {4, 1});
            trelicinput::set_input_binding(profile, static_cast<GameInput>(input), 1, {4, -1});
        }
    }
    apply_raphnet_profile_bindings(adapter, adapter_profile);
    apply_raphnet_profile_bindings(pad, pad_profile);
    // A null controller must be accepted and must leave the profile as it was.
    apply_raphnet_profile_bindings(nullptr, pad_profile);

    const std::vector<InputField> untouched{{4, 1}, {4, -1}};
    const struct {
        GameInput input;
        int32_t button;
    } table[] = {{GameInput::C_UP, 3}, {GameInput::C_DOWN, 2}, {GameInput::C_LEFT, 7}, {GameInput::C_RIGHT, 8},
                 {GameInput::BACK_MENU, 1}};
    for (uint32_t input = 0; input < trelicinput::game_input_count; ++input) {
        SCOPED_TRACE(trelicinput::get_game_input_name(static_cast<GameInput>(input)));
        std::vector<InputField> expected = untouched;
        for (const auto& row : table) {
            if (row.input == static_cast<GameInput>(input)) {
                // For a listed input the hook fills slot 0 and empties slot 1. C_UP, for example,
                // goes from {4, 1} and {4, -1} to {3, 3} and an empty field, so no old second
                // binding remains.
                expected = {button(row.button), {}};
            }
        }
        EXPECT_EQ(bindings(adapter_profile, static_cast<GameInput>(input)), expected);
        EXPECT_EQ(bindings(pad_profile, static_cast<GameInput>(input)), untouched);
    }
}

TEST_F(RaphnetHooks, TheDefaultOverrideAnswersOnlyForAnAdaptersFiveInputs) {
    SDL_GameController* adapter = attach(true);
    SDL_GameController* pad = attach(false);
    const std::vector<InputField> before{{4, 5}, {3, 9}};
    for (uint32_t input = 0; input < trelicinput::game_input_count; ++input) {
        const auto game_input = static_cast<GameInput>(input);
        SCOPED_TRACE(trelicinput::get_game_input_name(game_input));
        const bool in_table = game_input == GameInput::C_UP || game_input == GameInput::C_DOWN ||
                              game_input == GameInput::C_LEFT || game_input == GameInput::C_RIGHT ||
                              game_input == GameInput::BACK_MENU;
        std::vector<InputField> fields = before;
        // For an adapter's listed input the hook returns true and replaces the list, so two fields
        // become one. For other inputs it returns false and the two fields stay.
        EXPECT_EQ(raphnet_default_binding(adapter, game_input, fields), in_table);
        EXPECT_EQ(fields.size(), in_table ? 1u : 2u);
        if (in_table) {
            EXPECT_EQ(fields[0].input_type, 3u);
        }
        // Starts again from the original fields. Both refusals run on the same list, so one
        // comparison afterwards covers the pad and the null controller.
        fields = before;
        EXPECT_FALSE(raphnet_default_binding(pad, game_input, fields));
        EXPECT_FALSE(raphnet_default_binding(nullptr, game_input, fields));
        EXPECT_EQ(fields, before);
    }
    std::vector<InputField> fields = before;
    ASSERT_TRUE(raphnet_default_binding(adapter, GameInput::BACK_MENU, fields));
    // The whole list is compared, so the old fields must be gone and not merely followed by the
    // new one. SDL numbers button B as 1, the same button the profile hook gives BACK_MENU.
    EXPECT_EQ(fields, std::vector<InputField>{button(SDL_CONTROLLER_BUTTON_B)});
}

} // namespace
} // namespace frontend_option_callbacks_test
