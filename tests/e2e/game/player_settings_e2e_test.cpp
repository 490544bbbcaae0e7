// What a player may set, through the whole program drawing the first picture (the
// synthetic image's F3DEX2 frame on lavapipe): a hand-edited graphics.json asking for
// downsampling far beyond any screen, and screenshot switches naming places where no
// file can be written. Each run is a child process with its own settings folder under
// the test's Xvfb, and ends once what it checks has happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "boot_e2e_program.h"
#include "child_process.h"
#include "first_picture_check.h"
#include "first_picture_shots.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "temp_folder.h"

namespace player_settings_e2e_test {
namespace {

namespace fs = std::filesystem;

/// Port 1's polls before the shot that cannot be written: what it would show does not matter.
constexpr int shot_poll_count = 30;

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

class PlayerSettingsEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (!test::shared_xvfb().running()) {
            SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
        }
    }
    /// A run that draws the first picture until `end_marker` exists.
    boot_e2e::ProgramRun program_run(const fs::path& folder, const fs::path& end_marker) const {
        boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
        run.scenario.simulated_controllers = 0x1;
        run.scenario.first_picture = true;
        run.scenario.screenshot = end_marker.string();
        return run;
    }
};

// A downsampling of 2^31 - 1 (from an integer, or from a number beyond the integers) once
// divided by zero in the render-target sizes at the first frame: the renderer now gets at
// most its largest downsampling, and the picture is drawn and shot as at any other setting.
struct Downsampling {
    const char* name;
    const char* json; // as the file gives it
};
void PrintTo(const Downsampling& value, std::ostream* out) { *out << value.json; }

class HugeDownsampling : public PlayerSettingsEndToEnd, public testing::WithParamInterface<Downsampling> {};

TEST_P(HugeDownsampling, InGraphicsJsonStillDrawsThePicture) {
    test::TempFolder temp("player-settings-e2e-");
    const fs::path folder = temp.path();
    fs::create_directories(folder / "VantorTrelic");
    std::ofstream(folder / "VantorTrelic" / "graphics.json")
        << "{\"res_option\": \"Original2x\", \"ds_option\": " << GetParam().json << "}\n";
    const fs::path end_marker = folder / "end-marker";
    const boot_e2e::ProgramRun run = program_run(folder, end_marker);

    test::first_picture::ShotsUntilThePicture shots(folder, end_marker);
    test::ChildOptions options;
    const test::ChildResult result = boot_e2e::run_program_in_child(run, shots.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0, "\\[Vexo\\] screenshot -> ")) << result.describe();
    EXPECT_TRUE(test::first_picture::screenshot_shows_first_picture(shots.shot().string()))
        << "after " << shots.shots() << " shots";
}

const Downsampling huge_downsamplings[] = {{"LargestInteger", "2147483647"}, {"TenToThe10", "1e10"},
                                           {"TenToThe300", "1e300"}};
INSTANTIATE_TEST_SUITE_P(Values, HugeDownsampling, testing::ValuesIn(huge_downsamplings),
                         [](const testing::TestParamInfo<Downsampling>& info) { return std::string(info.param.name); });

// A shot into a folder that does not exist (QEV_SHOTS), and one onto a folder
// (VEXO_SHOT_OUT, on its trigger file): each is reported as failed, with the path and the
// system's reason, and never as written.
TEST_F(PlayerSettingsEndToEnd, AScreenshotThatCannotBeWrittenIsReportedWithItsReason) {
    test::TempFolder temp("player-settings-e2e-");
    const fs::path folder = temp.path();
    const fs::path missing = folder / "missing" / "shot.png";
    const fs::path a_folder = folder / "a-folder";
    fs::create_directories(a_folder);
    const fs::path trigger = folder / "shot-trigger";
    const fs::path end_marker = folder / "end-marker";
    const std::string missing_failure =
        "[Vexo] screenshot failed: cannot write " + missing.string() + " (No such file or directory)\n";
    const std::string folder_failure = "[Vexo] screenshot failed: cannot write " + a_folder.string() + " (Is a directory)\n";
    const boot_e2e::ProgramRun run = program_run(folder, end_marker);

    // The trigger's shot is asked for once the first has failed; the run ends once both have.
    bool triggered = false;
    test::ChildOptions options;
    options.set("QEV_SHOTS", std::to_string(shot_poll_count) + ":" + missing.string())
        .set("VEXO_SHOT_TRIGGER", trigger.string())
        .set("VEXO_SHOT_OUT", a_folder.string())
        .watch([&](const test::ChildResult& so_far) {
            std::error_code ignored;
            if (!triggered && so_far.err.find(missing_failure) != std::string::npos) {
                triggered = true;
                std::ofstream{trigger};
            }
            if (so_far.err.find(folder_failure) != std::string::npos && !fs::exists(end_marker, ignored)) {
                std::ofstream{end_marker};
            }
        });
    const test::ChildResult result = boot_e2e::run_program_in_child(run, options);
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    EXPECT_EQ(occurrences(result.err, missing_failure), 1u) << result.err;
    EXPECT_EQ(occurrences(result.err, folder_failure), 1u) << result.err;
    EXPECT_EQ(result.err.find("screenshot -> "), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    EXPECT_TRUE(fs::is_directory(a_folder));
    EXPECT_TRUE(fs::is_empty(a_folder));
}

} // namespace
} // namespace player_settings_e2e_test
