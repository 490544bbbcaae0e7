#pragma once
// isct, the engine's collision queries: colliders that carry a shape (a list of swept
// segments or one sphere) and a hit list, run once a frame against the display objects
// of DOBJ, the models placed on the terrain and its triangles (TERR) and the ground
// plane; single-segment probes, shape and setting accessors, contact helpers, and
// object tables that callers hand to the module in place of DOBJ and TERR. The tables
// of colliders and shapes, the touched and pass-code lists and the local queries'
// result buffers are module cells; the neighbours' export tables are kept from the
// entry on; the constants (knock-out values, tolerances, the probe's seeds) are read
// from the module's data.
#include <cstdint>

#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define COLLISION_QUERY_ROUTINES(routine)                                             \
    routine(qzIsectEntry, 0x0000u) /* func_qzisect_rom_00400000 */                    \
        routine(qzIsectShutdown, 0x0140u) /* chosen */                                \
        routine(qzIsectColliderCreate, 0x0450u) /* func_qzisect_rom_00400450 */       \
        routine(qzIsectColliderDestroy, 0x0530u) /* chosen */                         \
        routine(qzIsectColliderSetParam, 0x05D0u) /* func_qzisect_rom_004005D0 */     \
        routine(qzIsectColliderGetParam, 0x0780u) /* chosen */                        \
        routine(qzIsectColliderSetVector, 0x0820u) /* chosen */                       \
        routine(qzIsectColliderNoEffect, 0x08B8u) /* chosen */                        \
        routine(qzIsectColliderGetVector, 0x08C0u) /* chosen */                       \
        routine(qzIsectColliderSetMatrix, 0x0950u) /* chosen */                       \
        routine(qzIsectColliderGetMatrix, 0x09A0u) /* chosen */                       \
        routine(qzIsectColliderSetShape, 0x0A40u) /* func_qzisect_rom_00400A40 */     \
        routine(qzIsectColliderGetShape, 0x0B80u) /* chosen */                        \
        routine(qzIsectColliderGetHits, 0x0B88u) /* func_qzisect_rom_00400B88 */      \
        routine(qzIsectColliderSetDobj, 0x0B90u) /* chosen */                         \
        routine(qzIsectColliderGetDobj, 0x0B98u) /* chosen */                         \
        routine(qzIsectSetLocalTable, 0x0BA0u) /* chosen */                           \
        routine(qzIsectSetLocalMode, 0x0BC4u) /* func_qzisect_rom_00400BC4 */         \
        routine(qzIsectColliderUpdateShape, 0x0C80u) /* chosen */                     \
        routine(qzIsectColliderRun, 0x0D80u) /* chosen */                             \
        routine(qzIsectHitAppend, 0x1300u) /* chosen */                               \
        routine(qzIsectMergeTouched, 0x1360u) /* chosen */                            \
        routine(qzIsectSegmentNearest, 0x14FCu) /* func_qzisect_rom_004014FC */       \
        routine(qzIsectSweepNearest, 0x1558u) /* func_qzisect_rom_00401558 */         \
        routine(qzIsectHitRecord, 0x1900u) /* chosen */                               \
        routine(qzIsectSegmentObjects, 0x1980u) /* chosen */                          \
        routine(qzIsectSegmentPlacements, 0x1F00u) /* chosen */                       \
        routine(qzIsectSegmentTerrain, 0x2500u) /* chosen */                          \
        routine(qzIsectIsPassTexture, 0x2B00u) /* chosen */                           \
        routine(qzIsectSegmentGround, 0x2C00u) /* chosen */                           \
        routine(qzIsectGatherContacts, 0x2D80u) /* chosen */                          \
        routine(qzIsectTriFlow, 0x3300u) /* chosen */                                 \
        routine(qzIsectSetDobjExclusions, 0x3CACu) /* func_qzisect_rom_00403CAC */    \
        routine(qzIsectAddPassCode, 0x3CC0u) /* chosen */                             \
        routine(qzIsectFindPassCode, 0x3D10u) /* chosen */                            \
        routine(qzIsectGetPassCode, 0x3D50u) /* chosen */                             \
        routine(qzIsectGetPassCodeCount, 0x3D80u) /* chosen */                        \
        routine(qzIsectGetTouched, 0x3D90u) /* chosen */                              \
        routine(qzIsectGetTouchedCount, 0x3DF0u) /* chosen */                         \
        routine(qzIsectGetPassThreshold, 0x3E00u) /* chosen */                        \
        routine(qzIsectSetPassThreshold, 0x3E10u) /* chosen */                        \
        routine(qzIsectTriHasTextureKind, 0x3E24u) /* func_qzisect_rom_00403E24 */    \
        routine(qzIsectColliderSetMask, 0x3E80u) /* func_qzisect_rom_00403E80 */      \
        routine(qzIsectColliderGetMask, 0x3E8Cu) /* chosen */                         \
        routine(qzIsectHitFinish, 0x3E94u) /* func_qzisect_rom_00403E94 */            \
        routine(qzIsectHitFaceTowards, 0x3F40u) /* chosen */                          \
        routine(qzIsectSegmentProject, 0x4080u) /* chosen */                          \
        routine(qzIsectHitCopy, 0x41F0u) /* chosen */                                 \
        routine(qzIsectGroundProbe, 0x423Cu) /* func_qzisect_rom_0040423C */          \
        routine(qzIsectTerrainHeight, 0x45A8u) /* func_qzisect_rom_004045A8 */        \
        routine(qzIsectSegmentNearestWithin, 0x48DCu) /* func_qzisect_rom_004048DC */ \
        routine(qzIsectHitKeepNearer, 0x4A80u) /* chosen */                           \
        routine(qzIsectLocalTest, 0x4B00u) /* chosen */                               \
        routine(qzIsectLocalQuery, 0x4E00u) /* chosen */                              \
        routine(qzIsectLocalDobjQuery, 0x5100u) /* chosen */                          \
        routine(qzIsectRecordAxis, 0x54F4u) /* func_qzisect_rom_004054F4 */           \
        routine(qzIsectNearestRectSide, 0x5620u) /* func_qzisect_rom_00405620 */      \
        routine(qzIsectQuadrantFacing, 0x5698u) /* func_qzisect_rom_00405698 */       \
        routine(qzIsectSegmentBox, 0x5800u) /* chosen */                              \
        routine(qzIsectSegmentBoxEdges, 0x5C00u) /* chosen */                         \
        routine(qzIsectSegmentBoxEdge, 0x6400u) /* chosen */                          \
        routine(qzIsectSphereObjects, 0x6700u) /* chosen */                           \
        routine(qzIsectSpherePlacements, 0x6900u) /* chosen */                        \
        routine(qzIsectSphereTerrain, 0x6B00u) /* chosen */                           \
        routine(qzIsectSphereGround, 0x6D80u) /* chosen */                            \
        routine(qzIsectContactAccept, 0x6F00u) /* chosen */                           \
        routine(qzIsectShapeCreate, 0x71F0u) /* func_qzisect_rom_004071F0 */          \
        routine(qzIsectShapeDestroy, 0x7280u) /* chosen */                            \
        routine(qzIsectShapeSetParam, 0x7320u) /* chosen */                           \
        routine(qzIsectShapeGetParam, 0x7360u) /* chosen */                           \
        routine(qzIsectShapeAddSegment, 0x7398u) /* func_qzisect_rom_00407398 */      \
        routine(qzIsectShapeFindSegment, 0x7440u) /* chosen */                        \
        routine(qzIsectShapeSetCode, 0x7480u) /* chosen */                            \
        routine(qzIsectShapeGetSegment, 0x74C0u) /* chosen */                         \
        routine(qzIsectShapeGetCount, 0x7500u) /* chosen */                           \
        routine(qzIsectShapeGetSphere, 0x7520u) /* chosen */                          \
        routine(qzIsectShapeGetSegmentPoints, 0x7540u) /* chosen */                   \
        routine(qzIsectShapeSetSegmentPoint, 0x75C0u) /* chosen */
KIT_DECLARE_ROUTINES(COLLISION_QUERY_ROUTINES)

namespace game::engine::collision_queries {

KIT_MODULE_ROUTINES(routines, COLLISION_QUERY_ROUTINES)
constexpr uint32_t code_bytes = 0x76B0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define COLLISION_QUERY_EXPORTS(slot)                            \
    slot(shutdown, qzIsectShutdown)                              \
    slot(collider_create, qzIsectColliderCreate)                 \
    slot(collider_destroy, qzIsectColliderDestroy)               \
    slot(collider_set_param, qzIsectColliderSetParam)            \
    slot(collider_get_param, qzIsectColliderGetParam)            \
    slot(collider_set_vector, qzIsectColliderSetVector)          \
    slot(collider_no_effect_6, qzIsectColliderNoEffect)          \
    slot(collider_get_vector, qzIsectColliderGetVector)          \
    slot(collider_set_matrix, qzIsectColliderSetMatrix)          \
    slot(collider_no_effect_9, qzIsectColliderNoEffect)          \
    slot(collider_get_matrix, qzIsectColliderGetMatrix)          \
    slot(collider_set_shape, qzIsectColliderSetShape)            \
    slot(collider_get_shape, qzIsectColliderGetShape)            \
    slot(collider_get_hits, qzIsectColliderGetHits)              \
    slot(collider_set_dobj, qzIsectColliderSetDobj)              \
    slot(collider_get_dobj, qzIsectColliderGetDobj)              \
    slot(set_local_table, qzIsectSetLocalTable)                  \
    slot(set_local_mode, qzIsectSetLocalMode)                    \
    slot(collider_run, qzIsectColliderRun)                       \
    slot(merge_touched, qzIsectMergeTouched)                     \
    slot(segment_nearest, qzIsectSegmentNearest)                 \
    slot(sweep_nearest, qzIsectSweepNearest)                     \
    slot(gather_contacts, qzIsectGatherContacts)                 \
    slot(tri_flow, qzIsectTriFlow)                               \
    slot(set_dobj_exclusions, qzIsectSetDobjExclusions)          \
    slot(add_pass_code, qzIsectAddPassCode)                      \
    slot(find_pass_code, qzIsectFindPassCode)                    \
    slot(get_pass_code, qzIsectGetPassCode)                      \
    slot(get_pass_code_count, qzIsectGetPassCodeCount)           \
    slot(get_touched, qzIsectGetTouched)                         \
    slot(get_touched_count, qzIsectGetTouchedCount)              \
    slot(get_pass_threshold, qzIsectGetPassThreshold)            \
    slot(set_pass_threshold, qzIsectSetPassThreshold)            \
    slot(tri_has_texture_kind, qzIsectTriHasTextureKind)         \
    slot(collider_set_mask, qzIsectColliderSetMask)              \
    slot(collider_get_mask, qzIsectColliderGetMask)              \
    slot(hit_finish, qzIsectHitFinish)                           \
    slot(hit_face_towards, qzIsectHitFaceTowards)                \
    slot(segment_project, qzIsectSegmentProject)                 \
    slot(hit_copy, qzIsectHitCopy)                               \
    slot(ground_probe, qzIsectGroundProbe)                       \
    slot(terrain_height, qzIsectTerrainHeight)                   \
    slot(segment_nearest_within, qzIsectSegmentNearestWithin)    \
    slot(hit_keep_nearer, qzIsectHitKeepNearer)                  \
    slot(local_query, qzIsectLocalQuery)                         \
    slot(local_dobj_query, qzIsectLocalDobjQuery)                \
    slot(record_axis, qzIsectRecordAxis)                         \
    slot(nearest_rect_side, qzIsectNearestRectSide)              \
    slot(quadrant_facing, qzIsectQuadrantFacing)                 \
    slot(segment_box, qzIsectSegmentBox)                         \
    slot(shape_create, qzIsectShapeCreate)                       \
    slot(shape_destroy, qzIsectShapeDestroy)                     \
    slot(shape_set_param, qzIsectShapeSetParam)                  \
    slot(shape_get_param, qzIsectShapeGetParam)                  \
    slot(shape_add_segment, qzIsectShapeAddSegment)              \
    slot(shape_find_segment, qzIsectShapeFindSegment)            \
    slot(shape_set_code, qzIsectShapeSetCode)                    \
    slot(shape_get_segment, qzIsectShapeGetSegment)              \
    slot(shape_get_count, qzIsectShapeGetCount)                  \
    slot(shape_get_sphere, qzIsectShapeGetSphere)                \
    slot(shape_get_segment_points, qzIsectShapeGetSegmentPoints) \
    slot(shape_set_segment_point, qzIsectShapeSetSegmentPoint)
KIT_MODULE_EXPORTS(COLLISION_QUERY_EXPORTS)

/// The module's cells, as offsets in its image: initialised data from 0x76B0,
/// zero-initialised data from 0x77D0.
namespace state {
constexpr uint32_t dobj_knockout_nearest = 0x76B0;      // f32
constexpr uint32_t dobj_knockout_farthest = 0x76B4;     // f32
constexpr uint32_t placement_knockout_nearest = 0x76B8; // f32
constexpr uint32_t placement_knockout_farthest = 0x76BC; // f32
constexpr uint32_t triangle_tolerance = 0x76C0;          // f32
constexpr uint32_t face_turn_min_distance = 0x76C4;      // f32
constexpr uint32_t no_height = 0x76C8;                   // f32
constexpr uint32_t best_above_start = 0x76CC;            // f32
constexpr uint32_t best_below_start = 0x76D0;            // f32
constexpr uint32_t nothing_below = 0x76D4;               // f32
constexpr uint32_t nothing_above = 0x76D8;               // f32
constexpr uint32_t nearest_within_start = 0x76DC;        // f32
constexpr uint32_t accept_tolerance = 0x76E0;            // f32
constexpr uint32_t record_axis_jump_table = 0x76E4;      // 7 words: the axis codes' cases
constexpr uint32_t quadrant_scale = 0x7700;              // f64
constexpr uint32_t quadrant_threshold = 0x7708;          // f64
constexpr uint32_t box_initial_t = 0x7710;               // f32
constexpr uint32_t box_min_motion = 0x7714;              // f32
constexpr uint32_t box_min_sin_sq = 0x7718;              // f32
constexpr uint32_t box_min_normal_z = 0x779C;            // f32
constexpr uint32_t box_min_normal_x = 0x77A0;            // f32
constexpr uint32_t box_min_normal_y = 0x77A4;            // f32
constexpr uint32_t pass_threshold = 0x77B8;              // f32
constexpr uint32_t exclusion_count = 0x77BC;             // s32
constexpr uint32_t local_mode = 0x77C0;                  // s32: 0 DOBJ, 1 set 1, 2 sets 1 and 2
constexpr uint32_t data_end = 0x77D0;

constexpr uint32_t shapes = 0x77D0;         // u32[20]
constexpr uint32_t shape_count = 0x7820;    // u16
constexpr uint32_t colliders = 0x7828;      // u32[20]
constexpr uint32_t collider_count = 0x7878; // u16
constexpr uint32_t pass_code_count = 0x787C; // s32
constexpr uint32_t pass_codes = 0x7880;      // s32[5]
constexpr uint32_t touched_count = 0x7894;   // u16
constexpr uint32_t touched_ids = 0x7898;     // s32[5]
constexpr uint32_t touched_t = 0x78B0;       // f32[5]
constexpr uint32_t exclusions = 0x78C4;      // u32: the caller's s32 list
constexpr uint32_t dobj_set_1 = 0x78C8;      // LocalDobjSet
constexpr uint32_t dobj_set_2 = 0x78D4;      // LocalDobjSet
constexpr uint32_t local_table = 0x78E0;     // LocalTable
constexpr uint32_t result_ids = 0x78F0;      // s32[96]
constexpr uint32_t result_normals = 0x7A70;  // 96 x f32[3]
constexpr uint32_t result_t = 0x7EF0;        // f32[96]
constexpr uint32_t result_aux0 = 0x8070;     // s32[48]
constexpr uint32_t result_aux1 = 0x8130;     // s32[48]
constexpr uint32_t fmtx_module = 0x81F0;
constexpr uint32_t fvec_module = 0x81F4;
constexpr uint32_t math_module = 0x81F8;
constexpr uint32_t dobj_module = 0x81FC;
constexpr uint32_t terr_module = 0x8200;
constexpr uint32_t text_module = 0x8204;
constexpr uint32_t isct_module = 0x8208;
constexpr uint32_t modl_module = 0x820C;
constexpr uint32_t qery_module = 0x8210;
constexpr uint32_t bss_end = 0x8220;
} // namespace state

/// Capacities of the module's tables and lists.
constexpr uint32_t collider_capacity = 20;
constexpr uint32_t shape_capacity = 20;
constexpr uint32_t pass_code_capacity = 5;
constexpr uint32_t touched_capacity = 5;
/// The gather's buffers (ids, normals, t values).
constexpr uint32_t result_capacity = 96;
/// The local queries' buffers (all five, bounded by the auxiliary words').
constexpr uint32_t local_result_capacity = 48;

/// `dobjId` of a collider without a display object of its own.
constexpr uint32_t no_dobj = 0xFFFF;

/// The test mask's bits; the tests run in the order objects, placements, triangles, ground.
namespace test_bit {
constexpr uint8_t triangles = 0x01;
constexpr uint8_t objects = 0x02;
constexpr uint8_t ground = 0x04;
constexpr uint8_t placements = 0x08;
} // namespace test_bit

/// The test that produced a contact (a hit's `kind`).
namespace hit_kind {
constexpr int32_t triangle = 1;
constexpr int32_t object = 2;
constexpr int32_t ground = 4;
constexpr int32_t placement = 8;
constexpr int32_t box_edge = 24;
} // namespace hit_kind

/// Keys of the collider's scalar, vector and matrix accessors and the shape's parameter.
namespace key {
constexpr int32_t transform_mode = 1;
constexpr int32_t collect_all = 2;
constexpr int32_t transform_mode_get = 3;
constexpr int32_t translation = 3;
constexpr int32_t matrix = 3;
constexpr int32_t vector = 4;
constexpr int32_t terrain_id = 5;
constexpr int32_t shape_kind = 1;
} // namespace key

/// DOBJ's export slots that the module calls.
namespace dobj_slot = game::engine::display_objects::slot;

} // namespace game::engine::collision_queries
