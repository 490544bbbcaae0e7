// The game editor's "Presets" tab and the preset library windows it opens: each window
// shows its library's list with the library controls on the left and the selected
// preset's details on the right.
#include <imgui.h>

#include "renderer/inspector/game_editor.h"
#include "renderer/inspector/game_editor_tabs.h"
#include "renderer/inspector/light_presets.h"
#include "renderer/inspector/material_presets.h"
#include "renderer/inspector/scene_overlay.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace {

constexpr const char* SceneWindowTitle = "Scene library";
constexpr const char* MaterialWindowTitle = "Material library";
constexpr const char* LightWindowTitle = "Light library";

// A window `title` while `open`, its close button clearing it: `list` in the left half,
// `details` in the right.
template <typename List, typename Details>
void presetWindow(const char* title, bool& open, List list, Details details) {
    if (!open) {
        return;
    }
    ImGui::SetNextWindowSize(ImVec2(900.0f, 500.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin(title, &open)) {
        ImGui::BeginChild("##list", ImVec2(ImGui::GetContentRegionAvail().x * 0.5f, 0.0f));
        list();
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("##details");
        details();
        ImGui::EndChild();
    }
    ImGui::End();
}

void openButton(const char* label, const char* title, bool& open) {
    if (ImGui::Button(label)) {
        open = true;
        ImGui::SetWindowFocus(title);
    }
}

} // namespace

void drawPresetsTab(State& state, GameEditor::PresetWindows& windows) {
    openButton("Draw call presets", state.presetDrawCallEditor.windowTitle, windows.drawCalls);
    openButton("Scene presets", SceneWindowTitle, windows.scenes);
    openButton("Material presets", MaterialWindowTitle, windows.materials);
    openButton("Light presets", LightWindowTitle, windows.lights);
}

void GameEditor::drawPresetWindows(State& state) {
    PresetDrawCallEditor& drawCalls = state.presetDrawCallEditor;
    // A draw call turned into a preset asks for its name in this window.
    presetWindows.drawCalls |= drawCalls.openNewPresetPopup;
    presetWindow(
        drawCalls.windowTitle, presetWindows.drawCalls, [&] { drawCalls.drawList(state.presetDrawCalls); },
        [&] { drawCalls.drawDetails(state.presetDrawCalls, state.presetMaterials); });
    presetWindow(
        SceneWindowTitle, presetWindows.scenes, [&] { state.presetSceneEditor.drawList(state.presetScenes); },
        [&] { state.presetSceneEditor.drawDetails(state.presetScenes); });
    presetWindow(
        MaterialWindowTitle, presetWindows.materials,
        [&] { inspectMaterialPresets(state.presetMaterialEditor, state.presetMaterials); },
        [&] {
            const std::string& name = state.presetMaterialEditor.selectedPresetName;
            if (inspectMaterialPreset(state.presetMaterialEditor, state.presetMaterials, state.presetLights)) {
                // The draw calls the preset is applied to see the edit from the next frame.
                state.presetDrawCalls.updateMaterial(name, state.presetMaterials.at(name));
            }
        });
    if (presetWindows.lights) {
        // The lights' markers and gizmo are drawn through the camera of the frame.
        if (const Workload* frame = state.currentWorkload(); frame != nullptr) {
            const ImVec2 display = ImGui::GetIO().DisplaySize;
            setCameraFromFrame(SceneOverlay::current().view, *frame, float2{0.0f, 0.0f}, float2{display.x, display.y});
        }
    }
    presetWindow(
        LightWindowTitle, presetWindows.lights,
        [&] { inspectLightPresets(state.presetLightEditor, state.presetLights); },
        [&] { inspectLightPreset(state.presetLightEditor, state.presetLights); });
}

} // namespace Vexo
