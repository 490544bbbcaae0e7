// graphics.json: created with the defaults when missing, read key by key over the
// defaults, enum names outside their tables falling back to the first entry (each said
// in the log with the name used), a
// file of the wrong shape reported, replaced by its backup copy or the defaults and
// left untouched, and written whole through a temporary file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "file_stand_ins.h"
#include "pallix/graphics_config.h"
#include "qev/settings/config_folder.h"
#include "qev/settings/graphics_enum_names.h"
#include "qev/settings/graphics_settings.h"
#include "settings_test_support.h"

namespace graphics_settings_test {
namespace {

namespace fs = std::filesystem;
using namespace pallix::renderer;
using settings_test::read_file;
using settings_test::TempFolder;
using settings_test::write_file;

// The file a fresh configuration folder gets, as the settings documentation shows it.
const std::string default_file_text = R"({
    "api_option": "Auto",
    "ar_option": "Original",
    "developer_mode": false,
    "divot_option": "Auto",
    "ds_option": 1,
    "hpfb_option": "Auto",
    "hr_option": "Expand",
    "msaa_option": "MSAA4X",
    "present_fill_mode": "Pillarbox",
    "res_option": "Auto",
    "rr_manual_value": 144,
    "rr_option": "Display",
    "wm_option": "Windowed"
}
)";

// Every field, for comparisons whose failures say what differs.
std::string describe(const GraphicsConfig& c) {
    // Tests compare these strings instead of the records, so a field left out here could differ
    // without any test noticing. The enums are printed as plain numbers, which also shows a value
    // that has no name.
    std::ostringstream text;
    text << "developer_mode=" << c.developer_mode << " res=" << static_cast<int>(c.res_option)
         << " wm=" << static_cast<int>(c.wm_option) << " hr=" << static_cast<int>(c.hr_option)
         << " api=" << static_cast<int>(c.api_option) << " ar=" << static_cast<int>(c.ar_option)
         << " msaa=" << static_cast<int>(c.msaa_option) << " rr=" << static_cast<int>(c.rr_option)
         << " hpfb=" << static_cast<int>(c.hpfb_option) << " rr_manual=" << c.rr_manual_value
         << " ds=" << c.ds_option << " divot=" << static_cast<int>(c.divot_option)
         << " fill=" << static_cast<int>(c.present_fill_mode);
    return text.str();
}

// The defaults, spelled out field by field rather than taken from the constructor.
GraphicsConfig documented_defaults() {
    // A field not assigned below would keep the constructor's value, and the test of the default
    // constructor would then compare that field with itself.
    GraphicsConfig c;
    c.developer_mode = false;
    // The numbers are positions in the name tables of EnumTablesMatchTheirNames: 2 is "Auto" for
    // the resolution, "Expand" for the HUD ratio, "MSAA4X" for antialiasing and "Pillarbox" for
    // the fill mode, as in default_file_text.
    c.res_option = Resolution{2};
    c.wm_option = WindowMode{0};
    c.hr_option = HudRatio{2};
    c.api_option = GraphicsApi{0};
    c.ar_option = AspectRatio{0};
    c.msaa_option = Antialiasing{2};
    c.rr_option = RefreshRate{1};
    c.hpfb_option = HighPrecisionFramebuffer{0};
    c.rr_manual_value = 144;
    c.ds_option = 1;
    c.divot_option = DivotFilter{0};
    c.present_fill_mode = PresentFillMode{2};
    return c;
}

// GoogleTest builds a new fixture for each test, so a test starts from a temporary folder of its
// own with no graphics.json in it; what a test needs there, it writes itself.
class GraphicsFile : public ::testing::Test {
protected:
    // Reads whatever path_ names at the time of the call and replaces the content of `log` with
    // what the read wrote to stderr. GoogleTest allows one stderr capture at a time, so it must
    // not be called while another capture is open.
    GraphicsConfig read_capturing(std::string& log) {
        ::testing::internal::CaptureStderr();
        // The result is held in a local so that the capture can be ended before returning.
        GraphicsConfig config = qev::read_graphics_file(path_);
        log = ::testing::internal::GetCapturedStderr();
        return config;
    }
    // The line a successful read of path_ logs. It is built on each call, because a test may point
    // path_ elsewhere.
    std::string loaded_message() const { return "[VantorTrelic] loaded graphics config from \"" + path_.string() + "\"\n"; }

    // Must stay declared before path_: members are initialised in the order of declaration, and
    // path_ is built from this folder.
    TempFolder folder_{"graphics_settings"};
    fs::path path_ = folder_ / "graphics.json";
};

// ---- the record -------------------------------------------------------------

TEST(GraphicsConfigRecord, DefaultConstructorSetsTheDocumentedDefaults) {
    // Compared as text, so a failure prints both records with every field named.
    EXPECT_EQ(describe(GraphicsConfig{}), describe(documented_defaults()));
}

// The second argument is the current value, which is returned when the name is not known. This
// differs from the other enums, whose unknown names give the first entry of their table.
TEST(HudRatioNames, ExtraNamesAndUnknownNamesKeepTheCurrentValue) {
    // Read with a current value other than the default, so that "keeps" and "gives Expand" differ.
    EXPECT_EQ(qev::hud_ratio_from_name("Full", HudRatio::Original), HudRatio::Expand);
    EXPECT_EQ(qev::hud_ratio_from_name("Expand", HudRatio::Original), HudRatio::Expand);
    // "16:9" is an alias for reading only: the writer puts the same value down as "Clamp16x9".
    EXPECT_EQ(qev::hud_ratio_from_name("16:9", HudRatio::Original), HudRatio::Clamp16x9);
    // Names are matched with their case: "expand" is not "Expand", so the current value Original
    // stays.
    EXPECT_EQ(qev::hud_ratio_from_name("expand", HudRatio::Original), HudRatio::Original);
    // Clamp16x9 is neither the first entry of the table nor the default, so getting it back can
    // only mean that the current value was kept.
    EXPECT_EQ(qev::hud_ratio_from_name("", HudRatio::Clamp16x9), HudRatio::Clamp16x9);
}

// ---- missing file -------------------------------------------------------------

TEST_F(GraphicsFile, MissingFileIsCreatedWithTheDefaults) {
    std::string log;
    const GraphicsConfig config = read_capturing(log);
    EXPECT_EQ(describe(config), describe(documented_defaults()));
    // Compared byte for byte, so the order of the keys, the indentation and the final newline are
    // all part of what is checked.
    EXPECT_EQ(read_file(path_), default_file_text);
    EXPECT_EQ(log, "[VantorTrelic] no graphics.json; wrote defaults to \"" + path_.string() + "\"\n");

    // Read back as a normal file from then on.
    EXPECT_EQ(describe(read_capturing(log)), describe(documented_defaults()));
    // The second read finds the file the first one made, so only the loading line is logged and
    // nothing about writing defaults.
    EXPECT_EQ(log, loaded_message());
}

TEST_F(GraphicsFile, MissingFileThatCannotBeWrittenStillGivesTheDefaults) {
    // read_capturing uses the member, so changing path_ is enough to send the read to a folder
    // that does not exist.
    path_ = folder_ / "no_such_folder" / "graphics.json";
    std::string log;
    EXPECT_EQ(describe(read_capturing(log)), describe(documented_defaults()));
    // The failed write changes only the log line; the caller still gets a usable record.
    EXPECT_EQ(log, "[VantorTrelic] no graphics.json; could not write defaults to \"" + path_.string() + "\"\n");
    EXPECT_FALSE(fs::exists(path_));
}

// ---- files of the wrong shape ---------------------------------------------------

TEST_F(GraphicsFile, WrongShapeFallsBackToTheDefaultsAndKeepsTheFile) {
    // Every other key of these files is valid and differs from its default, so a
    // partly read record would show.
    const std::string valid_rest = R"("res_option": "Native4x", "msaa_option": "None", "ds_option": 3, "wm_option": "Fullscreen")";
    // Text that is not JSON says where it stops being JSON; JSON of the wrong shape names the key.
    const struct {
        const char* description;
        std::string text;
        const char* start; // of the logged line, after the program's prefix
    } cases[] = {
        {"not JSON", "{ \"res_option\": \"Native4x\", ", "graphics.json parse error at 1:29 ("},
        {"empty file", "", "graphics.json parse error at 1:1 ("},
        {"comment", "// written by hand\n{" + valid_rest + "}", "graphics.json parse error at 1:1 ("},
        {"trailing text", "{" + valid_rest + "}\n\nmore", "graphics.json parse error at 3:1 ("},
        {"a second object", "{" + valid_rest + "} {}", "graphics.json parse error at 1:94 ("},
        {"third line", "{\n  \"res_option\": \"Native4x\",\n  \"ds_option\": 3,,\n}",
         "graphics.json parse error at 3:18 ("},
        {"root is an array", "[{" + valid_rest + "}]", "graphics.json: the root must be an object, but is array"},
        {"root is a string", "\"Auto\"", "graphics.json: the root must be an object, but is string"},
        {"developer_mode as a number", "{" + valid_rest + ", \"developer_mode\": 1}",
         "graphics.json: key \"developer_mode\": type must be boolean, but is number"},
        {"developer_mode as a string", "{" + valid_rest + ", \"developer_mode\": \"true\"}",
         "graphics.json: key \"developer_mode\": type must be boolean, but is string"},
        {"hr_option as a number", "{" + valid_rest + ", \"hr_option\": 1}",
         "graphics.json: key \"hr_option\": type must be string, but is number"},
        {"hr_option null", "{" + valid_rest + ", \"hr_option\": null}",
         "graphics.json: key \"hr_option\": type must be string, but is null"},
        {"rr_manual_value as a string", "{" + valid_rest + ", \"rr_manual_value\": \"60\"}",
         "graphics.json: key \"rr_manual_value\": type must be number, but is string"},
        {"ds_option as an object", "{" + valid_rest + ", \"ds_option\": {}}",
         "graphics.json: key \"ds_option\": type must be number, but is object"},
        {"rr_manual_value null", "{\"rr_manual_value\": null, " + valid_rest + "}",
         "graphics.json: key \"rr_manual_value\": type must be number, but is null"},
    };
    // Every case overwrites the same file directly, without the program's writer, so no backup
    // copy ever appears and each fallback has to end at the defaults.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        write_file(path_, c.text);
        std::string log;
        // All fields must be defaults, even those whose keys were valid: with "developer_mode": 1,
        // the "Native4x" in the same file must not reach the result.
        EXPECT_EQ(describe(read_capturing(log)), describe(documented_defaults()));
        EXPECT_EQ(read_file(path_), c.text) << "the file must be left as it was";

        // rfind with position 0 can match only at the start of the text, so this is a test for a
        // prefix.
        EXPECT_EQ(log.rfind(std::string("[VantorTrelic] ") + c.start, 0), 0u) << log;
        EXPECT_TRUE(log.ends_with("; using defaults\n")) << log;
        // One newline means one message: a missing backup gets no line of its own, and the
        // parser's text must not spread over several lines.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

// Covers things at the file's name that fail on opening or reading, before any JSON is parsed. The
// log then gives the problem in brackets instead of a position or a key.
TEST_F(GraphicsFile, WhatCannotBeReadAsAFileFallsBackToTheDefaultsAndStays) {
    for (const test::FileStandIn& stand_in : test::file_stand_ins) {
        SCOPED_TRACE(stand_in.description);
        fs::remove_all(path_);
        stand_in.make(path_);
        // Taken before the read, so that any change the reader makes to what stands there shows in
        // the comparison at the end of the round.
        const std::string before = test::fingerprint(path_);
        std::string log;
        EXPECT_EQ(describe(read_capturing(log)), describe(documented_defaults()));
        EXPECT_EQ(log.rfind(std::string("[VantorTrelic] cannot read graphics.json (") + stand_in.problem, 0), 0u)
            << log;
        EXPECT_TRUE(log.ends_with("); using defaults\n")) << log;
        EXPECT_EQ(test::fingerprint(path_), before);
    }
}

// A file the user may not read says so with the system's reason, and stays.
TEST_F(GraphicsFile, FileWithoutReadPermissionSaysWhy) {
    write_file(path_, "{\"res_option\": \"Native4x\"}");
    fs::permissions(path_, fs::perms::none);
    // Asks the system whether the mode just set really stops this process, as permission bits do
    // not bind the superuser.
    if (access(path_.c_str(), R_OK) == 0) {
        // The superuser reads any file (CI runs as one): the folder and device cases above
        // give the same line with their reasons.
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
        GTEST_SKIP() << "this user reads files whatever their permissions";
    }
    std::string log;
    EXPECT_EQ(describe(read_capturing(log)), describe(documented_defaults()));
    EXPECT_EQ(log, "[VantorTrelic] cannot read graphics.json (Permission denied); using defaults\n");
    // The mode is restored first, because the test itself could not read the file otherwise.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read_file(path_), "{\"res_option\": \"Native4x\"}");
}

// ---- values read over the defaults ---------------------------------------------

TEST_F(GraphicsFile, ValuesReadOverTheDefaults) {
    const struct {
        const char* text;
        // A function rather than a record, so each case states only how it differs from the
        // defaults. Lambdas without captures convert to this pointer type, and documented_defaults
        // itself fits where nothing differs.
        GraphicsConfig (*expected)();
        // What the log says of values taken as others, a line each after "graphics.json: ".
        std::vector<const char*> refused = {};
    } cases[] = {
        // Enum names are exact and the fallback is the table's first entry, not the default.
        {R"({"res_option": "auto"})", [] { auto c = documented_defaults(); c.res_option = Resolution::Original; return c; },
         {R"("res_option": "auto" names no choice; using "Original")"}},
        {R"({"res_option": 2})", [] { auto c = documented_defaults(); c.res_option = Resolution::Original; return c; },
         {R"("res_option": 2 names no choice; using "Original")"}},
        {R"({"res_option": "Native8x"})", [] { auto c = documented_defaults(); c.res_option = Resolution::Native8x; return c; }},
        {R"({"msaa_option": null, "rr_option": ["Manual"], "present_fill_mode": "pillarbox"})", [] {
             // A null, an array and a name in the wrong case are all just unknown names for these
             // enums. The same null under "hr_option" has the whole file refused, as the
             // wrong-shape cases show. Each result here differs from the default: None and not
             // MSAA4X, Original and not Display, Crop and not Pillarbox.
             auto c = documented_defaults();
             c.msaa_option = Antialiasing::None;
             c.rr_option = RefreshRate::Original;
             c.present_fill_mode = PresentFillMode::Crop;
             return c;
         },
         {R"("msaa_option": null names no choice; using "None")", R"("rr_option": ["Manual"] names no choice; using "Original")",
          R"("present_fill_mode": "pillarbox" names no choice; using "Crop")"}},
        // The HUD ratio takes two more names and keeps the default for unknown ones.
        {R"({"hr_option": "16:9"})", [] { auto c = documented_defaults(); c.hr_option = HudRatio::Clamp16x9; return c; }},
        {R"({"hr_option": "Clamp16x9"})", [] { auto c = documented_defaults(); c.hr_option = HudRatio::Clamp16x9; return c; }},
        {R"({"hr_option": "Original"})", [] { auto c = documented_defaults(); c.hr_option = HudRatio::Original; return c; }},
        {R"({"hr_option": "Original", "ar_option": "Manual"})", [] {
             // The two ratio options are read independently of each other: both take their value
             // from the file, and neither resets the other.
             auto c = documented_defaults();
             c.hr_option = HudRatio::Original;
             c.ar_option = AspectRatio::Manual;
             return c;
         }},
        {R"({"hr_option": "Full"})", documented_defaults},
        {R"({"hr_option": "clamp16x9"})", documented_defaults, {R"("hr_option": "clamp16x9" names no choice; using "Expand")"}},
        {R"({"hr_option": ""})", documented_defaults, {R"("hr_option": "" names no choice; using "Expand")"}},
        // Integers: low 32 bits, floats truncated toward zero, booleans as 1 and 0.
        {R"({"rr_manual_value": 59.9, "ds_option": -2.7})", [] { auto c = documented_defaults(); c.rr_manual_value = 59; c.ds_option = -2; return c; }},
        {R"({"rr_manual_value": true, "ds_option": false})", [] { auto c = documented_defaults(); c.rr_manual_value = 1; c.ds_option = 0; return c; }},
        {R"({"rr_manual_value": 4294967297, "ds_option": -1})", [] { auto c = documented_defaults(); c.rr_manual_value = 1; c.ds_option = -1; return c; }},
        {R"({"rr_manual_value": 18446744073709551615})", [] { auto c = documented_defaults(); c.rr_manual_value = -1; return c; }},
        {R"({"rr_manual_value": 1e300, "ds_option": -1e300})", [] {
             // Floats outside the 32-bit range stop at its nearest limit, while large integers
             // wrap: 4294967297 is 2^32 + 1 and gives 1, and 18446744073709551615 has all its low
             // 32 bits set and gives -1.
             auto c = documented_defaults();
             c.rr_manual_value = std::numeric_limits<int32_t>::max();
             c.ds_option = std::numeric_limits<int32_t>::min();
             return c;
         }},
        {R"({"developer_mode": true})", [] { auto c = documented_defaults(); c.developer_mode = true; return c; }},
        // Only some keys; unknown keys are not looked at.
        {R"({"wm_option": "Fullscreen", "draw_distance": "far", "api_option": "Vulkan"})", [] {
             // "draw_distance" is no key of this record, so its value changes nothing and gets no
             // line in the log, whatever its type.
             auto c = documented_defaults();
             c.wm_option = WindowMode::Fullscreen;
             c.api_option = GraphicsApi::Vulkan;
             return c;
         }},
        {"{}", documented_defaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write_file(path_, c.text);
        std::string log;
        EXPECT_EQ(describe(read_capturing(log)), describe(c.expected()));
        // The whole log is rebuilt here: one line for each refused value, in the order the case
        // lists them, then the loading line. A case with no refusals therefore also checks that
        // nothing was complained of.
        std::string said;
        for (const char* line : c.refused) said += std::string("[VantorTrelic] graphics.json: ") + line + "\n";
        EXPECT_EQ(log, said + loaded_message());
        // Reading never corrects the file: a refused name stays in it as the user wrote it.
        EXPECT_EQ(read_file(path_), c.text);
    }
}

// ---- writing ------------------------------------------------------------------

TEST_F(GraphicsFile, EveryFieldRoundTripsByName) {
    // Every field gets a value other than its default, so one that the writer or the reader forgot
    // would come back as the default and show.
    GraphicsConfig config;
    config.developer_mode = true;
    config.res_option = Resolution::Native6x;
    config.wm_option = WindowMode::Fullscreen;
    config.hr_option = HudRatio::Clamp16x9;
    config.api_option = GraphicsApi::Metal;
    config.ar_option = AspectRatio::Expand;
    config.msaa_option = Antialiasing::MSAA8X;
    config.rr_option = RefreshRate::Manual;
    config.hpfb_option = HighPrecisionFramebuffer::Off;
    config.rr_manual_value = -75;
    config.ds_option = 4;
    config.divot_option = DivotFilter::On;
    config.present_fill_mode = PresentFillMode::Stretch;
    // An ASSERT, since after a failed write the read below would create a default file and the
    // failures would mislead.
    ASSERT_TRUE(qev::write_graphics_file(path_, config));
    // The keys come out in alphabetical order, not in the order the fields are set above.
    EXPECT_EQ(read_file(path_), R"({
    "api_option": "Metal",
    "ar_option": "Expand",
    "developer_mode": true,
    "divot_option": "On",
    "ds_option": 4,
    "hpfb_option": "Off",
    "hr_option": "Clamp16x9",
    "msaa_option": "MSAA8X",
    "present_fill_mode": "Stretch",
    "res_option": "Native6x",
    "rr_manual_value": -75,
    "rr_option": "Manual",
    "wm_option": "Fullscreen"
}
)");
    std::string log;
    EXPECT_EQ(describe(read_capturing(log)), describe(config));
}

// Checks the numbers behind the names in both directions. Adding, removing or reordering an entry
// of an enum must be matched in these tables.
TEST_F(GraphicsFile, EnumTablesMatchTheirNames) {
    // Each entry written alone, then read back: every name of every table.
    const struct {
        const char* key;
        // Entries that are not given are null pointers, which is how the loop below finds the end
        // of a table. The longest table has seven names.
        const char* names[8];
        // Each option has an enum type of its own, so the setter and getter pass the value as
        // int32_t to let one loop serve them all. They also let values through that no enumerator
        // has.
        void (*set)(GraphicsConfig&, int32_t);
        int32_t (*get)(const GraphicsConfig&);
    } tables[] = {
        {"res_option", {"Original", "Original2x", "Auto", "Native3x", "Native4x", "Native6x", "Native8x"},
         [](GraphicsConfig& c, int32_t v) { c.res_option = Resolution{v}; },
         [](const GraphicsConfig& c) { return static_cast<int32_t>(c.res_option); }},
        {"wm_option", {"Windowed", "Fullscreen"},
         [](GraphicsConfig& c, int32_t v) { c.wm_option = WindowMode{v}; },
         [](const GraphicsConfig& c) { return static_cast<int32_t>(c.wm_option); }},
        {"hr_option", {"Original", "Clamp16x9", "Expand"},
         [](GraphicsConfig& c, int32_t v) { c.hr_option = HudRatio{v}; },
         [](const GraphicsConfig& c) { return static_cast<int32_t>(c.hr_option); }},
        {"api_option", {"Auto", "D3D12", "Vulkan", "Metal"},
         [](GraphicsConfig& c, int32_t v) { c.api_option = GraphicsApi{v}; },
         [](const GraphicsConfig& c) { return static_cast<int32_t>(c.api_option); }},
        {"ar_option", {"Original", "Expand", "Manual"},
         [](GraphicsConfig& c, int32_t v) { c.ar_option = AspectRatio{v}; },
         [](const GraphicsConfig& c) { return static_cast<int32_t>(c.ar_option); }},
        {"msaa_option", {"None", "MSAA2X", "MSAA4X", "MSAA8X"},
         [](GraphicsConfig& c, int32_t v) { c.msaa_option = Antialiasing{v}; },
         [](const GraphicsConfig& c) { return static_cast<int32_t>(c.msaa_option); }},
        {"rr_option", {"Original", "Display", "Manual"},
         [](GraphicsConfig& c, int32_t v) { c.rr_option = RefreshRate{v}; },
         [](const GraphicsConfig& c) { return static_cast<int32_t>(c.rr_option); }},
        {"hpfb_option", {"Auto", "On", "Off"},
         [](GraphicsConfig& c, int32_t v) { c.hpfb_option = HighPrecisionFramebuffer{v}; },
         [](const GraphicsConfig& c) { return static_cast<int32_t>(c.hpfb_option); }},
        {"divot_option", {"Auto", "On", "Off"},
         [](GraphicsConfig& c, int32_t v) { c.divot_option = DivotFilter{v}; },
         [](const GraphicsConfig& c) { return static_cast<int32_t>(c.divot_option); }},
        {"present_fill_mode", {"Crop", "Stretch", "Pillarbox"},
         [](GraphicsConfig& c, int32_t v) { c.present_fill_mode = PresentFillMode{v}; },
         [](const GraphicsConfig& c) { return static_cast<int32_t>(c.present_fill_mode); }},
    };
    for (const auto& table : tables) {
        int32_t count = 0;
        // The bound is tested first, so a table that filled all eight places would not be read
        // past its end.
        while (count < 8 && table.names[count] != nullptr) {
            ++count;
        }
        // Values outside the table (negative, just past the end, far off) write the first name.
        for (int32_t value : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 1000}) {
            SCOPED_TRACE(std::string(table.key) + " = " + std::to_string(value));
            // A new record each round, so only the option under test differs from the defaults.
            GraphicsConfig config;
            table.set(config, value);
            ASSERT_TRUE(qev::write_graphics_file(path_, config));
            // With the two names of "wm_option", 1 writes "Fullscreen", while -1, 2 and 1000 write
            // "Windowed".
            const bool listed = value >= 0 && value < count;
            const std::string name = table.names[listed ? value : 0];
            // Key and name are searched for together, because a name such as "Original" or "Auto"
            // belongs to several options and would be found under another key.
            const std::string line = "\"" + std::string(table.key) + "\": \"" + name + "\"";
            EXPECT_NE(read_file(path_).find(line), std::string::npos) << read_file(path_);
            std::string log;
            // A number outside the table does not survive the file: it comes back as 0, the entry
            // whose name was written, and not as the option's default. For "res_option", 9 returns
            // as 0 although the default is 2.
            EXPECT_EQ(table.get(read_capturing(log)), listed ? value : 0);
        }
    }
}

// The writer reports failure only through its return value, so telling the user is left to the
// caller.
TEST_F(GraphicsFile, WriteFailuresGiveFalse) {
    // A file that cannot be opened: false, nothing said.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(qev::write_graphics_file(folder_ / "no_such_folder" / "graphics.json", GraphicsConfig{}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // A device that refuses every byte: the failed write is not reported as success.
    if (fs::exists("/dev/full")) {
        EXPECT_FALSE(qev::write_graphics_file("/dev/full", GraphicsConfig{}));
    }
}

// The new text replaces the file whole and the previous file is kept as the ".bak":
// a write that is cut short or killed leaves the old file as it was.
TEST_F(GraphicsFile, WritingReplacesTheFileWholeAndKeepsThePreviousOne) {
    // Valid JSON without members, and much longer than the new text: if the file were overwritten
    // in place without being cut, the old tail would remain after the new closing brace.
    const std::string previous = std::string(4096, ' ') + "{}";
    write_file(path_, previous);
    ASSERT_TRUE(qev::write_graphics_file(path_, GraphicsConfig{}));
    EXPECT_EQ(read_file(path_), default_file_text) << "truncated, not appended";
    // The backup is the old file byte for byte, spaces included, not its content parsed and
    // written again.
    EXPECT_EQ(read_file(folder_ / "graphics.json.bak"), previous);
    // The temporary name must be free again after a successful save.
    EXPECT_FALSE(fs::exists(folder_ / "graphics.json.temp"));
}

// A save merges: members the record does not know are carried over from the file on disk, and the
// record's own keys replace what was there.
TEST_F(GraphicsFile, WritingKeepsTheMembersOfTheSettingsUi) {
    // The settings UI's store writes options of its own into the same file.
    write_file(path_, R"({"res_option": "Original", "draw_distance": 2.5, "extra": {"x": [1]}})");
    GraphicsConfig config;
    config.res_option = Resolution::Original2x;
    ASSERT_TRUE(qev::write_graphics_file(path_, config));
    // Parsed rather than compared as text, as only the members and their values matter here.
    const nlohmann::json written = nlohmann::json::parse(read_file(path_));
    EXPECT_EQ(written["res_option"], "Original2x");
    EXPECT_EQ(written["draw_distance"], 2.5);
    EXPECT_EQ(written["extra"], nlohmann::json::parse(R"({"x": [1]})"));
    // "res_option" is in both the old file and the record but counts once, so 13 + 2 gives 15.
    EXPECT_EQ(written.size(), 15u); // the 13 keys and the two kept

    // A file that is not a JSON object has nothing to keep.
    write_file(path_, "not json");
    // Unreadable old content must not make the save fail; the result is the same as for a new
    // file.
    ASSERT_TRUE(qev::write_graphics_file(path_, GraphicsConfig{}));
    EXPECT_EQ(read_file(path_), default_file_text);
}

// Runs in the death test's child: the file-size limit stands in for a full disk.
[[noreturn]] void write_under_a_file_size_limit(const fs::path& path) {
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit returns an error instead, which is what the writer would see on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    // 64 bytes is less than the default text, so the new file cannot be completed, but more than
    // the 27 bytes of the file already there. The limit holds for the rest of the process, which
    // is why this needs a child.
    limit.rlim_cur = 64;
    limit.rlim_max = 64;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = qev::write_graphics_file(path, GraphicsConfig{});
    // A copy, because the += in the condition below changes it to the temporary name.
    fs::path temporary = path;
    // Worked out before the folder is removed. It asks for a reported failure, the old text
    // unchanged, and neither a temporary file nor a backup left behind.
    const bool kept = !written && read_file(path) == "{\"res_option\": \"Native4x\"}\n" &&
                      !fs::exists(temporary += ".temp") && !fs::exists(path.string() + ".bak");
    std::error_code ignored;
    fs::remove_all(path.parent_path(), ignored); // exit skips the temporary folder's destructor
    std::exit(kept ? 0 : 1);
}

TEST_F(GraphicsFile, AWriteCutShortByAFullDiskLeavesThePreviousFile) {
    // In this style the child starts the test program again and runs this test from its beginning,
    // so it has a fixture and folder of its own, which it has to remove itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write_file(path_, "{\"res_option\": \"Native4x\"}\n");
    // Exit code 0 carries the child's verdict, and "^$" requires that the failed write printed
    // nothing.
    EXPECT_EXIT(write_under_a_file_size_limit(path_), ::testing::ExitedWithCode(0), "^$");
}

// A file that is not taken falls back to the copy the last write kept; when that is
// not taken either, both say why and the defaults stand in.
TEST_F(GraphicsFile, AFileThatIsNotTakenFallsBackToItsBackup) {
    const fs::path backup = folder_ / "graphics.json.bak";
    // After a fallback the loading line names the backup's path and not that of graphics.json, so
    // loaded_message() does not fit here.
    const std::string backup_loaded = "[VantorTrelic] loaded graphics config from \"" + backup.string() + "\"\n";
    GraphicsConfig native4x = documented_defaults();
    native4x.res_option = Resolution::Native4x;
    const struct {
        const char* description;
        // A function and not a text, since one case puts a folder at the name.
        void (*make_main)(const fs::path&);
        std::string backup_text;
        // Compared in full, unlike the prefixes used above. The end of the first line depends on
        // the outcome for the backup: "using graphics.json.bak" when it was taken, "using
        // defaults" when it was refused too.
        std::string log;
        GraphicsConfig expected;
    } cases[] = {
        {"an empty file, a good backup", [](const fs::path& p) { write_file(p, ""); },
         "{\"res_option\": \"Native4x\"}",
         "[VantorTrelic] graphics.json parse error at 1:1 (syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal); using graphics.json.bak\n" + backup_loaded,
         native4x},
        {"a folder, a good backup", test::make_folder_stand_in, "{\"res_option\": \"Native4x\"}",
         "[VantorTrelic] cannot read graphics.json (is a folder); using graphics.json.bak\n" + backup_loaded, native4x},
        {"a wrong key, a good backup", [](const fs::path& p) { write_file(p, "{\"developer_mode\": 1}"); },
         "{\"res_option\": \"Native4x\"}",
         "[VantorTrelic] graphics.json: key \"developer_mode\": type must be boolean, but is number; using "
         "graphics.json.bak\n" + backup_loaded,
         native4x},
        {"both cut short", [](const fs::path& p) { write_file(p, ""); }, "{",
         "[VantorTrelic] graphics.json parse error at 1:1 (syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal); using defaults\n"
         "[VantorTrelic] graphics.json.bak parse error at 1:2 (syntax error while parsing object key - unexpected end "
         "of input; expected string literal); using defaults\n",
         documented_defaults()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // Clears the folder that an earlier case may have left, so the next one can put a file at
        // that name.
        fs::remove_all(path_);
        c.make_main(path_);
        write_file(backup, c.backup_text);
        const std::string before = test::fingerprint(path_);
        std::string log;
        EXPECT_EQ(describe(read_capturing(log)), describe(c.expected));
        EXPECT_EQ(log, c.log);
        // A good backup is only read: it is not copied back over the broken file, and the check
        // below asks that it stays unchanged itself.
        EXPECT_EQ(test::fingerprint(path_), before) << "the file must be left as it was";
        EXPECT_EQ(read_file(backup), c.backup_text);
    }
}

// ---- through the configuration folder, in a process of its own ---------------------

[[noreturn]] void load_in_fresh_folder(const fs::path& local_app_data) {
    ::setenv("LOCALAPPDATA", local_app_data.c_str(), 1);
    // Failed expectations in a death test's child do not reach the parent, so failures are counted
    // here and passed on through the exit code, with their text on stderr.
    int failures = 0;
    auto check = [&failures](bool ok, const std::string& what) {
        if (!ok) {
            std::fprintf(stderr, "check failed: %s\n", what.c_str());
            ++failures;
        }
    };
    const fs::path path = local_app_data / "VantorTrelic" / "graphics.json";
    // Checked first, as all that follows relies on the program using the folder that LOCALAPPDATA
    // was just set to.
    check(qev::graphics_config_path() == path, "graphics_config_path " + qev::graphics_config_path().string());

    // This one call has three effects, checked one by one below: it returns the record, creates
    // the missing file, and makes the record the one get_graphics_config() gives.
    const GraphicsConfig loaded = qev::load_graphics_config();
    check(describe(loaded) == describe(documented_defaults()), "returned " + describe(loaded));
    check(read_file(path) == default_file_text, "file " + read_file(path));
    // Published: the runtime's store held zeros until now.
    check(describe(get_graphics_config()) == describe(documented_defaults()), "published " + describe(get_graphics_config()));

    // The writer that saves the published record writes the same file.
    GraphicsConfig changed = documented_defaults();
    changed.msaa_option = Antialiasing::MSAA2X;
    // Changes only the record in memory; the file changes with the save that follows, which takes
    // no argument and must pick this record up.
    set_graphics_config(changed);
    check(qev::save_current_graphics_config(), "save_current_graphics_config");
    check(read_file(path).find("\"msaa_option\": \"MSAA2X\"") != std::string::npos, "saved " + read_file(path));
    // This variant writes the record it is given, so the file returns to the default text although
    // the published record still says MSAA2X.
    check(qev::save_graphics_config(documented_defaults()), "save_graphics_config");
    check(read_file(path) == default_file_text, "saved again " + read_file(path));
    std::fflush(stderr);
    std::error_code ignored;
    fs::remove_all(local_app_data, ignored); // exit skips the temporary folder's destructor
    std::exit(failures == 0 ? 0 : 1);
}

// Covers the route from the environment variable to the file and the published record, which the
// tests above pass by when they give a path directly.
TEST(GraphicsSettings, FreshConfigurationFolderGetsTheDefaultFileAndPublishesIt) {
    // Starting the program anew for the child keeps it clear of any configuration folder or
    // published record that earlier tests in this process have set up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder root("graphics_settings_load");
    // The pattern is anchored at both ends, so a "check failed" line before or after the expected
    // one breaks the match as well as the exit code. It also means the two saves must print
    // nothing.
    EXPECT_EXIT(load_in_fresh_folder(root.path()), ::testing::ExitedWithCode(0),
                "^\\[VantorTrelic\\] no graphics\\.json; wrote defaults to \".*/VantorTrelic/graphics\\.json\"\n$");
}

} // namespace
} // namespace graphics_settings_test
