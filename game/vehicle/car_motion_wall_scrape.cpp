// Two consumers of the body contacts after the wall yaw response: the scrape drag, which
// slows a car whose side scrapes a wall by the handling block's drag factor, and the
// rebound limit, which after a wall strike bounds the yaw rate by the angle between the
// wall and the car's forward axis until that angle or the speed ends the rebound.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_wall_scrape_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {
constexpr uint32_t yaw_rate = car::angular_velocity + 8;
// Second row of the transform, the car's forward axis in world space.
constexpr uint32_t forward_row = car::transform + 16;
constexpr float rebound_least_speed = 20.0f;

uint32_t contact_vector(uint32_t r, uint32_t i) {
    return r + car::body_contacts + body_contact::size * i + body_contact::vector;
}
int16_t kind_of(uint8_t* rdram, uint32_t r, uint32_t i) {
    return kit::guest_s16(rdram, r + car::body_contacts + body_contact::size * i + body_contact::kind);
}
} // namespace

// The sign of the second argument, k, must match the scraping side for the drag to apply. Speed is
// tested by magnitude, so a reversing car is slowed as well, and fewer than three wheels on the
// ground rule the drag out.
TRELIC_FUNC void motn_scrapeDrag(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const float k = std::bit_cast<float>(args.word(1));
    const kit::GuestRecord c = car_record(rdram, r);
    if (std::fabs(c.f32(car::forward_velocity)) < constant(rdram, state::scrape_least_speed) ||
        c.u16(car::ground_wheel_count) < 3) {
        return;
    }
    bool drag = false;
    const int16_t n = c.s16(car::body_contact_count);
    if (n == 1) {
        // A contact vector close to the forward axis, either way round, means the car met the wall
        // with its nose or tail and not with its side.
        if (std::fabs(dot(rdram, ctx, contact_vector(r, 0), r + forward_row)) >= constant(rdram, state::scrape_parallel)) {
            return;
        }
        // A vector this near the ground normal belongs to a surface too flat to count as a wall.
        if (c.f32(car::wall_cos_limit) <= dot(rdram, ctx, contact_vector(r, 0), r + car::ground_normal)) {
            return;
        }
        // Setting bit 1 merges the corners of one side: kinds 4 and 6 become 6, kinds 5 and 7
        // become 7.
        const int16_t folded = static_cast<int16_t>(kind_of(rdram, r, 0) | 2);
        drag = (folded == 6 && k >= 0.0f) || (folded == 7 && k <= 0.0f);
    } else if (n == 2) {
        const float limit = c.f32(car::wall_cos_limit);
        // One steep contact of the two is enough to go on. The test against the forward axis is
        // not made for a pair.
        if (!(limit > dot(rdram, ctx, contact_vector(r, 0), r + car::ground_normal)) &&
            !(limit > dot(rdram, ctx, contact_vector(r, 1), r + car::ground_normal))) {
            return;
        }
        // The order of the two contacts is free, but they must share a side: 4 with 6 or 5 with 7.
        // A pair such as 4 and 5 gives no drag.
        const int16_t a = kind_of(rdram, r, 0);
        const int16_t b = kind_of(rdram, r, 1);
        // QUIRK: the right-hand pair drags only for k > 0, a single right-hand corner also at k = 0.
        drag = (((a == 4 && b == 6) || (a == 6 && b == 4)) && k >= 0.0f) ||
               (((a == 7 && b == 5) || (a == 5 && b == 7)) && k > 0.0f);
    }
    if (drag) {
        // The factor applies once per call with no time step in it, so the slowing depends on how
        // often this runs. A drag of 0.02 takes 30 to 29.4.
        c.set_f32(car::forward_velocity, c.f32(car::forward_velocity) * (1.0f - params_of(rdram, r).f32(params::scrape_drag)));
    }
}

// States 1 and 2 name the struck side before the limit takes hold, 3 and 4 the same sides once it
// has. The yaw rate is only ever bounded on one side, never driven beyond the bound.
TRELIC_FUNC void motn_reboundYawLimit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    // The signed speed is compared, so a reversing car ends its rebound here too.
    if (rebound_least_speed > c.f32(car::forward_velocity)) {
        c.set_u16(car::rebound_state, 0);
        return;
    }
    const uint16_t e = c.u16(car::rebound_state);
    uint16_t side = e;
    float approach = 0.0f;
    if (e >= 3) {
        // States 3 and 4 map back to sides 1 and 2. They need no approach speed, because the
        // release angle alone ends them.
        side = static_cast<uint16_t>(e - 2);
    } else {
        kit::GuestStackFrame frame(ctx, 24);
        const uint32_t corner = frame.reserve(12);
        const uint32_t w = frame.reserve(12);
        // Side 1 takes the corner as stored; otherwise its first coordinate is negated to get the
        // mirrored corner.
        if (e == 1) {
            copy_vector(rdram, ctx, corner, p.address() + params::corner_bc);
        } else {
            kit::guest_put_f32(rdram, corner, -p.f32(params::corner_bc));
            kit::guest_put_f32(rdram, corner + 4, p.f32(params::corner_bc + 4));
            kit::guest_put_f32(rdram, corner + 8, p.f32(params::corner_bc + 8));
        }
        // Velocity of the corner point, spin cross arm plus body velocity. It is turned into world
        // axes before the dot product because the wall vector is kept there; a negative result
        // means motion against that vector.
        cross(rdram, ctx, w, r + car::angular_velocity, corner);
        add_vectors(rdram, ctx, w, w, r + car::body_velocity);
        rotate(rdram, ctx, r + car::transform, w, w);
        approach = dot(rdram, ctx, w, r + car::rebound_wall_vector);
    }
    // g is the cosine and q the sine of the angle between wall vector and forward axis. Both
    // vectors need unit length, or 1 - g * g could fall below zero under the root.
    const float g = dot(rdram, ctx, r + car::rebound_wall_vector, r + forward_row);
    const float q = math_of(rdram, ctx, math_slot::sqrt, 1.0f - g * g);
    kit::GuestCall angle_call(rdram, ctx);
    const float a = angle_call.single(q).single(g).call_export(kit::guest_word(rdram, neighbours::scalar_math), math_slot::atan2).f0;
    const uint16_t now = c.u16(car::rebound_state);
    if (now >= 3) {
        if (a > constant(rdram, state::rebound_release_angle)) {
            c.set_u16(car::rebound_state, 0);
            return;
        }
    } else if (a > constant(rdram, state::rebound_end_angle) && approach < 0.0f) {
        // The corner still moves against the wall vector at a wide angle, so no bound is applied
        // yet. The rebound is dropped if the yaw rate is zero or already on the side the bound
        // would ask for.
        const float yaw = c.f32(yaw_rate);
        if ((side == 1 && yaw <= 0.0f) || (side == 2 && yaw >= 0.0f)) {
            c.set_u16(car::rebound_state, 0);
        }
        return;
    } else {
        // Moves 1 to 3 or 2 to 4, so later calls skip the approach test.
        c.set_u16(car::rebound_state, static_cast<uint16_t>(now + 2));
    }
    if (side == 1) {
        // Upper bound for side 1. With an angle constant of 2, a slope of 0.5 and a = 1.5, t is
        // -1, and a yaw rate above -1 is lowered to it.
        const float t = -(constant(rdram, state::rebound_left_angle) - a) / constant(rdram, state::rebound_left_slope);
        if (c.f32(yaw_rate) > t) {
            c.set_f32(yaw_rate, t);
        }
    } else if (side == 2) {
        // Mirror of side 1: the same numbers give +1 as a lower bound.
        const float t = (constant(rdram, state::rebound_right_angle) - a) / constant(rdram, state::rebound_right_slope);
        if (t > c.f32(yaw_rate)) {
            c.set_f32(yaw_rate, t);
        }
    }
}

} // namespace car_motion_wall_scrape_cpp
