/*
 * Keeps one record per slot, spread over parallel vectors of equal length that are indexed by the
 * slot number. A slot is filled by `add`, may get a replacement through `replace`, and moves to
 * the front of `accessList` with each successful `use`. `evict` walks that list from the back and
 * passes slots that are old enough to `evictSlot`, which puts them on `freeSpaces` for the next
 * `add`. `accessIterators` ties a slot to its list node, so the two have to change together.
 */
#include "renderer/textures/texture_map.h"

#include <algorithm>

namespace Vexo {

// The records go first, then the registry (declared earlier, destroyed later).
TextureMap::~TextureMap() {
    // Members are destroyed in reverse order of declaration, so without these clears the registry
    // would be gone before the records.
    textures.clear();
    evictedTextures.clear();
}

void TextureMap::add(uint64_t hash, uint64_t creationFrame, std::unique_ptr<Texture> texture) {
    uint32_t slot;
    if (!freeSpaces.empty()) {
        slot = freeSpaces.back();
        freeSpaces.pop_back();
    } else {
        slot = static_cast<uint32_t>(textures.size());
        textures.emplace_back();
        cachedTextureDimensions.emplace_back();
        replacements.push_back(nullptr);
        cachedReplacementDimensions.emplace_back();
        replacementShiftHalf.push_back(false);
        replacementReferenced.push_back(false);
        textureScales.push_back({1.0f, 1.0f});
        slotHashes.push_back(0);
        versions.push_back(0);
        creationFrames.push_back(0);
        // `end()` marks a slot without a list node; `use` tests for it before erasing.
        accessIterators.push_back(accessList.end());
    }

    // A hash given again points at the newest slot; the older one stays until evicted.
    hashMap[hash] = slot;
    cachedTextureDimensions[slot] = {float(texture->width), float(texture->height), 1.0f};
    textures[slot] = std::move(texture);
    replacements[slot] = nullptr;
    replacementShiftHalf[slot] = false;
    replacementReferenced[slot] = false;
    textureScales[slot] = {1.0f, 1.0f};
    slotHashes[slot] = hash;
    // The count carries on when a slot is reused, so a new texture in an old slot shows up as a
    // new version.
    versions[slot]++;
    creationFrames[slot] = creationFrame;
    globalVersion++;

    accessList.emplace_front(slot, creationFrame);
    accessIterators[slot] = accessList.begin();
}

void TextureMap::replace(uint64_t hash, Texture* replacement, bool shiftHalf, bool referenced) {
    const auto found = hashMap.find(hash);
    if (found == hashMap.end()) {
        return;
    }
    const uint32_t slot = found->second;
    if (replacements[slot] == replacement) {
        replacementShiftHalf[slot] = shiftHalf;
        return;
    }
    if (replacements[slot] != nullptr && replacementReferenced[slot]) {
        replacementRegistry.removeReference(replacements[slot]);
    }

    const Texture& record = *textures[slot];
    replacements[slot] = replacement;
    replacementShiftHalf[slot] = shiftHalf;
    replacementReferenced[slot] = referenced;
    // Replacement size over original size: a 256x128 replacement for a 64x32 texture gives a scale
    // of 4 by 4.
    textureScales[slot] = {float(replacement->width) / float(record.width),
                           float(replacement->height) / float(record.height)};
    cachedReplacementDimensions[slot] = {float(replacement->width), float(replacement->height),
                                         float(replacement->mipmaps)};
    versions[slot]++;
    globalVersion++;

    if (referenced) {
        replacementRegistry.addReference(replacement);
    }
}

bool TextureMap::use(uint64_t hash, uint64_t submissionFrame, TextureUse& out) {
    out.textureScale = {1.0f, 1.0f};
    out.hasMipmaps = false;
    out.shiftHalf = false;
    const auto found = hashMap.find(hash);
    if (found == hashMap.end()) {
        // Index 0 is also a real slot, so callers have to tell a miss by the return value.
        // `textureDimensions` is not written on this path.
        out.textureIndex = 0;
        out.textureReplaced = false;
        return false;
    }

    const uint32_t slot = found->second;
    out.textureIndex = slot;
    out.textureReplaced = replacementsEnabled.load() && replacements[slot] != nullptr;
    if (out.textureReplaced) {
        out.textureScale = textureScales[slot];
        out.textureDimensions = cachedReplacementDimensions[slot];
        out.hasMipmaps = replacements[slot]->mipmaps >= 2;
        out.shiftHalf = replacementShiftHalf[slot];
    } else {
        out.textureDimensions = cachedTextureDimensions[slot];
    }

    // Moving the node to the front keeps the list ordered by last use, provided frames are passed
    // in rising order. The early stop in `evict` depends on that order.
    if (accessIterators[slot] != accessList.end()) {
        accessList.erase(accessIterators[slot]);
    }
    accessList.emplace_front(slot, submissionFrame);
    accessIterators[slot] = accessList.begin();
    return true;
}

bool TextureMap::evict(uint64_t submissionFrame, std::vector<uint64_t>& evictedHashes) {
    evictedHashes.clear();
    if (accessList.empty()) {
        return false;
    }

    auto node = accessList.end();
    while (node != accessList.begin()) {
        --node;
        // Copied rather than bound by reference, because the node is erased before `slot` is used
        // again.
        const auto [slot, lastUse] = *node;
        // The age is the span from creation to last use, and the texture may stay idle for as
        // long, within the limits. Created in frame 100 and last used in 150, it goes at frame
        // 200; last used in 100, it goes at 108; last used in 1000, at 1128.
        const uint64_t age = lastUse - creationFrames[slot];
        const uint64_t limit = std::clamp(age, MinimumEvictionAge, MaximumEvictionAge);
        if (submissionFrame - lastUse >= limit) {
            // Erasing the node leaves `node` at its successor (towards the back); the
            // next step back lands on the node in front of the evicted one.
            node = accessList.erase(node);
            evictSlot(slot, evictedHashes);
            continue;
        }
        // A slot that is still too young does not end the walk, since one further forward may have
        // a shorter limit.
        if (lastUse == submissionFrame) {
            break; // everything in front was used in this frame
        }
    }
    return !evictedHashes.empty();
}

// The caller has to erase the slot's list node first; here the iterator is merely reset to
// `end()`.
void TextureMap::evictSlot(uint32_t slot, std::vector<uint64_t>& evictedHashes) {
    evictedTextures.push_back(std::move(textures[slot]));
    textureScales[slot] = {1.0f, 1.0f};
    const uint64_t hash = slotHashes[slot];
    slotHashes[slot] = 0;
    creationFrames[slot] = 0;
    freeSpaces.push_back(slot);
    accessIterators[slot] = accessList.end();
    hashMap.erase(hash);
    evictedHashes.push_back(hash);
    if (replacements[slot] != nullptr && replacementReferenced[slot]) {
        replacementRegistry.removeReference(replacements[slot]);
    }
    replacements[slot] = nullptr;
    replacementShiftHalf[slot] = false;
    replacementReferenced[slot] = false;
}

void TextureMap::clearReplacements() {
    for (size_t slot = 0; slot < replacements.size(); slot++) {
        if (replacements[slot] != nullptr) {
            // The scale and cached dimensions may stay behind, as `use` reads them only while a
            // replacement is set.
            replacements[slot] = nullptr;
            replacementShiftHalf[slot] = false;
            replacementReferenced[slot] = false;
            versions[slot]++;
        }
    }
    globalVersion++;
}

Texture* TextureMap::get(uint32_t textureIndex) const {
    // A freed slot gives null as well, because eviction moved its record out.
    return textureIndex < textures.size() ? textures[textureIndex].get() : nullptr;
}

} // namespace Vexo
