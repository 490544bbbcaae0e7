// SIGTERM (a desktop's logout) and SIGINT (Ctrl+C in a terminal) end the program as its
// Quit does, with no prompt: in the game and in the launcher the built program says so in
// one line, ends its run (the Controller Pak images and the settings written as a Quit
// writes them) and exits with status 0. The signal is sent once the screenshot shows the
// game's first page or the launcher's entries. A logout sends SIGTERM as its X server goes
// away: the program ends all the same, in order.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "missing_tool.h"
#include "person_run.h"
#include "private_xvfb.h"
#include "temp_folder.h"

namespace stop_signal_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace person_run;

/// The processes whose environment holds `variable`=`value`: the program started in a
/// settings folder of its own is the one that names it.
std::vector<pid_t> processes_with(const std::string& variable, const std::string& value) {
    const std::string wanted = variable + "=" + value;
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "environ", std::ios::binary);
        const std::string environment((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t at = 0; at < environment.size();) {
            const size_t end = environment.find('\0', at);
            if (environment.compare(at, (end == std::string::npos ? environment.size() : end) - at, wanted) == 0) {
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
            at = end == std::string::npos ? environment.size() : end + 1;
        }
    }
    return found;
}

struct Case {
    const char* program;
    int signal_number;
    const char* signal_name;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.program << " " << c.signal_name; }

class StopSignal : public testing::TestWithParam<Case> {};

TEST_P(StopSignal, EndsTheProgramAsQuitDoesWithStatusZeroAndOneLine) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    const Case& c = GetParam();
    test::TempFolder temp("stop-signal-");
    const std::string folder = temp.path().string();
    bool sent = false;
    const bool in_game = std::string(c.program) == "play_synthetic_game";
    auto send = [&](const std::vector<Box>&) {
        for (const pid_t pid : processes_with("LOCALAPPDATA", folder)) {
            sent = kill(pid, c.signal_number) == 0 || sent;
        }
    };
    std::vector<Step> steps;
    if (in_game) {
        steps.push_back({"game", {}, send, game_first_page_shown});
    } else {
        steps.push_back({"launcher", {"Load ROM", "Quit"}, send});
    }
    ShotScript script(temp.path(), std::move(steps));
    const fs::path validation_log = temp.path() / "validation.log";
    test::ChildOptions options = person_environment(temp.path(), validation_log);
    const test::ChildResult result = test::run_command({(bin_folder() / c.program).string()}, script.add_to(options));

    EXPECT_EQ(script.steps_done(), 1u) << script.last_missing() << "\n" << result.describe();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    const std::string line = std::string("[VantorTrelic] ") + c.signal_name + ": quitting as Quit does, keeping settings and saves\n";
    EXPECT_NE(result.err.find(line), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(line), result.err.rfind(line)) << "said once";
    EXPECT_TRUE(fs::exists(temp.path() / "VantorTrelic" / "graphics.json"));
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

INSTANTIATE_TEST_SUITE_P(GameAndLauncher, StopSignal,
                         testing::Values(Case{"play_synthetic_game", SIGTERM, "SIGTERM"},
                                         Case{"play_synthetic_game", SIGINT, "SIGINT"},
                                         Case{"VantorTrelic", SIGTERM, "SIGTERM"}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.program == std::string("VantorTrelic") ? "Launcher" : "Game") +
                                    info.param.signal_name;
                         });

class Logout : public testing::TestWithParam<const char*> {};

// The signal and the server's end come together, so either may be taken first: the program
// ends with the signal's line and status 0, or with the display's line and status 1, but it
// ends, having written what a Quit writes. The renderer's threads must make no call on the
// dead display: one waited for ever on the lock Xlib keeps for its exit.
TEST_P(Logout, TheSignalAndTheDisplaysEndTogetherStillEndTheProgramInOrder) {
    test::PrivateXvfb server;
    if (!server.running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    const std::string program = GetParam();
    test::TempFolder temp("logout-");
    const std::string folder = temp.path().string();
    bool found = false;
    bool sent = false;
    // The server first: its end must reach the program before the signal's quit has torn
    // the UI down, as at a logout whose session ends its X server at once. The program is
    // looked for before: on the display's loss it may end before a look afterwards, and then
    // there is nothing left to signal.
    auto log_out = [&](const std::vector<Box>&) {
        const std::vector<pid_t> program_processes = processes_with("LOCALAPPDATA", folder);
        found = !program_processes.empty();
        server.stop();
        for (const pid_t pid : program_processes) {
            sent = kill(pid, SIGTERM) == 0 || sent;
        }
    };
    std::vector<Step> steps;
    if (program == "play_synthetic_game") {
        steps.push_back({"game", {}, log_out, game_first_page_shown});
    } else {
        // The pointer over a button: the UI has set a cursor of its own on the window.
        steps.push_back({"launcher", {"Load ROM", "Quit"}, [&](const std::vector<Box>& boxes) {
                             pointer_at(server.display(), boxes[1], {});
                         }});
        steps.push_back({"pointed", {"Load ROM", "Quit"}, log_out});
    }
    const size_t steps_count = steps.size();
    ShotScript script(temp.path(), std::move(steps));
    test::ChildOptions options = person_environment(temp.path(), temp.path() / "validation.log");
    options.set("DISPLAY", server.display()).time_limit(std::chrono::seconds(120));
    const test::ChildResult result = test::run_command({(bin_folder() / program).string()}, script.add_to(options));

    ASSERT_EQ(script.steps_done(), steps_count) << script.last_missing() << "\n" << result.describe();
    EXPECT_TRUE(found);
    const bool signal_first = result.exited_with(0);
    // A signal that found the program gone was never taken: the display's loss ended it.
    EXPECT_TRUE(sent || !signal_first) << result.describe();
    EXPECT_TRUE(signal_first || test::exited_with(result, 1, "The connection to the display was lost")) << result.describe();
    EXPECT_NE(result.err.find(signal_first ? "[VantorTrelic] SIGTERM: quitting as Quit does"
                                           : "[VantorTrelic] The connection to the display was lost"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("*** CRASH"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::exists(temp.path() / "VantorTrelic" / "graphics.json"));
}

INSTANTIATE_TEST_SUITE_P(GameAndLauncher, Logout, testing::Values("play_synthetic_game", "VantorTrelic"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "VantorTrelic" ? "Launcher" : "Game";
                         });

} // namespace
} // namespace stop_signal_e2e_test
