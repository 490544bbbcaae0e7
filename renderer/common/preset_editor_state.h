#pragma once
// What a preset list of the developer tools remembers between frames, one record per
// preset kind, owned by the renderer state beside the preset maps. The drawing members
// are defined with Dear ImGui by the inspector layer (renderer/inspector/preset_library.h
// for the templates over the preset kind, preset_editors.cpp for the draw-call and scene
// editors), the only place that calls them.
#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "renderer/common/draw_call_presets.h"
#include "renderer/common/presets.h"

namespace Vexo {

struct PresetEditorState {
    char newPresetPopupId[32] = "New preset name"; // id and title of the name popup
    char deletePresetPopupId[32] = "Delete preset"; // id and title of a row's confirmation
    std::string selectedPresetName;                 // empty: none
    std::string pendingDeletionName;                // confirmed in a row, erased after the list
    std::array<char, 256> nameBuffer{};             // the name popup's text
    bool renameRequested = false;                   // open the name popup for a rename next
    std::filesystem::path lastLibraryPath;          // the last dialog's answer, empty when cancelled

    /// The list box `listId` (full width, the available height less 64 pixels) with one
    /// row per preset: its "##enabled" check box, its selectable name and the row buttons.
    /// With `scrollToSelection` set, the selected row is scrolled to the top and the flag
    /// cleared. True when a check box changed or a row's buttons changed something.
    template <class P>
    bool drawListRows(const char* listId, std::map<std::string, P>& presets, bool* scrollToSelection = nullptr);
    /// The Rename and Delete buttons of one list row and that row's confirmation popup;
    /// true when Rename was pressed or the deletion confirmed.
    template <class P>
    bool drawRowButtons(std::map<std::string, P>& presets, const std::string& name);
    /// Carries out a pending deletion, then draws "New preset", "Load library" and
    /// "Save library" with their dialogs and the name popup; true when the presets may
    /// have changed (a deletion, a load, a save, or OK in the name popup).
    template <class P>
    bool drawLibraryControls(std::map<std::string, P>& presets, const P& templatePreset);
    /// Opens the name popup to create a preset: no selection, an empty name.
    void openNamePopupForNewPreset();
};

/// The light preset list's record: the preset selection of every list, and the light
/// selected inside that preset.
struct LightPresetEditorState : PresetEditorState {
    std::string selectedLightName; // empty: none
    bool skipGizmoOnce = false;    // a marker was clicked: the next editor frame draws no gizmo
};

/// The draw-call preset list and details, drawn in the window `windowTitle`. Presets made
/// in the name popup copy `newPresetTemplate`, which a draw call turned into a preset
/// fills with its key and full masks. Every change clears the library's match cache.
struct PresetDrawCallEditor : PresetEditorState {
    char windowTitle[32] = "Draw call library";
    PresetDrawCall newPresetTemplate;
    bool openNewPresetPopup = false; // the next drawList opens the name popup
    bool scrollToSelection = false;  // the next drawList scrolls the selected row into view

    /// The name popup opens in the next drawList to make a preset of the call's key,
    /// with every test on and full masks; the window is expanded and focused.
    void createFromDrawCall(const DrawCallKey& key);
    void drawList(PresetDrawCallLibrary& library);
    /// The selected preset's tests and values, its material preset and the presets with
    /// the same key; nothing while the selection names no preset.
    void drawDetails(PresetDrawCallLibrary& library, const std::map<std::string, PresetMaterial>& materialPresets);
};

/// The scene preset list and details; nothing is notified of changes (the renderer does
/// not read scene presets).
struct PresetSceneEditor : PresetEditorState {
    /// True when the library controls changed the library.
    bool drawList(PresetSceneLibrary& library);
    void drawDetails(PresetSceneLibrary& library);
};

} // namespace Vexo
