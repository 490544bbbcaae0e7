#pragma once
// The interpreter's side of the texture cache: names every sampled texture tile by a
// 64-bit hash, asks the cache to upload each hash once, and, while texture dumping is
// on, writes each newly seen texture's raw inputs to the dump folder. Runs on the
// thread that interprets display lists, which owns the State.
#include <cstdint>
#include <set>
#include <vector>

#include "renderer/common/tmem_records.h"

namespace Vexo {

struct State;
class TextureCache;

struct TextureHashTracker {
    std::set<uint64_t> requestedHashes; // uploads asked of the cache
    std::set<uint64_t> dumpedHashes;

    /// For a tile whose hash is already known: an upload without TMEM bytes.
    void requestHashed(State& state, TextureCache& cache, uint64_t frame, uint16_t width, uint16_t height,
                       uint64_t hash);
    /// Names a raw TMEM range by hashTMEMRange.
    uint64_t requestTMEMRange(State& state, const TileDescriptor& tile, TextureCache& cache, uint64_t frame,
                              uint16_t address, uint16_t count, uint16_t width, uint16_t height, uint32_t tlut);
    /// Hashes the tile's texture with the current texture hash version.
    uint64_t requestTile(State& state, const TileDescriptor& tile, TextureCache& cache, uint64_t frame,
                         uint16_t width, uint16_t height, uint32_t tlut);
    /// Hashes the cache evicted: requested again when next seen.
    void forgetHashes(const std::vector<uint64_t>& hashes);
    void dumpTexture(uint64_t hash, State& state, const TileDescriptor& tile, uint16_t width, uint16_t height,
                     uint32_t tlut);
};

} // namespace Vexo
