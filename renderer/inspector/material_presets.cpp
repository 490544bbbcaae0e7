/*
 * Draws two developer views with Dear ImGui: a preset list with its library controls, and an
 * editor for the preset whose name is selected. The shared PresetEditorState carries the selection
 * from the list to the editor, which looks the name up in the map again on each call. The editor
 * walks two constant tables, one for attributes with an enable bit and one for light settings
 * without, and edits the preset in place. Its return value gathers the changed flags of the
 * controls it drew.
 */
#include "renderer/inspector/material_presets.h"

#include <cfloat>

#include <imgui.h>

#include "renderer/inspector/preset_library.h"

namespace Vexo {

namespace {

using A = MaterialAttributes;

// One editable attribute. The label doubles as the ImGui id scope, so labels must differ between
// rows. A vector is edited through a pointer to its first component, so its floats must lie next
// to each other in memory.
struct AttributeRow {
    const char* label;
    uint32_t bit;
    // Null in the mask row, so components must be tested for 0 before this is called.
    float* (*field)(A&); // first float of the value
    int components;      // 0: the integer light group mask
    float speed;
    float min;
    float max;
};

// In the editor's order; the light group mask comes last, as an integer input.
const AttributeRow AttributeRows[] = {
    {"Ignore normal factor", A::IgnoreNormalFactor, [](A& a) { return &a.ignoreNormalFactor; }, 1, 1.0f, 0.0f, 1.0f},
    {"UV detail scale", A::UVDetailScale, [](A& a) { return &a.uvDetailScale; }, 1, 0.01f, -50.0f, 50.0f},
    {"Reflection factor", A::ReflectionFactor, [](A& a) { return &a.reflectionFactor; }, 1, 0.01f, 0.0f, 1.0f},
    {"Reflection fresnel factor", A::ReflectionFresnelFactor, [](A& a) { return &a.reflectionFresnelFactor; }, 1,
     0.01f, 0.0f, 1.0f},
    {"Roughness factor", A::RoughnessFactor, [](A& a) { return &a.roughnessFactor; }, 1, 0.001f, 0.0f, 1.0f},
    {"Refraction factor", A::RefractionFactor, [](A& a) { return &a.refractionFactor; }, 1, 0.01f, 0.0f, 2.0f},
    {"Shadow catcher factor", A::ShadowCatcherFactor, [](A& a) { return &a.shadowCatcherFactor; }, 1, 0.01f, 0.0f,
     1.0f},
    {"Specular color", A::SpecularColor, [](A& a) { return &a.specularColor.x; }, 3, 0.01f, 0.0f, 100.0f},
    {"Specular exponent", A::SpecularExponent, [](A& a) { return &a.specularExponent; }, 1, 0.1f, 0.0f, 1000.0f},
    {"Solid alpha multiplier", A::SolidAlphaMultiplier, [](A& a) { return &a.solidAlphaMultiplier; }, 1, 0.01f, 0.0f,
     10.0f},
    {"Shadow alpha multiplier", A::ShadowAlphaMultiplier, [](A& a) { return &a.shadowAlphaMultiplier; }, 1, 0.01f,
     0.0f, 10.0f},
    {"Depth order bias", A::DepthOrderBias, [](A& a) { return &a.depthOrderBias; }, 1, 0.01f, -10000.0f, 10000.0f},
    {"Depth decal bias", A::DepthDecalBias, [](A& a) { return &a.depthDecalBias; }, 1, 0.01f, 0.0f, 1000.0f},
    {"Shadow ray bias", A::ShadowRayBias, [](A& a) { return &a.shadowRayBias; }, 1, 1.0f, 0.0f, 1000.0f},
    {"Self light", A::SelfLight, [](A& a) { return &a.selfLight.x; }, 3, 0.01f, 0.0f, 10.0f},
    {"Diffuse color mix", A::DiffuseColorMix, [](A& a) { return &a.diffuseColorMix.x; }, 4, 0.01f, 0.0f, 1.0f},
    {"Light group mask bits", A::LightGroupMaskBits, nullptr, 0, 0.0f, 0.0f, 0.0f},
};

// A light setting without an enable bit. The lower limit is 0 for every row and is given at the
// call, so only the maximum is stored here.
struct LightRow {
    const char* text;
    const char* id;
    float PresetMaterial::*field;
    float speed;
    float max;
};

const LightRow LightRows[] = {
    {"Light scale", "##lightScale", &PresetMaterial::lightScale, 0.5f, FLT_MAX},
    {"Light prim color tint", "##lightPrimColorTint", &PresetMaterial::lightPrimColorTint, 0.01f, 1.0f},
    {"Light prim alpha attenuation", "##lightPrimAlphaAttenuation", &PresetMaterial::lightPrimAlphaAttenuation, 0.01f,
     1.0f},
    {"Light env color tint", "##lightEnvColorTint", &PresetMaterial::lightEnvColorTint, 0.01f, 1.0f},
    {"Light env alpha attenuation", "##lightEnvAlphaAttenuation", &PresetMaterial::lightEnvAlphaAttenuation, 0.01f,
     1.0f},
};

// Draws the toggle and, while the bit is set, the value beside it. Clearing the bit hides the
// value but leaves it stored, so setting it again brings the same value back.
bool drawAttributeRow(A& attributes, const AttributeRow& row) {
    ImGui::PushID(row.label);
    // Only this row's bit changes: bits that name no field are carried through.
    bool changed = drawBitToggle("", row.label, attributes.enabledAttributes, row.bit);
    // Tested after the toggle, so the value control appears or goes in the same frame as the
    // click.
    if ((attributes.enabledAttributes & row.bit) != 0) {
        ImGui::SameLine();
        if (row.components == 0) {
            // InputInt edits a signed int, so the mask is converted both ways: 0xFFFFFFFF shows as
            // -1, and entering -1 stores 0xFFFFFFFF again.
            int value = int(attributes.lightGroupMaskBits);
            if (ImGui::InputInt("##value", &value, 1, 100)) {
                attributes.lightGroupMaskBits = uint32_t(value);
                changed = true;
            }
        } else if (row.components == 1) {
            changed |= ImGui::DragScalar("##value", ImGuiDataType_Float, row.field(attributes), row.speed, &row.min,
                                         &row.max, "%.3f");
        } else {
            changed |= ImGui::DragScalarN("##value", ImGuiDataType_Float, row.field(attributes), row.components,
                                          row.speed, &row.min, &row.max, "%.3f");
        }
    }
    ImGui::PopID();
    return changed;
}

} // namespace

void inspectMaterialPresets(PresetEditorState& state, std::map<std::string, PresetMaterial>& presets) {
    // The rows come first: a deletion confirmed in a row is only noted there, and the library
    // controls carry it out once the loop over the map has ended.
    state.drawListRows("##materialPresets", presets);
    state.drawLibraryControls(presets, PresetMaterial());
}

bool inspectMaterialPreset(PresetEditorState& state, std::map<std::string, PresetMaterial>& presets,
                           const std::map<std::string, PresetLights>& lightPresets) {
    // An empty name means no selection and is not looked up. A name that a deletion or a loaded
    // library has removed from the map also gives end().
    auto found = state.selectedPresetName.empty() ? presets.end() : presets.find(state.selectedPresetName);
    if (found == presets.end()) {
        return false;
    }
    PresetMaterial& preset = found->second;
    bool changed = false;
    // The preset's name enters the id of every control below, so ImGui does not carry an edit in
    // progress over to another preset when the selection changes.
    ImGui::PushID(found->first.c_str());
    for (const AttributeRow& row : AttributeRows) {
        // The |= operator calls the function even when changed is already true; a short-circuit ||
        // would skip drawing the rows after a changed one.
        changed |= drawAttributeRow(preset.description, row);
    }

    ImGui::NewLine();
    changed |= drawPresetNameCombo("Light preset", preset.lightPresetName, lightPresets);
    // Clearing the light preset hides these settings but keeps their values.
    if (!preset.lightPresetName.empty()) {
        for (const LightRow& row : LightRows) {
            ImGui::TextUnformatted(row.text);
            ImGui::SameLine();
            changed |= ImGui::DragFloat(row.id, &(preset.*row.field), row.speed, 0.0f, row.max, "%.3f");
        }
    }
    ImGui::TextUnformatted("Interpolation");
    ImGui::SameLine();
    changed |= ImGui::Checkbox("##enabled", &preset.interpolationEnabled);
    ImGui::PopID();
    return changed;
}

} // namespace Vexo
