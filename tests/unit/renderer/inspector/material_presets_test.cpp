/*
 * Checks how a material preset is read from and written to JSON, then drives the preset list and
 * editor through simulated ImGui frames and clicks. The JSON tests call the preset directly; the
 * interface tests go through Views, whose maps and selection state are shared by the list and the
 * editor. A test fills that state, draws a frame so that the windows exist, clicks an item by its
 * computed ID and then looks at the maps or at the drawn text. Edits go straight into the maps, so
 * no separate save step is involved.
 */
#include "renderer/inspector/material_presets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "../support/imgui_driver.h"

namespace material_presets_test {
namespace {

using nlohmann::json;
using Vexo::float3;
using Vexo::float4;
using Vexo::MaterialAttributes;
using Vexo::PresetMaterial;

// A refused read is not free of effects: enabled is taken before the missing description is
// noticed, so it becomes false, while lightScale keeps 3 and never sees the 9 in the source. A
// caller that gets false back therefore can't assume an unchanged preset.
TEST(PresetMaterialJson, RefusesAnObjectWithoutDescriptionAfterReadingEnabled) {
    PresetMaterial preset;
    preset.lightScale = 3.0f;
    EXPECT_FALSE(preset.readJson(json{{"enabled", false}, {"lightScale", 9.0}}));
    EXPECT_FALSE(preset.enabled);
    EXPECT_EQ(preset.lightScale, 3.0f);
}

// Reading has its own defaults, which differ from the constructed values: the specular colour, the
// exponent and both alpha multipliers become 1 when missing. The old roughness of 0.7 must vanish
// too, because a description is replaced and not merged. A missing enabled reads as false.
TEST(PresetMaterialJson, AnEmptyDescriptionTakesTheReadingDefaults) {
    PresetMaterial preset;
    preset.description.roughnessFactor = 0.7f;
    ASSERT_TRUE(preset.readJson(json{{"description", json::object()}}));
    MaterialAttributes expected;
    expected.specularColor = float3{1.0f, 1.0f, 1.0f};
    expected.specularExponent = 1.0f;
    expected.solidAlphaMultiplier = 1.0f;
    expected.shadowAlphaMultiplier = 1.0f;
    EXPECT_EQ(preset.description, expected);
    EXPECT_EQ(preset.lightPresetName, "");
    EXPECT_EQ(preset.lightScale, 1.0f);
    EXPECT_TRUE(preset.interpolationEnabled);
    EXPECT_FALSE(preset.enabled);
}

// The sizes 19 and 9 count the members of the description and of the whole preset. A new member
// that is saved has to raise them, and also needs a distinct value in the full preset below so
// that a swapped or forgotten key shows.
TEST(PresetMaterialJson, ANewPresetAndAFullOneRoundTripEveryMember) {
    PresetMaterial fresh;
    json freshJson;
    ASSERT_TRUE(fresh.writeJson(freshJson));
    // Every member is written, so the constructed zeros survive the reading defaults.
    EXPECT_EQ(freshJson["description"].size(), 19u);
    EXPECT_EQ(freshJson.size(), 9u);
    PresetMaterial freshBack;
    ASSERT_TRUE(freshBack.readJson(freshJson));
    EXPECT_EQ(freshBack.description, MaterialAttributes{});
    EXPECT_EQ(freshBack.lightScale, 1.0f);
    EXPECT_TRUE(freshBack.interpolationEnabled);
    EXPECT_TRUE(freshBack.enabled);

    PresetMaterial full;
    full.enabled = false;
    MaterialAttributes& a = full.description;
    a.rspLightDiffuseMix = 0.1f;
    a.ignoreNormalFactor = 0.2f;
    a.uvDetailScale = -3.5f;
    a.reflectionFactor = 0.3f;
    a.reflectionFresnelFactor = 0.4f;
    a.roughnessFactor = 0.55f;
    a.refractionFactor = 1.5f;
    a.shadowCatcherFactor = 0.6f;
    a.specularColor = float3{0.1f, 0.2f, 0.3f};
    a.specularExponent = 40.0f;
    a.solidAlphaMultiplier = 2.0f;
    a.shadowAlphaMultiplier = 3.0f;
    a.depthOrderBias = -100.0f;
    a.depthDecalBias = 7.0f;
    a.shadowRayBias = 8.0f;
    a.selfLight = float3{1.0f, 2.0f, 3.0f};
    // All 32 bits are set, so a writer that went through a signed integer would store -1 and fail
    // the unsigned check further down.
    a.lightGroupMaskBits = 0xFFFFFFFFu;
    a.diffuseColorMix = float4{0.25f, 0.5f, 0.75f, 1.0f};
    a.enabledAttributes = 0xFFF21000u; // bits that name no field included
    full.lightPresetName = "lamps";
    full.lightPrimColorTint = 0.11f;
    full.lightPrimAlphaAttenuation = 0.22f;
    full.lightEnvColorTint = 0.33f;
    full.lightEnvAlphaAttenuation = 0.44f;
    full.lightScale = 5.5f;
    full.interpolationEnabled = false;
    json fullJson;
    full.writeJson(fullJson);
    // The float is widened to double before it is written, hence the long decimal for 0.1f;
    // narrowing it again gives exactly the same float, which lets the comparisons after reading
    // use plain equality.
    EXPECT_EQ(fullJson["description"]["rspLightDiffuseMix"].dump(), "0.10000000149011612");
    EXPECT_EQ(fullJson["description"]["enabledAttributes"].get<uint64_t>(), 0xFFF21000u);
    EXPECT_TRUE(fullJson["description"]["lightGroupMaskBits"].is_number_unsigned());

    PresetMaterial back;
    // Going through text and not the json object in memory also puts number formatting and parsing
    // to the test.
    ASSERT_TRUE(back.readJson(json::parse(fullJson.dump())));
    EXPECT_EQ(back.description, full.description);
    EXPECT_FALSE(back.enabled);
    EXPECT_EQ(back.lightPresetName, "lamps");
    EXPECT_EQ(back.lightPrimColorTint, 0.11f);
    EXPECT_EQ(back.lightPrimAlphaAttenuation, 0.22f);
    EXPECT_EQ(back.lightEnvColorTint, 0.33f);
    EXPECT_EQ(back.lightEnvAlphaAttenuation, 0.44f);
    EXPECT_EQ(back.lightScale, 5.5f);
    EXPECT_FALSE(back.interpolationEnabled);
}

// uvDetailScale is valid and would become 2, but selfLight lacks its third element and throws. The
// 4 that remains shows that the new description is assigned only after it has been read
// completely. In the second source the number 0 is not accepted as a boolean.
TEST(PresetMaterialJson, AMalformedDescriptionLeavesTheOldOneWhole) {
    PresetMaterial preset;
    preset.description.uvDetailScale = 4.0f;
    const json source = json::parse(R"({"description": {"uvDetailScale": 2, "selfLight": [1, 2]}})");
    EXPECT_THROW(preset.readJson(source), json::out_of_range);
    EXPECT_EQ(preset.description.uvDetailScale, 4.0f);
    EXPECT_THROW(preset.readJson(json::parse(R"({"description": {}, "interpolationEnabled": 0})")),
                 json::type_error);
}

// The list in the test window and the editor in a window "Editor" beside it, over one
// map of each kind.
struct Views {
    // The driver's callback captures this and uses the four members before it, so the driver stays
    // last: it is built after them and destroyed before them. For the same reason a Views object
    // must not be copied or moved.
    Vexo::PresetEditorState state;
    std::map<std::string, PresetMaterial> presets;
    std::map<std::string, Vexo::PresetLights> lights;
    bool changed = false;
    test::ImGuiDriver driver{[this] {
                                 // The list runs before the editor, so a selection made by a click
                                 // in the list is already seen by the editor in the same frame.
                                 Vexo::inspectMaterialPresets(state, presets);
                                 ImGui::SetNextWindowPos(ImVec2(300.0f, 0.0f));
                                 ImGui::SetNextWindowSize(ImVec2(700.0f, 720.0f));
                                 ImGui::Begin("Editor", nullptr, ImGuiWindowFlags_NoSavedSettings);
                                 // Overwritten in every frame, so it tells only about the latest
                                 // one; read it before drawing again.
                                 changed = Vexo::inspectMaterialPreset(state, presets, lights);
                                 ImGui::End();
                             },
                             300.0f};

    ImGuiWindow* editor() { return driver.window("Editor"); }
    ImGuiID editorId(std::initializer_list<const char*> scopes, const char* label) {
        return test::ImGuiDriver::idIn(editor()->ID, scopes, label);
    }
    // The check box of an attribute row, in the selected preset's scope.
    bool tick(const char* label) {
        // The scope uses the name selected at the moment of the call, so the selection has to be
        // set, and a frame drawn with it, before a row can be found.
        return driver.click(editorId({state.selectedPresetName.c_str(), label}, ""), editor());
    }
};

// Starts from 0x21000, two bits that belong to none of the rows. Depth decal bias adds 0x40000,
// giving 0x61000, and Shadow ray bias adds 0x2000, giving 0x63000. After the other fifteen rows
// the seventeen row bits make 0x5EFFF, and the two initial bits must still be there.
TEST(MaterialPresetEditor, TickingRowsSetsTheirBitsAndKeepsBitsOfNoField) {
    Views views;
    PresetMaterial preset;
    preset.description.enabledAttributes = 0x21000;
    views.presets["chrome"] = preset;
    views.state.selectedPresetName = "chrome";
    views.driver.frame();
    EXPECT_TRUE(views.driver.shows("Depth decal bias")) << views.driver.text();
    EXPECT_FALSE(views.driver.shows("Light scale")); // no light preset named

    ASSERT_TRUE(views.tick("Depth decal bias"));
    EXPECT_EQ(views.presets["chrome"].description.enabledAttributes, 0x61000u);
    ASSERT_TRUE(views.tick("Shadow ray bias"));
    EXPECT_EQ(views.presets["chrome"].description.enabledAttributes, 0x63000u);

    for (const char* label : {"Ignore normal factor", "UV detail scale", "Reflection factor",
                              "Reflection fresnel factor", "Roughness factor", "Refraction factor",
                              "Shadow catcher factor", "Specular color", "Specular exponent", "Solid alpha multiplier",
                              "Shadow alpha multiplier", "Depth order bias", "Self light", "Diffuse color mix",
                              "Light group mask bits"}) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(views.tick(label));
    }
    EXPECT_EQ(views.presets["chrome"].description.enabledAttributes, 0x5EFFFu | 0x21000u);
}

// The attribute bit decides whether the value field is drawn, but the value itself is left alone,
// so ticking the row again brings back 12.5. The field's ID depends only on names and can be
// computed once for all the frames.
TEST(MaterialPresetEditor, UntickingHidesAValueAndKeepsIt) {
    Views views;
    PresetMaterial preset;
    preset.description.specularExponent = 12.5f;
    preset.description.enabledAttributes = MaterialAttributes::SpecularExponent;
    views.presets["gloss"] = preset;
    views.state.selectedPresetName = "gloss";
    views.driver.frame();
    const ImGuiID value = views.editorId({"gloss", "Specular exponent"}, "##value");
    EXPECT_TRUE(views.driver.hover(value, views.editor()));

    ASSERT_TRUE(views.tick("Specular exponent"));
    EXPECT_TRUE(views.changed);
    views.driver.parkMouse();
    EXPECT_FALSE(views.driver.hover(value, views.editor()));
    EXPECT_EQ(views.presets["gloss"].description.specularExponent, 12.5f);

    ASSERT_TRUE(views.tick("Specular exponent"));
    EXPECT_TRUE(views.driver.hover(value, views.editor()));
    EXPECT_EQ(views.presets["gloss"].description.specularExponent, 12.5f);
}

// Only "lamps" exists, so "gone" can't be found. Drawing alone must neither reset the name nor
// report a change, and the light controls depend on the name being non-empty, not on the lookup.
TEST(MaterialPresetEditor, AnUnknownLightPresetNameStaysAndShowsTheLightControls) {
    Views views;
    PresetMaterial preset;
    preset.lightPresetName = "gone";
    views.presets["m"] = preset;
    views.lights["lamps"] = Vexo::PresetLights();
    views.state.selectedPresetName = "m";
    views.driver.frame();
    EXPECT_FALSE(views.changed);
    EXPECT_TRUE(views.driver.shows("gone"));
    EXPECT_TRUE(views.driver.shows("Light env alpha attenuation")); // shown for a name that resolves to nothing

    EXPECT_EQ(views.presets["m"].lightPresetName, "gone");
}

// Covers both an empty selection and a name absent from the map. "Interpolation" stands for the
// editor's content, since it is drawn once a preset resolves.
TEST(MaterialPresetEditor, DrawsNothingWithoutASelectionThatResolves) {
    Views views;
    views.presets["a"] = PresetMaterial();
    for (const char* selection : {"", "b"}) {
        views.state.selectedPresetName = selection;
        views.driver.frame();
        EXPECT_FALSE(views.changed);
        EXPECT_FALSE(views.driver.shows("Interpolation"));
        EXPECT_TRUE(views.driver.shows("New preset")); // the list and its controls are drawn
    }
}

TEST(MaterialPresetList, ClickingARowSelectsItAndItsBoxSwitchesThePreset) {
    Views views;
    views.presets["a"] = PresetMaterial();
    views.presets["b"] = PresetMaterial();
    views.driver.frame();
    // The rows live in a child window, whose ID comes from the test window; each row's items are
    // then scoped by the preset's name, which keeps equal labels such as "##enabled" apart.
    const ImGuiID listId = test::ImGuiDriver::idIn(views.driver.testWindow()->ID, {}, "##materialPresets");
    ImGuiWindow* list = views.driver.childWindow(listId);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(views.driver.click(test::ImGuiDriver::idIn(list->ID, {"b"}, "b"), list));
    EXPECT_EQ(views.state.selectedPresetName, "b");
    EXPECT_TRUE(views.driver.shows("Interpolation"));
    // Row "b" is selected while the box of "a" is clicked, so this shows that the box acts on its
    // own row and not on the selection.
    ASSERT_TRUE(views.driver.click(test::ImGuiDriver::idIn(list->ID, {"a"}, "##enabled"), list));
    EXPECT_FALSE(views.presets["a"].enabled);
    EXPECT_TRUE(views.presets["b"].enabled);
}

} // namespace
} // namespace material_presets_test
