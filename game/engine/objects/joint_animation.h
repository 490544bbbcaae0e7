#pragma once
// JANM, the engine's joint animation: samples a loaded 'QZAN' animation (animation_assets.h)
// at a normalised time into a pose, blends two poses, writes a pose into a display
// object's joint matrices and reads one back. Poses are the callers' records of parallel
// arrays; the module keeps only its neighbours' tables.
#include <cstdint>

#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/models.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/quaternions.h"
#include "game/engine/math/scalar_math.h"

// The module's routines at their offsets in its image; no address of any is known.
#define JOINT_ANIMATION_ROUTINES(routine)               \
    routine(qzJointInit, 0x0000u)          /* chosen */ \
        routine(qzJointShutdown, 0x00C0u)  /* chosen */ \
        routine(qzPoseCopy, 0x0120u)       /* chosen */ \
        routine(qzPoseApply, 0x0260u)      /* chosen */ \
        routine(qzPoseBlend, 0x0400u)      /* chosen */ \
        routine(qzAnimPlay, 0x0800u)       /* chosen */ \
        routine(qzAnimSample, 0x0900u)     /* chosen */ \
        routine(qzAnimPlayGrid, 0x0D00u)   /* chosen */ \
        routine(qzAnimSampleGrid, 0x0E00u) /* chosen */ \
        routine(qzPoseCapture, 0x1100u)    /* chosen */
KIT_DECLARE_ROUTINES(JOINT_ANIMATION_ROUTINES)

namespace game::engine::joint_animation {

KIT_MODULE_ROUTINES(routines, JOINT_ANIMATION_ROUTINES)
constexpr uint32_t code_bytes = 0x1180;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define JOINT_ANIMATION_EXPORTS(slot)   \
    slot(shutdown, qzJointShutdown)     \
    slot(pose_copy, qzPoseCopy)         \
    slot(pose_apply, qzPoseApply)       \
    slot(pose_blend, qzPoseBlend)       \
    slot(play, qzAnimPlay)              \
    slot(sample, qzAnimSample)          \
    slot(play_grid, qzAnimPlayGrid)     \
    slot(sample_grid, qzAnimSampleGrid) \
    slot(pose_capture, qzPoseCapture)
KIT_MODULE_EXPORTS(JOINT_ANIMATION_EXPORTS)

/// The module's cells, as offsets in its image: no initialised data, the neighbours'
/// export tables in the zero-initialised data.
namespace state {
constexpr uint32_t data_end = code_bytes;
constexpr uint32_t math_module = code_bytes + 0;        // MATH's export table
constexpr uint32_t model_module = code_bytes + 4;       // MODL's
constexpr uint32_t display_module = code_bytes + 8;     // DOBJ's
constexpr uint32_t matrix_module = code_bytes + 12;     // FMTX's
constexpr uint32_t quaternion_module = code_bytes + 16; // QUAT's
constexpr uint32_t bss_end = code_bytes + 0x20;
} // namespace state

/// QzPose, a caller's record of parallel arrays, entry i of each for joint ids[i].
namespace pose {
constexpr uint32_t bytes = 20;
constexpr uint32_t rotations = 0;    // address of QzQuat (x, y, z, w) per entry, or 0
constexpr uint32_t translations = 4; // address of QzVec3 per entry, or 0
constexpr uint32_t scales = 8;       // address of QzVec3 per entry, or 0
constexpr uint32_t joints = 12;      // address of one byte per entry
constexpr uint32_t count = 16;       // byte: entries in use
constexpr uint32_t channels = 17;    // byte: 0x01 rotations, 0x02 translations, 0x04 scales valid
constexpr uint32_t capacity = 18;    // u16
} // namespace pose

constexpr uint32_t rotation_bytes = 16;
constexpr uint32_t vector_bytes = 12;
/// The channels a temporary pose starts with.
constexpr uint8_t all_channels = 0x07;

/// Slots of the neighbours that the module calls.
namespace math_slot = scalar_math::slot;
namespace modl_slot = game::engine::models::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = float_matrices::slot;
namespace quat_slot = quaternions::slot;

} // namespace game::engine::joint_animation
