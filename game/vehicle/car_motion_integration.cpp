// The second half of the motion step: the frame's accelerations integrated into the body
// and angular velocities. On the ground the frame is cut at the earliest moment a ground
// wheel's side or rolling contact velocity passes through zero; that velocity is held at
// zero, the tyre forces are computed again and the rest of the frame integrated, until no
// velocity crosses. Then the wall responses, the top-speed cap and the sideways bound; in
// the air a world-axis velocity instead. Both end by handing the velocities to udyn.
#include <algorithm>
#include <cmath>

#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_step.h"
#include "game/vehicle/car_motion_vector_calls.h"

namespace car_motion_integration_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

constexpr uint32_t rest_parameter = 11; // udyn body float: 0 on the ground, 1 in the air
// A wheel's contact velocity is two floats: the side part first and the rolling part four bytes
// after it.
constexpr uint32_t side = wheel::contact_velocity;
constexpr uint32_t rolling = wheel::contact_velocity + 4;
/// Two velocities per ground entry can be held at zero, and a pass that finds a crossing
/// holds at least one more: past this many passes none is left to cross.
constexpr uint32_t most_crossing_passes = 2 * car::wheel_count;

struct Vec {
    float x, y, z;
};
Vec load(uint8_t* rdram, uint32_t a) {
    return {kit::guest_f32(rdram, a), kit::guest_f32(rdram, a + 4), kit::guest_f32(rdram, a + 8)};
}
void store(uint8_t* rdram, uint32_t a, Vec v) {
    kit::guest_put_f32(rdram, a, v.x);
    kit::guest_put_f32(rdram, a + 4, v.y);
    kit::guest_put_f32(rdram, a + 8, v.z);
}

/// R = a - w x v, component by component in the game's order.
void rate_of_velocity(uint8_t* rdram, uint32_t r, uint32_t out) {
    // The body axes turn with the car, which is why w x v is taken off. With a = 0, v = (0, 10, 0)
    // and w = (0, 0, 1) the result is (10, 0, 0). All inputs are loaded before the store.
    const Vec v = load(rdram, r + car::body_velocity);
    const Vec w = load(rdram, r + car::angular_velocity);
    const Vec a = load(rdram, r + car::linear_accel);
    store(rdram, out, {(a.x + w.z * v.y) - w.y * v.z, (a.y + w.x * v.z) - w.z * v.x, (a.z + w.y * v.x) - w.x * v.y});
}

/// v += R * t and w += clamp(alpha * t).
void integrate_for(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t rate, uint32_t d, uint32_t a, float t) {
    // The rate is taken from both velocities before either is changed. On return d and a still
    // hold the increments that were added, and sub_steps relies on that to cut them back to a
    // fraction.
    rate_of_velocity(rdram, r, rate);
    scale_vector(rdram, ctx, d, rate, t);
    add_vectors(rdram, ctx, r + car::body_velocity, d, r + car::body_velocity);
    scale_vector(rdram, ctx, a, r + car::angular_accel, t);
    // Sits between the scaling and the addition so that the limited increment is both added to the
    // angular velocity and left in a.
    module.call(rdram, ctx, motn_clampVelocityChange_offset, {a, r + car::angular_velocity, bits(1.0f), bits(4.0f)});
    add_vectors(rdram, ctx, r + car::angular_velocity, a, r + car::angular_velocity);
}

// Zero counts as positive, so a standing value agrees with a positive one and disagrees with a
// negative one.
bool counts_positive(float x) {
    return x >= 0.0f;
}

// Moves the car's running side limit by one step per ground frame and picks the fallback that
// sideways_bound may return, so it has to run before that function.
void side_ratio_limit(uint8_t* rdram, const kit::GuestRecord& c, const StepInputs& in, float& fallback) {
    const float halving = constant(rdram, state::steer_halving);
    bool matching = false;
    if (in.throttle != 0) {
        // Under throttle, a small steering input counts as matching whatever way the car slides; a
        // larger one must have the sign of the sideways velocity. Without throttle nothing
        // matches.
        matching = std::fabs(in.steer) < halving || counts_positive(in.steer) == counts_positive(c.f32(car::body_velocity));
    }
    if (matching) {
        fallback = halving;
        // The limit is tested before it is halved, so the last step can land below the threshold:
        // 1000 goes to 500, then 250, and so on.
        if (c.f32(car::side_ratio_limit) > halving) {
            c.set_f32(car::side_ratio_limit, c.f32(car::side_ratio_limit) * 0.5f);
        }
    } else {
        fallback = constant(rdram, state::side_fallback);
        // Growth stops once the limit has reached 1000, the value from which on_ground no longer
        // applies a bound.
        if (c.f32(car::side_ratio_limit) < 1000.0f) {
            c.set_f32(car::side_ratio_limit, c.f32(car::side_ratio_limit) * constant(rdram, state::side_growth));
        }
    }
}

// The result is the largest allowed ratio of sideways to forward velocity. The first case that
// fits wins: gear 0, then handbrake, then coasting nearly straight, then the running limit.
float sideways_bound(uint8_t* rdram, const kit::GuestRecord& c, const StepInputs& in, float fallback) {
    if (c.s16(car::gear) == 0) {
        // A bound of 0 makes on_ground remove the whole sideways velocity when its other
        // conditions hold.
        return 0.0f;
    }
    if (c.s32(car::handbrake_count) != 0) {
        // A count of 3 gives 30; from 100 on the bound is 1000 or more and is not applied.
        return static_cast<float>(c.s32(car::handbrake_count)) * 10.0f;
    }
    const float rear_drift = kit::guest_f32(rdram, wheel_address(c.address(), 2) + wheel::drift_angle);
    // The fallback is used only with both pedals released, the side force angle inside the window
    // and the drift angle of wheel 2 under 40.
    if (in.brake == 0 && in.throttle == 0 &&
        constant_f64(rdram, state::side_force_window) > std::fabs(static_cast<double>(c.f32(car::side_force_angle))) &&
        std::fabs(rear_drift) < 40.0f) {
        return fallback;
    }
    return c.f32(car::side_ratio_limit);
}

void wall_hit_test(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& c, const StepInputs& in, uint16_t code) {
    const uint32_t r = c.address();
    const kit::GuestRecord p = params_of(rdram, r);
    // Outside state 1 the car must be close to the ground: with a ride height of 0.5 and a rest
    // offset of 0.1, the ground height may be 1.35 at most.
    if (!(c.u16(car::state) == 1 ||
          c.f32(car::ground_height) <= (c.f32(car::ride_height) + p.f32(params::rest_offset)) + 0.75f)) {
        return;
    }
    const uint32_t vector = r + car::body_contacts + body_contact::vector;
    const float d = dot(rdram, ctx, vector, r + car::ground_normal);
    // A small dot product means the contact vector leans far from the ground normal, as it does
    // for a wall. Slow or braking cars start no rebound.
    if (c.f32(car::wall_cos_limit) > d && c.f32(car::forward_velocity) > 20.0f && in.brake == 0) {
        c.set_u16(car::rebound_state, code);
        copy_vector(rdram, ctx, r + car::rebound_wall_vector, vector);
    }
}

// Turns the body contacts into a side code: 1 to 4 for a single contact of kind 4, 6, 5 or 7, and
// 5 for the rest. Only kinds 4 and 5 can also start a rebound.
void contact_side(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& c, const StepInputs& in) {
    const int16_t m = c.s16(car::body_contact_count);
    const int16_t kind = c.s16(car::body_contacts + body_contact::kind);
    if (m == 0) {
        // With no body contact and at least three wheels down the earlier code is left alone;
        // on_ground later clears codes 1 to 4.
        if (c.u16(car::ground_wheel_count) <= 2) {
            c.set_u16(car::contact_side, 5);
        }
    } else if (m == 1 && kind == 4) {
        c.set_u16(car::contact_side, 1);
        wall_hit_test(rdram, ctx, c, in, 1);
    } else if (m == 1 && kind == 6) {
        c.set_u16(car::contact_side, 2);
    } else if (m == 1 && kind == 5) {
        c.set_u16(car::contact_side, 3);
        wall_hit_test(rdram, ctx, c, in, 2);
    } else if (m == 1 && kind == 7) {
        c.set_u16(car::contact_side, 4);
    } else {
        c.set_u16(car::contact_side, 5);
    }
}

// Ground wheels are listed by entry, and entry i need not be wheel i, so the index is looked up
// before the address is formed.
uint32_t entry_wheel(uint8_t* rdram, uint32_t r, uint32_t i) {
    // MENDED: a wheel index outside 0..3 reached past the four wheels; it stands for wheel 0 now.
    const uint32_t k = kit::guest_word(rdram, r + car::ground_wheels + wheel_entry::size * i + wheel_entry::wheel);
    return wheel_address(r, k < car::wheel_count ? k : 0);
}

/// The sub-step passes. Returns after the pass that finds no crossing, or the rest handler.
void sub_steps(uint8_t* rdram, trelic_context* ctx, uint32_t r, const StepInputs& in, const StepVectors& f, uint32_t d,
               uint32_t a, uint32_t rate) {
    // On entry the car's velocities already include the whole frame and d and a hold its
    // increments, while f.s1 and f.w1 serve as the velocities at its start. The wheels' stored
    // contact velocities still belong to the start too, so each pass can compare start with end.
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    kit::GuestStackFrame frame(ctx, 24 + 12 * car::wheel_count);
    const uint32_t vb = frame.reserve(12);
    const uint32_t wb = frame.reserve(12);
    const uint32_t e = frame.reserve(12 * car::wheel_count);
    // Indexed by ground entry, not by wheel, and kept across passes so that a velocity once held
    // stays at zero for the rest of the frame.
    bool held_side[car::wheel_count] = {};
    bool held_rolling[car::wheel_count] = {};
    float t_left = frame_step(rdram);
    copy_vector(rdram, ctx, vb, f.s1);
    copy_vector(rdram, ctx, wb, f.w1);
    for (uint32_t pass = 0; pass <= most_crossing_passes; ++pass) {
        bool quiet = true;
        float fraction = 1.0f;
        uint32_t crossings = 0;
        uint32_t rolling_crossings = 0;
        uint16_t codes[2 * car::wheel_count] = {};
        // MENDED: a count above four ran the entries past the four-entry list and the codes past Lst.
        const auto ground_count = [&] { return std::min<uint32_t>(c.u16(car::ground_wheel_count), car::wheel_count); };
        for (uint32_t i = 0; i < ground_count(); ++i) {
            const uint32_t w = entry_wheel(rdram, r, i);
            const uint32_t ei = e + 12 * i;
            // With fewer than three wheels down another routine computes the contact velocity;
            // both write it to the entry's slot in e.
            const uint32_t velocity = c.u16(car::ground_wheel_count) < 3 ? motn_wheelPointVelocity_offset
                                                                            : motn_wheelContactVelocity_offset;
            module.call(rdram, ctx, velocity, {r, w, ei});
            const float e1 = kit::guest_f32(rdram, ei);
            const float e2 = kit::guest_f32(rdram, ei + 4);
            const float w_side = kit::guest_f32(rdram, w + side);
            const float w_rolling = kit::guest_f32(rdram, w + rolling);
            const uint32_t n = ground_count();
            // Keeps only the earliest crossing: a smaller t restarts the list, an equal t joins
            // it. Side codes are i and rolling codes n + i, so with four entries the rolling
            // velocity of entry 1 is code 5.
            const auto record = [&](float t, uint16_t code) {
                if (t < fraction) {
                    fraction = t;
                    codes[0] = code;
                    crossings = 1;
                } else if (t == fraction && crossings < 2 * car::wheel_count) {
                    codes[crossings++] = code;
                }
            };
            // A held velocity is stored as 0, so its product cannot be negative and it is not
            // recorded again. A wheel without side force is free to pass through zero sideways.
            if (e1 * w_side < 0.0f && kit::guest_f32(rdram, w + wheel::side_force) != 0.0f) {
                // The moment comes from a straight line between start and end: from 2 to -6 the
                // zero lies at 2 / 8 = 0.25 of the interval.
                record(w_side / (w_side - e1), static_cast<uint16_t>(i));
            }
            if (e2 * w_rolling < 0.0f) {
                // Counts every rolling crossing of the pass, not just the earliest, since the rest
                // test needs all four.
                ++rolling_crossings;
                record(w_rolling / (w_rolling - e2), static_cast<uint16_t>(n + i));
            }
            // Rest needs four rolling crossings, so in that case entry 0 has already recorded one
            // and all four side velocities are tested here.
            if (crossings != 0 && std::fabs(e1) > 5.0f) {
                quiet = false;
            }
        }
        // The velocities already integrated over the remaining time stand as the result.
        if (crossings == 0) {
            return;
        }
        c.set_u16(car::ground_wheel_flag, 1);
        // The car is brought to rest when all four wheels stop rolling in one pass, none slides
        // faster than 5 and the car is upright enough. Without brake, the starting forward
        // velocity and the float at transform + 24 must also not have opposite signs.
        if (quiet && rolling_crossings == 4 && c.f32(car::transform + 40) > constant(rdram, state::upright_threshold) &&
            (in.brake != 0 || kit::guest_f32(rdram, f.s1 + 4) * c.f32(car::transform + 24) >= 0.0f)) {
            // Returning here ends only the passes; on_ground still runs its wall, speed and
            // hand-over steps.
            module.call(rdram, ctx, motn_bringToRest_offset, {r});
            return;
        }
        const uint32_t n = ground_count();
        for (uint32_t j = 0; j < crossings; ++j) {
            const uint32_t code = codes[j];
            // Undoes the numbering made in record, so n must be the same ground count that was
            // used there.
            if (code < n) {
                held_side[code] = true;
                kit::guest_put_f32(rdram, entry_wheel(rdram, r, code) + side, 0.0f);
            } else if (code - n < car::wheel_count) {
                held_rolling[code - n] = true;
                kit::guest_put_f32(rdram, entry_wheel(rdram, r, code - n) + rolling, 0.0f);
            }
        }
        // Velocities not held are moved to the moment of the cut: from 8 toward 4 with a fraction
        // of 0.25 gives 7. These become the start values of the next pass, and the slip is updated
        // from them.
        for (uint32_t i = 0; i < ground_count(); ++i) {
            const uint32_t w = entry_wheel(rdram, r, i);
            const uint32_t ei = e + 12 * i;
            if (!held_side[i]) {
                const float old = kit::guest_f32(rdram, w + side);
                kit::guest_put_f32(rdram, w + side, (kit::guest_f32(rdram, ei) - old) * fraction + old);
            }
            if (!held_rolling[i]) {
                const float old = kit::guest_f32(rdram, w + rolling);
                kit::guest_put_f32(rdram, w + rolling, (kit::guest_f32(rdram, ei + 4) - old) * fraction + old);
            }
            module.call(rdram, ctx, motn_updateWheelSlip_offset, {w});
        }
        module.call(rdram, ctx, motn_tyreCoefficients_offset, {r, in.action3});
        // Both accelerations go back to their base before the wheel forces are added; otherwise
        // the forces of the previous pass would be counted again.
        copy_vector(rdram, ctx, r + car::linear_accel, r + car::linear_accel_base);
        copy_vector(rdram, ctx, r + car::angular_accel, r + car::angular_accel_base);
        for (uint32_t i = 0; i < ground_count(); ++i) {
            const kit::GuestRecord w(rdram, entry_wheel(rdram, r, i));
            float g = 0.0f;
            // Close to standstill g stays 0, so rolling resistance does not push a wheel that
            // hardly turns.
            if (std::fabs(w.f32(wheel::contact_velocity + 4)) > constant(rdram, state::rolling_threshold)) {
                g = w.f32(wheel::contact_velocity + 4) > 0.0f ? 1.0f : -1.0f;
            }
            // Resistance works against the rolling direction: a load of 4000 with a factor of 0.02
            // takes 80 from the drive force when rolling forward. It comes before the friction
            // limit, so the limit applies to the reduced force.
            w.set_f32(wheel::drive_force,
                      w.f32(wheel::drive_force) - w.f32(wheel::force + 8) * (p.f32(params::rolling_resistance) * g));
            module.call(rdram, ctx, motn_frictionLimit_offset, {r, w.address(), c.u16(car::ground_wheel_count)});
            module.call(rdram, ctx, motn_addWheelForce_offset, {r, w.address()});
        }
        module.call(rdram, ctx, motn_constrainToGround_offset, {r, 1, 0});
        // The full increments are cut to the fraction and added to the velocities at the start of
        // the interval, which replaces the trial result with the velocities at the crossing.
        scale_vector(rdram, ctx, d, d, fraction);
        add_vectors(rdram, ctx, r + car::body_velocity, d, vb);
        scale_vector(rdram, ctx, a, a, fraction);
        add_vectors(rdram, ctx, r + car::angular_velocity, a, wb);
        // The crossing becomes the start of the next interval.
        copy_vector(rdram, ctx, vb, r + car::body_velocity);
        copy_vector(rdram, ctx, wb, r + car::angular_velocity);
        // A frame of 0.02 cut at 0.25 leaves 0.015, and a further cut at 0.5 leaves 0.0075.
        t_left = (1.0f - fraction) * t_left;
        // Integrates the remaining time with the new forces and refills d and a, which the next
        // pass scales if it finds another crossing.
        integrate_for(rdram, ctx, r, rate, d, a, t_left);
    }
}

void hand_over(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t mode, const StepVectors& f) {
    // Mode 0 comes from on_ground, which has worked on the body velocity, and mode 1 from in_air,
    // which has worked on the world velocity; both are passed along.
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::integrate_pose,
                          {mode, r + car::transform, r + car::inverse_transform, r + car::body_velocity,
                           r + car::world_velocity, r + car::angular_velocity, f.v1, f.w1, bits(frame_step(rdram))});
}

} // namespace

void on_ground(uint8_t* rdram, trelic_context* ctx, uint32_t r, const StepInputs& in, const StepVectors& f) {
    const kit::GuestRecord c = car_record(rdram, r);
    kit::GuestStackFrame frame(ctx, 36);
    const uint32_t rate = frame.reserve(12);
    const uint32_t d = frame.reserve(12);
    const uint32_t a = frame.reserve(12);
    // A trial over the full frame; sub_steps takes part of it back if a contact velocity crosses
    // zero.
    integrate_for(rdram, ctx, r, rate, d, a, frame_step(rdram));
    float fallback = 0.0f;
    side_ratio_limit(rdram, c, in, fallback);
    // Taken before sub_steps, so the bound rests on the trial velocities and not on the corrected
    // ones.
    const float bound = sideways_bound(rdram, c, in, fallback);
    contact_side(rdram, ctx, c, in);
    sub_steps(rdram, ctx, r, in, f, d, a, rate);

    // Follows the sub-steps because each pass with a crossing rewrites the body velocities, which
    // would discard a wall response made earlier.
    module.call(rdram, ctx, motn_wallYawResponse_offset, {r, bits(in.steer), f.s1, f.w1, f.v1, f.s0, f.w0});
    module.call(rdram, ctx, motn_scrapeDrag_offset, {r, bits(in.steer)});
    if (c.u16(car::rebound_state) != 0) {
        module.call(rdram, ctx, motn_reboundYawLimit_offset, {r});
    }
    // Only forward motion is capped; reverse speed passes unchanged.
    const float cap = constant(rdram, state::top_speed) * kit::guest_f32(rdram, globals::top_speed_factor);
    if (c.f32(car::forward_velocity) > cap) {
        c.set_f32(car::forward_velocity, cap);
    }
    const float vx = c.f32(car::body_velocity);
    const float vy = c.f32(car::forward_velocity);
    const double u = vy;
    // Forward velocities between the low and high limits are left out, as the ratio vx / vy grows
    // without bound near zero. The bound also needs a value under 1000 and a forward velocity that
    // has kept its sign.
    if ((u >= constant_f64(rdram, state::sideways_forward_high) || u <= constant_f64(rdram, state::sideways_forward_low)) &&
        bound < 1000.0f && counts_positive(vy) == counts_positive(kit::guest_f32(rdram, f.s0 + 4))) {
        const uint16_t side_code = c.u16(car::contact_side);
        if (side_code == 0) {
            if (std::fabs(vx / vy) > bound) {
                // With vy = 20, vx = -9 and a bound of 0.3 the ratio is 0.45, so vx becomes -6.
                c.set_f32(car::body_velocity, bound * (sign_of(vx) * vy));
            }
        } else if (c.u16(car::ground_wheel_count) >= 3 && std::fabs(vx / vy) > bound) {
            // While a side contact is recorded the sideways velocity is not cut. The code is
            // cleared once the car moves sideways away from that side, and a later frame can then
            // apply the bound again.
            if (((side_code == 1 || side_code == 2) && vx > 0.0f) || ((side_code == 3 || side_code == 4) && vx < 0.0f)) {
                c.set_u16(car::contact_side, 0);
            }
        }
    }
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::set_body_float,
                          {c.u32(car::dynamics_body), rest_parameter, bits(0.0f)});
    hand_over(rdram, ctx, r, 0, f);
}

void in_air(uint8_t* rdram, trelic_context* ctx, uint32_t r, const StepVectors& f) {
    kit::GuestStackFrame frame(ctx, 24);
    const uint32_t x = frame.reserve(12);
    const uint32_t a = frame.reserve(12);
    // The acceleration is turned from body to world axes first. World axes do not rotate, so the
    // sum below needs no w x v term.
    rotate(rdram, ctx, r + car::transform, x, r + car::linear_accel);
    const float dt = frame_step(rdram);
    const Vec wx = load(rdram, x);
    const Vec v = load(rdram, r + car::world_velocity);
    store(rdram, r + car::world_velocity, {wx.x * dt + v.x, wx.y * dt + v.y, wx.z * dt + v.z});
    scale_vector(rdram, ctx, a, r + car::angular_accel, frame_step(rdram));
    // The spin is integrated with the same limits as on the ground, and the airborne contacts are
    // damped only after that.
    module.call(rdram, ctx, motn_clampVelocityChange_offset, {a, r + car::angular_velocity, bits(1.0f), bits(4.0f)});
    add_vectors(rdram, ctx, r + car::angular_velocity, a, r + car::angular_velocity);
    module.call(rdram, ctx, motn_dampAirborneContacts_offset, {r});
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::set_body_float,
                          {car_record(rdram, r).u32(car::dynamics_body), rest_parameter, bits(1.0f)});
    hand_over(rdram, ctx, r, 1, f);
}

} // namespace car_motion_integration_cpp

namespace game::vehicle::car_motion {

// Gives the other motion code a name in the shared namespace, while the work stays in this file's
// own one.
void integrate_on_ground(uint8_t* rdram, trelic_context* ctx, uint32_t r, const StepInputs& in, const StepVectors& f) {
    car_motion_integration_cpp::on_ground(rdram, ctx, r, in, f);
}

void integrate_in_air(uint8_t* rdram, trelic_context* ctx, uint32_t r, const StepVectors& f) {
    car_motion_integration_cpp::in_air(rdram, ctx, r, f);
}

} // namespace game::vehicle::car_motion
