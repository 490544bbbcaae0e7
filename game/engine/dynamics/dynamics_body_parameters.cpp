// A body's numbered parameters: one id space for the scalar, vector and matrix exports,
// each handling only the ids of its kind. Setting the pose, position, orientation or
// centre offset refreshes what is derived from them. Also the sweep object, the bounding
// sphere and the planar constraint.
#include <bit>

#include "game/engine/dynamics/dynamics_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace dynamics_body_parameters_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;

namespace {

/// The highest scalar ids the setter and the reader handle, plus one.
constexpr uint32_t scalar_set_ids = 15;
// An id under its limit that has no case is ignored by the setter and read as -1 by the reader.
constexpr uint32_t scalar_read_ids = 28;

/// The field a plain vector id copies to (set) or from (read); 0 for none.
uint32_t plain_vector_field(uint32_t id, bool reading) {
    // The setter gets 0 for the centre offset and the pose, since storing those must also refresh
    // derived fields; it then handles them in its own switch. Because 0 means none, a field at
    // offset 0 could not be named here.
    switch (id) {
    case body_param::axis_factors: return reading ? 0 : body::axis_factors;
    case body_param::centre_offset: return reading ? body::centre_offset : 0;
    case body_param::display_offset: return body::display_offset;
    case body_param::second_axis_factors: return body::second_axis_factors;
    case body_param::pose: return reading ? body::position : 0;
    case body_param::trigger_point: return reading ? body::trigger_point : 0;
    case body_param::velocity: return body::velocity;
    case body_param::angular_velocity: return body::angular_velocity;
    case body_param::start_velocity: return body::start_velocity;
    case body_param::start_angular_velocity: return body::start_angular_velocity;
    default: return 0;
    }
}

/// The matrix an id names for reading (the setter and the address reader take fewer).
uint32_t matrix_field(uint32_t id) {
    switch (id) {
    case body_param::pose: return body::pose;
    case body_param::orientation: return body::orientation;
    case body_param::inverse_orientation: return body::inverse_orientation;
    case body_param::start_pose: return body::start_pose;
    case body_param::relative: return body::relative;
    default: return 0;
    }
}

// The start pose and the relative matrix can be copied out by udyn_getBodyMatrix, but they can be
// neither set nor addressed through their ids.
bool settable_matrix(uint32_t id) {
    return id == body_param::pose || id == body_param::orientation || id == body_param::inverse_orientation;
}

void refresh_frames(uint8_t* rdram, trelic_context* ctx, uint32_t b) {
    module.call(rdram, ctx, udyn_refreshBodyFrames_offset, {b});
}

} // namespace

// The value arrives as the raw bits of a float in the third argument word, and integer fields take
// it truncated. Body 0 and ids from scalar_set_ids up are ignored.
TRELIC_FUNC void udyn_setBodyFloat(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t id = args.word(1);
    if (address == 0 || id >= scalar_set_ids) {
        return;
    }
    const float value = std::bit_cast<float>(args.word(2));
    const kit::GuestRecord b(rdram, address);
    switch (id) {
    case body_param::link_switch:
        b.set_s32(body::link_switch, trelic::truncate_to_word(value));
        // Tests the stored word and not the float, so 0.5 is stored as 0 and also links the
        // colliders of the display object.
        if (b.s32(body::link_switch) == 0) {
            link_body_colliders(rdram, ctx, address, b.u32(body::display_object));
        }
        break;
    case body_param::axis_factors:
        // One scalar fills all three axes; udyn_setBodyVector is the way to give each axis its own
        // factor.
        for (uint32_t k = 0; k < 3; ++k) {
            b.set_f32(body::axis_factors + 4 * k, value);
        }
        break;
    case body_param::reach: b.set_f32(body::reach, value); break;
    case body_param::contact_tolerance: b.set_f32(body::contact_tolerance, value); break;
    case body_param::integration_mode: b.set_u16(body::integration_mode, truncated_u16(value)); break;
    case body_param::skip_known_touches: b.set_u16(body::skip_known_touches, truncated_u16(value)); break;
    case body_param::mode: b.set_s32(body::mode, trelic::truncate_to_word(value)); break;
    case body_param::node: b.set_s32(body::node, trelic::truncate_to_word(value)); break;
    default: break;
    }
}

TRELIC_FUNC void udyn_getBodyFloat(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t id = args.word(1);
    // Also the answer for body 0 and for ids without a case, so a caller cannot tell those from a
    // field that really holds -1.
    float value = -1.0f;
    if (address != 0 && id < scalar_read_ids) {
        const kit::GuestRecord b(rdram, address);
        // Integers pass through a float, which is exact up to 16777216 in size; 16777217 reads
        // back as 16777216.
        const auto s32 = [&](uint32_t field) { return static_cast<float>(b.s32(field)); };
        const auto u16 = [&](uint32_t field) { return static_cast<float>(b.u16(field)); };
        switch (id) {
        case body_param::link_switch: value = s32(body::link_switch); break;
        // Reads the middle factor alone. It stands for all three after a scalar set, but not after
        // a vector set with different factors.
        case body_param::axis_factors: value = b.f32(body::axis_factors + 4); break;
        case body_param::step_marker: value = s32(body::step_marker); break;
        case body_param::reach: value = b.f32(body::reach); break;
        case body_param::contact_tolerance: value = b.f32(body::contact_tolerance); break;
        case body_param::integration_mode: value = u16(body::integration_mode); break;
        case body_param::skip_known_touches: value = u16(body::skip_known_touches); break;
        case body_param::mode: value = s32(body::mode); break;
        case body_param::node: value = s32(body::node); break;
        case body_param::step_cleared: value = u16(body::step_cleared); break;
        case body_param::fraction: value = b.f32(body::fraction); break;
        case body_param::collision_result: value = u16(body::collision_result); break;
        case body_param::index: value = s32(body::index); break;
        default: break;
        }
    }
    kit::return_single(ctx, value);
}

// Plain ids are copied straight into their field; the centre offset, the position and the velocity
// in the other frame need further work and go through the switch. Body 0 and ids outside the range
// change nothing.
TRELIC_FUNC void udyn_setBodyVector(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t id = args.word(1);
    if (address == 0 || id < body_param::axis_factors || id > body_param::start_angular_velocity) {
        return;
    }
    // The components stay raw words and are never converted, so the bits stored are exactly the
    // bits passed.
    const uint32_t v[3] = {args.word(2), args.word(3), args.word(4)};
    const auto store = [&](uint32_t to) {
        for (uint32_t k = 0; k < 3; ++k) {
            kit::guest_word(rdram, to + 4 * k) = v[k];
        }
    };
    if (const uint32_t field = plain_vector_field(id, false); field != 0) {
        store(address + field);
        return;
    }
    const kit::GuestRecord b(rdram, address);
    switch (id) {
    case body_param::centre_offset:
        store(address + body::centre_offset);
        // udyn_refreshBodyFrames chooses between copying the position and transforming the offset
        // by this length, so it must follow every change of the offset.
        b.set_f32(body::centre_offset_length,
                  vectors(rdram, ctx, fvec::slot::length, {address + body::centre_offset}).f0);
        // The centre is transformed here without the dead band test, so a very short offset still
        // shows in it until the next refresh.
        float_matrices(rdram, ctx, fmtx::slot::transform_point,
                       {address + body::pose, address + body::centre, address + body::centre_offset});
        break;
    // For vectors this id means the position alone: the pose's rotation stays, and the refresh
    // moves the centre along with it.
    case body_param::pose:
        store(address + body::position);
        refresh_frames(rdram, ctx, address);
        break;
    case body_param::velocity_other_frame: {
        // Given in the pose's frame: turned back by the inverse orientation.
        kit::GuestStackFrame frame(ctx, 12);
        // The transform takes its input by address, so the three words are first laid out in a
        // stack slot; the turned result goes straight into the body's velocity.
        const uint32_t given = frame.reserve(12);
        store(given);
        float_matrices(rdram, ctx, fmtx::slot::transform_vector,
                       {address + body::inverse_orientation, address + body::velocity, given});
        break;
    }
    // Ids within the range but without a case end here unchanged, among them the trigger point,
    // which can be read but not set.
    default: break;
    }
}

// Gives a pointer into the body itself, or 0 for body 0 and other ids. A position written through
// it does not refresh the centre as udyn_setBodyVector does, so the caller must see to that.
TRELIC_FUNC void udyn_bodyVectorAddress(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    uint32_t field = 0;
    switch (args.word(1)) {
    case body_param::display_offset: field = body::display_offset; break;
    case body_param::pose: field = body::position; break;
    case body_param::trigger_point: field = body::trigger_point; break;
    case body_param::velocity: field = body::velocity; break;
    case body_param::angular_velocity: field = body::angular_velocity; break;
    default: break;
    }
    kit::return_unsigned(ctx, address == 0 || field == 0 ? 0 : address + field);
}

// For a refused id or body 0 the output is left as it was, so a caller that needs a defined value
// sets it beforehand. The axis factors can be set but are not read here.
TRELIC_FUNC void udyn_getBodyVector(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t id = args.word(1);
    const uint32_t out = args.word(2);
    if (address == 0 || id < body_param::centre_offset || id > body_param::start_angular_velocity) {
        return;
    }
    // This velocity is not stored: it is worked out on each read by turning the stored velocity
    // with the pose, the reverse of what the setter does with the inverse orientation.
    if (id == body_param::velocity_other_frame) {
        float_matrices(rdram, ctx, fmtx::slot::transform_vector, {address + body::pose, out, address + body::velocity});
        return;
    }
    if (const uint32_t field = plain_vector_field(id, true); field != 0) {
        vectors(rdram, ctx, fvec::slot::copy, {out, address + field});
    }
}

// Pose, orientation and inverse orientation hold the same rotation three times, so setting one
// rewrites the other two. Only the pose case also moves the body, renews the relative matrix and
// updates the display object.
TRELIC_FUNC void udyn_setBodyMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t id = args.word(1);
    const uint32_t m = args.word(2);
    if (address == 0 || !settable_matrix(id)) {
        return;
    }
    const uint32_t pose = address + body::pose;
    const uint32_t orientation = address + body::orientation;
    const uint32_t inverse = address + body::inverse_orientation;
    switch (id) {
    case body_param::pose: {
        float_matrices(rdram, ctx, fmtx::slot::copy, {pose, m});
        refresh_frames(rdram, ctx, address);
        float_matrices(rdram, ctx, fmtx::slot::copy, {orientation, m});
        const kit::GuestRecord b(rdram, address);
        // The full copy above brought the position along; the orientation must be a pure rotation,
        // so its translation is zeroed.
        for (uint32_t k = 0; k < 3; ++k) {
            b.set_f32(body::orientation_translation + 4 * k, 0.0f);
        }
        // For a rotation the transpose is the inverse. It is taken from the orientation, which
        // therefore has to be complete first.
        float_matrices(rdram, ctx, fmtx::slot::transpose_3x3, {inverse, orientation});
        // Derived from the new pose and the unchanged start pose, so it must come after the pose
        // is copied.
        module.call(rdram, ctx, udyn_relativeTransform_offset,
                    {address + body::relative, pose, address + body::start_pose});
        module.call(rdram, ctx, udyn_bodySyncDisplay_offset, {address});
        break;
    }
    case body_param::orientation:
        // The inverse takes the rest of the given matrix with its transposed rotation.
        float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {orientation, m});
        float_matrices(rdram, ctx, fmtx::slot::transpose_3x3, {inverse, m});
        // Only the 3x3 part is replaced, so the body turns in place. This comes before the refresh
        // because the centre is found by transforming the offset with the pose.
        float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {pose, m});
        refresh_frames(rdram, ctx, address);
        break;
    // Just the inverse orientation can reach this case, as settable_matrix let no other id
    // through. The given matrix is stored as the inverse, its transpose becomes the orientation,
    // and the pose takes its rotation from there.
    default:
        float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {inverse, m});
        float_matrices(rdram, ctx, fmtx::slot::transpose_3x3, {orientation, inverse});
        float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {pose, orientation});
        refresh_frames(rdram, ctx, address);
        break;
    }
}

// Returns 0 for the start pose and the relative matrix although they can be read by copy. Writing
// through the address changes one matrix alone and leaves the other two rotations as they were.
TRELIC_FUNC void udyn_bodyMatrixAddress(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t id = args.word(1);
    kit::return_unsigned(ctx, address == 0 || !settable_matrix(id) ? 0 : address + matrix_field(id));
}

TRELIC_FUNC void udyn_getBodyMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t field = matrix_field(args.word(1));
    // Body 0 or an id without a matrix leaves the caller's matrix untouched.
    if (address != 0 && field != 0) {
        float_matrices(rdram, ctx, fmtx::slot::copy, {args.word(2), address + field});
    }
}

// Storing 0 turns the sweep off: udyn_sweepSecondaryCandidates then tests no candidate and returns
// its initial fraction.
TRELIC_FUNC void udyn_setBodySweepObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    if (args.word(0) != 0) {
        kit::GuestRecord(rdram, args.word(0)).set_u32(body::sweep_object, args.word(1));
    }
}

// The output needs room for 16 bytes: the centre in the first 12 and the radius in the word after
// them. Body 0 leaves it untouched.
TRELIC_FUNC void udyn_getBodySphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t out = args.word(1);
    if (address == 0) {
        return;
    }
    vectors(rdram, ctx, fvec::slot::copy, {out, address + body::sphere});
    kit::guest_word(rdram, out + 12) = kit::GuestRecord(rdram, address).u32(body::sphere_radius);
}

// The body must not be 0, as it is not tested here. The axis matters beyond this body: in a
// collision between two planar bodies, Pass::write_back compares both axes before it lets them
// share a move.
TRELIC_FUNC void udyn_setBodyPlaneConstraint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const kit::GuestRecord b(rdram, address);
    b.set_u16(body::plane_flag, 1);
    vectors(rdram, ctx, fvec::slot::copy, {address + body::plane_axis, args.word(1)});
    b.set_u32(body::plane_first, args.word(2));
    b.set_u32(body::plane_second, args.word(3));
}

// Returns the flag, and fills the three outputs only when it is nonzero, so a caller must check
// the result before using them.
TRELIC_FUNC void udyn_getBodyPlaneConstraint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const kit::GuestRecord b(rdram, address);
    const uint16_t flag = b.u16(body::plane_flag);
    if (flag != 0) {
        vectors(rdram, ctx, fvec::slot::copy, {args.word(1), address + body::plane_axis});
        kit::guest_word(rdram, args.word(2)) = b.u32(body::plane_first);
        kit::guest_word(rdram, args.word(3)) = b.u32(body::plane_second);
    }
    kit::return_unsigned(ctx, flag);
}

// Lowering the flag is enough: the axis and the two words stay in the body, but the getter no
// longer hands them out.
TRELIC_FUNC void udyn_clearBodyPlaneConstraint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::GuestRecord(rdram, kit::Arguments(rdram, ctx).word(0)).set_u16(body::plane_flag, 0);
}

} // namespace dynamics_body_parameters_cpp
