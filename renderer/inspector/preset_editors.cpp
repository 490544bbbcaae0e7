// The draw-call and scene preset editors: the shared list, row buttons, library controls
// and name popup (preset_library.h) over each library, and each kind's details panel.
#include <cfloat>
#include <cstdint>

#include <imgui.h>

#include "renderer/common/preset_editor_state.h"
#include "renderer/inspector/combiner_text.h"
#include "renderer/inspector/preset_library.h"

namespace Vexo {

namespace {

// A drag field over one word of the key: speed 1, no limits, the default format.
template <class T>
bool dragWord(const char* id, T& value) {
    // Every size other than 8 bytes is treated as 32 bits, and ImGui reads and writes through the
    // pointer at that width, so T must be a 4- or 8-byte unsigned integer.
    constexpr ImGuiDataType type = sizeof(T) == 8 ? ImGuiDataType_U64 : ImGuiDataType_U32;
    return ImGui::DragScalar(id, type, &value, 1.0f);
}

// The two cycles' formulas, shown while the Combine label is hovered.
void combineTooltip(const DrawCallKey& key) {
    // This asks about the item submitted last, so the function must be called directly after the
    // label is drawn, before any other control.
    if (!ImGui::IsItemHovered()) {
        return;
    }
    ImGui::BeginTooltip();
    for (uint32_t cycle = 0; cycle < 2; ++cycle) {
        ImGui::Text("Cycle #%u:", cycle);
        ImGui::Text("Color: %s", colorCombinerText(key.combineL, key.combineH, cycle).c_str());
        ImGui::Text("Alpha: %s", alphaCombinerText(key.combineL, key.combineH, cycle).c_str());
    }
    ImGui::EndTooltip();
}

// The tests after the texture hashes, each with the key's words it compares, edited on
// the test's own line.
struct WordRow {
    // Also the id scope of the row, which keeps the check boxes apart although they share one id
    // string.
    const char* label;
    uint64_t bit;
    // A null id ends the row early; the word pointer at the same index is then null too and must
    // not be used.
    const char* ids[2];
    uint32_t DrawCallKey::*words[2];
};

const WordRow WordRows[] = {
    {"Combine",
     DrawCallAttribute::Combine,
     {"##colorCombinerL", "##colorCombinerH"},
     {&DrawCallKey::combineL, &DrawCallKey::combineH}},
    {"Other mode",
     DrawCallAttribute::OtherMode,
     {"##otherModeL", "##otherModeH"},
     {&DrawCallKey::otherModeL, &DrawCallKey::otherModeH}},
    {"Geometry mode",
     DrawCallAttribute::GeometryMode,
     {"##geometryMode", nullptr},
     {&DrawCallKey::geometryMode, nullptr}},
};

} // namespace

// Prepares a new preset from a draw call: the key is copied, and the masks are filled with ones so
// that every bit of the mode words and every test starts enabled. The preset itself is created
// later, when the name popup is confirmed in drawList.
void PresetDrawCallEditor::createFromDrawCall(const DrawCallKey& key) {
    newPresetTemplate.key = key;
    newPresetTemplate.mask.otherModeL = UINT32_MAX;
    newPresetTemplate.mask.otherModeH = UINT32_MAX;
    newPresetTemplate.mask.geometryMode = UINT32_MAX;
    newPresetTemplate.mask.attribute = UINT64_MAX;
    // Only a request: ImGui ties a popup to the window and id scope current at OpenPopup, which
    // must match those of BeginPopupModal, so drawList opens it.
    openNewPresetPopup = true;
    // The popup is drawn from within this window, so the window is expanded and brought to the
    // front.
    ImGui::SetWindowCollapsed(windowTitle, false);
    ImGui::SetWindowFocus(windowTitle);
}

void PresetDrawCallEditor::drawList(PresetDrawCallLibrary& library) {
    const bool rowsChanged = drawListRows("##drawCallPresets", library.presets, &scrollToSelection);
    // Handled between the rows and the library controls: opening clears the selection and the name
    // buffer, and the controls then begin the popup in the same frame.
    if (openNewPresetPopup) {
        openNamePopupForNewPreset();
        openNewPresetPopup = false;
    }
    // The controls are called whether or not a row changed; testing rowsChanged first with ||
    // would leave them undrawn for that frame.
    if (drawLibraryControls(library.presets, newPresetTemplate)) {
        // The draw call's key served one preset; the full masks stay for the next.
        newPresetTemplate.key = DrawCallKey{};
        library.clearCache();
    } else if (rowsChanged) {
        library.clearCache();
    }
}

void PresetDrawCallEditor::drawDetails(PresetDrawCallLibrary& library,
                                       const std::map<std::string, PresetMaterial>& materialPresets) {
    // Looked up by name on each call, so a selection that was deleted or is absent from a loaded
    // library simply shows no details.
    auto found = selectedPresetName.empty() ? library.presets.end() : library.presets.find(selectedPresetName);
    if (found == library.presets.end()) {
        return;
    }
    ImGui::PushID(found->first.c_str());
    PresetDrawCall& preset = found->second;
    DrawCallKey& key = preset.key;
    // A reference into the preset: the toggles below write straight to its mask.
    uint64_t& tests = preset.mask.attribute;
    bool changed = false;

    // Scopes the "##Checkbox" id, which the rows of the word table use as well.
    ImGui::PushID("Texture hashes");
    changed |= drawBitToggle("##Checkbox", "Texture hashes", tests, DrawCallAttribute::TMEMHashes);
    if ((tests & DrawCallAttribute::TMEMHashes) != 0) {
        ImGui::Indent();
        for (int slot = 0; slot < 2; ++slot) {
            // Both fields are labelled "Hash", so the slot number, 0 or 1, is what tells their ids
            // apart.
            ImGui::PushID(slot);
            changed |= dragWord("Hash", key.tmemHashes[size_t(slot)]);
            ImGui::PopID();
        }
        ImGui::Unindent();
    }
    ImGui::PopID();

    for (const WordRow& row : WordRows) {
        ImGui::PushID(row.label);
        changed |= drawBitToggle("##Checkbox", row.label, tests, row.bit);
        if (row.bit == DrawCallAttribute::Combine) {
            // Must directly follow the toggle, whose last item is the label. The tooltip therefore
            // works while the test is off too.
            combineTooltip(key);
        }
        if ((tests & row.bit) != 0) {
            // The null check comes before the word is used: the Geometry mode row draws index 0
            // and stops at index 1, whose member pointer is null.
            for (size_t i = 0; i < 2 && row.ids[i] != nullptr; ++i) {
                ImGui::SameLine();
                changed |= dragWord(row.ids[i], key.*row.words[i]);
            }
        }
        ImGui::PopID();
    }

    changed |= drawPresetNameCombo("Material preset", preset.materialPresetName, materialPresets);

    // The other presets that would see the same draw calls.
    bool listed = false;
    // Only the keys are compared, not the masks or the enabled flags. With A and B sharing a key
    // and C having another, selecting A lists B alone.
    for (const auto& [name, other] : library.presets) {
        if (name == found->first || !(other.key == key)) {
            continue;
        }
        // The heading and indent wait for the first match, so nothing is shown without one; the
        // same flag pairs the Unindent after the loop.
        if (!listed) {
            ImGui::NewLine();
            ImGui::TextUnformatted("Duplicate calls:");
            ImGui::Indent();
            listed = true;
        }
        if (ImGui::Selectable(name.c_str())) {
            // Only the name changes here. The rest of this call still works on the preset found
            // above, and the next call shows the new one, while drawList scrolls its row into
            // view.
            selectedPresetName = name;
            scrollToSelection = true;
            break;
        }
    }
    if (listed) {
        ImGui::Unindent();
    }
    ImGui::PopID();
    if (changed) {
        // The key and mask were edited in place, so the library has to be told separately that its
        // cache no longer fits.
        library.clearCache();
    }
}

bool PresetSceneEditor::drawList(PresetSceneLibrary& library) {
    drawListRows("##scenePresets", library.presets); // nothing reads scene presets: no cache
    // The result covers the library controls alone; ticking a row's check box is not reported.
    return drawLibraryControls(library.presets, PresetScene());
}

namespace {

// One drag field of the scene editor. The value points into the selected preset, so the tables are
// rebuilt on each call and must not outlive it.
struct SceneField {
    const char* label;
    float* value;
    int components;
    float min;
    float max;
};

} // namespace

void PresetSceneEditor::drawDetails(PresetSceneLibrary& library) {
    auto found = selectedPresetName.empty() ? library.presets.end() : library.presets.find(selectedPresetName);
    if (found == library.presets.end()) {
        return;
    }
    ImGui::PushID(found->first.c_str());
    PresetScene& s = found->second;
    ImGui::Checkbox("Estimate Ambient", &s.estimateAmbientLight);
    // The ambient controls depend on the check box above: a single intensity when ambient light is
    // estimated, two colours when it is chosen by hand. The rest table is drawn in both cases.
    const SceneField estimated[] = {{"Ambient Intensity", &s.ambientLightIntensity, 1, 0.0f, FLT_MAX}};
    const SceneField chosen[] = {{"Ambient Base Color", &s.ambientBaseColor.x, 3, 0.0f, 100.0f},
                                 {"Ambient No GI Color", &s.ambientNoGIColor.x, 3, 0.0f, 100.0f}};
    const SceneField rest[] = {
        {"Eye Light Diffuse Color", &s.eyeLightDiffuseColor.x, 3, 0.0f, 100.0f},
        {"Eye Light Specular Color", &s.eyeLightSpecularColor.x, 3, 0.0f, 100.0f},
        {"GI Diffuse Strength", &s.giDiffuseStrength, 1, 0.0f, 100.0f},
        {"GI Background Strength", &s.giBackgroundStrength, 1, 0.0f, 100.0f},
        {"Exposure", &s.tonemapExposure, 1, 0.0f, 20.0f},
        {"White Point", &s.tonemapWhite, 1, 0.0f, 10.0f},
        {"Black Level", &s.tonemapBlack, 1, 0.0f, 10.0f},
        {"Eye Adaption Minimum", &s.minLuminance, 1, -20.0f, 20.0f},
        {"Eye Adaption Range", &s.luminanceRange, 1, -20.0f, 20.0f},
        {"Eye Adaption Update Time", &s.lumaUpdateTime, 1, 0.0f, 4.0f},
    };
    // The label serves as the ImGui id as well, so labels must be unique among the fields drawn
    // together. A colour passes the address of its x and a count of 3.
    const auto draw = [](const SceneField& field) {
        if (field.components == 1) {
            ImGui::DragScalar(field.label, ImGuiDataType_Float, field.value, 0.01f, &field.min, &field.max, "%.3f");
        } else {
            ImGui::DragScalarN(field.label, ImGuiDataType_Float, field.value, field.components, 0.01f, &field.min,
                               &field.max, "%.3f");
        }
    };
    // Reads the flag after the check box has run, so the fields switch in the same frame. The
    // values of the hidden group stay stored.
    if (s.estimateAmbientLight) {
        for (const SceneField& field : estimated) {
            draw(field);
        }
    } else {
        for (const SceneField& field : chosen) {
            draw(field);
        }
    }
    for (const SceneField& field : rest) {
        draw(field);
    }
    ImGui::PopID();
}

} // namespace Vexo
