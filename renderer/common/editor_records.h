#pragma once
// The game editor's and the inspector's records kept inside the renderer state.
#include <array>
#include <cstdint>
#include <string>

#include "renderer/common/draw_call_presets.h"
#include "renderer/common/presets.h"

namespace Vexo {

/// The draw-call preset being edited, with the texts of its controls.
struct PresetEditor {
    PresetDrawCall preset;
    std::string presetName;
    std::string materialName;
    std::string newPresetLabel = "New preset name";
    std::string deletePresetLabel = "Delete preset";
    std::array<char, 257> nameInput{};
    PresetMaterial material;
    PresetLights lights;
};

/// The draw call selected in the inspector; while `paused`, the application raises the
/// DP interrupt instead of walking display lists.
struct DebuggerRecord {
    bool paused = false;
    int32_t selectedPairIndex = -1;
    int32_t selectedProjectionIndex = -1;
    int32_t selectedDrawCallIndex = -1;
};

} // namespace Vexo
