// controls.json: the older layout, the version-3 reading rules (unbinding,
// defaults, number forms, duplicates), malformed and partial files, round trips,
// and the ".temp" + ".bak" write.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "trelicinput/controller_identity.h"
#include "trelicinput/default_mappings.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/profiles_file.h"
#include "child_process.h"
#include "missing_tool.h"
#include "temp_folder.h"

namespace profiles_file_test {

using namespace trelicinput;
using nlohmann::json;

// These are the input_type numbers as they stand in the JSON text, so an expected InputField{key,
// 4} corresponds to {"input_type": 1, "input_id": 4} in a file.
constexpr uint32_t key = 1, button = 3;

// The profile table belongs to the process, not to the fixture, so it is emptied on both sides of
// each test; otherwise keys and profile counts from one test would show up in the next. The
// remembered controllers are not reset here.
class ProfilesFileTest : public ::testing::Test {
protected:
    // The table starts with no profiles, not even the single-player ones. Tests that load a file
    // rely on load_profiles to create those two, while tests that save first call
    // create_single_player_profiles themselves.
    void SetUp() override { profile_table() = ProfileTable{}; }
    void TearDown() override { profile_table() = ProfileTable{}; }

    std::filesystem::path path() const { return folder_.path() / "controls.json"; }
    // The suffix is added after the whole name, giving "controls.json.bak" rather than a replaced
    // extension. The stream is a temporary, so it is flushed and closed when the statement ends,
    // before a test loads the file.
    void write(const std::string& text, const std::string& suffix = "") const {
        std::ofstream(path().string() + suffix, std::ios::binary) << text;
    }
    // Binary mode keeps the bytes exact for comparing whole files. A file that cannot be opened
    // reads as an empty string.
    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static InputField binding(int32_t profile, GameInput input, uint32_t j) {
        return get_input_binding(profile, input, j);
    }
    // Compares both binding slots of each input with the device's default list. A slot past the
    // end of that list has to be empty: with one default, slot 0 must match it and slot 1 must
    // equal InputField{}. The input given as `except` is left out, for a caller that has checked
    // it separately.
    static void expect_defaults(int32_t profile, InputDevice device, GameInput except = GameInput::None) {
        for (uint32_t i = 0; i < game_input_count; ++i) {
            const GameInput input = game_input_at(i);
            if (input == except) {
                continue;
            }
            const auto& list = get_default_mapping(device, input);
            for (uint32_t j = 0; j < 2; ++j) {
                EXPECT_EQ(binding(profile, input, j), j < list.size() ? list[j] : InputField{})
                    << get_game_input_name(input) << " " << j;
            }
        }
    }
    // A version-3 file with one profile element whose mappings are given.
    static std::string one_profile(const std::string& key_text, const std::string& device, const json& mappings) {
        // nlohmann::json turns a brace list into an object when each element is a pair starting
        // with a string; the explicit json::array keeps the single profile inside an array. The
        // empty "controllers" array matters too, since load_profiles reports false for a version-3
        // object without one.
        json root = {{"version", 3},
                     {"profiles", json::array({{{"key", key_text},
                                                {"name", "Mine"},
                                                {"device", device},
                                                {"custom", true},
                                                {"mappings", mappings}}})},
                     {"controllers", json::array()}};
        return root.dump();
    }

    test::TempFolder folder_{"controls-json-"};
};

// The older layout has no version and no profile list, just bindings under a device name. The
// missing controller section is no error: that profile gets its defaults and the load still
// reports true.
TEST_F(ProfilesFileTest, OlderLayoutFillsTheSinglePlayerProfiles) {
    write(R"({"keyboard": {"A": [{"input_type": 1, "input_id": 4}, {"input_type": 0, "input_id": 0}]}})");
    EXPECT_TRUE(load_profiles(path()));
    const int32_t keyboard = get_default_keyboard_profile_index();
    // The extra parentheses are needed because the preprocessor would split the macro arguments at
    // the comma inside the braces.
    EXPECT_EQ(binding(keyboard, GameInput::A, 0), (InputField{key, 4}));
    // The file's explicit 0/0 pair reads back as the empty binding, so slot 1 stays empty whatever
    // the default list holds there.
    EXPECT_EQ(binding(keyboard, GameInput::A, 1), InputField{});
    expect_defaults(keyboard, InputDevice::Keyboard, GameInput::A);
    expect_defaults(get_default_controller_profile_index(), InputDevice::Controller);
    EXPECT_EQ(get_profile_count(), 2);
}

TEST_F(ProfilesFileTest, MappingArraysUnbindTruncateAndConvertNumbers) {
    // Each member takes a different path. An empty array unbinds both slots, a third element is
    // dropped because an input has two slots, and a value that is not an array counts as missing.
    // Numbers are converted: 3.9 becomes 3, true becomes 1 and false becomes 0.
    const json mappings = {
        {"B", json::array()},
        {"A", json::array({{{"input_type", 1}, {"input_id", 5}},
                           {{"input_type", 1}, {"input_id", 6}},
                           {{"input_type", 1}, {"input_id", 7}}})},
        {"Z", json::array({{{"input_type", 3.9}, {"input_id", true}}, {{"input_type", 3u}, {"input_id", false}}})},
        {"L", json::array({{{"input_type", 1}, {"input_id", -7.8}}})},
        {"R", "not an array"},
    };
    write(one_profile("custom_keyboard_1", "Keyboard", mappings));
    ASSERT_TRUE(load_profiles(path()));
    const int32_t p = find_profile("custom_keyboard_1");
    // find_profile gives -1 for an unknown key, so the test stops here instead of using -1 as an
    // index below.
    ASSERT_GE(p, 0);
    EXPECT_TRUE(is_custom_profile(p));
    EXPECT_EQ(get_profile_device(p), InputDevice::Keyboard);
    // Present but empty differs from absent: B loses its default in both slots, while START, which
    // the file does not mention, keeps its own.
    EXPECT_EQ(binding(p, GameInput::B, 0), InputField{});
    EXPECT_EQ(binding(p, GameInput::B, 1), InputField{});
    EXPECT_EQ(binding(p, GameInput::A, 0), (InputField{key, 5}));
    EXPECT_EQ(binding(p, GameInput::A, 1), (InputField{key, 6}));
    EXPECT_EQ(binding(p, GameInput::Z, 0), (InputField{button, 1}));
    EXPECT_EQ(binding(p, GameInput::Z, 1), (InputField{button, 0}));
    // Conversion cuts toward zero, so -7.8 gives -7; rounding down would give -8.
    EXPECT_EQ(binding(p, GameInput::L, 0), (InputField{key, -7}));
    // Missing names and non-arrays take the defaults.
    EXPECT_EQ(binding(p, GameInput::START, 0), get_default_mapping(InputDevice::Keyboard, GameInput::START)[0]);
    EXPECT_EQ(binding(p, GameInput::R, 0), get_default_mapping(InputDevice::Keyboard, GameInput::R)[0]);
}

// The first element with a key creates the profile and fixes its name, device and custom flag.
// Later elements with that key change bindings only, and the single-player keys behave as if their
// profiles had been created by an earlier element.
TEST_F(ProfilesFileTest, DuplicateKeysAndSinglePlayerKeysLandInTheExistingProfile) {
    json root = {{"version", 3}, {"controllers", json::array()}};
    root["profiles"] = json::array({
        {{"key", "pad"}, {"name", "First"}, {"device", "Controller"}, {"custom", false},
         {"mappings", {{"A", json::array({{{"input_type", 3}, {"input_id", 1}}})}}}},
        {{"key", "pad"}, {"name", "Second"}, {"device", "Controller"}, {"custom", true},
         {"mappings", {{"A", json::array({{{"input_type", 3}, {"input_id", 2}}})}}}},
        {{"key", "controller_sp"}, {"name", "Controller (SP)"}, {"device", "Controller"}, {"custom", false},
         {"mappings", {{"START", json::array()}}}},
        {{"key", "pad"}, {"name", "Third"}, {"device", "Keyboard"}, {"custom", false}, {"mappings", json::object()}},
    });
    write(root.dump());
    ASSERT_TRUE(load_profiles(path()));
    const int32_t pad = find_profile("pad");
    EXPECT_EQ(get_profile_name(pad), "First");
    EXPECT_FALSE(is_custom_profile(pad));
    // The second "pad" element wins for the binding, 2 over 1, although its name and custom flag
    // were ignored. The third, with an empty mappings object, does not disturb it.
    EXPECT_EQ(binding(pad, GameInput::A, 0), (InputField{button, 2}));
    // The third element says "Keyboard", but the profile stays a controller profile.
    EXPECT_EQ(get_profile_device(pad), InputDevice::Controller);
    EXPECT_EQ(find_profile("controller_sp"), get_default_controller_profile_index());
    EXPECT_EQ(binding(get_default_controller_profile_index(), GameInput::START, 0), InputField{});
    // Four elements make one new profile: the two single-player profiles plus "pad".
    EXPECT_EQ(get_profile_count(), 3);
}

// An element needs a text key, a non-empty name and a device member to be kept. Beyond that, odd
// values are replaced rather than rejected, so k3, k4 and k5 survive while the first five elements
// disappear.
TEST_F(ProfilesFileTest, UnusableElementsAreSkippedAndTheRestIsKept) {
    json root = {{"version", 3}, {"controllers", json::array()}};
    root["profiles"] = json::array({
        "not an object",
        {{"name", "No key"}, {"device", "Keyboard"}},
        {{"key", "k1"}, {"name", ""}, {"device", "Keyboard"}},
        {{"key", "k2"}, {"name", "No device"}},
        {{"key", 5}, {"name", "Number key"}, {"device", "Keyboard"}},
        {{"key", "k3"}, {"name", "Odd device"}, {"device", 7}, {"custom", "yes"},
         {"mappings", {{"A", json::array({"x", {{"input_type", "1"}, {"input_id", 4}}, {{"input_id", 4}}})}}}},
        {{"key", "k4"}, {"name", "No mappings"}, {"device", "Keyboard"}},
        {{"key", "k5"}, {"name", "Mouse"}, {"device", "Mouse"}},
    });
    write(root.dump());
    ASSERT_TRUE(load_profiles(path()));
    EXPECT_EQ(find_profile("k1"), -1);
    EXPECT_EQ(find_profile("k2"), -1);
    const int32_t odd = find_profile("k3");
    ASSERT_GE(odd, 0);
    // A device that is not text, here 7, reads as Controller. Likewise the text "yes" is no
    // boolean, so the custom flag below is false.
    EXPECT_EQ(get_profile_device(odd), InputDevice::Controller);
    EXPECT_FALSE(is_custom_profile(odd));
    // Because the array for A is present, its unusable elements leave empty slots instead of
    // bringing back the defaults. The first is a string, the second has its type as text, and the
    // third lies past the two slots.
    EXPECT_EQ(binding(odd, GameInput::A, 0), InputField{});
    EXPECT_EQ(binding(odd, GameInput::A, 1), InputField{});
    expect_defaults(find_profile("k4"), InputDevice::Keyboard);
    ASSERT_GE(find_profile("k5"), 0);
    // An unknown device name is also taken as Controller, and the missing mappings are then filled
    // from the controller defaults, not the keyboard ones.
    EXPECT_EQ(get_profile_device(find_profile("k5")), InputDevice::Controller);
    expect_defaults(find_profile("k5"), InputDevice::Controller);
    // Two single-player profiles plus k3, k4 and k5.
    EXPECT_EQ(get_profile_count(), 5);
}

// Here the document itself is the profile array, with no version and no controllers. The same
// element rules apply, and the absence of controllers does not turn the result to false as it does
// for a version-3 object.
TEST_F(ProfilesFileTest, ABareProfileArrayIsTheLayoutBeforeControllersWereRemembered) {
    const json profiles = json::array({
        {{"key", "arr_keys"}, {"name", "Keys"}, {"device", "Keyboard"}, {"custom", true},
         {"mappings", {{"A", json::array({{{"input_type", key}, {"input_id", 7}}})}}}},
        {{"key", "arr_pad"}, {"name", "Pad"}, {"device", "Controller"}},
        {{"key", "arr_nameless"}, {"name", ""}, {"device", "Keyboard"}},
        {{"key", "keyboard_sp"}, {"name", "Keyboard (SP)"}, {"device", "Keyboard"},
         {"mappings", {{"B", json::array()}}}},
    });
    write(profiles.dump());
    // Entries from earlier tests in the same process may still be there, so the test compares with
    // a count taken now rather than with a fixed number.
    const int32_t entries = get_controller_entry_count();
    ASSERT_TRUE(load_profiles(path()));
    const int32_t keys = find_profile("arr_keys");
    ASSERT_GE(keys, 0);
    EXPECT_TRUE(is_custom_profile(keys));
    EXPECT_EQ(get_profile_name(keys), "Keys");
    EXPECT_EQ(binding(keys, GameInput::A, 0), (InputField{key, 7}));
    expect_defaults(find_profile("arr_pad"), InputDevice::Controller);
    EXPECT_EQ(get_profile_device(find_profile("arr_pad")), InputDevice::Controller);
    EXPECT_EQ(find_profile("arr_nameless"), -1);
    EXPECT_EQ(binding(get_default_keyboard_profile_index(), GameInput::B, 0), InputField{});
    EXPECT_EQ(get_profile_count(), 4);
    EXPECT_EQ(get_controller_entry_count(), entries);
}

// The result and the table are checked separately, since false does not mean that nothing was
// loaded. Profiles are taken in before the controllers are looked at, so a bad "controllers"
// member gives false with profile "k" already present: 2 + 1 = 3.
TEST_F(ProfilesFileTest, BrokenOrPartialFilesReportFalseAndKeepWhatWasRead) {
    struct Case {
        const char* name;
        std::string text; // empty: no file at all
        bool result;
        int32_t profiles;
    };
    // The last two documents parse but hold nothing usable. [1, 2] is a bare profile array whose
    // elements are both skipped, and 42 has no layout at all; both report true with just the two
    // single-player profiles.
    const Case cases[] = {
        {"no file", "", false, 2},
        {"not JSON", "{\"version\": 3, \"profiles\": [", false, 2},
        {"no profiles", R"({"version": 3, "controllers": []})", false, 2},
        {"profiles not an array", R"({"version": 3, "profiles": {}, "controllers": []})", false, 2},
        {"no controllers",
         R"({"version": 3, "profiles": [{"key": "k", "name": "K", "device": "Keyboard", "mappings": {}}]})", false,
         3},
        {"controllers not an array",
         R"({"version": 3, "profiles": [{"key": "k", "name": "K", "device": "Keyboard"}], "controllers": 1})",
         false, 3},
        {"array document", "[1, 2]", true, 2},
        {"number document", "42", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profile_table() = ProfileTable{};
        // Removing a file that does not exist is no error for std::filesystem::remove, which
        // matters for the first case.
        std::filesystem::remove(path());
        if (!c.text.empty()) {
            write(c.text);
        }
        EXPECT_EQ(load_profiles(path()), c.result);
        EXPECT_EQ(get_profile_count(), c.profiles);
        // Even after a failed load both single-player profiles exist with full defaults, so
        // callers have something to play with.
        expect_defaults(get_default_keyboard_profile_index(), InputDevice::Keyboard);
        expect_defaults(get_default_controller_profile_index(), InputDevice::Controller);
    }
}

TEST_F(ProfilesFileTest, AFileThatDoesNotParseFallsBackToItsBackup) {
    write("{ broken");
    write(one_profile("from_backup", "Keyboard", json::object()), ".bak");
    // The backup's success becomes the result, so a caller cannot tell from the return value that
    // the main file was broken.
    EXPECT_TRUE(load_profiles(path()));
    EXPECT_GE(find_profile("from_backup"), 0);
}

TEST_F(ProfilesFileTest, SaveAndLoadReproduceEveryProfileThatIsNotRemoved) {
    create_single_player_profiles();
    struct Stored {
        const char* key;
        const char* name;
        InputDevice device;
        bool custom;
    };
    const Stored stored[] = {
        {"custom_keyboard_1", "Räder \"quoted\"", InputDevice::Keyboard, true},
        {"custom_controller_2", "Pad template", InputDevice::Controller, true},
        {"working_player_3_keyboard", "Keyboard", InputDevice::Keyboard, false},
        {"gone", "Removed", InputDevice::Keyboard, true},
    };
    for (const auto& s : stored) {
        const int32_t p = add_profile(s.key, s.name, s.device, s.custom);
        for (uint32_t i = 0; i < game_input_count; ++i) {
            // The id depends on both input and profile, so swapped inputs or profiles would show.
            // For p = 2, input 0 gets 2 and input 1 gets 5.
            set_input_binding(p, game_input_at(i), 0, {s.device == InputDevice::Keyboard ? key : button,
                                                       static_cast<int32_t>(i * 3 + p)});
            // Odd inputs get a negative id, such as -2 for input 1 and -4 for input 3, and even
            // inputs leave the slot empty, so signs and empty slots both go through the file.
            set_input_binding(p, game_input_at(i), 1, i % 2 ? InputField{4, -static_cast<int32_t>(i % 6 + 1)} : InputField{});
        }
    }
    // Removal only sets a mark: the profile keeps its index and still counts in get_profile_count,
    // which is why the loop below filters on `removed`.
    mark_profile_removed(find_profile("gone"));
    std::vector<InputProfile> before;
    for (int32_t p = 0; p < get_profile_count(); ++p) {
        if (!get_profile(p).removed) {
            before.push_back(get_profile(p));
        }
    }
    ASSERT_TRUE(save_profiles(path()));
    const std::string text = read(path());
    EXPECT_EQ(text, build_profiles_document().dump(4));
    // The quotes are part of the search text, so it matches the whole key only. In the next check
    // they also keep "profiles" from matching the "profile" member of a controller entry.
    EXPECT_EQ(text.find("\"gone\""), std::string::npos);
    EXPECT_LT(text.find("\"controllers\""), text.find("\"profiles\""));

    // Without this reset the comparison would read back the bindings still in memory instead of
    // those from the file.
    profile_table() = ProfileTable{};
    ASSERT_TRUE(load_profiles(path()));
    std::vector<InputProfile> after;
    for (int32_t p = 0; p < get_profile_count(); ++p) {
        after.push_back(get_profile(p));
    }
    // The loop below pairs profiles by position, which needs equal lengths and relies on the file
    // keeping table order.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].device, before[i].device);
        EXPECT_EQ(after[i].custom, before[i].custom);
        EXPECT_EQ(after[i].bindings, before[i].bindings) << after[i].key;
    }

    // A second load of the same file duplicates nothing.
    ASSERT_TRUE(load_profiles(path()));
    EXPECT_EQ(get_profile_count(), static_cast<int32_t>(before.size()));
}

TEST_F(ProfilesFileTest, WritesGoThroughATemporaryFileAndKeepTheOldOneAsBackup) {
    create_single_player_profiles();
    ASSERT_TRUE(save_profiles(path()));
    const std::string first = read(path());
    // The added profile makes the second document differ from the first, so the backup and the new
    // file can be told apart.
    add_profile("custom_keyboard_9", "Later", InputDevice::Keyboard, true);
    ASSERT_TRUE(save_profiles(path()));
    EXPECT_EQ(read(path().string() + ".bak"), first);
    EXPECT_NE(read(path()).find("custom_keyboard_9"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path().string() + ".temp"));

    // When the temporary file cannot be written, the file and its backup stay.
    std::filesystem::create_directory(path().string() + ".temp");
    // A directory now occupies the temporary name, so opening it as a file for writing fails. The
    // current text is kept to show that the failed save leaves it alone.
    const std::string second = read(path());
    add_profile("custom_keyboard_10", "Lost", InputDevice::Keyboard, true);
    EXPECT_FALSE(save_profiles(path()));
    EXPECT_EQ(read(path()), second);
    // The backup still holds the first version, not the second: the old file may be moved aside
    // only after the temporary file has been written.
    EXPECT_EQ(read(path().string() + ".bak"), first);
}

// jq as an outside reader: the member order is the file's text, not what a JSON
// library makes of it.
TEST_F(ProfilesFileTest, AJsonToolReadsEveryObjectsMembersInAlphabeticalOrder) {
    if (!test::run_command({"jq", "--version"}).exited_with(0)) {
        SKIP_OR_FAIL_WITHOUT("jq is not installed (tools/install-deps.sh installs it)");
    }
    create_single_player_profiles();
    const int32_t pad = add_profile("custom_controller_jq", "Pad", InputDevice::Controller, true);
    // This guarantees at least one element in "controllers", which the filters using
    // .controllers[-1] need.
    ASSERT_GE(set_controller_profile({0, "JQ-order", 1, 2, 3, 4}, pad), 0);
    ASSERT_TRUE(save_profiles(path()));
    struct Case {
        const char* filter;
        const char* output;
    };
    // In jq, keys sorts the names while keys_unsorted gives them in file order, so comparing the
    // two over every object detects a member out of place.
    const Case cases[] = {
        {"keys_unsorted", R"(["controllers","profiles","version"])"},
        {".profiles[0] | keys_unsorted", R"(["custom","device","key","mappings","name"])"},
        {".profiles[0].mappings.A[0] | keys_unsorted", R"(["input_id","input_type"])"},
        {".controllers[-1] | keys_unsorted", R"(["guid","profile"])"},
        {".controllers[-1].guid | keys_unsorted", R"(["crc16","product","serial","vendor","version"])"},
        {"[.. | objects | keys_unsorted == keys] | all", "true"},
        {".profiles[0].mappings | length", "24"},
    };
    for (const Case& c : cases) {
        const test::ChildResult result = test::run_command({"jq", "-c", c.filter, path().string()});
        ASSERT_TRUE(result.exited_with(0)) << c.filter << ": " << result.err;
        // jq ends each result with a newline, and -c keeps the result on one line.
        EXPECT_EQ(result.out, std::string(c.output) + "\n") << c.filter;
    }
}

// The remembered controllers live for the whole process, so each identity here is
// one no other test uses.
TEST_F(ProfilesFileTest, RememberedControllersRoundTripAndBadEntriesAreSkipped) {
    create_single_player_profiles();
    const int32_t pad = add_profile("SERIAL_RT-A_VID_1406_PID_8201_VERSION_0_CRC16_0", "Controller",
                                    InputDevice::Controller, false);
    const int32_t tpl = add_profile("custom_controller_7", "Race", InputDevice::Controller, true);
    struct Remembered {
        ControllerIdentity identity;
        int32_t profile;
    };
    // The "#1" and "#2" rows differ in serial alone and share a profile, so the serial must be
    // part of what tells controllers apart. The last row tries the largest 32-bit vendor,
    // 4294967295, and text that needs escaping.
    const Remembered table[] = {
        {{0, "RT-A", 1406, 8201, 0, 0}, pad},
        {{0, "#1", 1118, 654, 272, 0xBEEF}, tpl},
        {{0, "#2", 1118, 654, 272, 0xBEEF}, tpl},
        {{0, "RT-\"quoted\" ü", 4294967295u, 0, 65535, 1}, get_default_controller_profile_index()},
    };
    for (const auto& r : table) {
        ASSERT_GE(set_controller_profile(r.identity, r.profile), 0);
    }
    ASSERT_TRUE(save_profiles(path()));
    const json saved = json::parse(read(path()));
    // The last row was remembered last, and new entries are appended, so it is the final element.
    const auto& guid = saved["controllers"].back()["guid"];
    EXPECT_EQ(guid, (json{{"serial", "RT-\"quoted\" ü"}, {"vendor", 4294967295u}, {"product", 0}, {"version", 65535}, {"crc16", 1}}));

    // Point them elsewhere, then let the file bring them back.
    const int32_t elsewhere = add_profile("elsewhere", "Elsewhere", InputDevice::Controller, false);
    for (const auto& r : table) {
        // Setting a known identity again changes its profile. If the load below ignored the
        // controllers, the entries would not lead back to the expected keys.
        set_controller_profile(r.identity, elsewhere);
    }
    profile_table() = ProfileTable{};
    ASSERT_TRUE(load_profiles(path()));
    for (const auto& r : table) {
        const int32_t entry = find_controller_entry(r.identity);
        ASSERT_GE(entry, 0) << r.identity.serial;
        const int32_t profile = get_controller_entry(entry).profile;
        ASSERT_TRUE(is_valid_profile(profile)) << r.identity.serial;
        // Profile indexes belong to the table that was replaced, so r.profile only selects the
        // expected key; the comparison itself is by key.
        EXPECT_EQ(get_profile(profile).key, r.profile == pad ? "SERIAL_RT-A_VID_1406_PID_8201_VERSION_0_CRC16_0"
                                            : r.profile == tpl ? "custom_controller_7"
                                                               : "controller_sp")
            << r.identity.serial;
    }

    // Elements naming no profile or a keyboard profile, or without a whole identity.
    json root = {{"version", 3},
                 {"profiles", json::array({{{"key", "keys"}, {"name", "Keys"}, {"device", "Keyboard"}}})}};
    // The usable "RT-good" element stands last, which shows that none of the bad ones before it
    // ends the reading.
    root["controllers"] = json::array({
        {{"guid", {{"serial", "RT-none"}, {"vendor", 1}, {"product", 2}, {"version", 3}, {"crc16", 4}}},
         {"profile", "missing"}},
        {{"guid", {{"serial", "RT-keys"}, {"vendor", 1}, {"product", 2}, {"version", 3}, {"crc16", 4}}},
         {"profile", "keys"}},
        {{"guid", {{"serial", "RT-partial"}, {"vendor", 1}, {"product", 2}, {"version", 3}}}, {"profile", "controller_sp"}},
        {{"guid", {{"serial", 5}, {"vendor", 1}, {"product", 2}, {"version", 3}, {"crc16", 4}}}, {"profile", "controller_sp"}},
        {{"guid", {{"serial", "RT-number"}, {"vendor", 1}, {"product", 2}, {"version", 3}, {"crc16", 4}}}, {"profile", 3}},
        "not an object",
        // Numbers no controller reports (a file edited by hand, or damaged).
        {{"guid", {{"serial", "RT-huge"}, {"vendor", 8.9e117}, {"product", 2}, {"version", 3}, {"crc16", 4}}},
         {"profile", "controller_sp"}},
        {{"guid", {{"serial", "RT-wide"}, {"vendor", 1}, {"product", 4294967296u}, {"version", 3}, {"crc16", 4}}},
         {"profile", "controller_sp"}},
        {{"guid", {{"serial", "RT-negative"}, {"vendor", 1}, {"product", 2}, {"version", -3}, {"crc16", 4}}},
         {"profile", "controller_sp"}},
        {{"guid", {{"serial", "RT-fraction"}, {"vendor", 1}, {"product", 2}, {"version", 3}, {"crc16", 4.5}}},
         {"profile", "controller_sp"}},
        {{"guid", {{"serial", "RT-good"}, {"vendor", 1}, {"product", 2}, {"version", 3}, {"crc16", 4}}},
         {"profile", "controller_sp"}},
    });
    write(root.dump());
    profile_table() = ProfileTable{};
    ASSERT_TRUE(load_profiles(path()));
    for (const char* serial : {"RT-none", "RT-keys", "RT-partial", "RT-number"}) {
        EXPECT_EQ(find_controller_entry({0, serial, 1, 2, 3, 4}), -1) << serial;
    }
    // Nor as the identity a plain conversion would make of those numbers.
    const ControllerIdentity converted[] = {
        {0, "RT-wide", 1, 0, 3, 4}, {0, "RT-negative", 1, 2, 4294967293u, 4}, {0, "RT-fraction", 1, 2, 3, 4}};
    // 4294967296 is 2^32 and would wrap to 0, -3 would wrap to 4294967293, and 4.5 would be cut to
    // 4. Finding one of these would mean the number had been converted instead of refused.
    for (const auto& identity : converted) {
        EXPECT_EQ(find_controller_entry(identity), -1) << identity.serial;
    }
    // 8.9e117 has no defined conversion to a 32-bit integer, so there is no identity to look up;
    // the scan goes by serial instead.
    for (int32_t e = 0; e < get_controller_entry_count(); ++e) {
        EXPECT_NE(get_controller_entry(e).identity.serial, "RT-huge");
    }
    const int32_t good = find_controller_entry({0, "RT-good", 1, 2, 3, 4});
    ASSERT_GE(good, 0);
    EXPECT_EQ(get_controller_entry(good).profile, get_default_controller_profile_index());
    // The keyboard profile did load, so "RT-keys" was refused for the profile's device and not
    // because the key was unknown.
    EXPECT_GE(find_profile("keys"), 0);
}

} // namespace profiles_file_test
