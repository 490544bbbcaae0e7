#pragma once
// The correspondence between one game frame and the one before it, for drawing
// in-between frames: the frame's projections sorted into transform groups (same target,
// same view and projection), and per workload the interpolation state of every view,
// world transform, texture tile and look-at. The workload thread keeps two records,
// current and previous, and alternates them per game frame.
#include <array>
#include <cstdint>
#include <tuple>
#include <vector>

#include "renderer/common/presets.h"
#include "renderer/workloads/interpolated_transform.h"
#include "renderer/workloads/nearest_first_pairing.h"
#include "renderer/workloads/transform_id_matching.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

struct RenderWorker;
class BufferUploader;
struct WorkloadQueue;

using WorkloadRing = std::array<Workload, 4>;

/// One projection of the frame: ring slot, framebuffer pair, projection.
struct ProjectionRef {
    uint32_t workloadIndex = 0;
    uint32_t pairIndex = 0;
    uint32_t projectionIndex = 0;
};

/// Never empty; its first member stands for the group in every comparison.
using TransformGroup = std::vector<ProjectionRef>;

/// Interpolation state of one RDP tile: change per game frame of uls, ult, lrs, lrt,
/// and those values minus the velocity the tile carried into this frame.
struct TileMatch {
    float velocity[4] = {};
    float previous[4] = {};
    bool matched = false;
};
static_assert(sizeof(TileMatch) == 36, "tile matches are uploaded as 36-byte records");

/// Interpolation state of one look-at: current minus previous x and y directions.
struct alignas(16) LookAtMatch {
    float4 xDelta;
    float4 yDelta;
    bool matched = false;
};
static_assert(sizeof(LookAtMatch) == 48, "look-at matches are uploaded as 48-byte records");

struct WorkloadMatching {
    std::vector<InterpolatedTransform> viewStates;  // per view-projection transform
    std::vector<InterpolatedTransform> worldStates; // per world transform
    std::vector<TileMatch> tileStates;              // per RDP tile
    std::vector<LookAtMatch> lookAtStates;          // per look-at
    // Per element of the previous workload: already paired with one of this workload.
    std::vector<bool> previousWorldTaken;
    std::vector<bool> previousTileTaken;
    std::vector<bool> previousLookAtTaken;
    uint32_t previousWorkloadIndex = 0;
    bool valid = false;
};

/// Per ring slot, the velocity streams that matching wrote; none set: nothing to upload.
using VelocityUploads = std::array<VelocityFlags, std::tuple_size_v<WorkloadRing>>;

/// Two projections draw into the same target: same slot and pair, or equal colour
/// image (address, fmt, siz, width) and, when both pairs use depth, equal depth image.
bool isSameFramebufferPair(const WorkloadRing& workloads, const ProjectionRef& a, const ProjectionRef& b);
/// `ref` joins `group`: same target as the group's first member and view and projection
/// matrices each within 1e-6 (summed absolute difference) of it.
bool isSameTransformGroup(const WorkloadRing& workloads, const TransformGroup& group, const ProjectionRef& ref);

/// Appends one candidate per (current, previous) pair of groups, in that order, with
/// the summed view and projection differences of their first members as distance.
void appendGroupCandidates(const WorkloadRing& workloads, const std::vector<TransformGroup>& current,
                           const std::vector<TransformGroup>& previous, std::vector<MatchCandidate>& candidates);

struct FrameMatching {
    PresetScene scene;
    std::vector<WorkloadMatching> workloadMatchings; // by ring slot; four after buildGroups
    std::vector<TransformGroup> perspectiveGroups;
    std::vector<TransformGroup> orthographicGroups;
    std::vector<uint32_t> workloadIndices; // the ring slots that make up the frame, in order
    bool valid = false;                    // holds matching results

    /// Sorts the projections of the given slots into transform groups and gives the
    /// members of perspective groups their workload's preset point lights.
    void buildGroups(WorkloadRing& workloads, const uint32_t* indices, uint32_t count);
    /// Matches this record, already built, against `previous` (never written): world
    /// transforms by id, then group pairs nearest first and the contents of each pair.
    /// The written velocity streams are submitted to `uploader`; the three flags go to
    /// the frame drawing.
    void matchWith(RenderWorker* worker, WorkloadQueue& queue, const FrameMatching& previous, BufferUploader* uploader,
                   bool& velocitiesUploaded, bool& tilesMoved, bool& lookAtsChanged);
    /// Whether any workload of the frame was drawn with the inspector's free camera.
    bool usesFreeCamera(const WorkloadQueue& queue) const;

    /// Continues the views of `currentGroup`'s members and pairs the world transforms,
    /// tiles and look-ats of the draw calls the two groups share.
    void matchGroupContents(WorkloadRing& workloads, const FrameMatching& previous, const TransformGroup& currentGroup,
                            const TransformGroup& previousGroup, VelocityUploads& velocityUploads, bool& tilesMoved,
                            bool& lookAtsChanged);

private:
    void matchGroups(WorkloadRing& workloads, const FrameMatching& previous, const std::vector<TransformGroup>& current,
                     const std::vector<TransformGroup>& previousGroups, VelocityUploads& velocityUploads,
                     bool& tilesMoved, bool& lookAtsChanged);

    std::vector<TransformGroup> spareGroups; // emptied member lists, reused by buildGroups
};

} // namespace Vexo
