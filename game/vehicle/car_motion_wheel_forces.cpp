// Per-wheel force routines of the motion step: a wheel's force added to the car's linear and
// angular accelerations through the wheel's transfer rows, and a wheel's entry into the
// ground-wheel list when its suspension reaches deep enough.
#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_wheel_forces_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

/// Column j of the 3x3 rows at `rows` applied to the force, x and z terms first.
float transferred(const kit::GuestRecord& w, uint32_t rows, uint32_t j) {
    const float fx = w.f32(wheel::force);
    const float fy = w.f32(wheel::force + 4);
    const float fz = w.f32(wheel::force + 8);
    return (w.f32(rows + 4 * j) * fx + w.f32(rows + 24 + 4 * j) * fz) + w.f32(rows + 12 + 4 * j) * fy;
}

} // namespace

TRELIC_FUNC void motn_addWheelForce(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord c = car_record(rdram, args.word(0));
    const kit::GuestRecord w(rdram, args.word(1));
    for (uint32_t j = 0; j < 3; ++j) {
        const float s = transferred(w, wheel::force_to_body, j);
        c.set_f32(car::linear_accel + 4 * j, c.f32(car::linear_accel + 4 * j) + c.f32(car::inverse_mass) * s);
    }
    for (uint32_t j = 0; j < 3; ++j) {
        const float s = transferred(w, wheel::force_to_torque, j);
        c.set_f32(car::angular_accel + 4 * j,
                  c.f32(car::angular_accel + 4 * j) + c.f32(car::inverse_inertia + 4 * j) * s);
    }
}

TRELIC_FUNC void motn_enterGroundWheel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    const kit::GuestRecord w(rdram, args.word(1));
    const uint32_t entry = args.word(2);
    const float t = p.f32(params::travel_positive) + (p.f32(params::rest_offset) + w.f32(wheel::extension));
    if (!(constant(rdram, state::ground_wheel_threshold) < t)) {
        return;
    }
    const uint16_t g = c.u16(car::ground_wheel_count);
    // MENDED: a fifth entry was written past the four-entry list, over the flag and hold words.
    if (g < car::wheel_count) {
        const uint32_t slot_address = r + car::ground_wheels + wheel_entry::size * g;
        kit::guest_word(rdram, slot_address + wheel_entry::wheel) = kit::guest_word(rdram, entry + wheel_entry::wheel);
        kit::call_module_slot(rdram, ctx, neighbours::vectors, fvec_slot::copy,
                              {slot_address + wheel_entry::normal, entry + wheel_entry::normal});
    }
    for (uint32_t i = 0; i < 3; ++i) {
        w.set_f32(wheel::force + 4 * i, 0.0f);
    }
    c.set_u16(car::ground_wheel_flag, 1);
    if (g < car::wheel_count) {
        c.set_u16(car::ground_wheel_count, static_cast<uint16_t>(g + 1));
    }
}

} // namespace car_motion_wheel_forces_cpp
