#pragma once
// The developer views of the light presets: the list of presets with their lights, whose
// markers in the 3D view pick a light when clicked, and the editor of the selected light
// with its translation gizmo and range spheres. The 3D shapes go through the scene
// overlay (scene_overlay.h), whose camera the caller sets for the frame.
#include <map>
#include <string>

#include "renderer/common/preset_editor_state.h"
#include "renderer/common/presets.h"
#include "renderer/common/vector_types.h"

namespace Vexo {

void inspectLightPresets(LightPresetEditorState& state, std::map<std::string, PresetLights>& presets);
/// Draws nothing unless the selection names a light of an existing preset.
void inspectLightPreset(LightPresetEditorState& state, std::map<std::string, PresetLights>& presets);
/// Twenty circles along `direction`, widening with the angle whose cosine is -`cosine`,
/// in the overlay's current colour.
void drawSpotCone(const float3& position, const float3& direction, float cosine);
/// The light's diffuse colour scaled to length 1, opaque; grey for a black light.
float4 lightMarkerColor(const LightAttributes& light);

} // namespace Vexo
