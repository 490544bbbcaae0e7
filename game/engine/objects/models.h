#pragma once
// MODL, the engine's services over loaded models (model_records.h): the level of detail
// for a squared distance, property queries, a part's matrix, editing and searching the
// texture ids of a model's materials, a small stack of float matrices for walking nested
// parts, a field of the model's extra record, and the collision queries of a point, a
// segment or a sphere against one part of a placed model. It draws nothing itself.
#include <cstdint>

#include "game/engine/collision/intersection.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/render_core/render_state.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known. They lie in slot order.
#define MODEL_ROUTINES(routine)                                            \
    routine(qzModelEntry, 0x0000u)                /* chosen */             \
        routine(qzModelShutdown, 0x0120u)         /* chosen */             \
        routine(qzModelNop1, 0x01A0u)             /* chosen */             \
        routine(qzModelNop2, 0x01A8u)             /* chosen */             \
        routine(qzModelNop3, 0x01B0u)             /* chosen */             \
        routine(qzModelGetMaterialState, 0x01B8u) /* chosen */             \
        routine(qzModelGetPartMatrix, 0x0260u)    /* chosen */             \
        routine(qzModelGetInfo, 0x0380u)          /* chosen */             \
        routine(qzModelSelectLevel, 0x05A0u)      /* chosen */             \
        routine(qzModelCollideSphere, 0x0680u)    /* chosen */             \
        routine(qzModelCollideSegment, 0x1100u)   /* chosen */             \
        routine(qzModelPointInPart, 0x1B00u)      /* chosen */             \
        routine(qzBoxContainsPoint, 0x2224u)      /* func_MODL_00402224 */ \
        routine(qzBoxIntersectSegment, 0x22E4u)   /* func_MODL_004022E4 */ \
        routine(qzModelMtxStackReset, 0x2700u)    /* chosen */             \
        routine(qzModelMtxStackTop, 0x2710u)      /* chosen */             \
        routine(qzModelMtxStackPush, 0x2730u)     /* chosen */             \
        routine(qzModelMtxStackPop, 0x2800u)      /* chosen */             \
        routine(qzModelReplaceTexture, 0x2830u)   /* chosen */             \
        routine(qzModelFindTexture, 0x2900u)      /* chosen */             \
        routine(qzModelSetExtraValue, 0x29D0u)    /* chosen */
KIT_DECLARE_ROUTINES(MODEL_ROUTINES)

namespace game::engine::models {

KIT_MODULE_ROUTINES(routines, MODEL_ROUTINES)
constexpr uint32_t code_bytes = 0x2A40;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define MODEL_EXPORTS(slot)                            \
    slot(shutdown, qzModelShutdown)                    \
    slot(nop1, qzModelNop1)                            \
    slot(nop2, qzModelNop2)                            \
    slot(nop3, qzModelNop3)                            \
    slot(get_material_state, qzModelGetMaterialState)  \
    slot(get_part_matrix, qzModelGetPartMatrix)        \
    slot(get_info, qzModelGetInfo)                     \
    slot(select_level, qzModelSelectLevel)             \
    slot(collide_sphere, qzModelCollideSphere)         \
    slot(collide_segment, qzModelCollideSegment)       \
    slot(point_in_part, qzModelPointInPart)            \
    slot(box_contains_point, qzBoxContainsPoint)       \
    slot(box_intersect_segment, qzBoxIntersectSegment) \
    slot(stack_reset, qzModelMtxStackReset)            \
    slot(stack_top, qzModelMtxStackTop)                \
    slot(stack_push, qzModelMtxStackPush)              \
    slot(stack_pop, qzModelMtxStackPop)                \
    slot(replace_texture, qzModelReplaceTexture)       \
    slot(find_texture, qzModelFindTexture)             \
    slot(set_extra_value, qzModelSetExtraValue)
KIT_MODULE_EXPORTS(MODEL_EXPORTS)

/// The module's cells, as offsets in its image: initialised data from 0x2A40 (its
/// first word unused), zero-initialised data from 0x2A60.
namespace state {
constexpr uint32_t stack_top = 0x2A44;           // s32: index of the top matrix, -1 when empty
constexpr uint32_t empty_box_marker = 0x2A48;    // f32: a box min x that marks a part holding no point
constexpr uint32_t nearest_face_start = 0x2A4C;  // f32: where the sphere's nearest-face search starts
constexpr uint32_t shortest_pole = 0x2A50;       // f32: the pole length a pole must exceed to count
constexpr uint32_t data_end = 0x2A60;
constexpr uint32_t stack_depth = 0x2A60;         // s32
constexpr uint32_t stack = 0x2A64;               // address of stack depth QzMtxF
constexpr uint32_t matrix_module = 0x2A68;       // FMTX's export table
constexpr uint32_t vector_module = 0x2A6C;       // FVEC's
constexpr uint32_t query_module = 0x2A70;        // QERY's
constexpr uint32_t intersection_module = 0x2A74; // ISCT's
constexpr uint32_t math_module = 0x2A78;         // MATH's
constexpr uint32_t render_state_module = 0x2A7C; // STAT's
constexpr uint32_t contact_depths = 0x2A80;      // the query module's arrays and cells, taken at the entry
constexpr uint32_t contact_ids = 0x2A84;
constexpr uint32_t contact_normals = 0x2A88;
constexpr uint32_t contact_count = 0x2A8C;
constexpr uint32_t contact_object = 0x2A90;
constexpr uint32_t contact_flags = 0x2A94;
constexpr uint32_t pole_count = 0x2A98;
constexpr uint32_t bss_end = 0x2AA0;
} // namespace state

/// The engine parameter that sizes the matrix stack.
constexpr int32_t stack_depth_parameter = 9;
/// The stack depth when the parameter is unset or its word is 0.
constexpr int32_t default_stack_depth = 5;
/// The level index of a model too far away to be drawn.
constexpr uint8_t no_level = 255;
/// The model id that names no model.
constexpr uint32_t no_model = 0xFFFF;

/// Keys of qzModelGetInfo.
namespace info_key {
constexpr uint32_t end = 0;
constexpr uint32_t radius = 1;
constexpr uint32_t level_count = 2;
constexpr uint32_t skipped_3 = 3;
constexpr uint32_t part_count = 4;
constexpr uint32_t reported_state = 5;
constexpr uint32_t skipped_6 = 6;
constexpr uint32_t part_depth = 7;
constexpr uint32_t flags = 8;
constexpr uint32_t bounds_scale = 9;
} // namespace info_key

/// Slots of the neighbours that the module calls.
namespace fmtx_slot = float_matrices::slot;
namespace fvec_slot = vectors::slot;
namespace math_slot = scalar_math::slot;
namespace isct_slot = game::engine::intersection::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace qery_slot = game::engine::query_buffer::slot;

/// Bits of the model flags (QzModel +5) that choose a part's collision shape.
namespace shape_flag {
constexpr uint8_t box_test = 0x02;  // reject a probe that misses the part box; else the box is the shape
constexpr uint8_t triangles = 0x04; // test the triangles of the part's display lists
constexpr uint8_t pole_x = 0x10;    // the part is a pole along the model's x axis (spheres only)
constexpr uint8_t pole_y = 0x20;
constexpr uint8_t pole_z = 0x40;
} // namespace shape_flag

/// A contact's shape record in the query module's array.
namespace shape {
constexpr uint32_t bytes = 120;
constexpr uint32_t box = 0;      // box contact: the part box (six f32, model space)
constexpr uint32_t corners = 0;  // triangle contact: three QzVec3, world space
constexpr uint32_t normal = 36;  // triangle contact: QzVec3
constexpr uint32_t inverse = 48; // box contact: the inverse of the model matrix
constexpr uint32_t kind = 112;   // s32: bit 0 set for a triangle
constexpr uint32_t state = 116;  // u32: a material's state word
constexpr uint32_t triangle_bit = 1;
} // namespace shape

/// A pole record in the query module's array.
namespace pole {
constexpr uint32_t bytes = 40;
constexpr uint32_t object = 0;   // s32
constexpr uint32_t state = 4;    // u32: the part's first material's state word
constexpr uint32_t max_end = 8;  // QzVec3, world: the end at the box maximum
constexpr uint32_t min_end = 20; // QzVec3, world: the end at the box minimum
constexpr uint32_t length = 32;  // f32
constexpr uint32_t offset = 36;  // f32: minus the box minimum along the axis over the length
} // namespace pole

/// The contact flag a sphere's contact sets for an inside hit or a box face.
constexpr uint32_t contact_flag_inside = 1;

} // namespace game::engine::models
