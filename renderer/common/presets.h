#pragma once
// The preset classes of the renderer's game editor that the renderer state keeps by
// name: draw-call presets (matched against recorded draw calls), material presets,
// light presets and scene presets.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vexo {

struct PresetBase {
    virtual ~PresetBase() = default;
};

struct PresetMaterial : PresetBase {
    uint32_t enabledAttributes = 0; // the material values a preset overrides
};

struct PresetLight {
    bool enabled = false;
};

struct PresetLights : PresetBase {
    bool enabled = false;
    std::map<std::string, PresetLight> lightMap;
};

struct PresetDrawCall : PresetBase {
    uint64_t combine = 0;
    uint64_t otherMode = 0;
    uint32_t geometryMode = 0;
    std::vector<uint64_t> tileHashes;
    std::string materialPresetName;
    std::string lightPresetName;
};

struct PresetScene : PresetBase {
    bool ambientEstimation = false;
};

/// The draw-call preset library: the presets by name, every preset as entered, and
/// the indexes by which a draw call finds the presets that match it.
struct PresetDrawCallLibrary {
    std::map<std::string, PresetDrawCall> presetMap;
    std::vector<std::unique_ptr<PresetBase>> entries;
    std::unordered_multimap<uint64_t, std::string> combineIndex;
    std::unordered_multimap<uint64_t, std::string> otherModeIndex;
    std::unordered_multimap<uint64_t, std::string> tileHashIndex;
};

} // namespace Vexo
