// The X server going away while the whole program draws the first picture frame after
// frame: the renderer's threads are presenting into the window when its connection
// breaks. The run has an Xvfb of its own, which the test stops once a frame has been
// shot; the program must end in order with its message and status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "boot_e2e_program.h"
#include "child_process.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "temp_folder.h"

namespace display_gone_e2e_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* display_lost_message =
    "[VantorTrelic] The connection to the display was lost (its X server went away); the program ends.\n";

TEST(DisplayGoneEndToEnd, WhileFramesArePresentedTheProgramEndsInOrderWithStatusOne) {
    test::PrivateXvfb server;
    if (!server.running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("display-gone-e2e-");
    const fs::path folder = temp.path();
    const fs::path shot = folder / "shot.png";
    // The picture is drawn on until the program ends: the scenario's own end never comes.
    boot_e2e::ProgramRun run{folder, server.display().c_str(), {}};
    run.scenario.simulated_controllers = 0x1;
    run.scenario.first_picture = true;
    run.scenario.screenshot = (folder / "never").string();

    bool stopped = false;
    const test::ChildResult result = boot_e2e::run_program_in_child(
        run, test::ChildOptions().set("QEV_SHOTS", "30:" + shot.string()).watch([&](const test::ChildResult& so_far) {
            if (!stopped && so_far.err.find("[Vexo] screenshot -> ") != std::string::npos) {
                stopped = true;
                server.stop();
            }
        }));
    ASSERT_TRUE(stopped) << result.describe();
    EXPECT_TRUE(test::exited_with(result, 1, "The connection to the display was lost")) << result.describe();
    EXPECT_NE(result.err.find(display_lost_message), std::string::npos);
    EXPECT_NE(result.err.find("[QEV_TEST_QUIT_AFTER_MS] runtime returned; shutdown completed\n"), std::string::npos)
        << result.err;
}

} // namespace
} // namespace display_gone_e2e_test
