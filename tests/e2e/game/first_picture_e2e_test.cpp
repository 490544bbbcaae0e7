// The first picture through the whole program: the synthetic image's game code
// builds an F3DEX2 frame (fill rectangles, a shaded triangle, a textured rectangle
// from a TMEM load) and sends it through the game's scheduler; the runtime's Gfx
// thread hands it to the renderer, which recognises the made-up microcode as F3DEX2
// (registered in this test process only), interprets the list, draws the workload on
// lavapipe with the ubershader and presents it through the VI pass. The port's
// screenshot trigger writes the window image, asked for again until it shows the
// picture and checked at interior points of every shape; the validation layer, loaded
// into the program, logs nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "boot_e2e_program.h"
#include "child_process.h"
#include "first_picture_check.h"
#include "first_picture_shots.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace first_picture_e2e_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json trace_event(const fs::path& file, const std::string& name) {
    std::ifstream in(file);
    if (!in.good()) {
        return nullptr;
    }
    const json document = json::parse(in);
    for (const json& event : document["events"]) {
        if (event["event"] == name) {
            return event;
        }
    }
    return nullptr;
}

TEST(FirstPictureEndToEnd, TheGamesFrameReachesTheWindowAndTheProgramsOwnScreenshot) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("first-picture-e2e-");
    const fs::path folder = temp.path();
    const fs::path end_marker = folder / "end-marker";
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.simulated_controllers = 0x1;
    run.scenario.first_picture = true;
    run.scenario.screenshot = end_marker.string();

    test::first_picture::ShotsUntilThePicture shots(folder, end_marker);
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, shots.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0, "\\[Vexo\\] screenshot -> ")) << result.describe();

    const json drawn = trace_event(folder / boot_e2e::trace_file_name, "first_picture_shot");
    ASSERT_TRUE(drawn.is_object()) << "the game never saw the screenshot: " << result.describe();
    EXPECT_EQ(drawn["stages_reached"], 2) << "the first task's display-list stages";
    EXPECT_GE(drawn["frames_drawn"], 1);
    EXPECT_EQ(drawn["framebuffer_shown"], true);
    const json layer = trace_event(folder / boot_e2e::trace_file_name, "vulkan_validation");
    ASSERT_TRUE(layer.is_object());
    EXPECT_EQ(layer["layer_loaded"], true);

    EXPECT_TRUE(test::first_picture::screenshot_shows_first_picture(shots.shot().string()))
        << "after " << shots.shots() << " shots";
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

} // namespace
} // namespace first_picture_e2e_test
