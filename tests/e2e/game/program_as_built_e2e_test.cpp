// The programs exactly as the build leaves them for `tools/run.sh`: bin/VantorTrelic and
// bin/play_synthetic_game with the assets folder beside them and nothing of the test's
// (no font, no asset; of the test switches only the screenshot trigger, and the launcher's
// run ends by the quit trigger), under a private Xvfb with the validation layer on
// lavapipe and a fresh settings folder. The screenshots are read by pixels: each launcher
// entry, each settings tab, the mod menu's buttons and the quit prompt's question and
// buttons must be drawn as their texts in the UI's primary font (drawn_text.h). A click of
// the pointer (xdotool, through XTEST as a person's) opens the settings window and the mod
// menu and answers the prompt; the window is closed as a window manager closes it. With
// VANTOR_KEEP_SHOTS naming a folder, the shots that passed are copied there
// (tools/make_screenshots.sh makes the pictures in docs/ so).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "child_process.h"
#include "drawn_text.h"
#include "person_run.h"
#include "environment_value.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "selection_pages_shots.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"
#include "window_manager_close.h"

namespace program_as_built_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace person_run;

/// Copies the kept shots to the folder VANTOR_KEEP_SHOTS names, if it names one.
void keep_for_people(const ShotScript& script, const std::vector<std::string>& names) {
    const char* folder = test::environment_value("VANTOR_KEEP_SHOTS");
    if (folder == nullptr || *folder == '\0') return;
    fs::create_directories(folder);
    for (const std::string& name : names) {
        fs::copy_file(script.kept(name), fs::path(folder) / (name + ".png"), fs::copy_options::overwrite_existing);
    }
}

bool have_xdotool() {
    test::ChildOptions options;
    options.set("DISPLAY", test::shared_xvfb().display());
    return test::run_command({"xdotool", "version"}, options).exited_with(0);
}

// Both runs need the private X server and the pointer's clicks.
class ProgramAsBuiltEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (!test::shared_xvfb().running()) {
            SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
        }
        if (!have_xdotool()) {
            SKIP_OR_FAIL_WITHOUT("xdotool is not installed");
        }
    }
};

const std::vector<std::string> launcher_entries = {"Load ROM", "Controls", "Settings", "Mods", "Quit"};

TEST_F(ProgramAsBuiltEndToEnd, TheLauncherTheSettingsWindowAndTheModMenuAreDrawnInTheUisFont) {
    test::TempFolder temp("program-as-built-");
    const std::string display = test::shared_xvfb().display();
    const fs::path quit_trigger = temp.path() / "quit-trigger";
    bool clicked_settings = false, clicked_mods = false;
    // Each click is on a text the shot found: the launcher's Settings entry, then the
    // settings window's Mods tab; the mod menu's shot ends the run.
    std::vector<Step> steps = {
        {"launcher", launcher_entries,
         [&](const std::vector<Box>& boxes) { clicked_settings = click(display, boxes[2]); }},
        {"settings", {"General", "Graphics", "Sound", "Controls", "Accessories", "Cheats", "Mods"},
         [&](const std::vector<Box>& boxes) { clicked_mods = click(display, boxes[6]); }},
        {"mod_menu", {"Install Mods", "have", "mods"},
         [&](const std::vector<Box>&) { std::ofstream{quit_trigger}; }},
    };
    ShotScript script(temp.path(), std::move(steps));
    const fs::path validation_log = temp.path() / "validation.log";
    test::ChildOptions options = person_environment(temp.path(), validation_log);
    options.set("QEV_TEST_QUIT_TRIGGER", quit_trigger.string());
    const test::ChildResult result = test::run_command({(bin_folder() / "VantorTrelic").string()}, script.add_to(options));

    EXPECT_EQ(script.steps_done(), 3u) << script.last_missing() << "\n" << result.describe();
    EXPECT_TRUE(clicked_settings && clicked_mods);
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    EXPECT_EQ(result.err.find(asset_problem_line), std::string::npos) << result.err;
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
    if (script.steps_done() == 3u) keep_for_people(script, {"launcher", "settings", "mod_menu"});
}

TEST_F(ProgramAsBuiltEndToEnd, ClosingTheWindowInTheGameAsksInTheUisFontAndItsQuitButtonEndsTheProgram) {
    test::TempFolder temp("program-as-built-quit-");
    const std::string display = test::shared_xvfb().display();
    bool closed = false, clicked_quit = false;
    std::vector<Step> steps = {
        // The game's first page is up when the window is closed as a window manager does.
        {"game", {}, [&](const std::vector<Box>&) { closed = window_manager_close::close_window(display, window_title); },
         game_first_page_shown},
        {"quit_prompt", {"Are you sure you want to quit?", "Quit", "Cancel"},
         [&](const std::vector<Box>& boxes) { clicked_quit = click(display, boxes[1]); }},
    };
    ShotScript script(temp.path(), std::move(steps));
    const fs::path validation_log = temp.path() / "validation.log";
    test::ChildOptions options = person_environment(temp.path(), validation_log);
    const test::ChildResult result =
        test::run_command({(bin_folder() / "play_synthetic_game").string()}, script.add_to(options));

    EXPECT_EQ(script.steps_done(), 2u) << script.last_missing() << "\n" << result.describe();
    EXPECT_TRUE(closed && clicked_quit);
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    EXPECT_EQ(result.err.find(asset_problem_line), std::string::npos) << result.err;
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
    if (script.steps_done() == 2u) keep_for_people(script, {"quit_prompt"});
}

} // namespace
} // namespace program_as_built_e2e_test
