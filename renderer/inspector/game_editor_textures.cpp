// The game editor's "Textures" tab: the packs loaded into the texture cache, the
// database defaults of a pack loaded alone from a folder, loading, saving, pruning and
// unloading packs, texture dumping into a chosen folder, and the cached textures, each
// with its replacement panel.
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include <imgui.h>

#include "renderer/app/platform_services.h"
#include "renderer/inspector/game_editor_tabs.h"
#include "renderer/inspector/texture_replacement_panel.h"
#include "renderer/interpreter/state.h"
#include "renderer/textures/texture_cache.h"

namespace Vexo {

namespace {

// What the tab shows of the registry, copied under the texture lock so that the loads
// and edits below, which take the lock themselves, run without it.
struct PacksShown {
    std::vector<PackSource> sources;
    bool loaded = false; // at least one pack is installed
    bool editable = false;
    int defaultShift = 0;
    int defaultOperation = 0;
};

PacksShown packsOf(TextureCache* cache) {
    PacksShown shown;
    if (cache == nullptr) {
        return shown;
    }
    std::lock_guard lock(cache->textureLock());
    const ReplacementRegistry& registry = cache->map().replacementRegistry;
    shown.sources = registry.packSources;
    shown.loaded = registry.packCount() != 0;
    shown.editable = registry.editable;
    shown.defaultShift = static_cast<int>(registry.database.configuration.defaultShift);
    shown.defaultOperation = static_cast<int>(registry.database.configuration.defaultOperation);
    return shown;
}

const std::vector<FileFilter>& packFilters() {
    static const std::vector<FileFilter> filters = {{"VXZ Files", "vxz"}};
    return filters;
}

// Asks with `choose` until the user cancels; the chosen paths in the order chosen.
template <typename Choose>
std::vector<PackSource> collectSources(Choose choose) {
    std::vector<PackSource> sources;
    for (std::filesystem::path path = choose(); !path.empty(); path = choose()) {
        sources.push_back({path, ""});
    }
    return sources;
}

// One node per texture the cache holds, in hash order, each opening the replacement
// panel of its hash.
void drawCachedTextures(TextureCache& cache) {
    std::vector<uint64_t> hashes;
    {
        std::lock_guard lock(cache.textureLock());
        hashes.reserve(cache.map().hashMap.size());
        for (const auto& [hash, slot] : cache.map().hashMap) {
            hashes.push_back(hash);
        }
    }
    std::sort(hashes.begin(), hashes.end());
    const TextureReplacementPanel panel{&cache, "Replace directory only", "Replace outdated", "Replace error"};
    for (uint64_t hash : hashes) {
        char label[17];
        std::snprintf(label, sizeof(label), "%016" PRIx64, hash);
        // The open node scopes the panel's controls and popups to its hash.
        if (ImGui::TreeNode(label)) {
            drawTextureReplacementPanel(panel, hash, ReplacementShift::Auto);
            ImGui::TreePop();
        }
    }
}

void drawDatabaseDefaults(TextureCache& cache, const PacksShown& shown) {
    static const char* const shiftItems[] = {"None", "Half"};
    static const char* const operationItems[] = {"Preload", "Stream", "Stall"};
    constexpr int StreamOperation = 1;
    ImGui::BeginDisabled(!shown.editable);
    int shift = shown.defaultShift;
    if (ImGui::Combo("Default Shift", &shift, shiftItems, IM_ARRAYSIZE(shiftItems))) {
        cache.setReplacementDefaultShift(static_cast<uint32_t>(shift));
    }
    int operation = shown.defaultOperation;
    if (ImGui::Combo("Default Operation", &operation, operationItems, IM_ARRAYSIZE(operationItems))) {
        cache.setReplacementDefaultOperation(static_cast<uint32_t>(operation));
    }
    if (operation != StreamOperation) {
        ImGui::Text("Operation modes other than 'Stream' are not good for performance.");
        ImGui::Text("Only set this if you know what you're doing!");
    }
    ImGui::EndDisabled();
    if (!shown.editable) {
        ImGui::Text("Properties can only be edited when loading a texture pack as a single directory.");
    }
}

} // namespace

void drawTexturesTab(State& state) {
    TextureCache* cache = state.core.textureCache;
    const PacksShown shown = packsOf(cache);
    for (const PackSource& source : shown.sources) {
        ImGui::Text("Texture replacement path: %s", pathToUtf8(source.location).c_str());
    }
    if (cache != nullptr && shown.loaded) {
        drawDatabaseDefaults(*cache, shown);
    }

    ImGui::BeginChild("##textureReplacements", ImVec2(0.0f, -64.0f));
    if (cache != nullptr) {
        drawCachedTextures(*cache);
    }
    ImGui::EndChild();

    const bool loadPack = ImGui::Button("Load pack");
    ImGui::SameLine();
    const bool loadDirectory = ImGui::Button("Load directory");
    ImGui::SameLine();
    const bool saveDirectory = ImGui::Button("Save directory");
    ImGui::SameLine();
    const bool dumping = !state.dumpPath.empty();
    const bool switchDumping = ImGui::Button(dumping ? "Stop dumping textures" : "Start dumping textures");
    if (loadPack) {
        const std::filesystem::path path = FileDialog::getOpenFilename(packFilters());
        if (!path.empty() && cache != nullptr) {
            cache->loadReplacementDirectory({path, ""});
        }
    } else if (loadDirectory) {
        const std::filesystem::path path = FileDialog::getDirectoryPath();
        if (!path.empty() && cache != nullptr) {
            cache->loadReplacementDirectory({path, ""});
        }
    } else if (saveDirectory) {
        if (cache != nullptr) {
            cache->saveReplacementDatabase();
        }
    } else if (switchDumping) {
        if (dumping) {
            state.dumpPath.clear();
        } else {
            // A cancelled dialog leaves dumping off, and the dumped set is emptied all the same.
            state.dumpPath = FileDialog::getDirectoryPath().wstring();
            state.textureHashTracker.dumpedHashes.clear();
        }
    }

    if (cache != nullptr && shown.editable) {
        ImGui::SameLine();
        if (ImGui::Button("Remove unused entries")) {
            cache->removeUnusedReplacements();
        }
    }
    if (cache != nullptr && shown.loaded) {
        ImGui::SameLine();
        if (ImGui::Button("Unload textures")) {
            cache->clearReplacements();
        }
    }

    const bool loadPacks = ImGui::Button("Load packs");
    ImGui::SameLine();
    const bool loadDirectories = ImGui::Button("Load directories");
    std::vector<PackSource> sources;
    if (loadPacks) {
        sources = collectSources([] { return FileDialog::getOpenFilename(packFilters()); });
    } else if (loadDirectories) {
        sources = collectSources([] { return FileDialog::getDirectoryPath(); });
    }
    if (!sources.empty() && cache != nullptr) {
        cache->loadReplacementDirectories(sources);
    }
}

} // namespace Vexo
