/*
 * Sorts a frame's projections into groups that share a framebuffer, view and projection, then
 * matches transforms and groups with the previous frame's so that frames in between can be
 * blended. buildGroups runs first and leaves the matching invalid; matchWith then pairs transforms
 * by id, pairs groups nearest first, and sends changed velocity streams to the GPU again. Groups
 * store indices into the workload ring rather than copies, so the workloads of both frames must
 * stay in their slots until matching is done. The working lists are shared by all calls on a
 * thread.
 */
#include "renderer/workloads/frame_matching.h"

#include <algorithm>

#include "renderer/common/render_worker.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/group_comparison.h"
#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

// Matrices of one group member within this much (summed absolute difference) belong together.
constexpr float groupTolerance = 1e-6f;

// These two are positions in a workload's drawBuffers. matchWith recognises the velocity streams
// by comparing upload destinations with the addresses of these entries.
constexpr uint32_t positionVelocityRange = 1;
constexpr uint32_t texcoordVelocityRange = 3;

// Per-thread scratch, reused frame after frame: cleared before use, never shrunk.
struct MatchingScratch {
    // Indexed by workload slot and refilled at the start of matchWith.
    VelocityUploads velocityUploads;
    std::vector<BufferUpload> uploadList;
    // One key per pair of groups, row by row: rows are current groups, columns previous ones.
    std::vector<uint64_t> candidateKeys;
    std::vector<MatchCandidate> pairs;
    GroupDistanceTable previousGroups;
    std::vector<GroupProbe> perspectiveProbes; // one per group being built
    std::vector<GroupProbe> orthographicProbes;
};

MatchingScratch& scratch() {
    // Every caller on a thread gets this same instance, so a list filled by one function lasts
    // only until the next one that uses it.
    thread_local MatchingScratch instance;
    return instance;
}

const FramebufferPair& pairOf(const WorkloadRing& workloads, const ProjectionRef& ref) {
    return workloads[ref.workloadIndex].fbPairs[ref.pairIndex];
}

// One index serves both the view and the projection list of the workload, so the two matrices read
// through it belong together.
uint32_t transformsIndexOf(const WorkloadRing& workloads, const ProjectionRef& ref) {
    return pairOf(workloads, ref).projections[ref.projectionIndex].transformsIndex;
}

const float4x4& viewOf(const WorkloadRing& workloads, const ProjectionRef& ref) {
    return workloads[ref.workloadIndex].viewTransforms[transformsIndexOf(workloads, ref)];
}

const float4x4& projectionOf(const WorkloadRing& workloads, const ProjectionRef& ref) {
    return workloads[ref.workloadIndex].projTransforms[transformsIndexOf(workloads, ref)];
}

bool usesDepth(const FramebufferPair& pair) {
    return pair.depthRead || pair.depthWrite;
}

void resetBits(std::vector<bool>& bits, size_t count) {
    // Clearing first matters: resize alone gives the value false only to added bits and would keep
    // old ones set.
    bits.clear();
    bits.resize(count, false);
}

GroupProbe probeOf(const WorkloadRing& workloads, const ProjectionRef& ref) {
    return GroupProbe::of(viewOf(workloads, ref), projectionOf(workloads, ref));
}

// Appends `ref` to the first group it belongs to, or starts a group with a member list
// from `spare`. The probes, one per group, skip most groups without reading their matrices.
void joinOrStartGroup(const WorkloadRing& workloads, std::vector<TransformGroup>& groups,
                      std::vector<GroupProbe>& probes, std::vector<TransformGroup>& spare, const ProjectionRef& ref) {
    const GroupProbe probe = probeOf(workloads, ref);
    // The first fitting group wins, even if a later one would fit too, so the result depends on
    // the order in which projections arrive.
    for (size_t g = 0; g < groups.size(); ++g) {
        if (!probes[g].rulesOut(probe, groupTolerance) && isSameTransformGroup(workloads, groups[g], ref)) {
            groups[g].push_back(ref);
            return;
        }
    }
    if (spare.empty()) {
        groups.emplace_back();
    } else {
        // Lists in spare were emptied when they were recycled, so the reference pushed next
        // becomes the group's first member, the one later comparisons use.
        groups.push_back(std::move(spare.back()));
        spare.pop_back();
    }
    groups.back().push_back(ref);
    // A probe is added exactly when a group is, which keeps probes[g] describing groups[g].
    probes.push_back(probe);
}

// Empties `groups`; their member lists keep their storage in `spare`.
void recycleGroups(std::vector<TransformGroup>& groups, std::vector<TransformGroup>& spare) {
    for (TransformGroup& group : groups) {
        group.clear();
        spare.push_back(std::move(group));
    }
    // The elements left here are moved-from shells; their storage now belongs to spare.
    groups.clear();
}

// A default matching that keeps its lists' storage.
void resetMatching(WorkloadMatching& m) {
    // Clearing a vector keeps its capacity, whereas assigning a fresh WorkloadMatching would give
    // the storage up.
    m.viewStates.clear();
    m.worldStates.clear();
    m.tileStates.clear();
    m.lookAtStates.clear();
    m.previousWorldTaken.clear();
    m.previousTileTaken.clear();
    m.previousLookAtTaken.clear();
    m.previousWorkloadIndex = 0;
    m.valid = false;
}

// Per current group, in order, its distances to every previous group: the summed
// view and projection differences of the first members.
template <typename Visit>
void forEachGroupDistanceRow(const WorkloadRing& workloads, const std::vector<TransformGroup>& current,
                             const std::vector<TransformGroup>& previous, Visit visit) {
    // The table is per-thread scratch and is overwritten by the next call, so a visitor must use
    // its row of distances before it returns.
    GroupDistanceTable& table = scratch().previousGroups;
    table.reset(previous.size());
    for (size_t j = 0; j < previous.size(); ++j) {
        // Taking the first member needs no test because a group is created together with its first
        // reference.
        const ProjectionRef& p = previous[j].front();
        table.set(j, viewOf(workloads, p), projectionOf(workloads, p));
    }
    for (size_t i = 0; i < current.size(); ++i) {
        const ProjectionRef& c = current[i].front();
        visit(uint32_t(i), table.distancesFrom(viewOf(workloads, c), projectionOf(workloads, c)));
    }
}

} // namespace

bool isSameFramebufferPair(const WorkloadRing& workloads, const ProjectionRef& a, const ProjectionRef& b) {
    if (a.workloadIndex == b.workloadIndex && a.pairIndex == b.pairIndex) {
        return true;
    }
    const FramebufferPair& first = pairOf(workloads, a);
    const FramebufferPair& second = pairOf(workloads, b);
    // The address alone is not enough, since the same memory can be drawn with another format,
    // pixel size or width.
    if (first.colorImage.address != second.colorImage.address || first.colorImage.fmt != second.colorImage.fmt ||
        first.colorImage.siz != second.colorImage.siz || first.colorImage.width != second.colorImage.width) {
        return false;
    }
    // Depth images tell targets apart only when both pairs use one.
    if (usesDepth(first) && usesDepth(second)) {
        // Because of this rule, sameness does not carry over from pair to pair: with equal colour
        // images, a pair without depth matches one with depth at 0x1000 and one at 0x2000, yet
        // those two do not match each other.
        return first.depthImageAddress == second.depthImageAddress;
    }
    return true;
}

bool isSameTransformGroup(const WorkloadRing& workloads, const TransformGroup& group, const ProjectionRef& ref) {
    // Comparing with the first member only stops slow drift along a group. Each member lies within
    // the tolerance of the first, so two others can differ by about twice that at most.
    const ProjectionRef& representative = group.front();
    const bool samePair =
        ref.workloadIndex == representative.workloadIndex && ref.pairIndex == representative.pairIndex;
    if (!samePair && !isSameFramebufferPair(workloads, representative, ref)) {
        return false;
    }
    if (matrixDifference(viewOf(workloads, representative), viewOf(workloads, ref)) > groupTolerance) {
        return false;
    }
    return matrixDifference(projectionOf(workloads, representative), projectionOf(workloads, ref)) <= groupTolerance;
}

void appendGroupCandidates(const WorkloadRing& workloads, const std::vector<TransformGroup>& current,
                           const std::vector<TransformGroup>& previous, std::vector<MatchCandidate>& candidates) {
    // Every combination becomes a candidate, so 3 current and 2 previous groups add 6 to whatever
    // the list already holds.
    candidates.reserve(candidates.size() + current.size() * previous.size());
    forEachGroupDistanceRow(workloads, current, previous, [&](uint32_t i, const float* distances) {
        for (uint32_t j = 0; j < previous.size(); ++j) {
            candidates.push_back({i, j, distances[j]});
        }
    });
}

void FrameMatching::buildGroups(WorkloadRing& workloads, const uint32_t* indices, uint32_t count) {
    MatchingScratch& s = scratch();
    // Stays false until matchWith runs, which tells the next frame that this one has no matchings
    // to continue from.
    valid = false;
    recycleGroups(perspectiveGroups, spareGroups);
    recycleGroups(orthographicGroups, spareGroups);
    s.perspectiveProbes.clear();
    s.orthographicProbes.clear();
    // MENDED: building again for the same slots is a replay whose projections already carry the preset lights.
    const bool sameSlots = count != 0 && workloadIndices.size() == count &&
                           std::equal(workloadIndices.begin(), workloadIndices.end(), indices);
    // The comparison with the old slots has to be finished before this overwrites them.
    workloadIndices.assign(indices, indices + count);

    // Slots, pairs and projections are visited in a fixed order, so the same workloads give the
    // same groups in the same order.
    for (const uint32_t w : workloadIndices) {
        const Workload& workload = workloads[w];
        for (uint32_t p = 0; p < workload.fbPairCount; ++p) {
            const FramebufferPair& pair = workload.fbPairs[p];
            for (uint32_t k = 0; k < pair.projections.size(); ++k) {
                const ProjectionType type = pair.projections[k].type;
                if (type == ProjectionType::Perspective) {
                    joinOrStartGroup(workloads, perspectiveGroups, s.perspectiveProbes, spareGroups, {w, p, k});
                } else if (type == ProjectionType::Orthographic) {
                    joinOrStartGroup(workloads, orthographicGroups, s.orthographicProbes, spareGroups, {w, p, k});
                }
                // rectangles and triangles are not grouped
            }
        }
    }

    scene = PresetScene{};

    if (!sameSlots) {
        // Each perspective projection sits in exactly one group, so this reaches each once and
        // gives it the lights of its own workload. Orthographic projections get none.
        for (const TransformGroup& group : perspectiveGroups) {
            for (const ProjectionRef& member : group) {
                Workload& workload = workloads[member.workloadIndex];
                Projection& projection = workload.fbPairs[member.pairIndex].projections[member.projectionIndex];
                for (const PointLight& light : workload.pointLights) {
                    projection.addPointLight(light);
                }
            }
        }
    }

    // The list has an entry for each of the four slots, including those this frame does not use.
    // Resetting all of them makes an unused or unmatched slot read as invalid, and the
    // interpolators then leave it unblended.
    workloadMatchings.resize(4);
    for (WorkloadMatching& m : workloadMatchings) {
        resetMatching(m);
    }
}

void FrameMatching::matchWith(RenderWorker* worker, WorkloadQueue& queue, const FrameMatching& previous,
                              BufferUploader* uploader, bool& velocitiesUploaded, bool& tilesMoved,
                              bool& lookAtsChanged) {
    WorkloadRing& workloads = queue.workloads;
    MatchingScratch& s = scratch();
    tilesMoved = false;
    lookAtsChanged = false;
    valid = true;
    s.velocityUploads.fill({});

    // Workloads are paired by their position in the two frames. If this frame has 3 and the
    // previous one 2, the third keeps an invalid matching and is not blended.
    const size_t slots = std::min(workloadIndices.size(), previous.workloadIndices.size());
    for (size_t i = 0; i < slots; ++i) {
        const uint32_t w = workloadIndices[i];
        const uint32_t pw = previous.workloadIndices[i];
        Workload& workload = workloads[w];
        const Workload& previousWorkload = workloads[pw];
        WorkloadMatching& m = workloadMatchings[w];
        m.previousWorkloadIndex = pw;
        m.valid = true;

        // The state lists are sized by this frame's records and the taken bits by the previous
        // frame's, because a match links an index on one side to an index on the other.
        m.viewStates.assign(workload.viewProjTransforms.size(), InterpolatedTransform{});
        m.worldStates.assign(workload.vertexLists.worldTransforms.size(), InterpolatedTransform{});
        m.tileStates.assign(workload.rdpTiles.size(), TileMatch{});
        m.lookAtStates.assign(workload.vertexLists.lookAts.size(), LookAtMatch{});
        resetBits(m.previousWorldTaken, previousWorkload.vertexLists.worldTransforms.size());
        resetBits(m.previousTileTaken, previousWorkload.rdpTiles.size());
        resetBits(m.previousLookAtTaken, previousWorkload.vertexLists.lookAts.size());

        buildTransformIdIndex(workload);
        // Stays null when the previous frame was grouped but never matched, or its slot had no
        // partner, so there is no earlier matching to build on.
        const WorkloadMatching* pm = nullptr;
        if (previous.valid && pw < previous.workloadMatchings.size() && previous.workloadMatchings[pw].valid) {
            pm = &previous.workloadMatchings[pw];
        }

        // The k-th transform of an id continues the previous frame's k-th of that id;
        // the previous index is the one built when that workload was current.
        VelocityFlags flags;
        auto currentId = workload.transformIdIndex.begin();
        auto previousId = previousWorkload.transformIdIndex.begin();
        // Walks both indices in step, which relies on their being sorted by id. With ids 3, 3, 7
        // now and 3, 5, 7 before, the first 3s pair up, the second 3 and the 5 are skipped, and
        // the 7s pair up.
        while (currentId != workload.transformIdIndex.end() && previousId != previousWorkload.transformIdIndex.end()) {
            if (currentId->first < previousId->first) {
                ++currentId;
            } else if (previousId->first < currentId->first) {
                ++previousId;
            } else {
                matchWorldTransform(workload, previousWorkload, m, pm, currentId->second, previousId->second, flags);
                ++currentId;
                ++previousId;
            }
        }
        // Flags are only ever added to the entry here, and the group matching below receives the
        // same table, so the upload decision waits until both have run.
        VelocityFlags& entry = s.velocityUploads[w];
        entry.positions |= flags.positions;
        entry.texcoords |= flags.texcoords;

        // Drops whatever the id walk set for these transforms. It has to come before the group
        // matching, since running it later would also wipe states set there.
        for (const uint32_t t : workload.idZeroTransforms) {
            if (t < m.worldStates.size()) {
                m.worldStates[t] = InterpolatedTransform{};
            }
        }
    }

    // The two kinds are matched in separate calls, so a perspective group is never paired with an
    // orthographic one.
    matchGroups(workloads, previous, perspectiveGroups, previous.perspectiveGroups, s.velocityUploads, tilesMoved,
                lookAtsChanged);
    matchGroups(workloads, previous, orthographicGroups, previous.orthographicGroups, s.velocityUploads, tilesMoved,
                lookAtsChanged);

    const bool anyVelocities = std::any_of(s.velocityUploads.begin(), s.velocityUploads.end(),
                                           [](const VelocityFlags& flags) { return flags.positions || flags.texcoords; });
    // The matching is complete by now, so leaving here skips only the upload; the caller learns of
    // it through the flag.
    if (!anyVelocities || uploader == nullptr || worker == nullptr) {
        velocitiesUploaded = false;
        return;
    }
    s.uploadList.clear();
    for (uint32_t w = 0; w < s.velocityUploads.size(); ++w) {
        const VelocityFlags& flags = s.velocityUploads[w];
        if (!flags.positions && !flags.texcoords) {
            continue;
        }
        Workload& workload = workloads[w];
        const DrawLists lists = drawListsOf(workload);
        // The whole stream, with the parameters of the stream's draw-data upload.
        for (BufferUpload& upload : workload.drawData.drawDataUploads(lists, queue.links.device->getCapabilities())) {
            // The flag and the destination must both agree, so a workload with only position
            // changes does not send its texture coordinate velocities again.
            const bool positions = flags.positions && upload.destination == &workload.drawData.drawBuffers[positionVelocityRange];
            const bool texcoords = flags.texcoords && upload.destination == &workload.drawData.drawBuffers[texcoordVelocityRange];
            if (positions || texcoords) {
                // The flags say that a stream changed but not which records, so it is sent from
                // its first record.
                upload.offset = 0;
                s.uploadList.push_back(std::move(upload));
            }
        }
    }
    uploader->submit(queue.links.device, s.uploadList);
    velocitiesUploaded = true;
}

bool FrameMatching::usesFreeCamera(const WorkloadQueue& queue) const {
    for (const uint32_t w : workloadIndices) {
        if (queue.workloads[w].usesFreeCamera()) {
            return true;
        }
    }
    return false;
}

void FrameMatching::matchGroups(WorkloadRing& workloads, const FrameMatching& previous,
                                const std::vector<TransformGroup>& current,
                                const std::vector<TransformGroup>& previousGroups, VelocityUploads& velocityUploads,
                                bool& tilesMoved, bool& lookAtsChanged) {
    MatchingScratch& s = scratch();
    // The candidates of appendGroupCandidates, kept as their order keys only.
    const size_t columns = previousGroups.size();
    // Resizing does not clear old keys, but each one is overwritten below because there is one row
    // per current group. If either side has no groups, the list is empty.
    s.candidateKeys.resize(current.size() * columns);
    forEachGroupDistanceRow(workloads, current, previousGroups, [&](uint32_t i, const float* distances) {
        uint64_t* row = s.candidateKeys.data() + i * columns;
        for (size_t j = 0; j < columns; ++j) {
            // The position in the grid goes into the key beside the distance. With 3 previous
            // groups, current group 2 and previous group 1 give 2 * 3 + 1 = 7, which division by 3
            // turns back into 2 and 1. The position is cut to 32 bits, so the grid must stay below
            // that size.
            row[j] = nearestFirstKey(distances[j], uint32_t(i * columns + j));
        }
    });
    // The list is shared by the perspective and orthographic calls; without this, pairs of the
    // first would be applied to the groups of the second.
    s.pairs.clear();
    pairNearestFirstInGrid(s.candidateKeys, current.size(), columns, s.pairs);
    for (const MatchCandidate& pair : s.pairs) {
        matchGroupContents(workloads, previous, current[pair.currentIndex], previousGroups[pair.previousIndex],
                           velocityUploads, tilesMoved, lookAtsChanged);
    }
}

} // namespace Vexo
