#pragma once
// Inside one pair of matched transform groups: the same draw call recognised in both
// frames by a hash of its render state, and from matching draw calls the world
// transforms, RDP tiles and look-ats that continue each other. World transforms paired
// by order are scored by how far they moved and taken nearest first.
#include <cstdint>
#include <vector>

#include "renderer/common/vector_types.h"

namespace Vexo {

struct DrawCall;
struct InterpolatedTransform;
struct Projection;
struct Workload;

/// Where a keyed draw call sits: its group member and its place in the member's
/// projection, with what its world transforms allow.
/// MENDED: indices are kept whole; a 64-bit packing aliased past 1,024 members or 2^20 draw calls.
struct DrawCallRef {
    uint32_t memberIndex = 0;
    uint32_t drawCallIndex = 0;
    bool ordered = false;     // a world transform of the call pairs by draw-call order
    bool tiled = false;       // a world transform of the call takes part in tile matching
    bool sameTexture = false; // ... and asks its tile pairs to keep their texture
};

/// One draw call under its key; `order` is its place among the calls added, which equal
/// keys keep. The call's fields that pairing reads are copied beside the key, so that the
/// walk over equal keys does not go back to the large draw-call records.
struct KeyedDrawCall {
    uint64_t key = 0;
    uint32_t order = 0;
    DrawCallRef call;
    uint16_t minWorldIndex = 0;
    uint16_t maxWorldIndex = 0;
    uint32_t tileIndex = 0;
    uint32_t tileCount = 0;
    uint32_t geometryMode = 0;
    uint32_t firstVertexIndex = 0;
};
/// Draw calls by key: filled by addDrawCallKeys, then put in key order by sortDrawCallKeys.
using DrawCallKeys = std::vector<KeyedDrawCall>;

/// XXH3-64 of the call's combiner words, other modes, geometry mode, triangle count and
/// the hash of its world transforms' group ids, each a little-endian u32.
uint64_t drawCallKey(const DrawCall& call, uint32_t groupIdHash);
/// Adds every draw call of the projection under its key.
void addDrawCallKeys(uint32_t memberIndex, const Workload& workload, const Projection& projection, DrawCallKeys& keys);
/// Ascending keys, equal keys in the order they were added.
void sortDrawCallKeys(DrawCallKeys& keys);

struct WorldPairScore {
    float translation = 3.4028235e38f;
    float orientation = 3.4028235e38f;
    float screen = 3.4028235e38f;
    bool valid = false; // false: the two transforms differ in handedness
};

/// How far world transform `current` (drawn with `viewProjection`) lies from the
/// prediction of `previous` (drawn with `previousViewProjection`); `previousState`, when
/// given, supplies the previous motion.
WorldPairScore scoreWorldTransformPair(const float4x4& current, const float4x4& viewProjection,
                                       const float4x4& previous, const float4x4& previousViewProjection,
                                       const InterpolatedTransform* previousState);

} // namespace Vexo
