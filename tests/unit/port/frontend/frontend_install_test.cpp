// The settings UI's one-time install, each case in a child process of its own (the
// registry, the default bindings and the trace switch are once per process): the seven
// tabs in order, the port's options with their defaults from graphics.json's values,
// input.json and cheats.cfg, the trace lines, when controls.json is imported from
// input.json, and the keyboard profile that drives port 1 afterwards.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "config/config_modal_registry.h"
#include "pallix/graphics_config.h"
#include "qev/app/first_run.h"
#include "qev/cheats/cheats.h"
#include "qev/frontend/default_bindings.h"
#include "qev/frontend/input_ui_wiring.h"
#include "qev/frontend/install.h"
#include "qev/hooks/frustum_state.h"
#include "qev/input/binding_evaluation.h"
#include "qev/input/input_config.h"
#include "trelicinput/profiles_file.h"
#include "qev/settings/config_folder.h"
#include "qev/settings/input_settings_file.h"
#include "settings_test_support.h"
#include "trelic/config/config.h"
#include "trelic/game_registry.h"
#include "trelicinput/default_mappings.h"
#include "trelicinput/device_registry.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "trelicui/assign_players_modal.h"
#include "trelicui/config_modal.h"
#include "trelicui/config_page_controls.h"
#include "trelicui/general_config.h"
#include "trelicui/graphics_config.h"
#include "trelicui/launcher_services.h"
#include "trelicui/sound_config.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"

namespace frontend_install_test {
namespace {

namespace fs = std::filesystem;
using settings_test::read_file;
using settings_test::write_file;
using trelic::config::Config;
using trelic::config::OptionValue;
using trelicinput::GameInput;
using trelicinput::InputDevice;
using trelicinput::InputField;

// Both SetUp and TearDown clear these names from the settings folder. A test that makes the port
// write a further file there has to add its name here, or the file stays behind for the next test.
const std::vector<std::string> settings_files = {
    "general.json", "graphics.json", "sound.json", "accessories.json", "cheats.json", "controls.json",
    "input.json",   "cheats.cfg",    "qev_ui_trace.log", "player_layout.json"};

// Removes each name plain and with the two suffixes, so "input.json" also takes "input.json.bak"
// and "input.json.temp" with it. The error code is ignored because most of these files are usually
// absent. The folder itself and files with other names stay.
void remove_settings_files() {
    std::error_code ignored;
    for (const std::string& name : settings_files) {
        for (const char* suffix : {"", ".bak", ".temp"}) {
            fs::remove(qev::get_config_dir() / (name + suffix), ignored);
        }
    }
}

// What the port's start-up has done by the time it installs the settings UI: the
// settings files read (input.json existing or not), the runtime's folder registered,
// and nothing of the UI's registry or the input library's tables used yet.
struct StartUp {
    // Decides two things together in start_up: whether input.json is written, and the first-run
    // flag, which is its negation.
    bool input_json = true;
    // Left empty, no cheats.cfg is written and load_cheats runs without one from this test.
    std::string cheats_cfg;
    // Handed to the renderer before the install, which takes the defaults of the port's graphics
    // options from it.
    pallix::renderer::GraphicsConfig graphics;
};

// Puts the process into the state that install() expects, so it has to run first. The tabs and
// tables are emptied before anything else, because install() may succeed only once per registry
// and the tests check the profiles it creates from nothing.
void start_up(const StartUp& start) {
    trelicui::config::forget_config_modal();
    trelicui::config::forget_general_tab();
    trelicui::config::forget_sound_tab();
    trelicui::config::forget_graphics_tab();
    trelicinput::default_mappings() = trelicinput::DefaultMappings{};
    trelicinput::profile_table() = trelicinput::ProfileTable{};
    trelic::register_config_path(qev::get_config_dir());
    pallix::renderer::set_graphics_config(start.graphics);
    // With input.json absent this is a first run, the one case below in which a missing
    // controls.json is not created.
    qev::set_first_run(!start.input_json);
    if (start.input_json) {
        qev::input_config::InputConfig stored;
        // All three pak kinds appear across the ports, so the accessories tab can be checked
        // against stored values and not against one common default. They come back as choices 2,
        // 0, 1 and 2.
        stored.ports[0].pak = qev::input_config::PakType::RumblePak;
        stored.ports[1].pak = qev::input_config::PakType::None;
        stored.ports[2].pak = qev::input_config::PakType::ControllerPak;
        stored.ports[3].pak = qev::input_config::PakType::RumblePak;
        qev::input_config::write_input_config(stored);
    }
    // Runs whether or not the file was just written, so a first run also goes through the reading
    // code.
    qev::input_config::read_input_config();
    if (!start.cheats_cfg.empty()) {
        write_file(qev::cheats::cheats_path(), start.cheats_cfg);
    }
    // Has to follow the write above; the cheats tab takes its defaults from the state loaded here.
    qev::cheats::load_cheats();
    qev::frontend::install_input_profiles_loader();
}

class Install : public ::testing::Test {
protected:
    // Both paths are made canonical first, so a temporary folder reached through a symbolic link
    // still compares equal at the front. rfind with position 0 matches only at the start of the
    // string, which makes it a prefix test.
    void SetUp() override {
        const fs::path folder = fs::weakly_canonical(qev::get_config_dir());
        const fs::path temp = fs::weakly_canonical(fs::temp_directory_path());
        ASSERT_EQ(folder.string().rfind(temp.string(), 0), 0u) << folder << " is not a temporary folder";
        remove_settings_files();
    }
    // The child leaves through _Exit and never gets to its own TearDown, so the files it wrote are
    // removed here, in the parent.
    void TearDown() override { remove_settings_files(); }

    // The body runs after the start-up and the install, in a child with QEV_DBG_UI unset.
    static test::ChildResult run_installed(const StartUp& start, const std::function<void()>& checks,
                                           test::ChildOptions options = test::ChildOptions().unset("QEV_DBG_UI")) {
        // The lambda holds start and checks by reference. That works because the result is
        // returned only once the child has ended, while both are still alive.
        return test::run_in_child(
            [&] {
                start_up(start);
                qev::frontend::install();
                checks();
                // _Exit does not flush the C streams, so without this line buffered failure
                // messages and trace lines could be lost to the parent.
                std::fflush(nullptr);
                // Failures recorded in the child are unknown to the parent's test, so they travel
                // as exit code 1 and each test checks for 0. A failed ASSERT in checks returns
                // only from that lambda and still arrives here.
                std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
            },
            options);
    }
};

// Keeps the order of the schema, so comparing the result checks the order of the options as well
// as their presence.
std::vector<std::string> option_ids(const Config& config) {
    std::vector<std::string> ids;
    for (const trelic::config::ConfigOption& option : config.get_schema().options) {
        ids.push_back(option.id);
    }
    return ids;
}

// Works for enum options only: std::get throws std::bad_variant_access for another kind. It also
// checks that key and name agree for each choice, so a caller that compares names has checked the
// keys too.
std::vector<std::string> choice_names(const Config& config, const std::string& id) {
    std::vector<std::string> names;
    const auto& data = std::get<trelic::config::EnumOptionData>(config.get_option_by_id(id).data);
    for (const trelic::config::EnumOption& choice : data.options) {
        EXPECT_EQ(choice.key, choice.name);
        names.push_back(choice.name);
    }
    return names;
}

TEST_F(Install, SevenTabsInOrderWithThePortsOptionsAndTheirDefaults) {
    StartUp start;
    // On is the second choice, so the expected value 1 cannot be mistaken for an option that
    // simply starts at its first choice, Auto.
    start.graphics.divot_option = pallix::renderer::DivotFilter::On;
    start.graphics.present_fill_mode = pallix::renderer::PresentFillMode::Crop;
    // Two cheats on, one written out as off and the rest not mentioned: the unmentioned ones must
    // come out off as well.
    start.cheats_cfg = "unlock_all=1\nsolo_race=0\nshow_fps=1\n";
    const test::ChildResult result = run_installed(start, [] {
        std::vector<std::string> tabs;
        for (const trelicui::config::PendingTab& tab : trelicui::config::config_modal_registry().pending_tabs) {
            tabs.push_back(tab.name);
        }
        EXPECT_EQ(tabs, (std::vector<std::string>{"General", "Graphics", "Sound", "Controls", "Accessories", "Mods",
                                                  "Cheats"}));

        EXPECT_TRUE(trelicui::config::has_rumble_strength());
        EXPECT_FALSE(trelicui::config::has_gyro_sensitivity());
        EXPECT_FALSE(trelicui::config::has_mouse_sensitivity());

        Config& graphics = trelicui::config::get_config("graphics");
        EXPECT_TRUE(graphics.requires_confirmation());
        const std::vector<std::string> ids = option_ids(graphics);
        // Needed before the iterator arithmetic below: with fewer than three options, end() - 3
        // would point before the start of the vector.
        ASSERT_GE(ids.size(), 3u);
        // Only the last three are compared, so options added ahead of the port's own do not break
        // this check.
        EXPECT_EQ(std::vector<std::string>(ids.end() - 3, ids.end()),
                  (std::vector<std::string>{"divot_option", "present_fill_mode", "draw_distance"}));
        // The value of an enum option is the index into its choices: 1 is "On" in Auto, On, Off.
        EXPECT_EQ(graphics.get_option_value("divot_option"), OptionValue(uint32_t{1}));
        EXPECT_EQ(graphics.get_option_value("present_fill_mode"), OptionValue(uint32_t{0}));
        EXPECT_EQ(graphics.get_option_value("draw_distance"), OptionValue(uint32_t{0}));
        EXPECT_EQ(choice_names(graphics, "divot_option"), (std::vector<std::string>{"Auto", "On", "Off"}));
        EXPECT_EQ(choice_names(graphics, "present_fill_mode"),
                  (std::vector<std::string>{"Crop", "Stretch", "Pillarbox"}));
        EXPECT_EQ(choice_names(graphics, "draw_distance"), (std::vector<std::string>{"1x", "1.5x", "2x", "4x"}));
        EXPECT_EQ(graphics.get_option_by_id("draw_distance").name, "Draw Distance");
        EXPECT_EQ(graphics.get_option_by_id("draw_distance").description,
                  "How far into the distance the game draws. The original hardware drew 300 units ahead; the "
                  "higher settings extend that, and extend the distance the game submits scenery for to match, so "
                  "it stops appearing out of the fog. <trelic-color primary>1.5x</trelic-color> is the highest "
                  "setting verified not to drop objects; above it, courses with long views can make cars and trees "
                  "disappear for a moment, and <trelic-color primary>Thornmere</trelic-color> is automatically "
                  "limited to 1.5x whatever you pick here.");

        Config& sound = trelicui::config::get_config("sound");
        EXPECT_EQ(option_ids(sound), (std::vector<std::string>{"main_volume", "mute_unfocused"}));
        EXPECT_EQ(sound.get_option_value("mute_unfocused"), OptionValue(true));

        Config& accessories = trelicui::config::get_config("accessories");
        EXPECT_TRUE(accessories.requires_confirmation());
        EXPECT_EQ(option_ids(accessories),
                  (std::vector<std::string>{"player_1_pak", "player_2_pak", "player_3_pak", "player_4_pak"}));
        EXPECT_EQ(accessories.get_option_by_id("player_3_pak").name, "Player 3 Pak");
        EXPECT_EQ(choice_names(accessories, "player_1_pak"),
                  (std::vector<std::string>{"None", "Controller Pak", "Rumble Pak"}));
        // Indexes into None, Controller Pak, Rumble Pak, in port order. They mirror what start_up
        // stored: rumble, none, controller, rumble.
        const uint32_t paks[] = {2, 0, 1, 2};
        for (uint32_t port = 0; port < 4; ++port) {
            EXPECT_EQ(accessories.get_option_value("player_" + std::to_string(port + 1) + "_pak"),
                      OptionValue(paks[port]));
        }

        Config& cheats = trelicui::config::get_config("cheats");
        EXPECT_TRUE(cheats.requires_confirmation());
        // The order matters beyond this check: the loop below relies on index 0 being unlock_all
        // and index 7 being show_fps.
        EXPECT_EQ(option_ids(cheats),
                  (std::vector<std::string>{"unlock_all", "unlock_arenas", "reveal_cheat_menu", "solo_race",
                                            "infinite_laps", "super_speed", "steering_assist", "show_fps",
                                            "no_glare"}));
        for (unsigned i = 0; i < qev::cheats::cheat_count; ++i) {
            const qev::cheats::CheatInfo* cheat = qev::cheats::get_cheat(static_cast<int>(i));
            EXPECT_EQ(cheats.get_option_by_id(cheat->id).name, cheat->name);
            // True just for the two cheats that cheats.cfg switched on. A cheat inserted before
            // show_fps shifts these indexes.
            EXPECT_EQ(cheats.get_option_value(cheat->id), OptionValue(i == 0 || i == 7)) << cheat->id;
        }
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

TEST_F(Install, StoredValuesRunTheCallbacksAtLoadAndHrOptionTextsAreRead) {
    // Written by the parent before the child starts, so the install finds them as the values of an
    // earlier session.
    write_file(qev::get_config_dir() / "graphics.json", R"({"hr_option": "16:9", "present_fill_mode": "Stretch",
        "draw_distance": "2x"})");
    write_file(qev::get_config_dir() / "cheats.json", R"({"super_speed": true})");
    StartUp start;
    const test::ChildResult result = run_installed(start, [] {
        Config& graphics = trelicui::config::get_config("graphics");
        EXPECT_EQ(graphics.get_option_value("hr_option"), OptionValue(uint32_t{1}));
        // Reads the renderer's own configuration and not the option, so it passes only if the
        // stored value was also applied.
        EXPECT_EQ(pallix::renderer::get_graphics_config().present_fill_mode,
                  pallix::renderer::PresentFillMode::Stretch);
        // Index 5 is super_speed. This start-up writes no cheats.cfg, so the cheat can only have
        // been switched on by the stored cheats.json.
        EXPECT_TRUE(qev::cheats::is_cheat_enabled(5));
        // The change also reaches cheats.cfg, so the two files agree after the load.
        EXPECT_NE(read_file(qev::cheats::cheats_path()).find("super_speed=1\n"), std::string::npos);
        // The choice "2x" arrives as the factor 2, which a float holds exactly, so comparing with
        // == is sound.
        EXPECT_EQ(qev::frustum_state::draw_distance.load(), 2.0f);
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

// Runs the four combinations through the same steps, each from an emptied folder. The trace tells
// whether the profiles were loaded or created, and the file's presence and content tell whether it
// was written.
TEST_F(Install, ControlsJsonIsImportedOnlyWhenMissingWhileInputJsonExisted) {
    const fs::path controls = qev::get_config_dir() / "controls.json";
    const struct Case {
        const char* name;
        bool input_json;
        const char* controls_text; // null: no controls.json
        const char* trace;
        bool controls_after;
    } cases[] = {
        {"present but empty", true, "", "controls config created from defaults", true},
        {"missing, input.json existed", true, nullptr, "controls config created from defaults", true},
        {"neither", false, nullptr, "controls config created from defaults", false},
        {"present and readable", false, "saved", "controls config loaded", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remove_settings_files();
        // "saved" is a marker and not the text of the file: it asks for a real profile file, made
        // by the library itself.
        if (c.controls_text != nullptr && std::string(c.controls_text) == "saved") {
            // Done in a child so that the profiles created for the file do not stay in the
            // parent's table.
            const test::ChildResult saved = test::run_in_child([&] {
                trelicinput::profile_table() = trelicinput::ProfileTable{};
                trelicinput::create_single_player_profiles();
                std::_Exit(trelicinput::save_profiles(controls) ? 0 : 1);
            });
            ASSERT_TRUE(test::exited_with(saved, 0));
        } else if (c.controls_text != nullptr) {
            // The empty text lands here: the file exists but holds no profiles, so defaults are
            // used and the file must still be left as it was.
            write_file(controls, c.controls_text);
        }
        StartUp start;
        start.input_json = c.input_json;
        // Taken after the file is prepared and before the install, for the comparison at the end.
        const std::string before = c.controls_text != nullptr ? read_file(controls) : "";
        const test::ChildResult result = run_installed(start, [] {});
        ASSERT_TRUE(test::exited_with(result, 0)) << result.describe();
        const std::string expected_trace = std::string("[frontend] install: begin\n") + "[frontend] " + c.trace +
                                           "\n" + "[frontend] install: done\n";
        std::string trace;
        // Picks the trace lines out of standard error, which may hold other output. Each piece
        // runs through its newline; if the last line had none, npos + 1 wraps to 0, the count
        // becomes huge and substr stops at the end of the text.
        for (size_t at = result.err.find("[frontend] "); at != std::string::npos;
             at = result.err.find("[frontend] ", at + 1)) {
            trace += result.err.substr(at, result.err.find('\n', at) + 1 - at);
        }
        // Comparing the whole text also catches a repeated, additional or misplaced trace line.
        EXPECT_EQ(trace, expected_trace) << result.err;
        EXPECT_EQ(fs::exists(controls), c.controls_after);
        if (c.controls_text != nullptr) {
            EXPECT_EQ(read_file(controls), before) << "an existing controls.json is not imported over";
        }
    }
}

TEST_F(Install, WithTheTraceSwitchTheLinesGoToTheLogInTheSettingsFolder) {
    // These options take the place of the default argument, which would have unset QEV_DBG_UI.
    const test::ChildResult result =
        run_installed(StartUp{}, [] {}, test::ChildOptions().set("QEV_DBG_UI", ""));
    ASSERT_TRUE(test::exited_with(result, 0)) << result.describe();
    EXPECT_EQ(result.err.find("[frontend]"), std::string::npos) << result.err;
    const std::string log = read_file(qev::get_config_dir() / "qev_ui_trace.log");
    // Position 0 requires the log to begin with this line; the last line is only searched for, so
    // other lines may lie between.
    EXPECT_EQ(log.rfind("[frontend] install: begin\n", 0), 0u) << log;
    EXPECT_NE(log.find("[frontend] install: done\n"), std::string::npos) << log;
}

// Follows a key from the default bindings to the value the game would read: first the profile's
// content, then an evaluation for player 0 with keys held down.
TEST_F(Install, TheKeyboardHasAProfileWithThePortsBindingsThatDrivesPort1) {
    const test::ChildResult result = run_installed(StartUp{}, [] {
        const int32_t keyboard = trelicinput::get_player_profile_index(0, InputDevice::Keyboard);
        ASSERT_EQ(keyboard, trelicinput::get_default_keyboard_profile_index());
        EXPECT_EQ(trelicinput::get_profile_name(keyboard), "Keyboard (SP)");
        for (const auto& [input, field] : qev::frontend::default_keyboard_bindings()) {
            SCOPED_TRACE(trelicinput::get_game_input_name(input));
            EXPECT_EQ(trelicinput::get_input_binding(keyboard, input, 0), field);
            // The second binding slot stays empty, so each input has exactly the port's one key.
            EXPECT_EQ(trelicinput::get_input_binding(keyboard, input, 1), InputField{});
        }
        for (const auto& [input, field] : qev::frontend::default_controller_bindings()) {
            EXPECT_EQ(trelicinput::get_default_mapping(InputDevice::Controller, input), std::vector<InputField>{field});
        }

        qev::frontend::install_input_ui_services();
        trelicinput::PlayerSlot slot;
        // The keyboard is the only device given to the player, so whatever is evaluated below
        // comes from the keys.
        slot.keyboard = true;
        trelicinput::set_players_from_slots(&slot, 1);
        int key_count = 0;
        // SDL returns a pointer to its own key array, valid while the program runs. Writing into
        // it imitates held keys without a window or events, which is why the const is cast away.
        Uint8* keys = const_cast<Uint8*>(SDL_GetKeyboardState(&key_count));
        // SDL_SCANCODE_LEFT is larger than SDL_SCANCODE_X, so this one check covers both writes
        // below.
        ASSERT_GT(key_count, SDL_SCANCODE_LEFT);
        uint16_t buttons = 0;
        float x = 0.0f;
        float y = 0.0f;
        const auto all = static_cast<uint8_t>(trelicinput::EvaluationMode::AllDevices);
        trelicinput::update_device_state();
        // A first evaluation with nothing pressed shows that the results below come from the two
        // keys.
        trelicinput::evaluate_player_bindings(0, buttons, x, y, all);
        EXPECT_EQ(buttons, 0);
        keys[SDL_SCANCODE_X] = 1;    // A
        keys[SDL_SCANCODE_LEFT] = 1; // stick left
        // The device state has to be refreshed after the keys change and before the bindings are
        // evaluated again.
        trelicinput::update_device_state();
        trelicinput::evaluate_player_bindings(0, buttons, x, y, all);
        // Only the button of the X key is set: the arrow key moves the stick and adds no button
        // bit.
        EXPECT_EQ(buttons, 0x8000);
        EXPECT_EQ(x, -1.0f);
        EXPECT_EQ(y, 0.0f);
        keys[SDL_SCANCODE_X] = 0;
        keys[SDL_SCANCODE_LEFT] = 0;
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

TEST_F(Install, TheEndOfAPlayerAssignmentClosesTheModalThatTheUiStartBuilt) {
    const test::ChildResult result = run_installed(StartUp{}, [] {
        qev::frontend::install_input_ui_services();
        // The UI state is set before the builder runs, as the modal is built within it.
        trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
        trelicui::get_standing_context_builders().assign_players();
        trelicui::AssignPlayersModal* modal = trelicui::get_assign_players_modal();
        ASSERT_NE(modal, nullptr) << "the UI's start builds the modal";
        // A live controls page: the close asks it to render again.
        trelicui::ContextId page_context = trelicui::create_context();
        // The context is open only while the element is created in it, and closed again before the
        // modal is opened.
        page_context.open();
        page_context.create_element<trelicui::ConfigPageControls>(page_context.get_document());
        page_context.close();
        ASSERT_NE(trelicui::get_live_controls_page(), nullptr);

        trelicinput::edit_player_assignment();
        trelicui::open_assign_players_modal();
        ASSERT_TRUE(modal->is_open());
        // The modal is checked only after the assignment has been stopped and one more event
        // handled. That event is zeroed, so it carries no key or button press.
        trelicinput::stop_player_assignment();
        trelicinput::handle_assignment_event(SDL_Event{});
        EXPECT_FALSE(modal->is_open());
        // The modal's own flag and the shown state of its context are checked separately, since a
        // closed modal must not leave its context on screen.
        EXPECT_FALSE(trelicui::is_context_shown(trelicui::get_assign_players_context()));
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

TEST_F(Install, ASecondInstallIsRefused) {
    const test::ChildResult result = run_installed(StartUp{}, [] {
        // run_installed has already made the first call, so this one is the second in the same
        // process.
        EXPECT_THROW(qev::frontend::install(), std::runtime_error);
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

} // namespace
} // namespace frontend_install_test
