// One set of graphics defaults: the graphics.json a first start writes and the one written
// in place of a damaged file hold the same values, the runtime's own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "missing_tool.h"
#include "person_run.h"
#include "temp_folder.h"

namespace settings_defaults_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace person_run;

/// Starts the program in `folder` until its first frame (the quit trigger is already there)
/// and reads the graphics.json it leaves.
nlohmann::json graphics_file_after_a_start(const fs::path& folder) {
    const fs::path quit_trigger = folder / "quit-trigger";
    std::ofstream{quit_trigger};
    test::ChildOptions options = person_environment(folder, folder / "validation.log");
    options.set("QEV_TEST_QUIT_TRIGGER", quit_trigger.string());
    const test::ChildResult result = test::run_command({(bin_folder() / "VantorTrelic").string()}, options);
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    std::ifstream in(folder / "VantorTrelic" / "graphics.json");
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(SettingsDefaultsEndToEnd, AFirstStartAndADamagedFilesFallBackWriteTheSameGraphicsSettings) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder fresh("settings-defaults-fresh-");
    test::TempFolder damaged("settings-defaults-damaged-");
    fs::create_directories(damaged.path() / "VantorTrelic");
    std::ofstream(damaged.path() / "VantorTrelic" / "graphics.json") << R"({ "res_option": )";

    nlohmann::json first = graphics_file_after_a_start(fresh.path());
    nlohmann::json fallen_back = graphics_file_after_a_start(damaged.path());
    ASSERT_TRUE(first.is_object()) << first;
    ASSERT_TRUE(fallen_back.is_object()) << fallen_back;
    // The runtime's 1 and the page's Off both draw without downsampling; the page has no 1.
    first.erase("ds_option");
    fallen_back.erase("ds_option");
    for (const auto& [key, value] : first.items()) {
        EXPECT_EQ(fallen_back.value(key, nlohmann::json()), value) << key;
    }
    EXPECT_EQ(first["ar_option"], "Original");
    EXPECT_EQ(first["hr_option"], "Expand");
    EXPECT_EQ(first["msaa_option"], "MSAA4X");
    EXPECT_EQ(first["rr_manual_value"], 144);
}

} // namespace
} // namespace settings_defaults_e2e_test
