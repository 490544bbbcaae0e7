// The engine and gearbox: the throttle ramp, the gear the automatic or manual box selects
// (with the car object's gear-change event), the engine speed following its target at a
// limited rate, the wheel-spin rates, the lagging flag and the drive value the tyre forces
// turn into wheel force.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_engine_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

// Advances the engine by one frame, turning pedals and gear requests into fields of the car
// record. Ground speed and gear give a target engine speed, which gear changes, free running and
// wobble may replace. The engine speed then moves towards that target, and the gap between the two
// decides the lagging flag. The drive value comes last because it needs the final gear, target and
// engine speed.
constexpr int16_t reverse = 0;
constexpr int16_t neutral = 1;
constexpr int16_t first = 2;
constexpr uint16_t airborne = 2;
constexpr int16_t race_over = 3;
constexpr int32_t automatic = 1;
constexpr uint32_t gear_event = 0x20; // s32 of the car object: +1 up, -1 down, 0 none

// The gear indexes the ratio table directly from reverse at 0, so it must not be negative. A final
// drive of 4 and a ratio of 2.5 give 10.
float ratio_of(const kit::GuestRecord& p, int16_t gear) {
    return p.f32(params::final_drive) * p.f32(params::gear_ratios + 4 * static_cast<uint32_t>(gear));
}

} // namespace

TRELIC_FUNC void motn_engineStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const bool throttle = args.word(1) != 0;
    const bool brake = args.word(2) != 0;
    const bool action3 = args.word(3) != 0;
    const int32_t shift = args.signed_word(4);
    bool shift_down = args.word(5) != 0;
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const kit::GuestRecord object(rdram, owner_of(rdram, r).u32(owner::car_object));
    const float dt = frame_step(rdram);

    if (c.f32(car::boost_time) > 0.0f) {
        // May end slightly below zero; the later test for a value above zero treats that as
        // finished.
        c.set_f32(car::boost_time, c.f32(car::boost_time) - frame_step(rdram));
    }
    float level = c.f32(car::throttle_level);
    if (throttle) {
        level = level + dt * p.f32(params::throttle_rise);
        // Pressing the throttle gives at least a quarter at once: from 0, a rise of 0.04 is lifted
        // to 0.25. Releasing it may fall all the way to 0.
        level = level < 0.25f ? 0.25f : (level > 1.0f ? 1.0f : level);
    } else {
        level = level - dt * p.f32(params::throttle_fall);
        level = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
    }
    c.set_f32(car::throttle_level, level);

    const float forward = c.f32(car::forward_velocity);
    const float wheel_rpm = (forward * 60.0f) / (p.f32(params::wheel_radius) * constant(rdram, state::wheel_circumference));
    c.set_f32(car::drive_ratio, ratio_of(p, c.s16(car::gear)));
    float target = c.f32(car::drive_ratio) * wheel_rpm;
    // Cleared on every step, so an event lasts for one call and the follow-up below reacts to this
    // step's change alone.
    object.set_s32(gear_event, 0);
    const uint16_t motion_state = c.u16(car::state);
    // Stands in for the wheel-driven target when the wheels do not set the engine speed: race
    // over, airborne or neutral.
    const float pedal_rpm = throttle ? p.f32(params::max_rpm) : p.f32(params::idle_rpm);
    const auto change_gear = [&](int32_t gear, int32_t event) {
        c.set_u16(car::gear, static_cast<uint16_t>(gear));
        object.set_s32(gear_event, event);
    };

    bool follow_up = true;
    if (kit::guest_s16(rdram, globals::race_phase) == race_over) {
        target = pedal_rpm;
        follow_up = false;
    } else if (c.s32(car::auto_gearbox) == automatic && motion_state == airborne) {
        target = pedal_rpm;
    } else if (c.s32(car::auto_gearbox) == automatic) {
        int32_t g = c.s16(car::gear);
        // Leaving neutral this way raises no event, so it starts no shift time.
        if (g == neutral) {
            g = first;
            c.set_u16(car::gear, static_cast<uint16_t>(g));
        }
        if (target > p.f32(params::upshift_rpm) && g <= p.s32(params::last_upshift_gear) && g >= 1) {
            // Gears below 3 are excluded, so low engine speed cannot drop the car from first into
            // neutral. With a stored speed of 3000, gear 3 changes down at a target of 2900.
            change_gear(g + 1, 1);
        } else if (!(target > p.f32(params::upshift_rpm) && g < 1) && g >= 3 &&
                   target < p.f32(params::max_rpm + 4 * static_cast<uint32_t>(g))) {
            // The down-shift speed of gear g stands g words past the highest engine speed.
            change_gear(g - 1, -1);
        }
        // Here the flag is a request for reverse. It is handled after the speed-based change and
        // overrides both its gear and its event.
        if (shift_down && c.s16(car::gear) >= first) {
            change_gear(reverse, -1);
        } else if (!shift_down && c.s16(car::gear) == reverse) {
            change_gear(first, 1);
        }
    } else {
        const int32_t g = c.s16(car::gear);
        if (shift == 1 && g <= p.s32(params::last_upshift_gear)) {
            change_gear(g + 1, shift);
        } else if (shift == -1 && g > 0) {
            change_gear(g - 1, shift);
        }
        // From here on the flag means "in reverse gear" for the manual box, which the wobble and
        // torque steps rely on.
        shift_down = c.s16(car::gear) == reverse;
        if (c.s16(car::gear) == neutral || motion_state == airborne) {
            target = pedal_rpm;
        }
    }
    if (follow_up && object.s32(gear_event) != 0) {
        c.set_f32(car::shift_time, constant(rdram, state::shift_duration));
        // The ratio and target were computed for the old gear, so both are redone; in the air the
        // target keeps the pedal speed.
        c.set_f32(car::drive_ratio, ratio_of(p, c.s16(car::gear)));
        if (motion_state != airborne) {
            target = wheel_rpm * c.f32(car::drive_ratio);
        }
    }

    if (throttle && c.s16(car::gear) != neutral && motion_state != airborne) {
        const float random =
            kit::GuestCall(rdram, ctx).call_export(kit::guest_word(rdram, neighbours::utility), misc_slot::random).f0;
        float x = c.f32(car::rev_wobble);
        // A draw above the chance flips the sign; otherwise the size is kept within its bounds.
        // The sign then selects the gain.
        if (random <= constant(rdram, state::wobble_chance)) {
            if (std::fabs(x) < constant(rdram, state::wobble_least)) {
                x = constant(rdram, state::wobble_least);
            } else if (x > constant(rdram, state::wobble_most)) {
                x = constant(rdram, state::wobble_reset);
            }
        } else {
            x = -x;
        }
        x = x > 0.0f ? x * constant(rdram, state::wobble_gain_positive) : x * constant(rdram, state::wobble_gain_negative);
        c.set_f32(car::rev_wobble, x);
        const bool forwards = forward >= 0.0f;
        // True when the car rolls against the selected direction. The target is raised but not
        // lowered, and lower grip raises it further: grip 0.5 doubles the value.
        if ((forwards && shift_down) || (!forwards && !shift_down)) {
            const float v = (constant(rdram, state::wobble_rpm_against) * std::fabs(c.f32(car::rev_wobble))) /
                            c.f32(car::surface_grip);
            if (v > target) {
                target = v;
            }
            c.set_f32(car::brake_force, p.f32(params::brake_strength) * 10.0f);
        } else if (brake || action3 || !(std::fabs(forward) >= 3.0f)) {
            const float v =
                (constant(rdram, state::wobble_rpm_slow) * std::fabs(c.f32(car::rev_wobble))) / c.f32(car::surface_grip);
            if (v > target) {
                target = v;
            }
        }
    }

    const float rate = dt * p.f32(params::rpm_rate);
    // Engine speed falls at half the rate it rises: a step of 0.02 and a rate of 10000 allow +200
    // or -100.
    const float change = clamp_by_misc(rdram, ctx, target - c.f32(car::engine_rpm), rate, -0.5f * rate);
    float rpm = c.f32(car::engine_rpm) + change;
    rpm = rpm < p.f32(params::idle_rpm) ? p.f32(params::idle_rpm) : (rpm > p.f32(params::max_rpm) ? p.f32(params::max_rpm) : rpm);
    c.set_f32(car::engine_rpm, rpm);

    if (motion_state == airborne) {
        if (c.s16(car::gear) != neutral) {
            // With no ground contact the spin is worked back from the engine speed, so the ratio
            // must be non-zero. Neutral keeps the previous spin.
            c.set_f32(car::signed_speed, c.f32(car::engine_rpm) / c.f32(car::drive_ratio));
            c.set_f32(car::wheel_spin_b, c.f32(car::engine_rpm) / c.f32(car::drive_ratio));
        }
        if (brake) {
            c.set_f32(car::signed_speed, 0.0f);
            c.set_f32(car::wheel_spin_b, 0.0f);
        }
    } else {
        c.set_f32(car::signed_speed, wheel_rpm);
        c.set_f32(car::wheel_spin_b, wheel_rpm);
    }
    if (action3) {
        c.set_f32(car::wheel_spin_b, 0.0f);
    }
    c.set_u8(car::engine_lagging, (target - c.f32(car::engine_rpm)) > 50.0f ? 1 : 0);

    const float a = curve_at(rdram, ctx, state::drag_curve, target);
    float b = curve_at(rdram, ctx, state::torque_curve, c.f32(car::engine_rpm));
    if (shift_down) {
        b = b * 100.0f;
    }
    const float boost = c.f32(car::boost_time) > 0.0f ? constant(rdram, state::boost_drive) : 0.0f;
    // Blends from the drag value at no throttle to the boosted torque at full: a = -20, b = 100,
    // no boost and level 0.25 give 10.
    float drive = c.f32(car::throttle_level) * ((b + boost) - a) + a;
    const float speed_factor = curve_at(rdram, ctx, state::drive_speed_curve, c.f32(car::speed));
    const float f = (c.f32(car::drive_bonus) + p.f32(params::drive_factor)) * speed_factor;
    // A target above the highest engine speed wins over the pedals and leaves the drag value
    // alone. Throttle comes next, then coasting; braking without throttle gives no drive.
    if (target > p.f32(params::max_rpm)) {
        drive = a;
    } else if (throttle) {
        drive = f * drive;
    } else if (!brake && !action3) {
        drive = p.f32(params::coast_factor) * drive;
    } else {
        drive = 0.0f;
    }
    c.set_f32(car::engine_drive, drive);
    // Has to follow the writes above, since neutral overrides both the flag and the drive.
    if (c.s16(car::gear) == neutral) {
        c.set_u8(car::engine_lagging, 0);
        c.set_f32(car::engine_drive, 0.0f);
    }
    if (std::fabs(c.f32(car::speed)) < constant(rdram, state::lagging_least_speed)) {
        c.set_u8(car::engine_lagging, 0);
    }
}

} // namespace car_motion_engine_cpp
