/*
 * Checks the screenshot path from request to file: which shot is due at each poll, how the rows of
 * the read-back are spaced, and what ends up in the PNG. Requests are kept in process-wide state
 * and handed out one per takeDueScreenshot call, so each test drains what it asked for. The
 * trigger file test starts this same program again as a child, sets the switches through its
 * environment and judges it by exit code, printed line and whether the trigger file remains.
 */
#include "renderer/app/screenshots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image.h>

#include "child_process.h"
#include "environment_value.h"
#include "platform/switches.h"
#include "temp_folder.h"

namespace screenshots_test {
namespace {

// Polls exactly the given number of times and keeps only the polls that gave a shot. Asking for
// more polls than shots therefore also shows that nothing further comes due.
std::vector<std::string> drainDueShots(int frames) {
    std::vector<std::string> shots;
    for (int i = 0; i < frames; ++i) {
        if (auto shot = Vexo::takeDueScreenshot()) {
            shots.push_back(*shot);
        }
    }
    return shots;
}

TEST(Screenshots, BurstsAreNumberedFromZeroAndSingleShotsWaitForThem) {
    using Shots = std::vector<std::string>;
    EXPECT_EQ(drainDueShots(2), Shots{});
    Vexo::requestScreenshotBurst("shots", 3);
    EXPECT_EQ(drainDueShots(5), (Shots{"shots/f0000.png", "shots/f0001.png", "shots/f0002.png"}));

    Vexo::requestScreenshotBurst("a", 2);
    EXPECT_EQ(Vexo::takeDueScreenshot(), "a/f0000.png");
    // At this point a/f0001.png is still outstanding. The new burst replaces it, so that file
    // never appears, and the single shot comes out only after both files of "b".
    Vexo::requestScreenshot("/tmp/single.png");
    Vexo::requestScreenshotBurst("b", 2); // a new burst starts again at 0
    EXPECT_EQ(drainDueShots(4), (Shots{"b/f0000.png", "b/f0001.png", "/tmp/single.png"}));

    Vexo::requestScreenshot("");
    EXPECT_EQ(drainDueShots(2), Shots{""}); // the request is taken even without a path
}

TEST(Screenshots, RowsOfTheReadBackAreAMultipleOf256BytesApart) {
    // At four bytes a pixel, 1366 pixels take 5464 bytes and round up to 5632. 64 pixels fill 256
    // exactly and stay there, while 65 need 260 and move on to 512.
    for (const auto& [width, pitch] : {std::pair{1366u, 5632u}, std::pair{1u, 256u}, std::pair{64u, 256u},
                                       std::pair{65u, 512u}, std::pair{1920u, 7680u}}) {
        EXPECT_EQ(Vexo::screenshotRowPitch(width), pitch) << width;
    }
}

TEST(Screenshots, ThePngHoldsTheRowsAsOpaqueRGBA) {
    test::TempFolder folder("vexo-shots-");
    constexpr uint32_t width = 3;
    constexpr uint32_t height = 2;
    constexpr uint32_t pitch = 256;
    std::vector<uint8_t> bgra(pitch * height, 0xEE); // the padding must not show
    const uint8_t pixels[height][width][4] = {
        {{0, 0, 255, 0}, {0, 255, 0, 7}, {255, 0, 0, 128}},   // red, green, blue
        {{10, 20, 30, 40}, {1, 2, 3, 4}, {200, 100, 50, 255}}, // B, G, R, A
    };
    // Only the first 12 bytes of each 256-byte row are replaced; the rest stays 0xEE, so a writer
    // that ignored the pitch would show it in the second row.
    for (uint32_t y = 0; y < height; ++y) {
        std::memcpy(bgra.data() + y * pitch, pixels[y], sizeof(pixels[y]));
    }
    const std::string path = (folder.path() / "shot.png").string();
    ASSERT_EQ(Vexo::writeScreenshotPng(path, bgra.data(), width, height, pitch), "");

    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks stb_image for four channels whatever the file holds, which fixes the size
    // of the copy made below.
    stbi_uc* decoded = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    const std::vector<uint8_t> rgba(decoded, decoded + w * h * 4);
    stbi_image_free(decoded);
    // Blue and red change places and alpha is forced to 255: the source pixel 10, 20, 30, 40 is
    // read back as 30, 20, 10, 255.
    EXPECT_EQ(rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,  //
                                          30, 20, 10, 255, 3, 2, 1, 255, 50, 100, 200, 255}));

    // Failures give the system's reason.
    EXPECT_EQ(Vexo::writeScreenshotPng((folder.path() / "missing" / "shot.png").string(), bgra.data(), width,
                                       height, pitch),
              "No such file or directory");
    EXPECT_EQ(Vexo::writeScreenshotPng(folder.path().string(), bgra.data(), width, height, pitch), "Is a directory");
    // On Linux this device opens normally and refuses the data, so the error has to be noticed
    // while writing or closing, not on opening. It is skipped where the device does not exist.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(Vexo::writeScreenshotPng("/dev/full", bgra.data(), width, height, pitch), "No space left on device");
    }
}

// The trigger switches are read once per process: the test runs itself again as a
// fresh process for each case.
constexpr const char* ChildMarker = "VEXO_SHOT_TRIGGER_TEST_CHILD";

// Runs in the child for both cases, with and without an output path. The printed line is how the
// parent learns which shot was taken.
void triggerChild() {
    const char* trigger = platform::switches::text<platform::switches::Switch::VEXO_SHOT_TRIGGER>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_FALSE(Vexo::takeDueScreenshot().has_value()); // no trigger file yet
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next poll.
    std::ofstream(trigger) << "x";
    const auto shot = Vexo::takeDueScreenshot();
    std::printf("shot=[%s]\n", shot ? shot->c_str() : "-");
    // Exactly one of the two must hold: the file is still there, or a shot was returned.
    EXPECT_NE(std::filesystem::exists(trigger), shot.has_value()); // deleted when taken
    EXPECT_FALSE(Vexo::takeDueScreenshot().has_value());
}

TEST(Screenshots, ATriggerFileIsTakenOnceAndOnlyWithAnOutputPath) {
    // The marker separates child from parent; returning here keeps the child from starting
    // children of its own.
    if (test::environment_value(ChildMarker) != nullptr) {
        triggerChild();
        return;
    }
    test::TempFolder folder("vexo-trigger-");
    const std::string trigger = (folder.path() / "shoot").string();
    const std::string out = (folder.path() / "out.png").string();
    const auto run = [&](bool withOut) {
        test::ChildOptions options;
        options.set(ChildMarker, "1").set("VEXO_SHOT_TRIGGER", trigger);
        if (withOut) {
            options.set("VEXO_SHOT_OUT", out);
        } else {
            options.unset("VEXO_SHOT_OUT");
        }
        // The link is resolved in the parent, where it names this test program. The filter repeats
        // this test's name and must change with it, or the child would run no test and print no
        // shot line.
        return test::run_command({std::filesystem::read_symlink("/proc/self/exe").string(),
                                  "--gtest_filter=Screenshots.ATriggerFileIsTakenOnceAndOnlyWithAnOutputPath"},
                                 options);
    };
    const test::ChildResult taken = run(true);
    EXPECT_TRUE(test::exited_with(taken, 0)) << taken.out << taken.err;
    EXPECT_NE(taken.out.find("shot=[" + out + "]"), std::string::npos) << taken.out;
    EXPECT_FALSE(std::filesystem::exists(trigger));

    // Reuses the same trigger path, which works because the first child removed the file; the
    // child expects none at its first poll.
    const test::ChildResult notTaken = run(false);
    EXPECT_TRUE(test::exited_with(notTaken, 0)) << notTaken.out << notTaken.err;
    EXPECT_NE(notTaken.out.find("shot=[-]"), std::string::npos) << notTaken.out;
    EXPECT_TRUE(std::filesystem::exists(trigger)); // never taken without an output path
}

} // namespace
} // namespace screenshots_test
