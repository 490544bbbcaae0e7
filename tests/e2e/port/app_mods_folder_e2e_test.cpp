// The whole program logic (qev::run_port) under a private Xvfb, started on a mods
// folder that a user has left damaged: a package cut short, a link that loops, a link to
// a FIFO with no writer, a link to nothing, and "mods.json" a FIFO too. The program
// reports each bad mod as failed to open, blocks on no pipe, starts the game and ends in
// order; every entry the user left is there as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "child_process.h"
#include "environment_value.h"
#include "file_stand_ins.h"
#include "missing_tool.h"
#include "one_thread_game.h"
#include "pallix/scheduling.h"
#include "pallix/threads.h"
#include "private_xvfb.h"
#include "qev/app/port_main.h"
#include "quit_trigger.h"
#include "temp_folder.h"
#include "trelic/overlays.h"

extern char** environ;

namespace app_mods_folder_e2e_test {
namespace {

namespace fs = std::filesystem;
namespace game = test::one_thread_game;

const game::Names names{"APP MODS TEST       ", "Mods folder test game", "app.mods.test", "appmods"};

constexpr const char* running_line = "[app-mods-e2e] guest thread running\n";

void guest_main(uint8_t* rdram, trelic_context*) {
    std::fputs(running_line, stderr);
    std::fflush(stderr);
    pause_self(rdram);
}

constexpr const char* display_variable = "QEV_APP_MODS_E2E_DISPLAY";

[[noreturn]] void run_program(const fs::path& folder, const test::QuitTrigger& quit) {
    setenv("DISPLAY", test::environment_value(display_variable), 1);
    setenv("LOCALAPPDATA", folder.c_str(), 1);
    quit.set_in_environment();
    setenv("QEV_NO_MESSAGE_BOX", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("QEV_WATCHDOG");
    const trelic::GameEntry entry = game::game_entry(names, guest_main);
    const fs::path settings = folder / "VantorTrelic";
    trelic::register_config_path(settings);
    trelic::register_game(entry);
    const fs::path rom = folder / "import.z64";
    std::ofstream(rom, std::ios::binary) << game::rom_image(names.internal_name);
    if (trelic::select_rom(rom, entry.game_id) != trelic::ok) {
        std::fprintf(stderr, "[app-mods-e2e] ROM import failed\n");
        std::_Exit(4);
    }
    std::string program = "VantorTrelic";
    std::string option = "--game";
    std::string game_id = entry.mod_game_id;
    char* argv[] = {program.data(), option.data(), game_id.data(), nullptr};
    const trelic::GameEntry entries[] = {entry};
    const int status = qev::run_port(3, argv, environ, qev::PortGames{entries});
    std::fflush(nullptr); // the scan's lines are on standard output
    std::_Exit(status);
}

TEST(AppModsFolderEndToEnd, DamagedModsAreReportedAsFailedOtherEntriesSkippedAndTheGameStillStarts) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    setenv(display_variable, test::shared_xvfb().display().c_str(), 1);
    test::TempFolder temp{"qev-app-mods-"};
    const fs::path folder = temp.path();
    const fs::path settings = folder / "VantorTrelic";
    const fs::path mods = settings / "mods";
    fs::create_directories(mods);
    // A zip's first bytes: the local header of an entry, and no directory.
    std::ofstream(mods / "cut.tlm", std::ios::binary) << std::string("PK\x03\x04\x14\x00\x00\x00", 8);
    fs::create_symlink(mods / "loop.tlm", mods / "loop.tlm");
    test::make_fifo_stand_in(folder / "pipe");
    fs::create_symlink(folder / "pipe", mods / "pipe.tlm");
    fs::create_symlink(folder / "gone.tlm", mods / "gone.tlm");
    test::make_fifo_stand_in(settings / "mods.json");
    const std::map<std::string, std::string> expected = {
        {"cut.tlm", "Mod is an invalid zip file ()"},
        {"loop.tlm", "Error reading mod file(s) (Too many levels of symbolic links)"},
    };
    // A package name that holds no regular file (a link to a pipe, a dangling link) is no mod.
    const std::string skipped[] = {"pipe.tlm", "gone.tlm"};
    std::map<std::string, std::string> before;
    for (const fs::directory_entry& entry : fs::directory_iterator(mods)) {
        before[entry.path().filename().string()] = test::fingerprint(entry.path());
    }
    const std::string list_before = test::fingerprint(settings / "mods.json");

    test::QuitTrigger quit{folder / "quit-trigger"};
    const test::ChildResult result =
        test::run_in_child([&] { run_program(folder, quit); },
                           test::ChildOptions().watch(quit.pull_when([](const test::ChildResult& so_far) {
                               return so_far.err.find(running_line) != std::string::npos;
                           })));
    ASSERT_TRUE(test::exited_with(result, 0, "\\[QEV_TEST_QUIT_AFTER_MS\\] runtime returned; shutdown completed\n"))
        << result.describe();
    EXPECT_NE(result.err.find(running_line), std::string::npos);
    for (const auto& [name, text] : expected) {
        const std::string line = "Error opening mod " + (mods / name).string() + ": " + text + "\n";
        EXPECT_NE(result.out.find(line), std::string::npos) << line << result.out;
    }
    for (const std::string& name : skipped) {
        EXPECT_NE(result.out.find("Skipping non-mod " + name + "\n"), std::string::npos) << name << result.out;
        EXPECT_EQ(result.out.find("Error opening mod " + (mods / name).string()), std::string::npos) << result.out;
    }
    for (const auto& [name, fingerprint] : before) {
        EXPECT_EQ(test::fingerprint(mods / name), fingerprint) << name;
    }
    EXPECT_EQ(test::fingerprint(settings / "mods.json"), list_before);
}

} // namespace
} // namespace app_mods_folder_e2e_test
