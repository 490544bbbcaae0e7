// Two copies of the program on one settings folder: while the first shows its launcher, a
// second start with the same folder says that another copy is running with it and ends
// with status 1, writing nothing; once the first has ended, a start has the folder again.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "missing_tool.h"
#include "person_run.h"
#include "temp_folder.h"

namespace settings_folder_lock_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace person_run;

TEST(SettingsFolderLockEndToEnd, ASecondCopyOnTheSameFolderSaysSoAndEndsAndTheFolderIsFreeAfterTheFirst) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("settings-folder-lock-");
    const fs::path settings = temp.path() / "VantorTrelic";
    const fs::path quit_trigger = temp.path() / "quit-trigger";
    const fs::path validation_log = temp.path() / "validation.log";
    const fs::path program = bin_folder() / "VantorTrelic";
    std::optional<test::ChildResult> second;
    std::vector<Step> steps = {
        {"launcher", {"Load ROM"}, [&](const std::vector<Box>&) {
             test::ChildOptions options = person_environment(temp.path(), temp.path() / "second-validation.log");
             second = test::run_command({program.string()}, options.time_limit(std::chrono::seconds(120)));
             std::ofstream{quit_trigger};
         }},
    };
    ShotScript script(temp.path(), std::move(steps));
    test::ChildOptions options = person_environment(temp.path(), validation_log);
    options.set("QEV_TEST_QUIT_TRIGGER", quit_trigger.string());
    const test::ChildResult first = test::run_command({program.string()}, script.add_to(options));

    EXPECT_EQ(script.steps_done(), 1u) << script.last_missing() << "\n" << first.describe();
    EXPECT_TRUE(test::exited_with(first, 0)) << first.describe();
    ASSERT_TRUE(second.has_value());
    const std::string said = "[VantorTrelic] Another copy of Vantor Rally Grand Tour is running with the settings folder " +
                             settings.string() + "; this one ends.\n";
    EXPECT_TRUE(test::exited_with(*second, 1)) << second->describe();
    const size_t said_at = second->err.find(said);
    EXPECT_NE(said_at, std::string::npos) << second->err;
    EXPECT_EQ(second->err.find(said, said_at + 1), std::string::npos) << "said once: " << second->err;
    EXPECT_EQ(second->err.find("wrote defaults"), std::string::npos) << "the second copy wrote nothing: " << second->err;

    // The first copy's end freed the folder: a third start runs, and ends on the trigger.
    test::ChildOptions third_options = person_environment(temp.path(), temp.path() / "third-validation.log");
    third_options.set("QEV_TEST_QUIT_TRIGGER", quit_trigger.string());
    const test::ChildResult third = test::run_command({program.string()}, third_options);
    EXPECT_TRUE(test::exited_with(third, 0)) << third.describe();
    EXPECT_EQ(third.err.find("Another copy"), std::string::npos) << third.err;
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

} // namespace
} // namespace settings_folder_lock_e2e_test
