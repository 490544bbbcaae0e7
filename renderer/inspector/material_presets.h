#pragma once
// The developer views of the material presets: the list with the library controls, and
// the attribute editor of the selected preset. Drawn inside a window the caller opened.
#include <map>
#include <string>

#include "renderer/common/preset_editor_state.h"
#include "renderer/common/presets.h"

namespace Vexo {

void inspectMaterialPresets(PresetEditorState& state, std::map<std::string, PresetMaterial>& presets);
/// Draws nothing while the selection names no preset; true when a control changed a value.
bool inspectMaterialPreset(PresetEditorState& state, std::map<std::string, PresetMaterial>& presets,
                           const std::map<std::string, PresetLights>& lightPresets);

} // namespace Vexo
