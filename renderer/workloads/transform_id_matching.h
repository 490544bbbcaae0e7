#pragma once
// World transforms of two consecutive game frames paired by the game's matrix-group ids,
// and the one operation that declares a world transform the continuation of another:
// the interpolation state carried over and checked, and per-vertex position and
// texture-coordinate velocities for the vertices the transform owns.
#include <cstdint>

namespace Vexo {

struct MatrixGroup;
struct Workload;
struct WorkloadMatching;

/// Which velocity streams of a workload were written and must go to the GPU.
struct VelocityFlags {
    bool positions = false;
    bool texcoords = false;
};

/// Ids with no pairing of their own: 0 is never interpolated, all ones is paired by
/// draw-call order.
constexpr uint32_t NeverInterpolatedId = 0;
constexpr uint32_t AutomaticId = 0xFFFFFFFF;

/// The matrix group of world transform `t`; the automatic defaults when the workload
/// recorded none for it.
const MatrixGroup& worldTransformGroup(const Workload& workload, uint32_t t);
/// The matrix group of view-projection transform `t`, likewise.
const MatrixGroup& viewProjectionGroup(const Workload& workload, uint32_t t);

/// Rebuilds the workload's id index (ids other than 0 and all ones, of groups that pair
/// by id, in transform order within an id) and its list of transforms with id 0.
void buildTransformIdIndex(Workload& workload);

/// World transform `a` of `current` continues transform `b` of `previous`. `previousMatching`
/// is the previous frame's matching of `previous`, or null when it holds no results.
void matchWorldTransform(Workload& current, const Workload& previous, WorkloadMatching& matching,
                         const WorkloadMatching* previousMatching, uint32_t a, uint32_t b, VelocityFlags& flags);

} // namespace Vexo
