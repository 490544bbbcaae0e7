// The game editor on screen: the first picture drawn by the renderer application on
// lavapipe, once alone and once with the developer overlay open, whose editor window
// is built at every display list's end. The two screenshots differ only where the
// editor's window stands (the top-left corner ImGui gives a new window), which shows
// the overlay's colours; the scene elsewhere is the same pixel for pixel. A fresh
// process of this binary makes the run, with the validation layer logging to a file
// that must stay empty.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "child_process.h"
#include "environment_value.h"
#include "first_picture_application.h"
#include "first_picture_check.h"
#include "first_picture_ucode.h"
#include "private_xvfb.h"
#include "renderer/app/screenshots.h"
#include "renderer/inspector/game_editor.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace game_editor_on_screen_test {
namespace {

namespace fs = std::filesystem;
namespace fp = test::first_picture;

constexpr const char* RunFolderVariable = "GAME_EDITOR_RUN_FOLDER";
constexpr const char* SceneShot = "scene.png";
constexpr const char* EditorShot = "editor.png";
// Where ImGui puts a window that has no saved place.
constexpr int WindowLeft = 60;
constexpr int WindowTop = 60;

struct Image {
    int width = 0;
    int height = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels{nullptr, stbi_image_free};

    explicit Image(const fs::path& path) {
        int channels = 0;
        pixels.reset(stbi_load(path.string().c_str(), &width, &height, &channels, 4));
    }
    const stbi_uc* at(int x, int y) const { return pixels.get() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

/// The smallest box that holds every pixel whose colour differs between the two.
Box differingPixels(const Image& a, const Image& b) {
    Box box;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y))) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

/// Draws one frame with a screenshot requested; true once the shot is written.
bool drawFrameWithScreenshot(fp::ApplicationRun& run, const fs::path& path) {
    Vexo::requestScreenshot(path.string());
    run.wait_for_present(run.draw_frame());
    // The present thread writes the shot after the frame's list has executed.
    for (int attempt = 0; attempt < 500 && !fs::exists(path); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fs::exists(path);
}

TEST(GameEditorOnScreen, TheEditorWindowStandsOverTheSceneAndLeavesTheRestOfItAsItWas) {
    if (test::environment_value(RunFolderVariable) != nullptr) {
        GTEST_SKIP() << "the run itself";
    }
    ASSERT_TRUE(test::shared_xvfb().running());
    test::TempFolder folder("game-editor-on-screen-");
    const fs::path log = folder.path() / "validation.log";
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(log)) {
        options.set(name, value);
    }
    options.set("DISPLAY", test::shared_xvfb().display())
        .set(RunFolderVariable, folder.path().string())
        .working_folder(folder.path())
        .time_limit(std::chrono::minutes(2));
    const test::ChildResult run =
        test::run_command({"/proc/self/exe", "--gtest_filter=GameEditorOnScreenRun.*"}, options);
    ASSERT_TRUE(test::exited_with(run, 0, "\\[Vexo\\] screenshot -> ")) << run.describe();
    EXPECT_EQ(run.out.find("[  SKIPPED ]"), std::string::npos) << run.out;
    EXPECT_EQ(test::read_vulkan_validation_log(log), "");
    // Without a data folder the overlay keeps no layout file, not even in the working folder.
    EXPECT_FALSE(fs::exists(folder.path() / "imgui.ini"));

    EXPECT_TRUE(fp::screenshot_shows_first_picture((folder.path() / SceneShot).string()));
    const Image scene(folder.path() / SceneShot);
    const Image editor(folder.path() / EditorShot);
    ASSERT_NE(scene.pixels, nullptr);
    ASSERT_NE(editor.pixels, nullptr);
    ASSERT_EQ(scene.width, editor.width);
    ASSERT_EQ(scene.height, editor.height);

    const Box window = differingPixels(scene, editor);
    ASSERT_GE(window.right, 0) << "the overlay changed no pixel";
    EXPECT_NEAR(window.left, WindowLeft, 2);
    EXPECT_NEAR(window.top, WindowTop, 2);
    EXPECT_GT(window.right - window.left, 200);
    EXPECT_GT(window.bottom - window.top, 200);
    EXPECT_LT(window.right, editor.width - 1); // the scene right of the window is untouched
    // The window's dark, nearly opaque background lies over the picture: most of the
    // bright scene under the window shows through only faintly.
    int brightUnder = 0;
    int darkened = 0;
    for (int y = window.top; y <= window.bottom; ++y) {
        for (int x = window.left; x <= window.right; ++x) {
            const stbi_uc* under = scene.at(x, y);
            if (std::max({under[0], under[1], under[2]}) < 100) {
                continue;
            }
            ++brightUnder;
            const stbi_uc* over = editor.at(x, y);
            darkened += std::max({over[0], over[1], over[2]}) <= 40 ? 1 : 0;
        }
    }
    ASSERT_GT(brightUnder, 0);
    EXPECT_GT(darkened * 10, brightUnder * 4) << darkened << " of " << brightUnder;
}

// The run, in a child process that the test above starts.
TEST(GameEditorOnScreenRun, DrawsTheSceneThenTheSceneWithTheEditor) {
    const char* folder = test::environment_value(RunFolderVariable);
    if (folder == nullptr) {
        GTEST_SKIP() << "runs only as a child of GameEditorOnScreen";
    }
    fp::register_ucode();
    fp::ApplicationRun run(1);
    Vexo::Application& application = run.application();
    application.userConfig.developerMode = true;
    application.gameEditor = std::make_unique<Vexo::GameEditor>();
    ASSERT_EQ(run.setup(), Vexo::Application::SetupResult::Success);
    EXPECT_TRUE(test::vulkan_validation_layer_loaded());

    ASSERT_TRUE(drawFrameWithScreenshot(run, fs::path(folder) / SceneShot));

    application.toggleInspector();
    // A new ImGui window sizes itself to its content in its first frames before it is shown.
    for (int frame = 0; frame < 3; ++frame) {
        run.wait_for_present(run.draw_frame());
    }
    EXPECT_TRUE(drawFrameWithScreenshot(run, fs::path(folder) / EditorShot));
    run.end();
}

} // namespace
} // namespace game_editor_on_screen_test
