// The draw-call and scene preset editors driven through an ImGui context without a
// renderer: the list with its library controls in the window "Test", the details of the
// selected preset in a window "Editor" beside it, as the game editor's library windows
// lay them out.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../support/imgui_driver.h"
#include "renderer/common/preset_editor_state.h"
#include "renderer/inspector/preset_library.h"

namespace preset_editors_test {
namespace {

using Vexo::DrawCallAttribute;
using Vexo::DrawCallKey;
using Vexo::PresetMaterial;

// Serves both as the width handed to the driver and as the left edge of "Editor", so the two
// windows don't overlap; the editor gets the remaining 1000 - 400 = 600.
constexpr float ListWidth = 400.0f;

// The views of one editor: `list` in "Test", `details` in "Editor".
template <typename List, typename Details>
std::function<void()> listAndDetails(List list, Details details) {
    // Both callables are copied into the returned function, because the parameters are gone by the
    // time the driver calls it. What they capture themselves must still outlive the driver.
    return [list, details] {
        // The list comes first in each frame. A selection made there reaches the details at once,
        // whereas a change made in the details reaches the list one frame later.
        list();
        ImGui::SetNextWindowPos(ImVec2(ListWidth, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(1000.0f - ListWidth, 720.0f));
        ImGui::Begin("Editor", nullptr, ImGuiWindowFlags_NoSavedSettings);
        details();
        ImGui::End();
    };
}

// What the views share: finding items in the list box, the controls and the popups.
struct Views {
    // Held by reference, so a world that owns both must keep the driver declared before its views
    // and must not be copied.
    test::ImGuiDriver& driver;
    const char* listId;

    // The child window is looked up anew on each call, by the ID its label has in the test window.
    // The result is used without a null check by clickRow, so a frame with the list has to be
    // drawn first.
    ImGuiWindow* list() const {
        return driver.childWindow(test::ImGuiDriver::idIn(driver.testWindow()->ID, {}, listId));
    }
    ImGuiWindow* editor() const { return driver.window("Editor"); }
    bool clickRow(const std::string& row, const char* label) const {
        return driver.click(test::ImGuiDriver::idIn(list()->ID, {row.c_str()}, label), list());
    }
    bool clickControl(const char* label) const {
        return driver.click(test::ImGuiDriver::idIn(driver.testWindow()->ID, {}, label), driver.testWindow());
    }
    // The scopes normally begin with the selected preset's name, since the details put their items
    // under it; a section title may follow, as in {"p", "Combine"}.
    bool clickDetail(std::initializer_list<const char*> scopes, const char* label) const {
        return driver.click(test::ImGuiDriver::idIn(editor()->ID, scopes, label), editor());
    }
    ImGuiWindow* namePopup() const { return driver.window("New preset name"); }
    // ImGui keeps a window object after its popup has closed, so finding it is not enough; Active
    // tells whether it was submitted in the latest frame.
    bool popupOpen() const { return namePopup() != nullptr && namePopup()->Active; }
    bool clickInNamePopup(const char* label) const {
        return driver.click(test::ImGuiDriver::idIn(namePopup()->ID, {}, label), namePopup());
    }
    /// Types `name` into the open name popup and presses OK.
    bool name(const char* name) const {
        // The field is clicked first to give it the keyboard focus. The comma expression turns the
        // typing step into true so that the chain goes on to OK, and a failed click on the field
        // stops it before any text is sent.
        return clickInNamePopup("##newPresetName") && (driver.type(name), true) && clickInNamePopup("OK");
    }
    // ImGui names combo popups by their nesting depth, so 00 fits a combo that is opened straight
    // from a window and not from inside another popup.
    ImGuiWindow* comboPopup() const { return driver.window("##Combo_00"); }
    bool choose(std::initializer_list<const char*> scopes, const char* combo, const char* item) const {
        if (!clickDetail(scopes, combo)) {
            return false;
        }
        // The click only opens the combo; its items can be hit once the popup has been drawn.
        driver.frame();
        return comboPopup() != nullptr &&
               driver.click(test::ImGuiDriver::idIn(comboPopup()->ID, {}, item), comboPopup());
    }
    /// Presses the drag field and moves the mouse `pixels` along x in steps, then lets go.
    bool drag(std::initializer_list<const char*> scopes, const char* label, float pixels) const {
        // The press has to land on the field, so the mouse is placed there first. The result says
        // only whether the field was reached; whether its value moved is for the test to check.
        if (!driver.hover(test::ImGuiDriver::idIn(editor()->ID, scopes, label), editor())) {
            return false;
        }
        ImGuiIO& io = ImGui::GetIO();
        // The button is held for one frame without movement, so that the field becomes active
        // before the dragging starts.
        io.MouseDown[0] = true;
        driver.frame();
        // Four steps spread the way over several frames, as a hand would: 40 pixels become 10 per
        // frame, -200 become -50.
        for (int step = 0; step < 4; ++step) {
            io.MousePos.x += pixels / 4.0f;
            driver.frame();
        }
        // One more frame lets ImGui see the release, otherwise the field would stay active and
        // take the next mouse movement too.
        io.MouseDown[0] = false;
        driver.frame();
        return true;
    }
};

// Everything a draw-call editor test needs. The draw callbacks capture this, so the editor,
// library and materials are declared ahead of the driver, and the views, which refer to the
// driver, come last.
struct DrawCallEditorWorld {
    Vexo::PresetDrawCallEditor editor;
    Vexo::PresetDrawCallLibrary library;
    std::map<std::string, PresetMaterial> materials{{"metal", PresetMaterial()}, {"wood", PresetMaterial()}};
    test::ImGuiDriver driver{
        listAndDetails([this] { editor.drawList(library); }, [this] { editor.drawDetails(library, materials); }),
        ListWidth};
    Views views{driver, "##drawCallPresets"};

    /// Asks the library once for `key`, so that its cache holds an answer.
    void primeCache(const DrawCallKey& key) {
        // Tests that expect an emptied cache call this first, because the check would pass for
        // nothing on a cache that was never filled. A failed assertion here leaves only this
        // helper; the calling test goes on with the failure recorded.
        library.match(key, materials);
        ASSERT_FALSE(library.matchResults.empty());
    }
};

// Each word has a different non-zero value, so a preset that mixed up two words or dropped one
// would not compare equal. Every call returns the same key.
DrawCallKey callKey() {
    DrawCallKey key;
    key.tmemHashes = {0xAA, 0xBB};
    key.combineL = 0x00121824;
    key.combineH = 0xFF33FFFF;
    key.otherModeL = 0x00552078;
    key.otherModeH = 0xEF182C00;
    key.geometryMode = 0x00022405;
    return key;
}

// createFromDrawCall stores the key in the template for new presets and asks for the name popup;
// the preset itself is made only when OK is pressed. All attribute bits are set, so every test is
// on, and full masks compare all bits of the words.
TEST(DrawCallPresetEditor, ADrawCallBecomesAPresetThatMatchesItWithEveryTestAndFullMasks) {
    DrawCallEditorWorld world;
    world.library.presets["other"].materialPresetName = "metal";
    world.driver.frame();
    // The cached answer dates from before "mine" exists. It has to be dropped when the preset is
    // added, or the library could go on answering this key without the new preset.
    world.primeCache(callKey());
    world.editor.selectedPresetName = "other";

    world.editor.createFromDrawCall(callKey());
    world.driver.frame();
    world.driver.frame(); // a popup takes its place in its second frame
    ASSERT_TRUE(world.views.popupOpen());
    EXPECT_EQ(world.editor.selectedPresetName, ""); // creating, not renaming
    EXPECT_FALSE(world.editor.openNewPresetPopup);
    ASSERT_TRUE(world.views.name("mine"));
    world.driver.frame();
    EXPECT_FALSE(world.views.popupOpen());

    // at() throws when the preset is missing, where operator[] would quietly create a default one
    // and blur the failure.
    const Vexo::PresetDrawCall& made = world.library.presets.at("mine");
    EXPECT_EQ(made.key, callKey());
    EXPECT_EQ(made.mask.attribute, UINT64_MAX);
    EXPECT_EQ(made.mask.otherModeL, UINT32_MAX);
    EXPECT_EQ(made.mask.geometryMode, UINT32_MAX);
    EXPECT_TRUE(made.enabled);
    EXPECT_TRUE(made.matches(callKey()));
    EXPECT_TRUE(world.library.matchResults.empty()) << "the cache is cleared with the change";
    // The template's key served one preset; its full masks stay.
    EXPECT_EQ(world.editor.newPresetTemplate.key, DrawCallKey{});
    EXPECT_EQ(world.editor.newPresetTemplate.mask.attribute, UINT64_MAX);
}

// The template's key is reset by a successful creation, not by Cancel. The plain "New preset"
// control therefore still starts from the key of the cancelled draw call.
TEST(DrawCallPresetEditor, ACancelledDrawCallLeavesItsKeyForTheNextNewPreset) {
    DrawCallEditorWorld world;
    world.driver.frame();
    world.editor.createFromDrawCall(callKey());
    world.driver.frame();
    world.driver.frame();
    ASSERT_TRUE(world.views.clickInNamePopup("Cancel"));
    world.driver.frame();
    EXPECT_FALSE(world.views.popupOpen());
    EXPECT_TRUE(world.library.presets.empty());

    ASSERT_TRUE(world.views.clickControl("New preset"));
    world.driver.frame();
    ASSERT_TRUE(world.views.name("later"));
    EXPECT_EQ(world.library.presets.at("later").key, callKey());
}

// Ticking a test changes only the attribute bits; the mask words stay 0, unlike in a preset made
// from a draw call. Each kind of edit is checked for its effect on the preset and for dropping the
// cached matches.
TEST(DrawCallPresetEditor, TestsValuesAndTheMaterialChoiceEditTheSelectedPresetAndClearTheCache) {
    DrawCallEditorWorld world;
    world.library.presets["p"].key = callKey();
    world.editor.selectedPresetName = "p";
    world.driver.frame();
    // The hash fields sit in an ID scope of their slot number.
    const int slot = 0;
    // The ID is built by hand because an integer scope is hashed from the bytes of the int, while
    // idIn takes its scopes as strings.
    const ImGuiID firstHash = ImHashStr(
        "Hash", 0,
        ImHashData(&slot, sizeof(slot), test::ImGuiDriver::idIn(world.views.editor()->ID, {"p"}, "Texture hashes")));
    EXPECT_FALSE(world.driver.hover(firstHash, world.views.editor())) << "no value field while its test is off";

    // The hash row has no field here, since its fields need the extra slot scope; firstHash covers
    // them after the loop.
    const struct {
        const char* row;
        uint64_t bit;
        const char* field;
    } rows[] = {
        {"Texture hashes", DrawCallAttribute::TMEMHashes, nullptr},
        {"Combine", DrawCallAttribute::Combine, "##colorCombinerH"},
        {"Other mode", DrawCallAttribute::OtherMode, "##otherModeL"},
        {"Geometry mode", DrawCallAttribute::GeometryMode, "##geometryMode"},
    };
    // Collects the bits row by row, so each step also shows that the tests ticked earlier stay on.
    uint64_t expected = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        // Filled again for each row; otherwise only the first click would prove that it empties
        // the cache.
        world.primeCache(callKey());
        ASSERT_TRUE(world.views.clickDetail({"p", row.row}, "##Checkbox"));
        expected |= row.bit;
        EXPECT_EQ(world.library.presets["p"].mask.attribute, expected);
        EXPECT_TRUE(world.library.matchResults.empty());
        if (row.field != nullptr) {
            EXPECT_TRUE(world.driver.hover(test::ImGuiDriver::idIn(world.views.editor()->ID, {"p", row.row}, row.field),
                                           world.views.editor()));
        }
    }
    EXPECT_TRUE(world.driver.hover(firstHash, world.views.editor()));
    // The value fields drag the key's words.
    const uint32_t before = world.library.presets["p"].key.geometryMode;
    // Only the direction is checked, so the test doesn't depend on how much one pixel adds to the
    // word.
    ASSERT_TRUE(world.views.drag({"p", "Geometry mode"}, "##geometryMode", 40.0f));
    EXPECT_GT(world.library.presets["p"].key.geometryMode, before);
    // The mask's words are not edited here.
    EXPECT_EQ(world.library.presets["p"].mask.otherModeL, 0u);

    world.primeCache(callKey());
    ASSERT_TRUE(world.views.choose({"p"}, "Material preset", "wood"));
    EXPECT_EQ(world.library.presets["p"].materialPresetName, "wood");
    EXPECT_TRUE(world.library.matchResults.empty());
    world.primeCache(callKey());
    // "Clear" is an entry of the combo and not a material: it empties the name, where "wood" was
    // stored as is.
    ASSERT_TRUE(world.views.choose({"p"}, "Material preset", "Clear"));
    EXPECT_EQ(world.library.presets["p"].materialPresetName, "");
    EXPECT_TRUE(world.library.matchResults.empty());
}

// Duplicates are presets with an equal key. "a" and "b" share one, "c" gets a different combineL
// and must not be offered, and the filler presets keep the default key, so they don't count
// either.
TEST(DrawCallPresetEditor, PresetsOfTheSameKeyAreListedAndClickingOneSelectsIt) {
    DrawCallEditorWorld world;
    for (const char* name : {"a", "b", "c"}) {
        world.library.presets[name].key = callKey();
    }
    world.library.presets["c"].key.combineL = 1;
    for (int i = 0; i < 40; ++i) { // enough rows that "b" is scrolled out of view
        // operator[] creates the preset. The names "a10" to "a49" sort between "a" and "b" in the
        // map, which pushes the row of "b" down by forty rows.
        world.library.presets["a" + std::to_string(10 + i)];
    }
    world.editor.selectedPresetName = "a";
    world.driver.frame();
    EXPECT_TRUE(world.driver.shows("Duplicate calls:"));
    ASSERT_TRUE(world.views.clickDetail({"a"}, "b"));
    EXPECT_EQ(world.editor.selectedPresetName, "b");
    // The details are drawn after the list, so the request raised by this click is still pending
    // here; the list of the next frame takes it.
    EXPECT_TRUE(world.editor.scrollToSelection);
    world.driver.frame();
    EXPECT_FALSE(world.editor.scrollToSelection) << "the next list scrolled to it once";
    world.driver.frame(); // a scroll request moves the list in the frame after it
    EXPECT_GT(world.views.list()->Scroll.y, 0.0f);
    // The scope is now "b", as the details show the newly selected preset.
    EXPECT_FALSE(
        world.driver.hover(test::ImGuiDriver::idIn(world.views.editor()->ID, {"b"}, "c"), world.views.editor()));
    world.driver.frame();
    EXPECT_TRUE(world.driver.shows("Duplicate calls:")); // "a" is b's duplicate

    world.editor.selectedPresetName = "c";
    world.driver.frame();
    EXPECT_FALSE(world.driver.shows("Duplicate calls:"));
}

// Both changes are made to "a" while "b" is selected, so they show that a row acts on its own
// preset. The delete button only opens a confirmation, and the preset goes when its OK is clicked.
TEST(DrawCallPresetEditor, RowChangesClearTheCacheAndADeletionKeepsAnotherSelection) {
    DrawCallEditorWorld world;
    world.library.presets["a"];
    world.library.presets["b"];
    world.editor.selectedPresetName = "b";
    world.driver.frame();
    world.primeCache(callKey());
    ASSERT_TRUE(world.views.clickRow("a", "##enabled"));
    EXPECT_FALSE(world.library.presets["a"].enabled);
    EXPECT_TRUE(world.library.matchResults.empty());

    world.primeCache(callKey());
    ASSERT_TRUE(world.views.clickRow("a", "Delete##preset"));
    world.driver.frame();
    ImGuiWindow* confirm = world.driver.window("Delete preset");
    ASSERT_NE(confirm, nullptr);
    // The part after ## is not displayed but belongs to the ID, so the label must be given in
    // full.
    ASSERT_TRUE(world.driver.click(test::ImGuiDriver::idIn(confirm->ID, {}, "OK##deletePopup"), confirm));
    // count() is used because operator[] would create the deleted preset again.
    EXPECT_EQ(world.library.presets.count("a"), 0u);
    EXPECT_EQ(world.editor.selectedPresetName, "b");
    EXPECT_TRUE(world.library.matchResults.empty());
}

// The scene counterpart of the draw-call world, with the same order of members for the same
// reason; scene details need no material map.
struct SceneEditorWorld {
    Vexo::PresetSceneEditor editor;
    Vexo::PresetSceneLibrary library;
    test::ImGuiDriver driver{
        listAndDetails([this] { editor.drawList(library); }, [this] { editor.drawDetails(library); }), ListWidth};
    Views views{driver, "##scenePresets"};
};

// Goes through the control and the popup, so it shows that the template for new presets carries
// the constructed values and not zeros.
TEST(ScenePresetEditor, ANewPresetHasTheConstructorsValues) {
    SceneEditorWorld world;
    world.driver.frame();
    ASSERT_TRUE(world.views.clickControl("New preset"));
    world.driver.frame();
    ASSERT_TRUE(world.views.name("dusk"));
    const Vexo::PresetScene& made = world.library.presets.at("dusk");
    EXPECT_EQ(made.tonemapExposure, 0.35f);
    EXPECT_EQ(made.tonemapWhite, 1.05f);
    EXPECT_EQ(made.lumaUpdateTime, 1.1f);
    EXPECT_TRUE(made.estimateAmbientLight);
}

// A new scene preset estimates its ambient light, so the intensity is drawn first. Switching that
// off replaces the field by the two colours, while the hidden 0.5 stays in the preset.
TEST(ScenePresetEditor, EstimateAmbientSwapsTheIntensityForTheTwoColoursAndKeepsIt) {
    SceneEditorWorld world;
    world.library.presets["s"].ambientLightIntensity = 0.5f;
    world.editor.selectedPresetName = "s";
    world.driver.frame();
    EXPECT_TRUE(world.driver.shows("Ambient Intensity"));
    EXPECT_FALSE(world.driver.shows("Ambient Base Color"));
    ASSERT_TRUE(world.views.clickDetail({"s"}, "Estimate Ambient"));
    world.driver.frame();
    EXPECT_FALSE(world.library.presets["s"].estimateAmbientLight);
    EXPECT_FALSE(world.driver.shows("Ambient Intensity"));
    EXPECT_TRUE(world.driver.shows("Ambient Base Color"));
    EXPECT_TRUE(world.driver.shows("Ambient No GI Color"));
    EXPECT_EQ(world.library.presets["s"].ambientLightIntensity, 0.5f);
}

// Both values start 0.01 inside their limits and are dragged 200 pixels outwards, far enough to
// overshoot, so the exact -20 and 20 come from the clamping and not from the drag speed.
TEST(ScenePresetEditor, DragFieldsStopAtTheirLimitsAndTheRowBoxSwitchesOnePreset) {
    SceneEditorWorld world;
    world.library.presets["s"].minLuminance = -19.99f;
    world.library.presets["s"].tonemapExposure = 19.99f;
    world.library.presets["t"];
    world.editor.selectedPresetName = "s";
    world.driver.frame();
    ASSERT_TRUE(world.views.drag({"s"}, "Eye Adaption Minimum", -200.0f));
    EXPECT_EQ(world.library.presets["s"].minLuminance, -20.0f);
    ASSERT_TRUE(world.views.drag({"s"}, "Exposure", 200.0f));
    EXPECT_EQ(world.library.presets["s"].tonemapExposure, 20.0f);

    ASSERT_TRUE(world.views.clickRow("t", "##enabled"));
    EXPECT_FALSE(world.library.presets["t"].enabled);
    EXPECT_TRUE(world.library.presets["s"].enabled);
}

} // namespace
} // namespace preset_editors_test
