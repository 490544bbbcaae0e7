#pragma once
// FMTX, the engine's 4x4 float matrices (QzMtxF: sixteen big-endian f32, row-major,
// row vectors, translation in row 3): builders, products, transforms of points and
// vectors, conversions to and from the console's fixed-point Mtx, the camera's
// projection and view, and their hand-over to the display list through IMTX. Sines,
// cosines, roots and arc tangents come from MATH, vector steps from FVEC.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known. They lie in slot order.
#define FLOAT_MATRIX_ROUTINES(routine)                              \
    routine(qzMtxEntry, 0x0000u) /* chosen */                       \
    routine(qzMtxShutdown, 0x02E0u) /* chosen */                    \
    routine(qzMtxSetOrigin, 0x0350u) /* chosen */                   \
    routine(qzMtxSubOrigin, 0x0370u) /* func_FMTX_00400370 */       \
    routine(qzMtxCopy, 0x0504u) /* func_FMTX_00400504 */            \
    routine(qzMtxCopy3x3, 0x0588u) /* func_FMTX_00400588 */         \
    routine(qzMtxFromFixed, 0x0600u) /* chosen */                   \
    routine(qzMtxToFixed, 0x0800u) /* chosen */                     \
    routine(qzMtxIdentity, 0x0B68u) /* func_FMTX_00400B68 */        \
    routine(qzMtxMul, 0x0BB8u) /* func_FMTX_00400BB8 */             \
    routine(qzMtxNop, 0x0FF8u) /* chosen */                         \
    routine(qzMtxRotate, 0x1000u) /* func_FMTX_00401000 */          \
    routine(qzMtxTranslate, 0x1408u) /* func_FMTX_00401408 */       \
    routine(qzMtxScale, 0x14D0u) /* func_FMTX_004014D0 */           \
    routine(qzMtxCompose, 0x1560u) /* chosen */                     \
    routine(qzMtxInvertRigid, 0x1604u) /* func_FMTX_00401604 */     \
    routine(qzMtxInvertAffine, 0x1700u) /* chosen */                \
    routine(qzMtxTranspose3x3, 0x1B88u) /* func_FMTX_00401B88 */    \
    routine(qzMtxRescale, 0x1C60u) /* chosen */                     \
    routine(qzMtxTransformPoint, 0x1D0Cu) /* func_FMTX_00401D0C */  \
    routine(qzMtxAim, 0x1DC0u) /* chosen */                         \
    routine(qzMtxFrustum, 0x1F80u) /* chosen */                     \
    routine(qzMtxOrtho, 0x2040u) /* chosen */                       \
    routine(qzMtxOrtho2D, 0x2110u) /* func_FMTX_00402110 */         \
    routine(qzMtxLookAt, 0x2200u) /* chosen */                      \
    routine(qzMtxFromQuat, 0x2480u) /* chosen */                    \
    routine(qzMtxFromAxisSinCos, 0x2628u) /* func_FMTX_00402628 */  \
    routine(qzMtxLoad, 0x27CCu) /* func_FMTX_004027CC */            \
    routine(qzMtxPush, 0x28A0u) /* chosen */                        \
    routine(qzMtxPop, 0x28DCu) /* func_FMTX_004028DC */             \
    routine(qzMtxSetProjection, 0x2908u) /* func_FMTX_00402908 */   \
    routine(qzMtxGetView, 0x29B0u) /* chosen */                     \
    routine(qzMtxSetView, 0x29DCu) /* func_FMTX_004029DC */         \
    routine(qzMtxFromAngles, 0x2B40u) /* chosen */                  \
    routine(qzMtxSetTranslation, 0x2D20u) /* chosen */              \
    routine(qzMtxGetRow0, 0x2D60u) /* chosen */                     \
    routine(qzMtxGetRow0Neg, 0x2D90u) /* chosen */                  \
    routine(qzMtxGetRow1, 0x2DD0u) /* chosen */                     \
    routine(qzMtxGetRow1Neg, 0x2E00u) /* chosen */                  \
    routine(qzMtxGetRow2, 0x2E40u) /* chosen */                     \
    routine(qzMtxGetRow2Neg, 0x2E70u) /* chosen */                  \
    routine(qzMtxGetRow1Again, 0x2EB0u) /* chosen */                \
    routine(qzMtxGetTranslation, 0x2EE0u) /* chosen */              \
    routine(qzMtxToAngles, 0x2F10u) /* chosen */                    \
    routine(qzMtxToPosAngles, 0x3020u) /* chosen */                 \
    routine(qzMtxTransformVector, 0x30FCu) /* func_FMTX_004030FC */ \
    routine(qzMtxTransformPointW, 0x31A0u) /* chosen */             \
    routine(qzMtxTransformXY, 0x3240u) /* chosen */                 \
    routine(qzMtxMul3x3, 0x3290u) /* func_FMTX_00403290 */          \
    routine(qzMtxRotatePivotQuat, 0x3420u) /* chosen */             \
    routine(qzMtxRotatePivotAxis, 0x3540u) /* chosen */             \
    routine(qzMtxGetViewProjection, 0x3640u) /* chosen */
KIT_DECLARE_ROUTINES(FLOAT_MATRIX_ROUTINES)

namespace game::engine::float_matrices {

KIT_MODULE_ROUTINES(routines, FLOAT_MATRIX_ROUTINES)
constexpr uint32_t code_bytes = 0x3670;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (51): each slot's name and what it holds, in slot order.
#define FLOAT_MATRIX_EXPORTS(slot)                    \
    slot(shutdown, qzMtxShutdown)                     \
    slot(set_origin, qzMtxSetOrigin)                  \
    slot(sub_origin, qzMtxSubOrigin)                  \
    slot(copy, qzMtxCopy)                             \
    slot(copy_3x3, qzMtxCopy3x3)                      \
    slot(from_fixed, qzMtxFromFixed)                  \
    slot(to_fixed, qzMtxToFixed)                      \
    slot(identity, qzMtxIdentity)                     \
    slot(mul, qzMtxMul)                               \
    slot(nop, qzMtxNop)                               \
    slot(rotate, qzMtxRotate)                         \
    slot(translate, qzMtxTranslate)                   \
    slot(scale, qzMtxScale)                           \
    slot(compose, qzMtxCompose)                       \
    slot(invert_rigid, qzMtxInvertRigid)              \
    slot(invert_affine, qzMtxInvertAffine)            \
    slot(transpose_3x3, qzMtxTranspose3x3)            \
    slot(rescale, qzMtxRescale)                       \
    slot(transform_point, qzMtxTransformPoint)        \
    slot(aim, qzMtxAim)                               \
    slot(frustum, qzMtxFrustum)                       \
    slot(ortho, qzMtxOrtho)                           \
    slot(ortho_2d, qzMtxOrtho2D)                      \
    slot(look_at, qzMtxLookAt)                        \
    slot(from_quat, qzMtxFromQuat)                    \
    slot(from_axis_sin_cos, qzMtxFromAxisSinCos)      \
    slot(load, qzMtxLoad)                             \
    slot(push, qzMtxPush)                             \
    slot(pop, qzMtxPop)                               \
    slot(set_projection, qzMtxSetProjection)          \
    slot(get_view, qzMtxGetView)                      \
    slot(set_view, qzMtxSetView)                      \
    slot(from_angles, qzMtxFromAngles)                \
    slot(set_translation, qzMtxSetTranslation)        \
    slot(get_row_0, qzMtxGetRow0)                     \
    slot(get_row_0_neg, qzMtxGetRow0Neg)              \
    slot(get_row_1, qzMtxGetRow1)                     \
    slot(get_row_1_neg, qzMtxGetRow1Neg)              \
    slot(get_row_2, qzMtxGetRow2)                     \
    slot(get_row_2_neg, qzMtxGetRow2Neg)              \
    slot(get_row_1_again, qzMtxGetRow1Again)          \
    slot(get_translation, qzMtxGetTranslation)        \
    slot(to_angles, qzMtxToAngles)                    \
    slot(to_pos_angles, qzMtxToPosAngles)             \
    slot(transform_vector, qzMtxTransformVector)      \
    slot(transform_point_w, qzMtxTransformPointW)     \
    slot(transform_xy, qzMtxTransformXY)              \
    slot(mul_3x3, qzMtxMul3x3)                        \
    slot(rotate_pivot_quat, qzMtxRotatePivotQuat)     \
    slot(rotate_pivot_axis, qzMtxRotatePivotAxis)     \
    slot(get_view_projection, qzMtxGetViewProjection)
KIT_MODULE_EXPORTS(FLOAT_MATRIX_EXPORTS)

/// The module's cells, as offsets in its image: its constants from 0x3670 (the floats
/// the console cannot build as an immediate; 0.5, 1, 2 and 65536 it can), then its
/// state (the neighbours' tables, the camera matrices and the origin) from 0x3684.
namespace state {
constexpr uint32_t quarter_turn = 0x3670;          // f32: the angle of the 2D projection's turn about x
constexpr uint32_t negative_quarter_turn = 0x3674; // f32: the angle of the view's turn about x
constexpr uint32_t math_module = 0x3684;
constexpr uint32_t vector_module = 0x3688;
constexpr uint32_t fixed_matrix_module = 0x368C;
constexpr uint32_t view = 0x3690;            // QzMtxF
constexpr uint32_t projection = 0x36D0;      // QzMtxF
constexpr uint32_t view_projection = 0x3710; // QzMtxF: view x projection
constexpr uint32_t origin = 0x3750;          // f32 x, y, z
constexpr uint32_t data_end = 0x3760;
} // namespace state

/// Axis letters of the local rotation.
namespace axis {
constexpr uint32_t x = 'x';
constexpr uint32_t y = 'y';
constexpr uint32_t z = 'z';
} // namespace axis

/// gSPMatrix parameters, as the callers pass them.
namespace matrix_flags {
constexpr uint32_t push = 0x01;
constexpr uint32_t load = 0x02;
constexpr uint32_t projection = 0x04;
} // namespace matrix_flags

/// Byte offset of element (row, column) in a QzMtxF.
constexpr uint32_t element(uint32_t row, uint32_t column) {
    return 4 * (4 * row + column);
}
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t vector_bytes = 12;

} // namespace game::engine::float_matrices
