// Gravity in body axes, and the low-speed turn: a slow car under throttle with a strong
// steering input turns on the spot in reverse or first gear.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_gravity_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {
constexpr uint16_t on_ground = 1;
constexpr uint16_t airborne = 2;
constexpr int16_t reverse = 0;
constexpr int16_t first = 2;
} // namespace

// Builds a vertical vector in world axes, turns it into body axes with the inverse transform and
// adds it to linear_accel, so what was accumulated before stays in the sum.
TRELIC_FUNC void motn_addGravity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const uint16_t motion_state = c.u16(car::state);
    kit::GuestStackFrame frame(ctx, 24);
    const uint32_t g = frame.reserve(12);
    const uint32_t b = frame.reserve(12);
    const kit::GuestRecord gv(rdram, g);
    gv.set_f32(0, 0.0f);
    gv.set_f32(4, 0.0f);
    gv.set_f32(8, constant(rdram, motion_state == airborne ? state::gravity_airborne : state::gravity));
    kit::call_module_slot(rdram, ctx, neighbours::float_matrices, fmtx_slot::transform_vector,
                          {r + car::inverse_transform, b, g});
    const float angle = c.f32(car::second_angle);
    // Both comparisons are false for a NaN angle, so such a car keeps its full y component, as
    // does a car with an angle of zero.
    if (motion_state == on_ground && (angle < 0.0f || angle > 0.0f)) {
        const kit::GuestRecord bv(rdram, b);
        bv.set_f32(4, static_cast<float>(static_cast<double>(bv.f32(4)) * 0.5));
    }
    kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::add,
                          {r + car::linear_accel, r + car::linear_accel, b});
}

TRELIC_FUNC void motn_lowSpeedTurn(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord c = car_record(rdram, args.word(0));
    const float s = std::bit_cast<float>(args.word(2));
    // Word 2 carries the steering as raw float bits; an input weaker than half in either direction
    // leaves the car untouched.
    if (args.word(1) == 0 || std::fabs(s) < 0.5f) {
        return;
    }
    const float v = c.f32(car::speed);
    if (std::fabs(v) > 5.0f) {
        return;
    }
    const int16_t d = c.s16(car::gear);
    // Masking out bit 1 leaves zero just for gears 0 and 2, so one test lets reverse and first
    // through; gear 1 or 3 keeps a set bit and returns.
    if ((d & 0xFFFD) != 0) {
        return;
    }
    // At rest the product is -15 and is held at -3, which reverse then flips to 3.
    float h = (v * constant(rdram, state::turn_speed_factor) + 1.0f) * -15.0f;
    if (h < -3.0f) {
        h = -3.0f;
    }
    if (d == reverse) {
        h = -h;
    }
    const uint32_t yaw_rate = car::angular_velocity + 8;
    const float yaw = c.f32(yaw_rate);
    // Closes five times the frame step of the gap to s * h: with s 1, h -3, yaw 0 and a step of
    // 0.02 the yaw rate becomes -0.3.
    c.set_f32(yaw_rate, frame_step(rdram) * ((s * h - yaw) * 5.0f) + yaw);
    const uint32_t forward = car::body_velocity + 4;
    float fy = c.f32(forward);
    // The gear tests make the two limits exclusive: first gear gets at least 2 forward, reverse at
    // most -2.
    if (fy < 2.0f && d == first) {
        c.set_f32(forward, 2.0f);
        fy = 2.0f;
    }
    if (fy > -2.0f && d == reverse) {
        c.set_f32(forward, -2.0f);
    }
}

} // namespace car_motion_gravity_cpp
