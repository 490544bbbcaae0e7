// Game selection from the command line ("--game", "--game-mode") with the lists
// it prints, start_game and quit with the state they leave, and the mod folders.
// Registry, game status and exit flag are process-wide, so each case that uses
// them runs in a child process of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "start_scenario.h"
#include "trelic/current_game.h"
#include "trelic/exit_flag.h"
#include "trelic/game_status.h"
#include "trelic/mods/mod_context.h"

namespace start_command_line_test {
namespace {

using namespace start_test;

// Entry point of both test games. The scenario only selects a game and does not call
// trelic::start, so nothing has to happen here.
void never_called(uint8_t*, trelic_context*) {}

// The arguments leave out the program name, which run_and_capture puts in front. The expected text
// is compared whole, so an empty string means that nothing may be printed.
struct CommandLineCase {
    std::vector<std::string> arguments;
    std::string expected_stderr;
};

// Has to stay above rejected_command_lines: both are initialised at run time in order of
// definition, and the table appends this string to its own texts. The ids and display names must
// match the two games command_line_scenario registers; beta carries the ROM note because it is
// registered without a stored ROM.
const std::string game_list = "\"alpha\" (Alpha Game)\n\"beta\" (Beta Game) (No ROM)\n";

// The cases run in this order in one process, so each has to leave the game status at None for the
// next. Choosing beta prints two messages, the missing ROM and then the general rejection with the
// list. The mode lists after alpha are empty because the scenario gives it no modes.
const std::vector<CommandLineCase> rejected_command_lines = {
    {{"--game"}, "No argument was specified for the game. Possible options are:\n" + game_list},
    {{"--game", "gamma"}, "Game \"gamma\" is not available. Possible options are:\n" + game_list},
    {{"--game", "beta"},
     "Game \"beta\" does not have a valid ROM. Import it by naming the ROM first: trelic-test <path to the ROM> "
     "--game beta\n"
     "Game \"beta\" is not available. Possible options are:\n" +
         game_list},
    {{"--game-mode"},
     "No argument was specified for the game mode. The game must be specified first to show the options.\n"},
    {{"--game-mode", "race"}, ""}, // a mode without a game is ignored
    {{"--game", "alpha", "--game-mode", "race"}, "Game mode \"race\" is not available. Possible options are:\n"},
    {{"--game", "alpha", "--game-mode"}, "No argument was specified for the game mode. Possible options are:\n"},
    {{"--game-mode", "--game"}, ""}, // "--game" is taken as the mode's value
    {{"unrelated", "-x"}, ""},
};

// Builds an argv as main would get it and returns what the parser wrote to stderr. For {"--game"}
// argc is 2, the program name included.
std::string run_and_capture(const std::vector<std::string>& arguments) {
    std::vector<std::string> strings{"trelic-test"};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings) {
        // The pointers lead into the strings' own buffers, so they are taken only once the vector
        // is complete; adding a string later could move them.
        argv.push_back(s.data());
    }
    ::testing::internal::CaptureStderr();
    trelic::run_command_line(static_cast<int>(argv.size()), argv.data());
    return ::testing::internal::GetCapturedStderr();
}

// Brackets keep the borders between arguments visible in a failure message: {"--game", "beta"}
// gives "[--game][beta]".
std::string describe(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& a : arguments) {
        text += "[" + a + "]";
    }
    return text;
}

[[noreturn]] void command_line_scenario() {
    // The rejections list every registered game: only this scenario's, not those the
    // tests before it in this process registered.
    trelic::forget_registered_games();
    TempFolder folder;
    // Comes before the games are registered, because importing alpha's ROM stores a copy in the
    // application folder.
    trelic::register_config_path(folder.path());
    register_test_game(folder, "alpha.game", "alpha", "Alpha Game", never_called, true);
    // Variant 1 changes the last byte of the ROM image, so beta's hash differs from alpha's and
    // alpha's stored ROM does not count for beta.
    register_test_game(folder, "beta.game", "beta", "Beta Game", never_called, false, nullptr, 1);
    trelic::check_all_stored_roms();

    for (const CommandLineCase& c : rejected_command_lines) {
        const std::string printed = run_and_capture(c.arguments);
        if (printed != c.expected_stderr) {
            // Reported directly rather than through SCENARIO_CHECK, so that the message names the
            // arguments and shows both texts.
            threads_test::report_failure(__FILE__, __LINE__,
                                         describe(c.arguments) + " printed <" + printed + "> expected <" +
                                             c.expected_stderr + ">");
        }
        SCENARIO_CHECK(trelic::get_game_status() == trelic::GameStatus::None);
    }

    // A later "--game" replaces an earlier one; other arguments are skipped.
    SCENARIO_CHECK(run_and_capture({"rom.z64", "--game", "beta", "--game", "alpha", "-v"}).empty());
    SCENARIO_CHECK(trelic::get_game_status() == trelic::GameStatus::Started);
    // The command line picks a game by its mod game id, "alpha", while the selection holds the
    // game id, "alpha.game".
    SCENARIO_CHECK(trelic::get_current_game_id() == "alpha.game");
    SCENARIO_CHECK(trelic::get_current_game_mode_id().empty());
    // Removed by hand because finish does not return, so the destructor of folder never runs.
    folder.remove();
    threads_test::finish();
}

TEST(StartCommandLine, RejectedChoicesPrintTheirLinesAndListsAndAValidGameStarts) {
    RUN_START_SCENARIO(command_line_scenario);
}

// No game is registered here: start_game records the selection and the status without needing a
// registry entry or a ROM.
[[noreturn]] void start_then_quit_scenario() {
    trelic::start_game("some.game", "some-mode");
    SCENARIO_CHECK(trelic::is_game_started());
    SCENARIO_CHECK(trelic::get_current_game_id() == "some.game");
    SCENARIO_CHECK(trelic::get_current_game_mode_id() == "some-mode");
    {
        // The block ends the lock before quit is called, so quit does not run with the mutex held.
        std::lock_guard lock(trelic::mods::mod_context_mutex());
        SCENARIO_CHECK(trelic::mods::mod_context().get_latest_game_mode() == "some-mode");
    }

    trelic::quit();
    SCENARIO_CHECK(trelic::is_exit_requested());
    // A started game stays started; only the selection goes.
    SCENARIO_CHECK(trelic::get_game_status() == trelic::GameStatus::Started);
    SCENARIO_CHECK(!trelic::get_current_game_id().has_value());
    threads_test::finish();
}

TEST(StartCommandLine, QuitAfterAStartKeepsTheStatusAndClearsTheSelection) {
    RUN_START_SCENARIO(start_then_quit_scenario);
}

[[noreturn]] void quit_first_scenario() {
    SCENARIO_CHECK(!trelic::is_game_started());
    trelic::quit();
    SCENARIO_CHECK(trelic::is_exit_requested());
    // True for QuitBeforeStart as well as for Started, so only get_game_status tells whether a
    // game was really started.
    SCENARIO_CHECK(trelic::is_game_started());
    SCENARIO_CHECK(trelic::get_game_status() == trelic::GameStatus::QuitBeforeStart);
    // A start asked for once the program is ending is not made.
    trelic::start_game("some.game", "");
    SCENARIO_CHECK(trelic::get_game_status() == trelic::GameStatus::QuitBeforeStart);
    SCENARIO_CHECK(!trelic::get_current_game_id().has_value());
    threads_test::finish();
}

TEST(StartCommandLine, QuitBeforeAnyStartCountsAsStartedAndNoStartFollows) {
    RUN_START_SCENARIO(quit_first_scenario);
}

[[noreturn]] void mod_directories_scenario() {
    TempFolder folder;
    // Neither "nested" nor "app" exists yet, so init_mod_directories has to create the parents
    // too.
    trelic::register_config_path(folder.path() / "nested" / "app");
    trelic::init_mod_directories();
    SCENARIO_CHECK(std::filesystem::is_directory(folder.path() / "nested" / "app" / "mods"));
    SCENARIO_CHECK(std::filesystem::is_directory(folder.path() / "nested" / "app" / "mod_config"));
    {
        std::lock_guard lock(trelic::mods::mod_context_mutex());
        const trelic::mods::ModContext& context = trelic::mods::mod_context();
        SCENARIO_CHECK(context.get_mods_json_path() == folder.path() / "nested" / "app" / "mods.json");
        SCENARIO_CHECK(context.get_mod_config_folder() == folder.path() / "nested" / "app" / "mod_config");
        SCENARIO_CHECK(!std::filesystem::exists(context.get_mods_json_path())); // no file access
    }

    // An application folder that is a file: reported, and start-up goes on with the paths.
    std::ofstream(folder.path() / "plain-file") << "x";
    trelic::register_config_path(folder.path() / "plain-file");
    ::testing::internal::CaptureStderr();
    // No folder can be made below a regular file, so creation fails whatever rights the process
    // has.
    trelic::init_mod_directories();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    SCENARIO_CHECK(printed.find("Failed to create folder") != std::string::npos);
    {
        std::lock_guard lock(trelic::mods::mod_context_mutex());
        // The path is handed over even though its folder could not be made.
        SCENARIO_CHECK(trelic::mods::mod_context().get_mods_json_path() == folder.path() / "plain-file" / "mods.json");
    }
    folder.remove();
    threads_test::finish();
}

TEST(StartCommandLine, ModDirectoriesAreCreatedAndHandedToTheModContext) {
    RUN_START_SCENARIO(mod_directories_scenario);
}

TEST(StartModContext, LoadErrorTexts) {
    using trelic::mods::ModLoadError;
    // Pairs the numeric codes with their texts, so renumbering the enum fails the test. 42 has no
    // text of its own and takes the fallback, which prints the number.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "Good"},
        {1, "Invalid game"},
        {2, "Mod requires a newer version of this project"},
        {3, "Missing dependency"},
        {4, "Wrong dependency version"},
        {42, "Unknown mod loading error 42"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(trelic::mods::error_to_string(static_cast<ModLoadError>(code)), text) << code;
    }
}

// Runs in the test process itself, not in a child, so the mod context it changes is shared with
// the other tests there.
TEST(StartModContext, WithoutOpenedModsNothingLoadsAndNothingFails) {
    trelic::mods::scan_mods();
    std::lock_guard lock(trelic::mods::mod_context_mutex());
    trelic::mods::ModContext& context = trelic::mods::mod_context();
    trelic::GameEntry game;
    game.mod_game_id = "qev";
    context.register_mod_game_id("qev"); // as registering the game does
    uint32_t code_size = 0;
    // With no mods opened there is no code to place, which is why a null RAM pointer will do and
    // code_size stays 0.
    EXPECT_TRUE(context.load_mods(game, "", nullptr, trelic::mod_code_address, code_size).empty());
    EXPECT_EQ(code_size, 0u);
    EXPECT_TRUE(context.get_mods_for_game("qev").empty());
    EXPECT_FALSE(context.get_mod_details("any").has_value());
    EXPECT_FALSE(context.is_mod_enabled("any"));
    context.unload_mod_code(); // the process's context is left with no game loaded
}

} // namespace
} // namespace start_command_line_test
