/*
 * Supplies the templates that list, rename, delete, create, load and save presets in a map from
 * name to preset, whatever the preset type. PresetEditorState carries the requests between them: a
 * row records a rename or a deletion, and the library controls act on it afterwards. The rows must
 * therefore be drawn before the controls, in the same window and id scope. One name popup serves
 * both creating and renaming, and an empty selection is what marks a creation.
 */
#pragma once
// The list editing every preset view shares: the list rows, row buttons, the library
// buttons and the name popup; and the library files they load and save
// (renderer/common/preset_library_file.h).
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <imgui.h>

#include "renderer/app/platform_services.h"
#include "renderer/common/preset_editor_state.h"
#include "renderer/common/preset_library_file.h"

namespace Vexo {

// Clearing the selection makes the popup's OK create a preset instead of renaming one. Call it in
// the id scope where drawLibraryControls is called, or the popup will not appear.
inline void PresetEditorState::openNamePopupForNewPreset() {
    ImGui::OpenPopup(newPresetPopupId);
    selectedPresetName.clear();
    nameBuffer[0] = '\0';
}

/// A check box `checkboxId` showing whether `bit` is set in `bits` and writing it back,
/// then on the same line `label`, disabled while the bit is clear; true when toggled.
template <class Bits>
bool drawBitToggle(const char* checkboxId, const char* label, Bits& bits, Bits bit) {
    bool ticked = (bits & bit) != 0;
    const bool toggled = ImGui::Checkbox(checkboxId, &ticked);
    if (toggled) {
        // With bits 0101 and bit 0100, unticking leaves 0001 and ticking again restores 0101; the
        // other bits are kept. The casts undo the promotion to int that narrow types undergo.
        bits = ticked ? Bits(bits | bit) : Bits(bits & ~bit);
    }
    ImGui::SameLine();
    if (ticked) {
        ImGui::TextUnformatted(label);
    } else {
        // TextDisabled takes a format string, so the label goes in as an argument and a percent
        // sign in it is printed as it is.
        ImGui::TextDisabled("%s", label);
    }
    return toggled;
}

/// A combo `label` choosing a preset of `presets` by name into `name`, with "Clear" first
/// to choose none; the chosen item takes the default focus. True when a choice was made.
template <class P>
bool drawPresetNameCombo(const char* label, std::string& name, const std::map<std::string, P>& presets) {
    bool changed = false;
    // The closed combo shows the stored name even when no preset has it. EndCombo may be called
    // only after BeginCombo has returned true.
    if (!ImGui::BeginCombo(label, name.c_str())) {
        return changed;
    }
    if (ImGui::Selectable("Clear")) {
        name.clear();
        changed = true;
    }
    for (const auto& entry : presets) {
        const bool current = entry.first == name;
        if (ImGui::Selectable(entry.first.c_str(), current)) {
            name = entry.first;
            changed = true;
        }
        if (current) {
            ImGui::SetItemDefaultFocus();
        }
    }
    ImGui::EndCombo();
    return changed;
}

// Returns true when a check box or row button acted; merely selecting a row does not count.
// Neither this loop nor the row buttons add or erase entries, which keeps the iteration and the
// name references valid.
template <class P>
bool PresetEditorState::drawListRows(const char* listId, std::map<std::string, P>& presets, bool* scrollToSelection) {
    bool changed = false;
    // Leaves 64 pixels below the list for the library buttons.
    if (!ImGui::BeginListBox(listId, ImVec2(0.0f, ImGui::GetContentRegionAvail().y - 64.0f))) {
        return changed;
    }
    for (auto& [name, preset] : presets) {
        ImGui::PushID(name.c_str());
        changed |= ImGui::Checkbox("##enabled", &preset.enabled);
        ImGui::SameLine();
        const bool selected = name == selectedPresetName;
        // The selectable spans the whole row, so overlap must be allowed for the buttons drawn
        // over it later to receive clicks.
        if (ImGui::Selectable(name.c_str(), selected, ImGuiSelectableFlags_AllowItemOverlap)) {
            selectedPresetName = name;
        }
        // A one-time request, cleared once the selected row has been scrolled to the top. Left
        // set, it would pull the list back on every frame.
        if (selected && scrollToSelection != nullptr && *scrollToSelection) {
            ImGui::SetScrollHereY(0.0f);
            *scrollToSelection = false;
        }
        changed |= drawRowButtons(presets, name);
        ImGui::PopID();
    }
    ImGui::EndListBox();
    return changed;
}

// The map parameter is there only to deduce P: both buttons just record what is wanted.
template <class P>
bool PresetEditorState::drawRowButtons(std::map<std::string, P>&, const std::string& name) {
    bool changed = false;
    // Places the buttons 130 pixels from the right edge: in a list 400 wide they start at x = 270.
    ImGui::SameLine(ImGui::GetWindowWidth() - 130.0f);
    if (ImGui::Button("Rename##preset")) {
        renameRequested = true;
        selectedPresetName = name;
        // One place is kept for the terminator, so a name longer than the buffer is cut to its
        // size minus one.
        size_t length = std::min(name.size(), nameBuffer.size() - 1);
        name.copy(nameBuffer.data(), length);
        nameBuffer[length] = '\0';
        changed = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Delete##preset")) {
        // Opened and begun inside the row's id scope, so each row has its own confirmation
        // although the id string is shared.
        ImGui::OpenPopup(deletePresetPopupId);
    }
    if (ImGui::BeginPopupModal(deletePresetPopupId, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("Are you sure you want to delete this preset?");
        if (ImGui::Button("OK##deletePopup")) {
            ImGui::CloseCurrentPopup();
            // Erasing here would destroy the entry the caller's loop is standing on.
            pendingDeletionName = name;
            changed = true;
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel##deletePopup")) {
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    return changed;
}

// Carries out pending requests, then draws the buttons and the name popup. True means that an
// action was completed, which includes a save that altered no preset.
template <class P>
bool PresetEditorState::drawLibraryControls(std::map<std::string, P>& presets, const P& templatePreset) {
    bool changed = false;
    // The row loop is over by now, so the entry can be erased; a selection naming it is cleared as
    // well.
    if (!pendingDeletionName.empty()) {
        presets.erase(pendingDeletionName);
        if (pendingDeletionName == selectedPresetName) {
            selectedPresetName.clear();
        }
        pendingDeletionName.clear();
        changed = true;
    }

    ImGui::NewLine();
    bool newPressed = ImGui::Button("New preset");
    ImGui::SameLine();
    bool loadPressed = ImGui::Button("Load library");
    ImGui::SameLine();
    bool savePressed = ImGui::Button("Save library");

    if (newPressed) {
        openNamePopupForNewPreset();
    }
    // The Rename button sits in a row's id scope inside the list box, where OpenPopup would
    // address a different popup, so the request is carried here.
    if (renameRequested) {
        ImGui::OpenPopup(newPresetPopupId);
        renameRequested = false;
    }
    const std::vector<FileFilter> filters{{"JSON", "json"}};
    if (loadPressed) {
        // An empty path is taken to mean that no file was chosen, and nothing is loaded.
        lastLibraryPath = FileDialog::getOpenFilename(filters);
        if (!lastLibraryPath.empty()) {
            // Loaded aside, so that a file that fails leaves the presets in memory as they were.
            std::map<std::string, P> loaded;
            if (loadPresetLibrary(loaded, lastLibraryPath)) {
                presets = std::move(loaded);
            }
            changed = true;
        }
    }
    if (savePressed) {
        lastLibraryPath = FileDialog::getSaveFilename(filters);
        if (!lastLibraryPath.empty()) {
            savePresetLibrary(presets, lastLibraryPath);
            changed = true;
        }
    }

    if (ImGui::BeginPopupModal(newPresetPopupId, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::InputText("##newPresetName", nameBuffer.data(), nameBuffer.size());
        const std::string name(nameBuffer.data());
        const bool valid = !name.empty();
        const bool differs = name != selectedPresetName;
        // Keeping the old name is allowed in a rename. Renaming Gold to Silver while Silver exists
        // disables OK, so the insertions below do not meet a taken name.
        const bool used = differs && presets.count(name) != 0;
        ImGui::BeginDisabled(!valid || used);
        if (ImGui::Button("OK")) {
            if (selectedPresetName.empty()) {
                presets.emplace(name, templatePreset);
            } else if (differs) {
                // Moving the map node changes the key without copying the preset. The node is
                // empty if the selected name is no longer in the map.
                auto node = presets.extract(selectedPresetName);
                if (!node.empty()) {
                    node.key() = name;
                    presets.insert(std::move(node));
                }
                // The selection follows the preset to its new name; the details panel finds it by
                // that name.
                selectedPresetName = name;
            }
            changed = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) {
            ImGui::CloseCurrentPopup();
        }
        if (!valid) {
            ImGui::TextUnformatted("Please enter a valid name.");
        } else if (used) {
            ImGui::TextUnformatted("That name is already being used.");
        }
        ImGui::EndPopup();
    }
    return changed;
}

} // namespace Vexo
