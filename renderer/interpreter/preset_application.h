#pragma once
// What the developer presets do to a finished frame: the lights of the enabled light
// presets join the frame's lights, and the material presets of the draw-call presets a
// call matches override its material and may attach a light preset's lights to it,
// placed at the call's world transform and tinted by its colours.
#include <map>
#include <span>
#include <string>

#include "renderer/common/draw_call.h"
#include "renderer/common/draw_call_presets.h"
#include "renderer/common/presets.h"
#include "renderer/common/vector_types.h"
#include "renderer/workloads/draw_tile.h"
#include "renderer/workloads/light_summary.h"

namespace Vexo {

struct DrawCallMaterial;
struct Workload;

/// The call's identity for draw-call presets: its combiner, other-mode and geometry-mode
/// words and, by tile position, the texture hashes of tiles that sample TMEM (a tile
/// sampling a framebuffer, or with no hash yet, leaves its slot 0). Tiles past the
/// eighth are not part of the key.
DrawCallKey drawCallPresetKey(const DrawCall& call, std::span<const DrawTile> tiles);

/// Overrides the values of `material` that the preset's `enabledAttributes` select.
void applyMaterialPreset(const MaterialAttributes& preset, DrawCallMaterial& material);

/// A light preset's light as the workload's light record.
PointLight presetPointLight(const LightAttributes& light);

/// A light that a material preset attaches to a draw call: scaled by the preset's light
/// scale, moved by the call's world translation, its colours and range tinted by the
/// call's primitive and environment colours as far as the preset asks.
PointLight attachedPointLight(const LightAttributes& light, const PresetMaterial& material, const RDPParams& colors,
                              const float3& worldTranslation);

/// Appends every enabled light of every enabled light preset, in map order.
void appendPresetLights(Workload& workload, const std::map<std::string, PresetLights>& lightPresets);

/// Gives one draw call its material (starting from `material`, the defaults): every
/// material preset that the draw-call presets matching it name, in match order, overrides
/// its selected values, sets the call's interpolation switch and attaches the enabled
/// lights of the light preset it names to the workload's lights.
DrawCallMaterial presetMaterialFor(Workload& workload, DrawCall& call, DrawCallMaterial material,
                                   PresetDrawCallLibrary& library,
                                   const std::map<std::string, PresetMaterial>& materialPresets,
                                   const std::map<std::string, PresetLights>& lightPresets);

} // namespace Vexo
