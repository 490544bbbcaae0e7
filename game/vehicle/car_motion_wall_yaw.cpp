// A car pinned against a wall turns as its steering asks: three timers run while both
// front corners press a wall, while both rear corners do in reverse, and while one side
// scrapes along a wall (checked by a sideways probe); while one runs the yaw rate is driven
// to 1.5 against or with the steering, ramped in. Contacts with other cars start nothing.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_wall_yaw_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

constexpr uint32_t yaw_rate = car::angular_velocity + 8;
constexpr uint32_t forward_row = car::transform + 16;
constexpr uint32_t side_probe_kinds = 9;
// Room reserved for the probe's hit record; the normal is read from inside it, so the two values
// belong together.
constexpr uint32_t hit_bytes = 0x58;
constexpr uint32_t hit_normal = 0x34;

uint32_t contact(uint32_t r, uint32_t i) {
    return r + car::body_contacts + body_contact::size * i;
}
// Classes 1 and 2 are cars; both the corner timers and the side timer refuse to start on them.
bool is_car(uint8_t* rdram, uint32_t r, uint32_t i) {
    const uint16_t k = kit::guest_u16(rdram, contact(r, i) + body_contact::car_class);
    return k == 1 || k == 2;
}
int16_t kind_of(uint8_t* rdram, uint32_t r, uint32_t i) {
    return kit::guest_s16(rdram, contact(r, i) + body_contact::kind);
}

/// One corner timer (front: kinds 4 and 5; rear: 6 and 7), as the game runs both.
void corner_timer(uint8_t* rdram, trelic_context* ctx, uint32_t r, float k, const uint32_t e, uint32_t timer, uint32_t saved,
                  int16_t first_kind, bool front) {
    const kit::GuestRecord c = car_record(rdram, r);
    const float dt = frame_step(rdram);
    float t = c.f32(timer);
    if (t != 0.0f || std::isnan(t)) {
        // A running timer looks at the saved contact vector instead of the current contacts, so it
        // survives a brief loss of touch. In front the vector must still point against the forward
        // axis, at the rear along it: with d = -0.8 the front timer goes on, with d = -0.1 it
        // resets.
        const float d = dot(rdram, ctx, r + saved, r + forward_row);
        t = (front ? d < -0.25f : d > 0.25f) ? t + dt : 0.0f;
        c.set_f32(timer, t);
    }
    // Still running, so there is nothing to start. A timer reset just above falls through and may
    // start again in the same call.
    if (c.f32(timer) != 0.0f) {
        return;
    }
    const int16_t second_kind = static_cast<int16_t>(first_kind + 1);
    const int16_t n = c.s16(car::body_contact_count);
    if (n == 1) {
        const int16_t kind = kind_of(rdram, r, 0);
        if (is_car(rdram, r, 0) || (kind != first_kind && kind != second_kind)) {
            c.set_f32(timer, 0.0f);
        } else if (!(std::fabs(kit::guest_f32(rdram, e + 8)) < 0.5f)) {
            // The comparison is negated so that a NaN also ends in the reset.
            c.set_f32(timer, 0.0f);
        } else {
            // The timer is 0 at this point, so it starts at one time step. The vector saved with
            // it is what later calls measure the heading against.
            c.set_f32(timer, c.f32(timer) + dt);
            copy_vector(rdram, ctx, r + saved, contact(r, 0) + body_contact::vector);
        }
        return;
    }
    if (n == 2) {
        const int16_t a = kind_of(rdram, r, 0);
        const int16_t b = kind_of(rdram, r, 1);
        if (is_car(rdram, r, 0) || is_car(rdram, r, 1) ||
            !((a == first_kind && b == second_kind) || (a == second_kind && b == first_kind))) {
            c.set_f32(timer, 0.0f);
            return;
        }
        c.set_f32(timer, c.f32(timer) + dt);
        // With both corners touching, the steering sign picks the vector to keep. For the front
        // timer with k above 0 and kinds 5 then 4, the wanted kind is 4, so contact 1 is saved.
        const int16_t wanted = k > 0.0f ? first_kind : second_kind;
        copy_vector(rdram, ctx, r + saved, contact(r, a == wanted ? 0 : 1) + body_contact::vector);
        return;
    }
    c.set_f32(timer, 0.0f);
}

/// Lateral velocity and yaw rate held to one side when a side contact starts (kind 4 or 6
/// with k < 0 holds them at most 0, kind 5 or 7 with k > 0 at least 0).
bool clip_to_side(const kit::GuestRecord& c, uint8_t* rdram, uint32_t a, uint32_t b, bool at_most) {
    const auto clip = [&](uint32_t address) {
        const float v = kit::guest_f32(rdram, address);
        if (at_most ? v > 0.0f : v < 0.0f) {
            kit::guest_put_f32(rdram, address, 0.0f);
            return true;
        }
        return false;
    };
    // The results of these three clips are dropped on purpose of the return value, which speaks
    // for the vector at a alone.
    clip(c.address() + yaw_rate);
    clip(c.address() + car::body_velocity);
    clip(b + 8);
    // The caller rebuilds the world vector from a, so only a change to a has to be reported.
    return clip(a);
}

} // namespace

// The timers act in the order front, rear, side, and each may overwrite the yaw rate the one
// before it set. The vectors at a and b are edited in place when a side contact starts, and world
// receives the rotated a if that changed it.
TRELIC_FUNC void motn_wallYawResponse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const float k = std::bit_cast<float>(args.word(1));
    const uint32_t a = args.word(2);
    const uint32_t b = args.word(3);
    const uint32_t world = args.word(4);
    const uint32_t e = args.word(6);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const float dt = frame_step(rdram);
    const float sk = sign_of(k);

    // Too few wheels on the ground or too little steering clears all three timers, so a later
    // contact starts its ramp from the beginning.
    if (c.u16(car::ground_wheel_count) < 3 || std::fabs(k) <= constant(rdram, state::wall_least_steer)) {
        c.set_f32(car::wall_timer_front, 0.0f);
        c.set_f32(car::wall_timer_rear, 0.0f);
        c.set_f32(car::wall_timer_side, 0.0f);
        return;
    }
    corner_timer(rdram, ctx, r, k, e, car::wall_timer_front, car::wall_normal_front, 4, true);
    if (c.f32(car::wall_timer_front) > 0.0f) {
        // The front response turns against the sign of k. During the ramp the target grows with
        // the timer: with a span of 0.5 and a timer of 0.1, a positive k gives -1.5 * 0.2 = -0.3.
        float v = -1.5f * sk;
        if (constant(rdram, state::front_ramp_time) > c.f32(car::wall_timer_front)) {
            v = v * (c.f32(car::wall_timer_front) / constant(rdram, state::front_ramp_span));
        }
        c.set_f32(yaw_rate, v);
    }
    // In gears other than 0 the rear timer is neither advanced nor cleared here.
    if (c.s16(car::gear) == 0) {
        corner_timer(rdram, ctx, r, k, e, car::wall_timer_rear, car::wall_normal_rear, 6, false);
        if (c.f32(car::wall_timer_rear) > 0.0f) {
            // Opposite sign to the front response, since here the rear corners press the wall.
            float v = 1.5f * sk;
            if (constant(rdram, state::rear_ramp_time) > c.f32(car::wall_timer_rear)) {
                v = v * (c.f32(car::wall_timer_rear) / constant(rdram, state::rear_ramp_span));
            }
            c.set_f32(yaw_rate, v);
        }
    }

    if (c.f32(car::wall_timer_side) != 0.0f) {
        kit::GuestStackFrame frame(ctx, 28 + 24 + hit_bytes);
        const uint32_t query = frame.reserve(28);
        const uint32_t end = frame.reserve(12);
        const uint32_t scaled = frame.reserve(12);
        const uint32_t hit = frame.reserve(hit_bytes);
        const float g = -sk;
        const float half = p.f32(params::corner_front);
        // The probe runs along the car's first axis, through the car. With k above 0 and a half
        // width of 1 it starts at -3 and ends at +1, so it searches the side opposite the sign of
        // k, where contact kind 5 starts the timer.
        scale_vector(rdram, ctx, scaled, r + car::transform, half * -g);
        add_vectors(rdram, ctx, end, scaled, r + car::position);
        scale_vector(rdram, ctx, scaled, r + car::transform, half * (g * 3.0f));
        add_vectors(rdram, ctx, query, scaled, r + car::position);
        // The query holds the start point at 0, the end point at 12 and one word at 24, which
        // fills its 28 bytes.
        copy_vector(rdram, ctx, query + 12, end);
        kit::guest_word(rdram, query + 24) = 1;
        const kit::GuestRecord o = owner_of(rdram, r);
        const uint32_t found =
            kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::segment_nearest_within,
                                  {query, side_probe_kinds, o.u32(owner::collision_number), o.u32(owner::object_set), hit})
                .v0;
        // The timer ends when the probe finds nothing or finds a surface too flat to be a wall;
        // the next test drops one that faces the car's nose or tail.
        if (found == 0 || !(c.f32(car::wall_cos_limit) > dot(rdram, ctx, hit + hit_normal, r + car::ground_normal))) {
            c.set_f32(car::wall_timer_side, 0.0f);
        } else if (std::fabs(dot(rdram, ctx, hit + hit_normal, r + forward_row)) >= constant(rdram, state::side_hit_parallel)) {
            c.set_f32(car::wall_timer_side, 0.0f);
        } else {
            // Sideways speed of a point on the car, spin included, times k. Below zero that point
            // still moves toward the probed side, so the scrape continues; it also continues while
            // the yaw rate has the sign of k.
            const float lean = (c.f32(car::body_velocity) - p.f32(params::corner_bc + 4) * c.f32(yaw_rate)) * k;
            if (lean < 0.0f || c.f32(yaw_rate) * k > 0.0f) {
                c.set_f32(car::wall_timer_side, c.f32(car::wall_timer_side) + dt);
            } else {
                c.set_f32(car::wall_timer_side, 0.0f);
            }
        }
    } else {
        const int16_t n = c.s16(car::body_contact_count);
        bool clipped = false;
        // A single contact starts the side timer only if its vector is well away from the forward
        // axis, which leaves out head-on hits.
        if (n == 1 && !is_car(rdram, r, 0) &&
            std::fabs(dot(rdram, ctx, contact(r, 0) + body_contact::vector, r + forward_row)) <
                constant(rdram, state::side_start_parallel)) {
            const int16_t kind = kind_of(rdram, r, 0);
            // Kind 4 needs negative k and kind 5 positive k. The timer starts whether or not the
            // clip changed anything.
            if (kind == 4 && k < 0.0f) {
                clipped = clip_to_side(c, rdram, a, b, true);
                c.set_f32(car::wall_timer_side, c.f32(car::wall_timer_side) + dt);
            } else if (kind == 5 && k > 0.0f) {
                clipped = clip_to_side(c, rdram, a, b, false);
                c.set_f32(car::wall_timer_side, c.f32(car::wall_timer_side) + dt);
            } else {
                c.set_f32(car::wall_timer_side, 0.0f);
            }
        } else if (n == 2 && !is_car(rdram, r, 0) && !is_car(rdram, r, 1)) {
            const int16_t x = kind_of(rdram, r, 0);
            const int16_t y = kind_of(rdram, r, 1);
            // Two contacts must lie on one side, in either order. Any other pair leaves the timer
            // at the 0 it has in this branch.
            if (((x == 4 && y == 6) || (x == 6 && y == 4)) && k < 0.0f) {
                clipped = clip_to_side(c, rdram, a, b, true);
                c.set_f32(car::wall_timer_side, c.f32(car::wall_timer_side) + dt);
            } else if (((x == 5 && y == 7) || (x == 7 && y == 5)) && k > 0.0f) {
                clipped = clip_to_side(c, rdram, a, b, false);
                c.set_f32(car::wall_timer_side, c.f32(car::wall_timer_side) + dt);
            }
        } else {
            c.set_f32(car::wall_timer_side, 0.0f);
        }
        // The world vector is derived from a, so it would disagree with the clipped value if it
        // were not rotated again.
        if (clipped) {
            rotate(rdram, ctx, r + car::transform, world, a);
        }
    }

    const float t3 = c.f32(car::wall_timer_side);
    if (t3 > 0.0f) {
        float v = sk * -1.5f;
        if (constant(rdram, state::side_ramp_time) > t3) {
            v = v * (t3 / constant(rdram, state::side_ramp_span));
        }
        float y = c.f32(yaw_rate);
        // A yaw rate that already turns the same way and faster is kept: with v = -1.5 a rate of
        // -2 stays, while -1 or +1 becomes -1.5.
        if (v * y < 0.0f || std::fabs(v) > std::fabs(y)) {
            c.set_f32(yaw_rate, v);
            y = v;
        }
        // s is the sideways velocity at which the spin leaves the point at this arm with no
        // sideways motion. It uses y after the update above. With an arm of 2, y = -1.5 and k = 1,
        // s is -3, and a body velocity of -4 is raised to -3 while -2 stays.
        const float s = p.f32(params::corner_bc + 4) * y;
        if ((c.f32(car::body_velocity) - s) * k < 0.0f) {
            c.set_f32(car::body_velocity, s);
        }
    }
}

} // namespace car_motion_wall_yaw_cpp
