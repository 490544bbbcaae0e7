#include "renderer/common/draw_call_presets.h"

#include <cstddef>

#include <xxhash.h>

namespace Vexo {

namespace {

// The fields lie back to back; the padding after the last word is left out of the hash.
constexpr size_t KeyFieldBytes = offsetof(DrawCallKey, geometryMode) + sizeof(uint32_t);
static_assert(KeyFieldBytes == 8 * 8 + 5 * 4, "the key's fields have no gaps between them");

} // namespace

uint64_t DrawCallKey::hash() const {
    return XXH3_64bits(this, KeyFieldBytes);
}

bool DrawCallKey::tmemHashesWithin(const DrawCallKey& a, const DrawCallKey& b) {
    for (uint64_t wanted : a.tmemHashes) {
        if (wanted == 0) {
            continue;
        }
        bool found = false;
        for (uint64_t held : b.tmemHashes) {
            if (held == 0 || held == wanted) {
                found = held == wanted;
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

bool PresetDrawCall::matches(const DrawCallKey& call) const {
    const uint64_t tests = mask.attribute;
    if ((tests & DrawCallAttribute::TMEMHashes) != 0 &&
        !(DrawCallKey::tmemHashesWithin(key, call) && DrawCallKey::tmemHashesWithin(call, key))) {
        return false;
    }
    // One equal combiner word is enough.
    if ((tests & DrawCallAttribute::Combine) != 0 && key.combineL != call.combineL && key.combineH != call.combineH) {
        return false;
    }
    if ((tests & DrawCallAttribute::OtherMode) != 0 &&
        (((key.otherModeL ^ call.otherModeL) & mask.otherModeL) != 0 ||
         ((key.otherModeH ^ call.otherModeH) & mask.otherModeH) != 0)) {
        return false;
    }
    if ((tests & DrawCallAttribute::GeometryMode) != 0 &&
        ((key.geometryMode ^ call.geometryMode) & mask.geometryMode) != 0) {
        return false;
    }
    return true;
}

std::span<const uint32_t> PresetDrawCallLibrary::match(const DrawCallKey& key,
                                                       const std::map<std::string, PresetMaterial>& materialPresets) {
    const uint64_t h = key.hash();
    auto [slot, fresh] = matchResults.try_emplace(h);
    if (!fresh) {
        return slot->second;
    }
    for (const auto& [name, preset] : presets) {
        if (!preset.enabled || !preset.matches(key)) {
            continue;
        }
        auto material = materialPresets.find(preset.materialPresetName);
        if (material == materialPresets.end()) {
            continue;
        }
        auto [index, added] = materialIndices.try_emplace(material->first, uint32_t(materials.size()));
        if (added) {
            materials.push_back(material->second);
        }
        slot->second.push_back(index->second);
    }
    return slot->second;
}

void PresetDrawCallLibrary::clearCache() {
    materials.clear();
    materialIndices.clear();
    matchResults.clear();
}

void PresetDrawCallLibrary::updateMaterial(const std::string& name, const PresetMaterial& material) {
    auto found = materialIndices.find(name);
    if (found != materialIndices.end()) {
        materials[found->second] = material;
    }
}

} // namespace Vexo
