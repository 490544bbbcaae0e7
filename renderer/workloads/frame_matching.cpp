#include "renderer/workloads/frame_matching.h"

#include <algorithm>

#include "renderer/common/render_worker.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

// Matrices of one group member within this much (summed absolute difference) belong together.
constexpr float groupTolerance = 1e-6f;

constexpr uint32_t positionVelocityRange = 1;
constexpr uint32_t texcoordVelocityRange = 3;

// Per-thread scratch, reused frame after frame: cleared before use, never shrunk.
struct MatchingScratch {
    VelocityUploads velocityUploads;
    std::vector<BufferUpload> uploadList;
    std::vector<MatchCandidate> candidates;
    std::vector<MatchCandidate> pairs;
    std::vector<bool> currentTaken;
    std::vector<bool> previousTaken;
};

MatchingScratch& scratch() {
    thread_local MatchingScratch instance;
    return instance;
}

const FramebufferPair& pairOf(const WorkloadRing& workloads, const ProjectionRef& ref) {
    return workloads[ref.workloadIndex].fbPairs[ref.pairIndex];
}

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
    bits.clear();
    bits.resize(count, false);
}

} // namespace

bool isSameFramebufferPair(const WorkloadRing& workloads, const ProjectionRef& a, const ProjectionRef& b) {
    if (a.workloadIndex == b.workloadIndex && a.pairIndex == b.pairIndex) {
        return true;
    }
    const FramebufferPair& first = pairOf(workloads, a);
    const FramebufferPair& second = pairOf(workloads, b);
    if (first.colorImage.address != second.colorImage.address || first.colorImage.fmt != second.colorImage.fmt ||
        first.colorImage.siz != second.colorImage.siz || first.colorImage.width != second.colorImage.width) {
        return false;
    }
    // Depth images tell targets apart only when both pairs use one.
    if (usesDepth(first) && usesDepth(second)) {
        return first.depthImageAddress == second.depthImageAddress;
    }
    return true;
}

bool isSameTransformGroup(const WorkloadRing& workloads, const TransformGroup& group, const ProjectionRef& ref) {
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
    for (size_t i = 0; i < current.size(); ++i) {
        const ProjectionRef& c = current[i].front();
        for (size_t j = 0; j < previous.size(); ++j) {
            const ProjectionRef& p = previous[j].front();
            const float distance = matrixDifference(viewOf(workloads, c), viewOf(workloads, p)) +
                                   matrixDifference(projectionOf(workloads, c), projectionOf(workloads, p));
            candidates.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j), distance});
        }
    }
}

void pairNearestFirst(std::vector<MatchCandidate>& candidates, size_t currentCount, size_t previousCount,
                      std::vector<MatchCandidate>& pairs) {
    MatchingScratch& s = scratch();
    resetBits(s.currentTaken, currentCount);
    resetBits(s.previousTaken, previousCount);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const MatchCandidate& a, const MatchCandidate& b) { return a.distance < b.distance; });
    for (const MatchCandidate& candidate : candidates) {
        if (s.currentTaken[candidate.currentIndex] || s.previousTaken[candidate.previousIndex]) {
            continue;
        }
        s.currentTaken[candidate.currentIndex] = true;
        s.previousTaken[candidate.previousIndex] = true;
        pairs.push_back(candidate);
    }
}

void FrameMatching::buildGroups(WorkloadRing& workloads, const uint32_t* indices, uint32_t count) {
    valid = false;
    perspectiveGroups.clear();
    orthographicGroups.clear();
    // MENDED: building again for the same slots is a replay whose projections already carry the preset lights.
    const bool sameSlots = count != 0 && workloadIndices.size() == count &&
                           std::equal(workloadIndices.begin(), workloadIndices.end(), indices);
    workloadIndices.assign(indices, indices + count);

    for (const uint32_t w : workloadIndices) {
        const Workload& workload = workloads[w];
        for (uint32_t p = 0; p < workload.fbPairCount; ++p) {
            const FramebufferPair& pair = workload.fbPairs[p];
            for (uint32_t k = 0; k < pair.projections.size(); ++k) {
                const ProjectionType type = pair.projections[k].type;
                std::vector<TransformGroup>* groups = nullptr;
                if (type == ProjectionType::Perspective) {
                    groups = &perspectiveGroups;
                } else if (type == ProjectionType::Orthographic) {
                    groups = &orthographicGroups;
                } else {
                    continue; // rectangles and triangles are not grouped
                }
                const ProjectionRef ref{w, p, k};
                bool joined = false;
                for (TransformGroup& group : *groups) {
                    if (isSameTransformGroup(workloads, group, ref)) {
                        group.push_back(ref);
                        joined = true;
                        break;
                    }
                }
                if (!joined) {
                    groups->push_back(TransformGroup{ref});
                }
            }
        }
    }

    scene = PresetScene{};

    if (!sameSlots) {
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

    workloadMatchings.clear();
    workloadMatchings.resize(4);
}

void FrameMatching::matchWith(RenderWorker* worker, WorkloadQueue& queue, const FrameMatching& previous,
                              BufferUploader* uploader, bool& velocitiesUploaded, bool& tilesMoved,
                              bool& lookAtsChanged) {
    WorkloadRing& workloads = queue.workloads;
    MatchingScratch& s = scratch();
    tilesMoved = false;
    lookAtsChanged = false;
    valid = true;
    s.velocityUploads.clear();

    const size_t slots = std::min(workloadIndices.size(), previous.workloadIndices.size());
    for (size_t i = 0; i < slots; ++i) {
        const uint32_t w = workloadIndices[i];
        const uint32_t pw = previous.workloadIndices[i];
        Workload& workload = workloads[w];
        const Workload& previousWorkload = workloads[pw];
        WorkloadMatching& m = workloadMatchings[w];
        m.previousWorkloadIndex = pw;
        m.valid = true;

        m.viewStates.assign(workload.viewProjTransforms.size(), InterpolatedTransform{});
        m.worldStates.assign(workload.vertexLists.worldTransforms.size(), InterpolatedTransform{});
        m.tileStates.assign(workload.rdpTiles.size(), TileMatch{});
        m.lookAtStates.assign(workload.vertexLists.lookAts.size(), LookAtMatch{});
        resetBits(m.previousWorldTaken, previousWorkload.vertexLists.worldTransforms.size());
        resetBits(m.previousTileTaken, previousWorkload.rdpTiles.size());
        resetBits(m.previousLookAtTaken, previousWorkload.vertexLists.lookAts.size());

        buildTransformIdIndex(workload);
        const WorkloadMatching* pm = nullptr;
        if (previous.valid && pw < previous.workloadMatchings.size() && previous.workloadMatchings[pw].valid) {
            pm = &previous.workloadMatchings[pw];
        }

        // The k-th transform of an id continues the previous frame's k-th of that id;
        // the previous index is the one built when that workload was current.
        VelocityFlags flags;
        auto currentId = workload.transformIdIndex.begin();
        auto previousId = previousWorkload.transformIdIndex.begin();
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
        if (flags.positions || flags.texcoords) {
            VelocityFlags& entry = s.velocityUploads[w];
            entry.positions |= flags.positions;
            entry.texcoords |= flags.texcoords;
        }

        for (const uint32_t t : workload.idZeroTransforms) {
            if (t < m.worldStates.size()) {
                m.worldStates[t] = InterpolatedTransform{};
            }
        }
    }

    matchGroups(workloads, previous, perspectiveGroups, previous.perspectiveGroups, s.velocityUploads, tilesMoved,
                lookAtsChanged);
    matchGroups(workloads, previous, orthographicGroups, previous.orthographicGroups, s.velocityUploads, tilesMoved,
                lookAtsChanged);

    if (s.velocityUploads.empty() || uploader == nullptr || worker == nullptr) {
        velocitiesUploaded = false;
        return;
    }
    s.uploadList.clear();
    for (const auto& [w, flags] : s.velocityUploads) {
        Workload& workload = workloads[w];
        const DrawLists lists = drawListsOf(workload);
        // The whole stream, with the parameters of the stream's draw-data upload.
        for (BufferUpload& upload : workload.drawData.drawDataUploads(lists, queue.links.device->getCapabilities())) {
            const bool positions = flags.positions && upload.destination == &workload.drawData.drawBuffers[positionVelocityRange];
            const bool texcoords = flags.texcoords && upload.destination == &workload.drawData.drawBuffers[texcoordVelocityRange];
            if (positions || texcoords) {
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
    s.candidates.clear();
    s.pairs.clear();
    appendGroupCandidates(workloads, current, previousGroups, s.candidates);
    pairNearestFirst(s.candidates, current.size(), previousGroups.size(), s.pairs);
    for (const MatchCandidate& pair : s.pairs) {
        matchGroupContents(workloads, previous, current[pair.currentIndex], previousGroups[pair.previousIndex],
                           velocityUploads, tilesMoved, lookAtsChanged);
    }
}

} // namespace Vexo
