// The first picture through the renderer application: the made-up microcode is
// recognised as F3DEX2, the interpreter walks the scene's display list, the workload
// is drawn by the ubershader on lavapipe and presented through the VI pass into the
// application's own window, and a screenshot requested as the port requests one
// shows every shape at its interior points, at the console's resolution and at twice
// it. The application makes its own Vulkan instance and device, so each run is a
// fresh process of this binary (the device tests here share one device per process),
// with the validation layer loaded and logging to a file that must stay empty.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "child_process.h"
#include "environment_value.h"
#include "first_picture_application.h"
#include "first_picture_check.h"
#include "first_picture_ucode.h"
#include "private_xvfb.h"
#include "renderer/app/screenshots.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace first_picture_window_test {
namespace {

namespace fs = std::filesystem;
namespace fp = test::first_picture;

// Set in the child: the folder for the screenshot, and the resolution scale.
constexpr const char* RunFolderVariable = "FIRST_PICTURE_RUN_FOLDER";
constexpr const char* RunScaleVariable = "FIRST_PICTURE_RUN_SCALE";
constexpr const char* ShotName = "first_picture.png";

/// One run of the application in a fresh process of this binary at `scale`; the
/// screenshot lies in `folder`, the validation layer's log beside it.
void runInChild(const fs::path& folder, int scale) {
    const fs::path log = folder / "validation.log";
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(log)) {
        options.set(name, value);
    }
    options.set("DISPLAY", test::shared_xvfb().display())
        .set(RunFolderVariable, folder.string())
        .set(RunScaleVariable, std::to_string(scale))
        .time_limit(std::chrono::minutes(2));
    const test::ChildResult run =
        test::run_command({"/proc/self/exe", "--gtest_filter=FirstPictureWindowRun.*"}, options);
    ASSERT_TRUE(test::exited_with(run, 0, "\\[Vexo\\] screenshot -> ")) << run.describe();
    EXPECT_EQ(run.out.find("[  SKIPPED ]"), std::string::npos) << run.out;
    EXPECT_EQ(test::read_vulkan_validation_log(log), "");
}

void checkScreenshots() {
    if (test::environment_value(RunFolderVariable) != nullptr) {
        GTEST_SKIP() << "the run itself";
    }
    ASSERT_TRUE(test::shared_xvfb().running());
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        test::TempFolder folder("first-picture-window-");
        runInChild(folder.path(), scale);
        int width = 0, height = 0;
        EXPECT_TRUE(fp::screenshot_shows_first_picture((folder.path() / ShotName).string(), &width, &height));
        EXPECT_EQ(width, 1280); // the application's own window
        EXPECT_EQ(height, 720);
    }
}

TEST(FirstPictureWindow, TheScreenshotShowsEveryShapeAtScaleOneAndTwo) {
    checkScreenshots();
}

// The run, in a child process that the test above starts.
TEST(FirstPictureWindowRun, DrawsTheFirstPictureAndTakesItsScreenshot) {
    const char* folder = test::environment_value(RunFolderVariable);
    if (folder == nullptr) {
        GTEST_SKIP() << "runs only as a child of FirstPictureWindow";
    }
    fp::register_ucode();
    fp::ApplicationRun run(static_cast<uint32_t>(std::atoi(test::environment_value(RunScaleVariable))));
    ASSERT_EQ(run.setup(), Vexo::Application::SetupResult::Success);
    EXPECT_TRUE(test::vulkan_validation_layer_loaded());

    const fs::path shot = fs::path(folder) / ShotName;
    Vexo::requestScreenshot(shot.string());
    run.wait_for_present(run.draw_frame());
    // The shot is written by the present thread once the frame's list has executed.
    for (int attempt = 0; attempt < 500 && !fs::exists(shot); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(fs::exists(shot));
    // The graphics task's end raised the SP interrupt.
    EXPECT_NE(run.mi_interrupt() & Vexo::Application::MiInterruptSP, 0u);
    run.end();
}

} // namespace
} // namespace first_picture_window_test
