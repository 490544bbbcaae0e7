// The whole program logic (qev::run_port) under a private Xvfb, each run in a
// child process of its own: the runtime's state is process-wide and one-way.
// A test game's entry starts a guest thread; the run ends through the quit trigger
// once the test has seen what it checks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>
#include <xxhash.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "qev/app/port_main.h"
#include "environment_value.h"
#include "pallix/scheduling.h"
#include "pallix/threads.h"
#include "one_thread_game.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "quit_trigger.h"
#include "temp_folder.h"
#include "trelic/overlays.h"

extern char** environ;

namespace app_e2e_test {
namespace {

namespace fs = std::filesystem;

// ---- The test game --------------------------------------------------------------

namespace game = test::one_thread_game;

const game::Names names{"APP E2E TEST        ", "App test game", "app.e2e.test", "appe2e"};

// Runs, says so, and idles as the game's idle thread does until the program ends.
void guest_main(uint8_t* rdram, trelic_context*) {
    std::fprintf(stderr, "[app-e2e] guest thread running\n");
    std::fflush(stderr);
    pause_self(rdram);
}

/// The test game, with `entrypoint` as its boot code (none: a game that never starts a thread).
trelic::GameEntry test_game(trelic_func_t* entrypoint) {
    trelic::GameEntry entry = game::game_entry(names, guest_main);
    entry.entrypoint = entrypoint;
    return entry;
}

// ---- One run of the program in this (child) process -------------------------------

// The parent starts the X server; the child finds it through this variable.
constexpr const char* display_variable = "QEV_APP_E2E_DISPLAY";

struct ProgramRun {
    fs::path folder;
    trelic_func_t* entrypoint;
    bool attach_controller;
    test::QuitTrigger quit;
};

[[noreturn]] void run_program(const ProgramRun& run) {
    setenv("DISPLAY", test::environment_value(display_variable), 1);
    setenv("LOCALAPPDATA", run.folder.c_str(), 1);
    run.quit.set_in_environment();
    setenv("QEV_NO_MESSAGE_BOX", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("QEV_WATCHDOG");
    if (run.attach_controller) {
        SDL_SetMainReady();
        SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "App Test Pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0 || !SDL_IsGameController(index)) {
            std::fprintf(stderr, "[app-e2e] virtual controller not usable: %s\n", SDL_GetError());
            std::_Exit(3);
        }
    }

    const trelic::GameEntry entry = test_game(run.entrypoint);
    // The program's settings folder, where the runtime also stores the ROM.
    const fs::path settings = run.folder / "VantorTrelic";
    fs::create_directories(settings);
    trelic::register_config_path(settings);
    trelic::register_game(entry);
    const fs::path rom = run.folder / "import.z64";
    std::ofstream(rom, std::ios::binary) << game::rom_image(names.internal_name);
    if (trelic::select_rom(rom, entry.game_id) != trelic::ok) {
        std::fprintf(stderr, "[app-e2e] ROM import failed\n");
        std::_Exit(4);
    }

    std::string program = "VantorTrelic";
    std::string option = "--game";
    std::string game_id = entry.mod_game_id;
    char* argv[] = {program.data(), option.data(), game_id.data(), nullptr};
    const trelic::GameEntry entries[] = {entry};
    const int status = qev::run_port(3, argv, environ, qev::PortGames{entries});
    std::fflush(stderr);
    std::_Exit(status);
}

class AppEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (!test::shared_xvfb().running()) {
            SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
        }
        setenv(display_variable, test::shared_xvfb().display().c_str(), 1);
    }
    /// Runs the program and asks it to end once its standard error holds `awaited`.
    test::ChildResult run_until(trelic_func_t* entrypoint, bool attach_controller, const std::string& awaited) {
        const ProgramRun run{folder_, entrypoint, attach_controller, quit_};
        return test::run_in_child(
            [&] { run_program(run); },
            test::ChildOptions().watch(quit_.pull_when(
                [awaited](const test::ChildResult& so_far) { return so_far.err.find(awaited) != std::string::npos; })));
    }

    test::TempFolder temp_{"qev-app-"};
    fs::path folder_ = temp_.path();
    test::QuitTrigger quit_{folder_ / "quit-trigger"};
};

TEST_F(AppEndToEnd, GameBootsAndTheTestQuitEndsTheProgramFirstRunBindsTheController) {
    EXPECT_TRUE(test::exited_with(run_until(game::boot_entry, true, "[app-e2e] guest thread running\n"), 0,
                                  "first run: defaulting port 1 to controller \"App Test Pad\".*"
                                  "\\[frontend\\] create_render_context: ok.*"
                                  "\\[app-e2e\\] guest thread running.*"
                                  "\\[QEV_TEST_QUIT_TRIGGER\\] queued SDL_QUIT\n.*"
                                  "\\[QEV_TEST_QUIT_AFTER_MS\\] runtime returned; shutdown completed\n"));

    const fs::path settings = folder_ / "VantorTrelic";
    EXPECT_TRUE(fs::exists(settings / "graphics.json"));
    ASSERT_TRUE(fs::exists(settings / "input.json"));
    std::ifstream file(settings / "input.json");
    const nlohmann::json input = nlohmann::json::parse(file);
    EXPECT_NE(input.dump().find("Default Gamepad"), std::string::npos);
    EXPECT_NE(input.dump().find("App Test Pad"), std::string::npos);
}

TEST_F(AppEndToEnd, EntryWithoutCodeIsRefusedAndTheProgramStillEnds) {
    constexpr const char* refusal = "[VantorTrelic] This game cannot be started: its code is not part of this build.\n";
    EXPECT_TRUE(test::exited_with(
        run_until(nullptr, false, refusal), 0,
        "\\[VantorTrelic\\] This game cannot be started: its code is not part of this build.\n.*"
        "\\[QEV_TEST_QUIT_TRIGGER\\] queued SDL_QUIT\n.*"
        "\\[QEV_TEST_QUIT_AFTER_MS\\] runtime returned; shutdown completed\n"));
    const fs::path settings = folder_ / "VantorTrelic";
    std::ifstream file(settings / "input.json");
    ASSERT_TRUE(file.good());
    // No controller: the plain defaults, port 1 on the keyboard.
    EXPECT_EQ(nlohmann::json::parse(file).dump().find("App Test Pad"), std::string::npos);
}

} // namespace
} // namespace app_e2e_test
