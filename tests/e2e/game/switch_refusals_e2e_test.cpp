// Every switch set with a text it refuses says so when the program starts, whether or not
// its reader runs in that start: the watchdog's seconds with the watchdog off, the HUD's
// cover rules and the attract run's rate with no race and no attract run, and a forced
// state list with an entry that is none.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "missing_tool.h"
#include "person_run.h"
#include "temp_folder.h"

namespace switch_refusals_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace person_run;

struct Refusal {
    const char* variable;
    const char* text;
    const char* line;
};

constexpr Refusal refusals[] = {
    {"QEV_WATCHDOG_SECS", "-1", "QEV_WATCHDOG_SECS=\"-1\" is not a number 1 or more; using 5"},
    {"QEV_ASPECT_COVER", "0", "QEV_ASPECT_COVER=\"0\" is not a whole number from 1 to 100; using 80"},
    {"QEV_HUD_COVER_INSET", "a,b",
     "QEV_HUD_COVER_INSET=\"a,b\" is not left,top,right,bottom inside the 320x240 frame; using 22,17,296,223"},
    {"QEV_FORCESTATE", "12:3 x",
     "QEV_FORCESTATE=\"12:3 x\" is not poll:value entries separated by spaces; stepping over what is not"},
    {"QEV_ATTRACT_HZ", "-1", "QEV_ATTRACT_HZ=\"-1\" is not a whole number from 1 to 59; using 60"},
};

TEST(SwitchRefusalsEndToEnd, EachRefusedSwitchIsSaidOnceAtStartUp) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("switch-refusals-");
    const fs::path quit_trigger = temp.path() / "quit-trigger";
    std::ofstream{quit_trigger};
    test::ChildOptions options = person_environment(temp.path(), temp.path() / "validation.log");
    options.set("QEV_TEST_QUIT_TRIGGER", quit_trigger.string());
    for (const Refusal& refusal : refusals) {
        options.set(refusal.variable, refusal.text);
    }
    const test::ChildResult result = test::run_command({(bin_folder() / "VantorTrelic").string()}, options);
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    for (const Refusal& refusal : refusals) {
        const std::string line = std::string("[VantorTrelic] ") + refusal.line + "\n";
        EXPECT_NE(result.err.find(line), std::string::npos) << refusal.variable << "\n" << result.err;
        EXPECT_EQ(result.err.find(line), result.err.rfind(line)) << refusal.variable << " said once";
    }
}

} // namespace
} // namespace switch_refusals_e2e_test
