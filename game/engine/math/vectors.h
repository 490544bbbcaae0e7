#pragma once
// FVEC, the engine's float vectors: operations on three-component (QzVec3) and
// two-component (QzVec2) vectors that live in guest RAM, addressed by their guest
// addresses. Square roots, sines, cosines and the arc functions come from MATH,
// reached through its export table; the constants of the angle conversion are read
// from the module's initialised data.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define VECTOR_ROUTINES(routine)                                  \
    routine(qzVecEntry, 0x000u)          /* chosen */             \
        routine(qzVecShutdown, 0x1C0u)   /* chosen */             \
        routine(qzVecSet, 0x1E4u)        /* func_FVEC_004001E4 */ \
        routine(qzVecNormalize, 0x204u)  /* func_FVEC_00400204 */ \
        routine(qzVecLength, 0x2B4u)     /* func_FVEC_004002B4 */ \
        routine(qzVecLengthSq, 0x2E4u)   /* chosen */             \
        routine(qzVecDistance, 0x30Cu)   /* chosen */             \
        routine(qzVecDot, 0x360u)        /* func_FVEC_00400360 */ \
        routine(qzVecCopy, 0x390u)       /* func_FVEC_00400390 */ \
        routine(qzVecCosAngle, 0x3B4u)   /* chosen */             \
        routine(qzVecCross, 0x3F4u)      /* func_FVEC_004003F4 */ \
        routine(qzVecAdd, 0x44Cu)        /* func_FVEC_0040044C */ \
        routine(qzVecMulElems, 0x48Cu)   /* chosen */             \
        routine(qzVecAddScaled, 0x4CCu)  /* chosen */             \
        routine(qzVecSub, 0x4F8u)        /* func_FVEC_004004F8 */ \
        routine(qzVecScale, 0x52Cu)      /* func_FVEC_0040052C */ \
        routine(qzVecToAngles, 0x55Cu)   /* chosen */             \
        routine(qzVecFromAngles, 0x5DCu) /* chosen */             \
        routine(qzVecIsZero, 0x83Cu)     /* chosen */             \
        routine(qzVecNegate, 0x88Cu)     /* chosen */             \
        routine(qzVec2Set, 0x8BCu)       /* chosen */             \
        routine(qzVec2Normalize, 0x8D0u) /* chosen */             \
        routine(qzVec2Length, 0x950u)    /* chosen */             \
        routine(qzVec2LengthSq, 0x980u)  /* chosen */             \
        routine(qzVec2Dot, 0x9A0u)       /* chosen */             \
        routine(qzVec2Copy, 0x9C0u)      /* chosen */             \
        routine(qzVec2CosAngle, 0x9D8u)  /* chosen */             \
        routine(qzVec2Add, 0xA38u)       /* chosen */             \
        routine(qzVec2AddScaled, 0xA64u) /* chosen */             \
        routine(qzVec2Sub, 0xA94u)       /* chosen */             \
        routine(qzVec2Scale, 0xAC0u)     /* chosen */             \
        routine(qzVec2IsZero, 0xAE4u)    /* chosen */             \
        routine(qzVec2Negate, 0xB24u)    /* chosen */             \
        routine(qzVec2Bounce, 0xB44u)    /* chosen */
KIT_DECLARE_ROUTINES(VECTOR_ROUTINES)

namespace game::engine::vectors {

KIT_MODULE_ROUTINES(routines, VECTOR_ROUTINES)
constexpr uint32_t code_bytes = 0xBD0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define VECTOR_EXPORTS(slot)               \
    slot(shutdown, qzVecShutdown)          \
    slot(set, qzVecSet)                    \
    slot(normalize, qzVecNormalize)        \
    slot(length, qzVecLength)              \
    slot(length_sq, qzVecLengthSq)         \
    slot(distance, qzVecDistance)          \
    slot(dot, qzVecDot)                    \
    slot(copy, qzVecCopy)                  \
    slot(cos_angle, qzVecCosAngle)         \
    slot(cross, qzVecCross)                \
    slot(add, qzVecAdd)                    \
    slot(mul_elems, qzVecMulElems)         \
    slot(add_scaled, qzVecAddScaled)       \
    slot(sub, qzVecSub)                    \
    slot(scale, qzVecScale)                \
    slot(to_angles, qzVecToAngles)         \
    slot(from_angles, qzVecFromAngles)     \
    slot(is_zero, qzVecIsZero)             \
    slot(negate, qzVecNegate)              \
    slot(vec2_set, qzVec2Set)              \
    slot(vec2_normalize, qzVec2Normalize)  \
    slot(vec2_length, qzVec2Length)        \
    slot(vec2_length_sq, qzVec2LengthSq)   \
    slot(vec2_dot, qzVec2Dot)              \
    slot(vec2_copy, qzVec2Copy)            \
    slot(vec2_cos_angle, qzVec2CosAngle)   \
    slot(vec2_add, qzVec2Add)              \
    slot(vec2_add_scaled, qzVec2AddScaled) \
    slot(vec2_sub, qzVec2Sub)              \
    slot(vec2_scale, qzVec2Scale)          \
    slot(vec2_is_zero, qzVec2IsZero)       \
    slot(vec2_negate, qzVec2Negate)        \
    slot(vec2_bounce, qzVec2Bounce)
KIT_MODULE_EXPORTS(VECTOR_EXPORTS)

/// The module's cells, as offsets in its image: initialised data from 0xBD0,
/// zero-initialised data from 0xBF0.
namespace state {
constexpr uint32_t pole_threshold = 0xBD0; // f32: T, |pitch| below it takes the direct formulas
constexpr uint32_t upper_wrap = 0xBD4;     // f32: U
constexpr uint32_t upper_period = 0xBD8;   // f32: P, subtracted above U
constexpr uint32_t lower_period = 0xBDC;   // f32: Q, added below L
constexpr uint32_t lower_wrap = 0xBE0;     // f32: L
constexpr uint32_t lower_fold = 0xBE4;     // f32: B
constexpr uint32_t data_end = 0xBF0;
constexpr uint32_t math_module = 0xBF0; // u32: MATH's export table
constexpr uint32_t bss_end = 0xC00;
} // namespace state

/// QzVec3 and QzVec2: consecutive f32 components.
namespace vec {
constexpr uint32_t x = 0x0;
constexpr uint32_t y = 0x4;
constexpr uint32_t z = 0x8;
constexpr uint32_t size3 = 12;
constexpr uint32_t size2 = 8;
} // namespace vec

} // namespace game::engine::vectors
