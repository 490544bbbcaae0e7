// The first frame does not wait for all of the ubershader's pipelines: with the
// background build held (every pipeline but 0 kept back by the creation hook until a
// draw asks for it), the renderer application draws and presents the first picture,
// and the picture is the same, pixel for pixel, as the one drawn once all eight
// exist. Each run is a fresh process of this binary with the validation layer on.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "environment_value.h"
#include "first_picture_application.h"
#include "first_picture_check.h"
#include "first_picture_ucode.h"
#include "private_xvfb.h"
#include "renderer/app/screenshots.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace first_frame_pipelines_test {
namespace {

namespace fs = std::filesystem;
namespace fp = test::first_picture;

constexpr const char* RunFolderVariable = "FIRST_FRAME_PIPELINES_RUN_FOLDER";
constexpr const char* HeldShot = "held.png";
constexpr const char* BuiltShot = "built.png";

/// Holds every ubershader pipeline but 0 on its creation thread until a draw waits for
/// it. A creation thread builds its pipelines in rising order, so a wait for pipeline
/// `i` lets every pipeline up to `i` go; the rest stay held until `releaseAll`.
class HeldBuild {
public:
    HeldBuild() {
        Vexo::UbershaderCreationHooks hooks;
        hooks.beforeCreation = [this](uint32_t index) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [&] { return index <= releasedUpTo_; });
        };
        hooks.beforeWait = [this](uint32_t index) {
            {
                std::lock_guard lock(mutex_);
                waitedFor_.insert(index);
                releasedUpTo_ = std::max(releasedUpTo_, index);
            }
            released_.notify_all();
        };
        Vexo::setUbershaderCreationHooks(std::move(hooks));
    }
    ~HeldBuild() {
        releaseAll();
        Vexo::setUbershaderCreationHooks({});
    }
    HeldBuild(const HeldBuild&) = delete;
    HeldBuild& operator=(const HeldBuild&) = delete;

    void releaseAll() {
        {
            std::lock_guard lock(mutex_);
            releasedUpTo_ = 7;
        }
        released_.notify_all();
    }
    uint32_t releasedUpTo() {
        std::lock_guard lock(mutex_);
        return releasedUpTo_;
    }
    std::set<uint32_t> waitedFor() {
        std::lock_guard lock(mutex_);
        return waitedFor_;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    uint32_t releasedUpTo_ = 0;
    std::set<uint32_t> waitedFor_;
};

/// Waits until the present thread has written the shot (it writes after the frame's list ran).
bool waitForShot(const fs::path& shot) {
    for (int attempt = 0; attempt < 1500 && !fs::exists(shot); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fs::exists(shot);
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Pixels readPng(const fs::path& path) {
    Pixels pixels;
    int channels = 0;
    stbi_uc* data = stbi_load(path.string().c_str(), &pixels.width, &pixels.height, &channels, 4);
    if (data != nullptr) {
        pixels.rgba.assign(data, data + static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4);
        stbi_image_free(data);
    }
    return pixels;
}

TEST(FirstFramePipelines, TheFirstFrameDrawsBeforeAllPipelinesExistAndMatchesTheAllBuiltPicture) {
    if (test::environment_value(RunFolderVariable) != nullptr) {
        GTEST_SKIP() << "the run itself";
    }
    ASSERT_TRUE(test::shared_xvfb().running());
    test::TempFolder folder("first-frame-pipelines-");
    const fs::path log = folder.path() / "validation.log";
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(log)) {
        options.set(name, value);
    }
    options.set("DISPLAY", test::shared_xvfb().display())
        .set(RunFolderVariable, folder.path().string())
        .time_limit(std::chrono::minutes(3));
    const test::ChildResult run =
        test::run_command({"/proc/self/exe", "--gtest_filter=FirstFramePipelinesRun.*"}, options);
    ASSERT_TRUE(test::exited_with(run, 0, "stored at the first present: [0-7] of 8")) << run.describe();
    EXPECT_EQ(run.out.find("[  SKIPPED ]"), std::string::npos) << run.out;
    EXPECT_EQ(test::read_vulkan_validation_log(log), "");

    const fs::path held = folder.path() / HeldShot;
    EXPECT_TRUE(fp::screenshot_shows_first_picture(held.string()));
    const Pixels first = readPng(held);
    const Pixels allBuilt = readPng(folder.path() / BuiltShot);
    ASSERT_FALSE(first.rgba.empty());
    EXPECT_EQ(first.width, allBuilt.width);
    EXPECT_EQ(first.height, allBuilt.height);
    EXPECT_TRUE(first.rgba == allBuilt.rgba) << "the first frame differs from the one drawn with all pipelines built";
}

// The run, in a child process that the test above starts.
TEST(FirstFramePipelinesRun, DrawsWithTheBuildHeldThenWithAllBuilt) {
    const char* folder = test::environment_value(RunFolderVariable);
    if (folder == nullptr) {
        GTEST_SKIP() << "runs only as a child of FirstFramePipelines";
    }
    fp::register_ucode();
    fp::ApplicationRun run;
    // After the run, so it lets the held threads go before the run ends and joins them.
    HeldBuild build;
    ASSERT_EQ(run.setup(), Vexo::Application::SetupResult::Success);
    EXPECT_TRUE(test::vulkan_validation_layer_loaded());
    Vexo::RasterShaderUber* uber = run.application().rasterShaderCache->getUber();

    const fs::path held = fs::path(folder) / HeldShot;
    Vexo::requestScreenshot(held.string());
    run.wait_for_present(run.draw_frame());
    ASSERT_TRUE(waitForShot(held));
    const uint32_t stored = uber->storedPipelineCount();
    // Only what the frame's draws asked for was let go; everything above it is still held.
    EXPECT_LT(build.releasedUpTo(), 7u);
    EXPECT_LE(stored, build.releasedUpTo() + 1);
    std::fprintf(stderr, "stored at the first present: %u of 8 (waited for", stored);
    for (const uint32_t index : build.waitedFor()) {
        std::fprintf(stderr, " %u", index);
    }
    std::fprintf(stderr, ")\n");

    build.releaseAll();
    uber->waitForPipelineCreation();
    EXPECT_EQ(uber->storedPipelineCount(), 8u);
    const fs::path built = fs::path(folder) / BuiltShot;
    Vexo::requestScreenshot(built.string());
    run.wait_for_present(run.draw_frame());
    ASSERT_TRUE(waitForShot(built));
    run.end();
}

} // namespace
} // namespace first_frame_pipelines_test
