/*
 * Indexes a frame's world transforms by group id and records a chosen pair of transforms as one
 * moving object. For a pair, the interpolation state is carried over and checked against the
 * group's settings, then the vertices both transforms own are compared. Hashes decide whether
 * velocities get written, so unchanged vertices need no per-vertex writes. Results go to the
 * matching, the current frame's velocity lists and the caller's flags; the previous frame is only
 * read.
 */
#include "renderer/workloads/transform_id_matching.h"

#include <algorithm>
#include <cmath>

#include <xxhash.h>

#include "renderer/workloads/frame_matching.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

constexpr MatrixGroup automaticGroup = MatrixGroup::defaults();

// Falls back to the shared constant when either the transform has no recorded index or the index
// has no group, so callers always get a valid reference.
const MatrixGroup& groupAt(const Workload& workload, const std::vector<uint32_t>& groupIndices, uint32_t t) {
    if (t >= groupIndices.size() || groupIndices[t] >= workload.matrixGroups.size()) {
        return automaticGroup;
    }
    return workload.matrixGroups[groupIndices[t]];
}

struct VertexRange {
    uint32_t start = 0;
    uint32_t count = 0;
};

// A transform's vertices run to the next transform's first vertex, the last one's to
// the end.
// MENDED: a first-vertex list that goes backwards gives an empty range; none reaches past the recorded vertices.
VertexRange vertexRangeOf(const Workload& workload, uint32_t t) {
    const std::vector<uint32_t>& starts = workload.vertexLists.vertexStarts;
    const VertexLists& lists = workload.vertexLists;
    // The shortest per-vertex list bounds the range, because callers index all of these lists with
    // it. With starts 0, 4, 10 and 12 vertices, transform 1 owns 4 to 9 and transform 2 owns 10
    // and 11.
    const size_t stored = std::min({lists.worldIndices.size(), lists.positions.size(), lists.velocities.size(),
                                    lists.textureCoordinates.size(), lists.textureCoordinateVelocities.size()});
    const uint32_t vertexCount = uint32_t(lists.worldIndices.size());
    if (t >= starts.size()) {
        return {};
    }
    const uint32_t start = starts[t];
    const uint32_t end = t + 1 < starts.size() ? starts[t + 1] : vertexCount;
    if (end <= start || start >= stored) {
        return {start, 0};
    }
    return {start, uint32_t(std::min<size_t>(end, stored) - start)};
}

// The short way round: a coordinate that jumped by about one period moved the other way.
float unwrapped(float difference, float period) {
    // With period 32, a difference of 31 rounds to one period and becomes -1. A period of 0 turns
    // the unwrapping off.
    if (period > 0.0f && std::fabs(difference) > 0.5f * period) {
        difference -= float(std::lroundf(difference / period)) * period;
    }
    return difference;
}

// Hashes the raw bytes of the range, so equality is bitwise. An empty range never forms a pointer
// into the list, and two empty ranges hash alike.
template <typename T>
uint64_t rangeHash(const std::vector<T>& list, const VertexRange& range) {
    return range.count == 0 ? XXH3_64bits(nullptr, 0) : XXH3_64bits(list.data() + range.start, sizeof(T) * range.count);
}

} // namespace

const MatrixGroup& worldTransformGroup(const Workload& workload, uint32_t t) {
    return groupAt(workload, workload.modelViewGroupIndices, t);
}

const MatrixGroup& viewProjectionGroup(const Workload& workload, uint32_t t) {
    return groupAt(workload, workload.projectionGroupIndices, t);
}

void buildTransformIdIndex(Workload& workload) {
    workload.idZeroTransforms.clear();
    workload.transformIdIndex.rebuildInTransformOrder([&workload](auto add) {
        // Ascending t is what rebuildInTransformOrder relies on to keep transforms of one id in
        // order after its sort.
        for (uint32_t t = 0; t < workload.modelViewGroupIndices.size(); ++t) {
            const MatrixGroup& group = worldTransformGroup(workload, t);
            if (group.id == AutomaticId) {
                continue;
            }
            if (group.id == NeverInterpolatedId) {
                workload.idZeroTransforms.push_back(t);
            } else if (group.ordering == 0) {
                add(group.id, t);
            }
        }
    });
}

void matchWorldTransform(Workload& current, const Workload& previous, WorkloadMatching& matching,
                         const WorkloadMatching* previousMatching, uint32_t a, uint32_t b, VelocityFlags& flags) {
    const std::vector<float4x4>& currentWorlds = current.vertexLists.worldTransforms;
    const std::vector<float4x4>& previousWorlds = previous.vertexLists.worldTransforms;
    if (a >= matching.worldStates.size() || a >= currentWorlds.size() || b >= previousWorlds.size()) {
        return;
    }
    InterpolatedTransform& state = matching.worldStates[a];
    // The state of b is taken whole so that its history continues in a; the pairing fields are put
    // back because those of b refer to a frame further back.
    if (previousMatching != nullptr && b < previousMatching->worldStates.size()) {
        const uint32_t matchedIndex = state.matchedIndex;
        const bool matched = state.matched;
        state = previousMatching->worldStates[b];
        state.matchedIndex = matchedIndex;
        state.matched = matched;
    }

    const float4x4& now = currentWorlds[a];
    const float4x4& before = previousWorlds[b];
    const MatrixGroup& group = worldTransformGroup(current, a);
    state.checkTranslation(before, now, group.position);
    state.checkRotation(before, now, group.rotation, group.scale, group.skew);
    state.checkPerspective(before, now, group.perspective);
    state.push(now, group.flags != 0);
    state.matchedIndex = b;
    state.matched = true;
    if (b < matching.previousWorldTaken.size()) {
        matching.previousWorldTaken[b] = true;
    }

    const VertexRange range = vertexRangeOf(current, a);
    const VertexRange previousRange = vertexRangeOf(previous, b);
    const uint32_t n = range.count;
    const bool sameCount = n == previousRange.count;
    VertexLists& lists = current.vertexLists;
    const VertexLists& previousLists = previous.vertexLists;

    bool positionsChecked = false;
    bool positionsUnchanged = false;
    // Positions are compared for two reasons: to write their velocities, or to let texcoords mode
    // 2 know that the geometry stood still. Only the first can get here with unequal counts, and
    // it then gives up the texture coordinates as well.
    if (group.vertices != 0 || (sameCount && group.texcoords == 2)) {
        if (!sameCount) {
            return;
        }
        const uint64_t hash = rangeHash(lists.positions, range);
        const uint64_t previousHash = rangeHash(previousLists.positions, previousRange);
        positionsChecked = true;
        positionsUnchanged = hash == previousHash;
        // A velocity is the current position minus the previous one: x going from 10 to 12 gives
        // 2. Unchanged positions leave the stored velocities and the flag as they were.
        if (group.vertices != 0 && !positionsUnchanged) {
            for (uint32_t k = 0; k < n; ++k) {
                const float3& p = lists.positions[range.start + k];
                const float3& q = previousLists.positions[previousRange.start + k];
                lists.velocities[range.start + k] = {p.x - q.x, p.y - q.y, p.z - q.z};
            }
            flags.positions = true;
        }
    }

    if (sameCount && group.texcoords != 0) {
        const float periodU = current.texcoordPeriods[0];
        const float periodV = current.texcoordPeriods[1];
        const uint64_t hash = rangeHash(lists.textureCoordinates, range);
        const uint64_t previousHash = rangeHash(previousLists.textureCoordinates, previousRange);
        // Mode 2 accepts scrolling texture coordinates only on vertices whose positions are
        // bitwise unchanged; other nonzero modes accept them regardless.
        const bool allowed = group.texcoords != 2 || (positionsChecked && positionsUnchanged);
        if (allowed && hash != previousHash && n != 0) {
            for (uint32_t k = 0; k < n; ++k) {
                const float2& t = lists.textureCoordinates[range.start + k];
                const float2& u = previousLists.textureCoordinates[previousRange.start + k];
                lists.textureCoordinateVelocities[range.start + k] = {unwrapped(t.x - u.x, periodU),
                                                                      unwrapped(t.y - u.y, periodV)};
            }
        }
        flags.texcoords = true;
    }
}

} // namespace Vexo
