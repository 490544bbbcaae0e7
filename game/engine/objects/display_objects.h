#pragma once
// DOBJ, the pool of display objects: placed instances of a model, each with its own
// copy of the model's joint matrices, flags, a radius, a part mask, a light response
// and two draw callbacks. Once per frame and channel the module culls its objects,
// chooses their levels and queues them on the terrain's pass, which later calls the
// draws; it answers point, thick-segment, sphere and segment questions against the
// objects into the query module's arrays. Objects are named by pool index.
#include <cstdint>

#include "game/engine/collision/intersection.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/objects/lights.h"
#include "game/engine/objects/models.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/quaternions.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known. The exported ones lie in
// slot order.
#define DISPLAY_OBJECT_ROUTINES(routine)                                     \
    routine(qzDobjEntry, 0x0000u)                   /* chosen */             \
        routine(qzDobjShutdown, 0x0380u)            /* chosen */             \
        routine(qzDobjSetQueryFilter, 0x0544u)      /* func_DOBJ_00400544 */ \
        routine(qzDobjStub, 0x0560u)                /* chosen */             \
        routine(qzDobjAttachChannel, 0x0570u)       /* chosen */             \
        routine(qzDobjSwapModel, 0x05F0u)           /* chosen */             \
        routine(qzDobjSetModel, 0x0680u)            /* chosen */             \
        routine(qzDobjGetModel, 0x0A00u)            /* func_DOBJ_00400A00 */ \
        routine(qzDobjSet, 0x0A20u)                 /* chosen */             \
        routine(qzDobjGet, 0x0C7Cu)                 /* func_DOBJ_00400C7C */ \
        routine(qzDobjSetJointMatrix, 0x0D5Cu)      /* func_DOBJ_00400D5C */ \
        routine(qzDobjGetJointMatrix, 0x0EA0u)      /* chosen */             \
        routine(qzDobjSetFlags, 0x0FF0u)            /* func_DOBJ_00400FF0 */ \
        routine(qzDobjAddFlags, 0x1028u)            /* func_DOBJ_00401028 */ \
        routine(qzDobjGetFlags, 0x1070u)            /* chosen */             \
        routine(qzDobjClearFlags, 0x10B4u)          /* func_DOBJ_004010B4 */ \
        routine(qzDobjAlloc, 0x1104u)               /* func_DOBJ_00401104 */ \
        routine(qzDobjFree, 0x11E0u)                /* chosen */             \
        routine(qzDobjSetDistanceScale, 0x1220u)    /* chosen */             \
        routine(qzDobjFindAtPoint, 0x1260u)         /* chosen */             \
        routine(qzDobjPointInParts, 0x1420u)        /* chosen */             \
        routine(qzDobjFrameCallback, 0x1600u)       /* chosen */             \
        routine(qzDobjFramePass, 0x1640u)           /* chosen */             \
        routine(qzDobjDraw, 0x1900u)                /* chosen */             \
        routine(qzDobjDrawFacing, 0x1D00u)          /* chosen */             \
        routine(qzDobjClearDepthRect, 0x1F80u)      /* chosen */             \
        routine(qzDobjQuerySegment, 0x2138u)        /* func_DOBJ_00402138 */ \
        routine(qzDobjCollideSphere, 0x2420u)       /* func_DOBJ_00402420 */ \
        routine(qzDobjCollideSphereParts, 0x2700u)  /* chosen */             \
        routine(qzDobjCollideSegment, 0x2900u)      /* chosen */             \
        routine(qzDobjCollideSegmentParts, 0x2C00u) /* chosen */             \
        routine(qzDobjGetJointRotations, 0x2E00u)   /* chosen */             \
        routine(qzDobjSetLightColours, 0x2EC0u)     /* chosen */             \
        routine(qzDobjGetDrawnList, 0x2F60u)        /* chosen */
KIT_DECLARE_ROUTINES(DISPLAY_OBJECT_ROUTINES)

namespace game::engine::display_objects {

KIT_MODULE_ROUTINES(routines, DISPLAY_OBJECT_ROUTINES)
constexpr uint32_t code_bytes = 0x2FA0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// The module's data from 0x2FA0 (image offsets): the module cells, all zero in the image.
namespace state {
constexpr uint32_t data = code_bytes;
constexpr uint32_t suspend = data + 0x00;        // s32: non-zero stops every frame pass
constexpr uint32_t pool = data + 0x04;           // address of capacity QzDobj
constexpr uint32_t drawn_list = data + 0x08;     // address of capacity s32
constexpr uint32_t drawn_count = data + 0x0C;    // u16
constexpr uint32_t unused_half = data + 0x0E;    // u16, cleared by the entry
constexpr uint32_t capacity = data + 0x10;       // s32
constexpr uint32_t high_water = data + 0x14;     // s32: one past the highest index ever allocated
constexpr uint32_t second_count = data + 0x18;   // s32, kept only
constexpr uint32_t third_count = data + 0x1C;    // s32, kept only
constexpr uint32_t contact_depths = data + 0x20; // the query module's arrays and cells
constexpr uint32_t contact_ids = data + 0x24;
constexpr uint32_t contact_normals = data + 0x28;
constexpr uint32_t contact_flags = data + 0x2C;
constexpr uint32_t contact_object = data + 0x30;
constexpr uint32_t contact_count = data + 0x34;
constexpr uint32_t distance_factors = data + 0x38; // address of channel-count f32
constexpr uint32_t object_filter = data + 0x3C;    // s32, -1 for every object
constexpr uint32_t part_filter = data + 0x40;      // s32, -1 for every part
constexpr uint32_t channel_count = data + 0x44;    // s32
constexpr uint32_t pole_count = data + 0x48;       // the query module's pole-count cell
constexpr uint32_t matrix_module = data + 0x4C;    // the neighbours' export tables
constexpr uint32_t quaternion_module = data + 0x50;
constexpr uint32_t vector_module = data + 0x54;
constexpr uint32_t fixed_matrix_module = data + 0x58;
constexpr uint32_t render_state_module = data + 0x5C;
constexpr uint32_t graphics_module = data + 0x60;
constexpr uint32_t model_module = data + 0x64;
constexpr uint32_t math_module = data + 0x68;
constexpr uint32_t channel_module = data + 0x6C;
constexpr uint32_t callback_module = data + 0x70;
constexpr uint32_t query_module = data + 0x74;
constexpr uint32_t intersection_module = data + 0x78;
constexpr uint32_t terrain_module = data + 0x7C;
constexpr uint32_t light_module = data + 0x80;
constexpr uint32_t data_end = data + 0x84;
} // namespace state

/// Export slots (26; the last holds the suspend word's address, not a routine): each slot's name and what it holds, in slot order.
#define DISPLAY_OBJECT_EXPORTS(slot, cell)             \
    slot(shutdown, qzDobjShutdown)                     \
    slot(set_query_filter, qzDobjSetQueryFilter)       \
    slot(stub, qzDobjStub)                             \
    slot(attach_channel, qzDobjAttachChannel)          \
    slot(swap_model, qzDobjSwapModel)                  \
    slot(set_model, qzDobjSetModel)                    \
    slot(get_model, qzDobjGetModel)                    \
    slot(set, qzDobjSet)                               \
    slot(get, qzDobjGet)                               \
    slot(set_joint_matrix, qzDobjSetJointMatrix)       \
    slot(get_joint_matrix, qzDobjGetJointMatrix)       \
    slot(set_flags, qzDobjSetFlags)                    \
    slot(add_flags, qzDobjAddFlags)                    \
    slot(get_flags, qzDobjGetFlags)                    \
    slot(clear_flags, qzDobjClearFlags)                \
    slot(alloc, qzDobjAlloc)                           \
    slot(free, qzDobjFree)                             \
    slot(set_distance_scale, qzDobjSetDistanceScale)   \
    slot(find_at_point, qzDobjFindAtPoint)             \
    slot(query_segment, qzDobjQuerySegment)            \
    slot(collide_sphere, qzDobjCollideSphere)          \
    slot(collide_segment, qzDobjCollideSegment)        \
    slot(get_joint_rotations, qzDobjGetJointRotations) \
    slot(set_light_colours, qzDobjSetLightColours)     \
    slot(get_drawn_list, qzDobjGetDrawnList)           \
    cell(suspend_word, state::suspend)
KIT_MODULE_EXPORTS_WITH_CELLS(DISPLAY_OBJECT_EXPORTS)

/// QzDobj (48 bytes; index i at pool + 48 i).
namespace dobj {
constexpr uint32_t bytes = 48;
constexpr uint32_t model = 0x00;        // u16, no_model for none
constexpr uint32_t light = 0x02;        // s16 light-response handle, -1 for none
constexpr uint32_t flags = 0x04;        // byte
constexpr uint32_t in_use = 0x05;       // byte
constexpr uint32_t level = 0x06;        // byte: chosen by the last frame pass
constexpr uint32_t user_byte = 0x07;    // byte: the object-matrix mode at draw time
constexpr uint32_t eye_dx = 0x08;       // f32: root x minus eye x
constexpr uint32_t eye_dy = 0x0C;       // f32: root y minus eye y
constexpr uint32_t radius = 0x10;       // f32
constexpr uint32_t part_mask = 0x14;    // u32: bit i hides part i
constexpr uint32_t matrix_count = 0x1A; // u16
constexpr uint32_t matrices = 0x1C;     // address of matrix_count QzMtxF, 0 for none
constexpr uint32_t pre_draw = 0x20;     // address of a callback, 0 for none
constexpr uint32_t post_draw = 0x24;
constexpr uint32_t pre_draw_argument = 0x28;
constexpr uint32_t post_draw_argument = 0x2C;
} // namespace dobj

/// Bits of the flags byte.
namespace flag {
constexpr uint8_t queried = 0x01;
constexpr uint8_t drawable = 0x02;
constexpr uint8_t hidden = 0x04;
constexpr uint8_t clear_depth = 0x08;
constexpr uint8_t mark_first_material = 0x20;
constexpr uint8_t never_culled = 0x40;
constexpr uint8_t absolute_matrices = 0x80;
} // namespace flag

/// A model's flags (QzModel +5) that make its objects take part in queries.
constexpr uint8_t queried_model_flags = 0x76;
/// Model flag bits that ask for a fine test on the parts, by query.
constexpr uint8_t point_parts_model_flag = 0x02;
constexpr uint8_t segment_parts_model_flags = 0x06;
/// Model flag bit 0: the model's objects are always queued as near.
constexpr uint8_t always_near_model_flag = 0x01;

/// Part flags (QzModelPart +7).
namespace part_flag {
constexpr uint8_t no_geometry = 0x01;
constexpr uint8_t skipped_when_hidden = 0x02;
} // namespace part_flag

/// Material state bit set while the first material of a marked object is drawn.
constexpr uint32_t marked_material_bit = 0x10000000u;

/// The model id, and the object index, that name nothing.
constexpr uint32_t no_model = 0xFFFF;
constexpr uint32_t no_object = 0xFFFF;
/// The level index of a model too far away to be drawn.
constexpr uint32_t no_level = 255;
/// Query filters that let everything through.
constexpr int32_t every_one = -1;

/// The engine parameter that sizes the pool.
constexpr int32_t pool_parameter = 10;
/// The pool sizes a zero word of the parameter, or an unset parameter, gives.
constexpr int32_t default_capacity = 100;
constexpr int32_t default_second_count = 100;
constexpr int32_t default_third_count = 300;

/// Keys of qzDobjSet.
namespace set_key {
constexpr int32_t end = 0;
constexpr int32_t scaled_radius = 1;
constexpr int32_t show_part = 2;
constexpr int32_t hide_part = 3;
constexpr int32_t pre_draw = 4;
constexpr int32_t post_draw = 5;
constexpr int32_t part_mask = 6;
constexpr int32_t radius = 7;
constexpr int32_t user_byte = 10;
} // namespace set_key

/// Keys of qzDobjGet.
namespace get_key {
constexpr uint32_t end = 0;
constexpr uint32_t part_mask = 6;
constexpr uint32_t radius = 7;
constexpr uint32_t model = 8;
} // namespace get_key

/// The frame callback's priority on a channel's list.
constexpr int32_t frame_priority = 60;
/// More candidates than this and the segment query first tests the segment's own sphere.
constexpr uint32_t segment_sphere_candidates = 5;

/// Neighbours' slots that the module calls.
namespace fmtx_slot = float_matrices::slot;
namespace quat_slot = quaternions::slot;
namespace fvec_slot = vectors::slot;
namespace math_slot = scalar_math::slot;
namespace modl_slot = game::engine::models::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace chan_key {
constexpr uint32_t end = 0;
constexpr uint32_t callback_list = 6;
constexpr uint32_t eye = 7;
constexpr uint32_t channel_count = 13;
} // namespace chan_key
namespace cbck_slot = game::engine::callback_lists::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace lght_slot = game::engine::lights::slot;
namespace isct_slot = game::engine::intersection::slot;
namespace qery_slot = game::engine::query_buffer::slot;

} // namespace game::engine::display_objects
