#pragma once
// The part of the texture cache that the RDP asks while it interprets a display list:
// whether a loaded texture pack replaces a texture hash. Packs are searched from the
// last one loaded; the cache's mutex guards them, since packs load on another thread.
#include <cstdint>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace Vexo {

class TextureCache {
public:
    /// The replacement hashes of one texture pack.
    using ReplacementSet = std::unordered_set<uint64_t>;

    void addReplacementPack(ReplacementSet hashes) {
        std::lock_guard<std::mutex> lock(mutex);
        packs.push_back(std::move(hashes));
    }

    bool hasReplacement(uint64_t hash) const {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto pack = packs.rbegin(); pack != packs.rend(); ++pack) {
            if (pack->count(hash) != 0) {
                return true;
            }
        }
        return false;
    }

private:
    mutable std::mutex mutex;
    std::vector<ReplacementSet> packs;
};

} // namespace Vexo
