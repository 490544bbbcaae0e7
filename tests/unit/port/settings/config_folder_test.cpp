// The configuration folder: "portable.txt" beside the program wins, then
// "VantorTrelic" in the per-user application-data folder, then the working
// directory, said as it is taken; a folder that cannot be created falls back to
// the working directory with a message. The folder is chosen once per process, so the end-to-end cases
// run in processes of their own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "environment_value.h"
#include "platform/user_folders.h"
#include "qev/settings/config_folder.h"
#include "settings_test_support.h"
#include "trelic/game_registry.h"

namespace config_folder_test {
namespace {

namespace fs = std::filesystem;
using settings_test::ScopedEnv;
using settings_test::TempFolder;

// ---- the rule, from given sources -------------------------------------------

enum class Expected { program_folder, app_data_subfolder, working_dir };

// One row of the table below. With program_known false, sources.program_folder is left unassigned
// and the marker goes into the working directory instead, so the fifth row (unknown program,
// marker, application data) expects working_dir although application data is given.
struct ChoiceCase {
    const char* description;
    bool program_known;
    bool portable_marker; // "portable.txt" in the program folder (or in the working directory standing in for it)
    bool app_data_given;
    Expected expected;
};

// Builds the full stderr text, closing newline included, because the caller compares it for
// equality. A change of wording in the chooser's message has to be repeated here and in the
// pattern of the ChosenOnceFromTheEnvironment test.
std::string working_dir_taken(const fs::path& working) {
    return "[VantorTrelic] no folder for settings: none of LOCALAPPDATA, XDG_DATA_HOME and HOME is set; the settings "
           "and the mods folders go into the current folder \"" +
           working.string() + "\", and no ROM copy is stored\n";
}

// Runs the chooser on sources built by hand, so neither the environment nor the real program
// folder takes part. Each row gets its own temporary root, so a marker or folder left by one row
// cannot decide the next.
TEST(ConfigFolderChoice, FollowsTheOrderOfTheRules) {
    const ChoiceCase cases[] = {
        {"marker wins over application data", true, true, true, Expected::program_folder},
        {"marker without application data", true, true, false, Expected::program_folder},
        {"no marker: application data", true, false, true, Expected::app_data_subfolder},
        {"no marker, no application data: working directory", true, false, false, Expected::working_dir},
        {"program unknown: the working directory is searched for the marker", false, true, true,
         Expected::working_dir},
        {"program unknown, no marker: application data", false, false, true, Expected::app_data_subfolder},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.description);
        TempFolder root("config_folder_choice");
        const fs::path program = root / "program";
        const fs::path working = root / "cwd";
        // None of these three levels exists yet, so the chooser has to create the parents too.
        // Their absence also serves as evidence further down: if root / "home" exists after
        // another folder was chosen, application data was touched.
        const fs::path app_data = root / "home" / "missing" / "parents"; // created with the folder
        fs::create_directories(program);
        fs::create_directories(working);
        if (c.portable_marker) {
            settings_test::write_file((c.program_known ? program : working) / "portable.txt", "");
        }
        qev::ConfigFolderSources sources;
        if (c.program_known) {
            sources.program_folder = program;
        }
        if (c.app_data_given) {
            sources.local_app_data = app_data;
        }
        sources.working_dir = working;

        ::testing::internal::CaptureStderr();
        const qev::ConfigFolderChoice choice = qev::choose_config_folder(sources);
        // A reference into choice, which lives to the end of this iteration.
        const fs::path& chosen = choice.folder;
        // Only the working directory taken for want of any other folder is a stand-in, and said.
        const bool stands_in = !c.portable_marker && !c.app_data_given;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), stands_in ? working_dir_taken(working) : "");
        EXPECT_EQ(choice.working_dir_stands_in, stands_in);

        const fs::path expected = c.expected == Expected::program_folder       ? program
                                  : c.expected == Expected::app_data_subfolder ? app_data / "VantorTrelic"
                                                                               : working;
        EXPECT_EQ(chosen, expected);
        EXPECT_TRUE(fs::is_directory(chosen));
        if (c.expected != Expected::app_data_subfolder) {
            EXPECT_FALSE(fs::exists(root / "home")) << "application data touched although not chosen";
        }
    }
}

// A regular file stands where a parent folder is needed, so creating blocker / "VantorTrelic"
// fails whatever rights the user running the tests has. Taking write permission away would not
// stop a privileged user.
TEST(ConfigFolderChoice, FolderThatCannotBeCreatedFallsBackToTheWorkingDirectory) {
    TempFolder root("config_folder_blocked");
    const fs::path blocker = root / "blocker"; // a file where the application-data folder should be
    settings_test::write_file(blocker, "not a folder");
    fs::create_directories(root / "cwd");
    // Filled by position: program folder, application data, working directory. The program folder
    // is named but never created, so no marker can be found there and the choice moves on to the
    // blocked folder.
    qev::ConfigFolderSources sources{root / "program", blocker, root / "cwd"};

    ::testing::internal::CaptureStderr();
    const qev::ConfigFolderChoice choice = qev::choose_config_folder(sources);
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(choice.folder, root / "cwd");
    EXPECT_TRUE(choice.working_dir_stands_in);
    const std::string head = "[VantorTrelic] could not create config dir \"" + (blocker / "VantorTrelic").string() + "\" (";
    const std::string tail = "); using cwd\n";
    // Must stay an ASSERT: with a log shorter than the tail, the subtraction two checks below
    // would wrap around and substr would throw. Strictly greater also demands at least one
    // character of error text between head and tail.
    ASSERT_GT(log.size(), head.size() + tail.size()) << log; // the system's error text lies between
    EXPECT_EQ(log.substr(0, head.size()), head) << log;
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
    // find gives the first newline; when that is also the last character, no second line was
    // written.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line";
}

// ---- the application-data folder from the environment --------------------

TEST(LocalAppDataFolder, LocalAppDataThenXdgDataHomeThenHome) {
    // A null pointer stands for an unset variable, and nullopt for no folder at all.
    struct Case {
        const char* local_app_data;
        const char* xdg_data_home;
        const char* home;
        std::optional<fs::path> expected;
    };
    // Each row sets or clears all three variables, so the shell that runs the tests cannot decide
    // a result. A relative XDG_DATA_HOME is passed over: "relative/xdg" with HOME=/home/racer
    // gives /home/racer/.local/share, just as if it were unset.
    const Case cases[] = {
        {"/data/local", "/data/xdg", "/home/racer", fs::path("/data/local")},
        {nullptr, "/data/xdg", "/home/racer", fs::path("/data/xdg")},
        {"", "/data/xdg", "/home/racer", fs::path("/data/xdg")}, // empty is unset
        {nullptr, nullptr, "/home/racer", fs::path("/home/racer/.local/share")},
        {nullptr, "relative/xdg", "/home/racer", fs::path("/home/racer/.local/share")},
        {nullptr, "", "/home/racer", fs::path("/home/racer/.local/share")},
        {nullptr, nullptr, nullptr, std::nullopt},
        {nullptr, nullptr, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LOCALAPPDATA=") + (c.local_app_data ? c.local_app_data : "(unset)") +
                     " XDG_DATA_HOME=" + (c.xdg_data_home ? c.xdg_data_home : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        ScopedEnv local("LOCALAPPDATA", c.local_app_data);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::local_app_data_folder(), c.expected);
    }
}

TEST(ExecutablePath, NamesTheRunningProgram) {
    const std::optional<fs::path> path = platform::executable_path();
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(path->is_absolute());
    // Compares the files themselves, not the spelling, since the invocation name may be relative.
    // Such a name is resolved against the current folder, which the tests here change only inside
    // child processes.
    EXPECT_TRUE(fs::equivalent(*path, fs::path(program_invocation_name))) << *path;
}

// ---- get_config_dir, once per process ----------------------------------------

// Each runs in a fresh process: sets the environment, asks for the folder and
// exits 0 when it is the expected one. The child's own temporary folder
// (`scratch`) is removed first, since exit skips its destructor.
[[noreturn]] void expect_config_dir(const fs::path& expected, const fs::path& scratch) {
    const fs::path& chosen = qev::get_config_dir();
    int failures = 0;
    if (chosen != expected) {
        std::fprintf(stderr, "chose %s, expected %s\n", chosen.c_str(), expected.c_str());
        ++failures;
    }
    if (!fs::is_directory(chosen)) {
        std::fprintf(stderr, "%s was not created\n", chosen.c_str());
        ++failures;
    }
    // Fixed for the rest of the process, whatever the environment says later.
    ::setenv("LOCALAPPDATA", "/nonexistent/elsewhere", 1);
    // The address check shows that later calls return the same object. The value is compared with
    // expected because chosen refers to that very object and would follow a change made in place.
    if (&qev::get_config_dir() != &chosen || qev::get_config_dir() != expected) {
        std::fprintf(stderr, "the folder changed on a later call\n");
        ++failures;
    }
    std::fflush(stderr);
    std::error_code ignored;
    // Comes after the checks, since the expected folder lies inside scratch. The error_code
    // overload does not throw, so a failed clean-up leaves the exit code to the checks alone.
    fs::remove_all(scratch, ignored);
    std::exit(failures == 0 ? 0 : 1);
}

void set_or_unset(const char* name, const fs::path* value) {
    if (value == nullptr) {
        ::unsetenv(name);
    } else {
        ::setenv(name, value->c_str(), 1);
    }
}

// In the threadsafe style each child starts the program afresh and runs this test up to its own
// EXPECT_EXIT, so the once-per-process choice has not been made yet when the child asks for it.
TEST(ConfigDir, ChosenOnceFromTheEnvironment) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder root("config_dir_env");
    const fs::path local = root / "local";
    const fs::path xdg = root / "xdg";
    const fs::path home = root / "home";
    const fs::path cwd = root / "cwd";
    fs::create_directories(cwd);

    // Each child: LOCALAPPDATA, XDG_DATA_HOME, HOME, then the folder expected.
    struct Case {
        const char* description;
        const fs::path* local_app_data;
        const fs::path* xdg_data_home;
        const fs::path* home;
        fs::path expected;
        // Pattern for the child's stderr, anchored at both ends so that extra output fails the
        // row, including the complaints of expect_config_dir. It cannot spell out the working
        // directory: the child makes its own temporary root, whose path the parent does not know.
        std::string message;
    };
    const Case cases[] = {
        {"LOCALAPPDATA set", &local, &xdg, &home, local / "VantorTrelic", "^$"},
        {"LOCALAPPDATA unset, XDG_DATA_HOME set", nullptr, &xdg, &home, xdg / "VantorTrelic", "^$"},
        {"only HOME", nullptr, nullptr, &home, home / ".local" / "share" / "VantorTrelic", "^$"},
        {"none of them: the working directory, said", nullptr, nullptr, nullptr, cwd,
         "^\\[VantorTrelic\\] no folder for settings: [^\n]*, and no ROM copy is stored\n$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // The block runs in the child alone, so the changed environment and current folder never
        // reach the parent or the next row.
        EXPECT_EXIT(
            {
                set_or_unset("LOCALAPPDATA", c.local_app_data);
                set_or_unset("XDG_DATA_HOME", c.xdg_data_home);
                set_or_unset("HOME", c.home);
                fs::current_path(cwd);
                expect_config_dir(c.expected, root.path());
            },
            ::testing::ExitedWithCode(0), c.message);
    }
}

TEST(ConfigDir, UncreatableFolderFallsBackToTheWorkingDirectoryWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder root("config_dir_blocked");
    settings_test::write_file(root / "blocker", "not a folder");
    fs::create_directories(root / "cwd");
    EXPECT_EXIT(
        {
            ::setenv("LOCALAPPDATA", (root / "blocker").c_str(), 1);
            fs::current_path(root / "cwd");
            expect_config_dir(root / "cwd", root.path());
        },
        ::testing::ExitedWithCode(0), "^\\[VantorTrelic\\] could not create config dir \".*blocker/VantorTrelic\" \\(.+\\); using cwd\n$");
}

// The program is run from a folder of its own with "portable.txt" beside it; the
// copy runs this same test, which then only reports the folder it chose.
TEST(ConfigDir, PortableMarkerBesideTheProgramWins) {
    // Has to stay first. The copy started below runs this same test with the variable set; without
    // the early return it would go on to start a copy of its own, and so on.
    if (const char* report = test::environment_value("CONFIG_DIR_PROBE_REPORT")) {
        settings_test::write_file(report, qev::get_config_dir().string());
        return;
    }
    TempFolder root("config_dir_portable");
    const fs::path app = root / "app";
    fs::create_directories(app);
    const fs::path program = app / "port_tests";
    std::error_code link_error;
    // A hard link gives the program a path of its own in app, whereas /proc/self/exe would lead
    // through a symbolic link back to the original folder. Hard links cannot cross file systems,
    // so a temporary folder on another one needs the copy below.
    fs::create_hard_link(fs::read_symlink("/proc/self/exe"), program, link_error);
    if (link_error) {
        fs::copy_file(fs::read_symlink("/proc/self/exe"), program);
    }
    settings_test::write_file(app / "portable.txt", "");

    // LOCALAPPDATA names a usable rival folder, so the marker has to win against a real
    // alternative. The filter keeps the copy from running the other tests.
    const test::ChildResult probe = test::run_command(
        {program.string(), "--gtest_filter=ConfigDir.PortableMarkerBesideTheProgramWins"},
        test::ChildOptions()
            .set("LOCALAPPDATA", (root / "local").string())
            .set("CONFIG_DIR_PROBE_REPORT", (root / "report.txt").string()));
    // Stops here if the probe failed, as the report may then not have been written.
    ASSERT_TRUE(test::exited_with(probe, 0));

    EXPECT_EQ(settings_test::read_file(root / "report.txt"), app.string());
    // The losing folder must not even have been created.
    EXPECT_FALSE(fs::exists(root / "local" / "VantorTrelic"));
}

TEST(ConfigDir, PlayerLayoutLiesInTheApplicationFolder) {
    // The registered path is shared by the whole process, so it is put back at the end. The check
    // between is an EXPECT, which does not leave the test on failure and so cannot skip the
    // restoring call.
    const fs::path previous = trelic::get_config_path();
    trelic::register_config_path("/some/application/folder");
    EXPECT_EQ(qev::get_player_layout_path(), fs::path("/some/application/folder/player_layout.json"));
    trelic::register_config_path(previous);
}

} // namespace
} // namespace config_folder_test
