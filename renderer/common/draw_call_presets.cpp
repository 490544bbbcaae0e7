/*
 * Decides which material presets apply to a recorded draw call and converts the presets to and
 * from JSON. A lookup hashes the call's key, returns the answer stored under that hash if there is
 * one, and otherwise runs the enabled presets' masked tests and stores the indices of the
 * materials found. Those indices point into one shared list of material copies, so the answers,
 * the name index and the list have to stay in step.
 */
#include "renderer/common/draw_call_presets.h"

#include <cstddef>
#include <stdexcept>
#include <string>

#include <xxhash.h>

#include "renderer/common/preset_json.h"

namespace Vexo {

namespace {

// The fields lie back to back; the padding after the last word is left out of the hash.
constexpr size_t KeyFieldBytes = offsetof(DrawCallKey, geometryMode) + sizeof(uint32_t);
// Eight 8-byte hashes and five 4-byte words make 84 bytes. The hashed range ends at
// `geometryMode`, so a field added after it stays out of the hash until `KeyFieldBytes` is changed
// too.
static_assert(KeyFieldBytes == 8 * 8 + 5 * 4, "the key's fields have no gaps between them");

} // namespace

// Padding bytes have no defined value, so hashing them could give two equal keys different hashes
// and make `match` miss its stored answer.
uint64_t DrawCallKey::hash() const {
    return XXH3_64bits(this, KeyFieldBytes);
}

bool DrawCallKey::tmemHashesWithin(const DrawCallKey& a, const DrawCallKey& b) {
    for (uint64_t wanted : a.tmemHashes) {
        if (wanted == 0) {
            continue;
        }
        bool found = false;
        // Position does not matter, only presence before the first zero. With a = {5, 9, 0...} and
        // b = {9, 5, 7, 0...}, a lies within b, but b does not lie within a, because 7 runs into
        // a's zero.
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
    // Testing both directions makes this a comparison of sets: a call with one extra texture hash
    // is refused as well as one that lacks a hash.
    if ((tests & DrawCallAttribute::TMEMHashes) != 0 &&
        !(DrawCallKey::tmemHashesWithin(key, call) && DrawCallKey::tmemHashesWithin(call, key))) {
        return false;
    }
    // One equal combiner word is enough.
    if ((tests & DrawCallAttribute::Combine) != 0 && key.combineL != call.combineL && key.combineH != call.combineH) {
        return false;
    }
    // XOR leaves the differing bits and the mask keeps those that count. Words 0x0F and 0x1F
    // differ in 0x10, so they agree under mask 0x0F and disagree under 0x10; a zero mask accepts
    // any word.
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
    // An entry with no indices is an answer too, so a key that matched nothing is not tested again
    // until `clearCache`.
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
        // The size is read before the push, so it is the position the new copy will take: with two
        // materials held, the third gets index 2. Presets that name the same material share one
        // copy and one index.
        auto [index, added] = materialIndices.try_emplace(material->first, uint32_t(materials.size()));
        if (added) {
            materials.push_back(material->second);
        }
        slot->second.push_back(index->second);
    }
    // The span views the vector inside the map entry. Later insertions do not move that vector,
    // but `clearCache` destroys it, so callers must not keep the span past that.
    return slot->second;
}

// Stored answers are indices into `materials`, so clearing the list alone would leave them
// pointing past its end or at other materials.
void PresetDrawCallLibrary::clearCache() {
    materials.clear();
    materialIndices.clear();
    matchResults.clear();
}

void PresetDrawCallLibrary::updateMaterial(const std::string& name, const PresetMaterial& material) {
    auto found = materialIndices.find(name);
    if (found != materialIndices.end()) {
        // Overwriting in place keeps the index, so stored answers pick up the new values without
        // being matched again.
        materials[found->second] = material;
    }
}

using nlohmann::json;

namespace {

// Keys and masks are objects; anything else in their place is refused, not read as zero.
const json& objectOf(const json& value, const char* what) {
    if (!value.is_object()) {
        throw std::invalid_argument(std::string("a draw-call ") + what + " is " + value.type_name() +
                                    ", not an object");
    }
    return value;
}

uint64_t memberWide(const json& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? 0 : presetWide(*found);
}

} // namespace

void to_json(json& target, const DrawCallKey& key) {
    target = json::object();
    target["tmemHashes"] = key.tmemHashes;
    target["combineL"] = key.combineL;
    target["combineH"] = key.combineH;
    target["otherModeL"] = key.otherModeL;
    target["otherModeH"] = key.otherModeH;
    target["geometryMode"] = key.geometryMode;
}

void from_json(const json& source, DrawCallKey& key) {
    objectOf(source, "key");
    DrawCallKey read;
    if (source.contains("textureHashes")) {
        // The older form's hashes were computed differently: they match no call.
        read.tmemHashes.fill(UINT64_MAX);
    } else if (auto hashes = source.find("tmemHashes"); hashes != source.end()) {
        // Elements are taken as raw JSON so that each goes through `presetWide`. Entries past the
        // eighth are ignored, and a shorter list leaves the remaining slots zero.
        const auto elements = hashes->get<std::vector<json>>();
        for (size_t i = 0; i < elements.size() && i < read.tmemHashes.size(); ++i) {
            read.tmemHashes[i] = presetWide(elements[i]);
        }
    }
    if (source.contains("combine")) {
        // The older single word splits into halves: 0x1122334455667788 gives `combineL` 0x55667788
        // and `combineH` 0x11223344.
        const uint64_t combine = memberWide(source, "combine");
        read.combineL = uint32_t(combine);
        read.combineH = uint32_t(combine >> 32);
    } else {
        read.combineL = memberWord(source, "combineL", 0);
        read.combineH = memberWord(source, "combineH", 0);
    }
    read.otherModeL = memberWord(source, "otherModeL", 0);
    read.otherModeH = memberWord(source, "otherModeH", 0);
    read.geometryMode = memberWord(source, "geometryMode", 0);
    // Assigned last, so a member that throws while being read leaves the caller's key as it was.
    key = read;
}

void to_json(json& target, const DrawCallMask& mask) {
    target = json::object();
    target["attribute"] = mask.attribute;
    target["otherModeL"] = mask.otherModeL;
    target["otherModeH"] = mask.otherModeH;
    target["geometryMode"] = mask.geometryMode;
}

void from_json(const json& source, DrawCallMask& mask) {
    objectOf(source, "mask");
    DrawCallMask read;
    read.otherModeL = memberWord(source, "otherModeL", 0);
    read.otherModeH = memberWord(source, "otherModeH", 0);
    read.geometryMode = memberWord(source, "geometryMode", 0);
    read.attribute = memberWide(source, "attribute");
    mask = read;
}

bool PresetDrawCall::readJson(const json& source) {
    if (!PresetBase::readJson(source)) {
        return false;
    }
    DrawCallKey readKey;
    DrawCallMask readMask;
    if (auto filter = source.find("filter"); filter != source.end()) {
        // The older form: a key whose enabled attributes are the tests, every bit compared.
        readKey = filter->get<DrawCallKey>();
        readMask.otherModeL = UINT32_MAX;
        readMask.otherModeH = UINT32_MAX;
        readMask.geometryMode = UINT32_MAX;
        // The 32-bit value is sign-extended, so 0x80000180 becomes 0xFFFFFFFF80000180. The tested
        // bits all lie in the low half and keep their values.
        readMask.attribute = uint64_t(int64_t(int32_t(memberWord(*filter, "enabledAttributes", 0))));
    } else {
        readKey = source.value("key", DrawCallKey{});
        // Without a "mask" member no test is switched on, and the preset matches every call.
        readMask = source.value("mask", DrawCallMask{});
    }
    materialPresetName = source.value("materialPresetName", std::string());
    key = readKey;
    mask = readMask;
    return true;
}

bool PresetDrawCall::writeJson(json& target) const {
    if (!PresetBase::writeJson(target)) {
        return false;
    }
    // The newer form is written even for a preset read from "filter"; its full masks carry over
    // the comparison of every bit.
    target["key"] = key;
    target["mask"] = mask;
    target["materialPresetName"] = materialPresetName;
    return true;
}

} // namespace Vexo
