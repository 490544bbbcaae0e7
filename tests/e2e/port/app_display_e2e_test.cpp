// The whole program (qev::run_port) against the display it needs: none at all, a
// window size larger than the screen, and an X server that goes away while the game
// runs. Each run is a child process of its own with its own settings folder; the
// display-gone run has an Xvfb of its own, which the test stops once the game has
// saved.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "child_process.h"
#include "environment_value.h"
#include "missing_tool.h"
#include "one_thread_game.h"
#include "pallix/scheduling.h"
#include "private_xvfb.h"
#include "qev/app/port_main.h"
#include "qev/app/window.h"
#include "qev/input/controller_pak_images.h"
#include "quit_trigger.h"
#include "temp_folder.h"
#include "trelic/overlays.h"

extern char** environ;

namespace app_display_e2e_test {
namespace {

namespace fs = std::filesystem;
namespace game = test::one_thread_game;

const game::Names names{"APP DISPLAY TEST    ", "Display test game", "app.display.test", "appdisplay"};

constexpr uint32_t written_block = 321;
constexpr char written_byte = 0x3C;

constexpr const char* no_window_message =
    "[VantorTrelic] The game window could not be opened, so the program ends. It needs a display: start it on a "
    "desktop, or with DISPLAY naming a running X server.\n";
constexpr const char* display_lost_message =
    "[VantorTrelic] The connection to the display was lost (its X server went away); the program ends.\n";
constexpr const char* shutdown_line = "[QEV_TEST_QUIT_AFTER_MS] runtime returned; shutdown completed\n";

// Tells the test the window's size, saves a block to port 1's Controller Pak, and idles
// as the game's idle thread does until the program ends.
void guest_main(uint8_t* rdram, trelic_context*) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(qev::game_window(), &width, &height);
    const std::string block(qev::pak_block_size, written_byte);
    qev::write_pak_block(0, written_block, reinterpret_cast<const uint8_t*>(block.data()));
    std::fprintf(stderr, "[display-e2e] window %dx%d, pak written\n", width, height);
    std::fflush(stderr);
    pause_self(rdram);
}

// ---- One run of the program in this (child) process -------------------------------

constexpr const char* display_variable = "QEV_DISPLAY_E2E_DISPLAY";

/// With `start_game` false the program is started without --game, and shows the launcher.
[[noreturn]] void run_program(const fs::path& home, const test::QuitTrigger& quit, bool start_game) {
    if (const char* display = test::environment_value(display_variable)) {
        setenv("DISPLAY", display, 1);
    } else {
        unsetenv("DISPLAY");
    }
    unsetenv("WAYLAND_DISPLAY");
    setenv("LOCALAPPDATA", home.c_str(), 1);
    quit.set_in_environment();
    setenv("QEV_NO_MESSAGE_BOX", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("QEV_WATCHDOG");

    const trelic::GameEntry entry = game::game_entry(names, guest_main);
    const fs::path settings = home / "VantorTrelic";
    fs::create_directories(settings);
    trelic::register_config_path(settings);
    trelic::register_game(entry);
    const fs::path rom = home / "import.z64";
    std::ofstream(rom, std::ios::binary) << game::rom_image(names.internal_name);
    if (trelic::select_rom(rom, entry.game_id) != trelic::ok) {
        std::fprintf(stderr, "[display-e2e] ROM import failed\n");
        std::_Exit(4);
    }

    std::string program = "VantorTrelic";
    std::string option = "--game";
    std::string game_id = entry.mod_game_id;
    char* argv[] = {program.data(), option.data(), game_id.data(), nullptr};
    const trelic::GameEntry entries[] = {entry};
    const int status = qev::run_port(start_game ? 3 : 1, argv, environ, qev::PortGames{entries});
    std::fflush(stderr);
    std::_Exit(status);
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class AppDisplayEndToEnd : public testing::Test {
protected:
    /// Runs the program on `display` (none: unset), with `options` for its output and environment.
    test::ChildResult run(const std::string& display, test::ChildOptions options, bool start_game = true) {
        if (display.empty()) {
            options.unset(display_variable);
        } else {
            options.set(display_variable, display);
        }
        return test::run_in_child([&] { run_program(home_, quit_, start_game); }, options);
    }

    fs::path pak() const { return home_ / "VantorTrelic" / "mempak_p0.pak"; }
    bool pak_holds_the_written_block() const {
        const std::string image = read_bytes(pak());
        return image.size() == qev::pak_image_size &&
               image.substr(written_block * qev::pak_block_size, qev::pak_block_size) ==
                   std::string(qev::pak_block_size, written_byte);
    }

    test::TempFolder temp_{"qev-display-"};
    fs::path home_ = temp_.path() / "home";
    test::QuitTrigger quit_{temp_.path() / "quit-trigger"};
};

TEST_F(AppDisplayEndToEnd, WithoutADisplayTheProgramSaysSoAndEndsWithStatusOne) {
    const test::ChildResult result = run("", test::ChildOptions());
    EXPECT_TRUE(test::exited_with(result, 1));
    EXPECT_EQ(occurrences(result.err, no_window_message), 1u) << result.err;
    EXPECT_EQ(occurrences(result.err, shutdown_line), 1u) << result.err;
    EXPECT_EQ(result.err.find("[display-e2e]"), std::string::npos) << "no game runs without its window:\n" << result.err;
}

TEST_F(AppDisplayEndToEnd, AWindowLargerThanTheScreenIsOpenedAtTheScreensSize) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    const test::ChildResult result =
        run(test::shared_xvfb().display(),
            test::ChildOptions().set("QEV_WINDOW_SIZE", "99999x99999").watch(quit_.pull_when([](const auto& so_far) {
                return so_far.err.find("[display-e2e] window") != std::string::npos;
            })));
    EXPECT_TRUE(test::exited_with(result, 0));
    // The private server's screen, which has no window manager to take any of it.
    EXPECT_EQ(occurrences(result.err, "[display-e2e] window 1280x1024, pak written\n"), 1u) << result.err;
    EXPECT_EQ(occurrences(result.err, shutdown_line), 1u) << result.err;
    EXPECT_EQ(result.err.find("SDL_CreateWindow failed"), std::string::npos) << result.err;
}

TEST_F(AppDisplayEndToEnd, TheXServerGoingAwayEndsTheProgramInOrderWithItsSavesKept) {
    // A server of the test's own, stopped while the game runs.
    test::PrivateXvfb server;
    if (!server.running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    bool stopped = false;
    const test::ChildResult result =
        run(server.display(), test::ChildOptions().watch([&](const test::ChildResult& so_far) {
            if (!stopped && so_far.err.find("pak written") != std::string::npos) {
                stopped = true;
                server.stop();
            }
        }));
    ASSERT_TRUE(stopped) << result.describe();
    EXPECT_TRUE(test::exited_with(result, 1));
    EXPECT_EQ(occurrences(result.err, display_lost_message), 1u) << result.err;
    // The runtime's threads were joined: the port's shut-down ran to its end.
    EXPECT_EQ(occurrences(result.err, shutdown_line), 1u) << result.err;
    EXPECT_EQ(result.err.find("XIO"), std::string::npos) << result.err;
    EXPECT_TRUE(pak_holds_the_written_block());
}

// The same while the launcher is shown and no game has started: the server is stopped
// once the launcher's window has its renderer.
TEST_F(AppDisplayEndToEnd, TheXServerGoingAwayWhileTheLauncherIsShownEndsTheProgramInOrder) {
    test::PrivateXvfb server;
    if (!server.running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    bool stopped = false;
    const test::ChildResult result =
        run(server.display(), test::ChildOptions().watch([&](const test::ChildResult& so_far) {
            if (!stopped && so_far.err.find("[frontend] create_render_context: ok") != std::string::npos) {
                stopped = true;
                server.stop();
            }
        }),
            false);
    ASSERT_TRUE(stopped) << result.describe();
    EXPECT_TRUE(test::exited_with(result, 1)) << result.describe();
    EXPECT_EQ(occurrences(result.err, display_lost_message), 1u) << result.err;
    EXPECT_EQ(occurrences(result.err, shutdown_line), 1u) << result.err;
    EXPECT_EQ(result.err.find("[display-e2e]"), std::string::npos) << "no game was started:\n" << result.err;
    EXPECT_EQ(result.err.find("XIO"), std::string::npos) << result.err;
}

} // namespace
} // namespace app_display_e2e_test
