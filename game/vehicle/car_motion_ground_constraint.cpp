// The ground constraint: the part of the frame's accumulated accelerations that would push
// the body through the ground plane is taken out, by a rigid-contact treatment while one or
// two wheels touch and the car spins slowly, and by a projection onto the plane otherwise;
// with three wheels the tangential acceleration is also limited. The normal refresh takes
// the ground normal from the wheel contacts and turns it into body axes.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_ground_constraint_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

// Compared with the length of the angular velocity; a spin of exactly 8 still counts as slow.
constexpr float slow_spin = 8.0f;
constexpr float tangential_limit = 40.0f;

// Contact entries are packed in the order they were listed, so entry i need not belong to wheel i;
// the wheel number has to be read from the entry.
uint32_t contact_wheel(uint8_t* rdram, uint32_t r, uint32_t i) {
    // MENDED: a wheel index outside 0..3 reached past the four wheels; it stands for wheel 0 now.
    const uint32_t k = kit::guest_word(rdram, r + car::wheel_contacts + wheel_entry::size * i + wheel_entry::wheel);
    return wheel_address(r, k < car::wheel_count ? k : 0);
}

/// L = L + N * (-dot(L, N)).
void remove_normal_part(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t scratch) {
    // With N of unit length this leaves dot(L, N) at zero. It removes a part pointing away from
    // the ground as well as one pointing into it.
    const float d = dot(rdram, ctx, r + car::linear_accel, r + car::ground_normal_body);
    scale_vector(rdram, ctx, scratch, r + car::ground_normal_body, -d);
    add_vectors(rdram, ctx, r + car::linear_accel, r + car::linear_accel, scratch);
}

/// L = L - v * s.
void take_off(uint8_t* rdram, trelic_context* ctx, uint32_t target, uint32_t v, float s, uint32_t scratch) {
    scale_vector(rdram, ctx, scratch, v, s);
    subtract_vectors(rdram, ctx, target, target, scratch);
}

// Holds the part of the linear acceleration along one axis within the limit and leaves the rest
// alone. The axis must have unit length: a part of 55 gets axis * (40 - 55) added and ends at 40.
void limit_tangent(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t axis, uint32_t scratch) {
    const float d = dot(rdram, ctx, r + car::linear_accel, axis);
    if (std::fabs(d) > tangential_limit) {
        const float sg = d >= 0.0f ? 1.0f : -1.0f;
        scale_vector(rdram, ctx, scratch, axis, sg * tangential_limit - d);
        add_vectors(rdram, ctx, r + car::linear_accel, r + car::linear_accel, scratch);
    }
}

} // namespace

// Writes the world normal first and derives the body normal from it, so the two describe the same
// plane on return. Any contact count other than two is written back as 1, so a caller must read
// the count again after this call.
TRELIC_FUNC void motn_refreshGroundNormal(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const uint32_t first = r + car::wheel_contacts + wheel_entry::normal;
    if (c.u16(car::wheel_contact_count) == 2) {
        // The sum of two unit normals is shorter than 2 unless they agree, so it is normalised to
        // get a unit direction halfway between them.
        add_vectors(rdram, ctx, r + car::ground_normal, first, first + wheel_entry::size);
        normalise(rdram, ctx, r + car::ground_normal);
    } else {
        c.set_u16(car::wheel_contact_count, 1);
        copy_vector(rdram, ctx, r + car::ground_normal, first);
    }
    rotate(rdram, ctx, r + car::inverse_transform, r + car::ground_normal_body, r + car::ground_normal);
}

// Works on linear_accel and angular_accel in place. Fewer than three contacts take the rigid
// treatment or the plain projection; three take the projection and the tangential limit; four take
// the projection alone.
TRELIC_FUNC void motn_constrainToGround(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    // Set when the caller has already brought the ground normal up to date, which suppresses the
    // refresh. Just the low 16 bits of both flag words count.
    const bool refreshed = static_cast<uint16_t>(args.word(1)) != 0;
    const bool no_rigid = static_cast<uint16_t>(args.word(2)) != 0;
    const kit::GuestRecord c = car_record(rdram, r);
    kit::GuestStackFrame frame(ctx, 6 * 12);
    const uint32_t t1 = frame.reserve(12);
    const uint32_t t2 = frame.reserve(12);
    const uint32_t t3 = frame.reserve(12);
    const uint32_t u = frame.reserve(12);
    const uint32_t w = frame.reserve(12);
    const uint32_t scratch = frame.reserve(12);
    const uint32_t normal = r + car::ground_normal_body;
    const uint32_t linear = r + car::linear_accel;
    const uint32_t angular = r + car::angular_accel;
    const uint32_t spin = r + car::angular_velocity;
    const uint16_t previous = c.u16(car::previous_ground_wheel_count);

    if (c.u16(car::wheel_contact_count) < 3) {
        // The rigid treatment also needs fewer than three ground wheels on the previous step, so a
        // car that has just come off a full contact goes to the projection below.
        if (previous < 3 && !no_rigid && !(vector_length(rdram, ctx, spin) > slow_spin)) {
            if (!refreshed) {
                module.call(rdram, ctx, motn_refreshGroundNormal_offset, {r});
            }
            // Read after the refresh, which may have changed it.
            const uint16_t n = c.u16(car::wheel_contact_count);
            if (n == 0) {
                // With no contact nothing holds the body up: there is no acceleration to take out
                // (the game would go on with another step's contact entries).
                return;
            }
            // For each contact, the acceleration of the contact point along the ground normal:
            // linear + angular x arm + spin x (spin x arm). t1 must be ready before t2, which is
            // built from it.
            float acceleration[2] = {0.0f, 0.0f};
            for (uint16_t i = 0; i < n && i < 2; ++i) {
                const uint32_t arm = contact_wheel(rdram, r, i) + wheel::contact_arm;
                cross(rdram, ctx, t1, spin, arm);
                cross(rdram, ctx, t2, spin, t1);
                cross(rdram, ctx, t3, angular, arm);
                add_vectors(rdram, ctx, t3, t3, t2);
                add_vectors(rdram, ctx, t3, t3, linear);
                acceleration[i] = dot(rdram, ctx, t3, normal);
            }
            // One contact point carries the whole correction: its normal acceleration is taken off
            // the linear part, and the matching turn, 24 bytes into the wheel's force_to_torque,
            // off the angular part.
            if (n == 1) {
                take_off(rdram, ctx, linear, normal, acceleration[0], scratch);
                take_off(rdram, ctx, angular, contact_wheel(rdram, r, 0) + wheel::force_to_torque + 24, acceleration[0], scratch);
                return;
            }
            const float sum = acceleration[0] + acceleration[1];
            // The sum is a divisor below, so a pair whose accelerations nearly cancel is left as
            // it is.
            if (std::fabs(sum) > constant(rdram, state::least_contact_sum)) {
                take_off(rdram, ctx, linear, normal, sum, scratch);
                const uint32_t r0 = contact_wheel(rdram, r, 0) + wheel::contact_arm;
                const uint32_t r1 = contact_wheel(rdram, r, 1) + wheel::contact_arm;
                // Finds the point between the two arms where the combined push acts. With
                // accelerations -3 and -1 the sum is -4 and the ratio 0.25, so u lies a quarter of
                // the way from r0 to r1, nearer the stronger contact.
                subtract_vectors(rdram, ctx, u, r1, r0);
                scale_vector(rdram, ctx, u, u, acceleration[1] / sum);
                add_vectors(rdram, ctx, u, u, r0);
                cross(rdram, ctx, w, u, normal);
                take_off(rdram, ctx, angular, w, sum, scratch);
            }
            return;
        }
        if (previous < 3 && !no_rigid && !refreshed) {
            module.call(rdram, ctx, motn_refreshGroundNormal_offset, {r});
        }
        remove_normal_part(rdram, ctx, r, scratch);
        // Stops pitch and roll acceleration and keeps the z component, the yaw.
        c.set_f32(car::angular_accel, 0.0f);
        c.set_f32(car::angular_accel + 4, 0.0f);
        // Here the projection above used the stored normal from before, and the refresh comes
        // after it for the next user. The fast-spinning case above refreshes first instead.
        // Swapping the order would project onto a different plane.
        if (!refreshed && (previous >= 3 || no_rigid)) {
            module.call(rdram, ctx, motn_refreshGroundNormal_offset, {r});
        }
        return;
    }
    remove_normal_part(rdram, ctx, r, scratch);
    // Keeps just the part of the angular acceleration that turns the car about the ground normal.
    scale_vector(rdram, ctx, angular, normal, dot(rdram, ctx, angular, normal));
    if (c.u16(car::wheel_contact_count) == 4) {
        return;
    }
    const float ny = c.f32(car::ground_normal_body + 4);
    const float nz = c.f32(car::ground_normal_body + 8);
    const float len = math_of(rdram, ctx, math_slot::sqrt, nz * nz + ny * ny);
    // len divides below and shrinks towards zero as the normal nears the body x axis; the negated
    // comparison turns a NaN away too.
    if (!(constant(rdram, state::least_tangent_length) < len)) {
        return;
    }
    // u is the unit vector perpendicular to the normal in the y-z plane, and w completes the pair.
    // For a normal of (0, 0, 1), u is (0, 1, 0) and w is (1, 0, 0), so the limits act forward and
    // sideways.
    kit::guest_put_f32(rdram, u, 0.0f);
    kit::guest_put_f32(rdram, u + 4, nz / len);
    kit::guest_put_f32(rdram, u + 8, (-ny) / len);
    cross(rdram, ctx, w, u, normal);
    normalise(rdram, ctx, w);
    limit_tangent(rdram, ctx, r, w, scratch);
    limit_tangent(rdram, ctx, r, u, scratch);
}

} // namespace car_motion_ground_constraint_cpp
