/*
 * Exercises the preset library in two layers: first saving, reading and loading JSON files in temp
 * folders, then the list widget that edits the same kind of name-to-preset map. The file tests
 * call the library functions directly and judge them by the resulting map, the bytes on disk and
 * the text sent to stderr. The widget tests go through ListView, which draws the list with a
 * simulated ImGui driver and swaps the process's file dialog backend for a scripted one until it
 * is destroyed. Clicks take effect through drawn frames, so those tests run a frame before they
 * look for a row or a popup.
 */
#include "renderer/inspector/preset_library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "../support/imgui_driver.h"
#include "renderer/common/presets.h"
#include "renderer/inspector/material_presets.h"
#include "child_process.h"
#include "file_stand_ins.h"
#include "temp_folder.h"

namespace preset_library_test {
namespace {

using nlohmann::json;
using Vexo::PresetMaterial;
using Presets = std::map<std::string, PresetMaterial>;

// Yields an empty string when the file cannot be opened, so a comparison with expected text fails
// instead of throwing.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller loads it. The parent folder has to exist already.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Everything but the scale stays at its default, so the scale works as a tag: a test gives each
// preset its own number and later sees which one sits under a name.
PresetMaterial withScale(float scale) {
    PresetMaterial preset;
    preset.lightScale = scale;
    return preset;
}

TEST(PresetLibraryFile, AnEmptyLibraryIsNullAndLoadsBackEmpty) {
    test::TempFolder folder("preset_library_");
    const auto path = folder.path() / "empty.json";
    ASSERT_TRUE(Vexo::savePresetLibrary(Presets{}, path));
    // With no presets the document is the bare JSON value null, not an object holding an empty
    // array. The loader therefore has to accept null as a valid library, although an object
    // without "presets" is an error in the failure table below.
    EXPECT_EQ(readFile(path), "null\n");
    Presets loaded{{"kept", withScale(2.0f)}};
    EXPECT_TRUE(Vexo::loadPresetLibrary(loaded, path));
    EXPECT_EQ(loaded.size(), 1u); // loading adds; nothing was there to add
}

TEST(PresetLibraryFile, WritesPresetsInNameOrderIndentedByFourAndReadsThemBack) {
    test::TempFolder folder("preset_library_");
    const auto path = folder.path() / "lib.json";
    // Given as b then a on purpose: std::map sorts its keys, so a is written first and the index
    // checks below see the map's order, not the order of insertion.
    Presets presets{{"b", withScale(2.0f)}, {"a", withScale(3.0f)}};
    presets["b"].enabled = false;
    ASSERT_TRUE(Vexo::savePresetLibrary(presets, path));
    const std::string text = readFile(path);
    ASSERT_EQ(text.back(), '\n');
    // rfind with position 0 can match only at the very start, so this is a starts-with test.
    // "description" comes first because nlohmann::json keeps an object's keys sorted, and that
    // makes the prefix predictable.
    EXPECT_EQ(text.rfind("{\n    \"presets\": [\n        {\n            \"description\": {", 0), 0u) << text;
    const json root = json::parse(text);
    ASSERT_EQ(root["presets"].size(), 2u);
    EXPECT_EQ(root["presets"][0]["name"], "a");
    EXPECT_EQ(root["presets"][1]["name"], "b");

    Presets loaded;
    ASSERT_TRUE(Vexo::loadPresetLibrary(loaded, path));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded["a"].lightScale, 3.0f);
    EXPECT_FALSE(loaded["b"].enabled);
}

TEST(PresetLibraryFile, ReadingKeepsTheLaterOfTwoNamesAndSkipsEmptyNamesAndRefusedPresets) {
    // A preset already in the map shows that reading merges into it: "old" must still be there
    // with 9 afterwards.
    Presets presets{{"old", withScale(9.0f)}};
    // Traced through the four entries: the first x stores scale 2, the empty name is skipped, the
    // entry without a description is refused, and the second x overwrites 2 with 4. One bad entry
    // of these kinds does not stop the ones after it, so the map ends with old and x.
    Vexo::readPresetLibrary(presets, json::parse(R"({"presets": [
        {"name": "x", "description": {}, "lightScale": 2},
        {"name": "", "description": {}},
        {"name": "nodescription", "enabled": true},
        {"name": "x", "description": {}, "lightScale": 4}]})"));
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets["x"].lightScale, 4.0f);
    EXPECT_EQ(presets["old"].lightScale, 9.0f);
}

TEST(PresetLibraryFile, AFileThatFailsLeavesThePresetsAsTheyWereAndSaysWhy) {
    test::TempFolder folder("preset_library_");
    struct Case {
        const char* name;
        const char* text; // null: no file
        const char* message;
    };
    // The rows run from a file that does not open, through text that is not JSON (a leading
    // comment counts as that, since nlohmann::json rejects comments by default), to valid JSON of
    // the wrong shape. In "noname.json" a good preset y comes before the broken entry, so a loader
    // that stored presets as it went would leave y behind and fail the size check.
    for (const Case& c : {
             Case{"missing.json", nullptr, "Unable to open file at "},
             Case{"text.json", "presets!", "Unable to read library at "},
             Case{"comment.json", "// x\n{\"presets\": []}", "Unable to read library at "},
             Case{"nopresets.json", "{\"other\": 1}", "key 'presets' not found"},
             Case{"notarray.json", "{\"presets\": 3}", "\"presets\" is number, not an array"},
             Case{"noname.json", R"({"presets": [{"name": "y", "description": {}}, {"description": {}}]})",
                  "key 'name' not found"},
             Case{"wrongtype.json", R"({"presets": [{"name": "y", "description": {"uvDetailScale": "1"}}]})",
                  "type must be number, but is string"},
         }) {
        SCOPED_TRACE(c.name);
        const auto path = folder.path() / c.name;
        if (c.text != nullptr) {
            writeFile(path, c.text);
        }
        Presets presets{{"mine", withScale(7.0f)}};
        // Capturing begins just before the load and ends when the text is fetched. GoogleTest
        // allows one stderr capture at a time, so each pass has to fetch its text before the next
        // pass starts another.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Vexo::loadPresetLibrary(presets, path));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        // Whatever the cause, the message has to name the file, including the cases whose expected
        // text is only the JSON library's own complaint.
        EXPECT_NE(said.find(path.string()), std::string::npos) << said;
        // Neither emptied nor partly filled: the single preset from before the load is still the
        // only one, with its scale of 7.
        ASSERT_EQ(presets.size(), 1u);
        EXPECT_EQ(presets["mine"].lightScale, 7.0f);
    }
}

TEST(PresetLibraryFile, TextAfterTheDocumentIsIgnoredAndAnUnwritableFileIsReported) {
    test::TempFolder folder("preset_library_");
    // The JSON value is complete at its closing brace, and the word after it would be a syntax
    // error if the parser insisted on reaching the end of the file.
    writeFile(folder.path() / "tail.json", R"({"presets": [{"name": "t", "description": {}}]} trailing)");
    Presets presets;
    EXPECT_TRUE(Vexo::loadPresetLibrary(presets, folder.path() / "tail.json"));
    EXPECT_EQ(presets.count("t"), 1u);

    testing::internal::CaptureStderr();
    // The folder "no" was never created, so the file cannot be opened for writing. Saving reports
    // that and does not create missing folders.
    EXPECT_FALSE(Vexo::savePresetLibrary(presets, folder.path() / "no" / "such.json"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to save file to "), std::string::npos);
}

// A FIFO the file dialog hands over, itself or through a link, is refused as a file
// that does not open, at once (its open would wait for a writer or a reader for ever),
// and left as it was. Each case runs in a child that a hang cannot outlive.
TEST(PresetLibraryFile, AFifoIsRefusedAtOnceAndLeftAsItIs) {
    using namespace std::chrono_literals;
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to a FIFO" : "a FIFO");
        test::TempFolder folder("preset_library_");
        const auto path = folder.path() / "library.json";
        // The FIFO is made under its own name first and then either linked to or renamed, so the
        // library sees the same path in both cases.
        test::make_fifo_stand_in(folder.path() / "fifo");
        if (linked) {
            std::filesystem::create_symlink(folder.path() / "fifo", path);
        } else {
            std::filesystem::rename(folder.path() / "fifo", path);
        }
        // Taken before the child runs and compared afterwards, so that a save which replaced the
        // FIFO or the link with a regular file would show.
        const std::string before = test::fingerprint(path);
        const test::ChildResult result = test::run_in_child(
            [&] {
                Presets presets{{"mine", withScale(7.0f)}};
                testing::internal::CaptureStderr();
                EXPECT_FALSE(Vexo::loadPresetLibrary(presets, path));
                EXPECT_FALSE(Vexo::savePresetLibrary(presets, path));
                // An exact comparison, not a search: one line for the load and one for the save,
                // in that order and with nothing else printed. The capture sits inside the child
                // because it redirects the stderr of the process that runs it.
                EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open file at " + path.string() +
                                                                      ".\nUnable to save file to " + path.string() +
                                                                      ".\n");
                EXPECT_EQ(presets.size(), 1u);
            },
            test::ChildOptions().time_limit(60s));
        // Checked apart from the exit status so that a hang is reported as a wait in open and not
        // just as a child that ended badly.
        EXPECT_FALSE(result.timed_out) << "the library's open waited: " << result.describe();
        EXPECT_TRUE(test::exited_with(result, 0));
        EXPECT_EQ(test::fingerprint(path), before);
        if (linked) {
            EXPECT_EQ(test::fingerprint(folder.path() / "fifo"), "fifo");
        }
    }
}

// Answers the library dialogs with the paths queued, in turn.
class ScriptedDialogs : public Vexo::FileDialogBackend {
public:
    // Once the queue is empty, show() returns an empty path, which the list treats as a cancelled
    // dialog.
    std::deque<std::filesystem::path> answers;
    std::filesystem::path show(Kind, const std::vector<Vexo::FileFilter>& filters) override {
        EXPECT_EQ(filters.size(), 1u);
        // The path is copied out before pop_front destroys the element it came from.
        auto answer = answers.empty() ? std::filesystem::path() : answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        return answer;
    }
};

// The material preset list over one map, with the library dialogs scripted.
struct ListView {
    Vexo::PresetEditorState state;
    Presets presets;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    // Installing the script also hands back the backend that was active, which the destructor
    // needs. Members are initialised in the order they are declared, so dialogs must stay above
    // this line.
    std::shared_ptr<Vexo::FileDialogBackend> previousDialogs = Vexo::FileDialog::setBackend(dialogs);
    // The callback reads state and presets through this on each frame, so a test may change them
    // between frames and the next frame draws the change. The driver is declared last and so is
    // destroyed before the data it draws.
    test::ImGuiDriver driver{[this] { Vexo::inspectMaterialPresets(state, presets); }};

    // The backend is shared by the whole process; without this, later tests would go on getting
    // answers from this script.
    ~ListView() { Vexo::FileDialog::setBackend(previousDialogs); }
    ImGuiWindow* list() {
        return driver.childWindow(test::ImGuiDriver::idIn(driver.testWindow()->ID, {}, "##materialPresets"));
    }
    // Rows repeat the same button labels, so the row's preset name is part of the ID path. That is
    // what tells the Rename of "a" from the Rename of "b".
    bool clickRow(const char* row, const char* label) {
        return driver.click(test::ImGuiDriver::idIn(list()->ID, {row}, label), list());
    }
    bool clickControl(const char* label) {
        return driver.click(test::ImGuiDriver::idIn(driver.testWindow()->ID, {}, label), driver.testWindow());
    }
    // A popup's window is still found after it closes, so a non-null result does not mean it is
    // open; the tests look at Active for that.
    ImGuiWindow* namePopup() { return driver.window("New preset name"); }
    bool clickInNamePopup(const char* label) {
        return driver.click(test::ImGuiDriver::idIn(namePopup()->ID, {}, label), namePopup());
    }
    // Bypasses the keyboard and writes straight into the popup's buffer, cutting a name that does
    // not fit. The frame afterwards lets the popup see the new name and decide whether OK is
    // enabled before a test clicks it.
    void setName(const std::string& name) {
        std::snprintf(state.nameBuffer.data(), state.nameBuffer.size(), "%s", name.c_str());
        driver.frame();
    }
};

TEST(PresetListEditing, ANewPresetTypedInThePopupCopiesTheTemplateAndKeepsTheSelection) {
    ListView view;
    // A scale of 5 differs from the template's 1, so a new preset copied from the selected one
    // would be noticed.
    view.presets["x"] = withScale(5.0f);
    view.state.selectedPresetName = "x";
    view.driver.frame();
    ASSERT_TRUE(view.clickControl("New preset"));
    view.driver.frame(); // a popup shows from its second frame
    EXPECT_EQ(view.state.selectedPresetName, ""); // creating, not renaming
    ASSERT_NE(view.namePopup(), nullptr);
    // OK is disabled while the name is empty or used: pressing it changes nothing.
    ASSERT_TRUE(view.clickInNamePopup("OK"));
    EXPECT_EQ(view.presets.size(), 1u);
    EXPECT_TRUE(view.namePopup()->Active);

    ASSERT_TRUE(view.clickInNamePopup("##newPresetName"));
    view.driver.type("x");
    EXPECT_EQ(std::string(view.state.nameBuffer.data()), "x");
    ASSERT_TRUE(view.clickInNamePopup("OK"));
    EXPECT_EQ(view.presets.size(), 1u);
    EXPECT_EQ(view.presets["x"].lightScale, 5.0f);
    // The refused attempt left "x" in the field, so typing y now makes "xy", a name that is not
    // taken.
    ASSERT_TRUE(view.clickInNamePopup("##newPresetName"));
    view.driver.type("y");
    ASSERT_TRUE(view.clickInNamePopup("OK"));
    ASSERT_EQ(view.presets.count("xy"), 1u);
    EXPECT_EQ(view.presets["xy"].lightScale, 1.0f); // the default template, not a copy of x
    EXPECT_EQ(view.presets["x"].lightScale, 5.0f);
    view.driver.frame();
    EXPECT_FALSE(view.namePopup()->Active);
}

TEST(PresetListEditing, RenameMovesThePresetAndRefusesAUsedName) {
    ListView view;
    view.presets["a"] = withScale(2.0f);
    view.presets["b"] = withScale(3.0f);
    view.driver.frame();
    ASSERT_TRUE(view.clickRow("a", "Rename##preset"));
    view.driver.frame();
    // Renaming puts the row's name in the selection, while creating clears it. The popup is shared
    // by both, and this is the state that differs.
    EXPECT_EQ(view.state.selectedPresetName, "a");
    EXPECT_EQ(std::string(view.state.nameBuffer.data()), "a");
    ASSERT_TRUE(view.namePopup() != nullptr && view.namePopup()->Active);

    view.setName("b");
    ASSERT_TRUE(view.clickInNamePopup("OK")); // disabled: the used name is refused
    EXPECT_EQ(view.presets["a"].lightScale, 2.0f);
    EXPECT_EQ(view.presets["b"].lightScale, 3.0f);
    EXPECT_TRUE(view.namePopup()->Active);
    view.setName("a"); // its own name: OK closes and changes nothing
    ASSERT_TRUE(view.clickInNamePopup("OK"));
    EXPECT_EQ(view.presets.size(), 2u);
    view.driver.frame();
    EXPECT_FALSE(view.namePopup()->Active);

    // This time the name is free: the preset with scale 2 moves from key "a" to "c", the old key
    // disappears, and the selection follows the preset to its new name.
    ASSERT_TRUE(view.clickRow("a", "Rename##preset"));
    view.driver.frame();
    view.setName("c");
    ASSERT_TRUE(view.clickInNamePopup("OK"));
    EXPECT_EQ(view.presets.count("a"), 0u);
    EXPECT_EQ(view.presets["c"].lightScale, 2.0f);
    EXPECT_EQ(view.state.selectedPresetName, "c");
}

TEST(PresetListEditing, RenameCutsALongNameTo255Characters) {
    ListView view;
    const std::string longName(300, 'n');
    view.presets[longName] = PresetMaterial();
    view.driver.frame();
    ASSERT_TRUE(view.clickRow(longName.c_str(), "Rename##preset"));
    // Of the 300 characters, the first 255 arrive, leaving room for the terminator. OK is not
    // pressed, so this covers only the copy into the buffer.
    EXPECT_EQ(std::string(view.state.nameBuffer.data()), longName.substr(0, 255));
}

TEST(PresetListEditing, ADeletionConfirmedInARowClearsOnlyItsOwnSelection) {
    // The row deleted is "a" both times. With "a" selected the selection must become empty; with
    // "b" selected it must stay "b".
    for (const char* selected : {"a", "b"}) {
        SCOPED_TRACE(selected);
        ListView view;
        view.presets["a"] = PresetMaterial();
        view.presets["b"] = PresetMaterial();
        view.state.selectedPresetName = selected;
        view.driver.frame();
        ASSERT_TRUE(view.clickRow("a", "Delete##preset"));
        view.driver.frame(); // a popup takes its size in its second frame
        ImGuiWindow* confirm = view.driver.window("Delete preset");
        ASSERT_NE(confirm, nullptr);
        ASSERT_TRUE(view.driver.click(test::ImGuiDriver::idIn(confirm->ID, {}, "OK##deletePopup"), confirm));
        view.driver.frame();
        EXPECT_EQ(view.presets.count("a"), 0u);
        EXPECT_EQ(view.presets.count("b"), 1u);
        EXPECT_EQ(view.state.selectedPresetName, std::string(selected) == "a" ? "" : "b");
    }
}

TEST(PresetListEditing, LoadReplacesTheMapAndAFailedOrCancelledLoadKeepsIt) {
    test::TempFolder folder("preset_library_");
    writeFile(folder.path() / "good.json", R"({"presets": [{"name": "loaded", "description": {}}]})");
    writeFile(folder.path() / "bad.json", R"({"presets": [{"name": 1}]})");
    ListView view;
    view.presets["mine"] = PresetMaterial();
    view.state.selectedPresetName = "mine";
    view.driver.frame();

    // Used up one per click: a library that fails to load, an empty path that stands for
    // cancelling, then a good library.
    view.dialogs->answers = {folder.path() / "bad.json", "", folder.path() / "good.json"};
    testing::internal::CaptureStderr();
    ASSERT_TRUE(view.clickControl("Load library"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to read library at "), std::string::npos);
    EXPECT_EQ(view.presets.count("mine"), 1u);
    ASSERT_TRUE(view.clickControl("Load library"));
    // Still empty after both the failed and the cancelled load, so a path is remembered only once
    // its library has loaded.
    EXPECT_EQ(view.state.lastLibraryPath, "");
    EXPECT_EQ(view.presets.count("mine"), 1u);
    ASSERT_TRUE(view.clickControl("Load library"));
    EXPECT_EQ(view.state.lastLibraryPath, folder.path() / "good.json");
    // The button replaces the whole map, unlike loadPresetLibrary, which adds to the map it is
    // given. That is why "mine" is gone here.
    ASSERT_EQ(view.presets.size(), 1u);
    EXPECT_EQ(view.presets.count("loaded"), 1u);
    EXPECT_EQ(view.state.selectedPresetName, "mine"); // a selection survives loading

    view.dialogs->answers = {folder.path() / "saved.json"};
    ASSERT_TRUE(view.clickControl("Save library"));
    EXPECT_EQ(json::parse(readFile(folder.path() / "saved.json"))["presets"][0]["name"], "loaded");
}

} // namespace
} // namespace preset_library_test
