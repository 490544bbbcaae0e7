/*
 * Draws one frame of the texture panel and passes the user's edits on to the texture cache. The
 * state needed for a decision is copied out under the texture lock by `packStateOf` and
 * `replacementOf`, and the lock is released before any widget, file dialog or changing call runs.
 * `replace` opens a popup by name when it refuses, and the `messagePopup` calls further down the
 * same frame show it. Nothing edited is kept here: the next frame reads the cache again.
 */
#include "renderer/inspector/texture_replacement_panel.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <imgui.h>

#include "renderer/app/platform_services.h"
#include "renderer/textures/texture_cache.h"

namespace Vexo {

namespace {

// What the panel reads of the registry, copied under the texture lock: a pack load on
// another thread holds the lock for the whole load, so the panel never sees half of one.
struct PackState {
    // `hashVersion` and `directory` are filled only when this is true; otherwise they stay 0 and
    // empty.
    bool singleDirectory = false;
    uint32_t hashVersion = 0;
    std::filesystem::path directory;
};

PackState packStateOf(TextureCache& cache) {
    PackState state;
    std::lock_guard lock(cache.textureLock());
    const ReplacementRegistry& registry = cache.map().replacementRegistry;
    // An editable registry is not enough: with two sources there would be no single folder for a
    // new path to be relative to.
    state.singleDirectory = registry.editable && registry.packSources.size() == 1;
    if (state.singleDirectory) {
        state.hashVersion = registry.database.configuration.hashVersion;
        state.directory = registry.packSources[0].location;
    }
    return state;
}

// The replacement of the last loaded pack that holds the hash; false when none does.
bool replacementOf(TextureCache& cache, uint64_t hash, PackIndexEntry& entry) {
    std::lock_guard lock(cache.textureLock());
    const ReplacementRegistry& registry = cache.map().replacementRegistry;
    // Walks from the last pack to the first, so that a later pack overrides an earlier one for the
    // same hash.
    for (size_t pack = registry.packIndexes.size(); pack-- > 0;) {
        auto found = registry.packIndexes[pack].find(hash);
        if (found != registry.packIndexes[pack].end()) {
            entry = found->second;
            // The first pack that lists the hash decides. An entry whose own hash is 0 counts as
            // no replacement, and earlier packs are not asked. `entry` has been overwritten even
            // then, so callers must look at the result first.
            return entry.hash != 0;
        }
    }
    return false;
}

// The file relative to the pack's folder, ".." components allowed; empty when there is no
// such path (another root).
std::filesystem::path relativeToPack(const std::filesystem::path& file, const std::filesystem::path& directory) {
    std::error_code error;
    // `weakly_canonical` accepts paths whose last parts do not exist, and the error code replaces
    // an exception. Both paths are resolved, so a folder reached through a symbolic link still
    // matches.
    const std::filesystem::path canonicalFile = std::filesystem::weakly_canonical(file, error);
    if (error) {
        return {};
    }
    const std::filesystem::path canonicalDirectory = std::filesystem::weakly_canonical(directory, error);
    if (error) {
        return {};
    }
    // For the pack /packs/a, the file /packs/a/tex/x.png becomes tex/x.png and /packs/b/x.png
    // becomes ../b/x.png.
    return canonicalFile.lexically_relative(canonicalDirectory);
}

// Has to run in every frame, opened or not: ImGui shows the modal only after `OpenPopup` was
// called with the same id at the same level of the ID stack.
void messagePopup(const char* id, const char* message, const char* button) {
    const ImVec2 centre(ImGui::GetWindowPos().x + ImGui::GetWindowWidth() * 0.5f,
                        ImGui::GetWindowPos().y + ImGui::GetWindowHeight() * 0.5f);
    // The pivot of 0.5 centres the popup on the panel's window. The position is set only on
    // appearing, so the user can drag the popup away afterwards.
    ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // The null pointer leaves out the title bar's close button.
    if (ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(message);
        if (ImGui::Button(button)) {
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

// `panel.textureCache` must not be null; the caller checks it. Both conditions on the pack are
// tested before the file dialog, so the user does not pick a file only to be refused for a reason
// known beforehand.
void replace(const TextureReplacementPanel& panel, uint64_t hash, ReplacementShift initialShift) {
    const PackState pack = packStateOf(*panel.textureCache);
    if (!pack.singleDirectory) {
        ImGui::OpenPopup(panel.directoryOnlyPopup);
        return;
    }
    // Version 4 is refused, version 5 accepted.
    if (pack.hashVersion <= 4) {
        ImGui::OpenPopup(panel.outdatedPopup);
        return;
    }
    const std::filesystem::path chosen = FileDialog::getOpenFilename({{"Image Files", "dds,png"}});
    // An empty choice ends quietly, without a message and without touching the cache.
    if (chosen.empty()) {
        return;
    }
    const std::filesystem::path relative = relativeToPack(chosen, pack.directory);
    if (relative.empty()) {
        ImGui::OpenPopup(panel.errorPopup);
        return;
    }
    // A file the cache cannot read or decode stores nothing: the entry is simply not found.
    panel.textureCache->addManualReplacement(hash, pathToUtf8(relative), initialShift);
}

} // namespace

void drawTextureReplacementPanel(const TextureReplacementPanel& panel, uint64_t hash, ReplacementShift initialShift) {
    // Sixteen digits and the terminating zero. Leading zeros are kept, so 0x1a2b becomes
    // 0000000000001a2b.
    char hex[17];
    std::snprintf(hex, sizeof(hex), "%016" PRIx64, hash);
    ImGui::Text("Hash: 0x%s", hex);
    ImGui::SameLine();
    // Without a cache the button is still drawn, but pressing it does nothing.
    if (ImGui::Button("Replace") && panel.textureCache != nullptr) {
        replace(panel, hash, initialShift);
    }
    ImGui::SameLine();
    if (ImGui::Button("Copy hash")) {
        // The clipboard gets the bare digits, without the 0x of the label.
        ImGui::SetClipboardText(hex);
    }
    // These calls follow the "Replace" button in the same window, outside any pushed id, so the
    // names match those that `replace` opened. The text after ## belongs to a button's id and is
    // not displayed.
    messagePopup(panel.errorPopup, "The texture must be relative to the current texture pack's directory.",
                 "Close##replaceError");
    messagePopup(panel.outdatedPopup,
                 "The texture database must be upgraded before being able to do manual replacements (use the "
                 "texture hasher tool).",
                 "Close##replaceOutdated");
    messagePopup(panel.directoryOnlyPopup,
                 "Textures can only be replaced when loading a texture pack as a single directory.",
                 "Close##replaceDirectoryOnly");

    PackIndexEntry entry;
    // The null test comes first because the second half dereferences the cache. Returning here,
    // before `BeginDisabled`, keeps the disabled block balanced.
    if (panel.textureCache == nullptr || !replacementOf(*panel.textureCache, hash, entry)) {
        return;
    }
    const bool singleDirectory = packStateOf(*panel.textureCache).singleDirectory;
    // Replacements of other kinds of packs remain visible, but their combos take no input.
    ImGui::BeginDisabled(!singleDirectory);
    ImGui::Text("Replacement: %s", entry.relativePath.c_str());
    // The position in the list is used directly as the enum's number in both directions, so the
    // names must stay in the enum's order. The same holds for the operations below.
    static const char* const ShiftNames[] = {"None", "Half", "Auto"};
    int shift = static_cast<int>(entry.declaredShift);
    // `shift` is a local copy, so the choice lasts only through the cache's setter.
    if (ImGui::Combo("Shift", &shift, ShiftNames, IM_ARRAYSIZE(ShiftNames))) {
        panel.textureCache->setReplacementShift(hash, uint32_t(shift));
    }
    static const char* const OperationNames[] = {"Preload", "Stream", "Stall", "Auto"};
    int operation = static_cast<int>(entry.declaredOperation);
    if (ImGui::Combo("Operation", &operation, OperationNames, IM_ARRAYSIZE(OperationNames))) {
        panel.textureCache->setReplacementOperation(hash, uint32_t(operation));
    }
    ImGui::EndDisabled();
    if (!singleDirectory) {
        ImGui::TextUnformatted("Properties can only be edited when loading a texture pack as a single directory.");
    }
}

} // namespace Vexo
