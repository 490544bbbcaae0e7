#pragma once
// The texture cache's slot table: a small index per cached texture that draw calls
// carry to the GPU, found by the texture's 64-bit hash. Slots remember their last use
// and are freed once unused for a window that grows with the texture's age; freed
// slots are reused, last freed first, and never renumbered. Evicted records wait in
// `evictedTextures` until the cache knows no frame holds their indices. Every
// operation runs under the texture cache's texture lock.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "renderer/common/vector_types.h"
#include "renderer/textures/replacement_registry.h"
#include "renderer/textures/texture.h"

namespace Vexo {

/// What draw processing learns about a hash's texture.
struct TextureUse {
    uint32_t textureIndex = 0;
    float2 textureScale{1.0f, 1.0f};
    float3 textureDimensions;
    bool textureReplaced = false;
    bool hasMipmaps = false;
    bool shiftHalf = false;
};

class TextureMap {
public:
    /// The shortest and longest time a texture stays cached after its last use, in frames.
    static constexpr uint64_t MinimumEvictionAge = 8;
    static constexpr uint64_t MaximumEvictionAge = 128;

    using AccessList = std::list<std::pair<uint32_t, uint64_t>>; // (slot, last-use frame)

    std::unordered_map<uint64_t, uint32_t> hashMap;
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<float3> cachedTextureDimensions;
    std::vector<Texture*> replacements; // owned by the registry
    std::vector<float3> cachedReplacementDimensions;
    std::vector<bool> replacementShiftHalf;
    std::vector<bool> replacementReferenced;
    std::vector<float2> textureScales;
    std::vector<uint64_t> slotHashes;
    std::vector<uint32_t> freeSpaces; // a stack
    std::vector<uint32_t> versions;
    std::vector<uint64_t> creationFrames;
    uint32_t globalVersion = 0;
    AccessList accessList; // most recently used at the front
    std::vector<AccessList::iterator> accessIterators;
    std::vector<std::unique_ptr<Texture>> evictedTextures; // freed by the cache's decrementLock
    ReplacementRegistry replacementRegistry;
    std::atomic<bool> replacementsEnabled{true}; // flipped by the user outside the texture lock

    TextureMap() = default;
    ~TextureMap();
    TextureMap(const TextureMap&) = delete;
    TextureMap& operator=(const TextureMap&) = delete;

    void add(uint64_t hash, uint64_t creationFrame, std::unique_ptr<Texture> texture);
    void replace(uint64_t hash, Texture* replacement, bool shiftHalf, bool referenced);
    /// False (index 0) when the hash has no slot; marks the slot used in the frame.
    bool use(uint64_t hash, uint64_t submissionFrame, TextureUse& out);
    /// Frees the slots whose last use is old enough; their hashes go to `evictedHashes`.
    bool evict(uint64_t submissionFrame, std::vector<uint64_t>& evictedHashes);
    void clearReplacements();
    Texture* get(uint32_t textureIndex) const;
    uint32_t getMaxIndex() const { return static_cast<uint32_t>(textures.size()); }

private:
    void evictSlot(uint32_t slot, std::vector<uint64_t>& evictedHashes);
};

} // namespace Vexo
