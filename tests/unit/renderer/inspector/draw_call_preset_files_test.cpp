// Draw-call and scene presets in JSON and their library files: the key's, the mask's and
// the presets' objects with the older forms, and the files' round trips and refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "renderer/common/draw_call_presets.h"
#include "renderer/common/presets.h"
#include "temp_folder.h"

namespace draw_call_preset_files_test {
namespace {

using nlohmann::json;
using Vexo::DrawCallAttribute;
using Vexo::DrawCallKey;
using Vexo::DrawCallMask;
using Vexo::float3;
using Vexo::PresetDrawCall;
using Vexo::PresetDrawCallLibrary;
using Vexo::PresetScene;
using Vexo::PresetSceneLibrary;

// The stream buffer is copied in one go, so line breaks and the final newline stay in the result
// for the exact comparisons below. A file that cannot be opened gives an empty string rather than
// an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the whole text is in the file before
// a test loads it. An existing file is replaced; the parent folder must already exist, and a
// failed write is not reported.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Builds an expected key: the hashes fill the slots from the first one, and slots without a hash
// and the three mode words keep the values of a default key. The list may hold at most as many
// hashes as the key has slots, eight, because the index is not checked.
DrawCallKey keyOf(std::initializer_list<uint64_t> hashes, uint32_t combineL, uint32_t combineH) {
    DrawCallKey key;
    size_t i = 0;
    for (uint64_t hash : hashes) {
        key.tmemHashes[i++] = hash;
    }
    key.combineL = combineL;
    key.combineH = combineH;
    return key;
}

TEST(DrawCallKeyJson, ReadsTheCurrentAndTheOlderForms) {
    constexpr uint64_t AllOnes = UINT64_MAX;
    // Each row is converted with get and compared as a whole key. In the combine row
    // 0x1122334455667788 gives its low half 0x55667788 to combineL and its high half 0x11223344 to
    // combineH, and the 1 and 2 beside it are ignored. In the textureHashes row neither the 5 nor
    // the 1 reaches the key: every slot becomes all ones.
    const struct {
        const char* name;
        json object;
        DrawCallKey expected;
    } cases[] = {
        {"missing members are zero", json::object(), {}},
        {"three hashes are padded with zeros", {{"tmemHashes", {1, 2, 3}}}, keyOf({1, 2, 3}, 0, 0)},
        {"ten hashes keep the first eight",
         {{"tmemHashes", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
         keyOf({1, 2, 3, 4, 5, 6, 7, 8}, 0, 0)},
        {"textureHashes wins over tmemHashes",
         {{"textureHashes", {5}}, {"tmemHashes", {1}}},
         keyOf({AllOnes, AllOnes, AllOnes, AllOnes, AllOnes, AllOnes, AllOnes, AllOnes}, 0, 0)},
        {"combine splits into its two halves whatever the words say",
         {{"combine", 0x1122334455667788ull}, {"combineL", 1}, {"combineH", 2}},
         keyOf({}, 0x55667788u, 0x11223344u)},
        {"the words by name", {{"combineL", 7}, {"combineH", 8}}, keyOf({}, 7, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.object.get<DrawCallKey>(), c.expected);
    }
    // The mode words are tested apart from the table because keyOf has no parameters for them.
    DrawCallKey modes;
    modes.otherModeL = 0xAB;
    modes.otherModeH = 0xCD;
    modes.geometryMode = 0xEF;
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    EXPECT_EQ((json{{"otherModeL", 0xAB}, {"otherModeH", 0xCD}, {"geometryMode", 0xEF}}.get<DrawCallKey>()), modes);
}

TEST(DrawCallPresetJson, AnEmptyObjectMatchesEveryCallAndTheOlderFilterTestsWithFullMasks) {
    // The preset starts with values other than the defaults, so the checks below show that reading
    // an empty object resets members instead of leaving them alone.
    PresetDrawCall empty;
    empty.key = keyOf({9}, 1, 2);
    empty.mask.attribute = DrawCallAttribute::Combine;
    empty.materialPresetName = "old";
    ASSERT_TRUE(empty.readJson(json::object()));
    // A missing flag reads as false, although a newly constructed preset is enabled, as the saved
    // library text further down shows.
    EXPECT_FALSE(empty.enabled);
    EXPECT_EQ(empty.key, DrawCallKey{});
    EXPECT_EQ(empty.mask, DrawCallMask{});
    EXPECT_EQ(empty.materialPresetName, "");
    // An empty mask compares no part of the key, so a call with quite different hashes and combine
    // words matches. The preset is disabled at this point, so matches does not take the enabled
    // flag into account.
    EXPECT_TRUE(empty.matches(keyOf({3, 4}, 5, 6)));

    // In the older form the key comes from "filter". Its enabledAttributes of -1 becomes the
    // unsigned value with all 64 bits set, and the attribute of 1 in "mask" does not narrow that.
    // The three mode masks become full as well, so the older filter compares whole words.
    PresetDrawCall older;
    ASSERT_TRUE(older.readJson(json{{"enabled", true},
                                    {"filter", {{"tmemHashes", {3}}, {"enabledAttributes", -1}}},
                                    {"mask", {{"attribute", 1}}},
                                    {"materialPresetName", "m"}}));
    EXPECT_EQ(older.key, keyOf({3}, 0, 0));
    EXPECT_EQ(older.mask.attribute, UINT64_MAX);
    EXPECT_EQ(older.mask.otherModeL, UINT32_MAX);
    EXPECT_EQ(older.mask.otherModeH, UINT32_MAX);
    EXPECT_EQ(older.mask.geometryMode, UINT32_MAX);
    EXPECT_EQ(older.materialPresetName, "m");
}

TEST(DrawCallPresetJson, WritesItsMembersInKeyOrderAndReadsThemBack) {
    PresetDrawCall preset;
    preset.enabled = false;
    // The first hash and the attribute mask below have their top bit set, so they exceed the
    // signed 64-bit range. The expected text shows them as positive decimals: 0x8000000000000980
    // is written as 9223372036854778240.
    preset.key = keyOf({0xFEDCBA9876543210ull, 2}, 3, 4);
    preset.key.otherModeL = 5;
    preset.key.otherModeH = 6;
    preset.key.geometryMode = 7;
    // The order here is otherModeL, otherModeH, geometryMode, attribute, as the written text
    // confirms with 240, 15 and 255 for the first three.
    preset.mask = {0xF0, 0x0F, 0xFF, 0x8000000000000980ull};
    preset.materialPresetName = "glass";
    // The name is put in before writing and is still there afterwards: writeJson adds its members
    // to the given object and does not replace it.
    json object{{"name", "p"}};
    ASSERT_TRUE(preset.writeJson(object));
    // The JSON object keeps its keys sorted, so the text does not depend on the order in which
    // writeJson sets the members, and it can be compared exactly.
    EXPECT_EQ(object.dump(),
              R"({"enabled":false,"key":{"combineH":4,"combineL":3,"geometryMode":7,"otherModeH":6,"otherModeL":5,)"
              R"("tmemHashes":[18364758544493064720,2,0,0,0,0,0,0]},"mask":{"attribute":9223372036854778240,)"
              R"("geometryMode":255,"otherModeH":15,"otherModeL":240},"materialPresetName":"glass","name":"p"})");
    PresetDrawCall read;
    // Reading goes through the dumped text, so the large unsigned values also have to survive
    // being printed and parsed.
    ASSERT_TRUE(read.readJson(json::parse(object.dump())));
    EXPECT_FALSE(read.enabled);
    EXPECT_EQ(read.key, preset.key);
    EXPECT_EQ(read.mask, preset.mask);
    EXPECT_EQ(read.materialPresetName, "glass");
}

TEST(ScenePresetJson, MissingMembersReadTheirDefaultsNotTheConstructorsAndAWrittenPresetReadsBackWhole) {
    PresetScene read;
    // Only one member is given, so everything checked below comes from the reader's own defaults.
    // These differ from the constructor's in places: the exposure is 0.35 when constructed and 0
    // when missing. They are not all zero either, as the ambient intensity of 0.03 shows.
    ASSERT_TRUE(read.readJson(json{{"enabled", true}}));
    const PresetScene constructed;
    EXPECT_EQ(constructed.tonemapExposure, 0.35f);
    EXPECT_EQ(read.tonemapExposure, 0.0f);
    EXPECT_EQ(read.lumaUpdateTime, 0.0f);
    EXPECT_TRUE(read.estimateAmbientLight);
    EXPECT_EQ(read.ambientLightIntensity, 0.03f);
    EXPECT_EQ(read.ambientBaseColor, float3{});

    PresetScene scene;
    scene.estimateAmbientLight = false;
    // These components and -7.25 are exact in binary, so the comparisons after the round trip need
    // no tolerance.
    scene.eyeLightSpecularColor = float3{1.5f, 2.5f, 3.5f};
    scene.minLuminance = -7.25f;
    json object = json::object();
    ASSERT_TRUE(scene.writeJson(object));
    EXPECT_EQ(object.size(), 15u);
    // The float nearest to 0.03 is widened to double before it is written, hence the long decimal.
    // Reading it and narrowing it again gives the same float.
    EXPECT_EQ(object["ambientLightIntensity"].dump(), "0.029999999329447746");
    PresetScene back;
    ASSERT_TRUE(back.readJson(object));
    EXPECT_FALSE(back.estimateAmbientLight);
    EXPECT_EQ(back.eyeLightSpecularColor, scene.eyeLightSpecularColor);
    EXPECT_EQ(back.minLuminance, -7.25f);
    EXPECT_EQ(back.tonemapWhite, 1.05f);
    EXPECT_EQ(back.ambientNoGIColor, scene.ambientNoGIColor);
}

TEST(PresetLibraryFiles, BothKindsRoundTripInNameOrderAndAnEmptyLibraryIsNull) {
    test::TempFolder folder("draw_call_presets_");
    PresetDrawCallLibrary calls;
    // Saving an empty library succeeds; the file then holds a JSON null rather than an object with
    // an empty list.
    ASSERT_TRUE(calls.save(folder.path() / "empty.json"));
    EXPECT_EQ(readFile(folder.path() / "empty.json"), "null\n");

    // "b" is inserted before "a", so finding "a" first after loading shows the order by name and
    // not by insertion.
    calls.presets["b"].key = keyOf({11, 12}, 1, 2);
    calls.presets["b"].mask.attribute = DrawCallAttribute::TMEMHashes;
    calls.presets["a"].materialPresetName = "metal";
    ASSERT_TRUE(calls.save(folder.path() / "calls.json"));
    const std::string text = readFile(folder.path() / "calls.json");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // It pins the four-space indentation and the list under "presets".
    EXPECT_EQ(text.rfind("{\n    \"presets\": [\n        {\n            \"enabled\": true,", 0), 0u) << text;
    EXPECT_EQ(text.back(), '\n');
    PresetDrawCallLibrary readCalls;
    ASSERT_TRUE(readCalls.load(folder.path() / "calls.json"));
    ASSERT_EQ(readCalls.presets.size(), 2u);
    EXPECT_EQ(readCalls.presets.begin()->first, "a");
    EXPECT_EQ(readCalls.presets["a"].materialPresetName, "metal");
    EXPECT_EQ(readCalls.presets["b"].key, calls.presets["b"].key);
    EXPECT_EQ(readCalls.presets["b"].mask, calls.presets["b"].mask);

    PresetSceneLibrary scenes;
    scenes.presets["night"].tonemapExposure = 2.0f;
    scenes.presets["day"].enabled = false;
    ASSERT_TRUE(scenes.save(folder.path() / "scenes.json"));
    PresetSceneLibrary readScenes;
    readScenes.presets["kept"].tonemapBlack = 0.5f;
    ASSERT_TRUE(readScenes.load(folder.path() / "scenes.json"));
    EXPECT_EQ(readScenes.presets.size(), 3u); // loading adds to what is there
    EXPECT_EQ(readScenes.presets["night"].tonemapExposure, 2.0f) << readFile(folder.path() / "scenes.json");
    EXPECT_FALSE(readScenes.presets["day"].enabled);
    EXPECT_EQ(readScenes.presets["kept"].tonemapBlack, 0.5f);
}

TEST(PresetLibraryFiles, ALaterElementReplacesAnEarlierOneAndEmptyNamesAreSkipped) {
    PresetDrawCallLibrary library;
    // The text is given to readJson directly, without a file. Both elements named "a" go to the
    // same map entry, so the last one read remains, and the nameless one adds no entry at all.
    library.readJson(json::parse(R"({"presets": [
        {"name": "a", "materialPresetName": "first"},
        {"name": "", "materialPresetName": "nameless"},
        {"name": "a", "materialPresetName": "second"}]})"));
    ASSERT_EQ(library.presets.size(), 1u);
    EXPECT_EQ(library.presets["a"].materialPresetName, "second");
    // "presets" as an object: its member values are the elements.
    PresetSceneLibrary scenes;
    // The member key "x" plays no part in naming the preset; the element's own "name" does, so the
    // preset is found under "s".
    scenes.readJson(json::parse(R"({"presets": {"x": {"name": "s", "tonemapWhite": 2.0}}})"));
    EXPECT_EQ(scenes.presets.at("s").tonemapWhite, 2.0f);
}

TEST(PresetLibraryFiles, EveryRefusalSaysOneLineReturnsFalseAndLeavesTheLibraryAsItWas) {
    test::TempFolder folder("draw_call_presets_");
    // Each message needs to be only a part of the line printed. The last row has an empty one,
    // which is found in any text, so that row rests on the other checks. Its first element is
    // valid and its second is not, which shows that a good element is not kept when a later one is
    // refused.
    const struct {
        const char* name;
        const char* text; // null: no file
        const char* message;
    } cases[] = {
        {"missing.json", nullptr, "Unable to open file at "},
        {"text.json", "{\"presets\": [", "Unable to read library at "},
        {"nopresets.json", "{\"other\": []}", "key 'presets' not found"},
        {"presets.json", "{\"presets\": \"all\"}", "not an array"},
        {"name.json", R"({"presets": [{"name": 4}]})", "type must be string"},
        {"enabled.json", R"({"presets": [{"name": "x", "enabled": 1}]})", "type must be boolean"},
        {"word.json", R"({"presets": [{"name": "x", "key": {"combineL": "7"}}]})", "type must be number"},
        {"hashes.json", R"({"presets": [{"name": "x", "key": {"tmemHashes": 3}}]})", "type must be array"},
        {"key.json", R"({"presets": [{"name": "x", "key": [1]}]})", "a draw-call key is array, not an object"},
        {"mask.json", R"({"presets": [{"name": "x", "mask": {"attribute": [1]}}]})", "type must be number"},
        {"material.json", R"({"presets": [{"name": "x", "materialPresetName": 2}]})", "type must be string"},
        {"element.json", R"({"presets": [{"name": "ok"}, 5]})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder.path() / c.name;
        if (c.text != nullptr) {
            writeFile(path, c.text);
        }
        // The library holds a preset before the load, so a refusal that cleared, replaced or added
        // anything would show in the three checks at the end of the loop.
        PresetDrawCallLibrary library;
        library.presets["mine"].materialPresetName = "kept";
        library.presets["mine"].key = keyOf({1}, 2, 3);
        // Capturing starts just before the load and ends right after it, as only one capture of
        // the stream can be active at a time.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(library.load(path));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_NE(said.find(path.string()), std::string::npos) << said;
        // The first newline is also the last character, so the message is exactly one line.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        ASSERT_EQ(library.presets.size(), 1u);
        EXPECT_EQ(library.presets["mine"].materialPresetName, "kept");
        EXPECT_EQ(library.presets["mine"].key, keyOf({1}, 2, 3));
    }

    // The names only label the traces here; all rows write the same file, each replacing the one
    // before.
    const struct {
        const char* name;
        const char* element;
    } sceneCases[] = {
        {"short colour", R"({"name": "s", "ambientBaseColor": [1, 2]})"},
        {"text for a number", R"({"name": "s", "tonemapWhite": "bright"})"},
        {"number for a flag", R"({"name": "s", "estimateAmbientLight": 0.5})"},
    };
    for (const auto& c : sceneCases) {
        SCOPED_TRACE(c.name);
        const auto path = folder.path() / "scene.json";
        writeFile(path, std::string(R"({"presets": [)") + c.element + "]}");
        PresetSceneLibrary scenes;
        // The preset has the same name as the refused element, so an element that was read halfway
        // into the library would change this value.
        scenes.presets["s"].tonemapWhite = 3.0f;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(scenes.load(path));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_EQ(scenes.presets.at("s").tonemapWhite, 3.0f);
    }

    PresetDrawCallLibrary library;
    // Indexing alone inserts a default preset, which gives the save something to write.
    library.presets["x"];
    testing::internal::CaptureStderr();
    // The folder "no" does not exist and save does not create it, so the file cannot be opened.
    // This failure has its own message, different from the one for a failed write below.
    EXPECT_FALSE(library.save(folder.path() / "no" / "such.json"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Unable to save file to " + (folder.path() / "no" / "such.json").string() + ".\n");
    EXPECT_EQ(library.presets.size(), 1u);

    // A device that opens but takes no bytes: the write itself fails.
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    testing::internal::CaptureStderr();
    // Opening /dev/full works and writing to it reports a full device. A buffered stream may
    // notice this only when it is flushed, so a save that checked just the opening would wrongly
    // return true.
    EXPECT_FALSE(library.save("/dev/full"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error when saving file to /dev/full.\n");
    EXPECT_EQ(library.presets.size(), 1u);
}

} // namespace
} // namespace draw_call_preset_files_test
