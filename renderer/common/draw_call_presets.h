#pragma once
// Draw-call presets: the identity of a class of recorded draw calls (texture hashes,
// combiner, other modes, geometry mode, each test switched on by a mask) and the material
// preset applied to the calls it matches; and the library that answers, per draw-call
// key, which material presets apply, cached per key until the presets change.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "renderer/common/preset_library_file.h"
#include "renderer/common/presets.h"

namespace Vexo {

/// The identity of a recorded draw call, compared field by field and hashed over its
/// fields' bytes (the hashes, then the five words; not the tail padding).
struct DrawCallKey {
    std::array<uint64_t, 8> tmemHashes{}; // by tile position; 0: no hash
    uint32_t combineL = 0;                // the combine mode's bits 55..32
    uint32_t combineH = 0;                // its bits 31..0
    uint32_t otherModeL = 0;
    uint32_t otherModeH = 0;
    uint32_t geometryMode = 0;

    /// XXH3-64 with seed 0 over the fields' bytes.
    uint64_t hash() const;
    /// Every non-zero hash of `a` is found in `b` before `b`'s first zero slot.
    static bool tmemHashesWithin(const DrawCallKey& a, const DrawCallKey& b);
    friend bool operator==(const DrawCallKey&, const DrawCallKey&) = default;
};

/// Which tests a draw-call preset makes, and the bits of the words they compare.
struct DrawCallMask {
    uint32_t otherModeL = 0;
    uint32_t otherModeH = 0;
    uint32_t geometryMode = 0;
    uint64_t attribute = 0; // DrawCallAttribute bits; others are kept and have no effect
    friend bool operator==(const DrawCallMask&, const DrawCallMask&) = default;
};

struct DrawCallAttribute {
    static constexpr uint64_t Combine = 0x80;
    static constexpr uint64_t TMEMHashes = 0x100;
    static constexpr uint64_t OtherMode = 0x200;
    static constexpr uint64_t GeometryMode = 0x800;
};

/// The key's and the mask's JSON objects, found by the JSON library through ADL. The key
/// also reads the older forms: "textureHashes" (every hash all ones) and "combine" (one
/// 64-bit word, the low half `combineL`). Missing members read as zero; members of the
/// wrong type raise the library's errors.
void to_json(nlohmann::json& target, const DrawCallKey& key);
void from_json(const nlohmann::json& source, DrawCallKey& key);
void to_json(nlohmann::json& target, const DrawCallMask& mask);
void from_json(const nlohmann::json& source, DrawCallMask& mask);

/// A new preset has no test switched on and so matches every draw call.
struct PresetDrawCall : PresetBase {
    DrawCallKey key;
    DrawCallMask mask;
    std::string materialPresetName; // empty: none

    /// The enabled tests in the order texture hashes, combine, other mode, geometry mode.
    bool matches(const DrawCallKey& call) const;
    /// Reads "key" and "mask", or the older "filter" (a key whose "enabledAttributes"
    /// are the tests, with full masks). The preset is changed only when every member reads.
    bool readJson(const nlohmann::json& source) override;
    bool writeJson(nlohmann::json& target) const override;
};

/// The draw-call presets by name and the per-key answers of `match`, which copy the
/// material presets they use: edits reach the draw calls after `clearCache`.
struct PresetDrawCallLibrary : PresetLibrary<PresetDrawCall> {
    std::vector<PresetMaterial> materials;
    std::unordered_map<std::string, uint32_t> materialIndices;
    // Per key hash seen, the indices into `materials` in match order (possibly none).
    std::unordered_map<uint64_t, std::vector<uint32_t>> matchResults;

    /// The indices into `materials` of the material presets that apply to `key`, in the
    /// name order of the enabled matching presets whose material preset exists. Keys of
    /// one hash share their answer.
    std::span<const uint32_t> match(const DrawCallKey& key, const std::map<std::string, PresetMaterial>& materialPresets);
    void clearCache();
    /// Refreshes the copy of the material preset `name`, when one is held.
    void updateMaterial(const std::string& name, const PresetMaterial& material);
};

} // namespace Vexo
