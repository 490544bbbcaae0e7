#pragma once
// What a preset list of the developer tools remembers between frames, one record per
// preset kind, owned by the renderer state beside the preset maps. The drawing members
// are templates over the preset kind, defined with Dear ImGui by the inspector layer
// (renderer/inspector/preset_library.h), the only place that calls them.
#include <array>
#include <filesystem>
#include <map>
#include <string>

namespace Vexo {

struct PresetEditorState {
    char newPresetPopupId[32] = "New preset name"; // id and title of the name popup
    char deletePresetPopupId[32] = "Delete preset"; // id and title of a row's confirmation
    std::string selectedPresetName;                 // empty: none
    std::string pendingDeletionName;                // confirmed in a row, erased after the list
    std::array<char, 256> nameBuffer{};             // the name popup's text
    bool renameRequested = false;                   // open the name popup for a rename next
    std::filesystem::path lastLibraryPath;          // the last dialog's answer, empty when cancelled

    /// The Rename and Delete buttons of one list row and that row's confirmation popup.
    template <class P>
    void drawRowButtons(std::map<std::string, P>& presets, const std::string& name);
    /// Carries out a pending deletion, then draws "New preset", "Load library" and
    /// "Save library" with their dialogs and the name popup.
    template <class P>
    void drawLibraryControls(std::map<std::string, P>& presets, const P& templatePreset);
};

/// The light preset list's record: the preset selection of every list, and the light
/// selected inside that preset.
struct LightPresetEditorState : PresetEditorState {
    std::string selectedLightName; // empty: none
    bool skipGizmoOnce = false;    // a marker was clicked: the next editor frame draws no gizmo
};

} // namespace Vexo
