/*
 * Carries interpolation state from one frame's transform group to the matching group of the frame
 * before. Views are continued first, member by member. Draw calls of both groups are then keyed by
 * render state and group ids, sorted and walked together, and calls with equal keys propose pairs
 * of world transforms, tiles and look-ats. World pairs are scored and taken nearest first; tiles
 * and look-ats are taken in index order. Matched states and taken flags live in the workload's
 * matching record, so an item claimed earlier is not claimed again.
 */
#include "renderer/workloads/group_contents_matching.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include <xxhash.h>

#include "renderer/workloads/frame_matching.h"
#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/nearest_first_pairing.h"
#include "renderer/workloads/transform_id_matching.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

constexpr float largestFinite = 3.4028235e38f;
// Geometry-mode bits of texture-coordinate generation; both set, a draw call's look-at counts.
constexpr uint32_t lookAtGeometryBits = 0x20000u | 0x40000u;

// (current index, previous index) pairs, one 64-bit word each so that they sort in
// lexicographic order: collected, then sorted once with the duplicates dropped.
class IndexPairs {
public:
    void clear() { words.clear(); }
    // The current index fills the high half, so it decides the order first: (1, 9) sorts before
    // (2, 0).
    void add(uint32_t a, uint32_t b) { words.push_back((uint64_t(a) << 32) | b); }
    void sortUnique() {
        std::sort(words.begin(), words.end());
        // unique only moves the kept words to the front, and it finds duplicates only when they
        // are neighbours, hence the sort before it.
        words.erase(std::unique(words.begin(), words.end()), words.end());
    }
    template <typename Visit>
    void forEach(Visit visit) const {
        for (const uint64_t word : words) {
            visit(uint32_t(word >> 32), uint32_t(word));
        }
    }

private:
    std::vector<uint64_t> words;
};

// Per-thread scratch, reused frame after frame: cleared before use, never shrunk.
struct ContentsScratch {
    DrawCallKeys currentKeys;
    DrawCallKeys previousKeys;
    IndexPairs worldPairs;
    IndexPairs tilePairs;
    IndexPairs lookAtPairs;
    std::vector<MatchCandidate> worldCandidates;
    std::vector<uint64_t> worldOrder;
};

// Each thread gets its own instance, so threads can match groups at the same time without locking.
// A nested call on the same thread would clear lists still in use.
ContentsScratch& contentsScratch() {
    thread_local ContentsScratch instance;
    return instance;
}

// The hash goes into the draw call key. The three flags say that at least one of the call's
// transforms qualifies, so they are a quick filter and the ordering is tested again per transform
// later.
struct GroupIds {
    uint32_t hash = 0;
    bool ordered = false;
    bool tiled = false;
    bool sameTexture = false;
};

// Over the call's world transforms, lowest first.
GroupIds groupIdsOf(const Workload& workload, const DrawCall& call) {
    GroupIds ids;
    for (uint32_t t = call.minWorldIndex; t <= call.maxWorldIndex; ++t) {
        const MatrixGroup& group = worldTransformGroup(workload, t);
        // The hash depends on the order of the ids: 1 then 2 gives 1 * 33 ^ 2 = 35, while 2 then 1
        // gives 2 * 33 ^ 1 = 67.
        ids.hash = (ids.hash * 33u) ^ group.id;
        ids.ordered |= group.id == AutomaticId || (group.id != NeverInterpolatedId && group.ordering == 1);
        ids.tiled |= group.tiles != 0;
        ids.sameTexture |= group.tiles == 2;
    }
    return ids;
}

// The three indices are used unchecked, so the reference must come from the workloads now in the
// ring.
const Projection& memberProjection(const WorkloadRing& workloads, const ProjectionRef& ref) {
    return workloads[ref.workloadIndex].fbPairs[ref.pairIndex].projections[ref.projectionIndex];
}

float3 rowXYZ(const float4x4& m, size_t r) {
    return {m[r][0], m[r][1], m[r][2]};
}

float dot3(const float3& a, const float3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float3 cross3(const float3& a, const float3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// MENDED: a zero row has no direction: it stays zero instead of dividing by zero into the score.
float3 normalized(const float3& v) {
    const float length = std::sqrt(dot3(v, v));
    if (length == 0.0f) {
        return {};
    }
    return {v.x / length, v.y / length, v.z / length};
}

float distance3(float ax, float ay, float az, float bx, float by, float bz) {
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by) + (az - bz) * (az - bz));
}

// The triple product of the first three rows. Its sign flips when the transform mirrors, and it is
// zero when the rows lie in one plane.
float handedness(const float4x4& m) {
    return dot3(rowXYZ(m, 0), cross3(rowXYZ(m, 1), rowXYZ(m, 2)));
}

float4 projectedOrigin(const float4x4& world, const float4x4& viewProjection) {
    float4 p = float4{world[3][0], world[3][1], world[3][2], world[3][3]} * viewProjection;
    // With w close to zero the division would blow up, so the undivided coordinates are kept and
    // compared as they are.
    if (std::fabs(p.w) >= 1e-6f) {
        p = {p.x / p.w, p.y / p.w, p.z / p.w, 1.0f};
    }
    return p;
}

float finiteOrZero(float term) {
    // NaN fails every comparison, so it becomes 0 just as positive infinity does. Without this,
    // one bad term would make the whole score NaN and leave it without a place in the ordering.
    return term < largestFinite ? term : 0.0f;
}

// The tile descriptions that must agree for two tiles to continue each other.
bool sameTileDescription(const RDPTile& a, const RDPTile& b) {
    return a.fmt == b.fmt && a.siz == b.siz && a.stride == b.stride && a.masks == b.masks && a.maskt == b.maskt &&
           a.cms == b.cms && a.cmt == b.cmt && a.shifts == b.shifts && a.shiftt == b.shiftt;
}

// The non-negative remainder.
long wrappedInto(long value, long period) {
    // The remainder takes the sign of the value in C++: -3 % 128 is -3, which becomes 125 here.
    // The period must not be zero; the caller checks that.
    const long r = value % period;
    return r < 0 ? r + period : r;
}

// Compares the four tile edges with those of the previous tile and updates the velocity of each.
// The earlier state is copied in first because its velocity predicts where each edge should be
// now.
void matchTile(TileMatch& state, const TileMatch* previousState, const RDPTile& tile, const RDPTile& previousTile,
               bool& moved) {
    if (previousState != nullptr) {
        state = *previousState;
    }
    const float now[4] = {tile.uls, tile.ult, tile.lrs, tile.lrt};
    const float before[4] = {previousTile.uls, previousTile.ult, previousTile.lrs, previousTile.lrt};
    for (int c = 0; c < 4; ++c) {
        const bool sCoordinate = c == 0 || c == 2;
        const uint32_t mask = sCoordinate ? tile.masks : tile.maskt;
        const uint32_t clampMirror = sCoordinate ? tile.cms : tile.cmt;
        const long period = long(mask) * 4;
        long rounded = std::lroundf(now[c]);
        long predicted = std::lroundf(before[c] + state.velocity[c]);
        bool wrapped = false;
        // Only a coordinate that neither clamps nor mirrors can jump back by a whole period. With
        // mask 32 the period is 128: an edge at 124 moving by 4 is predicted at 128, which wraps
        // to 0, so a current value of 0 counts as a wrap.
        if (clampMirror == 0) {
            // MENDED: a zero mask has no period: no wrap correction, where the remainder would divide by zero.
            if (period != 0) {
                rounded = wrappedInto(rounded, period);
                predicted = wrappedInto(predicted, period);
            }
            wrapped = rounded == predicted;
        }
        const float delta = now[c] - before[c];
        state.previous[c] = now[c] - state.velocity[c];
        // On a wrap the raw difference, -124 in that example, is not the real motion, so the old
        // velocity of 4 stays. Other jumps are accepted only below half a period, here 64.
        if (!wrapped && std::fabs(delta) < float(2 * mask)) {
            state.velocity[c] = delta;
        }
        // Set once any edge differs and never cleared here, so the caller can gather the result
        // over many tiles.
        moved |= delta != 0.0f;
    }
    state.matched = true;
}

// Follows the call's first vertex through the face indices to its look-at entry. Either index
// being out of range returns false and leaves the output untouched.
bool lookAtIndexOf(const Workload& workload, const KeyedDrawCall& call, uint32_t& index) {
    const VertexLists& lists = workload.vertexLists;
    if (call.firstVertexIndex >= lists.faceIndices.size()) {
        return false;
    }
    const uint32_t vertex = lists.faceIndices[call.firstVertexIndex];
    if (vertex >= lists.lookAtIndices.size()) {
        return false;
    }
    // The low two bits are not part of the index: a stored 13 gives look-at 3.
    index = lists.lookAtIndices[vertex] >> 2;
    return true;
}

} // namespace

// Transform, tile and vertex indices are left out of the key, so a call can match one recorded at
// other positions. Calls with different triangle counts or group ids get different input and so,
// barring a hash collision, different keys.
uint64_t drawCallKey(const DrawCall& call, uint32_t groupIdHash) {
    const uint32_t words[7] = {call.combine.L,     call.combine.H,     call.otherMode.low, call.otherMode.high,
                               call.geometryMode, call.triangleCount, groupIdHash};
    if constexpr (std::endian::native == std::endian::little) {
        return XXH3_64bits(words, sizeof(words)); // already the bytes the key is made of
    }
    // Other machines write each word lowest byte first, so 0x11223344 becomes 44 33 22 11 and the
    // key is the same everywhere.
    uint8_t bytes[sizeof(words)];
    for (size_t i = 0; i < 7; ++i) {
        for (size_t b = 0; b < 4; ++b) {
            bytes[i * 4 + b] = uint8_t(words[i] >> (8 * b));
        }
    }
    return XXH3_64bits(bytes, sizeof(bytes));
}

// Appends to the list, so one list can hold the calls of all members of a group. The member index
// is the position within the group, which later leads back to the workload.
void addDrawCallKeys(uint32_t memberIndex, const Workload& workload, const Projection& projection, DrawCallKeys& keys) {
    for (uint32_t d = 0; d < projection.drawCalls.size(); ++d) {
        const DrawCall& call = projection.drawCalls[d];
        const GroupIds ids = groupIdsOf(workload, call);
        // The list size before the push serves as the running number that breaks ties between
        // equal keys.
        keys.push_back({drawCallKey(call, ids.hash), uint32_t(keys.size()),
                        DrawCallRef{memberIndex, d, ids.ordered, ids.tiled, ids.sameTexture}, call.minWorldIndex,
                        call.maxWorldIndex, call.tileIndex, call.tileCount, call.geometryMode, call.firstVertexIndex});
    }
}

void sortDrawCallKeys(DrawCallKeys& keys) {
    std::sort(keys.begin(), keys.end(), [](const KeyedDrawCall& a, const KeyedDrawCall& b) {
        // std::sort does not keep equal elements in order, so the running number decides and the
        // result is the same on every run.
        return a.key != b.key ? a.key < b.key : a.order < b.order;
    });
}

// Lower scores mean closer transforms. The result stays invalid when exactly one of the two is
// mirrored, since blending them would pass through a flattened shape.
WorldPairScore scoreWorldTransformPair(const float4x4& current, const float4x4& viewProjection,
                                       const float4x4& previous, const float4x4& previousViewProjection,
                                       const InterpolatedTransform* previousState) {
    WorldPairScore score;
    if (handedness(current) * handedness(previous) < 0.0f) {
        return score;
    }
    // The previous position is moved on by its last known motion. An object that went from 10 to
    // 14 with a delta of 4 is expected at 18, so finding it at 18 scores 0.
    const float4 motion = previousState != nullptr ? previousState->translationDelta : float4{};
    score.translation = distance3(current[3][0], current[3][1], current[3][2], previous[3][0] + motion.x,
                                  previous[3][1] + motion.y, previous[3][2] + motion.z);
    score.orientation = 0.0f;
    for (size_t r = 0; r < 3; ++r) {
        // Each row adds one minus the cosine of its turn: 0 when unchanged, 1 at a right angle, 2
        // when reversed. The sum runs from 0 to about 6, and scale has no effect because the rows
        // are normalized.
        score.orientation += 1.0f - dot3(normalized(rowXYZ(current, r)), normalized(rowXYZ(previous, r)));
    }
    const float4 now = projectedOrigin(current, viewProjection);
    const float4 before = projectedOrigin(previous, previousViewProjection);
    // Each origin is projected with its own frame's matrix, so camera motion counts in this term.
    score.screen = distance3(now.x, now.y, now.z, before.x, before.y, before.z);
    score.valid = true;
    return score;
}

// The first member of each group picks the workloads whose worlds, tiles and look-ats are paired.
// Work already marked as matched is left alone, and the two output flags are only ever raised, so
// they can be shared by several calls.
void FrameMatching::matchGroupContents(WorkloadRing& workloads, const FrameMatching& previous,
                                       const TransformGroup& currentGroup, const TransformGroup& previousGroup,
                                       VelocityUploads& velocityUploads, bool& tilesMoved, bool& lookAtsChanged) {
    // MENDED: face, tile, look-at and matched indices out of range are skipped, never read.
    if (currentGroup.empty() || previousGroup.empty()) {
        return;
    }
    ContentsScratch& s = contentsScratch();
    s.currentKeys.clear();
    s.previousKeys.clear();

    const ProjectionRef& c0 = currentGroup.front();
    const ProjectionRef& p0 = previousGroup.front();
    Workload& w0 = workloads[c0.workloadIndex];
    const Workload& p0Workload = workloads[p0.workloadIndex];
    WorkloadMatching& m = workloadMatchings[c0.workloadIndex];
    // Stays null when the previous frame has no valid matching. Pairs are still made then, but
    // without inherited velocities.
    const WorkloadMatching* pm = nullptr;
    if (previous.valid && p0.workloadIndex < previous.workloadMatchings.size() &&
        previous.workloadMatchings[p0.workloadIndex].valid) {
        pm = &previous.workloadMatchings[p0.workloadIndex];
    }

    // Views, member by member: the first member whose view is continued passes its state
    // on to every later member.
    bool carrying = false;
    uint32_t carried = 0;
    for (uint32_t f = 0; f < currentGroup.size(); ++f) {
        const ProjectionRef& member = currentGroup[f];
        const Workload& workload = workloads[member.workloadIndex];
        const Projection& projection = memberProjection(workloads, member);
        // Keys are added before any of the skips below, so the draw calls of a member take part
        // even when its view is not continued.
        addDrawCallKeys(f, workload, projection, s.currentKeys);
        const uint32_t t = projection.transformsIndex;
        if (t >= m.viewStates.size()) {
            continue;
        }
        if (carrying) {
            // Later members copy the carried state whole, including its matched index, and their
            // own partners are not looked at.
            m.viewStates[t] = m.viewStates[carried];
            continue;
        }
        if (f >= previousGroup.size()) {
            continue;
        }
        // Set ahead of the matched test, so a view that was matched earlier is carried as well. It
        // is taken back below when the view turns out not to continue.
        carrying = true;
        carried = t;
        InterpolatedTransform& state = m.viewStates[t];
        if (state.matched) {
            continue;
        }
        const ProjectionRef& partner = previousGroup[f];
        const Workload& partnerWorkload = workloads[partner.workloadIndex];
        const uint32_t partnerT = memberProjection(workloads, partner).transformsIndex;
        const MatrixGroup& group = viewProjectionGroup(workload, t);
        const MatrixGroup& partnerGroup = viewProjectionGroup(partnerWorkload, partnerT);
        MatrixGroup modes = group;
        bool continued = false;
        // An automatic id continues whatever the partner's id is, with every component
        // interpolated. Another id must equal the partner's, and the never-interpolated id leaves
        // the view unmatched.
        if (group.id == AutomaticId) {
            continued = true;
            modes.flags = 0;
            modes.position = modes.rotation = modes.scale = modes.skew = InterpolationMode::Interpolate;
        } else if (group.id != NeverInterpolatedId) {
            continued = group.id == partnerGroup.id;
        }
        continued = continued && t < workload.viewTransforms.size() && partnerT < partnerWorkload.viewTransforms.size();
        // Saved because the reset in the failing branch would wipe it.
        const uint32_t matchedIndex = state.matchedIndex;
        if (continued) {
            if (pm != nullptr && partnerT < pm->viewStates.size()) {
                // This copy brings along the partner's own match fields, so matchedIndex and
                // matched have to be written after it.
                state = pm->viewStates[partnerT];
            }
            const float4x4& view = workload.viewTransforms[t];
            const float4x4& partnerView = partnerWorkload.viewTransforms[partnerT];
            state.checkTranslation(partnerView, view, modes.position);
            state.checkRotation(partnerView, view, modes.rotation, modes.scale, modes.skew);
            state.push(view, modes.flags != 0);
            state.matchedIndex = partnerT;
            state.matched = true;
        } else {
            state = InterpolatedTransform{};
            state.matchedIndex = matchedIndex;
            carrying = false;
        }
    }

    for (uint32_t f = 0; f < previousGroup.size(); ++f) {
        const ProjectionRef& member = previousGroup[f];
        addDrawCallKeys(f, workloads[member.workloadIndex], memberProjection(workloads, member), s.previousKeys);
    }

    sortDrawCallKeys(s.currentKeys);
    sortDrawCallKeys(s.previousKeys);
    s.worldPairs.clear();
    s.tilePairs.clear();
    s.lookAtPairs.clear();
    // Both lists in key order: one walk finds each current call's equal range of previous ones.
    auto previousKey = s.previousKeys.begin();
    for (const KeyedDrawCall& current : s.currentKeys) {
        // The position stops at the start of the equal range and not behind it, so the next
        // current call with the same key sees the whole range again. With current keys 5, 5, 9 and
        // previous keys 5, 7, 9, both fives pair with the previous 5 and the walk then skips 7.
        while (previousKey != s.previousKeys.end() && previousKey->key < current.key) {
            ++previousKey;
        }
        const DrawCallRef& n = current.call;
        const Workload& w = workloads[currentGroup[n.memberIndex].workloadIndex];
        const KeyedDrawCall& d = current;
        for (auto it = previousKey; it != s.previousKeys.end() && it->key == current.key; ++it) {
            const DrawCallRef& p = it->call;
            const Workload& pw = workloads[previousGroup[p.memberIndex].workloadIndex];
            const KeyedDrawCall& e = *it;

            // Both calls must span equally many transforms. Written as sums, the test needs no
            // subtraction: 4..6 against 10..12 gives 6 + 10 = 4 + 12.
            if (n.ordered && p.ordered &&
                uint32_t(d.maxWorldIndex) + e.minWorldIndex == uint32_t(d.minWorldIndex) + e.maxWorldIndex) {
                for (uint32_t i = 0; i <= uint32_t(d.maxWorldIndex - d.minWorldIndex); ++i) {
                    const uint32_t a = d.minWorldIndex + i;
                    const uint32_t b = e.minWorldIndex + i;
                    const MatrixGroup& group = worldTransformGroup(w, a);
                    const uint32_t id = group.id;
                    // The call's flag may come from a neighbouring transform, so id and ordering
                    // are checked again for each pair.
                    if (id == worldTransformGroup(pw, b).id &&
                        (id == AutomaticId || (id != NeverInterpolatedId && group.ordering == 1))) {
                        s.worldPairs.add(a, b);
                    }
                }
            }
            if (d.tileCount == e.tileCount && d.tileCount != 0 && n.tiled && p.tiled) {
                for (uint32_t i = 0; i < d.tileCount; ++i) {
                    const uint32_t a = d.tileIndex + i;
                    const uint32_t b = e.tileIndex + i;
                    // When both calls ask for the same texture, a tile pair needs equal texture
                    // hashes; an index without a recorded tile counts as a mismatch.
                    if (n.sameTexture && p.sameTexture) {
                        const bool known = a < w.drawTiles.size() && b < pw.drawTiles.size();
                        if (!known || w.drawTiles[a].textureHash != pw.drawTiles[b].textureHash) {
                            continue;
                        }
                    }
                    s.tilePairs.add(a, b);
                }
            }
            // Both bits must be set on both sides; one bit alone does not make the look-at count.
            if ((d.geometryMode & lookAtGeometryBits) == lookAtGeometryBits &&
                (e.geometryMode & lookAtGeometryBits) == lookAtGeometryBits) {
                uint32_t a = 0;
                uint32_t b = 0;
                if (lookAtIndexOf(w, d, a) && lookAtIndexOf(pw, e, b)) {
                    s.lookAtPairs.add(a, b);
                }
            }
        }
    }
    // Several draw calls can share a transform or tile and propose the same pair again. Dropping
    // repeats means each pair is scored or tried once.
    s.worldPairs.sortUnique();
    s.tilePairs.sortUnique();
    s.lookAtPairs.sortUnique();

    // World transforms paired by order, nearest first.
    const std::vector<float4x4>& worlds = w0.vertexLists.worldTransforms;
    const std::vector<float4x4>& previousWorlds = p0Workload.vertexLists.worldTransforms;
    const uint32_t c0Transforms = memberProjection(workloads, c0).transformsIndex;
    const uint32_t p0Transforms = memberProjection(workloads, p0).transformsIndex;
    s.worldCandidates.clear();
    // Without both view-projection matrices no screen distance can be taken, so world pairing is
    // skipped while tiles and look-ats still go on.
    if (c0Transforms < w0.viewProjTransforms.size() && p0Transforms < p0Workload.viewProjTransforms.size()) {
        const float4x4& viewProjection = w0.viewProjTransforms[c0Transforms];
        const float4x4& previousViewProjection = p0Workload.viewProjTransforms[p0Transforms];
        s.worldPairs.forEach([&](uint32_t a, uint32_t b) {
            if (a >= worlds.size() || b >= previousWorlds.size() || a >= m.worldStates.size() ||
                b >= m.previousWorldTaken.size()) {
                return;
            }
            const InterpolatedTransform* previousState =
                pm != nullptr && b < pm->worldStates.size() ? &pm->worldStates[b] : nullptr;
            const WorldPairScore r =
                scoreWorldTransformPair(worlds[a], viewProjection, previousWorlds[b], previousViewProjection, previousState);
            if (r.valid) {
                // The three terms are added unweighted: 3 in translation, 0.5 in orientation and
                // 0.25 on screen make 3.75.
                const float score = finiteOrZero(r.translation) + finiteOrZero(r.orientation) + finiteOrZero(r.screen);
                s.worldCandidates.push_back({a, b, score});
            }
        });
    }
    orderNearestFirst(s.worldCandidates, s.worldOrder);
    VelocityFlags flags;
    for (const uint64_t key : s.worldOrder) {
        const MatchCandidate& candidate = s.worldCandidates[positionOfKey(key)];
        // Closer pairs come first, so a pair at distance 1 claims its transforms before one at
        // distance 3. A candidate is passed over when either side is already claimed.
        if (m.worldStates[candidate.currentIndex].matched || m.previousWorldTaken[candidate.previousIndex]) {
            continue;
        }
        matchWorldTransform(w0, p0Workload, m, pm, candidate.currentIndex, candidate.previousIndex, flags);
    }
    // The flags are merged with OR, so what an earlier group asked for in the same workload is
    // kept.
    if (flags.positions || flags.texcoords) {
        VelocityFlags& entry = velocityUploads[c0.workloadIndex];
        entry.positions |= flags.positions;
        entry.texcoords |= flags.texcoords;
    }

    // Pairs come in index order: for each current tile, the lowest free previous tile with an
    // agreeing description wins. A rejected pair leaves both tiles open for later pairs.
    s.tilePairs.forEach([&](uint32_t a, uint32_t b) {
        if (a >= m.tileStates.size() || a >= w0.rdpTiles.size() || b >= p0Workload.rdpTiles.size() ||
            b >= m.previousTileTaken.size()) {
            return;
        }
        TileMatch& state = m.tileStates[a];
        if (state.matched || m.previousTileTaken[b]) {
            return;
        }
        const RDPTile& tile = w0.rdpTiles[a];
        const RDPTile& previousTile = p0Workload.rdpTiles[b];
        if (!sameTileDescription(tile, previousTile)) {
            return;
        }
        const TileMatch* previousState = pm != nullptr && b < pm->tileStates.size() ? &pm->tileStates[b] : nullptr;
        matchTile(state, previousState, tile, previousTile, tilesMoved);
        m.previousTileTaken[b] = true;
    });

    const std::vector<RSPLookAt>& lookAts = w0.vertexLists.lookAts;
    const std::vector<RSPLookAt>& previousLookAts = p0Workload.vertexLists.lookAts;
    s.lookAtPairs.forEach([&](uint32_t a, uint32_t b) {
        if (a >= m.lookAtStates.size() || a >= lookAts.size() || b >= previousLookAts.size() ||
            b >= m.previousLookAtTaken.size()) {
            return;
        }
        LookAtMatch& state = m.lookAtStates[a];
        if (state.matched || m.previousLookAtTaken[b]) {
            return;
        }
        if (pm != nullptr && b < pm->lookAtStates.size()) {
            // The inherited state is only a starting point; the matched mark and both deltas are
            // written after it, so they belong to this frame.
            state = pm->lookAtStates[b];
        }
        const RSPLookAt& now = lookAts[a];
        const RSPLookAt& before = previousLookAts[b];
        state.matched = true;
        // The deltas are plain differences of the two axes, current minus previous, with the
        // fourth component kept at zero.
        state.xDelta = {now.x.x - before.x.x, now.x.y - before.x.y, now.x.z - before.x.z, 0.0f};
        state.yDelta = {now.y.x - before.y.x, now.y.y - before.y.y, now.y.z - before.y.z, 0.0f};
        m.previousLookAtTaken[b] = true;
        lookAtsChanged = true;
    });
}

} // namespace Vexo
