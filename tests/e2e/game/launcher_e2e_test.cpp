// The launcher through the whole program: started without a ROM or --game, the port
// shows the launcher; a virtual controller presses its start entry, the scripted file
// dialog gives six bad files one press at a time and each brings its message, then the
// synthetic image, which turns the entry into "Start Game"; one more press starts the
// game, whose boot reaches its first state. The run is a child process under a private
// Xvfb with the validation layer loaded; the child's player and stand-ins write what
// they saw to the trace, checked here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_launcher_play.h"
#include "boot_e2e_program.h"
#include "boot_e2e_trace.h"
#include "child_process.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "synthetic_rom/synthetic_image.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace launcher_e2e_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using boot_e2e::events_named;

/// Whether `out` holds each message as an "[ERROR] " line, in this order.
bool printed_in_order(const std::string& out, const std::vector<std::string>& messages) {
    size_t at = 0;
    for (const std::string& message : messages) {
        at = out.find("[ERROR] " + message + "\n", at);
        if (at == std::string::npos) {
            return false;
        }
        ++at;
    }
    return true;
}

size_t count_of(const std::string& out, const std::string& text) {
    size_t times = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) {
        ++times;
    }
    return times;
}

TEST(LauncherEndToEnd, APadImportsTheImageThroughTheDialogPastSixBadFilesAndStartsTheGame) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("launcher-e2e-");
    const fs::path folder = temp.path();
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.simulated_controllers = 0x1;
    run.from_launcher = true;

    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, options);
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();

    std::ifstream in(folder / boot_e2e::trace_file_name);
    ASSERT_TRUE(in.good()) << result.describe();
    const json trace = json::parse(in);
    EXPECT_TRUE(events_named(trace, "player_unfinished").empty()) << trace.dump(1);

    // The launcher came up offering to load a ROM, and the pad reached the program.
    const std::vector<json> drawn = events_named(trace, "launcher_drawn");
    ASSERT_EQ(drawn.size(), 1u) << result.describe();
    EXPECT_EQ(drawn[0]["start_entry"], "Load ROM");
    EXPECT_EQ(events_named(trace, "pad_opened").size(), 1u);

    // Each bad file brought its message, and the entry kept offering to load a ROM.
    const std::vector<json> seen = events_named(trace, "rom_message_seen");
    ASSERT_EQ(seen.size(), std::size(boot_e2e::bad_roms)) << result.describe();
    std::vector<std::string> expected;
    for (size_t k = 0; k < seen.size(); ++k) {
        EXPECT_EQ(seen[k]["message"], boot_e2e::bad_roms[k].message) << boot_e2e::bad_roms[k].kind;
        EXPECT_EQ(seen[k]["start_entry"], "Load ROM") << boot_e2e::bad_roms[k].kind;
        expected.push_back(boot_e2e::rom_messages[boot_e2e::bad_roms[k].message - 1]);
    }
    // As printed, in that order, and nothing for the good image.
    EXPECT_TRUE(printed_in_order(result.out, expected)) << result.out;
    EXPECT_EQ(count_of(result.out, "[ERROR] "), expected.size()) << result.out;

    // The good image relabelled the entry and was stored; the next press started the game.
    const std::vector<json> imported = events_named(trace, "rom_imported");
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0]["start_entry"], boot_e2e::start_game_text);
    EXPECT_EQ(imported[0]["messages"], std::size(boot_e2e::bad_roms));
    EXPECT_EQ(imported[0]["stored_copy_bytes"], synthetic_rom::build_synthetic_image().bytes.size());
    const std::vector<json> pressed = events_named(trace, "start_pressed");
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0]["dialogs_opened"], std::size(boot_e2e::bad_roms) + 1) << "Start Game opens no dialog";

    // The boot reached the game's first state and the game ran on to its end.
    const std::vector<json> start_up = events_named(trace, "start_up_observed");
    ASSERT_EQ(start_up.size(), 1u) << result.describe();
    EXPECT_EQ(start_up[0]["current_game_state"], 14);
    const std::vector<json> entered = events_named(trace, "state_entered");
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(entered[0]["state"], 14);
    const std::vector<json> returned = events_named(trace, "program_returned");
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0]["game_started"], true);
    EXPECT_EQ(returned[0]["status"], 0);

    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

} // namespace
} // namespace launcher_e2e_test
