// Kinematic objects: things the game moves itself that bodies collide with. The module
// keeps their table, their world membership and what contacts need of their motion:
// the world centre, the bounding radius from their model node, and in mode 1 the
// velocities derived once per step from the change of their pose.
#include "game/engine/dynamics/dynamics_math_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace dynamics_kinematic_objects_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;
namespace dobj = game::engine::display_objects;
namespace ko = kinematic;

/// The two doubles that bound the offset lengths treated as no offset, for one caller.
struct DeadBand {
    // Both members are offsets of doubles among the module's cells, not the bounds themselves;
    // they become addresses when the centre is refreshed.
    uint32_t lower;
    uint32_t upper;
};
// Each path that moves an object has its own pair of bounds, so a change to one pair leaves the
// other paths alone.
constexpr DeadBand position_band = {state::object_position_offset_lower, state::object_position_offset_upper};
constexpr DeadBand pose_band = {state::object_pose_offset_lower, state::object_pose_offset_upper};
constexpr DeadBand inverse_band = {state::object_inverse_offset_lower, state::object_inverse_offset_upper};

/// The world centre after a move: the position itself while the centre offset is as
/// good as none, else the offset carried by the pose.
void refresh_centre(uint8_t* rdram, trelic_context* ctx, uint32_t object, const DeadBand& band) {
    // The stored length is a float and is widened to double to be compared with the bounds.
    const double length = kit::guest_f32(rdram, object + ko::centre_offset_length);
    const double lower = kit::guest_f64(rdram, module.address_of(band.lower));
    const double upper = kit::guest_f64(rdram, module.address_of(band.upper));
    // Both comparisons are strict, so a length equal to a bound counts as a real offset and goes
    // through the pose. The position or pose must already hold its new value, since the centre is
    // worked out from it here.
    if (lower < length && length < upper) {
        vectors(rdram, ctx, fvec::slot::copy, {object + ko::centre, object + ko::position});
    } else {
        float_matrices(rdram, ctx, fmtx::slot::transform_point,
                       {object + ko::pose, object + ko::centre, object + ko::centre_offset});
    }
}

/// The address of vector parameter `id`, 0 where the object has none (mode 1 keeps
/// its velocities to itself).
uint32_t vector_parameter(uint8_t* rdram, uint32_t object, uint32_t id) {
    // The mode gates only the two velocities the game may set. The world velocity has an address
    // in either mode, and the centre offset has none, so it has to be read by copy.
    const bool set_by_game = kit::guest_u16(rdram, object + ko::mode) == object_mode_set_by_game;
    switch (id) {
    case object_param::position: return object + ko::position;
    case object_param::world_velocity: return object + ko::world_velocity;
    case object_param::velocity: return set_by_game ? object + ko::velocity : 0;
    case object_param::angular_velocity: return set_by_game ? object + ko::angular_velocity : 0;
    default: return 0;
    }
}

/// The pose, centre and velocities become those of the previous step.
void keep_as_previous(uint8_t* rdram, trelic_context* ctx, uint32_t o) {
    // All five values are taken together so that the previous pose and the previous velocities
    // describe the same moment. Current values are only read, which lets a caller run this at any
    // point after the velocities have been derived.
    vectors(rdram, ctx, fvec::slot::copy, {o + ko::previous_centre, o + ko::centre});
    float_matrices(rdram, ctx, fmtx::slot::copy, {o + ko::previous_pose, o + ko::pose});
    vectors(rdram, ctx, fvec::slot::copy, {o + ko::previous_velocity, o + ko::velocity});
    vectors(rdram, ctx, fvec::slot::copy, {o + ko::previous_world_velocity, o + ko::world_velocity});
    vectors(rdram, ctx, fvec::slot::copy, {o + ko::previous_angular_velocity, o + ko::angular_velocity});
}

// Zero stands for an unknown id, and the callers test for it or pass it on. The relative matrix
// can be read through this table, but the matrix setter does not accept it.
uint32_t matrix_parameter(uint32_t object, uint32_t id) {
    switch (id) {
    case object_param::pose: return object + ko::pose;
    case object_param::inverse_orientation: return object + ko::inverse_orientation;
    case object_param::relative: return object + ko::relative;
    default: return 0;
    }
}

// Setting the count to zero is what empties the table; the old entries stay in place and are
// overwritten as new objects are appended. The address of the time step is fetched once here and
// kept in the module's cells.
TRELIC_FUNC void udyn_resetKinematicTable(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t step = module.call(rdram, ctx, udyn_timeStepAddress_offset).v0;
    module.cells(rdram).set_u32(state::time_step_pointer, step);
    module.cells(rdram).set_u16(state::object_count, 0);
}

TRELIC_FUNC void udyn_createObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint16_t n = s.u16(state::object_count);
    // MENDED: a 31st object would land on the table's count; it is refused (exports ignore object 0).
    if (n >= max_objects) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t object = kit::engine_heap_allocate(rdram, ctx, ko::size);
    // The zero fill gives the new object its starting state: no world, no pose change pending and
    // no velocity update done. The world setter depends on this, as it reads the old world before
    // it stores a new one.
    kit::engine_fill_memory(rdram, ctx, object, 0, ko::size);
    s.set_u32(state::object_table + 4u * n, object);
    kit::guest_word(rdram, object + ko::index) = n;
    s.set_u16(state::object_count, static_cast<uint16_t>(n + 1));
    // Identity is needed after the zero fill, because a pose of zeros would carry any centre
    // offset to the origin instead of leaving it unchanged.
    float_matrices(rdram, ctx, fmtx::slot::identity, {object + ko::pose});
    float_matrices(rdram, ctx, fmtx::slot::identity, {object + ko::inverse_orientation});
    kit::guest_put_f32(rdram, object + ko::centre_offset_length, 0.0f);
    kit::return_unsigned(ctx, object);
}

// The object leaves its world before it leaves the table, otherwise the world would go on listing
// an object the module no longer knows. World 0 makes the setter remove without adding.
TRELIC_FUNC void udyn_destroyObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t object = kit::Arguments(rdram, ctx).word(0);
    module.call(rdram, ctx, udyn_setObjectWorld_offset, {object, 0});
    remove_from_table(rdram, state::object_table, state::object_count, object);
}

TRELIC_FUNC void udyn_syncAllObjects(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    for (uint16_t i = 0; i < s.u16(state::object_count); ++i) {
        module.call(rdram, ctx, udyn_syncObject_offset, {s.u32(state::object_table + 4u * i)});
    }
}

// Makes the present state the previous one outside the usual end of step. A jump made before the
// call then yields no motion: if the previous pose stood at x = 4 and the present one at x = 10,
// both are at 10 afterwards and their difference is zero.
TRELIC_FUNC void udyn_syncObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t o = kit::Arguments(rdram, ctx).word(0);
    keep_as_previous(rdram, ctx, o);
    kit::guest_put_u16(rdram, o + ko::synced, 1);
}

TRELIC_FUNC void udyn_setObjectFloat(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t o = args.word(0);
    if (o == 0) {
        return;
    }
    // The value comes as a float's bit pattern and is stored as an integer, so its fraction is
    // lost: setting parameter_0 to 2.75 reads back as 2.0. Unknown ids change nothing.
    const float value = std::bit_cast<float>(args.word(2));
    switch (args.word(1)) {
    case object_param::mode: kit::guest_put_u16(rdram, o + ko::mode, truncated_u16(value)); break;
    case object_param::parameter_0:
        kit::guest_word(rdram, o + ko::parameter_0) = static_cast<uint32_t>(trelic::truncate_to_word(value));
        break;
    default: break;
    }
}

TRELIC_FUNC void udyn_getObjectFloat(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t o = args.word(0);
    // -1 answers a null object and an unknown id. A parameter_0 that really holds -1 gives the
    // same result, whereas a mode is unsigned and cannot.
    float value = -1.0f;
    if (o != 0 && args.word(1) == object_param::parameter_0) {
        value = static_cast<float>(kit::guest_s32(rdram, o + ko::parameter_0));
    } else if (o != 0 && args.word(1) == object_param::mode) {
        value = static_cast<float>(kit::guest_u16(rdram, o + ko::mode));
    }
    kit::return_single(ctx, value);
}

TRELIC_FUNC void udyn_setObjectVector(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t o = args.word(0);
    if (o == 0) {
        return;
    }
    // The three components are copied as raw words, so no float conversion can alter them.
    const auto store = [&](uint32_t to) {
        for (uint32_t k = 0; k < 3; ++k) {
            kit::guest_word(rdram, to + 4 * k) = args.word(2 + static_cast<int>(k));
        }
    };
    const bool set_by_game = kit::guest_u16(rdram, o + ko::mode) == object_mode_set_by_game;
    switch (args.word(1)) {
    // The length is stored beside the offset because later moves decide from it whether the offset
    // matters. It must be worked out after the new offset is stored. The centre then goes through
    // the pose directly, without asking the dead band.
    case object_param::centre_offset:
        store(o + ko::centre_offset);
        kit::guest_put_f32(rdram, o + ko::centre_offset_length, vector_length(rdram, ctx, o + ko::centre_offset));
        float_matrices(rdram, ctx, fmtx::slot::transform_point, {o + ko::pose, o + ko::centre, o + ko::centre_offset});
        break;
    case object_param::position:
        // A move of the position alone raises no pose-changed flag: no velocity comes of it.
        store(o + ko::position);
        refresh_centre(rdram, ctx, o, position_band);
        break;
    // Outside the mode in which the game sets velocities the call is ignored, so that it cannot
    // overwrite what is derived from the pose.
    case object_param::velocity:
        if (set_by_game) {
            store(o + ko::velocity);
        }
        break;
    case object_param::angular_velocity:
        if (set_by_game) {
            store(o + ko::angular_velocity);
        }
        break;
    default: break;
    }
}

// Hands out an address inside the object, or 0 for a null object or a vector it does not offer. A
// write through that address refreshes no centre and raises no flag; moves that need either have
// to go through the setters.
TRELIC_FUNC void udyn_objectVectorAddress(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t o = args.word(0);
    kit::return_unsigned(ctx, o == 0 ? 0 : vector_parameter(rdram, o, args.word(1)));
}

TRELIC_FUNC void udyn_getObjectVector(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t o = args.word(0);
    if (o == 0) {
        return;
    }
    uint32_t from = 0;
    // Here the velocities can be read in every mode, unlike through the address routine, since a
    // copy cannot disturb them. With an unknown id or a null object the destination keeps its old
    // contents, so the caller cannot tell from it that nothing was copied.
    switch (args.word(1)) {
    case object_param::position: from = o + ko::position; break;
    case object_param::centre_offset: from = o + ko::centre_offset; break;
    case object_param::velocity: from = o + ko::velocity; break;
    case object_param::angular_velocity: from = o + ko::angular_velocity; break;
    default: return;
    }
    vectors(rdram, ctx, fvec::slot::copy, {args.word(2), from});
}

// Pose and inverse orientation are kept as a pair: whichever is set, the other is rebuilt from it
// by transposing the 3x3 part. A transpose equals the inverse only for a pure rotation, so a
// matrix with scale would break the pairing.
TRELIC_FUNC void udyn_setObjectMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t o = args.word(0);
    const uint32_t m = args.word(2);
    if (o == 0) {
        return;
    }
    switch (args.word(1)) {
    case object_param::pose:
        float_matrices(rdram, ctx, fmtx::slot::copy, {o + ko::pose, m});
        refresh_centre(rdram, ctx, o, pose_band);
        float_matrices(rdram, ctx, fmtx::slot::transpose_3x3, {o + ko::inverse_orientation, o + ko::pose});
        break;
    case object_param::inverse_orientation: {
        kit::GuestStackFrame frame(ctx, matrix_bytes);
        // The transpose is built in a temporary on the guest stack and only its 3x3 part is copied
        // into the pose, which keeps the pose's translation.
        const uint32_t orientation = frame.reserve(matrix_bytes);
        float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {o + ko::inverse_orientation, m});
        float_matrices(rdram, ctx, fmtx::slot::transpose_3x3, {orientation, o + ko::inverse_orientation});
        float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {o + ko::pose, orientation});
        // The centre comes after the pose, as a real offset has to be turned by the new
        // orientation.
        refresh_centre(rdram, ctx, o, inverse_band);
        break;
    }
    // An unknown id leaves before the flag below, so it does not count as a change of pose.
    default: return;
    }
    // This flag is what lets the velocity update compare poses and the end of step store them as
    // previous.
    kit::guest_put_u16(rdram, o + ko::pose_changed, 1);
}

TRELIC_FUNC void udyn_objectMatrixAddress(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t o = args.word(0);
    kit::return_unsigned(ctx, o == 0 ? 0 : matrix_parameter(o, args.word(1)));
}

TRELIC_FUNC void udyn_getObjectMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t o = args.word(0);
    // A null object and an unknown id both end as 0, and the destination is then left untouched.
    const uint32_t from = o == 0 ? 0 : matrix_parameter(o, args.word(1));
    if (from != 0) {
        float_matrices(rdram, ctx, fmtx::slot::copy, {args.word(2), from});
    }
}

TRELIC_FUNC void udyn_setObjectWorld(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t o = args.word(0);
    const uint32_t world = args.word(1);
    // The capacity is tested before the object leaves its old world, so a refused move keeps it
    // where it was. Nothing reports the refusal; reading the object's world afterwards shows it.
    // The variable named world does not hide the namespace, because a name before :: is looked up
    // only among namespaces and types.
    if (world != 0 && kit::guest_s32(rdram, world + world::object_count) == max_world_objects) {
        return;
    }
    const uint32_t old = kit::guest_word(rdram, o + ko::world);
    if (old != 0) {
        // Asking for the world the object is already in must do nothing, or it would be removed
        // and added again.
        if (old == world) {
            return;
        }
        module.call(rdram, ctx, udyn_worldRemoveObject_offset, {old, o});
    }
    kit::guest_word(rdram, o + ko::world) = world;
    if (world != 0) {
        module.call(rdram, ctx, udyn_worldAddObject_offset, {world, o});
    }
}

TRELIC_FUNC void udyn_getObjectWorld(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, kit::guest_word(rdram, kit::Arguments(rdram, ctx).word(0) + ko::world));
}

// Ties the object to one node of a display object's model and takes its radius from that node.
// Until this is called the radius is the zero left by creation.
TRELIC_FUNC void udyn_setObjectModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t o = args.word(0);
    const uint32_t display_object = args.word(1);
    const uint32_t node = args.word(2);
    kit::guest_word(rdram, o + ko::display_object) = display_object;
    kit::guest_word(rdram, o + ko::node) = node;
    const uint32_t model =
        neighbours.call(rdram, ctx, state::display_object_module, dobj::slot::get_model, {display_object}).v0;
    const uint32_t data = kit::engine_asset_get(rdram, ctx, kit::four_cc("QZMD"), model);
    // Two steps lead to the nodes: the asset's first word is an address, and the word stored there
    // is the address of the node array. The entry is then found by index, and no check is made
    // here against the number of nodes.
    const uint32_t nodes = kit::guest_word(rdram, kit::guest_word(rdram, data));
    const uint32_t entry = nodes + model_node::size * node;
    const float first = root_of_squares(rdram, ctx, entry + model_node::first_corner);
    const float second = root_of_squares(rdram, ctx, entry + model_node::second_corner);
    // The radius is the larger distance of the two corners from the origin. Corners (-1, -2, -2)
    // and (2, 3, 6) lie at 3 and 7, which gives 7.
    kit::guest_put_f32(rdram, o + ko::radius, first < second ? second : first);
}

TRELIC_FUNC void udyn_getObjectDisplayObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, kit::guest_word(rdram, kit::Arguments(rdram, ctx).word(0) + ko::display_object));
}

// Has to run after the step's pose has been set and before the end of step, which overwrites the
// previous pose it compares with. A pose set after the first call in a step does not change that
// step's velocities.
TRELIC_FUNC void udyn_objectUpdateVelocity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t o = args.word(0);
    const uint32_t dt = args.word(1);
    if (kit::guest_u16(rdram, o + ko::velocity_updated) != 0) {
        return; // once per step
    }
    if (kit::guest_u16(rdram, o + ko::pose_changed) != 0 &&
        kit::guest_u16(rdram, o + ko::mode) == object_mode_from_pose) {
        // The two words the velocity routine does not read get the previous velocities.
        module.call(rdram, ctx, udyn_poseVelocity_offset,
                    {o + ko::pose, o + ko::previous_pose, o + ko::velocity, o + ko::world_velocity,
                     o + ko::angular_velocity, o + ko::previous_world_velocity, o + ko::previous_angular_velocity, dt});
    }
    // Raised even when nothing was derived, so later calls in the same step return at once
    // whichever mode the object is in.
    kit::guest_put_u16(rdram, o + ko::velocity_updated, 1);
}

TRELIC_FUNC void udyn_objectEndStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t o = kit::Arguments(rdram, ctx).word(0);
    // Only a changed pose is carried over, and its flag is cleared after the copies. Were this
    // done before the velocity update, both poses would be equal and the motion lost.
    if (kit::guest_u16(rdram, o + ko::pose_changed) != 0) {
        keep_as_previous(rdram, ctx, o);
        kit::guest_put_u16(rdram, o + ko::pose_changed, 0);
    }
    // Cleared whether or not the pose changed; if it stayed set, the velocity update would return
    // early in all later steps.
    kit::guest_put_u16(rdram, o + ko::velocity_updated, 0);
}

} // namespace dynamics_kinematic_objects_cpp
