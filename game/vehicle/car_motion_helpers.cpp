// Small motion helpers: the steering limit for a speed, the motion-state getter, the tilt
// test of the dynamics world callback, and two routines that do nothing.
#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_helpers_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

// The cell is an offset in this module and is turned into a guest address before the call. The
// curve module's handle is read from memory on each call, and the float result comes back in f0.
float curve_at(uint8_t* rdram, trelic_context* ctx, uint32_t curve_cell, float x) {
    kit::GuestCall call(rdram, ctx);
    return call.word(module.address_of(curve_cell)).single(x).call_export(kit::guest_word(rdram, neighbours::curves),
                                                                          grph_slot::eval)
        .f0;
}

} // namespace

TRELIC_FUNC void motn_steerLimit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // Any nonzero second argument picks the first curve; zero picks the plain one.
    const uint32_t curve = args.word(1) != 0 ? state::steer_limit_curve : state::steer_limit_curve_plain;
    kit::return_single(ctx, curve_at(rdram, ctx, curve, args.single(0)));
}

TRELIC_FUNC void motn_motionState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, car_record(rdram, kit::Arguments(rdram, ctx).word(0)).u16(car::state));
}

TRELIC_FUNC void motn_emptyFirst(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void motn_emptySecond(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

// Compares the weighted sum of the last two tilt changes, plus a speed term m, with a
// speed-dependent limit g and a margin. It returns 1 when the limit is passed and 0 otherwise, and
// updates tilt_change either way.
TRELIC_FUNC void motn_tiltTest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const float x = std::bit_cast<float>(args.word(1));
    const kit::GuestRecord c = car_record(rdram, r);
    // Must be read before tilt_change is overwritten below, since the test uses both the old and
    // the new change.
    const float old_change = c.f32(car::tilt_change);
    const float s = math_of(rdram, ctx, math_slot::sin, x);
    const float e = c.f32(car::speed);
    float m = e * s;
    c.set_f32(car::tilt_change, x - c.f32(car::second_angle));
    const float g = curve_at(rdram, ctx, state::tilt_curve, e);
    // m is held between 0 and g, so the speed term alone can reach the limit but not pass it; the
    // tilt changes have to make up the margin.
    if (0.0f > m) {
        m = 0.0f;
    } else if (m > g) {
        m = g;
    }
    const float margin = params_of(rdram, r).f32(params::tilt_margin);
    // With a factor of 0.5, changes of 4 and 2, m = 8, g = 10 and a margin of 0.5, the sum is 11
    // against 10.5 and the test returns 1.
    if (constant(rdram, state::tilt_rate_factor) * (c.f32(car::tilt_change) + old_change) + m > g + margin) {
        // The stored change is replaced, so the next call reads -90 as its old change unless
        // something else writes the field first.
        c.set_f32(car::tilt_change, -90.0f);
        kit::return_unsigned(ctx, 1);
        return;
    }
    kit::return_unsigned(ctx, 0);
}

} // namespace car_motion_helpers_cpp
