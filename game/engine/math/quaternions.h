#pragma once
// QUAT, the engine's quaternions: conversions from and to rotation matrices and from
// three angles, the product, a normalised blend and the time derivative for three
// rotation rates. The quaternion (QzQuat) is four floats addressed by index; which of
// them is the scalar part differs between operations, as the game has it. Sines,
// cosines and roots come from MATH, one product and the fixed basis matrix from FMTX,
// each through its export table.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/engine/math/float_matrices.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define QUATERNION_ROUTINES(routine)                   \
    routine(qzQuatEntry, 0x000u)          /* chosen */ \
        routine(qzQuatShutdown, 0x0A0u)   /* chosen */ \
        routine(qzQuatFromMtx, 0x0E0u)    /* chosen */ \
        routine(qzQuatFromAngles, 0x3A0u) /* chosen */ \
        routine(qzQuatToMtx, 0x540u)      /* chosen */ \
        routine(qzQuatRate, 0x7A0u)       /* chosen */ \
        routine(qzQuatMul, 0x980u)        /* chosen */ \
        routine(qzQuatCopy, 0xAE0u)       /* chosen */ \
        routine(qzQuatBlend, 0xB08u)      /* chosen */
KIT_DECLARE_ROUTINES(QUATERNION_ROUTINES)

namespace game::engine::quaternions {

KIT_MODULE_ROUTINES(routines, QUATERNION_ROUTINES)
constexpr uint32_t code_bytes = 0xCC0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define QUATERNION_EXPORTS(slot)        \
    slot(shutdown, qzQuatShutdown)      \
    slot(from_mtx, qzQuatFromMtx)       \
    slot(from_angles, qzQuatFromAngles) \
    slot(to_mtx, qzQuatToMtx)           \
    slot(rate, qzQuatRate)              \
    slot(mul, qzQuatMul)                \
    slot(copy, qzQuatCopy)              \
    slot(blend, qzQuatBlend)
KIT_MODULE_EXPORTS(QUATERNION_EXPORTS)

/// The float matrix module's slots that QUAT calls.
namespace fmtx_slot = float_matrices::slot;

/// The module's cells, as offsets in its image: initialised data from 0xCC0,
/// zero-initialised data from 0xCD0.
namespace state {
constexpr uint32_t first_angle_offset = 0xCC0; // f32: C0, added to the first angle
constexpr uint32_t third_angle_offset = 0xCC4; // f32: C1, subtracted from the third
constexpr uint32_t rate_gain = 0xCC8;          // f32: G of the renormalising term
constexpr uint32_t data_end = 0xCD0;
constexpr uint32_t math_module = 0xCD0;   // u32: MATH's export table
constexpr uint32_t matrix_module = 0xCD4; // u32: FMTX's export table
constexpr uint32_t basis_built = 0xCD8;   // s32: 1 once the basis is built
constexpr uint32_t basis = 0xCE0;         // QzMtxF applied before every rotation
constexpr uint32_t bss_end = 0xD20;
} // namespace state

/// QzQuat: four f32 by index.
namespace quat {
constexpr uint32_t size = 16;
} // namespace quat

} // namespace game::engine::quaternions
