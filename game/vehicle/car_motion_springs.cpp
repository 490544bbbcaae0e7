// The suspension spring step: every wheel on the ground advances its spring deflection by one
// frame with the closed-form solution of a damped spring, its rate capped so that the wheel
// cannot pass its travel limits, and the body is then levelled to the new extensions.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_springs_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

struct Deflection {
    float x;
    float v;
};

/// One frame of the damped spring x'' + 2 z x' + (w^2 + z^2) x = 0 from (x, v).
Deflection damped_step(uint8_t* rdram, trelic_context* ctx, Deflection d, float w, float z, float dt) {
    const float co = math_of(rdram, ctx, math_slot::cos, w * dt);
    const float si = math_of(rdram, ctx, math_slot::sin, w * dt);
    kit::GuestCall exp_call(rdram, ctx);
    const float e = exp_call.single(dt * -z)
                        .call_export(kit::guest_word(rdram, neighbours::utility), misc_slot::exp_negative)
                        .f0;
    const float xz = d.x * z;
    if (!std::isfinite(z) || !std::isfinite(w)) {
        // MENDED: a zero mass made the constants infinite and the deflection NaN; such a
        // spring is infinitely stiff, so the wheel is at rest at once.
        return {0.0f, 0.0f};
    }
    if (w == 0.0f) {
        // MENDED: with no oscillation left (a zero spring, or damping at or past critical)
        // the quotient by w gave infinities; the critically damped solution stands instead.
        const float lead = d.v + xz;
        return {(d.x + lead * dt) * e, (d.v - z * lead * dt) * e};
    }
    const float q = (d.v + xz) / w;
    // QUIRK: the rate takes the sine on the first bracket and the cosine on the second, not
    // the derivative of the deflection's formula; the game's suspension feels this way.
    const float v = ((w * q - xz) * si - (z * q + d.x * w) * co) * e;
    const float x = (q * si + d.x * co) * e;
    return {x, v};
}

} // namespace

TRELIC_FUNC void motn_springStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const float rest = p.f32(params::rest_offset);
    const float upper = p.f32(params::travel_positive);
    const float lower = p.f32(params::travel_negative);
    uint16_t count = c.u16(car::wheel_contact_count);
    // MENDED: a count above four read entries past the list, and a wheel index outside 0..3
    // reached past the four wheels; both are passed over now.
    for (uint32_t n = 0; n < count && n < car::wheel_count; count = c.u16(car::wheel_contact_count), ++n) {
        const int32_t i = c.s32(car::wheel_contacts + wheel_entry::size * n + wheel_entry::wheel);
        if (i < 0 || i >= static_cast<int32_t>(car::wheel_count)) {
            continue;
        }
        const kit::GuestRecord w(rdram, wheel_address(r, static_cast<uint32_t>(i)));
        Deflection d{-w.f32(wheel::extension) - rest, w.f32(wheel::spring_rate)};
        if (d.x >= upper) {
            d = {upper, 0.0f};
            w.set_f32(wheel::spring_rate, 0.0f);
        } else if (-lower >= d.x) {
            d = {-lower, 0.0f};
            w.set_f32(wheel::spring_rate, 0.0f);
        } else {
            const float limit = (d.x > 0.0f || (d.x == 0.0f && d.v > 0.0f)) ? upper : lower;
            const float room = limit * limit - d.x * d.x;
            const float cap = c.f32(car::spring_rate_cap);
            const float most = (cap * cap) * room;
            if (d.v * d.v > most) {
                d.v = math_of(rdram, ctx, math_slot::sqrt, most) * (d.v >= 0.0f ? 1.0f : -1.0f);
                w.set_f32(wheel::spring_rate, d.v);
            }
        }
        d = damped_step(rdram, ctx, d, c.f32(car::spring_frequency), c.f32(car::spring_damping), frame_step(rdram));
        w.set_f32(wheel::spring_rate, d.v);
        float x = d.x;
        if (-lower > x) {
            x = -lower;
        } else if (x > upper) {
            x = upper;
        }
        w.set_f32(wheel::extension, -x - rest);
        const uint16_t index = w.u16(wheel::index);
        if (index < car::wheel_count) {
            c.set_f32(car::probe_points + probe_point::size * index + probe_point::a + 8, w.f32(wheel::extension));
        }
        if (w.u16(wheel::touch_flag) != 0 && w.f32(wheel::extension) > -rest) {
            w.set_u16(wheel::touch_flag, 0);
        }
    }
    if (count != 0) {
        module.call(rdram, ctx, motn_levelBody_offset, {r, 1, r + car::transform, 0});
    }
}

TRELIC_FUNC void motn_refreshWheelPlacement(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    module.call(rdram, ctx, motn_levelBody_offset, {r, 1, r + car::transform, 0});
}

} // namespace car_motion_springs_cpp
