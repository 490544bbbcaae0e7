// input.json and the input configuration behind it: the defaults written to a fresh
// configuration folder byte for byte, round trips, the enumeration fallbacks, files
// that do not parse or have members of the wrong type, the published snapshot.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "file_stand_ins.h"
#include "qev/input/input_config.h"
#include "qev/settings/config_folder.h"
#include "qev/settings/input_settings_file.h"
#include "settings_test_support.h"

namespace input_settings_test {
namespace {

namespace fs = std::filesystem;
using namespace qev::input_config;
using settings_test::read_file;
using settings_test::write_file;

// ---- a configuration folder of the test process's own ------------------------

// The configuration folder is chosen once per process, from LOCALAPPDATA among
// others: point it into a fresh temporary folder before any test asks for it. The
// folder is made by the first call that asks for it, so that processes which never
// do (the death-test children of other suites) leave nothing behind.
class ConfigFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::random_device random;
        // The process id and a random number keep test processes that run side by side out of each
        // other's folder.
        root_ = fs::temp_directory_path() /
                ("input_settings_test_" + std::to_string(::getpid()) + "_" + std::to_string(random()));
        // The last argument makes setenv replace a value that is already set, so the user's own
        // folder is not used.
        setenv("LOCALAPPDATA", root_.c_str(), 1);
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a failing removal cannot break off
        // the end of the run.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

private:
    fs::path root_;
};

// The initialiser runs before main, which registers the environment in time for RUN_ALL_TESTS.
// Googletest takes ownership of the object and deletes it; the variable exists only so that the
// call is made.
[[maybe_unused]] const ::testing::Environment* const config_folder_environment =
    ::testing::AddGlobalTestEnvironment(new ConfigFolderEnvironment);

// Each test begins and ends without input.json. The stored copy of the configuration is not reset
// here: it lives as long as the process, so tests that check it first put in a value that differs
// from the one they expect.
class InputSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Whoever chose the folder first, it must be a temporary one: the tests
        // delete input.json.
        const fs::path folder = fs::weakly_canonical(qev::get_config_dir());
        // Both paths are resolved, because the temporary folder may itself be reached through a
        // link and the prefix comparison would then fail. The weak form also accepts a path whose
        // last parts do not exist yet.
        const fs::path temp = fs::weakly_canonical(fs::temp_directory_path());
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. On failure the test body is skipped but TearDown still runs; path_ is then still
        // empty, and nothing is removed.
        ASSERT_EQ(folder.string().rfind(temp.string(), 0), 0u) << folder << " is not a temporary folder";
        path_ = qev::get_config_dir() / "input.json";
        // remove_all also takes a directory, which some of the tests put in the place of the file.
        fs::remove_all(path_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

    // Reads input.json with the standard error captured.
    InputConfig read_capturing(std::string& log) {
        ::testing::internal::CaptureStderr();
        // Only the read runs under the capture, so the log holds its lines alone and can be
        // compared as a whole.
        InputConfig config = read_input_config();
        log = ::testing::internal::GetCapturedStderr();
        return config;
    }

    fs::path path_;
};

// ---- the default file, written out from the tables ---------------------------

struct Row {
    // The member name of the input in the file's "bindings" object.
    const char* key;
    const char* source;
    int code;
    // The direction, 1 or -1 in the axis rows of the tables and 0 in those for keys and buttons.
    int dir;
};

// Inputs in the file's (sorted) key order.
const std::vector<Row> default_keyboard_rows = {
    {"a", "Keyboard", 27, 0},
    {"analog_down", "Keyboard", 81, 0},
    {"analog_left", "Keyboard", 80, 0},
    {"analog_right", "Keyboard", 79, 0},
    {"analog_up", "Keyboard", 82, 0},
    {"b", "Keyboard", 29, 0},
    {"c_down", "Keyboard", 14, 0},
    {"c_left", "Keyboard", 13, 0},
    {"c_right", "Keyboard", 15, 0},
    {"c_up", "Keyboard", 12, 0},
    {"d_down", "Keyboard", 10, 0},
    {"d_left", "Keyboard", 9, 0},
    {"d_right", "Keyboard", 11, 0},
    {"d_up", "Keyboard", 23, 0},
    {"l", "Keyboard", 20, 0},
    {"r", "Keyboard", 26, 0},
    {"start", "Keyboard", 40, 0},
    {"z", "Keyboard", 225, 0},
};

// The same 18 inputs in the same order as the keyboard table. bindings_text writes rows as they
// come without sorting, so a row out of place here would fail the byte comparison.
const std::vector<Row> default_gamepad_rows = {
    {"a", "GamepadButton", 0, 0},
    {"analog_down", "GamepadAxis", 1, 1},
    {"analog_left", "GamepadAxis", 0, -1},
    {"analog_right", "GamepadAxis", 0, 1},
    {"analog_up", "GamepadAxis", 1, -1},
    {"b", "GamepadButton", 1, 0},
    {"c_down", "GamepadAxis", 3, 1},
    {"c_left", "GamepadAxis", 2, -1},
    {"c_right", "GamepadAxis", 2, 1},
    {"c_up", "GamepadAxis", 3, -1},
    {"d_down", "GamepadButton", 12, 0},
    {"d_left", "GamepadButton", 13, 0},
    {"d_right", "GamepadButton", 14, 0},
    {"d_up", "GamepadButton", 11, 0},
    {"l", "GamepadButton", 9, 0},
    {"r", "GamepadButton", 10, 0},
    {"start", "GamepadButton", 6, 0},
    {"z", "GamepadAxis", 4, 1},
};

// An unbound input is still written to the file, with source "None" and two zeros, so the rows
// keep their keys and lose the rest.
std::vector<Row> unbound_rows() {
    std::vector<Row> rows = default_keyboard_rows;
    for (Row& row : rows) {
        row = {row.key, "None", 0, 0};
    }
    return rows;
}

// A "bindings" member as it stands inside a port or profile object (12 spaces in).
std::string bindings_text(const std::vector<Row>& rows) {
    std::string text = "            \"bindings\": {\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        text += "                \"" + std::string(row.key) + "\": {\n";
        text += "                    \"code\": " + std::to_string(row.code) + ",\n";
        text += "                    \"dir\": " + std::to_string(row.dir) + ",\n";
        text += "                    \"source\": \"" + std::string(row.source) + "\"\n";
        // JSON allows no comma after the last member: with 18 rows, row 17 closes without one.
        text += i + 1 < rows.size() ? "                },\n" : "                }\n";
    }
    // The trailing comma is right for both users, because a member that sorts after "bindings"
    // follows in each: "connected" in a port, "name" in a profile.
    return text + "            },\n";
}

// The text stops at the closing brace without a line feed, so the caller can add a comma between
// ports and none after the last.
std::string unconnected_port_text() {
    return "        {\n" + bindings_text(unbound_rows()) +
           "            \"connected\": false,\n"
           "            \"device\": {\n"
           "                \"guid\": \"\",\n"
           "                \"name\": \"\",\n"
           "                \"type\": \"None\",\n"
           "                \"uid\": \"\"\n"
           "            },\n"
           "            \"pak\": \"ControllerPak\",\n"
           "            \"profile\": \"\"\n"
           "        }";
}

// The expected text is put together by hand rather than with the JSON library, so it cannot share
// a mistake with the writer. The keyboard bindings appear twice: a port holds its own copy of the
// bindings beside the name of the profile, not a reference to it.
std::string default_file_text() {
    return "{\n"
           "    \"ports\": [\n"
           "        {\n" +
           bindings_text(default_keyboard_rows) +
           "            \"connected\": true,\n"
           "            \"device\": {\n"
           "                \"guid\": \"\",\n"
           "                \"name\": \"\",\n"
           "                \"type\": \"Keyboard\",\n"
           "                \"uid\": \"\"\n"
           "            },\n"
           "            \"pak\": \"ControllerPak\",\n"
           "            \"profile\": \"Default Keyboard\"\n"
           "        },\n" +
           unconnected_port_text() + ",\n" + unconnected_port_text() + ",\n" + unconnected_port_text() + "\n" +
           "    ],\n"
           "    \"profiles\": [\n"
           "        {\n" +
           bindings_text(default_keyboard_rows) +
           "            \"name\": \"Default Keyboard\"\n"
           "        },\n"
           "        {\n" +
           bindings_text(default_gamepad_rows) +
           "            \"name\": \"Default Gamepad\"\n"
           "        }\n"
           "    ]\n"
           "}\n";
}

TEST_F(InputSettingsFile, FreshFolderGetsTheDefaultFileByteForByte) {
    EXPECT_FALSE(input_json_exists());
    // A stored copy without profiles differs from the defaults, so the later check of the stored
    // copy shows that the read replaced it.
    InputConfig earlier;
    earlier.profiles.clear();
    replace_saved_input_config(earlier);

    std::string log;
    const InputConfig config = read_capturing(log);

    EXPECT_TRUE(input_json_exists());
    const std::string text = read_file(path_);
    // The first lines spelled out, so that the form is plain to see.
    EXPECT_TRUE(text.starts_with(
              "{\n"
              "    \"ports\": [\n"
              "        {\n"
              "            \"bindings\": {\n"
              "                \"a\": {\n"
              "                    \"code\": 27,\n"
              "                    \"dir\": 0,\n"
              "                    \"source\": \"Keyboard\"\n"
              "                },\n"));
    EXPECT_EQ(text, default_file_text());
    EXPECT_EQ(log, "[VantorTrelic] no input.json; wrote defaults to \"" + path_.string() + "\"\n");
    EXPECT_EQ(config, InputConfig{});
    EXPECT_EQ(get_saved_input_config(), InputConfig{});

    // Read again, the file gives the same configuration and is not rewritten.
    const InputConfig again = read_capturing(log);
    // The first read returned the defaults without having to parse them; this one gets them from
    // the text, as the other log line shows.
    EXPECT_EQ(again, InputConfig{});
    EXPECT_EQ(log, "[VantorTrelic] loaded input config from \"" + path_.string() + "\"\n");
    EXPECT_EQ(read_file(path_), default_file_text());
}

// ---- the default record --------------------------------------------------------

TEST(InputConfigDefaults, TwoBuiltInProfilesAndPortOneOnTheKeyboard) {
    const InputConfig config;
    ASSERT_EQ(config.profiles.size(), 2u);
    EXPECT_EQ(config.profiles[0].name, "Default Keyboard");
    EXPECT_EQ(config.profiles[1].name, "Default Gamepad");
    // Port 1 starts with the same bindings as the first profile.
    EXPECT_EQ(config.ports[0].bindings, config.profiles[0].bindings);

    const Profile* gamepad = config.find_profile("Default Gamepad");
    ASSERT_NE(gamepad, nullptr);
    // The result points into the configuration's own profile list, so it is good only until that
    // list changes.
    EXPECT_EQ(gamepad, &config.profiles[1]);
    // Bindings are indexed by input number, not by the sorted order of the file: index 2 is "z",
    // the last row of the table above.
    EXPECT_EQ(gamepad->bindings[2], (Binding{BindingSource::GamepadAxis, 4, 1}));
    // Names are compared exactly, upper and lower case included.
    EXPECT_EQ(config.find_profile("default gamepad"), nullptr);
    EXPECT_EQ(config.find_profile(""), nullptr);

    InputConfig with_unnamed = config;
    with_unnamed.profiles.push_back({"", {}});
    with_unnamed.profiles.push_back({"", {}});
    // The empty name gets no special treatment in the search: it found nothing above because no
    // profile had it, and here it finds the first of the two at index 2.
    EXPECT_EQ(with_unnamed.find_profile(""), &with_unnamed.profiles[2]);

    EXPECT_EQ(get_n64_input(17).id, "analog_right");
    // 17 is the last input. Any number past it yields input 0, "a", instead of reading beyond the
    // table, so 18 and 1000 give the same entry.
    EXPECT_EQ(get_n64_input(18).id, "a");
    EXPECT_EQ(get_n64_input(1000).mask, 0x8000);
}

// ---- round trip ------------------------------------------------------------------

InputConfig unusual_config() {
    // Changes every kind of member in at least one port, while port 2 stays at its defaults so
    // that values landing in the wrong port would show.
    InputConfig config;
    PortConfig& first = config.ports[0];
    first.connected = false;
    first.device = {DeviceType::Gamepad, "030000005e0400008e02000014010000", "Manette \xc3\xa9tendue \xe2\x98\x85",
                    "030000005e0400008e02000014010000#SN-42"};
    first.pak = PakType::RumblePak;
    first.bindings[0] = {BindingSource::GamepadButton, 3, 0};
    first.bindings[16] = {BindingSource::GamepadAxis, 0, -1};
    // The two ends of the int32 range have to come back unchanged, without being cut or turned
    // into floating point.
    first.bindings[17] = {BindingSource::Keyboard, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()};
    first.profile = "Rallye \xc3\xa9t\xc3\xa9";

    PortConfig& third = config.ports[2];
    third.connected = true;
    third.device.type = DeviceType::Keyboard;
    third.pak = PakType::None;
    // This copy has to be taken before the first profile is erased below; afterwards the gamepad
    // profile is at index 0 and index 1 no longer exists at this point.
    third.bindings = config.profiles[1].bindings;
    // Quotes and a backslash need escaping in JSON, so the name tests both the writer and the
    // reader.
    third.profile = "quotes \"and\" \\ back";

    config.ports[3].pak = PakType::RumblePak;

    // A built-in profile is removed so that a reader which quietly put it back would be caught.
    config.profiles.erase(config.profiles.begin());
    config.profiles.push_back({"Rallye \xc3\xa9t\xc3\xa9", first.bindings});
    return config;
}

TEST_F(InputSettingsFile, NonDefaultConfigurationSurvivesSaveAndRead) {
    const InputConfig config = unusual_config();
    ::testing::internal::CaptureStderr();
    // A save does two things, it replaces the stored copy and writes the file; the next checks
    // look at the copy, the later ones at the file.
    ASSERT_TRUE(save_input_config(config));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(get_saved_input_config(), config);

    // Puts the defaults into the stored copy, so that what is found there after the read must have
    // come from the file.
    replace_saved_input_config(InputConfig{});
    std::string log;
    EXPECT_EQ(read_capturing(log), config);
    EXPECT_EQ(log, "[VantorTrelic] loaded input config from \"" + path_.string() + "\"\n");
    EXPECT_EQ(get_saved_input_config(), config);

    // Sorted members, indent 4, a final line feed, non-ASCII text left unescaped.
    const std::string text = read_file(path_);
    // The library's default object type keeps its keys sorted, so parsing and dumping again gives
    // the same text only if the file had that order and indent already.
    EXPECT_EQ(text, nlohmann::json::parse(text).dump(4) + "\n");
    EXPECT_NE(text.find("\"name\": \"Manette \xc3\xa9tendue \xe2\x98\x85\""), std::string::npos);
    EXPECT_EQ(text.find("\\u"), std::string::npos);
    EXPECT_LT(text.find("\"bindings\""), text.find("\"connected\""));
}

TEST_F(InputSettingsFile, EmptyProfileListSurvivesSaveAndRead) {
    InputConfig config;
    // An empty list is not the same as a missing one: it has to be written as [] and read back as
    // no profiles, whereas a file without "profiles" keeps the two built-in ones.
    config.profiles.clear();
    ASSERT_TRUE(write_input_config(config));
    EXPECT_NE(read_file(path_).find("\"profiles\": []"), std::string::npos);
    std::string log;
    EXPECT_EQ(read_capturing(log), config);
}

// ---- enumeration names -----------------------------------------------------------

TEST_F(InputSettingsFile, UnknownEnumerationNamesReadAsTheFirstEntry) {
    // Wrong case, a stray space, a number, null and an array all stand where a name belongs. They
    // become the first entry instead of failing the file, unlike wrong types in members such as
    // "guid" or "connected".
    write_file(path_, R"({"ports": [{
        "device": {"type": "gamepad", "guid": "g"},
        "pak": "Rumble Pak",
        "bindings": {
            "a": {"source": "Axis", "code": 3, "dir": 1},
            "b": {"source": 2, "code": 4},
            "z": {"source": null},
            "l": {"source": "GamepadAxis", "code": 5, "dir": -1}
        }
    }, {"pak": 2}, {"device": {"type": ["Keyboard"]}, "pak": "RumblePak"}]})");

    std::string log;
    const InputConfig config = read_capturing(log);
    EXPECT_EQ(log, "[VantorTrelic] loaded input config from \"" + path_.string() + "\"\n");

    const PortConfig& first = config.ports[0];
    EXPECT_EQ(first.device, (DeviceInfo{DeviceType::None, "g", "", ""}));
    EXPECT_EQ(first.pak, PakType::None);
    // Starts from no bindings at all rather than from the keyboard defaults, since the file gives
    // port 1 a "bindings" object and that replaces the whole set.
    Bindings expected{};
    expected[0] = {BindingSource::None, 3, 1};
    expected[1] = {BindingSource::None, 4, 0};
    expected[4] = {BindingSource::GamepadAxis, 5, -1};
    EXPECT_EQ(first.bindings, expected);
    // The number 2 is not taken as the value of an enumerator; only a known name counts.
    EXPECT_EQ(config.ports[1].pak, PakType::None);
    EXPECT_EQ(config.ports[2].device.type, DeviceType::None);
    EXPECT_EQ(config.ports[2].pak, PakType::RumblePak);
}

TEST_F(InputSettingsFile, ValuesOutsideTheTablesAreWrittenAsTheFirstName) {
    InputConfig config;
    // The casts make values that have no name in the tables; the writer has to put some valid name
    // down so that the file can be read again.
    config.ports[1].device.type = static_cast<DeviceType>(9);
    config.ports[1].pak = static_cast<PakType>(3);
    config.ports[1].bindings[5] = {static_cast<BindingSource>(42), 7, 0};
    ASSERT_TRUE(write_input_config(config));

    const nlohmann::json port = nlohmann::json::parse(read_file(path_))["ports"][1];
    EXPECT_EQ(port["device"]["type"], "None");
    EXPECT_EQ(port["pak"], "None");
    // Only the source falls back: the code 7 is kept although the binding now counts as unbound.
    EXPECT_EQ(port["bindings"]["r"], (nlohmann::json{{"code", 7}, {"dir", 0}, {"source", "None"}}));
}

// ---- files that do not parse or have the wrong shape -----------------------------

TEST_F(InputSettingsFile, UnreadableFilesGiveTheDefaultsAndAreKept) {
    // Text that is not JSON says where it stops being JSON; JSON of the wrong shape names the key.
    const struct {
        // Lines and columns count from 1 and point at the first byte that does not fit. In "{} {}"
        // that is the second brace, column 4; the 11 characters of {"ports": [ end too early,
        // which is reported one past them, at 1:12.
        const char* text;
        const char* start; // of the logged line, after the program's prefix
    } cases[] = {
        {"", "input.json parse error at 1:1 ("},
        {"{\"ports\": [", "input.json parse error at 1:12 ("},
        {"// settings\n{}", "input.json parse error at 1:1 ("},
        {"{} {}", "input.json parse error at 1:4 ("},
        {"{\n  \"ports\": [],\n  oops\n}", "input.json parse error at 3:3 ("},
        {"{\"profiles\": [{\"name\": \"\xff\"}]}", "input.json parse error at 1:25 ("},
        {R"({"ports": [3]})", "input.json: ports[0] must be an object, but is number"},
        {R"({"ports": [{"connected": "yes"}]})", "input.json: ports[0].connected must be a boolean, but is string"},
        {R"({"ports": [{"connected": 1}]})", "input.json: ports[0].connected must be a boolean, but is number"},
        {R"({"ports": [{"device": []}]})", "input.json: ports[0].device must be an object, but is array"},
        {R"({"ports": [{"device": {"guid": 5}}]})", "input.json: ports[0].device.guid must be a string, but is number"},
        {R"({"ports": [{"device": {"uid": null}}]})", "input.json: ports[0].device.uid must be a string, but is null"},
        {R"({"ports": [{"bindings": []}]})", "input.json: ports[0].bindings must be an object, but is array"},
        {R"({"ports": [{"bindings": {"a": 1}}]})", "input.json: ports[0].bindings.a must be an object, but is number"},
        {R"({"ports": [{"bindings": {"start": {"code": "40"}}}]})",
         "input.json: ports[0].bindings.start.code must be a number, but is string"},
        {R"({"ports": [{"bindings": {"start": {"dir": null}}}]})",
         "input.json: ports[0].bindings.start.dir must be a number, but is null"},
        {R"({"ports": [{"profile": 7}]})", "input.json: ports[0].profile must be a string, but is number"},
        {R"({"ports": [{}, {}, {}, {"connected": []}]})",
         "input.json: ports[3].connected must be a boolean, but is array"},
        {R"({"profiles": [3]})", "input.json: profiles[0] must be an object, but is number"},
        {R"({"profiles": [{"name": 1}]})", "input.json: profiles[0].name must be a string, but is number"},
        {R"({"profiles": [{"name": "x", "bindings": "none"}]})",
         "input.json: profiles[0].bindings must be an object, but is string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write_file(path_, c.text);
        // The stored copy is made unlike the defaults for each case, so finding the defaults in it
        // afterwards shows that a failed read resets it too.
        replace_saved_input_config(unusual_config());

        std::string log;
        const InputConfig config = read_capturing(log);

        EXPECT_EQ(config, InputConfig{});
        EXPECT_EQ(get_saved_input_config(), InputConfig{});
        // Only the start is compared, because the bracketed detail of a parse error is not fixed
        // by this test.
        EXPECT_EQ(log.rfind(std::string("[VantorTrelic] ") + c.start, 0), 0u) << log;
        EXPECT_TRUE(log.ends_with("; using defaults\n")) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // A file that exists is not overwritten with the defaults, so the user can still mend it;
        // only a missing file is written.
        EXPECT_EQ(read_file(path_), c.text);
    }
}

TEST_F(InputSettingsFile, WhatCannotBeReadAsAFileGivesTheDefaultsAndStays) {
    for (const test::FileStandIn& stand_in : test::file_stand_ins) {
        SCOPED_TRACE(stand_in.description);
        fs::remove_all(path_);
        stand_in.make(path_);
        const std::string before = test::fingerprint(path_);
        replace_saved_input_config(unusual_config());

        std::string log;
        EXPECT_EQ(read_capturing(log), InputConfig{});
        EXPECT_EQ(get_saved_input_config(), InputConfig{});
        EXPECT_EQ(log.rfind(std::string("[VantorTrelic] cannot read input.json (") + stand_in.problem, 0), 0u) << log;
        EXPECT_TRUE(log.ends_with("); using defaults\n")) << log;
        EXPECT_EQ(test::fingerprint(path_), before);
    }
}

TEST_F(InputSettingsFile, MissingFileThatCannotBeWrittenSaysSo) {
    // A path through a file fails for every user, the superuser too.
    const fs::path blocked = qev::get_config_dir() / "input.json.blocker";
    write_file(blocked, "x");
    fs::remove_all(path_);
    // Looking through the link finds nothing, so the read takes the branch for a missing file;
    // writing through the same link then fails, because input.json.blocker is a file and not a
    // folder.
    fs::create_symlink(blocked / "input.json", path_); // a dangling link: the file does not exist
    std::string log;
    EXPECT_EQ(read_capturing(log), InputConfig{});
    EXPECT_EQ(log, "[VantorTrelic] no input.json; could not write defaults to \"" + path_.string() + "\"\n");
    EXPECT_EQ(read_file(blocked), "x");
    // TearDown removes only input.json itself, so the blocker is cleared away here.
    fs::remove(blocked);
}

// ---- partial files ---------------------------------------------------------------

struct PartialCase {
    // The expectation is a function and not a ready value: it starts from a default InputConfig
    // and changes only what the text should change.
    const char* text;
    InputConfig (*expected)();
};

// A "ports" or "profiles" member that is not an array, a top level that is not an object and
// unknown members are passed over like missing ones. That is milder than the treatment of a wrong
// element inside the arrays, which rejects the whole file.
const PartialCase partial_cases[] = {
    {R"({"ports": []})", [] { return InputConfig{}; }},
    {R"({"ports": {}, "profiles": {}})", [] { return InputConfig{}; }},
    {R"([1, 2, 3])", [] { return InputConfig{}; }},
    {R"({"draw_distance": 4})", [] { return InputConfig{}; }},
    {R"({"ports": [{"device": {}}]})",
     [] {
         InputConfig config;
         // An empty "device" object still counts as given, so the device becomes None with empty
         // texts instead of staying the keyboard. The port's other members keep their defaults.
         config.ports[0].device = {};
         return config;
     }},
    {R"({"profiles": [{"name": ""}]})",
     [] {
         InputConfig config;
         // A given list replaces the built-in profiles, and an entry with an empty name is
         // dropped, so nothing remains.
         config.profiles.clear();
         return config;
     }},
    {R"({"profiles": [{"name": "Only"}, {"bindings": {}}, {"name": "Two", "bindings": {"b": {}}}]})",
     [] {
         InputConfig config;
         // The middle entry has no name and is skipped. The empty object for "b" in the last one
         // is simply an unbound input.
         config.profiles = {{"Only", {}}, {"Two", {}}};
         return config;
     }},
    // Ports past the fourth are not looked at; missing ports keep their defaults.
    {R"({"ports": [{"connected": false}, {"connected": true, "pak": "RumblePak", "profile": "P"}, {}, {}, 3]})",
     [] {
         // The 3 in fifth place would reject the file if it stood among the first four; here it
         // has no effect.
         InputConfig config;
         config.ports[0].connected = false;
         config.ports[1].connected = true;
         config.ports[1].pak = PakType::RumblePak;
         config.ports[1].profile = "P";
         return config;
     }},
    // Missing inputs and missing binding members are unbound.
    {R"({"ports": [{"bindings": {"a": {"source": "Keyboard", "code": 4}, "z": {}, "unknown": 5}}]})",
     [] {
         InputConfig config;
         // Once "bindings" is present the keyboard defaults of the port are gone, also for inputs
         // that the object does not mention. The unknown key is not looked at, so its number is no
         // error, while a number under "a" would be.
         config.ports[0].bindings = {};
         config.ports[0].bindings[0] = {BindingSource::Keyboard, 4, 0};
         return config;
     }},
    // Numbers: fractions are cut toward zero and held inside int32, integers keep
    // their low 32 bits, booleans are 1 and 0.
    {R"({"ports": [{"bindings": {
            "a": {"code": 59.9, "dir": -1.5},
            "b": {"code": 1e12, "dir": -1e12},
            "z": {"code": 4294967297, "dir": -4294967295},
            "l": {"code": true, "dir": false},
            "r": {"code": 18446744073709551615, "dir": -2147483648}}}]})",
     [] {
         InputConfig config;
         Bindings& bindings = config.ports[0].bindings;
         bindings = {};
         // 59.9 is cut to 59 and -1.5 to -1, not rounded to 60 and -2.
         bindings[0] = {BindingSource::None, 59, -1};
         bindings[1] = {BindingSource::None, std::numeric_limits<int32_t>::max(),
                        std::numeric_limits<int32_t>::min()};
         // 4294967297 is 2^32 + 1 and -4294967295 is -2^32 + 1, so the low 32 bits of both are 1.
         bindings[2] = {BindingSource::None, 1, 1};
         bindings[4] = {BindingSource::None, 1, 0};
         // 18446744073709551615 is 2^64 - 1: its low 32 bits are all ones, which reads as -1 in
         // int32. The direction is the lowest int32 and fits as it is.
         bindings[5] = {BindingSource::None, -1, std::numeric_limits<int32_t>::min()};
         return config;
     }},
};

TEST_F(InputSettingsFile, PartialFilesKeepTheDefaultsOfWhatIsMissing) {
    for (const PartialCase& partial : partial_cases) {
        SCOPED_TRACE(partial.text);
        write_file(path_, partial.text);
        std::string log;
        const InputConfig config = read_capturing(log);
        EXPECT_EQ(config, partial.expected());
        EXPECT_EQ(get_saved_input_config(), partial.expected());
        // A partial file is not an error: the log reports an ordinary load and says nothing about
        // defaults.
        EXPECT_EQ(log, "[VantorTrelic] loaded input config from \"" + path_.string() + "\"\n");
    }
}

// ---- write failures --------------------------------------------------------------

TEST_F(InputSettingsFile, TextThatIsNotUtf8FailsTheWriteAndKeepsTheFile) {
    // A good file is put in place first, so that there is something for the failed write to
    // damage.
    ASSERT_TRUE(write_input_config(InputConfig{}));
    InputConfig config;
    // The byte 0xFF does not occur in UTF-8, and the JSON library by default refuses to dump such
    // a string.
    config.ports[0].device.name = "pad \xff";

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save_input_config(config));
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(log.rfind("[VantorTrelic] failed to write \"" + path_.string() + "\": ", 0), 0u) << log;
    EXPECT_NE(log.find("UTF-8"), std::string::npos) << log;
    EXPECT_EQ(read_file(path_), default_file_text());
    // The stored copy keeps the new content even so.
    EXPECT_EQ(get_saved_input_config(), config);
}

TEST_F(InputSettingsFile, FileThatCannotBeOpenedFailsTheWriteQuietly) {
    // A directory in the place of the file cannot be opened for writing by any user, so the test
    // does not depend on permissions.
    fs::create_directory(path_);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(write_input_config(InputConfig{}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fs::is_directory(path_));
    // The failed write must not leave its temporary file behind either.
    EXPECT_FALSE(fs::exists(path_.string() + ".temp"));
}

TEST_F(InputSettingsFile, WritesReplaceTheWholeFileAndFollowALink) {
    // The members "old" and "padding" have to disappear: a write replaces the text and does not
    // merge into what was there.
    write_file(path_, "{\"ports\": [], \"old\": true, \"padding\": \"" + std::string(4096, 'x') + "\"}");
    ASSERT_TRUE(write_input_config(InputConfig{}));
    EXPECT_EQ(read_file(path_), default_file_text());
    EXPECT_FALSE(fs::exists(path_.string() + ".temp"));

    // A link named input.json stays a link; the file it names gets the new text.
    const fs::path real = qev::get_config_dir() / "input.real.json";
    // The file from the first half has to go, because a link cannot be created under a name that
    // is taken.
    fs::remove(path_);
    write_file(real, "old");
    fs::create_symlink(real, path_);
    ASSERT_TRUE(write_input_config(InputConfig{}));
    // Renaming a new file over the link would turn it into a plain file and leave the old text in
    // the file it names; both checks together rule that out.
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(read_file(real), default_file_text());
    // This removes only the link; the file behind it has another name that TearDown does not know,
    // so it is removed separately.
    fs::remove(path_);
    fs::remove(real);
}

// ---- the published configuration -------------------------------------------------

TEST(InputConfigPublication, PortPaksComeFromTheLastAppliedConfiguration) {
    // With false as second argument get_port_pak gives the configured pak; with true it gives it
    // only for a port that is connected and has a device type. Port 0 has both by default, port 1
    // lacks the device, port 2 the connection.
    InputConfig config;
    config.ports[0].pak = PakType::RumblePak;
    config.ports[1].connected = true; // device type None
    config.ports[1].pak = PakType::ControllerPak;
    config.ports[2].device.type = DeviceType::Gamepad; // not connected
    config.ports[2].pak = PakType::RumblePak;
    config.ports[3].connected = true;
    config.ports[3].device.type = DeviceType::Gamepad;
    config.ports[3].pak = PakType::None;
    apply_input_config(config);
    config.ports[0].pak = PakType::None; // the published record is a copy

    EXPECT_EQ(get_port_pak(0, false), PakType::RumblePak);
    EXPECT_EQ(get_port_pak(0, true), PakType::RumblePak);
    EXPECT_EQ(get_port_pak(1, false), PakType::ControllerPak);
    EXPECT_EQ(get_port_pak(1, true), PakType::None);
    EXPECT_EQ(get_port_pak(2, false), PakType::RumblePak);
    EXPECT_EQ(get_port_pak(2, true), PakType::None);
    EXPECT_EQ(get_port_pak(3, false), PakType::None);
    // 4 is the first number past the ports. It and the largest uint32 both yield None instead of
    // reading outside the array.
    EXPECT_EQ(get_port_pak(4, false), PakType::None);
    EXPECT_EQ(get_port_pak(0xFFFFFFFFu, false), PakType::None);

    // The published record is shared by the process, so the defaults are put back; port 0 then
    // reports its default pak.
    apply_input_config(InputConfig{});
    EXPECT_EQ(get_port_pak(0, true), PakType::ControllerPak);
}

TEST(InputConfigPublication, ReadersOnOtherThreadsSeeWholeRecords) {
    // The two configurations differ in the pak of every port. The default, ControllerPak, is in
    // neither, so a reader that sees it has caught something that was not published during the
    // test.
    InputConfig rumble;
    InputConfig none;
    for (std::size_t port = 0; port < port_count; ++port) {
        rumble.ports[port].pak = PakType::RumblePak;
        none.ports[port].pak = PakType::None;
    }
    // Has to come before the readers start, or they could still see the defaults and count them as
    // bad.
    apply_input_config(rumble);

    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        // The number i is captured by value, because the loop variable changes and ends while the
        // thread is running.
        readers.emplace_back([&, i] {
            while (!stop.load()) {
                const PakType pak = get_port_pak(static_cast<uint32_t>(i), false);
                if (pak != PakType::RumblePak && pak != PakType::None) {
                    bad.fetch_add(1);
                }
            }
        });
    }
    for (int round = 0; round < 2000; ++round) {
        // Even rounds apply none and odd ones rumble. The last round is 1999, which is odd, so
        // RumblePak is what must be left at the end.
        apply_input_config(round % 2 == 0 ? none : rumble);
    }
    stop.store(true);
    for (std::thread& reader : readers) {
        // Joining before the counter is checked makes its value final; a std::thread destroyed
        // while still joinable would also end the program.
        reader.join();
    }
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(get_port_pak(3, false), PakType::RumblePak);
}

// ---- queries over a configuration and the profile operations ----------------

TEST(InputConfigQueries, UsesGamepadAsksForOneDeviceKind) {
    // One bound input is enough wherever it stands, so the sets bind a single one each, among them
    // the first at index 0 and the last at index 17.
    Bindings keyboard_only{};
    keyboard_only[3] = {BindingSource::Keyboard, 40, 0};
    Bindings button_only{};
    button_only[0] = {BindingSource::GamepadButton, 0, 0};
    Bindings axis_only{};
    axis_only[17] = {BindingSource::GamepadAxis, 0, 1};
    const Bindings unbound{};
    struct Case {
        const Bindings& bindings;
        int kind;
        bool expected;
    };
    // Kind 1 asks for the keyboard and kind 2 for a gamepad, where buttons and axes both count.
    // Other kinds, here 0 and 3, match nothing.
    const Case cases[] = {
        {keyboard_only, 1, true}, {keyboard_only, 2, false}, {button_only, 2, true}, {button_only, 1, false},
        {axis_only, 2, true},     {axis_only, 0, false},     {axis_only, 3, false},  {unbound, 1, false},
        {unbound, 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bindings::uses_gamepad(c.bindings, c.kind), c.expected) << "kind " << c.kind;
    }
}

TEST(InputConfigQueries, DefaultConfigIgnoresPaksTextsAndUnconnectedBindings) {
    EXPECT_TRUE(is_default_config(InputConfig{}));

    InputConfig cosmetic;
    cosmetic.ports[0].pak = PakType::RumblePak;
    cosmetic.ports[0].device.name = "Board";
    cosmetic.ports[0].profile = "Mine";
    cosmetic.ports[2].bindings[0] = {BindingSource::Keyboard, 4, 0}; // port 3 is not connected
    cosmetic.profiles.clear();
    EXPECT_TRUE(is_default_config(cosmetic));

    InputConfig rebound;
    // A change to one direction is enough when the port is connected, even though source and code
    // stay the same.
    rebound.ports[0].bindings[5].dir = 1;
    EXPECT_FALSE(is_default_config(rebound));
    InputConfig gamepad;
    gamepad.ports[0].device.type = DeviceType::Gamepad;
    EXPECT_FALSE(is_default_config(gamepad));
    InputConfig second;
    second.ports[1].connected = true;
    EXPECT_FALSE(is_default_config(second));
}

TEST_F(InputSettingsFile, SavingAProfileReplacesInPlaceOrAppendsAndDeletingKeepsTheOrder) {
    InputConfig start;
    // Two profiles of one name follow the built-in ones, at index 2 and 3, so that replacing and
    // deleting can be seen to touch only the first.
    start.profiles.push_back({"Twin", {}});
    start.profiles.push_back({"Twin", {}});
    ASSERT_TRUE(save_input_config(start));

    Bindings mine{};
    mine[1] = {BindingSource::GamepadButton, 7, 0};
    save_profile("Twin", mine);
    save_profile("New", mine);
    save_profile("", mine); // nothing for an empty name

    InputConfig saved = get_saved_input_config();
    // Four profiles were there, "Twin" was replaced in place, "New" was appended at index 4 and
    // the empty name added nothing, which makes five.
    ASSERT_EQ(saved.profiles.size(), 5u);
    EXPECT_EQ(saved.profiles[2].name, "Twin");
    EXPECT_EQ(saved.profiles[2].bindings, mine);
    EXPECT_EQ(saved.profiles[3].bindings, Bindings{}); // only the first of that name
    EXPECT_EQ(saved.profiles[4].name, "New");
    std::string log;
    EXPECT_EQ(read_capturing(log).profiles, saved.profiles); // and on disk

    delete_profile("Twin");
    saved = get_saved_input_config();
    ASSERT_EQ(saved.profiles.size(), 4u);
    EXPECT_EQ(saved.profiles[0].name, "Default Keyboard");
    EXPECT_EQ(saved.profiles[1].name, "Default Gamepad");
    EXPECT_EQ(saved.profiles[2].name, "Twin");
    // The remaining "Twin" is the one with empty bindings, so the first, which had been changed,
    // was deleted; "New" moves up from index 4 to 3.
    EXPECT_EQ(saved.profiles[2].bindings, Bindings{});
    EXPECT_EQ(saved.profiles[3].name, "New");

    // Deleting a name nobody has still writes the stored copy out.
    fs::remove(path_);
    delete_profile("Nobody");
    EXPECT_TRUE(fs::exists(path_));
    EXPECT_EQ(get_saved_input_config().profiles.size(), 4u);
    // TearDown deletes the file but not the stored copy, so the copy is set back to the defaults
    // here.
    replace_saved_input_config(InputConfig{});
}

} // namespace
} // namespace input_settings_test
