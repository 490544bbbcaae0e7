/*
 * Draws the two panes of the light library and the matching shapes in the scene. The panes share a
 * LightPresetEditorState, which holds the selection as a preset name and a light name: a list row
 * or a click on a marker sets them, and the details pane looks them up in the presets map on each
 * call. Edits go straight into that map. Shapes go to the current SceneOverlay, whose view must be
 * set for the frame beforehand, as marker sizes and new lights' positions come from it. The list
 * has to run before the details for a marker click to hold back the gizmo in the same frame.
 */
#include "renderer/inspector/light_presets.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <imgui.h>

#include "renderer/inspector/preset_library.h"
#include "renderer/inspector/scene_overlay.h"

namespace Vexo {

namespace {

using L = LightAttributes;

// One drag control of the details pane, kept as table data: field turns a light into the address
// to edit, so one table serves whichever light is selected.
struct LightControl {
    const char* label;
    // For three components this is the address of x, and DragFloat3 also writes the two floats
    // after it, so x, y and z have to be adjacent.
    float* (*field)(L&);
    int components;
    float speed;
    float min;
    float max;
};

// The controls above the falloff cosine, whose upper limit is the maximum cosine, and
// those below it; the group bits come last as an integer input.
const LightControl UpperControls[] = {
    {"Position", [](L& l) { return &l.position.x; }, 3, 1.0f, 0.0f, 0.0f},
    {"Direction", [](L& l) { return &l.direction.x; }, 3, 1.0f, 0.0f, 0.0f},
    {"Diffuse color", [](L& l) { return &l.diffuseColor.x; }, 3, 0.01f, 0.0f, 0.0f},
    {"Attenuation radius", [](L& l) { return &l.attenuationRadius; }, 1, 1.0f, 0.0f, FLT_MAX},
    {"Point radius", [](L& l) { return &l.pointRadius; }, 1, 1.0f, 0.0f, FLT_MAX},
    {"Spot maximum cosine", [](L& l) { return &l.spotMaxCosine; }, 1, 0.005f, -1.0f, 1.0f},
};

const LightControl LowerControls[] = {
    {"Specular color", [](L& l) { return &l.specularColor.x; }, 3, 0.01f, 0.0f, 0.0f},
    {"Shadow offset", [](L& l) { return &l.shadowOffset; }, 1, 1.0f, 0.0f, FLT_MAX},
    {"Attenuation exponent", [](L& l) { return &l.attenuationExponent; }, 1, 0.01f, 0.0f, 256.0f},
    {"Flicker intensity", [](L& l) { return &l.flickerIntensity; }, 1, 0.01f, 0.0f, 1.0f},
};

// Vectors drag without limits (ImGui treats min == max as none).
void drawControl(L& light, const LightControl& control) {
    if (control.components == 3) {
        ImGui::DragFloat3(control.label, control.field(light), control.speed, 0.0f, 0.0f, "%.3f");
    } else {
        ImGui::DragFloat(control.label, control.field(light), control.speed, control.min, control.max, "%.3f");
    }
}

const float4 DirectionLineColor{0.6f, 0.75f, 0.9f, 1.0f};
const float4 DirectionTipColor{0.9f, 0.75f, 0.6f, 1.0f};
const float4 MaxConeColor{1.0f, 0.6f, 0.6f, 1.0f};
const float4 FalloffConeColor{0.6f, 1.0f, 0.6f, 1.0f};

// The marker of one light in the list; clicking it selects the light.
void drawMarker(LightPresetEditorState& state, const std::string& presetName, const std::string& lightName,
                const LightAttributes& light, bool hasRay, const Ray& ray) {
    SceneOverlay& overlay = SceneOverlay::current();
    float4 color = lightMarkerColor(light);
    const float size = overlay.view.markerSize(light.position);
    const bool hit = hasRay && rayHitsSphere(ray, light.position, size);
    color.w = hit ? 1.0f : 0.5f;
    if (hit && overlay.clicked()) {
        state.selectedPresetName = presetName;
        state.selectedLightName = lightName;
        // Read by inspectLightPreset, which then leaves the gizmo out once. Selecting through a
        // list row does not set it, as that click is not in the scene.
        state.skipGizmoOnce = true;
    }
    overlay.setColor(color);
    overlay.filledSphere(light.position, size);
    overlay.setAlpha(1.0f);
}

// Draws the rows first and the buttons after them, so the map gains or loses lights only once the
// loop is over; erasing the current entry inside the loop would invalidate its iterator.
void drawPresetLights(LightPresetEditorState& state, const std::string& presetName, PresetLights& preset) {
    SceneOverlay& overlay = SceneOverlay::current();
    Ray ray;
    const bool hasRay = overlay.cursorRay(ray);
    for (auto& [lightName, entry] : preset.lights) {
        drawMarker(state, presetName, lightName, entry.description, hasRay, ray);
        ImGui::PushID(lightName.c_str());
        ImGui::Checkbox("##enabled", &entry.enabled);
        ImGui::SameLine();
        const bool selected = presetName == state.selectedPresetName && lightName == state.selectedLightName;
        if (ImGui::Selectable(lightName.c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick)) {
            state.selectedPresetName = presetName;
            state.selectedLightName = lightName;
        }
        ImGui::PopID();
    }

    if (ImGui::Button("New##light")) {
        const std::string name = uniqueLightName(preset.lights, "point_00");
        LightEntry entry;
        LightAttributes& light = entry.description;
        light.position = overlay.view.viewOrigin - overlay.view.viewDirection * 150.0f;
        light.direction = float3{0.0f, -1.0f, 0.0f};
        light.pointRadius = 15.0f;
        entry.enabled = true;
        // operator[] and the assignment would overwrite a light of the same name, so this depends
        // on uniqueLightName returning a free one.
        preset.lights[name] = entry;
        state.selectedLightName = name;
        state.selectedPresetName = presetName;
    }
    // Worked out after the New button, so a light just added already counts. A selection in
    // another preset leaves this preset's buttons disabled.
    const bool lightSelected =
        state.selectedPresetName == presetName && preset.lights.count(state.selectedLightName) != 0;
    ImGui::BeginDisabled(!lightSelected);
    ImGui::SameLine();
    if (ImGui::Button("Duplicate##light") && lightSelected) {
        const std::string name = uniqueLightName(preset.lights, state.selectedLightName);
        const LightEntry copy = preset.lights.at(state.selectedLightName);
        preset.lights[name] = copy;
        state.selectedLightName = name;
        state.selectedPresetName = presetName;
    }
    ImGui::SameLine();
    if (ImGui::Button("Delete##light") && lightSelected) {
        preset.lights.erase(state.selectedLightName);
        state.selectedLightName.clear();
        state.selectedPresetName.clear();
    }
    ImGui::EndDisabled();
}

} // namespace

// Scales the diffuse color to unit length, so the marker shows the hue whatever the intensity: (3,
// 0, 4) has length 5 and gives (0.6, 0, 0.8).
float4 lightMarkerColor(const LightAttributes& light) {
    const float l = length(light.diffuseColor);
    // Written as a negated comparison so that NaN is caught along with zero; black, NaN and
    // infinite colors become grey.
    if (!(l > 0.0f) || !std::isfinite(l)) {
        return float4{0.5f, 0.5f, 0.5f, 1.0f};
    }
    const float3 c = light.diffuseColor * (1.0f / l);
    return float4{c.x, c.y, c.z, 1.0f};
}

// Draws 20 rings, each 0.15 of the direction's length further from position and wider in
// proportion. A cosine of -0.5 gives acos(0.5) = 60 degrees and a spread of about 1.73, so with a
// unit direction ring 10 lies at 1.5 with radius 2.6. The cosine has to be negative: at 0 the
// angle reaches 90 degrees, where the tangent has no finite value, and above 0 the tangent is
// negative.
void drawSpotCone(const float3& position, const float3& direction, float cosine) {
    SceneOverlay& overlay = SceneOverlay::current();
    const float spread = std::tan(std::acos(std::clamp(-cosine, -1.0f, 1.0f)));
    const float step = 0.15f * length(direction);
    for (int i = 0; i < 20; ++i) {
        overlay.circle(position + direction * (0.15f * float(i)), direction, float(i) * step * spread);
    }
}

void inspectLightPresets(LightPresetEditorState& state, std::map<std::string, PresetLights>& presets) {
    SceneOverlay& overlay = SceneOverlay::current();
    const bool sorting = overlay.setSorting(true);
    if (ImGui::BeginListBox("##lightPresets", ImVec2(0.0f, ImGui::GetContentRegionAvail().y - 64.0f))) {
        for (auto& [presetName, preset] : presets) {
            ImGui::PushID(presetName.c_str());
            ImGui::Checkbox("##enabled", &preset.enabled);
            ImGui::SameLine();
            const bool open = ImGui::CollapsingHeader(presetName.c_str(), ImGuiTreeNodeFlags_AllowItemOverlap);
            state.drawRowButtons(presets, presetName);
            if (open) {
                ImGui::Indent();
                drawPresetLights(state, presetName, preset);
                ImGui::Unindent();
            }
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }
    overlay.setSorting(sorting);
    state.drawLibraryControls(presets, PresetLights());
}

void inspectLightPreset(LightPresetEditorState& state, std::map<std::string, PresetLights>& presets) {
    if (state.selectedPresetName.empty() || state.selectedLightName.empty()) {
        return;
    }
    auto preset = presets.find(state.selectedPresetName);
    if (preset == presets.end()) {
        return;
    }
    std::map<std::string, LightEntry>& lights = preset->second.lights;
    auto found = lights.find(state.selectedLightName);
    if (found == lights.end()) {
        return;
    }

    std::array<char, 256> name{};
    // At most 255 bytes are copied; the buffer starts zero-filled, so its last byte stays the
    // terminator.
    const size_t nameLength = std::min(found->first.size(), name.size() - 1);
    std::memcpy(name.data(), found->first.data(), nameLength);
    // Stays outside the PushID below: the light's name changes with each accepted keystroke, and a
    // field whose ID contained it would lose focus while typing.
    ImGui::InputText("Name", name.data(), name.size());
    const std::string edited(name.data());
    if (edited != found->first) {
        if (edited.empty()) {
            ImGui::TextUnformatted("Please enter a valid name.");
        } else if (lights.count(edited) != 0) {
            ImGui::TextUnformatted("That name is already being used.");
        } else {
            // Map keys are const, so the rename goes through the extracted node, and the entry
            // itself is neither copied nor moved. found is then taken from the insertion for the
            // code below, and the selection has to follow the new name or the next lookup would
            // fail.
            auto node = lights.extract(found);
            node.key() = edited;
            found = lights.insert(std::move(node)).position;
            state.selectedLightName = edited;
        }
    }

    LightAttributes& light = found->second.description;
    const std::string scope = state.selectedPresetName + "_" + state.selectedLightName;
    ImGui::PushID(scope.c_str());
    for (const LightControl& control : UpperControls) {
        drawControl(light, control);
    }
    ImGui::DragFloat("Spot falloff cosine", &light.spotFalloffCosine, 0.005f, -1.0f, light.spotMaxCosine, "%.3f");
    for (const LightControl& control : LowerControls) {
        drawControl(light, control);
    }
    // The casts to int and back keep the 32 bits, so a mask with all of them set is shown as -1.
    int groupBits = int(light.groupBits);
    if (ImGui::InputInt("Group bits", &groupBits, 1, 100)) {
        light.groupBits = uint32_t(groupBits);
    }
    // Lowering the maximum can leave the falloff above it: a falloff of -0.2 with the maximum
    // dragged to -0.5 becomes -0.5. The limit given to the drag control acts only while the
    // falloff itself is edited.
    light.spotFalloffCosine = std::min(light.spotFalloffCosine, light.spotMaxCosine);

    SceneOverlay& overlay = SceneOverlay::current();
    if (state.skipGizmoOnce) {
        // The click that picked the light must not also grab the gizmo.
        state.skipGizmoOnce = false;
    } else {
        overlay.setAlpha(1.0f);
        // GetID hashes within the pushed scope, so each light has its own gizmo ID.
        overlay.translationGizmo(ImGui::GetID("GizmoPosition"), light.position);
        if (light.isSpot()) {
            const float3 tip = light.position + light.direction;
            overlay.setColor(DirectionLineColor);
            overlay.line(light.position, tip, 5.0f);
            overlay.setColor(DirectionTipColor);
            overlay.filledSphere(tip, overlay.view.markerSize(tip));
            if (light.spotMaxCosine < 0.0f) {
                overlay.setColor(MaxConeColor);
                drawSpotCone(light.position, light.direction, light.spotMaxCosine);
            }
            if (light.spotFalloffCosine < 0.0f) {
                overlay.setColor(FalloffConeColor);
                drawSpotCone(light.position, light.direction, light.spotFalloffCosine);
            }
        }
    }

    float4 color = lightMarkerColor(light);
    // Drawn even when the gizmo is skipped. The spheres share the marker's color, and the falling
    // alphas tell attenuation, point and shadow radius apart.
    const float radii[3] = {light.attenuationRadius, light.pointRadius, light.shadowOffset};
    const float alphas[3] = {1.0f, 0.75f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        color.w = alphas[i];
        overlay.setColor(color);
        overlay.wireSphere(light.position, radii[i]);
    }
    overlay.setAlpha(1.0f);
    ImGui::PopID();
}

} // namespace Vexo
