// Each settings or data file the program reads says, in one line at start-up, what it
// refused and what it used instead; the refused file is left as it was, or, where the
// settings page writes its defaults at once, kept as its ".bak".
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "missing_tool.h"
#include "person_run.h"
#include "temp_folder.h"

namespace settings_file_refusals_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace person_run;

// One case of the table: `text` is written to `file`, and the program must then report `line` on
// its error stream. `kept_as_backup` picks which path must still hold `text` after the run.
struct Refusal {
    const char* description;
    const char* file;
    std::string text;
    std::string line; // after the program's prefix
    bool kept_as_backup = false;
};

// A file that cannot be opened reads as empty. No case has an empty `text`, so a missing file
// still fails the comparison in the test.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The length is given because the bytes contain NULs: without it the string would end after the
// first 8. The 19 takes in the literal's own closing NUL. `refusals` copies this string, so it has
// to be initialised first.
const std::string binary_text("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 19);

// Positions in the parse errors are line:column, and a file cut short is reported one past its
// end: `{"rumble` has 8 characters, so the error is at 1:9. Changing a `text` can therefore change
// its `line`.
const Refusal refusals[] = {
    {"controls.json of the wrong shape", "controls.json", "[1,2,3]",
     "controls.json: 3 of the 3 entries of the profile list are no profile (an object with a \"device\", a \"key\" "
     "and a \"name\"); using defaults"},
    {"controls.json cut short", "controls.json", "{\"version\": 3, \"profiles\": [",
     "controls.json parse error at 1:29 (syntax error while parsing value - unexpected end of input; expected '[', "
     "'{', or a literal); using defaults"},
    {"controls.json without its controllers", "controls.json", "{\"version\": 3, \"profiles\": [], \"controllers\": 7}",
     "controls.json: \"controllers\" must be an array, but is number; using no remembered controllers"},
    {"binary mods.json", "mods.json", binary_text,
     "mods.json parse error at 1:1 (syntax error while parsing value - invalid literal); using defaults"},
    {"mods.json of the wrong shape", "mods.json", "[\"a\"]",
     "mods.json: the root must be an object, but is array; using defaults"},
    {"general.json of the wrong shape", "general.json", "[1,2]",
     "general.json: the root must be an object, but is array; using defaults"},
    {"general.json cut short", "general.json", "{\"rumble",
     "general.json parse error at 1:9 (syntax error while parsing object key - invalid string: missing closing "
     "quote; expected string literal); using defaults",
     true},
    {"a word for a number in general.json", "general.json", "{\"rumble_strength\": \"lots\"}",
     "general.json: \"rumble_strength\": \"lots\" is not one of its values; using 25"},
};

TEST(SettingsFileRefusalsEndToEnd, EachRefusedFileIsSaidOnceAndKept) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.description);
        // A new folder for each case, so no settings file or backup from an earlier one is found.
        test::TempFolder temp("settings-file-refusals-");
        const fs::path settings = temp.path() / "VantorTrelic";
        fs::create_directories(settings);
        const fs::path file = settings / refusal.file;
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the program starts.
        std::ofstream(file, std::ios::binary) << refusal.text;
        const fs::path quit_trigger = temp.path() / "quit-trigger";
        std::ofstream{quit_trigger};
        test::ChildOptions options = person_environment(temp.path(), temp.path() / "validation.log");
        options.set("QEV_TEST_QUIT_TRIGGER", quit_trigger.string());

        const test::ChildResult result = test::run_command({(bin_folder() / "VantorTrelic").string()}, options);
        EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
        const std::string line = "[VantorTrelic] " + refusal.line + "\n";
        EXPECT_NE(result.err.find(line), std::string::npos) << result.err;
        // First and last match at the same place means one occurrence. Two failed searches would
        // also be equal, which is why the check above comes first.
        EXPECT_EQ(result.err.find(line), result.err.rfind(line)) << "said once";
        // The suffix is added to the full name, giving `general.json.bak`.
        const fs::path kept = refusal.kept_as_backup ? fs::path(file.string() + ".bak") : file;
        EXPECT_EQ(read_file(kept), refusal.text) << kept;
    }
}

} // namespace
} // namespace settings_file_refusals_e2e_test
