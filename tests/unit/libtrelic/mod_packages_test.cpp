// Mod packages end to end: manifests and option schemas with every error and its
// parameter, names that would leave their folder, BPS patches from an encoder written
// here from the format's description, zip packages made by the `zip` tool, the save
// thread's quiet second and its write at exit, and the scan's order and enabled state.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "bps_numbers.h"
#include "missing_tool.h"
#include "temp_folder.h"
#include "trelic/game_registry.h"
#include "trelic/mods/bps_patch.h"
#include "trelic/mods/mod_context.h"
#include "trelic/save_memory.h"

namespace mod_packages_test {
namespace {

using trelic::mods::ModContext;
using trelic::mods::ModManifest;
using trelic::mods::ModOpenError;

std::vector<char> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that is missing or cannot be opened reads as an empty text, which the JSON parser then
// rejects.
std::string read_whole(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A manifest with the six required members; `extra` is spliced in as more members.
std::string manifest(const std::string& id, const std::string& extra = "") {
    // `extra` follows the required members, so a member repeated there replaces the one given
    // here. The error cases use this to spoil one member of an otherwise good manifest.
    return R"({"game_id": "qev", "id": ")" + id + R"(", "display_name": "Mod )" + id +
           R"(", "version": "1.0.0", "authors": [],
              "minimum_trelic_version": "0.1.0")" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

struct ManifestCase {
    const char* what;
    std::string text;
    ModOpenError error;
    // The parameter expected after the call. "unchanged" stands for errors that name no member and
    // leave the caller's string alone.
    std::string param;
};

template <size_t N>
void expect_errors(const ManifestCase (&cases)[N]) {
    for (const ManifestCase& c : cases) {
        ModManifest parsed;
        // Preset to a text that no case has as a member or value, so a parameter that was not
        // written can be told from an empty one.
        std::string param = "unchanged";
        // Each case gets a new store. Passing one makes the parser check the links between options
        // as well, which it skips without a store.
        trelic::config::Config store;
        EXPECT_EQ(trelic::mods::parse_manifest(parsed, bytes_of(c.text), param, &store), c.error) << c.what;
        EXPECT_EQ(param, c.param) << c.what;
    }
}

TEST(ModManifest, EveryErrorWithItsParameter) {
    // Text that is not JSON, or not an object, has no member to name. A wrong type or a missing
    // member reports the member's name, a bad version or dependency the offending text. 65536 is
    // one more than 16 bits hold. The last case has two errors, a number as game_id and a two-part
    // version, and reports the first.
    const ManifestCase cases[] = {
        {"empty file", "", ModOpenError::FailedToParseManifest, "unchanged"},
        {"comments are not JSON", "// c\n" + manifest("a"), ModOpenError::FailedToParseManifest, "unchanged"},
        {"an array", "[]", ModOpenError::InvalidManifestSchema, "unchanged"},
        {"no authors",
         R"({"game_id":"qev","id":"a","display_name":"A","version":"1.0.0","minimum_trelic_version":"1.0.0"})",
         ModOpenError::MissingManifestField, "authors"},
        {"authors a string", manifest("a", R"("authors": "me")"), ModOpenError::IncorrectManifestFieldType, "authors"},
        {"authors with a number", manifest("a", R"("authors": ["me", 1])"), ModOpenError::IncorrectManifestFieldType,
         "authors"},
        {"description null", manifest("a", R"("description": null)"), ModOpenError::IncorrectManifestFieldType,
         "description"},
        {"two-number version", manifest("a", R"("version": "1.0")"), ModOpenError::InvalidVersionString, "1.0"},
        {"version too large", manifest("a", R"("version": "65536.0.0")"), ModOpenError::InvalidVersionString,
         "65536.0.0"},
        {"bad minimum", manifest("a", R"("minimum_trelic_version": "v1")"), ModOpenError::InvalidMinimumVersionString,
         "v1"},
        {"flag not a bool", manifest("a", R"("custom_gamemode": 1)"), ModOpenError::IncorrectManifestFieldType,
         "custom_gamemode"},
        {"hyphenated dependency", manifest("a", R"("dependencies": ["my-lib"])"), ModOpenError::InvalidDependencyString,
         "my-lib"},
        {"dependency from a digit", manifest("a", R"("optional_dependencies": ["1lib"])"),
         ModOpenError::InvalidDependencyString, "1lib"},
        {"dependency colon alone", manifest("a", R"("dependencies": ["lib:"])"), ModOpenError::InvalidDependencyString,
         "lib:"},
        {"libraries an array", manifest("a", R"("native_libraries": [])"), ModOpenError::IncorrectManifestFieldType,
         "native_libraries"},
        {"library functions not strings", manifest("a", R"("native_libraries": {"x.so": [1]})"),
         ModOpenError::IncorrectManifestFieldType, "native_libraries"},
        {"schema not an object", manifest("a", R"("config_schema": [])"), ModOpenError::IncorrectManifestFieldType,
         "config_schema"},
        {"schema without options", manifest("a", R"("config_schema": {})"), ModOpenError::MissingConfigSchemaField,
         "options"},
        {"options not an array", manifest("a", R"("config_schema": {"options": {}})"),
         ModOpenError::IncorrectManifestFieldType, "options"},
        {"earlier member wins", R"({"game_id": 5, "id": "a", "display_name": "A", "version": "1.0",
           "authors": [], "minimum_trelic_version": "1.0.0"})",
         ModOpenError::IncorrectManifestFieldType, "game_id"},
    };
    expect_errors(cases);
}

TEST(ModManifest, DefaultsDependenciesAndLibraries) {
    ModManifest parsed;
    std::string param = "untouched";
    // The text starts with a UTF-8 byte order mark, which must be skipped. "lib" is listed twice,
    // "*" is accepted as a dependency, and the optional one has a leading zero in its version.
    const std::string text =
        "\xEF\xBB\xBF" + manifest("m", R"("version": "1.2.3+4", "dependencies": ["lib", "lib:2.1.0", "*"],
        "optional_dependencies": ["extra:01.2.3"], "native_libraries": {"z.so": ["f"], "a/b.so": []})");
    ASSERT_EQ(trelic::mods::parse_manifest(parsed, bytes_of(text), param, nullptr), ModOpenError::Good);
    // A manifest without errors must leave the parameter as it was.
    EXPECT_EQ(param, "untouched");
    // A single game id given as a string becomes a list of one.
    EXPECT_EQ(parsed.mod_game_ids, std::vector<std::string>{"qev"});
    EXPECT_TRUE(parsed.enabled_by_default);
    EXPECT_FALSE(parsed.custom_gamemode);
    EXPECT_EQ(parsed.version.suffix, "+4");
    // Three required dependencies followed by the optional one. Repeated ids keep their own
    // entries in the list, and just the lookup by id settles on one of them.
    ASSERT_EQ(parsed.dependencies.size(), 4u);
    // A dependency without a version asks for 0.0.0, which any version meets.
    EXPECT_EQ(parsed.dependencies[0].version.to_string(), "0.0.0");
    EXPECT_EQ(parsed.dependencies[1].version.to_string(), "2.1.0");
    EXPECT_EQ(parsed.dependencies_by_id.at("lib"), 0u) << "an id listed twice maps to its first entry";
    EXPECT_TRUE(parsed.dependencies[3].optional);
    EXPECT_EQ(parsed.dependencies[3].version.to_string(), "1.2.3");
    ASSERT_EQ(parsed.native_libraries.size(), 2u);
    EXPECT_EQ(parsed.native_libraries[0].name, "a/b.so") << "in byte-wise order of their names";
    // The library "z.so" comes second after sorting, although the manifest lists it first.
    EXPECT_EQ(parsed.native_libraries[1].functions, std::vector<std::string>{"f"});
}

TEST(ModManifest, NamesThatLeaveTheirFolderAreRefused) {
    struct Case {
        std::string member;
        std::string param;
    };
    // The names go up a folder, start at a root, contain a separator, or have a colon, which
    // Windows reads as a drive or a stream. The raw string "a\\b" is JSON for a single backslash.
    // A library may lie in a sub-folder, but "lib/../../x.so" climbs out of it again.
    const Case cases[] = {
        {R"("id": "..")", "id"},
        {R"("id": "a/b")", "id"},
        {R"("id": "/abs")", "id"},
        {R"("id": "c:x")", "id"},
        {R"("id": "s:stream")", "id"},
        {R"("id": "a\\b")", "id"},
        {R"("id": ".")", "id"},
        {R"("native_libraries": {"../x.so": []})", "native_libraries"},
        {R"("native_libraries": {"/usr/lib/x.so": []})", "native_libraries"},
        {R"("native_libraries": {"lib/../../x.so": []})", "native_libraries"},
        {R"("native_libraries": {"C:x.dll": []})", "native_libraries"},
        {R"("native_libraries": {"x.dll:stream": []})", "native_libraries"},
    };
    for (const Case& c : cases) {
        // The member replaces the id when it is one: JSON keeps the last of a repeated key.
        ModManifest parsed;
        std::string param;
        EXPECT_EQ(trelic::mods::parse_manifest(parsed, bytes_of(manifest("ok", c.member)), param, nullptr),
                  ModOpenError::IncorrectManifestFieldType)
            << c.member;
        EXPECT_EQ(param, c.param) << c.member;
    }
    // The flag asks for a single name without a folder part. The same path is fine for a library
    // and refused where the name has to be one file or folder, as with an id.
    EXPECT_TRUE(trelic::mods::name_stays_inside("lib/x.so", false));
    EXPECT_FALSE(trelic::mods::name_stays_inside("lib/x.so", true));

    // A save file a mod names: refused before anything waits or changes.
    const std::filesystem::path before = trelic::get_save_file_path();
    testing::internal::CaptureStderr();
    // Either part can be the bad one: a name that leaves the folder, holds a separator or a colon
    // or is empty, or a sub-folder that is itself "..".
    for (const auto& [subfolder, name] : {std::pair{"mod", "../base"},
                                          {"mod", "/tmp/x"},
                                          {"mod", "C:x"},
                                          {"mod", "a:stream"},
                                          {"mod", "a/b"},
                                          {"..", "save"},
                                          {"mod", ""}}) {
        EXPECT_FALSE(trelic::change_save_file(subfolder, name)) << subfolder << " " << name;
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Refusing the save file mod/../base"), std::string::npos);
    EXPECT_EQ(trelic::get_save_file_path(), before);
}

// Takes the options as text, one or more objects separated by commas, and puts them into an
// otherwise valid manifest.
std::string with_options(const std::string& options) {
    return manifest("m", R"("config_schema": {"options": [)" + options + "]}");
}

TEST(ModConfigSchema, EveryErrorWithItsParameter) {
    // Choices are compared without regard to case, so "Low" and "low" are duplicates. A range with
    // min above max is reported at "max". A controlling option must be an Enum, matched by an
    // array of its own choices, or a Bool, matched by one bool, so a Number, an unknown id, an
    // array for a Bool and a choice the Enum lacks are all refused.
    const ManifestCase cases[] = {
        {"element a string", with_options(R"("x")"), ModOpenError::MissingConfigSchemaField, "id"},
        {"id a number", with_options(R"({"id": 1})"), ModOpenError::IncorrectConfigSchemaType, "id"},
        {"no name", with_options(R"({"id": "o"})"), ModOpenError::MissingConfigSchemaField, "name"},
        {"description a number", with_options(R"({"id": "o", "name": "O", "description": 2})"),
         ModOpenError::IncorrectConfigSchemaType, "description"},
        {"no type", with_options(R"({"id": "o", "name": "O"})"), ModOpenError::MissingConfigSchemaField, "type"},
        {"lower-case type", with_options(R"({"id": "o", "name": "O", "type": "enum"})"),
         ModOpenError::IncorrectConfigSchemaType, "type"},
        {"duplicate choices",
         with_options(R"({"id": "o", "name": "O", "type": "Enum", "options": ["Low", "Medium", "low"]})"),
         ModOpenError::DuplicateEnumStrings, "options"},
        {"choices not strings", with_options(R"({"id": "o", "name": "O", "type": "Enum", "options": [1]})"),
         ModOpenError::IncorrectConfigSchemaType, "options"},
        {"default no choice",
         with_options(R"({"id": "o", "name": "O", "type": "Enum", "options": ["Low"], "default": "Max"})"),
         ModOpenError::InvalidConfigSchemaDefault, "default"},
        {"enum default not a string", with_options(R"({"id": "o", "name": "O", "type": "Enum", "default": 0})"),
         ModOpenError::IncorrectConfigSchemaType, "default"},
        {"min above max", with_options(R"({"id": "o", "name": "O", "type": "Number", "min": 10, "max": 0})"),
         ModOpenError::IncorrectConfigSchemaType, "max"},
        {"negative step", with_options(R"({"id": "o", "name": "O", "type": "Number", "max": 1, "step": -1})"),
         ModOpenError::IncorrectConfigSchemaType, "step"},
        {"percent a number", with_options(R"({"id": "o", "name": "O", "type": "Number", "percent": 1})"),
         ModOpenError::IncorrectConfigSchemaType, "percent"},
        {"min a string", with_options(R"({"id": "o", "name": "O", "type": "Number", "min": "0"})"),
         ModOpenError::IncorrectConfigSchemaType, "min"},
        {"string default a bool", with_options(R"({"id": "o", "name": "O", "type": "String", "default": true})"),
         ModOpenError::IncorrectConfigSchemaType, "default"},
        {"bool default a string", with_options(R"({"id": "o", "name": "O", "type": "Bool", "default": "true"})"),
         ModOpenError::IncorrectConfigSchemaType, "default"},
        {"disabled from a number option", with_options(R"({"id": "n", "name": "N", "type": "Number", "max": 1},
                         {"id": "o", "name": "O", "type": "Bool", "disabled_from": {"id": "n", "matches": [1]}})"),
         ModOpenError::InvalidDisableOptionDependency, "disabled_from"},
        {"disabled from an unknown option",
         with_options(
             R"({"id": "o", "name": "O", "type": "Bool", "disabled_from": {"id": "nobody", "matches": true}})"),
         ModOpenError::InvalidDisableOptionDependency, "disabled_from"},
        {"hidden from a bool with an array", with_options(R"({"id": "b", "name": "B", "type": "Bool"},
                         {"id": "o", "name": "O", "type": "Bool", "hidden_from": {"id": "b", "matches": [true]}})"),
         ModOpenError::InvalidHiddenOptionDependency, "hidden_from"},
        {"hidden from an enum with an unknown choice",
         with_options(R"({"id": "e", "name": "E", "type": "Enum", "options": ["On"]},
                         {"id": "o", "name": "O", "type": "Bool", "hidden_from": {"id": "e", "matches": ["Off"]}})"),
         ModOpenError::InvalidHiddenOptionDependency, "hidden_from"},
    };
    expect_errors(cases);
}

TEST(ModConfigSchema, OptionsDefaultsAndDependencies) {
    // Options are numbered as declared: q is 0, e is 1, n is 2 and b is 3. q depends on b, which
    // comes later, so links can be settled no sooner than all options have been read.
    const std::string text = with_options(R"(
        {"id": "q", "name": "Q", "type": "Enum", "options": ["Low", "High"], "default": "high",
         "hidden_from": {"id": "b", "matches": true}},
        {"id": "e", "name": "E", "type": "Enum"},
        {"id": "n", "name": "N", "type": "Number", "min": 0, "max": 10, "step": 1, "precision": 2.7, "default": 50,
         "disabled_from": {"id": "q", "matches": ["LOW"]}},
        {"id": "b", "name": "B", "type": "Bool", "default": false})");
    ModManifest parsed;
    std::string param;
    trelic::config::Config store;
    ASSERT_EQ(trelic::mods::parse_manifest(parsed, bytes_of(text), param, &store), ModOpenError::Good) << param;
    // An Enum's value is the index of its choice. The default "high" finds "High" at index 1,
    // whatever the case.
    EXPECT_EQ(store.get_option_value("q"), trelic::config::OptionValue(uint32_t{1}));
    // An Enum without choices and without a default is allowed and holds 0.
    EXPECT_EQ(store.get_option_value("e"), trelic::config::OptionValue(uint32_t{0}));
    EXPECT_EQ(store.get_option_value("n"), trelic::config::OptionValue(10.0)) << "clamped into the range";
    // The precision 2.7 is cut to a whole number, not rounded to 3.
    EXPECT_EQ(std::get<trelic::config::NumberOptionData>(store.get_option_by_id("n").data).precision, 2);
    // The controlling option q stands at High, so its match "LOW" does not apply yet. Setting q to
    // 0 below changes the answer without a new parse.
    EXPECT_FALSE(store.is_option_disabled(2));
    store.set_option_value("q", uint32_t{0});
    EXPECT_TRUE(store.is_option_disabled(2)) << "disabled while q is Low";
    store.set_option_value("b", true);
    EXPECT_TRUE(store.is_option_hidden(0)) << "a controlling option declared further down";

    // Without a store (the installer) the dependency members are not looked at.
    ModManifest unchecked;
    EXPECT_EQ(trelic::mods::parse_manifest(unchecked, bytes_of(with_options(R"({"id": "o", "name": "O", "type": "Bool",
        "disabled_from": {"id": "nobody"}})")),
                                           param, nullptr),
              ModOpenError::Good);
}

// ---- BPS: a writer of the format, from its public description ----

using test::put_bps_number;
using test::put_bps_offset;

// Writes the header and then whatever actions it is given, without checking them against the
// sizes. The tests rely on this to build malformed patches.
struct BpsWriter {
    std::vector<uint8_t> bytes{'B', 'P', 'S', '1'};
    BpsWriter(uint64_t source_size, uint64_t target_size, const std::string& metadata = "") {
        put_bps_number(bytes, source_size);
        put_bps_number(bytes, target_size);
        put_bps_number(bytes, metadata.size());
        bytes.insert(bytes.end(), metadata.begin(), metadata.end());
    }
    // The length is stored less one above the two-bit command: a source read of 2 bytes is (1 <<
    // 2) | 0 = 4. The length must be at least 1, since 0 would wrap around.
    void action(uint64_t command, uint64_t length) { put_bps_number(bytes, ((length - 1) << 2) | command); }
    void source_read(uint64_t length) { action(0, length); }
    // The bytes follow their action directly. The data must not be empty, for the reason given for
    // the action's length.
    void target_read(const std::vector<uint8_t>& data) {
        action(1, data.size());
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    // The offset is relative to where the last source copy ended, not to the start of the source.
    // Target copies keep a second position of their own in the same way.
    void source_copy(uint64_t length, int64_t offset) {
        action(2, length);
        put_bps_offset(bytes, offset);
    }
    void target_copy(uint64_t length, int64_t offset) {
        action(3, length);
        put_bps_offset(bytes, offset);
    }
    // Adds the three checksums to a copy, so the writer itself stays open. A caller that leaves
    // out the target gets a target checksum for empty data, which is enough where the patch fails
    // before that check or makes no output.
    std::vector<uint8_t> finish(const std::vector<uint8_t>& source, const std::vector<uint8_t>& target = {}) {
        std::vector<uint8_t> out = bytes;
        test::put_bps_checksums(out, source, target);
        return out;
    }
};

// A simple encoder: source reads where the bytes agree, runs as target copies, source
// copies of a matching 8-byte window elsewhere, target reads for the rest.
std::vector<uint8_t> encode(const std::vector<uint8_t>& source, const std::vector<uint8_t>& target) {
    BpsWriter writer(source.size(), target.size());
    // These two follow the positions that the decoder keeps for source and target copies. If they
    // drifted from it, each later relative offset would point to the wrong place.
    int64_t source_offset = 0;
    int64_t target_offset = 0;
    std::vector<uint8_t> literal;
    // Bytes that fit no other action are gathered and written as one target read. This has to
    // happen before any other action, since actions fill the output strictly in order.
    const auto flush = [&] {
        // Without this test an empty read would be written with a length of 0, which wraps.
        if (!literal.empty())
            writer.target_read(literal);
        literal.clear();
    };
    size_t at = 0;
    while (at < target.size()) {
        // A source read has no offset: it takes the source bytes at the output's current position.
        // So source and target are compared at the same index.
        size_t same = 0;
        while (at + same < target.size() && at + same < source.size() && source[at + same] == target[at + same])
            same++;
        // Shorter matches are left to the other actions. The loop then continues from the new
        // position, so the best action is chosen afresh each time.
        if (same >= 4) {
            flush();
            writer.source_read(same);
            at += same;
            continue;
        }
        // Counts how often the byte before this position repeats. At position 0 there is no
        // earlier output byte to copy from.
        size_t run = 0;
        while (at > 0 && at + run < target.size() && target[at + run] == target[at - 1])
            run++;
        if (run >= 4) {
            flush();
            // The copy starts at the last byte written and reads bytes that it has itself just
            // produced, which is how one byte fills a whole run. With at = 10, a run of 5 and the
            // position still 0, the offset is 9 and the new position 14.
            writer.target_copy(run, static_cast<int64_t>(at - 1) - target_offset);
            target_offset = static_cast<int64_t>(at - 1) + static_cast<int64_t>(run);
            at += run;
            continue;
        }
        bool copied = false;
        // Windows are tried at every seventh source offset, not at each one, so some matches are
        // missed and end up as literals. The patch gets longer but stays correct. The bounds are
        // written as sums because the sizes are unsigned and a difference could wrap.
        for (size_t from = 0; at + 8 <= target.size() && from + 8 <= source.size(); from += 7) {
            if (std::equal(source.begin() + from, source.begin() + from + 8, target.begin() + at)) {
                flush();
                // The offset is negative when the match lies before the end of the last source
                // copy.
                writer.source_copy(8, static_cast<int64_t>(from) - source_offset);
                source_offset = static_cast<int64_t>(from) + 8;
                at += 8;
                copied = true;
                break;
            }
        }
        if (!copied)
            literal.push_back(target[at++]);
    }
    // Literals at the end of the target are still waiting here and must be written before the
    // checksums.
    flush();
    return writer.finish(source, target);
}

TEST(BpsPatch, EncodedPatchesOfRandomPairsRebuildTheTarget) {
    // A fixed seed makes the same 200 pairs in each run, so the round number in a failure message
    // is enough to find the pair again.
    std::mt19937 random(1234);
    for (int round = 0; round < 200; round++) {
        std::vector<uint8_t> source(random() % 600);
        for (uint8_t& b : source)
            b = static_cast<uint8_t>(random() % 4); // small alphabet: many matches
        std::vector<uint8_t> target = source;
        // The target may end up shorter or longer than the source, or empty. New bytes are 7,
        // which the source's values 0 to 3 do not contain, so a longer target ends in a run that
        // suits target copies.
        target.resize(random() % 700, 7);
        for (int edits = random() % 20; edits > 0 && !target.empty(); edits--) {
            target[random() % target.size()] = static_cast<uint8_t>(random());
        }
        if (!source.empty() && target.size() > 16) { // a block moved from elsewhere in the source
            // Up to 16 source bytes are put at the start of the target, which gives the encoder
            // matches at other positions and with them source copies.
            const size_t from = random() % source.size();
            for (size_t i = 0; i < 16 && from + i < source.size(); i++)
                target[i] = source[from + i];
        }
        // The old content must be replaced by the result, not added to.
        std::vector<uint8_t> out{9};
        ASSERT_EQ(trelic::mods::apply_bps_patch(source, encode(source, target), out), 0) << round;
        ASSERT_EQ(out, target) << round;
    }
}

TEST(BpsPatch, EveryActionAndTheEdgeList) {
    const std::vector<uint8_t> source{10, 11, 12, 13, 14, 15};
    {
        // The metadata has to be skipped to find the first action. The lengths add up to 2 + 2 + 2
        // + 1 + 4 = 11. The second source copy goes from position 6 back by 4 to read 12, and the
        // target copy starts at output byte 6, that same 12.
        BpsWriter w(6, 11, "meta");
        w.source_read(2);      // 10 11
        w.target_read({1, 2}); // 1 2
        w.source_copy(2, 4);   // 14 15
        w.source_copy(1, -4);  // 12
        w.target_copy(4, 6);   // the last byte written, four times
        std::vector<uint8_t> out;
        const std::vector<uint8_t> expected{10, 11, 1, 2, 14, 15, 12, 12, 12, 12, 12};
        ASSERT_EQ(trelic::mods::apply_bps_patch(source, w.finish(source, expected), out), 0);
        EXPECT_EQ(out, expected);
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> patch;
        size_t source_size;
        // 0 is a patch that applied, 1 a malformed one, 2 a source of another length than the
        // patch names. The checksum and target size failures have names of their own.
        int32_t result;
    };
    const std::vector<uint8_t> ones(6, 1); // the source of the table's cases
    // Builds a patch for a target of one byte. The checksums are correct for the source and the
    // patch, so a case fails on its actions and not on damage elsewhere.
    const auto patch = [&ones](auto build, uint64_t source_size = 6) {
        BpsWriter w(source_size, 1);
        build(w);
        return w.finish(ones);
    };
    // A target read of two bytes with one left before the checksums: it eats into them.
    const std::vector<uint8_t> short_tail = patch([](BpsWriter& w) {
        // The action is written by itself, without its data, because target_read would make the
        // length agree with the bytes.
        w.action(1, 2);
        w.bytes.push_back(1);
    });
    std::vector<uint8_t> long_tail = patch([](BpsWriter& w) { w.target_read({1}); });
    // Added after the checksums were made, so the last four bytes of the patch are no longer the
    // checksum that was written.
    long_tail.push_back(0);
    // A byte with its high bit set ends a number: 0x86 is a source size of 6 and 0x80 a target
    // size of 0. The metadata size that should follow is missing.
    std::vector<uint8_t> past_end = {'B', 'P', 'S', '1', 0x86, 0x80};
    // The source's length is judged before the actions, so the case with both errors gives 2. A
    // huge target size with no actions must end as a wrong size and not as an attempt to fill it.
    const Case cases[] = {
        {"no actions, a target size of 0", BpsWriter(6, 0).finish(ones), 6, 0},
        {"no actions, a target size of 1000000", BpsWriter(6, 1000000).finish(ones), 6,
         trelic::mods::bps_wrong_target_size},
        {"wrong magic", {'B', 'P', 'S', '2', 0x86, 0x81, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 6, 1},
        {"three bytes", {'B', 'P', 'S'}, 6, 1},
        {"a number past the end", past_end, 6, 1},
        {"metadata reaching the end", {'B', 'P', 'S', '1', 0x86, 0x81, 0x82, 'x', 'y'}, 6, 1},
        {"source of another length, malformed actions too", patch([](BpsWriter& w) { w.source_read(100); }, 5), 6, 2},
        {"source read past the source", patch([](BpsWriter& w) { w.source_read(7); }), 6, 1},
        {"target read into the checksums", patch([](BpsWriter& w) { w.action(1, 13); }), 6, 1},
        {"fewer than 12 bytes left", short_tail, 6, 1},
        {"a byte past the checksums", long_tail, 6, trelic::mods::bps_wrong_patch_checksum},
        {"source copy before the start", patch([](BpsWriter& w) { w.source_copy(1, -1); }), 6, 1},
        {"source copy past the end", patch([](BpsWriter& w) { w.source_copy(2, 5); }), 6, 1},
        {"target copy on an empty output", patch([](BpsWriter& w) { w.target_copy(1, 0); }), 6, 1},
        {"target copy at the output's end", patch([](BpsWriter& w) {
             w.target_read({1});
             // One byte has been written, so position 1 is the end of the output and there is
             // nothing to copy yet. Position 0 would be allowed.
             w.target_copy(1, 1);
         }),
         6, 1},
        {"target copy larger than any output", patch([](BpsWriter& w) {
             w.target_read({1});
             // A length of 2 to the power of 40 must be refused by comparing it with the target's
             // size, not by running out of memory.
             w.target_copy(uint64_t{1} << 40, 0);
         }),
         6, 1},
        {"a number beyond 64 bits", patch([](BpsWriter& w) {
             // A byte without the high bit continues the number with seven more bits: eleven of
             // them make 77 bits, more than 64 can hold.
             w.bytes.insert(w.bytes.end(), 11, 0x7F);
             w.bytes.push_back(0x80);
         }),
         6, 1},
    };
    for (const Case& c : cases) {
        // The output starts with a marker, which has to survive each refused patch.
        std::vector<uint8_t> out{42};
        EXPECT_EQ(trelic::mods::apply_bps_patch(std::vector<uint8_t>(c.source_size, 1), c.patch, out), c.result)
            << c.what;
        if (c.result != 0) {
            EXPECT_EQ(out, std::vector<uint8_t>{42}) << c.what << ": the target stays";
        }
    }
    // Offsets: 1 and 0 both mean 0, 3 means -1, 2 means +1.
    for (const auto& [encoded, expected] : {std::pair{0, 10}, {1, 10}, {2, 11}}) {
        // The action and its offset byte are written by hand, because put_bps_offset would pick
        // the encoding itself and could not show both forms of zero. The lowest bit is the sign
        // and the rest the distance, so 2 reads source[1], which is 11.
        BpsWriter w(6, 1);
        w.action(2, 1);
        w.bytes.push_back(static_cast<uint8_t>(0x80 | encoded));
        std::vector<uint8_t> out;
        const std::vector<uint8_t> target{static_cast<uint8_t>(expected)};
        ASSERT_EQ(trelic::mods::apply_bps_patch(source, w.finish(source, target), out), 0);
        EXPECT_EQ(out, target);
    }
    BpsWriter back(6, 2);
    // Reads source[2] and leaves the position at 3. The step of -1 then leads back to 2, so the
    // same 12 is read twice.
    back.source_copy(1, 2); // 12, offset now 3
    back.action(2, 1);
    back.bytes.push_back(0x80 | 3); // -1: back to 2
    std::vector<uint8_t> out;
    ASSERT_EQ(trelic::mods::apply_bps_patch(source, back.finish(source, {12, 12}), out), 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{12, 12}));
}

// Each checksum and the target size refuse a patch on their own, and say which failed.
TEST(BpsPatch, EachChecksumAndTheTargetSizeAreChecked) {
    const std::vector<uint8_t> source{10, 11, 12, 13, 14, 15};
    const std::vector<uint8_t> target{10, 11, 1, 2};
    // The actions yield the same four bytes each time, 10 11 1 2. The size in the header and the
    // bytes behind the target checksum are chosen separately, so one of them can be wrong while
    // the patch's own checksum is still right.
    const auto made = [&](uint64_t target_size, const std::vector<uint8_t>& checked_target) {
        BpsWriter w(6, target_size);
        w.source_read(2);
        w.target_read({1, 2});
        return w.finish(source, checked_target);
    };
    std::vector<uint8_t> other_source = source;
    // The actions read just the first two source bytes, so a changed last byte does not alter the
    // output. It can be noticed by the source checksum alone.
    other_source[5] ^= 0x40;
    std::vector<uint8_t> damaged_checksum = made(4, target);
    // The last byte belongs to the patch's own checksum, so everything that checksum covers is
    // still intact.
    damaged_checksum.back() ^= 1;
    struct Case {
        const char* what;
        std::vector<uint8_t> source;
        std::vector<uint8_t> patch;
        int32_t result;
        const char* detail;
    };
    const Case cases[] = {
        {"all correct", source, made(4, target), trelic::mods::bps_applied, ""},
        {"the patch's own checksum", source, damaged_checksum, trelic::mods::bps_wrong_patch_checksum,
         "patch's checksum"},
        {"a source of the same length, other bytes", other_source, made(4, target),
         trelic::mods::bps_wrong_source_checksum, "ROM's checksum"},
        {"a target size one more than the output", source, made(5, target), trelic::mods::bps_wrong_target_size,
         "size"},
        {"the target checksum of other bytes", source, made(4, {10, 11, 1, 3}), trelic::mods::bps_wrong_target_checksum,
         "patched ROM's checksum"},
        {"all three checksums zero", source,
         [&] {
             std::vector<uint8_t> zeros = made(4, target);
             // Zeroed checksums do not count as absent. With all three wrong, the failure reported
             // is that of the patch's own checksum.
             std::fill(zeros.end() - 12, zeros.end(), 0);
             return zeros;
         }(),
         trelic::mods::bps_wrong_patch_checksum, "patch's checksum"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out{42};
        const int32_t result = trelic::mods::apply_bps_patch(c.source, c.patch, out);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(out, c.result == 0 ? target : std::vector<uint8_t>{42}) << c.what;
        // An empty detail is found in any text, so the first case accepts whatever the text for a
        // patch that applied may be.
        EXPECT_NE(trelic::mods::bps_failure_detail(result).find(c.detail), std::string::npos)
            << c.what << ": " << trelic::mods::bps_failure_detail(result);
    }
}

// Every cut and every flipped byte of one patch is refused, the target left as it was.
TEST(BpsPatch, EveryCutAndEveryFlippedByteOfAPatchIsRefused) {
    // The seed keeps the patch the same in each run, so a failure message that names a cut or a
    // byte can be followed up.
    std::mt19937 random(155);
    std::vector<uint8_t> source(40);
    for (uint8_t& b : source)
        b = static_cast<uint8_t>(random() % 4);
    std::vector<uint8_t> target = source;
    // The 9 breaks the match after three bytes, so the first four become a target read and the
    // next 32 a source read. Of the six bytes 5 at the end the first is a literal and the others a
    // target copy. Damage therefore meets several kinds of action.
    target[3] = 9;
    target.resize(36);
    target.insert(target.end(), {5, 5, 5, 5, 5, 5});
    const std::vector<uint8_t> patch = encode(source, target);
    std::vector<uint8_t> out;
    // The undamaged patch has to apply first. Otherwise the refusals below would say nothing about
    // the damage.
    ASSERT_EQ(trelic::mods::apply_bps_patch(source, patch, out), 0);
    ASSERT_EQ(out, target);

    struct Damage {
        std::string what;
        std::vector<uint8_t> patch;
    };
    std::vector<Damage> damages;
    // Starts with an empty patch and ends one byte short of the whole one.
    for (size_t length = 0; length < patch.size(); length++) {
        damages.push_back({"cut to " + std::to_string(length) + " bytes",
                           std::vector<uint8_t>(patch.begin(), patch.begin() + static_cast<std::ptrdiff_t>(length))});
    }
    for (size_t at = 0; at < patch.size(); at++) {
        // One low bit, the high bit that ends a number, and all bits at once. The second mask
        // changes where numbers end and so shifts how the rest is read.
        for (const uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> flipped = patch;
            flipped[at] ^= mask;
            damages.push_back({"byte " + std::to_string(at) + " xor " + std::to_string(mask), flipped});
        }
    }
    for (const Damage& damage : damages) {
        std::vector<uint8_t> kept{42};
        // Which check catches the damage depends on the place hit, so any code but 0 will do.
        EXPECT_NE(trelic::mods::apply_bps_patch(source, damage.patch, kept), 0) << damage.what;
        EXPECT_EQ(kept, std::vector<uint8_t>{42}) << damage.what;
    }
}

// ---- zip packages made by the zip tool ----

class ModZipTest : public testing::Test {
protected:
    // The check stands in SetUp because a skip or a fatal failure here keeps GoogleTest from
    // running the test's body.
    void SetUp() override {
        if (std::system("zip -v > /dev/null 2>&1") != 0)
            SKIP_OR_FAIL_WITHOUT("the zip tool (apt-get install zip)");
    }
    // Runs inside the folder "in", so entries get names relative to it and "../p.tlm" lands beside
    // it. Calls that name the same archive add to it, which is how one package gets entries of
    // different kinds. A failed ASSERT leaves this helper, not the test that called it.
    void zip(const std::string& arguments) {
        const std::string command = "cd '" + folder.path().string() + "/in' && zip -q " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    test::TempFolder folder{"mod-zip-"};
};

TEST_F(ModZipTest, StoredDeflatedEncryptedDamagedAndCase) {
    const std::filesystem::path in = folder.path() / "in";
    write_file(in / "stored.txt", "stored text");
    write_file(in / "deflated.txt", std::string(5000, 'd'));
    // These two names differ only in case and have different contents, so a lookup that ignored
    // case would return the wrong one for one of them. This needs a file system that tells the
    // names apart.
    write_file(in / "Thumb.PNG", "upper");
    write_file(in / "thumb.png", "lower");
    write_file(in / "empty.bin", "");
    write_file(in / "sub/mod.json", "{}");
    write_file(in / "secret.txt", "secret");
    write_file(in / "damaged.txt", "DAMAGEME");
    // Stored without compression, so the text of damaged.txt appears in the archive as it is and
    // can be found by a search.
    zip("-0 ../p.tlm stored.txt Thumb.PNG thumb.png empty.bin sub/mod.json damaged.txt");
    zip("-9 ../p.tlm deflated.txt");
    zip("-P pass ../p.tlm secret.txt");
    // Damage the stored entry's data where it lies: its CRC-32 no longer matches.
    std::string archive = read_whole(folder.path() / "p.tlm");
    const size_t at = archive.find("DAMAGEME");
    ASSERT_NE(at, std::string::npos);
    // One byte is exchanged for another, so the archive keeps its length and its directory still
    // points to the right places. The entry's contents alone are wrong.
    archive[at] = 'X';
    write_file(folder.path() / "p.tlm", archive);

    // Preset to an error, so the handle must set Good itself.
    ModOpenError error = ModOpenError::FileError;
    trelic::mods::ZipModFileHandle handle(folder.path() / "p.tlm", error);
    ASSERT_EQ(error, ModOpenError::Good);
    bool exists = false;
    EXPECT_EQ(handle.read_file("stored.txt", exists), bytes_of("stored text"));
    EXPECT_TRUE(exists);
    EXPECT_EQ(handle.read_file("deflated.txt", exists), bytes_of(std::string(5000, 'd')));
    EXPECT_TRUE(exists);
    EXPECT_EQ(handle.read_file("thumb.png", exists), bytes_of("lower")) << "names differing only in case";
    EXPECT_EQ(handle.read_file("Thumb.PNG", exists), bytes_of("upper"));
    // A third spelling matches neither entry, so names have to agree exactly.
    EXPECT_TRUE(handle.read_file("THUMB.png", exists).empty());
    EXPECT_FALSE(exists);
    EXPECT_TRUE(handle.read_file("empty.bin", exists).empty());
    EXPECT_TRUE(exists) << "an empty entry is found";
    EXPECT_FALSE(handle.file_exists("mod.json")) << "only inside a folder";
    EXPECT_TRUE(handle.file_exists("sub/mod.json"));
    EXPECT_TRUE(handle.read_file("secret.txt", exists).empty());
    EXPECT_FALSE(exists) << "encrypted";
    EXPECT_TRUE(handle.read_file("damaged.txt", exists).empty());
    EXPECT_FALSE(exists) << "CRC-32 mismatch";
    // Asking for a file looks up its name without reading the data, so the damaged entry exists
    // while reading it fails.
    EXPECT_TRUE(handle.file_exists("damaged.txt"));

    // Just the signature of a zip's end record, without the rest of that record. The file can be
    // opened but is no zip, unlike the missing file below, which gives a file error.
    write_file(folder.path() / "tiny.tlm", "PK\x05\x06");
    trelic::mods::ZipModFileHandle tiny(folder.path() / "tiny.tlm", error);
    EXPECT_EQ(error, ModOpenError::InvalidZip);
    trelic::mods::ZipModFileHandle missing(folder.path() / "missing.tlm", error);
    EXPECT_EQ(error, ModOpenError::FileError);
}

// One rule for the names both kinds of mod are asked for: a name that leaves the mod,
// by itself or through a link to a parent folder, is not found, while files and links
// inside the mod are. The zip tool stores the links as links (-y).
TEST_F(ModZipTest, BothHandlesRefuseNamesThatLeaveTheMod) {
    // The mod lies one folder below "in", so secret.txt is outside it but just one step up, within
    // reach of "..", of links and of its absolute path.
    const std::filesystem::path root = folder.path() / "in" / "mod";
    write_file(folder.path() / "in" / "secret.txt", "secret");
    write_file(root / "inside.txt", "inside");
    write_file(root / "sub" / "x.txt", "x");
    // A link to the parent folder makes "up/secret.txt" a name without ".." that still leads
    // outside. Checking the name's text is not enough to refuse it.
    std::filesystem::create_directory_symlink("..", root / "up");
    // Links are resolved from the folder they lie in, so this one stays inside the mod and must
    // keep working.
    std::filesystem::create_symlink("inside.txt", root / "alias.txt");
    std::filesystem::create_symlink("../secret.txt", root / "leak.txt");
    // The target is an absolute path, the other way a link can lead out of the mod.
    std::filesystem::create_symlink((folder.path() / "in" / "secret.txt").string(), root / "sub" / "far.txt");
    // Built here and not with the helper, which runs one folder higher: the entry names must start
    // at the mod's own folder, so that both handles can be asked for the same names.
    const std::string command = "cd '" + root.string() + "' && zip -q -y -r ../../m.tlm .";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    ModOpenError error = ModOpenError::FileError;
    trelic::mods::LooseModFileHandle loose(root, error);
    ASSERT_EQ(error, ModOpenError::Good);
    trelic::mods::ZipModFileHandle zipped(folder.path() / "m.tlm", error);
    ASSERT_EQ(error, ModOpenError::Good);
    const std::string secret_path = (folder.path() / "in" / "secret.txt").string();
    struct Case {
        std::string name;
        const char* loose_reads; // null: not found
        const char* zip_reads;
    };
    // Both kinds refuse the same names. They differ for links: the folder handle follows a link
    // that stays inside, while the zip handle returns the text stored for it, so "alias.txt" reads
    // as "inside" from one and "inside.txt" from the other. A folder such as "sub" is not a file,
    // and an empty name finds nothing.
    const Case cases[] = {
        {"inside.txt", "inside", "inside"},
        {"sub/x.txt", "x", "x"},
        {"../secret.txt", nullptr, nullptr},
        {"sub/../../secret.txt", nullptr, nullptr},
        {"/etc/passwd", nullptr, nullptr},
        {secret_path, nullptr, nullptr},
        {"up/secret.txt", nullptr, nullptr},
        {"sub\\x.txt", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"sub", nullptr, nullptr},
        // Links in a zip are entries holding their target's name, and reach nothing.
        {"alias.txt", "inside", "inside.txt"},
        {"leak.txt", nullptr, "../secret.txt"},
        {"sub/far.txt", nullptr, secret_path.c_str()},
    };
    for (const Case& c : cases) {
        for (const auto& [kind, handle, reads] :
             {std::tuple<const char*, trelic::mods::ModFileHandle*, const char*>{"folder", &loose, c.loose_reads},
              {"zip", &zipped, c.zip_reads}}) {
            SCOPED_TRACE(std::string(kind) + " " + c.name);
            // Starts as the opposite of the expected answer, so a read that does not set it fails
            // the test.
            bool exists = !reads;
            const std::vector<char> contents = handle->read_file(c.name, exists);
            EXPECT_EQ(exists, reads != nullptr);
            EXPECT_EQ(handle->file_exists(c.name), reads != nullptr);
            // For a name that is not found the contents must be empty too, not just the flag
            // false.
            EXPECT_EQ(contents, bytes_of(reads ? reads : ""));
        }
    }
}

// ---- the save thread ----

TEST(ModSaveThread, OneWritePerQuietSecondAndNothingLostAtExit) {
    test::TempFolder folder("mod-save-");
    const std::filesystem::path list = folder.path() / "mods.json";
    {
        ModContext context;
        context.set_mods_json_path(list);
        // Three requests in quick succession fall within one quiet second, so they must end in a
        // single write.
        for (int i = 0; i < 3; i++)
            context.push_config_save_command(trelic::mods::ModConfigQueueSave{});
        // Waits for the counter and not for a fixed time. The minute is just the limit after which
        // the test gives up.
        ASSERT_TRUE(context.wait_for_config_save([](const auto& p) { return p.mods_json_writes >= 1; },
                                                 std::chrono::minutes(1)));
        EXPECT_EQ(context.get_config_save_progress().mods_json_writes, 1u) << "one write for the burst";
        const nlohmann::json written = nlohmann::json::parse(read_whole(list));
        EXPECT_EQ(written, nlohmann::json::parse(R"({"enabled_mods": [], "mod_order": [], "latest_game_mode": ""})"));

        // No wait follows, so the write has to come from the end of the context. The block exists
        // to end it before the file is read.
        context.set_latest_game_mode("time_trial"); // still in its quiet second when the context ends
    }
    EXPECT_EQ(nlohmann::json::parse(read_whole(list))["latest_game_mode"], "time_trial") << "written at exit";
    // The second write found a file already there. A backup remains next to the new list, and the
    // temporary file is gone.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "mods.json.bak"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "mods.json.temp"));
}

TEST(ModSaveThread, AModsOptionFileIsWrittenOnceForABurstOfValues) {
    test::TempFolder folder("mod-save-options-");
    // The path is a setting of the whole program, so it is cleared again at the end of the test.
    trelic::register_config_path(folder.path());
    std::filesystem::create_directories(folder.path() / "mod_config"); // as start-up makes it
    write_file(
        folder.path() / "mods" / "m" / "mod.json",
        manifest("m", R"("config_schema": {"options": [{"id": "n", "name": "N", "type": "Number", "max": 9}]})"));
    {
        ModContext context;
        context.register_mod_game_id("qev");
        context.set_mods_json_path(folder.path() / "mods.json");
        std::string param;
        ASSERT_EQ(context.open_mod(folder.path() / "mods" / "m", param, {}, true), ModOpenError::Good) << param;
        // Two values for one option within the quiet second: the single write must hold the later
        // one.
        context.set_mod_config_value("m", "n", 3.0);
        context.set_mod_config_value("m", "n", 4.0);
        // No mod with this id is open, so there are no values to write. The request must neither
        // make a file nor raise the count.
        context.push_config_save_command(trelic::mods::ModConfigQueueSaveMod{"not_opened"});
        ASSERT_TRUE(context.wait_for_config_save([](const auto& p) { return p.mod_config_writes >= 1; },
                                                 std::chrono::minutes(1)));
        EXPECT_EQ(context.get_config_save_progress().mod_config_writes, 1u) << "once, and nothing for the other id";
        const nlohmann::json written = nlohmann::json::parse(read_whole(folder.path() / "mod_config" / "m.json"));
        EXPECT_EQ(written["mod_id"], "m");
        EXPECT_EQ(written["mod_version"], "1.0.0");
        // The value was set as 4.0. JSON numbers are compared by value, so it equals 4 whether it
        // is stored as a whole number or not.
        EXPECT_EQ(written["storage"]["n"], 4);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "mod_config" / "not_opened.json"));
    }
    trelic::register_config_path({});
}

TEST(ModSaveThread, AGameModeSetBeforeTheFilesAreNamedIsWrittenOnceTheyAre) {
    test::TempFolder folder("mod-save-early-");
    {
        ModContext context;
        // A game started before start-up named the files: its mode waits for them.
        context.set_latest_game_mode("early");
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "mods.json"));
        context.set_mods_json_path(folder.path() / "mods.json");
        ASSERT_TRUE(context.wait_for_config_save([](const auto& p) { return p.mods_json_writes >= 1; },
                                                 std::chrono::minutes(1)));
    }
    const nlohmann::json written = nlohmann::json::parse(read_whole(folder.path() / "mods.json"));
    EXPECT_EQ(written["latest_game_mode"], "early");
}

TEST(ModsJson, ReadingKeyByKeyWithTheBackup) {
    test::TempFolder folder("mods-json-");
    const std::filesystem::path list = folder.path() / "mods.json";
    struct Case {
        const char* text;
        bool read;
        std::vector<std::string> order;
        size_t enabled;
        std::string mode;
    };
    // A key that is absent leaves the caller's value as it is, while a key of the wrong kind
    // empties it. One wrong element empties its whole list: ["a", 1] gives no order at all, not
    // just "a". An array as the whole file is valid JSON without any keys, so it counts as read
    // and changes nothing.
    const Case cases[] = {
        {"{}", true, {"kept"}, 0, "kept"},
        {"[1]", true, {"kept"}, 0, "kept"},
        {R"({"mod_order": ["a", 1], "enabled_mods": ["a", 2], "latest_game_mode": 3})", true, {}, 0, ""},
        {R"({"mod_order": ["b", "a"], "enabled_mods": ["a"]})", true, {"b", "a"}, 1, "kept"},
    };
    for (const Case& c : cases) {
        write_file(list, c.text);
        // Filled beforehand, so that a value left alone can be told from one that was emptied.
        std::string mode = "kept";
        std::unordered_set<std::string> enabled;
        std::vector<std::string> order{"kept"};
        EXPECT_EQ(trelic::mods::read_mods_json(list, mode, enabled, order), c.read) << c.text;
        EXPECT_EQ(order, c.order) << c.text;
        EXPECT_EQ(enabled.size(), c.enabled) << c.text;
        EXPECT_EQ(mode, c.mode) << c.text;
    }
    // A file that cannot be parsed is different from one with wrong keys: now the backup beside it
    // is read, and the call still reports success.
    write_file(list, "{broken");
    write_file(folder.path() / "mods.json.bak", R"({"latest_game_mode": "from_backup"})");
    std::string mode;
    std::unordered_set<std::string> enabled;
    std::vector<std::string> order;
    EXPECT_TRUE(trelic::mods::read_mods_json(list, mode, enabled, order));
    EXPECT_EQ(mode, "from_backup");
}

// ---- discovery ----

TEST(ModDiscovery, OrderAndEnabledStateFromModsJson) {
    test::TempFolder folder("mod-scan-");
    const std::filesystem::path mods = folder.path() / "mods";
    write_file(mods / "a" / "mod.json", manifest("a"));
    write_file(mods / "b" / "mod.json", manifest("b"));
    write_file(mods / "c" / "mod.json", manifest("c"));
    // A second folder with the id "a". Which of the two is opened depends on the folder's listing,
    // so the test checks the id reported and not the folder.
    write_file(mods / "dup" / "mod.json", manifest("a"));
    // A folder without mod.json is a failed mod, whereas files with other endings are skipped. The
    // ending is compared exactly, so "y.TLM" does not count as a package.
    write_file(mods / "empty" / "readme.txt", "");
    write_file(mods / "x.zip", "");
    write_file(mods / "y.TLM", "");
    write_file(folder.path() / "mods.json", R"({"mod_order": ["b", "a"], "enabled_mods": ["a"]})");

    ModContext context;
    context.register_mod_game_id("qev");
    context.set_mods_json_path(folder.path() / "mods.json");
    testing::internal::CaptureStdout();
    const auto failures = context.scan_mod_folder(mods);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Comes after the scan, when the mods that the list names are open and can be put in order and
    // switched on or off.
    context.apply_mods_json();
    EXPECT_NE(printed.find("Skipping non-mod x.zip\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Skipping non-mod y.TLM\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Opening mod c\n"), std::string::npos) << printed;

    size_t duplicates = 0;
    size_t missing = 0;
    for (const auto& failure : failures) {
        // A true comparison adds 1, so each counter holds the failures that match both the error
        // and its parameter.
        duplicates += failure.error == ModOpenError::DuplicateMod && failure.error_param == "a";
        missing += failure.error == ModOpenError::NoManifest && failure.error_param.empty();
    }
    EXPECT_EQ(duplicates, 1u);
    EXPECT_EQ(missing, 1u);
    std::vector<std::string> order;
    for (const auto& details : context.get_mods_for_game("qev"))
        order.push_back(details.mod_id);
    // The mod "c" is not in the file. It goes before the listed mods and does not disturb their
    // order.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"})) << "new mods first, then the file's order";
    EXPECT_TRUE(context.is_mod_enabled("a"));
    EXPECT_FALSE(context.is_mod_enabled("b")) << "listed but not enabled";
    EXPECT_TRUE(context.is_mod_enabled("c")) << "new and enabled by default";
}

TEST(ModDiscovery, ZipPackagesOpenWithContentTypesThumbnailAndStoredValues) {
    test::TempFolder folder("mod-open-");
    if (std::system("zip -v > /dev/null 2>&1") != 0)
        SKIP_OR_FAIL_WITHOUT("the zip tool (apt-get install zip)");
    const std::filesystem::path in = folder.path() / "in";
    write_file(in / "mod.json",
               manifest("zipped", R"("config_schema": {"options": [{"id": "b", "name": "B", "type": "Bool"}]})"));
    // With both thumbnails in the package, the dds one is returned.
    write_file(in / "thumb.dds", "dds");
    write_file(in / "thumb.png", "png");
    // A patch counts as content at the top of the package and not in a sub-folder. The symbol file
    // beside the manifest is therefore what keeps this mod from being switched while a game runs.
    write_file(in / "sub/patch.bps", "x");
    write_file(in / "mod_syms.bin", "s");
    const std::string command = "cd '" + in.string() + "' && zip -qr ../zipped.tlm .";
    ASSERT_EQ(std::system(command.c_str()), 0);
    trelic::register_config_path(folder.path());
    // The stored values must be in place before the mod is opened, since that is when they are
    // read.
    write_file(folder.path() / "mod_config" / "zipped.json", R"({"mod_id": "zipped", "storage": {"b": true}})");

    ModContext context;
    context.register_mod_game_id("qev");
    std::string param;
    ASSERT_EQ(context.open_mod(folder.path() / "zipped.tlm", param, {}, true), ModOpenError::Good) << param;
    EXPECT_EQ(context.get_mod_thumbnail("zipped"), bytes_of("dds"));
    EXPECT_EQ(context.get_mod_config_value("zipped", "b"), trelic::config::OptionValue(true));
    // Mods are found by the bare file name, so the same package asked for by its full path is not
    // found.
    EXPECT_EQ(context.get_mod_id_from_filename("zipped.tlm"), "zipped");
    EXPECT_TRUE(context.get_mod_id_from_filename(folder.path() / "zipped.tlm").empty());
    EXPECT_FALSE(context.get_mod_details("zipped")->runtime_toggleable) << "code content, not the sub-folder patch";
    // The package is valid and still refused, because its id is already open. The parameter then
    // holds that id.
    EXPECT_EQ(context.open_mod(folder.path() / "zipped.tlm", param, {}, true), ModOpenError::DuplicateMod);
    EXPECT_EQ(param, "zipped");
    EXPECT_EQ(context.open_mod(folder.path() / "gone.tlm", param, {}, true), ModOpenError::DoesNotExist);

    // In-memory packages: one whose id a folder package has is skipped without a word.
    write_file(folder.path() / "solo" / "mod.json", manifest("solo"));
    const std::string solo_command = "cd '" + (folder.path() / "solo").string() + "' && zip -q ../solo.zip mod.json";
    ASSERT_EQ(std::system(solo_command.c_str()), 0);
    // The context is given a pointer and a size, so these strings have to stay alive through the
    // scan below.
    const std::string zipped_bytes = read_whole(folder.path() / "zipped.tlm");
    const std::string solo_bytes = read_whole(folder.path() / "solo.zip");
    std::filesystem::create_directories(folder.path() / "mods");
    // The same id now exists as a file in the mods folder and as a package in memory. The file
    // must win, and the skipped package must not appear among the failures.
    std::filesystem::copy_file(folder.path() / "zipped.tlm", folder.path() / "mods" / "zipped.tlm");
    context.register_embedded_mod("zipped",
                                  {reinterpret_cast<const uint8_t*>(zipped_bytes.data()), zipped_bytes.size()});
    context.register_embedded_mod("solo", {reinterpret_cast<const uint8_t*>(solo_bytes.data()), solo_bytes.size()});
    testing::internal::CaptureStdout();
    EXPECT_TRUE(context.scan_mod_folder(folder.path() / "mods").empty());
    testing::internal::GetCapturedStdout();
    // "zipped" from the folder and "solo" from memory. The mod opened before the scan is not
    // counted a second time.
    EXPECT_EQ(context.get_num_opened_mods(), 2u);
    EXPECT_EQ(context.get_mod_filename("zipped"), folder.path() / "mods" / "zipped.tlm") << "the folder's package";
    EXPECT_EQ(context.get_mod_id_from_filename(""), "solo") << "a mod from memory has no file name";
    trelic::register_config_path({});
}

TEST(ModOpening, LoadStepChecksTheMinimumVersionWithoutSuffixes) {
    test::TempFolder folder("mod-load-");
    write_file(folder.path() / "m" / "mod.json", manifest("m", R"("minimum_trelic_version": "1.3.0")"));
    // The name fits a thumbnail but it is a folder, so the mod must open as usual and have no
    // thumbnail.
    std::filesystem::create_directories(folder.path() / "m" / "thumb.png"); // a folder is no thumbnail
    ModContext context;
    context.register_mod_game_id("qev");
    std::string param;
    ASSERT_EQ(context.open_mod(folder.path() / "m", param, {}, true), ModOpenError::Good);
    EXPECT_TRUE(context.get_mod_thumbnail("m").empty());
    // The program's version is shared by all tests, so it is saved here and put back at the end.
    const trelic::Version program = trelic::get_project_version();
    // The mod asks for 1.3.0. A beta of 1.3.0 is enough because suffixes are ignored, and 1.10.0
    // is newer because its parts are compared as numbers.
    const std::pair<trelic::Version, trelic::mods::ModLoadError> cases[] = {
        {{1, 2, 9, {}}, trelic::mods::ModLoadError::MinimumVersionNotMet},
        {{1, 3, 0, "-beta"}, trelic::mods::ModLoadError::Good},
        {{1, 10, 0, {}}, trelic::mods::ModLoadError::Good},
    };
    for (const auto& [version, expected] : cases) {
        trelic::set_project_version(version);
        // Cleared for each round, so a version left from a refused round cannot show up in a later
        // one.
        param.clear();
        EXPECT_EQ(context.load_mod(context.get_opened_mod(0), param), expected) << version.to_string();
        EXPECT_EQ(param, expected == trelic::mods::ModLoadError::Good ? "" : "1.3.0");
    }
    trelic::set_project_version(program);
}

TEST(ModOpening, ACodeModJoinsTheCodeModsOnlyWhileItsIdIsBeingLoaded) {
    test::TempFolder folder("mod-load-");
    write_file(folder.path() / "m" / "mod.json", manifest("m", ""));
    // The symbol file makes this a code mod, even though it is empty: this step does not read its
    // contents.
    write_file(folder.path() / "m" / "mod_syms.bin", "");
    ModContext context;
    context.register_mod_game_id("qev");
    std::string param;
    ASSERT_EQ(context.open_mod(folder.path() / "m", param, {}, true), ModOpenError::Good);
    const trelic::Version program = trelic::get_project_version();
    // Above the manifest's minimum of 0.1.0, so the version check cannot be what keeps the mod out
    // of the list.
    trelic::set_project_version({1, 0, 0, {}});
    EXPECT_EQ(context.load_mod(context.get_opened_mod(0), param), trelic::mods::ModLoadError::Good);
    trelic::set_project_version(program);
    EXPECT_TRUE(context.get_code_mods().empty()) << "no load is running, so there is no code to place";
}

TEST(ModErrors, TextsAndUnknownValues) {
    EXPECT_EQ(trelic::mods::error_to_string(ModOpenError::DuplicateEnumStrings),
              "Duplicate enum strings found in mod.json (enum strings are case insensitive)");
    // Values outside the enum still give a text with their number. The cast is well defined
    // because a scoped enum has a fixed underlying type. The two kinds of error word it
    // differently, one with a colon and one without.
    EXPECT_EQ(trelic::mods::error_to_string(static_cast<ModOpenError>(21)), "Unknown mod opening error: 21");
    EXPECT_EQ(trelic::mods::error_to_string(static_cast<trelic::mods::ModLoadError>(8)), "Unknown mod loading error 8");
    EXPECT_EQ(trelic::mods::error_to_string(trelic::mods::ModLoadError::InvalidRomPatch), "Invalid ROM patch");
    EXPECT_EQ(trelic::mods::error_to_string(trelic::mods::CodeModLoadError::UnsupportedApiVersion),
              "Mod DLL has an unsupported API version");
}

} // namespace
} // namespace mod_packages_test
