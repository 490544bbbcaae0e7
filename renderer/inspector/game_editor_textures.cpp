// The game editor's "Textures" tab: texture dumping into a chosen folder, and the
// packs loaded into the texture cache.
#include <mutex>

#include <imgui.h>

#include "renderer/app/platform_services.h"
#include "renderer/inspector/game_editor_tabs.h"
#include "renderer/interpreter/state.h"
#include "renderer/textures/texture_cache.h"

namespace Vexo {

void drawTexturesTab(State& state) {
    TextureCache* cache = state.core.textureCache;
    size_t packCount = 0;
    if (cache != nullptr) {
        std::lock_guard lock(cache->textureLock());
        packCount = cache->map().replacementRegistry.packCount();
    }

    ImGui::BeginChild("##textureReplacements", ImVec2(0.0f, -64.0f));
    ImGui::EndChild();

    // Dumping is on while the folder is set; a cancelled dialog leaves it off.
    if (!state.dumpPath.empty()) {
        if (ImGui::Button("Stop dumping textures")) {
            state.dumpPath.clear();
        }
    } else if (ImGui::Button("Start dumping textures")) {
        state.dumpPath = FileDialog::getDirectoryPath().wstring();
        state.textureHashTracker.dumpedHashes.clear();
    }
    if (cache != nullptr && packCount != 0) {
        ImGui::SameLine();
        if (ImGui::Button("Unload textures")) {
            cache->clearReplacements();
        }
    }
}

} // namespace Vexo
