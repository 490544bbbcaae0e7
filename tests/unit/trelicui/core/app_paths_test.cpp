/*
 * Checks the program name and id settings and the folders worked out from them. The name and id
 * are process-wide, so the tests that set them do so inside run_in_child, and the parent then
 * checks that the child exited with status 0. The asset path test only reads where the executable
 * lies and sets nothing, so it runs in the test process itself.
 */
#include "trelicui/app_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "child_process.h"
#include "temp_folder.h"
#include "trelicui/program_config.h"

namespace app_paths_test {
namespace {

namespace programconfig = trelicui::programconfig;

TEST(ProgramConfig, NameAndIdThrowUntilSetToSomething) {
    const test::ChildResult result = test::run_in_child([] {
        EXPECT_THROW(
            {
                try {
                    programconfig::get_program_name();
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "Program name has not been set. Run "
                                           "trelicui::programconfig::set_program_name(...) first.");
                    // Rethrown so that EXPECT_THROW still sees the exception; swallowing it here
                    // would count as no throw at all.
                    throw;
                }
            },
            std::runtime_error);
        programconfig::set_program_name("");
        EXPECT_THROW(programconfig::get_program_name(), std::runtime_error);
        try {
            programconfig::get_program_id();
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Program ID has not been set. Run trelicui::programconfig::set_program_id(...) first.");
        }
        programconfig::set_program_name("Vantor Rally Grand Tour!");
        programconfig::set_program_id("qev.n64.us");
        EXPECT_EQ(programconfig::get_program_name(), "Vantor Rally Grand Tour!");
        EXPECT_EQ(programconfig::get_program_id(), "qev.n64.us");
    });
    EXPECT_TRUE(test::exited_with(result, 0));
}

TEST(AppPaths, AppFolderIsTheWorkingFolderWhenItHoldsPortableTxt) {
    test::TempFolder folder("trelicui-portable-");
    test::TempFolder data("trelicui-data-");
    const test::ChildResult result = test::run_in_child(
        [&] {
            programconfig::set_program_id("qev.n64.us");
            // The working folder belongs to the process, so changing it in the child leaves the
            // parent's as it was.
            ASSERT_EQ(::chdir(folder.path().c_str()), 0);
            // Asked before the marker file exists, and again after it: the second answer differs,
            // so the folder must be worked out on each call rather than remembered from the first.
            EXPECT_EQ(trelicui::get_app_folder_path(), data.path() / "qev.n64.us");
            std::ofstream(folder.path() / "portable.txt") << "";
            EXPECT_EQ(trelicui::get_app_folder_path(), std::filesystem::current_path());
        },
        test::ChildOptions().set("LOCALAPPDATA", data.path().string()));
    EXPECT_TRUE(test::exited_with(result, 0));
}

TEST(AppPaths, AssetPathsSitInTheAssetsFolderBesideTheExecutable) {
    const std::filesystem::path executable_folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    EXPECT_EQ(trelicui::get_executable_path(), executable_folder / "");
    const std::filesystem::path base = trelicui::get_asset_path("");
    EXPECT_EQ(base, executable_folder / "assets" / "");
    // A trailing separator is part of a path's value: /x/assets and /x/assets/ compare unequal.
    EXPECT_EQ(base.string().back(), '/');
    EXPECT_EQ(trelicui::get_asset_path("trelic.rcss"), executable_folder / "assets" / "trelic.rcss");
    EXPECT_FALSE(trelicui::is_handheld_platform());
}

} // namespace
} // namespace app_paths_test
