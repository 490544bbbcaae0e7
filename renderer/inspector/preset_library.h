#pragma once
// Preset library files, one JSON document per preset kind ({"presets": [...]}, each
// element the preset's own members and its "name"; an empty library is null), and the
// list editing every preset view shares: row buttons, the library buttons, the name popup.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "renderer/app/platform_services.h"
#include "renderer/common/preset_editor_state.h"

namespace Vexo {

/// Appends one object per preset, in map order, to root["presets"]; an empty map
/// leaves root as it was (null for a fresh document).
template <class P>
void writePresetLibrary(const std::map<std::string, P>& presets, nlohmann::json& root) {
    for (const auto& [name, preset] : presets) {
        nlohmann::json element = nlohmann::json::object();
        element["name"] = name;
        preset.writeJson(element);
        root["presets"].push_back(std::move(element));
    }
}

/// Adds the presets of a parsed document; a later element replaces an earlier one of the
/// same name, elements with an empty name or that the kind refuses are skipped. A null
/// document is the empty library. Malformed documents raise exceptions, and the presets
/// added before the error stay.
template <class P>
void readPresetLibrary(std::map<std::string, P>& presets, const nlohmann::json& root) {
    if (root.is_null()) {
        return;
    }
    const nlohmann::json& list = root.at("presets");
    if (!list.is_array()) {
        throw std::invalid_argument(std::string("\"presets\" is ") + list.type_name() + ", not an array");
    }
    for (const nlohmann::json& element : list) {
        std::string name = element.at("name").template get<std::string>();
        if (name.empty()) {
            continue;
        }
        P preset;
        if (preset.readJson(element)) {
            presets[name] = std::move(preset);
        }
    }
}

/// Reads the library at `path` and adds its presets. A file that cannot be opened,
/// parsed or read leaves `presets` as it was, says why on standard error and gives
/// false: nothing a file holds escapes as an exception to the thread drawing the tools.
template <class P>
bool loadPresetLibrary(std::map<std::string, P>& presets, const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in.is_open()) {
        std::fprintf(stderr, "Unable to open file at %s.\n", path.string().c_str());
        return false;
    }
    std::map<std::string, P> loaded = presets;
    try {
        // One value is read; whatever follows it is ignored, and comments are refused.
        nlohmann::json root;
        in >> root;
        readPresetLibrary(loaded, root);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Unable to read library at %s: %s\n", path.string().c_str(), error.what());
        return false;
    }
    presets = std::move(loaded);
    return true;
}

/// Writes every preset to `path`, four-space indented with a final newline; false, with
/// a message on standard error, when the file cannot be opened or written.
template <class P>
bool savePresetLibrary(const std::map<std::string, P>& presets, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out.is_open()) {
        std::fprintf(stderr, "Unable to save file to %s.\n", path.string().c_str());
        return false;
    }
    try {
        nlohmann::json root;
        writePresetLibrary(presets, root);
        out << root.dump(4) << '\n';
    } catch (const std::exception&) {
        out.setstate(std::ios::badbit); // a name that is not UTF-8 cannot be written
    }
    out.flush();
    out.close();
    if (out.fail()) {
        std::fprintf(stderr, "Error when saving file to %s.\n", path.string().c_str());
        return false;
    }
    return true;
}

template <class P>
void PresetEditorState::drawRowButtons(std::map<std::string, P>&, const std::string& name) {
    ImGui::SameLine(ImGui::GetWindowWidth() - 130.0f);
    if (ImGui::Button("Rename##preset")) {
        renameRequested = true;
        selectedPresetName = name;
        size_t length = std::min(name.size(), nameBuffer.size() - 1);
        name.copy(nameBuffer.data(), length);
        nameBuffer[length] = '\0';
    }
    ImGui::SameLine();
    if (ImGui::Button("Delete##preset")) {
        ImGui::OpenPopup(deletePresetPopupId);
    }
    if (ImGui::BeginPopupModal(deletePresetPopupId, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("Are you sure you want to delete this preset?");
        if (ImGui::Button("OK##deletePopup")) {
            ImGui::CloseCurrentPopup();
            pendingDeletionName = name;
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel##deletePopup")) {
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

template <class P>
void PresetEditorState::drawLibraryControls(std::map<std::string, P>& presets, const P& templatePreset) {
    if (!pendingDeletionName.empty()) {
        presets.erase(pendingDeletionName);
        if (pendingDeletionName == selectedPresetName) {
            selectedPresetName.clear();
        }
        pendingDeletionName.clear();
    }

    ImGui::NewLine();
    bool newPressed = ImGui::Button("New preset");
    ImGui::SameLine();
    bool loadPressed = ImGui::Button("Load library");
    ImGui::SameLine();
    bool savePressed = ImGui::Button("Save library");

    if (newPressed) {
        ImGui::OpenPopup(newPresetPopupId);
        selectedPresetName.clear();
        nameBuffer[0] = '\0';
    }
    if (renameRequested) {
        ImGui::OpenPopup(newPresetPopupId);
        renameRequested = false;
    }
    const std::vector<FileFilter> filters{{"JSON", "json"}};
    if (loadPressed) {
        lastLibraryPath = FileDialog::getOpenFilename(filters);
        if (!lastLibraryPath.empty()) {
            // Loaded aside, so that a file that fails leaves the presets in memory as they were.
            std::map<std::string, P> loaded;
            if (loadPresetLibrary(loaded, lastLibraryPath)) {
                presets = std::move(loaded);
            }
        }
    }
    if (savePressed) {
        lastLibraryPath = FileDialog::getSaveFilename(filters);
        if (!lastLibraryPath.empty()) {
            savePresetLibrary(presets, lastLibraryPath);
        }
    }

    if (ImGui::BeginPopupModal(newPresetPopupId, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::InputText("##newPresetName", nameBuffer.data(), nameBuffer.size());
        const std::string name(nameBuffer.data());
        const bool valid = !name.empty();
        const bool differs = name != selectedPresetName;
        const bool used = differs && presets.count(name) != 0;
        ImGui::BeginDisabled(!valid || used);
        if (ImGui::Button("OK")) {
            if (selectedPresetName.empty()) {
                presets.emplace(name, templatePreset);
            } else if (differs) {
                auto node = presets.extract(selectedPresetName);
                if (!node.empty()) {
                    node.key() = name;
                    presets.insert(std::move(node));
                }
                selectedPresetName = name;
            }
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
}

} // namespace Vexo
